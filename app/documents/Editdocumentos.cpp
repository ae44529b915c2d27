// The bill editor: its controls, its showing and its accept.
#include "Editdocumentos.h"

#include "Aplicacion.h"
#include "Aplicaplantillas.h"
#include "Cajafecha.h"
#include "Controles.h"
#include "General.h"
#include "Modmas.h"
#include "Multiuser.h"
#include "qcp1252.h"
#include "regional.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Caption number for both drawee-list buttons, cbtLibrado on the CSB19 panel and BitBtn1 on the
// CSB58 panel, looked up through Rotulo in PonTextos.
constexpr int kTextoLibrados = 824; // the drawee list's button

// A largo of 0 or less sets no limit, which the amount box and the two hidden date texts rely on.
QLineEdit *Caja(QWidget *padre, int largo)
{
    auto *caja = new QLineEdit(padre);
    if (largo > 0)
        caja->setMaxLength(largo);
    return caja;
}

// Digits only, typed or pasted.
QLineEdit *CajaNumerica(QWidget *padre, int largo)
{
    // The pattern also accepts an empty text, so a numeric box can be left blank; the validator is
    // parented to the box and goes with it.
    QLineEdit *caja = Caja(padre, largo);
    caja->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), caja));
    AnchoParaCaracteres(caja, largo, true);
    return caja;
}

// A date that goes to the bank file.
TCajaFecha *Fecha(QWidget *padre)
{
    auto *caja = new TCajaFecha(padre);
    caja->LimitaAFicheroBanco();
    return caja;
}

// A box rewritten only when its text changes (a rewrite would run the change handler).
void PonSiCambia(QLineEdit *caja, const std::string &texto)
{
    if (TextoCaja(caja) != texto)
        PonTextoCaja(caja, texto);
}

// The stretch added last keeps the controls packed to the left when the grid cell is wider than
// they are.
QHBoxLayout *Fila(std::initializer_list<QWidget *> controles)
{
    auto *f = new QHBoxLayout;
    for (QWidget *c : controles)
        f->addWidget(c);
    f->addStretch(1);
    return f;
}

} // namespace

// CargaBancos and ConectaCambios work on the widgets CreaControles makes, so it must run first.
TFormEditDocumentos::TFormEditDocumentos(QWidget *parent)
    : QDialog(parent)
{
    CreaControles();
    CargaBancos();
    ConectaCambios();
}

void TFormEditDocumentos::CreaControles()
{
    tabGeneral = new QTabWidget(this);
    tabRecibo = new QWidget;
    // The bill page is added first, so it is tab 0, the index PonTextos renames;
    // CreaPaginaPlantilla then adds the template page after it.
    tabGeneral->addTab(tabRecibo, QStringLiteral("Recibo"));
    CreaPaginaPlantilla();
    auto etiqueta = [](QWidget *padre) { return new QLabel(padre); };

    // CSB19 panel: captions in column 0, boxes in column 1; the account row splits into bank,
    // office, DC and account boxes of 4, 4, 2 and 10 digits, 20 in all.
    PanelCSB19 = new QWidget(tabRecibo);
    Label18 = etiqueta(PanelCSB19);
    txtCodReferencia = Caja(PanelCSB19, 12);
    cbtLibrado = new QPushButton(PanelCSB19);
    lblTitularRecibo = etiqueta(PanelCSB19);
    txtLibrado = Caja(PanelCSB19, 50);
    Label3 = etiqueta(PanelCSB19);
    txtBanco = CajaNumerica(PanelCSB19, 4);
    BottomBancos = new QPushButton(QStringLiteral("..."), PanelCSB19);
    Label4 = etiqueta(PanelCSB19);
    txtOficina = CajaNumerica(PanelCSB19, 4);
    txtDC = CajaNumerica(PanelCSB19, 2);
    Label6 = etiqueta(PanelCSB19);
    txtCuenta = CajaNumerica(PanelCSB19, 10);
    // The bank list sits under the account row, hidden until BottomBancos opens it for this panel.
    LBBancos = new QListWidget(PanelCSB19);
    lblTitularCuenta = etiqueta(PanelCSB19);
    txtTitularCuenta = Caja(PanelCSB19, 50);
    Label14 = etiqueta(PanelCSB19);
    txtDireccion = Caja(PanelCSB19, 50);
    Label27 = etiqueta(PanelCSB19);
    txtCP = CajaNumerica(PanelCSB19, 5);
    Label16 = etiqueta(PanelCSB19);
    txtLocalidad = Caja(PanelCSB19, 50);
    Label17 = etiqueta(PanelCSB19);
    txtProvincia = Caja(PanelCSB19, 50);
    auto *g19 = new QGridLayout(PanelCSB19);
    g19->addWidget(Label18, 0, 0);
    g19->addLayout(Fila({txtCodReferencia, cbtLibrado}), 0, 1);
    g19->addWidget(lblTitularRecibo, 1, 0);
    g19->addWidget(txtLibrado, 1, 1);
    g19->addWidget(Label3, 2, 0);
    g19->addLayout(Fila({txtBanco, BottomBancos, Label4, txtOficina, txtDC, Label6, txtCuenta}), 2, 1);
    g19->addWidget(LBBancos, 3, 1);
    g19->addWidget(lblTitularCuenta, 4, 0);
    g19->addWidget(txtTitularCuenta, 4, 1);
    g19->addWidget(Label14, 5, 0);
    g19->addWidget(txtDireccion, 5, 1);
    g19->addWidget(Label27, 6, 0);
    g19->addLayout(Fila({txtCP, Label16, txtLocalidad}), 6, 1);
    g19->addWidget(Label17, 7, 0);
    g19->addWidget(txtProvincia, 7, 1);
    g19->setColumnStretch(1, 1);

    // The CSB58 panel has its own reference, name and account boxes, and its own bank list;
    // PanelActual chooses between the two sets by format.
    panelCSB58 = new QWidget(tabRecibo);
    Label1 = etiqueta(panelCSB58);
    txtCodReferencia58 = Caja(panelCSB58, 12);
    BitBtn1 = new QPushButton(panelCSB58);
    Label2 = etiqueta(panelCSB58);
    txtTitularCredito58 = Caja(panelCSB58, 40);
    Label7 = etiqueta(panelCSB58);
    txtBanco58 = CajaNumerica(panelCSB58, 4);
    BTBancos = new QPushButton(QStringLiteral("..."), panelCSB58);
    Label8 = etiqueta(panelCSB58);
    txtOficina58 = CajaNumerica(panelCSB58, 4);
    txtDC58 = CajaNumerica(panelCSB58, 2);
    Label19 = etiqueta(panelCSB58);
    txtCuenta58 = CajaNumerica(panelCSB58, 10);
    LabelBancos = new QListWidget(panelCSB58);
    Label28 = etiqueta(panelCSB58);
    txtDomicilioDeudor58 = Caja(panelCSB58, 40);
    Label20 = etiqueta(panelCSB58);
    txtLocalidadDeudor58 = Caja(panelCSB58, 35);
    Label29 = etiqueta(panelCSB58);
    txtCPDeudor58 = CajaNumerica(panelCSB58, 5);
    Label23 = etiqueta(panelCSB58);
    txtLocalidadReceptor58 = Caja(panelCSB58, 38);
    Label22 = etiqueta(panelCSB58);
    // Two digits; LlenaCajas fills it with the issuer's province code and looks up txtProvincia58
    // from its first two characters.
    txtCPReceptor58 = CajaNumerica(panelCSB58, 2);
    txtProvincia58 = Caja(panelCSB58, 50);
    Label25 = etiqueta(panelCSB58);
    dateVencimiento58 = Fecha(panelCSB58);
    Label26 = etiqueta(panelCSB58);
    dateFormalizacion58 = Fecha(panelCSB58);
    // The dates travel as user-format text in these hidden, read-only boxes: VaciaCajas and
    // LlenaCajas write them, LeeCajas and PonCajas use them, and an empty text means no date.
    txtVencimiento58 = Caja(panelCSB58, 0);
    txtFechaFormalizacion58 = Caja(panelCSB58, 0);
    for (QLineEdit *oculta : {txtVencimiento58, txtFechaFormalizacion58}) {
        oculta->setReadOnly(true);
        oculta->hide();
    }
    auto *g58 = new QGridLayout(panelCSB58);
    g58->addWidget(Label1, 0, 0);
    g58->addLayout(Fila({txtCodReferencia58, BitBtn1}), 0, 1);
    g58->addWidget(Label2, 1, 0);
    g58->addWidget(txtTitularCredito58, 1, 1);
    g58->addWidget(Label7, 2, 0);
    g58->addLayout(Fila({txtBanco58, BTBancos, Label8, txtOficina58, txtDC58, Label19, txtCuenta58}), 2, 1);
    g58->addWidget(LabelBancos, 3, 1);
    g58->addWidget(Label28, 4, 0);
    g58->addWidget(txtDomicilioDeudor58, 4, 1);
    g58->addWidget(Label20, 5, 0);
    g58->addLayout(Fila({txtLocalidadDeudor58, Label29, txtCPDeudor58}), 5, 1);
    g58->addWidget(Label23, 6, 0);
    g58->addWidget(txtLocalidadReceptor58, 6, 1);
    g58->addWidget(Label22, 7, 0);
    g58->addLayout(Fila({txtCPReceptor58, txtProvincia58}), 7, 1);
    g58->addWidget(Label25, 8, 0);
    g58->addLayout(Fila({dateVencimiento58, Label26, dateFormalizacion58}), 8, 1);
    g58->setColumnStretch(1, 1);

    panelImporte = new QWidget(tabRecibo);
    Label9 = etiqueta(panelImporte);
    // No length limit on the amount; it is right-aligned and sized for 13 characters below, like
    // the contravalue.
    txtImporte = Caja(panelImporte, 0);
    labelMonedaImporte = etiqueta(panelImporte);
    Label10 = etiqueta(panelImporte);
    txtContravalor = Caja(panelImporte, 12);
    // The contravalue only shows what LlenaCajas computes with FormatContravalor; the user cannot
    // type in it.
    txtContravalor->setEnabled(false);
    labelMonedaContravalor = etiqueta(panelImporte);
    Label11 = etiqueta(panelImporte);
    txtCodDevolucion = CajaNumerica(panelImporte, 6);
    Label13 = etiqueta(panelImporte);
    txtRefInterna = Caja(panelImporte, 10);
    for (QLineEdit *importe : {txtImporte, txtContravalor}) {
        importe->setAlignment(Qt::AlignRight);
        AnchoParaCaracteres(importe, 13, true);
    }
    AnchoParaCaracteres(txtRefInterna, 10, true);
    auto *gImporte = new QGridLayout(panelImporte);
    gImporte->addWidget(Label9, 0, 0);
    gImporte->addLayout(Fila({txtImporte, labelMonedaImporte}), 0, 1);
    gImporte->addWidget(Label10, 0, 2);
    gImporte->addLayout(Fila({txtContravalor, labelMonedaContravalor}), 0, 3);
    gImporte->addWidget(Label11, 1, 0);
    gImporte->addWidget(txtCodDevolucion, 1, 1);
    gImporte->addWidget(Label13, 1, 2);
    gImporte->addWidget(txtRefInterna, 1, 3);
    gImporte->setColumnStretch(3, 1);

    lblPrimerConcepto = etiqueta(tabRecibo);
    txtConcepto = Caja(tabRecibo, 40);
    memoConceptos = new QPlainTextEdit(tabRecibo);
    // A fixed-pitch font keeps the memo's columns aligned with the 80-character lines of the
    // concept page.
    QFont courier = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    memoConceptos->setFont(courier);
    // Without wrapping, each text block is one screen line, and LeeCajas takes each block as one
    // memo line.
    memoConceptos->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the memo instead of inserting a tab character.
    memoConceptos->setTabChangesFocus(true);
    // A width of 82 'X' characters gives two characters of room over an 80-character line; the
    // height is 8 line spacings plus 12 pixels, for the page's 8 lines.
    memoConceptos->setMinimumWidth(QFontMetrics(courier).horizontalAdvance(QString(82, QLatin1Char('X'))));
    memoConceptos->setFixedHeight(QFontMetrics(courier).lineSpacing() * 8 + 12);

    // The drawee list replaces the panel's boxes while it is open and shows only reference, name
    // and account; the other columns are hidden.
    panelLibrados = new QWidget(tabRecibo);
    lstLibrados = new QTreeWidget(panelLibrados);
    lstLibrados->setRootIsDecorated(false);
    lstLibrados->setSelectionMode(QAbstractItemView::SingleSelection);
    FilasParaAcentos(lstLibrados);
    lstLibrados->setHeaderLabels({QStringLiteral("Id_librado"), QStringLiteral("Cod. Ref."), QStringLiteral("Nombre"),
                                  QStringLiteral("Cuenta"), QStringLiteral("Titular_cuenta"),
                                  QStringLiteral("Direccion"), QStringLiteral("CP"), QStringLiteral("Localidad"),
                                  QStringLiteral("Provincia"), QStringLiteral("Localidad receptor"),
                                  QStringLiteral("CPReceptor")});
    for (int c : {0, 4, 5, 6, 7, 8, 9, 10})
        lstLibrados->setColumnHidden(c, true);
    lstLibrados->header()->setSectionsClickable(true);
    lstLibrados->setColumnWidth(1, AnchoCaracteres(lstLibrados, 10));
    lstLibrados->setColumnWidth(2, AnchoCaracteres(lstLibrados, 30));
    // At least 62 average characters wide and 16 lines high.
    lstLibrados->setMinimumSize(AnchoCaracteres(lstLibrados, 62), lstLibrados->fontMetrics().lineSpacing() * 16);
    TXTBuscar = Caja(panelLibrados, 35);
    BTNBuscar = new QPushButton(panelLibrados);
    auto *gLibrados = new QVBoxLayout(panelLibrados);
    gLibrados->setContentsMargins(0, 0, 0, 0);
    gLibrados->addWidget(lstLibrados);
    gLibrados->addLayout(Fila({TXTBuscar, BTNBuscar}));

    // FormShow shows only one of the two format panels, so the page holds a single format's boxes
    // at a time; the drawee list takes the spare height.
    auto *recibo = new QVBoxLayout(tabRecibo);
    recibo->addWidget(PanelCSB19);
    recibo->addWidget(panelCSB58);
    recibo->addWidget(panelLibrados, 1);
    recibo->addWidget(panelImporte);
    auto *concepto = new QHBoxLayout;
    concepto->addWidget(lblPrimerConcepto);
    concepto->addWidget(txtConcepto, 1);
    recibo->addLayout(concepto);
    recibo->addWidget(memoConceptos);

    // The editor's buttons are the page's: the template page has its own Aplicar and Cancelar.
    cbtOK = new QPushButton(tabRecibo);
    cbtCancel = new QPushButton(tabRecibo);
    BTNImprimir = new QPushButton(tabRecibo);
    // The "..." buttons are narrowed to their text plus 16 pixels.
    for (QPushButton *puntos : {BottomBancos, BTBancos})
        puntos->setFixedWidth(puntos->fontMetrics().horizontalAdvance(puntos->text()) + 16);
    // With auto-default off, a focused button does not become the dialog's default, so Return
    // typed in a box does not click it. This runs after CreaPaginaPlantilla and so covers the
    // template page's buttons; a button made later would keep Qt's default.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BTNImprimir);
    botones->addStretch(1);
    botones->addWidget(cbtOK);
    botones->addWidget(cbtCancel);
    recibo->addLayout(botones);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(tabGeneral);
    // The dialog takes its layout's size each time panels are shown or hidden, and the user cannot
    // resize it.
    todo->setSizeConstraint(QLayout::SetFixedSize);

    // Both bank lists and the drawee list start closed; FormShow and done hide them again.
    LBBancos->hide();
    LabelBancos->hide();
    panelLibrados->hide();
    // The list buttons come after every box, so that what is typed after a Tab goes into the
    // next box; "Librados" also opens with its letter.
    OrdenTabulacion({txtCodReferencia, txtLibrado, txtBanco, txtOficina, txtDC, txtCuenta, txtTitularCuenta,
                     txtDireccion, txtCP, txtLocalidad, txtProvincia, txtCodReferencia58, txtTitularCredito58,
                     txtBanco58, txtOficina58, txtDC58, txtCuenta58, txtDomicilioDeudor58, txtLocalidadDeudor58,
                     txtCPDeudor58, txtLocalidadReceptor58, txtCPReceptor58, txtProvincia58, dateVencimiento58,
                     dateFormalizacion58, lstLibrados, TXTBuscar, BTNBuscar, txtImporte, txtCodDevolucion,
                     txtRefInterna, txtConcepto, memoConceptos, cbtOK, cbtCancel, BTNImprimir, cbtLibrado,
                     BottomBancos, BitBtn1, BTBancos});
    DescartaTeclasAlt(this);

    connect(cbtOK, &QPushButton::clicked, this, &TFormEditDocumentos::cbtOKClick);
    connect(cbtCancel, &QPushButton::clicked, this, &TFormEditDocumentos::cbtCancelClick);
    connect(BTNImprimir, &QPushButton::clicked, this, &TFormEditDocumentos::BTNImprimirClick);
    connect(BTNBuscar, &QPushButton::clicked, this, &TFormEditDocumentos::BTNBuscarClick);
    connect(cbtLibrado, &QPushButton::clicked, this, &TFormEditDocumentos::cbtLibradoClick);
    // Both formats' drawee buttons open the same list; cbtLibradoClick works out the format from
    // the current showing.
    connect(BitBtn1, &QPushButton::clicked, this, &TFormEditDocumentos::cbtLibradoClick);
    // A double-click on a drawee acts as OK, which takes the selected drawee while the list is
    // shown.
    connect(lstLibrados, &QTreeWidget::itemDoubleClicked, this, [this] { cbtOKClick(); });
    // Clicking a header sorts by that column, always ascending.
    connect(lstLibrados->header(), &QHeaderView::sectionClicked, this,
            [this](int columna) { lstLibrados->sortItems(columna, Qt::AscendingOrder); });
    // Each "..." button opens the bank list of its own panel.
    connect(BottomBancos, &QPushButton::clicked, this, [this] { AbreBancos(LBBancos); });
    connect(BTBancos, &QPushButton::clicked, this, [this] { AbreBancos(LabelBancos); });
}

// Called from FormShow, so captions follow the language in force at each showing.
void TFormEditDocumentos::PonTextos()
{
    setWindowTitle(QStringLiteral("Gesti\u00F3n de Recibos"));
    tabGeneral->setTabText(0, QStringLiteral("Recibo"));
    const std::pair<QLabel *, int> etiquetas[] = {
        {lblPrimerConcepto, 622}, {Label18, 56},  {Label1, 56},   {lblTitularRecibo, 301}, {Label2, 129},
        {Label3, 30},             {Label7, 30},   {Label4, 447},  {Label8, 447},           {Label6, 7},
        {Label19, 7},             {Label14, 26},  {Label16, 28},  {Label17, 29},           {Label10, 16},
        {Label13, 427},           {Label11, 415}, {Label20, 131}, {Label23, 623},          {Label22, 446},
        {Label26, 136},           {Label25, 60},  {Label27, 27},  {Label28, 132},          {Label29, 133},
        {lblTitularCuenta, 25},
    };
    for (const auto &[label, texto] : etiquetas)
        label->setText(Rotulo(texto));
    // The amount caption is shown in capitals.
    Label9->setText(Rotulo(344).toUpper());
    BTNBuscar->setText(Rotulo(33));
    BTNImprimir->setText(Rotulo(457));
    cbtOK->setText(Rotulo(2));
    cbtCancel->setText(Rotulo(3));
    cbtLibrado->setText(Rotulo(kTextoLibrados));
    BitBtn1->setText(Rotulo(kTextoLibrados));
}

// Only TipoOrden 2 gives the CSB58 boxes; every other value, including an unknown one, gives the
// CSB19 boxes.
TFormEditDocumentos::Panel TFormEditDocumentos::PanelActual() const
{
    if (Es58())
        return {txtCodReferencia58, txtTitularCredito58, txtBanco58, txtOficina58, txtDC58, txtCuenta58, LabelBancos};
    return {txtCodReferencia, txtLibrado, txtBanco, txtOficina, txtDC, txtCuenta, LBBancos};
}

// The copy is read only by FormShow, so it must be set before the window is shown.
void TFormEditDocumentos::SetDocumento(const STRDocumento &documento)
{
    m_documento = documento;
}

// A spontaneous show comes from the window system, for example when a minimized window is
// restored; only a show by the program reruns FormShow, so restoring the window does not empty
// what was typed.
void TFormEditDocumentos::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!evento->spontaneous())
        FormShow();
}

void TFormEditDocumentos::FormShow()
{
    // Without a Destino callback a default DestinoRecibo is used; the bill's own mode, currency,
    // emission flag, concept and process date then override the host's values.
    m_destino = Host.Destino ? Host.Destino() : DestinoRecibo();
    m_destino.Modo = m_documento.Modo;
    m_destino.Id_moneda = m_documento.Id_moneda;
    m_destino.Con_emision = m_documento.Con_emision;
    m_destino.Id_concepto = m_documento.Id_concepto;
    m_destino.F_proceso = m_documento.F_proceso;
    // A new bill carries id 0 until it is stored.
    if (m_destino.Modo != RegistroModificar)
        m_destino.IdDocumento = 0;
    PonTextos();
    // Any exit check still waiting from the previous showing is dropped.
    m_salida = nullptr;
    TXTBuscar->hide();
    BTNBuscar->hide();
    txtConcepto->clear();
    // A type that is neither 1 nor 2 leaves both format panels hidden and is logged.
    const bool es19 = m_destino.TipoOrden == 1;
    PanelCSB19->setVisible(es19);
    panelCSB58->setVisible(Es58());
    if (!es19 && !Es58())
        WriteLog("[ TFormEditDocumentos::FormShow ] Tipo de Orden desconocida (no CSB19 o CSB58)");
    panelLibrados->hide();
    LBBancos->hide();
    LabelBancos->hide();
    panelImporte->show();
    txtImporte->setStyleSheet(QString());
    // Only the exact text "TRUE" selects the multi-line memo; any other value, empty included,
    // gives the single concept line.
    const bool conEmision = m_documento.Con_emision == "TRUE";
    lblPrimerConcepto->setVisible(!conEmision);
    txtConcepto->setVisible(!conEmision);
    txtConcepto->setEnabled(!conEmision);
    memoConceptos->setVisible(conEmision);
    tabGeneral->setCurrentWidget(tabRecibo);
    LiberaPlantilla(); // the page of the bill before
    // Without a template the page is not offered, to Ctrl+Tab either.
    const bool conPlantilla = m_documento.Id_plantilla != "NULL" && !m_documento.Id_plantilla.empty();
    tabGeneral->setTabVisible(tabGeneral->indexOf(tabPlantilla), conPlantilla);
    tabGeneral->setTabEnabled(tabGeneral->indexOf(tabPlantilla), conPlantilla);
    // With a template, the user cannot type in the memo; its text comes from the template page's
    // Aplicar.
    memoConceptos->setEnabled(!conPlantilla);
    PonMonedaImporte();
    m_avisoPlantilla = true; // filling the boxes never warns
    m_libradosCargados = false;
    m_buscando = false;
    // The boxes are emptied first, and only then is a bill being modified written over them, so no
    // value from the bill shown before stays behind.
    VaciaCajas();
    if (m_destino.Modo == RegistroModificar) {
        // For a modify, the caller has already taken the lock before showing, so the editor
        // records that it now holds it.
        DocumentoBloqueado = true;
        LlenaCajas();
        // The amount text is selected, so typing replaces it.
        txtImporte->selectAll();
    } else {
        DocumentoBloqueado = false;
    }
    m_avisoPlantilla = false;
    m_referenciaEditada = false;
    // A new bill can be accepted at once; a modify starts with OK disabled.
    cbtOK->setEnabled(m_destino.Modo != RegistroModificar);
    SafeSetFocus(PanelActual().referencia);
    // The snapshot is taken after every fill, so Tecleado counts only changes made after the show.
    m_cajasAlMostrar = TextosCajas();
}

// The memo comes first, then each line edit of the bill page in findChildren order, hidden ones
// included; the order is the same on every call, so two results compare element by element. The
// search box is left out.
std::vector<QString> TFormEditDocumentos::TextosCajas() const
{
    std::vector<QString> textos{memoConceptos->toPlainText()};
    for (const QLineEdit *caja : tabRecibo->findChildren<QLineEdit *>())
        if (caja != TXTBuscar)
            textos.push_back(caja->text());
    return textos;
}

// The bill page is compared by text against the snapshot; the template page is judged by Qt's
// modified flag, which only user edits set.
bool TFormEditDocumentos::Tecleado() const
{
    const QList<QLineEdit *> pagina = panelPlantilla->findChildren<QLineEdit *>();
    return TextosCajas() != m_cajasAlMostrar
           || std::any_of(pagina.begin(), pagina.end(), [](const QLineEdit *caja) { return caja->isModified(); });
}

// Every line edit is cleared, hidden date texts included, and then both dates are set to today, so
// a new bill starts with today as its due and formalization dates.
void TFormEditDocumentos::VaciaCajas()
{
    for (QLineEdit *caja : tabRecibo->findChildren<QLineEdit *>())
        caja->clear();
    memoConceptos->clear();
    const QDate hoy = QDate::currentDate();
    dateVencimiento58->setDate(hoy);
    dateFormalizacion58->setDate(hoy);
    PonTextoCaja(txtVencimiento58, FechaUsuario(hoy));
    PonTextoCaja(txtFechaFormalizacion58, FechaUsuario(hoy));
}

// Both format panels are filled, whichever one is shown; PonCuenta splits the stored account into
// bank, office, DC and account.
void TFormEditDocumentos::LlenaCajas()
{
    const STRDocumento &d = m_documento;
    STRLibrado cuenta;
    cuenta.PonCuenta(d.Cuenta);
    for (const Panel &p : {Panel{txtCodReferencia, txtLibrado, txtBanco, txtOficina, txtDC, txtCuenta, LBBancos},
                           Panel{txtCodReferencia58, txtTitularCredito58, txtBanco58, txtOficina58, txtDC58,
                                 txtCuenta58, LabelBancos}}) {
        PonTextoCaja(p.referencia, d.Codigo_referencia);
        PonTextoCaja(p.nombre, d.Razon_social);
        PonTextoCaja(p.banco, cuenta.Banco);
        PonTextoCaja(p.oficina, cuenta.Oficina);
        PonTextoCaja(p.dc, cuenta.DC);
        PonTextoCaja(p.cuenta, cuenta.Cuenta);
    }
    PonTextoCaja(txtTitularCuenta, d.Titular_cuenta);
    PonTextoCaja(txtDireccion, d.Direccion);
    PonTextoCaja(txtCP, d.CP);
    PonTextoCaja(txtLocalidad, d.Localidad);
    PonTextoCaja(txtProvincia, d.Provincia);
    std::string importe = FormatImporteSQL(NullToEmpty(d.Importe), d.Id_moneda);
    // The SQL-form amount is shown with the user's regional decimal separator.
    CambiaCaracterLen(importe, '.', regional::decimalSeparator());
    PonTextoCaja(txtImporte, importe);
    PonTextoCaja(txtContravalor, FormatContravalor(NullToEmpty(d.Importe), d.Id_moneda));
    PonTextoCaja(txtCodDevolucion, d.Cod_devolucion);
    PonTextoCaja(txtRefInterna, d.Ref_interna);
    PonTextoCaja(txtLocalidadDeudor58, d.Localidad);
    PonTextoCaja(txtDomicilioDeudor58, d.Direccion);
    PonTextoCaja(txtCPDeudor58, d.CP);
    PonTextoCaja(txtLocalidadReceptor58, d.Loc_ordenante);
    PonTextoCaja(txtCPReceptor58, d.Cod_provincia_ordenante);
    // Without a GetProvincia callback, the province box is left empty.
    PonTextoCaja(txtProvincia58,
                 Host.GetProvincia ? Host.GetProvincia(d.Cod_provincia_ordenante.substr(0, 2)) : std::string());
    // A bill without a valid due date shows today in the picker; the formalization picker keeps
    // the today set by VaciaCajas.
    dateVencimiento58->setDate(d.F_vencimiento.isValid() ? d.F_vencimiento : QDate::currentDate());
    if (d.F_formalizacion.isValid())
        dateFormalizacion58->setDate(d.F_formalizacion);
    // The pickers wrote their dates into the texts: a bill without a date has none.
    PonTextoCaja(txtFechaFormalizacion58, d.F_formalizacion.isValid() ? FechaUsuario(d.F_formalizacion) : "");
    PonTextoCaja(txtVencimiento58, d.F_vencimiento.isValid() ? FechaUsuario(d.F_vencimiento) : "");
    PonTextoCaja(txtConcepto, d.Primer_concepto);
    // CargaConcepto splits the stored concept into memo lines.
    CargaConcepto(d.Concepto);
}

// Only the shown format's panel is read, plus that format's address boxes. The memo gives one line
// per text block, so an empty memo still gives one empty line. Both dates are parsed from the
// hidden texts, for either format.
STRRecibo TFormEditDocumentos::LeeCajas() const
{
    const Panel p = PanelActual();
    STRRecibo r;
    STRLibrado &l = r.Librado;
    l.Codigo_referencia = TextoCaja(p.referencia);
    l.Razon_social = TextoCaja(p.nombre);
    l.Banco = TextoCaja(p.banco);
    l.Oficina = TextoCaja(p.oficina);
    l.DC = TextoCaja(p.dc);
    l.Cuenta = TextoCaja(p.cuenta);
    if (Es58()) {
        l.Direccion = TextoCaja(txtDomicilioDeudor58);
        l.CP = TextoCaja(txtCPDeudor58);
        l.Localidad = TextoCaja(txtLocalidadDeudor58);
        l.Loc_ordenante = TextoCaja(txtLocalidadReceptor58);
        l.Cod_provincia_ordenante = TextoCaja(txtCPReceptor58);
    } else {
        l.Titular_cuenta = TextoCaja(txtTitularCuenta);
        l.Direccion = TextoCaja(txtDireccion);
        l.CP = TextoCaja(txtCP);
        l.Localidad = TextoCaja(txtLocalidad);
        l.Provincia = TextoCaja(txtProvincia);
    }
    r.Importe = TextoCaja(txtImporte);
    r.CodDevolucion = TextoCaja(txtCodDevolucion);
    r.RefInterna = TextoCaja(txtRefInterna);
    r.Concepto = TextoCaja(txtConcepto);
    for (QTextBlock b = memoConceptos->document()->begin(); b.isValid(); b = b.next())
        r.Memo.push_back(cp1252::fromQString(b.text()));
    r.Vencimiento = LeeFechaUsuario(TextoCaja(txtVencimiento58));
    r.Formalizacion = LeeFechaUsuario(TextoCaja(txtFechaFormalizacion58));
    return r;
}

// PonSiCambia leaves a box that already holds the value untouched, so the change handlers run only
// for fields that really change.
void TFormEditDocumentos::PonLibrado(const STRLibrado &l)
{
    const Panel p = PanelActual();
    PonSiCambia(p.referencia, l.Codigo_referencia);
    PonSiCambia(p.nombre, l.Razon_social);
    PonSiCambia(p.banco, l.Banco);
    PonSiCambia(p.oficina, l.Oficina);
    PonSiCambia(p.dc, l.DC);
    PonSiCambia(p.cuenta, l.Cuenta);
    if (Es58()) {
        PonSiCambia(txtDomicilioDeudor58, l.Direccion);
        PonSiCambia(txtCPDeudor58, l.CP);
        PonSiCambia(txtLocalidadDeudor58, l.Localidad);
        PonSiCambia(txtLocalidadReceptor58, l.Loc_ordenante);
        PonSiCambia(txtCPReceptor58, l.Cod_provincia_ordenante);
    } else {
        PonSiCambia(txtTitularCuenta, l.Titular_cuenta);
        PonSiCambia(txtDireccion, l.Direccion);
        PonSiCambia(txtCP, l.CP);
        PonSiCambia(txtLocalidad, l.Localidad);
        PonSiCambia(txtProvincia, l.Provincia);
    }
}

// Writes back the receipt as GuardaDocumento left it. Amount and due date are not rewritten, and
// the formalization date only for CSB58.
void TFormEditDocumentos::PonCajas(const STRRecibo &r)
{
    PonLibrado(r.Librado);
    if (Es58())
        PonSiCambia(txtFechaFormalizacion58, r.Formalizacion.isValid() ? FechaUsuario(r.Formalizacion) : "");
    PonSiCambia(txtCodDevolucion, r.CodDevolucion);
    PonSiCambia(txtRefInterna, r.RefInterna);
    PonSiCambia(txtConcepto, r.Concepto);
    QStringList lineas;
    for (const std::string &linea : r.Memo)
        lineas << cp1252::toQString(linea);
    // The memo is replaced only when the joined lines differ, which leaves an unchanged memo's
    // cursor and undo history alone.
    if (memoConceptos->toPlainText() != lineas.join(QLatin1Char('\n')))
        memoConceptos->setPlainText(lineas.join(QLatin1Char('\n')));
}

// The info panel is refreshed after either branch, even when nothing was stored.
void TFormEditDocumentos::cbtOKClick()
{
    if (panelLibrados->isVisible())
        CierraLista(true);
    else
        GuardaDocumento();
    if (Host.ActualizaPanelInfo)
        Host.ActualizaPanelInfo();
}

void TFormEditDocumentos::GuardaDocumento()
{
    // The pending exit check of the last edited box runs before the boxes are read, so its
    // corrections are part of the bill.
    EjecutaSalida();
    // The pickers are checked in order, so a failed due date skips the formalization check; on
    // failure the window stays open with nothing stored.
    if (Es58() && !(dateVencimiento58->Comprueba() && dateFormalizacion58->Comprueba()))
        return;
    STRRecibo r = LeeCajas();
    int idDocumento = 0;
    const EstadoGuarda estado = ::GuardaDocumento(r, m_destino, idDocumento);
    // The boxes are rewritten even when the store is refused or fails, so the user sees the values
    // as they were checked.
    PonCajas(r);
    const bool modifica = m_destino.Modo == RegistroModificar;
    switch (estado) {
    case EstadoGuarda::Rechazado:
        CursorEnRechazo(r.Rechazo);
        return;
    case EstadoGuarda::Fallido:
        return;
    case EstadoGuarda::Perdido:
        // The flag is cleared before closing, so done does not release the lock again.
        DocumentoBloqueado = false;
        reject();
        return;
    case EstadoGuarda::Guardado:
        break;
    }
    if (Host.RefrescaRecibos)
        Host.RefrescaRecibos(idDocumento);
    if (modifica) {
        // The flag is cleared before accept, so done does not release the lock.
        DocumentoBloqueado = false;
        accept();
    } else {
        // After a new bill, the window is reset for the next one in the same batch and stays open.
        FormShow();
    }
}

// Other refused fields leave the focus where it is.
void TFormEditDocumentos::CursorEnRechazo(CampoRechazado campo)
{
    if (campo == CampoRechazado::Importe)
        EnfocaCaja(txtImporte);
    else if (campo == CampoRechazado::DigitosControl)
        EnfocaCaja(PanelActual().dc);
    else if (campo == CampoRechazado::Vencimiento)
        EnfocaCaja(dateVencimiento58);
}

// With the drawee list open, Cancel only closes the list without copying, and the window stays
// open.
void TFormEditDocumentos::cbtCancelClick()
{
    if (panelLibrados->isVisible()) {
        CierraLista(false);
        return;
    }
    reject();
}

// Every close passes here: accept, reject, and Escape. The pending exit check is dropped first so
// that it does not run on a closing window.
void TFormEditDocumentos::done(int resultado)
{
    m_salida = nullptr;
    txtCuenta->clear();
    txtCuenta58->clear();
    // The lock is released only while this editor holds it, by the id in m_destino. Without a
    // Multiuser object nothing is released, but the flag is cleared all the same.
    if (DocumentoBloqueado) {
        if (_multiuser *m = App().Multiuser)
            m->DesbloqueaDocumento(m_destino.IdDocumento);
        DocumentoBloqueado = false;
    }
    LBBancos->hide();
    LabelBancos->hide();
    tabGeneral->setCurrentWidget(tabRecibo);
    LiberaPlantilla();
    QDialog::done(resultado);
}
