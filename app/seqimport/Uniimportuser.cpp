// The sequential import window.
#include "Uniimportuser.h"

#include "Aplicacion.h"
#include "Controles.h"
#include "Frmmain.h"
#include "Frmmsg.h"
#include "General.h"
#include "Login.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "qcp1252.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Counts are shown as plain decimal text, with no digit grouping.
QString Cuenta(int n)
{
    return QString::number(n);
}

// The suffix of a name filter's first pattern: "sec" of "Archivos (*.sec)", none of "*.*".
QString Sufijo(const QString &filtro)
{
    // Static, so the pattern is built once and reused by every call. When nothing matches,
    // captured(1) is an empty string, and that clears the default suffix.
    static const QRegularExpression patron(QStringLiteral("\\*\\.(\\w+)"));
    return patron.match(filtro).captured(1);
}

} // namespace

// Every widget is parented to the dialog, so Qt deletes it with the dialog. m_importacion is given
// three callbacks: log text, progress (its bool argument is ignored) and a yes/no question
// answered with this dialog as parent. lblRemesasRepetidas starts as "--". ReiniciaPantalla and
// MuestraContadores never set it, so that cell keeps showing "--".
TFRMImportuser::TFRMImportuser(QWidget *parent)
    : QDialog(parent), Label1(new QLabel(this)), txtFichero(new QLineEdit(this)),
      cbtCommonDialog(new QPushButton("...", this)), BTNImportar(new QPushButton(this)),
      BTNCerrar(new QPushButton(this)), CGauge1(new QProgressBar(this)), Label10(new QLabel(this)),
      Label6(new QLabel(this)), Label12(new QLabel(this)), Label2(new QLabel(this)), Label3(new QLabel(this)),
      Label4(new QLabel(this)), Label5(new QLabel(this)), lblNEmisores(new QLabel(this)),
      lblNRemesas(new QLabel(this)), lblNRecibos(new QLabel(this)), lblNLibrados(new QLabel(this)),
      lblEmisoresRepetidos(new QLabel(this)), lblRemesasRepetidas(new QLabel("--", this)),
      lblRecibosRepetidos(new QLabel(this)), lblLibradosRepetidos(new QLabel(this)),
      lblEmisoresErroneos(new QLabel(this)), lblRemesasErroneas(new QLabel(this)),
      lblRecibosErroneos(new QLabel(this)), lblLibradosErroneos(new QLabel(this)),
      MEMMensajes(new QPlainTextEdit(this)), OpenDiag1(new QFileDialog(this)),
      m_importacion({[this](const std::string &t) { Mensaje(t); },
                     [this](long long hecho, long long total, bool) { Progreso(hecho, total); },
                     [this](const std::string &pregunta) { return ConfirmaImportarOtraVez(pregunta, this); }})
{
    setObjectName("FRMImportuser");
    MEMMensajes->setReadOnly(true);
    OpenDiag1->setFileMode(QFileDialog::ExistingFile);
    OpenDiag1->setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without suffix takes the chosen filter's ("cobros" is "cobros.sec").
    connect(OpenDiag1, &QFileDialog::filterSelected, this,
            [this](const QString &filtro) { OpenDiag1->setDefaultSuffix(Sufijo(filtro)); });
    AnchoParaCaracteres(txtFichero, 50);
    // Fixed at twice the width of "...." in the button's own font.
    cbtCommonDialog->setFixedWidth(cbtCommonDialog->fontMetrics().horizontalAdvance("....") * 2);
    resize(620, 480);

    auto *fichero = new QHBoxLayout;
    fichero->addWidget(Label1);
    fichero->addWidget(txtFichero, 1);
    fichero->addWidget(cbtCommonDialog);
    auto *cuentas = new QGridLayout;
    cuentas->addWidget(Label10, 0, 1, Qt::AlignRight);
    cuentas->addWidget(Label6, 0, 2, Qt::AlignRight);
    cuentas->addWidget(Label12, 0, 3, Qt::AlignRight);
    // Each row holds a caption, then the imported, repeated and erroneous counts. The rows go into
    // grid rows 1 to 4, under the column headers placed in row 0.
    QLabel *filas[4][4] = {{Label2, lblNEmisores, lblEmisoresRepetidos, lblEmisoresErroneos},
                           {Label3, lblNRemesas, lblRemesasRepetidas, lblRemesasErroneas},
                           {Label4, lblNRecibos, lblRecibosRepetidos, lblRecibosErroneos},
                           {Label5, lblNLibrados, lblLibradosRepetidos, lblLibradosErroneos}};
    for (int f = 0; f < 4; ++f)
        for (int c = 0; c < 4; ++c) {
            cuentas->addWidget(filas[f][c], f + 1, c);
            // Only the count columns are right-aligned; the captions in column 0 keep the default
            // alignment.
            if (c > 0)
                filas[f][c]->setAlignment(Qt::AlignRight);
        }
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BTNImportar);
    botones->addWidget(BTNCerrar);
    auto *vertical = new QVBoxLayout(this);
    vertical->addLayout(fichero);
    vertical->addLayout(cuentas);
    vertical->addWidget(CGauge1);
    vertical->addWidget(MEMMensajes, 1);
    vertical->addLayout(botones);

    connect(cbtCommonDialog, &QPushButton::clicked, this, &TFRMImportuser::cbtCommonDialogClick);
    connect(txtFichero, &QLineEdit::textChanged, this, &TFRMImportuser::txtFicheroChange);
    connect(BTNImportar, &QPushButton::clicked, this, &TFRMImportuser::BTNImportarClick);
    connect(BTNCerrar, &QPushButton::clicked, this, &TFRMImportuser::BTNCerrarClick);
}

void TFRMImportuser::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Runs on every show, so each opening reloads the captions and starts with an empty file box
    // and cleared counters.
    FormActivate();
}

void TFRMImportuser::FormActivate()
{
    setWindowTitle(Rotulo(467));
    Label1->setText(Rotulo(355));
    BTNImportar->setText(Rotulo(36, u'I'));
    BTNCerrar->setText(Rotulo(8));
    Label10->setText(Rotulo(391));
    Label6->setText(Rotulo(387));
    Label12->setText(Rotulo(390));
    Label2->setText(Rotulo(439));
    Label3->setText(Rotulo(388));
    Label4->setText(Rotulo(440));
    Label5->setText(Rotulo(389));
    ReiniciaPantalla();
    // Clearing emits textChanged only if the box held text, so the line below also disables
    // Importar when the box was already empty.
    txtFichero->clear();
    BTNImportar->setEnabled(false);
}

void TFRMImportuser::ReiniciaPantalla()
{
    // Back to a 0–100 range; Progreso switches it to 0–1000 once a run reports.
    CGauge1->setRange(0, 100);
    CGauge1->setValue(0);
    // lblRemesasRepetidas is left out, so its "--" survives each reset.
    for (QLabel *l : {lblNEmisores, lblNRemesas, lblNRecibos, lblNLibrados, lblEmisoresRepetidos, lblRecibosRepetidos,
                      lblLibradosRepetidos, lblEmisoresErroneos, lblRemesasErroneas, lblRecibosErroneos,
                      lblLibradosErroneos})
        l->setText("0");
    MEMMensajes->clear();
}

void TFRMImportuser::MuestraContadores()
{
    // One snapshot of the counters. Remesas.Repetidos is read nowhere.
    const ContadoresImportacion c = m_importacion.Contadores();
    lblNEmisores->setText(Cuenta(c.Emisores.Importados));
    lblNRemesas->setText(Cuenta(c.Remesas.Importados));
    lblNRecibos->setText(Cuenta(c.Recibos.Importados));
    lblNLibrados->setText(Cuenta(c.Librados.Importados));
    lblEmisoresRepetidos->setText(Cuenta(c.Emisores.Repetidos));
    lblRecibosRepetidos->setText(Cuenta(c.Recibos.Repetidos));
    lblLibradosRepetidos->setText(Cuenta(c.Librados.Repetidos));
    lblEmisoresErroneos->setText(Cuenta(c.Emisores.Erroneos));
    lblRemesasErroneas->setText(Cuenta(c.Remesas.Erroneos));
    lblRecibosErroneos->setText(Cuenta(c.Recibos.Erroneos));
    lblLibradosErroneos->setText(Cuenta(c.Librados.Erroneos));
}

void TFRMImportuser::Progreso(long long hecho, long long total)
{
    // The gauge counts in thousandths: a data file's bytes pass an int.
    CGauge1->setRange(0, 1000);
    // Scaled in 64 bits before dividing. For example, 3,000,000 of 12,000,000 bytes gives 250, a
    // quarter of the gauge. A total of zero shows 0.
    CGauge1->setValue(total > 0 ? int(hecho * 1000 / total) : 0);
    MuestraContadores();
    // Ejecuta runs synchronously inside BTNImportarClick. Pumping events here repaints the gauge
    // and log, and it lets Cerrar clicks and close events arrive mid-run; that is how Para reaches
    // a running import.
    QApplication::processEvents();
}

void TFRMImportuser::Mensaje(const std::string &texto)
{
    MEMMensajes->appendPlainText(cp1252::toQString(texto));
}

// Shared by both pickers. It loads the filter list for text number filtro, selects its first
// filter and that filter's suffix, and preselects nombre. It returns the chosen path in cp1252, or
// an empty string on cancel.
std::string TFRMImportuser::EligeFichero(int filtro, const char *nombre, int titulo)
{
    OpenDiag1->setNameFilters(FiltrosTexto(filtro));
    // With an empty filter list, value(0) is an empty string, which selects nothing and clears the
    // suffix.
    OpenDiag1->selectNameFilter(OpenDiag1->nameFilters().value(0));
    OpenDiag1->setDefaultSuffix(Sufijo(OpenDiag1->nameFilters().value(0)));
    OpenDiag1->selectFile(nombre);
    OpenDiag1->setWindowTitle(Rotulo(titulo));
    if (OpenDiag1->exec() != QDialog::Accepted || OpenDiag1->selectedFiles().isEmpty())
        return {};
    return cp1252::fromQString(OpenDiag1->selectedFiles().front());
}

void TFRMImportuser::cbtCommonDialogClick()
{
    const std::string fichero = EligeFichero(528, "*.txt", 539);
    if (fichero.empty())
        return;
    txtFichero->setText(cp1252::toQString(fichero));
    BTNImportar->setEnabled(true);
}

void TFRMImportuser::txtFicheroChange()
{
    BTNImportar->setEnabled(!txtFichero->text().isEmpty());
}

void TFRMImportuser::BTNImportarClick()
{
    // Guards against re-entry: processEvents inside a run can deliver another click on Importar.
    if (m_importacion.Ejecutando())
        return;
    ReiniciaPantalla();
    // The file in the box, chosen or typed.
    const std::string datos = TextoCaja(txtFichero);
    // The check uses the box's Qt text, while datos holds the cp1252 form that is passed to the
    // import.
    if (!QFileInfo(txtFichero->text()).isFile()) {
        AvisoTexto(522, 1, IconoMensaje::Error);
        return;
    }
    // The template is asked for only after the data file is found. Cancelling here leaves the
    // screen reset with nothing imported.
    const std::string plantilla = EligeFichero(527, "*.sec", 540);
    if (plantilla.empty())
        return;
    // Either id is 0 when the login or main window does not exist.
    const int usuario = App().FormLogin ? Numero(App().FormLogin->LoginData.Id_usuario) : 0;
    const int empresa = App().FormMain ? Numero(App().FormMain->IdEmpresa) : 0;
    // BTNCerrar stays enabled so the run can be stopped; the file controls are locked until
    // Ejecuta returns.
    for (QWidget *w : std::initializer_list<QWidget *>{txtFichero, cbtCommonDialog, BTNImportar})
        w->setEnabled(false);
    _ImportacionUsuario::Resultado resultado;
    {
        // The wait cursor is restored when this scope ends, before Termina can show a message box.
        CursorEspera cursor;
        resultado = m_importacion.Ejecuta(plantilla, datos, usuario, empresa);
    }
    txtFichero->setEnabled(true);
    cbtCommonDialog->setEnabled(true);
    // Importar is re-enabled only if the box still holds a path.
    txtFicheroChange();
    MuestraContadores();
    Termina(resultado);
    // Set by reject or closeEvent while the run was going. The base QDialog::reject is called so
    // the override does not route through BTNCerrarClick again.
    if (m_cerrar) {
        m_cerrar = false;
        QDialog::reject();
    }
}

// After the transaction: the notice of another company, the tree and the other copies.
void TFRMImportuser::Termina(_ImportacionUsuario::Resultado resultado)
{
    // Only a run that reached Terminada reloads the tree and notifies others; stopped or failed
    // runs end here.
    if (resultado != _ImportacionUsuario::Resultado::Terminada)
        return;
    if (!m_importacion.EmpresaActual())
        CajaMensaje(Idioma.GetTexto(523) + Recorta(m_importacion.NombreEmpresa()) + Idioma.GetTexto(524),
                    Idioma.GetTexto(525), IconoMensaje::Informacion);
    if (TFormMain *main = App().FormMain) {
        main->CargaArbol(main->IdEmpresa);
        QTreeWidget *arbol = main->treeInfoGlobal;
        // The item shown below the first top-level item, which may be its child when that item is
        // expanded. It is null when there is none.
        if (QTreeWidgetItem *segundo = arbol->topLevelItemCount() ? arbol->itemBelow(arbol->topLevelItem(0)) : nullptr)
            arbol->setCurrentItem(segundo);
    }
    if (_multiuser *m = App().Multiuser)
        m->NotificaActualizacion(0, 0);
}

void TFRMImportuser::BTNCerrarClick()
{
    // While running, Cerrar only asks the import to stop and the window stays open;
    // BTNImportarClick closes it afterwards if m_cerrar is set.
    if (m_importacion.Ejecutando())
        m_importacion.Para();
    else
        QDialog::reject();
}

void TFRMImportuser::FormClose()
{
    MEMMensajes->clear();
}

void TFRMImportuser::reject()
{
    BTNCerrarClick();
    // True only if the run is still going, so the close is deferred. When idle, BTNCerrarClick has
    // already rejected and this stays false.
    m_cerrar = m_importacion.Ejecutando();
}

void TFRMImportuser::closeEvent(QCloseEvent *evento)
{
    // A close request during a run is ignored, and the window closes once Ejecuta returns.
    if (m_importacion.Ejecutando()) {
        m_importacion.Para();
        m_cerrar = true;
        evento->ignore();
        return;
    }
    FormClose();
    QDialog::closeEvent(evento);
}
