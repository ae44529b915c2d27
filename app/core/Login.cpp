// The login window.
#include "Login.h"

#include "Aplicacion.h"
#include "Cfgfile.h"
#include "Controles.h"
#include "General.h"
#include "Imagenes.h"
#include "Modmas.h"
#include "Multiuser.h"
#include "Trunpass.h"
#include "Uniusuarios.h"
#include "cp1252.h"
#include "profile.h"
#include "progdir.h"
#include "qcp1252.h"
#include "vasqdb.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Default of the "Ultimo usuario" key: when readString gives it back, no user was remembered, and
// SeleccionaUltimoUsuario selects the first entry of the list.
const char *const kNingunUsuario = "*NADA*";

// The path of the settings file that this window reads and writes, in sections General and
// USUARIOS.
std::string RutaIni()
{
    return progdir::file("Orvanta.INI");
}

// The record the password check's row callback fills (the library's callback is a plain
// function).
STRLoginData *g_usuarioLeido = nullptr;

// Row callback of the password check's query. It copies the columns into the record g_usuarioLeido
// points at, so with several matching rows the last one read stays. Password and Permisos become
// empty texts when the column is null, and Activo is false only when the column reads FALSE in any
// case.
void CopiaUsuario(char *fila, char *, int)
{
    // Valid only while CompruebaUsuario's query runs, because that call sets the pointer just
    // before the query and clears it just after.
    STRLoginData &d = *g_usuarioLeido;
    d.Id_usuario = GetCampo("Id_usuario", fila);
    d.Cod_usuario = CampoMarcado("Cod_usuario", fila);
    d.Password = NullToEmpty(GetCampo("Password", fila));
    d.Nombre_usuario = CampoMarcado("Nombre_usuario", fila);
    d.Permisos = NullToEmpty(GetCampo("Permisos", fila));
    d.Activo = !cp1252::equalNoCase(GetCampo("Activo", fila), "FALSE");
}

// A flat button with a pointing-hand cursor, so that it looks like a link. The users and import
// actions use it.
QPushButton *Enlace(QWidget *padre)
{
    auto *boton = new QPushButton(padre);
    boton->setFlat(true);
    boton->setCursor(Qt::PointingHandCursor);
    return boton;
}

} // namespace

// Each widget gets this window or one of its two panels as its parent, so Qt deletes them all
// along with the window.
TFormLogin::TFormLogin(QWidget *parent)
    : QDialog(parent),
      Image1(new QLabel(this)),
      panelLogin(new QWidget(this)),
      Label1(new QLabel(panelLogin)),
      txtUsuario(new QComboBox(panelLogin)),
      Label2(new QLabel(panelLogin)),
      txtPassword(new QLineEdit(panelLogin)),
      panelEmpresa(new QWidget(this)),
      lblNameEmpresa(new QLabel(panelEmpresa)),
      Label3(new QLabel(panelEmpresa)),
      cbxEmpresa(new QComboBox(panelEmpresa)),
      cbtOK(new QPushButton(this)),
      cbtCancel(new QPushButton(this)),
      spdUsuarios(Enlace(this)),
      spdImportar(Enlace(this)),
      OpenDialog1(new QFileDialog(this))
{
    // The command-line arguments after the program name, kept as Windows-1252 texts. FormShow
    // compares them with the maintenance code.
    for (const QString &p : QCoreApplication::arguments().mid(1))
        Parametros.push_back(cp1252::fromQString(p));

    Image1->setPixmap(ImagenBanner());
    Image1->setScaledContents(true);
    Image1->setFixedHeight(56);
    // The password takes at most 13 characters, and its box is sized for 13.
    txtPassword->setMaxLength(13);
    txtPassword->setEchoMode(QLineEdit::Password);
    QFont negrita = lblNameEmpresa->font();
    negrita.setBold(true);
    lblNameEmpresa->setFont(negrita);
    lblNameEmpresa->setAlignment(Qt::AlignCenter);
    cbtOK->setDefault(true);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setNameFilter(QStringLiteral("*.ini"));
    OpenDialog1->selectFile(QStringLiteral("*.ini"));
    OpenDialog1->setWindowTitle(cp1252::toQString("Fichero de importaci\xF3n de usuarios telvirana"));

    AnchoParaCaracteres(txtUsuario, 15);
    AnchoParaCaracteres(txtPassword, 13);
    AnchoParaCaracteres(cbxEmpresa, 30);

    // The fields take what the window gives beyond their labels.
    auto *usuario = new QGridLayout(panelLogin);
    usuario->addWidget(Label1, 0, 0);
    usuario->addWidget(txtUsuario, 0, 1);
    usuario->addWidget(Label2, 1, 0);
    usuario->addWidget(txtPassword, 1, 1);
    usuario->setColumnStretch(1, 1);
    auto *empresa = new QGridLayout(panelEmpresa);
    empresa->addWidget(lblNameEmpresa, 0, 0, 1, 2);
    empresa->addWidget(Label3, 1, 0);
    empresa->addWidget(cbxEmpresa, 1, 1);
    empresa->setColumnStretch(1, 1);
    // The two steps take the same place and replace each other.
    auto *pasos = new QGridLayout;
    pasos->addWidget(panelLogin, 0, 0);
    // Both panels share one cell. FormShow, cbtOKClick and VuelveAlUsuario show one of them and
    // hide the other.
    pasos->addWidget(panelEmpresa, 0, 0);
    auto *enlaces = new QHBoxLayout;
    enlaces->addWidget(spdUsuarios);
    enlaces->addWidget(spdImportar);
    enlaces->addStretch();
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cbtOK);
    botones->addWidget(cbtCancel);
    auto *vertical = new QVBoxLayout(this);
    // No margin above, so the banner meets the window's top edge; 8 pixels remain below the
    // buttons.
    vertical->setContentsMargins(0, 0, 0, 8);
    vertical->addWidget(Image1);
    vertical->addLayout(pasos);
    vertical->addLayout(enlaces);
    vertical->addLayout(botones);
    // Both steps as wide as the wider, so that the window keeps its size between them.
    const int ancho = std::max(panelLogin->minimumSizeHint().width(), panelEmpresa->minimumSizeHint().width());
    panelLogin->setMinimumWidth(ancho);
    panelEmpresa->setMinimumWidth(ancho);
    // The window starts on the login step, and its height is taken from the layout with the
    // company panel hidden.
    panelEmpresa->hide();
    resize(350, sizeHint().height());
    OrdenTabulacion({txtUsuario, txtPassword, cbxEmpresa, spdUsuarios, spdImportar, cbtOK, cbtCancel});
    DescartaTeclasAlt(this);

    connect(cbtOK, &QPushButton::clicked, this, &TFormLogin::cbtOKClick);
    connect(cbtCancel, &QPushButton::clicked, this, &TFormLogin::cbtCancelClick);
    connect(spdUsuarios, &QPushButton::clicked, this, &TFormLogin::spdUsuariosClick);
    connect(spdImportar, &QPushButton::clicked, this, &TFormLogin::spdImportarClick);
}

// The window returns to the login step each time it is shown, so a second exec starts with empty
// boxes.
void TFormLogin::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    FormShow();
}

void TFormLogin::FormShow()
{
    m_ocupado = false;
    txtUsuario->clear();
    txtPassword->clear();
    panelLogin->show();
    panelEmpresa->hide();
    // The import link is on only when the host has set ImportaUsuarios. The users link stays off
    // until a login succeeds, or when the window is in maintenance mode.
    spdImportar->setEnabled(static_cast<bool>(ImportaUsuarios));
    spdUsuarios->setEnabled(false);
    AplicaIdioma();
    // Maintenance mode applies only when the program got exactly one argument and that argument
    // equals CodigoMantenimiento().
    m_mantenimiento = Parametros.size() == 1 && Parametros.front() == CodigoMantenimiento();
    if (m_mantenimiento)
        spdUsuarios->setEnabled(true);
    // CargaUsuarios selects the first user, and the remembered one replaces it when it is found.
    // Because a user is already selected, the focus goes to the password box.
    CargaUsuarios();
    SeleccionaUltimoUsuario();
    SafeSetFocus(txtPassword);
}

// Notices start only after the window itself is shown, so they open over it. Hiding the window
// shows none.
void TFormLogin::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (visible)
        MuestraAvisos();
}

// Each notice blocks the login while it shows, and the next one follows it when it closes.
void TFormLogin::MuestraAvisos()
{
    QDialog *aviso = AvisoPendiente();
    if (!aviso) {
        if (isVisible())
            activateWindow();
        return;
    }
    // Each notice is modal to the whole application. The single-shot connection calls this method
    // again once the notice finishes, and that call either shows the next notice or gives the
    // focus back to the login.
    aviso->setWindowModality(Qt::ApplicationModal);
    connect(aviso, &QDialog::finished, this, &TFormLogin::MuestraAvisos, Qt::SingleShotConnection);
    aviso->show();
    aviso->activateWindow();
}

QDialog *TFormLogin::AvisoPendiente()
{
    // A key missing from the file counts as "Si", that is, on.
    auto activado = [](const char *clave, size_t largo) {
        return cp1252::equalNoCase(profile::readString(RutaIni(), "General", clave, "Si", largo), "Si");
    };
    // The help comes before the reminder. m_ayudaMostrada is never reset here, so the help shows
    // at most once for this window, however many times it is shown.
    if (!m_ayudaMostrada && AyudaInicial && activado("PresentarAyuda", 2)) {
        m_ayudaMostrada = true;
        return AyudaInicial(this);
    }
    if (!m_recordatorioMostrado && RecordatorioEuro && activado("PresentarRecordatorioEuro", std::string::npos)) {
        QDialog *recordatorio = RecordatorioEuro(this);
        // The reminder counts as shown only when the callback returned a dialog, so a null return
        // lets it try again at the next show.
        m_recordatorioMostrado = recordatorio != nullptr;
        return recordatorio;
    }
    return nullptr;
}

void TFormLogin::AplicaIdioma()
{
    setWindowTitle(cp1252::toQString(Idioma.GetTexto(120) + " Versi\xF3n 2.10"));
    spdUsuarios->setText(QStringLiteral("&") + Rotulo(75));
    spdImportar->setText(QStringLiteral("&") + Rotulo(121));
    Label1->setText(Rotulo(453));
    Label2->setText(Rotulo(465));
    Label3->setText(Rotulo(478));
    cbtOK->setText(Rotulo(2));
    cbtCancel->setText(Rotulo(3));
}

// m_idsUsuario runs parallel to the combo's entries: entry i belongs to user m_idsUsuario[i].
// RefreshUserCombo depends on this. Only active users are listed, in code order.
void TFormLogin::CargaUsuarios()
{
    txtUsuario->clear();
    m_idsUsuario.clear();
    DBGetData("SELECT * FROM [_Usuarios()] WHERE Activo=true ORDER BY Cod_usuario ;", [this](char *fila, char *, int) {
        txtUsuario->addItem(cp1252::toQString(GetCampoTexto("Cod_usuario", fila)));
        m_idsUsuario.push_back(GetCampo("Id_usuario", fila));
    });
    txtUsuario->setCurrentIndex(txtUsuario->count() > 0 ? 0 : -1);
}

// The remembered code is written by cbtOKClick after a good password. It is compared with the
// marker in any case, but matched in the list exactly, case included. When the code is not found,
// the selection made by CargaUsuarios stays.
void TFormLogin::SeleccionaUltimoUsuario()
{
    const std::string ultimo = profile::readString(RutaIni(), "USUARIOS", "Ultimo usuario", kNingunUsuario, 28);
    if (cp1252::equalNoCase(ultimo, kNingunUsuario)) {
        if (txtUsuario->count() > 0)
            txtUsuario->setCurrentIndex(0);
        return;
    }
    const int i = txtUsuario->findText(cp1252::toQString(ultimo), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        txtUsuario->setCurrentIndex(i);
}

// The companies of the user in LoginData, with m_idsEmpresa parallel to the combo's entries.
// cbtOKClick turns the selected index into a company id through it.
void TFormLogin::CargaEmpresasUsuario()
{
    m_idsEmpresa.clear();
    cbxEmpresa->clear();
    DBGetData(FormateaTexto("SELECT [_Empresas( Datos )].Id_empresa, %s FROM [_Empresas( Datos )] WHERE "
                            "[_Empresas( Datos )].Id_usuario=%d;",
                            ColumnaMarcada("[_Empresas( Datos )]", "Nombre"), Numero(LoginData.Id_usuario)),
              [this](char *fila, char *, int) {
                  cbxEmpresa->addItem(cp1252::toQString(CampoMarcado("Nombre", fila)));
                  m_idsEmpresa.push_back(GetCampo("Id_empresa", fila));
              });
    if (cbxEmpresa->count() > 0)
        cbxEmpresa->setCurrentIndex(0);
    SafeSetFocus(cbxEmpresa);
}

// The fields are cleared first so that a failed check leaves Id_usuario empty, and that emptiness
// is the result. A row matches only when the user is active and the password matches it in its
// CodificaPassword form.
bool TFormLogin::CompruebaUsuario(const std::string &codigo, const std::string &clave)
{
    LoginData.Id_usuario.clear();
    LoginData.Cod_usuario.clear();
    LoginData.Password.clear();
    LoginData.Nombre_usuario.clear();
    LoginData.Permisos.clear();
    const std::string sql = FormateaTexto("SELECT [_Usuarios()].Id_usuario, %s, [_Usuarios()].Password, "
                                          "[_Usuarios()].Permisos, [_Usuarios()].Activo FROM [_Usuarios()] WHERE (%s "
                                          "AND [_Usuarios()].Password='%s' AND [_Usuarios()].Activo=true);",
                                          ColumnasMarcadas("[_Usuarios()]", {"Cod_usuario", "Nombre_usuario"}),
                                          IgualCodigo("[_Usuarios()].Cod_usuario", codigo), CodificaPassword(clave));
    g_usuarioLeido = &LoginData;
    VASQ_GetData(sql.c_str(), CopiaUsuario);
    g_usuarioLeido = nullptr;
    return !LoginData.Id_usuario.empty();
}

bool TFormLogin::EnEmpresa() const
{
    return !panelEmpresa->isHidden();
}

// This works in two steps. The first checks the user and moves to the company step. The second
// hands the chosen company to the host and closes the window as accepted.
void TFormLogin::cbtOKClick()
{
    // m_ocupado is true while an import runs, so OK and Enter do nothing until it ends.
    if (m_ocupado)
        return;
    if (!EnEmpresa()) {
        if (!CompruebaUsuario(cp1252::fromQString(txtUsuario->currentText()), TextoCaja(txtPassword))) {
            AvisoTexto(112, 113, IconoMensaje::Aviso);
            return;
        }
        spdImportar->setEnabled(false);
        spdUsuarios->setEnabled(true);
        // The login is registered before the company step. VuelveAlUsuario undoes this with
        // DesbloqueaUsuarioLogin when the user goes back.
        App().Multiuser->RegistraUsuarioLogin(Numero(LoginData.Id_usuario));
        App().FRMGestionusers->SetUsuarioActual(LoginData.Id_usuario, LoginData.Permisos);
        lblNameEmpresa->setText(cp1252::toQString(LoginData.Nombre_usuario));
        CargaEmpresasUsuario();
        panelLogin->hide();
        panelEmpresa->show();
        SafeSetFocus(cbxEmpresa);
        // The combo's text is what SeleccionaUltimoUsuario looks for at the next show.
        profile::writeString(RutaIni(), "USUARIOS", "Ultimo usuario", cp1252::fromQString(txtUsuario->currentText()));
        return;
    }
    const int i = cbxEmpresa->currentIndex();
    // An empty company list, or no selection in it, gets message 110/111 and leaves the window
    // open.
    if (i < 0 || i >= static_cast<int>(m_idsEmpresa.size())) {
        AvisoTexto(110, 111, IconoMensaje::Informacion);
        return;
    }
    if (MuestraEmpresa)
        MuestraEmpresa(Numero(m_idsEmpresa[static_cast<size_t>(i)]));
    if (TituloPrincipal)
        TituloPrincipal(" Orvanta [ " + LoginData.Nombre_usuario + " ]");
    accept();
}

// Going back releases the login lock and sets both links as FormShow does. The user selection and
// LoginData are kept; only the password is cleared.
void TFormLogin::VuelveAlUsuario()
{
    App().Multiuser->DesbloqueaUsuarioLogin();
    panelEmpresa->hide();
    panelLogin->show();
    spdUsuarios->setEnabled(false);
    spdImportar->setEnabled(static_cast<bool>(ImportaUsuarios));
    txtPassword->clear();
}

void TFormLogin::cbtCancelClick()
{
    if (EnEmpresa()) {
        VuelveAlUsuario();
        SafeSetFocus(txtPassword);
        return;
    }
    reject();
}

// Closing the window in any way from the company step releases the login lock first. From the
// login step this is a plain reject.
void TFormLogin::reject()
{
    if (EnEmpresa())
        VuelveAlUsuario();
    QDialog::reject();
}

// When a key reaches the window, Escape goes back one step through cbtCancelClick instead of
// always closing, as QDialog would.
void TFormLogin::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: cbtOKClick(); break;
    case Qt::Key_Escape: cbtCancelClick(); break;
    default: QDialog::keyPressEvent(evento); break;
    }
}

// The users form may add, change or remove users and companies. Afterwards the list is reloaded,
// and the companies too once someone has logged in (LoginData.Id_usuario not empty).
void TFormLogin::spdUsuariosClick()
{
    if (m_ocupado)
        return;
    TFRMGestionusers *usuarios = App().FRMGestionusers;
    usuarios->Mantenimiento = m_mantenimiento;
    usuarios->exec();
    CargaUsuarios();
    SeleccionaUltimoUsuario();
    if (!LoginData.Id_usuario.empty())
        CargaEmpresasUsuario();
}

void TFormLogin::spdImportarClick()
{
    if (m_ocupado || !ImportaUsuarios || OpenDialog1->exec() != QDialog::Accepted)
        return;
    const QStringList elegidos = OpenDialog1->selectedFiles();
    if (elegidos.isEmpty())
        return;
    // While the import runs, m_ocupado blocks OK, the users link and a second import.
    m_ocupado = true;
    ImportaUsuarios(cp1252::fromQString(elegidos.first()));
    m_ocupado = false;
    CargaUsuarios();
}

// The selection is kept by id rather than by position. For example, with index 2 holding id "7", a
// new user that sorts before it moves "7" to index 3, and index 3 is selected. When the id is
// gone, or nothing was selected, the first entry stays.
void TFormLogin::RefreshUserCombo()
{
    const int i = txtUsuario->currentIndex();
    const std::string id = i >= 0 && i < static_cast<int>(m_idsUsuario.size()) ? m_idsUsuario[size_t(i)] : "";
    CargaUsuarios();
    for (size_t k = 0; k < m_idsUsuario.size(); ++k)
        if (!id.empty() && m_idsUsuario[k] == id)
            txtUsuario->setCurrentIndex(static_cast<int>(k));
    if (EnEmpresa())
        CargaEmpresasUsuario();
}
