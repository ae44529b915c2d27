// The drawee window.
#include "Frmlibrados.h"

#include "Aplicacion.h"
#include "Controles.h"
#include "Frmmain.h"
#include "General.h"
#include "Librados.h"
#include "Login.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "Remesas.h"
#include "cp1252.h"
#include "qcp1252.h"
#include "vasqdb.h"

#include <QCollator>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Writes a log entry naming the calling method. FormShow and UpdateRecord call it when the order
// type is neither 1 (CSB19 panel) nor 2 (CSB58 panel).
void LogTipoDesconocido(const char *funcion)
{
    WriteLog(std::string("[ TfrmLibrados::") + funcion + " ] Tipo de Orden desconocida (no CSB19 o CSB58)");
}

// A row of the list: its columns sort as text, without regard to case, by the locale.
class FilaLibrado : public QTreeWidgetItem {
public:
    // The collator is built once and shared by every comparison. A row not yet in a tree compares
    // on column 0, the hidden key column.
    bool operator<(const QTreeWidgetItem &otra) const override
    {
        static const QCollator orden = [] {
            QCollator c;
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        const int columna = treeWidget() ? treeWidget()->sortColumn() : 0;
        return orden.compare(text(columna), otra.text(columna)) < 0;
    }
};

// The validator is parented to the box, so it is deleted with it. A numeric box accepts only
// digits, and the empty text is allowed. For example, with length 4 it takes "0049" but refuses
// "00A9".
QLineEdit *Caja(QWidget *padre, int largo, bool numerica = false)
{
    auto *caja = new QLineEdit(padre);
    caja->setMaxLength(largo);
    if (numerica)
        caja->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), caja));
    return caja;
}

// Turns a row's column text back into the CP1252 std::string that STRLibrado holds, the reverse of
// what PonFila does.
std::string TextoFila(const QTreeWidgetItem *fila, int columna)
{
    return cp1252::fromQString(fila->text(columna));
}

} // namespace

TfrmLibrados::TfrmLibrados(QWidget *owner)
    : QDialog(owner),
      cbtAlta(new QPushButton(this)),
      cbtBaja(new QPushButton(this)),
      lstLibrados(new QTreeWidget(this)),
      TXTBuscar(Caja(this, 35)),
      BTNBusqueda(new QPushButton(this)),
      lblCodReferencia(new QLabel(this)),
      lblTitular(new QLabel(this)),
      lblBanco(new QLabel(this)),
      lblOficina(new QLabel(this)),
      lblDC(new QLabel(QStringLiteral("DC"), this)),
      lblCuenta(new QLabel(this)),
      txtCodReferencia(Caja(this, 12)),
      txtLibrado(Caja(this, 50)),
      txtBanco(Caja(this, 4, true)),
      txtOficina(Caja(this, 4, true)),
      txtDC(Caja(this, 2, true)),
      txtCuenta(Caja(this, 10, true)),
      BottomBancos(new QPushButton(QStringLiteral("..."), this)),
      LBBancos(new QListWidget(this)),
      panelCSB19(new QWidget(this)),
      lblTitularCuenta(new QLabel(panelCSB19)),
      lblDireccion(new QLabel(panelCSB19)),
      lblCP(new QLabel(panelCSB19)),
      lblLocalidad(new QLabel(panelCSB19)),
      lblProvincia(new QLabel(panelCSB19)),
      txtTitularCuenta(Caja(panelCSB19, 50)),
      txtDireccion(Caja(panelCSB19, 50)),
      txtCP(Caja(panelCSB19, 5, true)),
      txtLocalidad(Caja(panelCSB19, 50)),
      txtProvincia(Caja(panelCSB19, 50)),
      panelCSB58(new QWidget(this)),
      lblLocalidadDeudor58(new QLabel(panelCSB58)),
      lblDomicilioDeudor58(new QLabel(panelCSB58)),
      lblCPDeudor58(new QLabel(panelCSB58)),
      lblLocalidadReceptor58(new QLabel(panelCSB58)),
      lblCPReceptor58(new QLabel(panelCSB58)),
      txtLocalidadDeudor58(Caja(panelCSB58, 35)),
      txtDomicilioDeudor58(Caja(panelCSB58, 40)),
      txtCPDeudor58(Caja(panelCSB58, 5, true)),
      txtLocalidadReceptor58(Caja(panelCSB58, 38)),
      txtCPReceptor58(Caja(panelCSB58, 2, true)),
      cbtOK(new QPushButton(this)),
      cbtCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmLibrados"));
    lstLibrados->setObjectName(QStringLiteral("lstLibrados"));
    // Every column of a drawee is kept in the row. Only code, name and account stay visible, so
    // MuestraSeleccionado can refill all the fields from the row without a query.
    lstLibrados->setColumnCount(NumColumnas);
    lstLibrados->setRootIsDecorated(false);
    lstLibrados->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstLibrados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FilasParaAcentos(lstLibrados);
    for (int c : {int(ColId), int(ColTitular), int(ColDireccion), int(ColCP), int(ColLocalidad), int(ColProvincia),
                  int(ColLocOrdenante), int(ColCodProvincia)})
        lstLibrados->setColumnHidden(c, true);
    AnchoLista();
    lstLibrados->header()->setSectionsClickable(true);
    LBBancos->hide();
    // With auto-default off, no button becomes the dialog's default when it gets focus. Enter in a
    // field then reaches eventFilter rather than clicking that button.
    for (QPushButton *b : {cbtAlta, cbtBaja, BTNBusqueda, BottomBancos, cbtOK, cbtCancel})
        b->setAutoDefault(false);

    auto *busqueda = new QHBoxLayout;
    busqueda->addWidget(TXTBuscar, 1);
    busqueda->addWidget(BTNBusqueda);
    auto *izquierda = new QVBoxLayout;
    auto *altaBaja = new QHBoxLayout;
    altaBaja->addWidget(cbtAlta);
    altaBaja->addWidget(cbtBaja);
    altaBaja->addStretch();
    izquierda->addLayout(altaBaja);
    izquierda->addWidget(lstLibrados, 1);
    izquierda->addLayout(busqueda);

    auto *cuenta = new QGridLayout;
    QLabel *const etiquetas[] = {lblBanco, lblOficina, lblDC, lblCuenta};
    QLineEdit *const cajas[] = {txtBanco, txtOficina, txtDC, txtCuenta};
    for (int i = 0; i < 4; ++i) {
        cuenta->addWidget(etiquetas[i], 0, i);
        cuenta->addWidget(cajas[i], 1, i);
        // Each account box is sized to its own maximum length, which is 4, 4, 2 and 10 digits.
        AnchoParaCaracteres(cajas[i], cajas[i]->maxLength(), true);
    }
    BottomBancos->setFixedWidth(AnchoCaracteres(BottomBancos, 3));
    cuenta->addWidget(BottomBancos, 1, 4);
    // The stretch goes into the column after the bank picker, so the boxes stay packed to the
    // left.
    cuenta->setColumnStretch(5, 1);

    for (QLineEdit *caja : {txtCodReferencia, txtLibrado, txtTitularCuenta, txtDireccion, txtLocalidad, txtProvincia,
                            txtLocalidadDeudor58, txtDomicilioDeudor58, txtLocalidadReceptor58})
        AnchoParaCaracteres(caja, caja->maxLength());

    auto *datos19 = new QFormLayout(panelCSB19);
    datos19->setContentsMargins(0, 0, 0, 0);
    datos19->addRow(lblTitularCuenta, txtTitularCuenta);
    datos19->addRow(lblDireccion, txtDireccion);
    datos19->addRow(lblCP, txtCP);
    datos19->addRow(lblLocalidad, txtLocalidad);
    datos19->addRow(lblProvincia, txtProvincia);
    auto *datos58 = new QFormLayout(panelCSB58);
    datos58->setContentsMargins(0, 0, 0, 0);
    datos58->addRow(lblLocalidadDeudor58, txtLocalidadDeudor58);
    datos58->addRow(lblDomicilioDeudor58, txtDomicilioDeudor58);
    datos58->addRow(lblCPDeudor58, txtCPDeudor58);
    datos58->addRow(lblLocalidadReceptor58, txtLocalidadReceptor58);
    datos58->addRow(lblCPReceptor58, txtCPReceptor58);
    // The postcode boxes are not in the loop above; they are sized here by their digit counts.
    AnchoParaCaracteres(txtCP, 5, true);
    AnchoParaCaracteres(txtCPDeudor58, 5, true);
    AnchoParaCaracteres(txtCPReceptor58, 2, true);

    auto *derecha = new QVBoxLayout;
    auto *comunes = new QFormLayout;
    comunes->addRow(lblCodReferencia, txtCodReferencia);
    comunes->addRow(lblTitular, txtLibrado);
    derecha->addLayout(comunes);
    derecha->addLayout(cuenta);
    derecha->addWidget(LBBancos);
    derecha->addWidget(panelCSB19);
    derecha->addWidget(panelCSB58);
    derecha->addStretch();
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cbtOK);
    botones->addWidget(cbtCancel);
    derecha->addLayout(botones);

    auto *capas = new QHBoxLayout(this);
    capas->addLayout(izquierda, 1);
    capas->addLayout(derecha, 1);

    // Every field's textChanged goes to one handler, so the first change to any field starts
    // editing. Programmatic fills are silenced by setting m_estado to -1 around them.
    for (QLineEdit *caja : Campos()) {
        caja->installEventFilter(this);
        connect(caja, &QLineEdit::textChanged, this, [this] { txtCodReferenciaChange(); });
    }
    // textEdited fires only for typing, not for setText, so the province lookup runs only on what
    // the user types.
    connect(txtCP, &QLineEdit::textEdited, this, [this] { txtCPChange(); });
    TXTBuscar->installEventFilter(this);
    lstLibrados->installEventFilter(this);
    LBBancos->installEventFilter(this);
    connect(lstLibrados, &QTreeWidget::itemSelectionChanged, this, [this] { lstLibradosChange(); });
    connect(lstLibrados->header(), &QHeaderView::sectionClicked, this, [this](int c) { lstLibradosColumnClick(c); });
    connect(cbtAlta, &QPushButton::clicked, this, [this] { cbtAltaClick(); });
    connect(cbtBaja, &QPushButton::clicked, this, [this] { cbtBajaClick(); });
    connect(cbtOK, &QPushButton::clicked, this, [this] { cbtOKClick(); });
    connect(cbtCancel, &QPushButton::clicked, this, [this] { cbtCancelClick(); });
    connect(BTNBusqueda, &QPushButton::clicked, this, [this] { BTNBusquedaClick(); });
    connect(BottomBancos, &QPushButton::clicked, this, [this] { BottomBancosClick(); });
    // A single click copies the bank code but leaves the list open; a double click also hides it
    // and moves on to the office.
    connect(LBBancos, &QListWidget::itemClicked, this, [this] { CopiaBanco(); });
    connect(LBBancos, &QListWidget::itemDoubleClicked, this, [this] {
        LBBancos->hide();
        SafeSetFocus(txtOficina);
    });
    OrdenTabulacion({txtCodReferencia, txtLibrado, txtBanco, txtOficina, txtDC, txtCuenta, BottomBancos,
                     txtTitularCuenta, txtDireccion, txtCP, txtLocalidad, txtProvincia, txtLocalidadDeudor58,
                     txtDomicilioDeudor58, txtCPDeudor58, txtLocalidadReceptor58, txtCPReceptor58, cbtOK, cbtCancel});
    // The bank list is filled once, at construction, not at each show.
    FormCreate();
}

// The code, name and account columns as wide as their longest values, and the list as wide
// as the three, its frame and scroll bar.
void TfrmLibrados::AnchoLista()
{
    // The margin is the focus frame on both sides plus 8 pixels. If the style gives 2 for the
    // frame margin, each column gets 2 * (2 + 1) + 8 = 14 pixels more than its text.
    const int margen = 2 * (lstLibrados->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 8;
    int columnas = 0;
    // The account column holds the full account: 4 bank + 4 office + 2 DC + 10 account = 20
    // characters. The code and name columns take their boxes' maximum lengths, 12 and 50.
    for (const auto &[columna, caracteres] : {std::pair{int(ColCodigo), txtCodReferencia->maxLength()},
                                              std::pair{int(ColNombre), txtLibrado->maxLength()},
                                              std::pair{int(ColCuenta), 20}}) {
        lstLibrados->setColumnWidth(columna, AnchoCaracteres(lstLibrados, caracteres) + margen);
        columnas += lstLibrados->columnWidth(columna);
    }
    // The minimum width is the three visible columns plus the frame on both sides and a vertical
    // scroll bar, so those columns fit without scrolling sideways.
    lstLibrados->setMinimumWidth(columnas + 2 * lstLibrados->frameWidth() +
                                 lstLibrados->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void TfrmLibrados::FormCreate()
{
    // Each item reads "[code] - name". CopiaBanco depends on this shape, since it takes the four
    // characters after the opening bracket.
    DBGetData("SELECT * FROM [Bancos()] ORDER BY [Nombre_banco] ASC;", [this](char *fila, char *, int) {
        LBBancos->addItem(cp1252::toQString("[" + GetCampoTexto("N_Banco", fila) + "] - " +
                                            GetCampoTexto("Nombre_banco", fila)));
    });
}

// Lists all sixteen input fields of both panels, but not the search box. It is used to clear them
// and to hook their change signal and exits.
std::vector<QLineEdit *> TfrmLibrados::Campos() const
{
    return {txtCodReferencia,     txtLibrado,           txtBanco,      txtOficina,
            txtDC,                txtCuenta,            txtTitularCuenta, txtDireccion,
            txtCP,                txtLocalidad,         txtProvincia,  txtLocalidadDeudor58,
            txtDomicilioDeudor58, txtCPDeudor58,        txtLocalidadReceptor58, txtCPReceptor58};
}

// ---- Showing ----

void TfrmLibrados::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Spontaneous shows, such as a restore by the window system, keep the current state. Only a
    // show made by the program reloads the list.
    if (!evento->spontaneous())
        FormShow();
}

void TfrmLibrados::FormShow()
{
    TFormMain *m = App().FormMain;
    // No main form gives an issuer of 0, which leaves the list empty and the add button disabled.
    m_idEmisor = m ? Numero(m->GetIdEmisorSeleccionado()) : 0;
    m_idUsuario = App().FormLogin ? Numero(App().FormLogin->LoginData.Id_usuario) : 0;
    LBBancos->hide();
    m_sigueBusqueda = false;
    TXTBuscar->clear();
    Textos();
    m_tipoOrden = m ? GetTipoOrden(m->GetTipoOrden()) : 0;
    panelCSB19->setVisible(m_tipoOrden == 1);
    panelCSB58->setVisible(m_tipoOrden == 2);
    // Textos has just set lblTitular to its default label, so the override for type 2 must come
    // after it.
    if (m_tipoOrden == 2)
        lblTitular->setText(Etiqueta(307));
    else if (m_tipoOrden != 1)
        LogTipoDesconocido("FormShow");

    // m_estado is -1 while the list and fields are cleared, so the change handlers do not take the
    // clearing as typing.
    m_estado = -1;
    lstLibrados->clear();
    VaciaCampos();
    m_estado = 0;
    Edicion(false);
    if (m_idEmisor > 0) {
        // With drawees, the first one is selected and shown. With none, the window goes straight
        // into adding a new one.
        CargaLista();
        if (lstLibrados->topLevelItemCount() > 0)
            SeleccionaSolo(lstLibrados->topLevelItem(0));
        else
            cbtAltaClick();
    }
}

void TfrmLibrados::Textos()
{
    setWindowTitle(Rotulo(454));
    cbtAlta->setText(Rotulo(21, u'l')); // Aceptar has the A
    cbtBaja->setText(Rotulo(22, u'B'));
    lblCodReferencia->setText(Etiqueta(56));
    lblTitular->setText(Etiqueta(301));
    lblBanco->setText(Rotulo(30));
    lblOficina->setText(Rotulo(447));
    lblCuenta->setText(Rotulo(472));
    lblLocalidadDeudor58->setText(Etiqueta(371));
    lblDomicilioDeudor58->setText(Etiqueta(372));
    lblCPDeudor58->setText(Etiqueta(133));
    lblLocalidadReceptor58->setText(Etiqueta(373));
    lblCPReceptor58->setText(Etiqueta(446));
    cbtOK->setText(Rotulo(2));
    cbtCancel->setText(Rotulo(3));
    lstLibrados->setHeaderLabels({QString(), Rotulo(455), Rotulo(5), Rotulo(7)});
    lblTitularCuenta->setText(Etiqueta(25));
    lblDireccion->setText(Etiqueta(26));
    lblCP->setText(Etiqueta(27));
    lblLocalidad->setText(Etiqueta(28));
    lblProvincia->setText(Etiqueta(29));
    BTNBusqueda->setText(Rotulo(33));
}

// The drawees of the user and order type, in the query's order.
void TfrmLibrados::CargaLista()
{
    CursorEspera espera;
    QList<QTreeWidgetItem *> filas;
    // Rows are built as FilaLibrado, so a later column sort uses the collator. They are gathered
    // first and added to the list in one call.
    DBGetData(ConsultaLibradosUsuario(m_idUsuario, m_tipoOrden), [&](char *texto, char *, int) {
        auto *fila = new FilaLibrado;
        PonFila(fila, Numero(GetCampo("Id_librado", texto)), LeeFilaLibrado(texto));
        filas.append(fila);
    });
    lstLibrados->addTopLevelItems(filas);
}

void TfrmLibrados::PonFila(QTreeWidgetItem *fila, int id, const STRLibrado &l) const
{
    // The array order must match the column indices. The key goes in the hidden ColId column, and
    // the account goes in as one combined string.
    const std::string textos[NumColumnas] = {std::to_string(id), l.Codigo_referencia, l.Razon_social,
                                             l.CuentaCompleta(), l.Titular_cuenta, l.Direccion,
                                             l.CP, l.Localidad, l.Provincia,
                                             l.Loc_ordenante, l.Cod_provincia_ordenante};
    for (int c = 0; c < NumColumnas; ++c)
        fila->setText(c, cp1252::toQString(textos[c]));
}

QTreeWidgetItem *TfrmLibrados::Seleccionado() const
{
    // The current row wins when it is selected. Otherwise the first of the selection is used, and
    // null is returned when nothing is selected.
    QTreeWidgetItem *actual = lstLibrados->currentItem();
    if (actual && actual->isSelected())
        return actual;
    const QList<QTreeWidgetItem *> seleccion = lstLibrados->selectedItems();
    return seleccion.isEmpty() ? nullptr : seleccion.first();
}

QTreeWidgetItem *TfrmLibrados::FilaDeClave(int id) const
{
    // Searches the hidden key column row by row and returns null when no row has that key.
    const QString clave = QString::number(id);
    for (int i = 0; i < lstLibrados->topLevelItemCount(); ++i)
        if (lstLibrados->topLevelItem(i)->text(ColId) == clave)
            return lstLibrados->topLevelItem(i);
    return nullptr;
}

void TfrmLibrados::SeleccionaSolo(QTreeWidgetItem *fila)
{
    // Current in a column shown: from the hidden key column the arrows would move the
    // current row without the selection.
    lstLibrados->setCurrentItem(fila, ColCodigo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lstLibrados->scrollToItem(fila);
}

void TfrmLibrados::lstLibradosChange()
{
    // Selection changes during a reload or while editing are ignored, so they cannot overwrite
    // fields the user has typed.
    if (!m_recargando && m_estado != 1 && m_estado != 2)
        MuestraSeleccionado();
}

void TfrmLibrados::MuestraSeleccionado()
{
    // With no row selected, the fields are emptied and delete is disabled. m_estado is left at -1,
    // so nothing typed starts editing until a row is shown or an add begins.
    QTreeWidgetItem *fila = Seleccionado();
    if (!fila) {
        m_estado = -1;
        VaciaCampos();
        cbtBaja->setEnabled(false);
        return;
    }
    m_estado = -1;
    STRLibrado l;
    l.Codigo_referencia = TextoFila(fila, ColCodigo);
    l.Razon_social = TextoFila(fila, ColNombre);
    // The account column holds the combined 20-character account, which PonCuenta splits back into
    // its parts.
    l.PonCuenta(TextoFila(fila, ColCuenta));
    l.Titular_cuenta = TextoFila(fila, ColTitular);
    l.Direccion = TextoFila(fila, ColDireccion);
    l.CP = TextoFila(fila, ColCP);
    l.Localidad = TextoFila(fila, ColLocalidad);
    l.Provincia = TextoFila(fila, ColProvincia);
    l.Loc_ordenante = TextoFila(fila, ColLocOrdenante);
    l.Cod_provincia_ordenante = TextoFila(fila, ColCodProvincia);
    PonCampos(l);
    // Keeps the code as shown, so cbtOKClick can tell whether the user changed it and its
    // uniqueness needs checking.
    m_codigoMostrado = l.Codigo_referencia;
    cbtBaja->setEnabled(true);
    m_estado = 0;
}

// ---- Fields ----

STRLibrado TfrmLibrados::LeeCampos() const
{
    STRLibrado l;
    l.Codigo_referencia = TextoCaja(txtCodReferencia);
    l.Razon_social = TextoCaja(txtLibrado);
    l.Banco = TextoCaja(txtBanco);
    l.Oficina = TextoCaja(txtOficina);
    l.DC = TextoCaja(txtDC);
    l.Cuenta = TextoCaja(txtCuenta);
    // For any type other than 1, the CSB58 boxes are read. The receiver locality and postcode go
    // into Loc_ordenante and Cod_provincia_ordenante, while Titular_cuenta and Provincia keep
    // their defaults.
    if (m_tipoOrden == 1) {
        l.Titular_cuenta = TextoCaja(txtTitularCuenta);
        l.Direccion = TextoCaja(txtDireccion);
        l.CP = TextoCaja(txtCP);
        l.Localidad = TextoCaja(txtLocalidad);
        l.Provincia = TextoCaja(txtProvincia);
    } else {
        l.Direccion = TextoCaja(txtDomicilioDeudor58);
        l.CP = TextoCaja(txtCPDeudor58);
        l.Localidad = TextoCaja(txtLocalidadDeudor58);
        l.Loc_ordenante = TextoCaja(txtLocalidadReceptor58);
        l.Cod_provincia_ordenante = TextoCaja(txtCPReceptor58);
    }
    return l;
}

// Fills the fields as the program, keeping the state.
void TfrmLibrados::PonCampos(const STRLibrado &l)
{
    const int estado = m_estado;
    m_estado = -1;
    PonTextoCaja(txtCodReferencia, l.Codigo_referencia);
    PonTextoCaja(txtLibrado, l.Razon_social);
    PonTextoCaja(txtBanco, l.Banco);
    PonTextoCaja(txtOficina, l.Oficina);
    PonTextoCaja(txtDC, l.DC);
    PonTextoCaja(txtCuenta, l.Cuenta);
    // Mirrors LeeCampos, so a drawee read back from the fields lands in the same boxes.
    if (m_tipoOrden == 1) {
        PonTextoCaja(txtTitularCuenta, l.Titular_cuenta);
        PonTextoCaja(txtDireccion, l.Direccion);
        PonTextoCaja(txtCP, l.CP);
        PonTextoCaja(txtLocalidad, l.Localidad);
        PonTextoCaja(txtProvincia, l.Provincia);
    } else {
        PonTextoCaja(txtLocalidadDeudor58, l.Localidad);
        PonTextoCaja(txtDomicilioDeudor58, l.Direccion);
        PonTextoCaja(txtCPDeudor58, l.CP);
        PonTextoCaja(txtLocalidadReceptor58, l.Loc_ordenante);
        PonTextoCaja(txtCPReceptor58, l.Cod_provincia_ordenante);
    }
    m_estado = estado;
}

void TfrmLibrados::VaciaCampos()
{
    const int estado = m_estado;
    m_estado = -1;
    for (QLineEdit *caja : Campos())
        caja->clear();
    m_estado = estado;
}

// While editing, the list and the add and delete buttons wait for Accept or Cancel; a new
// drawee needs the issuer taken at show.
void TfrmLibrados::Edicion(bool editando)
{
    cbtAlta->setEnabled(!editando && m_idEmisor > 0);
    lstLibrados->setEnabled(!editando);
    // Delete is enabled only outside editing and when a row is selected.
    cbtBaja->setEnabled(!editando && Seleccionado());
}

void TfrmLibrados::txtCodReferenciaChange()
{
    // Fields are being filled by the program. OK stays disabled, which is why callers that fill
    // fields enable it again afterwards.
    if (m_estado == -1) {
        cbtOK->setEnabled(false);
        return;
    }
    if (m_estado == 0) {
        // On the first user change to a shown drawee, it is held and checked against the database.
        // If that fails, the stored values are shown again, which undoes the typing.
        QTreeWidgetItem *fila = Seleccionado();
        if (fila && !TomaLibrado(fila)) {
            MuestraSeleccionado();
            return;
        }
        // With no row selected, m_idEditado is 0, and UpdateRecord later stores nothing for a
        // change.
        m_idEditado = fila ? fila->text(ColId).toInt() : 0;
        m_estado = 2;
    }
    cbtOK->setEnabled(true);
    Edicion(true);
}

bool TfrmLibrados::TomaLibrado(QTreeWidgetItem *fila)
{
    _multiuser *m = App().Multiuser;
    const int id = fila->text(ColId).toInt();
    // With multiuser support, the drawee is locked first. If it is already held elsewhere, error
    // 650 is shown and editing does not start.
    if (m && !m->BloqueaLibrado(id, false)) {
        AvisoTexto(650, 6, IconoMensaje::Error);
        return false;
    }
    STRLibrado guardado;
    const bool existe = LeeLibrado(id, guardado);
    // The stored drawee is rendered into a scratch row and compared column by column with the list
    // row. Any difference means it changed since the list was loaded, or that it no longer exists.
    FilaLibrado actual;
    PonFila(&actual, id, guardado);
    bool igual = existe;
    for (int c = 0; igual && c < NumColumnas; ++c)
        igual = actual.text(c) == fila->text(c);
    // The hold counts as taken only when a multiuser object did the locking.
    m_retenido = igual && m;
    if (igual)
        return true;
    // The lock is given back when the row is stale. A changed drawee has its row refreshed and
    // message 943 shown; a missing one gets error 650.
    if (m)
        m->DesbloqueaLibrado(id, true);
    if (existe)
        PonFila(fila, id, guardado);
    AvisoTexto(existe ? 943 : 650, 6, existe ? IconoMensaje::Informacion : IconoMensaje::Error);
    return false;
}

void TfrmLibrados::SueltaLibrado()
{
    // Unlocks only a drawee this window holds and always clears the flag, so a second call does
    // nothing.
    if (m_retenido && App().Multiuser)
        App().Multiuser->DesbloqueaLibrado(m_idEditado, true);
    m_retenido = false;
}

bool TfrmLibrados::LeeLibrado(int id, STRLibrado &l) const
{
    bool leido = false;
    // Only the first row is read, and the callback stops the query there. It returns false,
    // leaving l untouched, when the drawee is not found.
    DBGetData(ConsultaLibrado(id),
              [&](char *fila, char *seguir, int) {
                  l = LeeFilaLibrado(fila);
                  leido = true;
                  *seguir = 0;
              });
    return leido;
}

// The province of the postcode the user types.
void TfrmLibrados::txtCPChange()
{
    // Runs only while adding or changing, and needs at least two characters. For example, "28001"
    // looks up the province of "28".
    if ((m_estado != 1 && m_estado != 2) || txtCP->text().size() < 2 || !App().FormMain)
        return;
    PonTextoCaja(txtProvincia, App().FormMain->GetProvincia(TextoCaja(txtCP).substr(0, 2)));
}

// ---- Commands ----

void TfrmLibrados::cbtAltaClick()
{
    if (m_idEmisor <= 0)
        return;
    // The fields are cleared silently at state -1. OK stays disabled until the first change, which
    // in state 1 only enables it.
    m_estado = -1;
    VaciaCampos();
    SafeSetFocus(txtCodReferencia);
    cbtOK->setEnabled(false);
    m_estado = 1;
    m_idEditado = 0;
    Edicion(true);
}

void TfrmLibrados::cbtOKClick()
{
    // The text boxes are passed through LimpiaCaja before the state check, so this runs even when
    // nothing is being edited.
    for (QLineEdit *caja : {txtCodReferencia, txtLibrado, txtTitularCuenta, txtDireccion, txtLocalidad, txtProvincia,
                            txtLocalidadDeudor58, txtDomicilioDeudor58, txtLocalidadReceptor58})
        LimpiaCaja(caja);
    if (m_estado != 1 && m_estado != 2)
        return;
    STRLibrado l = LeeCampos();
    // Code uniqueness is checked for a new drawee, or for a changed one whose trimmed code differs
    // from the one shown.
    const bool comprobarCodigo = m_estado == 1 || Recorta(l.Codigo_referencia) != m_codigoMostrado;
    const bool valido = ValidaLibrado(l, m_tipoOrden, m_idUsuario, comprobarCodigo, m_idEditado);
    // The values are written back with the state kept. Because that fill disables OK through the
    // change handler, OK is enabled again just after.
    PonCampos(l);
    cbtOK->setEnabled(true);
    // The code box gets focus when the code is blank, and the DC box when the control digits are
    // wrong.
    if (!valido && l.ReferenciaEnBlanco())
        EnfocaCaja(txtCodReferencia);
    else if (!valido && l.DigitosErroneos())
        EnfocaCaja(txtDC);
    // On success, editing ends and the list is enabled again. On failure, the window stays in
    // editing with the fields as typed.
    if (!valido || !UpdateRecord(l))
        return;
    cbtOK->setEnabled(false);
    m_estado = 0;
    Edicion(false);
}

// Stores the drawee; false when a new one could not be stored (the fields stay).
bool TfrmLibrados::UpdateRecord(const STRLibrado &l)
{
    // An unknown order type is logged and reported as done, so editing ends without storing
    // anything.
    if (m_tipoOrden != 1 && m_tipoOrden != 2) {
        LogTipoDesconocido("UpdateRecord");
        return true;
    }
    if (m_estado == 1) {
        int id = 0;
        // A new drawee gets its key from GuardaLibrado. Any result other than Insertado keeps
        // state 1 and the fields.
        if (GuardaLibrado(m_tipoOrden, m_idEmisor, id, l) != ResultadoLibrado::Insertado) {
            AvisoTexto(995, 6, IconoMensaje::Error);
            return false;
        }
        RefreshGridData(id);
        Notifica();
        return true;
    }
    // A change with no key stores nothing but still ends editing.
    if (m_idEditado <= 0)
        return true;
    int id = m_idEditado;
    // Held while it changed; the guarded UPDATE needs it free.
    SueltaLibrado();
    const ResultadoLibrado resultado = GuardaLibrado(m_tipoOrden, 0, id, l);
    if (resultado == ResultadoLibrado::Actualizado) {
        RefreshGridData(id);
        Notifica();
        return true;
    }
    // A failed change shows 650 when the record is held and 995 otherwise. The stored row is then
    // shown again and true is returned, so the typed values are dropped.
    AvisoTexto(resultado == ResultadoLibrado::Bloqueado ? 650 : 995, 6, IconoMensaje::Error);
    m_estado = 0;
    if (QTreeWidgetItem *fila = FilaDeClave(id))
        SeleccionaSolo(fila);
    MuestraSeleccionado();
    return true;
}

// The list row of the drawee stored, as the database holds it: the one changed, or a new
// one; the only one selected.
void TfrmLibrados::RefreshGridData(int id)
{
    // A new drawee always gets a new row at the end of the list, whatever the sort order. A change
    // reuses its row, or appends one when the row is gone.
    QTreeWidgetItem *fila = m_estado == 2 ? FilaDeClave(id) : nullptr;
    if (!fila) {
        fila = new FilaLibrado;
        lstLibrados->addTopLevelItem(fila);
    }
    STRLibrado guardado;
    // The row is reread from the database. m_codigoMostrado then follows the stored code, not the
    // typed one.
    LeeLibrado(id, guardado);
    PonFila(fila, id, guardado);
    m_codigoMostrado = guardado.Codigo_referencia;
    SeleccionaSolo(fila);
}

void TfrmLibrados::Notifica()
{
    // The order type is sent zero-based: 0 for type 1 and 1 for type 2.
    if (App().Multiuser)
        App().Multiuser->NotificaActualizacion(NIVEL_LIBRADOS, m_tipoOrden - 1);
}

// Deletes the drawees selected when the command starts; each goes with its bills or not at
// all.
void TfrmLibrados::cbtBajaClick()
{
    // The keys are taken before any deletion, because removing rows changes the selection.
    std::vector<int> claves;
    for (QTreeWidgetItem *fila : lstLibrados->selectedItems())
        claves.push_back(fila->text(ColId).toInt());
    if (claves.empty())
        return;
    bool fallo = false;
    for (int id : claves) {
        bool conRecibos = false;
        // The query stops at the first bill of the drawee; only whether one exists matters.
        DBGetData(FormateaTexto("SELECT  [Documentos()].Id_documento FROM [Documentos()] WHERE "
                                "[Documentos()].Id_librado = %d;",
                                id),
                  [&conRecibos](char *, char *seguir, int) {
                      conRecibos = true;
                      *seguir = 0;
                  });
        // The question, which defaults to No, is asked only for a drawee with bills. Declining is
        // not counted as a failure.
        const bool borrar =
            !conRecibos || AvisoTexto(306, 310, IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo) == RespuestaSi;
        if (borrar && BorraLibrado(id)) {
            // Deleting the item also removes it from the tree.
            delete FilaDeClave(id);
            continue;
        }
        fallo = fallo || borrar; // a drawee kept stays selected and shown
    }
    if (lstLibrados->topLevelItemCount() == 0)
        cbtAltaClick();
    if (fallo)
        AvisoTexto(651, 6, IconoMensaje::Error);
    // The notice goes out even when nothing was deleted.
    Notifica();
}

// The drawee's bills (with their concepts) and the drawee in one transaction; false, with
// nothing changed, when the drawee or one of its bills is held by another copy (or a
// statement failed).
bool TfrmLibrados::BorraLibrado(int id)
{
    // Any failure after the transaction begins reaches the rollback below.
    if (VASQ_BeginTrans() != 0)
        return false;
    int filas = 0;
    // filas is reused for both statements. The bills are deleted first, then checked again: a bill
    // still there makes the deletion fail.
    bool hecho = BajaDocumentos("Id_librado").Borra(id, filas).empty();
    bool quedan = false;
    if (hecho)
        hecho = DBGetData(FormateaTexto("SELECT Id_documento FROM [Documentos()] WHERE Id_librado = %d;", id),
                          [&quedan](char *, char *seguir, int) {
                              quedan = true;
                              *seguir = 0;
                          })
                    .empty() &&
                !quedan;
    if (hecho)
        hecho = DBExecSQL(FormateaTexto("DELETE * FROM [Librados( Datos )] WHERE [Librados( Datos )].Id_librado = %d "
                                        "AND Block<1;",
                                        id),
                          filas)
                    .empty() &&
                filas > 0;
    if (hecho && VASQ_CommitTrans() == 0)
        return true;
    VASQ_Rollback();
    return false;
}

void TfrmLibrados::cbtCancelClick()
{
    SueltaLibrado();
    // Cancelling an edit while a row is selected shows its stored values and keeps the window
    // open. Otherwise, including cancelling an add with nothing selected, the window closes.
    if (m_estado != 0 && Seleccionado()) {
        m_estado = 0;
        MuestraSeleccionado();
        cbtOK->setEnabled(false);
        Edicion(false);
        return;
    }
    QDialog::reject();
}

void TfrmLibrados::reject()
{
    // Escape and the close button ask first only while adding or changing. If the user confirms,
    // cbtCancelClick may still keep the window open to show the stored row.
    if ((m_estado == 1 || m_estado == 2) && !PreguntaSalir())
        return;
    cbtCancelClick();
}

bool TfrmLibrados::PreguntaSalir()
{
    return AvisoTexto(499, 6, IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo) == RespuestaSi;
}

// FormClose
void TfrmLibrados::done(int resultado)
{
    // State -1 keeps clearing txtCuenta from starting an edit, and the hold is released before
    // closing.
    SueltaLibrado();
    m_estado = -1;
    txtCuenta->clear();
    QDialog::done(resultado);
}

void TfrmLibrados::LoadLibradosList(int, const std::string &orden)
{
    // Reloads are ignored for another order type or when there is no issuer.
    if (GetTipoOrden(orden) != m_tipoOrden || m_idEmisor <= 0)
        return;
    QTreeWidgetItem *fila = Seleccionado();
    const int clave = fila ? fila->text(ColId).toInt() : 0;
    // m_recargando keeps the clear and the reselection from refilling fields. The same drawee is
    // selected again, or the first row when it is gone; with an empty list, nothing is selected.
    m_recargando = true;
    lstLibrados->clear();
    CargaLista();
    if (QTreeWidgetItem *elegida = FilaDeClave(clave) ? FilaDeClave(clave) : lstLibrados->topLevelItem(0))
        SeleccionaSolo(elegida);
    m_recargando = false;
    // During editing, the typed fields are kept and only the list is refreshed.
    if (m_estado == 1 || m_estado == 2)
        return;
    MuestraSeleccionado();
    Edicion(false);
}

// ---- Search and sorting ----

void TfrmLibrados::BTNBusquedaClick()
{
    const QString buscado = TXTBuscar->text();
    if (buscado.isEmpty()) {
        AvisoTexto(632, 6, IconoMensaje::Error);
        return;
    }
    CursorEspera espera;
    QTreeWidgetItem *seleccionado = Seleccionado();
    // recordado is the selected row's index, or 0 when nothing is selected, and is used to restore
    // the selection on a miss.
    const int recordado = seleccionado ? lstLibrados->indexOfTopLevelItem(seleccionado) : 0;
    int desde = 0;
    // A search continues from the row after the last hit only when that hit is still selected. For
    // example, with five rows and a hit at row 2, the next search scans rows 3 and 4.
    if (m_sigueBusqueda && seleccionado)
        desde = recordado + 1;
    else
        m_sigueBusqueda = false;
    lstLibrados->clearSelection();
    for (int i = desde; i < lstLibrados->topLevelItemCount(); ++i) {
        QTreeWidgetItem *fila = lstLibrados->topLevelItem(i);
        // Only the visible columns are searched, and the match is a case-sensitive substring.
        for (int c : {int(ColCodigo), int(ColNombre), int(ColCuenta)}) {
            if (fila->text(c).contains(buscado, Qt::CaseSensitive)) {
                SeleccionaSolo(fila);
                m_sigueBusqueda = true;
                return;
            }
        }
    }
    lstLibrados->clearSelection();
    // On a miss, the row at the remembered index is reselected. The next search then starts again
    // from the top.
    if (QTreeWidgetItem *fila = lstLibrados->topLevelItem(recordado))
        SeleccionaSolo(fila);
    AvisoTexto(617, 6, IconoMensaje::Informacion);
    m_sigueBusqueda = false;
}

void TfrmLibrados::lstLibradosColumnClick(int columna)
{
    // Always sorts ascending, by the collator in FilaLibrado. Later searches walk the rows in that
    // order.
    lstLibrados->sortItems(columna, Qt::AscendingOrder);
}

// ---- Bank picker ----

void TfrmLibrados::BottomBancosClick()
{
    LBBancos->show();
    SafeSetFocus(LBBancos);
}

void TfrmLibrados::CopiaBanco()
{
    // Takes the four characters after the opening bracket of an item such as "[0049] - name",
    // which gives "0049".
    if (QListWidgetItem *banco = LBBancos->currentItem())
        txtBanco->setText(banco->text().mid(1, 4).trimmed());
}

// ---- Keys and field exits ----

void TfrmLibrados::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_F3) {
        // F3 repeats the search and is consumed even when the search button is disabled.
        if (BTNBusqueda->isEnabled())
            BTNBusquedaClick();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TfrmLibrados::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        const bool intro = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        // Every key in the list goes to lstLibradosKeyDown, which returns false for keys it does
        // not handle so navigation still works.
        if (objeto == lstLibrados)
            return lstLibradosKeyDown(tecla);
        if (objeto == LBBancos && intro) {
            if (LBBancos->isVisible() && LBBancos->currentItem()) {
                CopiaBanco();
                LBBancos->hide();
            }
            // Enter on the bank list is always consumed; it copies and hides only when a bank is
            // current.
            return true;
        }
        if (objeto == TXTBuscar && intro) {
            BTNBusquedaClick();
            return true;
        }
        if (auto *caja = qobject_cast<QLineEdit *>(objeto); caja && intro)
            return Intro(caja);
    } else if (evento->type() == QEvent::FocusOut) {
        const auto razon = static_cast<QFocusEvent *>(evento)->reason();
        // Focus lost to another window or a popup is not treated as leaving the field.
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
            return false;
        // Leaving the bank list with a bank current copies it, hides the list and moves on to the
        // office.
        if (objeto == LBBancos) {
            if (LBBancos->isVisible() && LBBancos->currentItem()) {
                CopiaBanco();
                LBBancos->hide();
                SafeSetFocus(txtOficina);
            }
        } else if (auto *caja = qobject_cast<QLineEdit *>(objeto); caja && caja != TXTBuscar) {
            Salida(caja);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Enter, Escape, Insert and Delete map to accept, cancel, add and delete.
bool TfrmLibrados::lstLibradosKeyDown(int tecla)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cbtOKClick();
        return true;
    case Qt::Key_Escape:
        reject(); // asks only when something was typed
        return true;
    case Qt::Key_Insert:
        cbtAltaClick();
        return true;
    case Qt::Key_Delete:
        cbtBajaClick();
        return true;
    default:
        return false;
    }
}

bool TfrmLibrados::Intro(QLineEdit *caja)
{
    // For the bank in kEntidadPropia, an account that fails ValidaCuentaBanco keeps focus and
    // blocks the accept.
    if (TextoCaja(txtBanco) == kEntidadPropia && !txtCuenta->text().isEmpty() && !ValidaCuentaBanco(txtCuenta)) {
        EnfocaCaja(txtCuenta);
        return true;
    }
    // Padea runs on a non-blank bank, office or account box before accepting. Enter in any field
    // always tries to accept and is always consumed.
    if ((caja == txtBanco || caja == txtOficina || caja == txtCuenta) && !caja->text().trimmed().isEmpty())
        Padea(caja);
    cbtOKClick();
    return true;
}

void TfrmLibrados::Salida(QLineEdit *caja)
{
    // Field exits handled: bank, office and DC get Padea when not blank, the account goes to
    // txtCuentaExit, both postcodes are checked, and the province fills the postcode prefix. The
    // CSB58 receiver box and the remaining text fields are not checked.
    if ((caja == txtBanco || caja == txtOficina || caja == txtDC) && !caja->text().trimmed().isEmpty())
        Padea(caja);
    else if (caja == txtCuenta)
        txtCuentaExit();
    else if (caja == txtCP || caja == txtCPDeudor58)
        CompruebaCP(caja);
    else if (caja == txtProvincia)
        txtProvinciaExit();
}

void TfrmLibrados::txtCuentaExit()
{
    // Padea runs before the control digits are computed, so they use the final account.
    if (TextoCaja(txtBanco) == kEntidadPropia && !txtCuenta->text().isEmpty()) {
        if (!ValidaCuentaBanco(txtCuenta)) {
            EnfocaCaja(txtCuenta);
            return;
        }
    } else if (!txtCuenta->text().trimmed().isEmpty()) {
        Padea(txtCuenta);
    }
    const std::string banco = Recorta(TextoCaja(txtBanco)), oficina = Recorta(TextoCaja(txtOficina)),
                      cuenta = Recorta(TextoCaja(txtCuenta));
    // The control digits are filled in only when the DC box is empty and the bank, office and
    // account are all present.
    if (Recorta(TextoCaja(txtDC)).empty() && !banco.empty() && !oficina.empty() && !cuenta.empty())
        PonTextoCaja(txtDC, CalcDigitosControl(banco, oficina, cuenta));
}

void TfrmLibrados::CompruebaCP(QLineEdit *caja)
{
    const std::string cp = TextoCaja(caja);
    // An empty postcode is accepted; one that fails CPValido19 is cleared and error 572 is shown.
    if (cp.empty() || CPValido19(cp))
        return;
    caja->clear();
    AvisoTexto(572, 1, IconoMensaje::Error);
}

void TfrmLibrados::txtProvinciaExit()
{
    std::string cp;
    // The province is upper-cased and escaped before the lookup. The first match's CP gives the
    // prefix.
    DBGetData(FormateaTexto("SELECT CP FROM [_Provincias()] WHERE Provincia = '%s';",
                            LimpiaTextoSQL(cp1252::fromQString(txtProvincia->text().toUpper()))),
              [&cp](char *fila, char *seguir, int) {
                  cp = NullToEmpty(GetCampoTexto("CP", fila));
                  *seguir = 0;
              });
    if (cp.empty())
        return;
    const std::string actual = TextoCaja(txtCP);
    // The first two characters of the postcode are replaced and up to three more are kept. For
    // example, "08001" with a province CP of "28" becomes "28001", and a box holding "0" becomes
    // just "28".
    PonTextoCaja(txtCP, cp.substr(0, 2) + (actual.size() > 2 ? actual.substr(2, 3) : std::string()));
}
