// The send-file viewer window.
#include "Unithistoricos.h"

#include "Aplicacion.h"
#include "Controles.h"
#include "General.h"
#include "Unitopcionales.h"
#include "qcp1252.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role holding an entry's Indice; MuestraOrdenante uses that number directly as a
// position in m_indice.Entradas, so the two must agree.
constexpr int kRolEntrada = Qt::UserRole;

// Value labels can be selected with the mouse so their text can be copied; the titles made by
// Titulo cannot.
QLabel *Valor(QWidget *padre, const char *nombre)
{
    auto *etiqueta = new QLabel(padre);
    etiqueta->setObjectName(QLatin1String(nombre));
    etiqueta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return etiqueta;
}

QLabel *Titulo(QWidget *padre, const char *nombre)
{
    auto *etiqueta = new QLabel(padre);
    etiqueta->setObjectName(QLatin1String(nombre));
    return etiqueta;
}

QString Mayusculas(int texto)
{
    return Rotulo(texto).toUpper();
}

// File fields and paths are Windows-1252 bytes, converted before display so that accented letters
// show as such.
void PonTexto(QLabel *etiqueta, const std::string &texto)
{
    etiqueta->setText(cp1252::toQString(texto));
}

} // namespace

// Members are built in their declaration order, not in the order of this list; the detail labels
// take PanelDetalle as parent, so it must be declared before them.
TFRMHistoricos::TFRMHistoricos(QWidget *parent)
    : QDialog(parent),
      LBLTitulo(Titulo(this, "LBLTitulo")),
      LBLFichero(Valor(this, "LBLFichero")),
      TREEHistor(new QTreeWidget(this)),
      PanelDetalle(new QGroupBox(this)),
      LBLOrdenantes(Titulo(PanelDetalle, "LBLOrdenantes")),
      LBLCodigo(Titulo(PanelDetalle, "LBLCodigo")),
      LBLFecha(Titulo(PanelDetalle, "LBLFecha")),
      LBLImportes(Titulo(PanelDetalle, "LBLImportes")),
      TXTSumaOrd(Valor(PanelDetalle, "TXTSumaOrd")),
      TXTCodigo(Valor(PanelDetalle, "TXTCodigo")),
      TXTFecha(Valor(PanelDetalle, "TXTFecha")),
      TXTSuma(Valor(PanelDetalle, "TXTSuma")),
      LSTHistor(new QTableView(this)),
      Modelo(new TModeloCSB(this)),
      BTNRecibo(new QPushButton(this)),
      SpeedButton1(new QPushButton(this))
{
    setObjectName(QStringLiteral("FRMHistoricos"));
    TREEHistor->setObjectName(QStringLiteral("TREEHistor"));
    TREEHistor->setHeaderHidden(true);
    TREEHistor->setMinimumWidth(220);
    PanelDetalle->setObjectName(QStringLiteral("PanelDetalle"));
    LSTHistor->setObjectName(QStringLiteral("LSTHistor"));
    LSTHistor->setModel(Modelo);
    LSTHistor->setSelectionBehavior(QAbstractItemView::SelectRows);
    LSTHistor->setSelectionMode(QAbstractItemView::SingleSelection);
    LSTHistor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LSTHistor->setTabKeyNavigation(false); // Tab leaves the list
    LSTHistor->verticalHeader()->hide();
    // Rows are one text line high plus 4 pixels, so a font 15 pixels high gives 19-pixel rows.
    LSTHistor->verticalHeader()->setDefaultSectionSize(LSTHistor->fontMetrics().height() + 4);
    LSTHistor->horizontalHeader()->setSectionsClickable(true);
    LSTHistor->horizontalHeader()->setHighlightSections(false);
    BTNRecibo->setObjectName(QStringLiteral("BTNRecibo"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // With auto-default off, neither button becomes the dialog's default, so Enter does not press
    // one; eventFilter turns Enter in the list into BTNReciboClick instead.
    BTNRecibo->setAutoDefault(false);
    SpeedButton1->setAutoDefault(false);

    auto *detalle = new QGridLayout(PanelDetalle);
    int fila = 0;
    // Each title goes in column 0 and its value in column 1 of rows 0 to 3. fila ends at 4, and
    // that empty row is stretched below them so the pairs stay at the top, while column 1 takes
    // the spare width.
    for (auto [titulo, valor] : {std::pair{LBLOrdenantes, TXTSumaOrd}, std::pair{LBLCodigo, TXTCodigo},
                                 std::pair{LBLFecha, TXTFecha}, std::pair{LBLImportes, TXTSuma}}) {
        detalle->addWidget(titulo, fila, 0);
        detalle->addWidget(valor, fila++, 1);
    }
    detalle->setColumnStretch(1, 1);
    detalle->setRowStretch(fila, 1);

    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(LBLTitulo);
    cabecera->addWidget(LBLFichero, 1);
    // The tree is on the left and the details on the right, which get the extra width; below them,
    // the list gets twice the spare height of this upper part.
    auto *arriba = new QSplitter(Qt::Horizontal);
    arriba->addWidget(TREEHistor);
    arriba->addWidget(PanelDetalle);
    arriba->setStretchFactor(1, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BTNRecibo);
    botones->addWidget(SpeedButton1);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(cabecera);
    todo->addWidget(arriba, 1);
    todo->addWidget(LSTHistor, 2);
    todo->addLayout(botones);
    resize(760, 560);

    OrdenTabulacion({TREEHistor, LSTHistor, BTNRecibo, SpeedButton1});
    // eventFilter sees the key presses of these four controls, both to move the focus and to catch
    // Enter in the list.
    for (QWidget *control : std::initializer_list<QWidget *>{TREEHistor, LSTHistor, BTNRecibo, SpeedButton1})
        control->installEventFilter(this);

    connect(TREEHistor, &QTreeWidget::currentItemChanged, this, [this] { TREEHistorChange(); });
    connect(LSTHistor->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int columna) { LSTHistorColumnClick(columna); });
    connect(LSTHistor, &QTableView::doubleClicked, this, [this] { BTNReciboClick(); });
    // The selection model exists only once setModel has run above, so this connection must follow
    // it; each row selected then feeds the option window while it is visible.
    connect(LSTHistor->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { LSTHistorChange(); });
    connect(BTNRecibo, &QPushButton::clicked, this, [this] { BTNReciboClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    PonTextos();
}

// Only stores and shows the path. The file is read at the next show made by the program while
// nothing is loaded, so on a loaded window the list changes only after it has been closed and
// shown again.
void TFRMHistoricos::SetFichero(const std::string &ruta)
{
    m_fichero = ruta;
    PonTexto(LBLFichero, ruta);
}

void TFRMHistoricos::PonTextos()
{
    setWindowTitle(QLatin1Char(' ') + Rotulo(65));
    LBLTitulo->setText(Rotulo(63));
    BTNRecibo->setText(Rotulo(62, u'V'));
    SpeedButton1->setText(Rotulo(8));
    PanelDetalle->setTitle(Rotulo(61));
    LBLOrdenantes->setText(Mayusculas(41));
    LBLCodigo->setText(Mayusculas(466));
    LBLFecha->setText(Mayusculas(49));
    LBLImportes->setText(Mayusculas(369));
}

// Spontaneous show events come from the window system, such as restoring a minimized window; only
// a show made by the program runs FormActivate.
void TFRMHistoricos::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!evento->spontaneous())
        FormActivate();
}

// Loads at most once per opening; while the option window is visible, or a file is already loaded,
// the contents are kept. m_cargado is set before reading, so a failed read is not retried until
// FormClose clears it. An empty path leaves the window empty and unloaded.
void TFRMHistoricos::FormActivate()
{
    PonTextos();
    const TFRMOpcion *opcion = App().FRMOpcion;
    if ((opcion && opcion->isVisible()) || m_cargado)
        return;
    Vacia();
    if (m_fichero.empty())
        return;
    m_cargado = true;
    RellenarArbol();
    TREEHistor->setFocus();
}

// Only key presses are examined. Keys that TeclaDeControl accepts move the focus, forward or back
// as it leaves adelante. Return or Enter in the list opens the receipt and is consumed, so the
// table does not handle it too.
bool TFRMHistoricos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const auto *tecla = static_cast<const QKeyEvent *>(evento);
    if (bool adelante = true; TeclaDeControl(tecla, adelante))
        return focusNextPrevChild(adelante);
    if (objeto == LSTHistor && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
        BTNReciboClick();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Resetting m_indice drops the previous file's entries; the tree nodes that pointed into them by
// index are cleared first.
void TFRMHistoricos::Vacia()
{
    TREEHistor->clear();
    Modelo->Vacia();
    m_indice = IndiceCSB();
    for (QLabel *valor : {TXTSumaOrd, TXTCodigo, TXTFecha, TXTSuma})
        valor->clear();
    BTNRecibo->setEnabled(false);
}

bool TFRMHistoricos::RellenarArbol()
{
    // Every failure is shown to the user, but only one marked Estructural is also logged.
    if (!LeeIndiceCSB(m_fichero, m_indice)) {
        if (m_indice.Estructural)
            WriteLog("[UnitHistoricos::RellenarArbol]: " + m_indice.Fallo);
        // Fallo is copied first because Vacia resets m_indice, and its text with it.
        const std::string fallo = m_indice.Fallo;
        Vacia();
        CajaMensaje(Idioma.GetTexto(288) + "\n" + fallo, Idioma.GetTexto(1), IconoMensaje::Error);
        return false;
    }
    LBLImportes->setText(Mayusculas(m_indice.Euros ? 327 : 48));
    LectorCSB lector(m_fichero);
    QTreeWidgetItem *raiz = nullptr;
    // Only EntradaPresentador and EntradaOrdenante entries become nodes. The first of either kind
    // is the root and every later one is its child, so entries Presentador, Ordenante, Individual,
    // TotalOrdenante, Ordenante give a root with two children. Each node shows the 40-character
    // field at 29 of its record, passed through Recorta.
    for (const EntradaCSB &e : m_indice.Entradas) {
        if (e.Tipo != EntradaPresentador && e.Tipo != EntradaOrdenante)
            continue;
        auto *nodo = raiz ? new QTreeWidgetItem(raiz) : new QTreeWidgetItem(TREEHistor);
        nodo->setText(0, cp1252::toQString(Recorta(CampoCSB(lector.Lee(e.Posicion), 29, 40))));
        nodo->setIcon(0, style()->standardIcon(raiz ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
        nodo->setData(0, kRolEntrada, e.Indice);
        if (!raiz)
            raiz = nodo;
    }
    TREEHistor->expandAll();
    // Selecting the root shows the presenter; with no nodes, raiz is null and nothing is selected.
    TREEHistor->setCurrentItem(raiz);
    return true;
}

// With no current node, the list and both sums are cleared. Otherwise the list is hidden while the
// model is reloaded and its columns resized, then shown again.
void TFRMHistoricos::TREEHistorChange()
{
    const QTreeWidgetItem *nodo = TREEHistor->currentItem();
    if (!nodo) {
        Modelo->Vacia();
        TXTSumaOrd->clear();
        TXTSuma->clear();
        return;
    }
    CursorEspera espera;
    LSTHistor->hide();
    if (nodo->parent())
        MuestraOrdenante(nodo->data(0, kRolEntrada).toInt());
    else
        MuestraPresentador();
    LSTHistor->show();
}

// Reached only through the root, which exists only when Entradas holds entries, so front and back
// are there: the first entry is read as the header and the last as the totals. At the Ordenantes
// level no receipt can be opened, so the button is off.
void TFRMHistoricos::MuestraPresentador()
{
    BTNRecibo->setEnabled(false);
    const std::vector<EntradaCSB> &entradas = m_indice.Entradas;
    LectorCSB lector(m_fichero);
    const std::string cabecera = lector.Lee(entradas.front().Posicion);
    LBLFecha->setText(Mayusculas(49));
    PonTexto(TXTCodigo, CampoCSB(cabecera, 5, 12));
    PonTexto(TXTFecha, FechaCSB(CampoCSB(cabecera, 17, 6)));
    LBLOrdenantes->setText(Mayusculas(54));
    std::vector<EntradaCSB> ordenantes;
    for (const EntradaCSB &e : entradas)
        if (e.Tipo == EntradaOrdenante)
            ordenantes.push_back(e);
    Modelo->Carga(m_fichero, m_indice.Formato, m_indice.Euros, TModeloCSB::Ordenantes, std::move(ordenantes));
    LSTHistor->resizeColumnsToContents();
    const std::string total = lector.Lee(entradas.back().Posicion);
    // The count is the 4-character field at 69 without its leading zeros, so "0003" shows as "3";
    // the sum is the 10-character field at 89.
    PonTexto(TXTSumaOrd, QuitaCerosIzquierda(CampoCSB(total, 69, 4)));
    PonTexto(TXTSuma, ImporteCSB(CampoCSB(total, 89, 10), m_indice.Euros));
}

void TFRMHistoricos::MuestraOrdenante(int entrada)
{
    const TFRMOpcion *opcion = App().FRMOpcion;
    // The button is on only while the option window is absent or hidden; while it is visible,
    // LSTHistorChange already passes it every row selected.
    BTNRecibo->setEnabled(!opcion || !opcion->isVisible());
    const std::vector<EntradaCSB> &entradas = m_indice.Entradas;
    LectorCSB lector(m_fichero);
    const std::string cabecera = lector.Lee(entradas[size_t(entrada)].Posicion);
    LBLOrdenantes->setText(Mayusculas(55));
    PonTexto(TXTCodigo, CampoCSB(cabecera, 5, 12));
    // Only format 1 carries a date here; in other formats, the date title and value stay as they
    // were.
    if (m_indice.Formato == 1) {
        LBLFecha->setText(Mayusculas(51));
        PonTexto(TXTFecha, FechaCSB(CampoCSB(cabecera, 23, 6)));
    }
    std::vector<EntradaCSB> recibos;
    // Receipts are the EntradaIndividual entries after this one, up to the first
    // EntradaTotalOrdenante; other kinds in between are skipped. With the ordenante at 5,
    // Individual at 6 and 8, another kind at 7 and the total at 9, the list gets 6 and 8, and the
    // sums come from 9.
    size_t i = size_t(entrada) + 1;
    for (; i < entradas.size() && entradas[i].Tipo != EntradaTotalOrdenante; ++i)
        if (entradas[i].Tipo == EntradaIndividual)
            recibos.push_back(entradas[i]);
    Modelo->Carga(m_fichero, m_indice.Formato, m_indice.Euros, TModeloCSB::Recibos, std::move(recibos));
    // With no closing total before the end, the sums are read from an empty record.
    const std::string total = i < entradas.size() ? lector.Lee(entradas[i].Posicion) : std::string();
    PonTexto(TXTSumaOrd, QuitaCerosIzquierda(CampoCSB(total, 105, 10)));
    PonTexto(TXTSuma, ImporteCSB(CampoCSB(total, 89, 10), m_indice.Euros));
    LSTHistor->resizeColumnsToContents();
    // Selecting the first row fires currentRowChanged, so a visible option window shows that row
    // at once.
    if (Modelo->rowCount() > 0)
        LSTHistor->selectRow(0);
}

// Sorting applies only at the receipts level; afterwards the first row is selected, and a visible
// option window follows it.
void TFRMHistoricos::LSTHistorColumnClick(int columna)
{
    if (Modelo->GetNivel() != TModeloCSB::Recibos)
        return;
    Modelo->Ordena(columna);
    if (Modelo->rowCount() > 0)
        LSTHistor->selectRow(0);
}

void TFRMHistoricos::LSTHistorChange()
{
    TFRMOpcion *opcion = App().FRMOpcion;
    if (!opcion || !opcion->isVisible() || !PasaRecibo())
        return;
    opcion->CargaRecibo();
}

// Hands the option window the file, position and line of the current row. Returns false without an
// option window, outside the receipts level, or with no current row; nothing is shown here.
bool TFRMHistoricos::PasaRecibo()
{
    TFRMOpcion *opcion = App().FRMOpcion;
    const QModelIndex actual = LSTHistor->currentIndex();
    if (!opcion || Modelo->GetNivel() != TModeloCSB::Recibos || !actual.isValid())
        return false;
    const EntradaCSB &e = Modelo->Fila(actual.row());
    opcion->SetDatosRecibo(m_fichero, e.Posicion, e.Linea);
    return true;
}

void TFRMHistoricos::BTNReciboClick()
{
    if (!PasaRecibo())
        return;
    // PasaRecibo returned true, so opcion is not null. A window that is already visible is told to
    // load the new data, and then it is shown and brought to the front.
    TFRMOpcion *opcion = App().FRMOpcion;
    if (opcion->isVisible())
        opcion->CargaRecibo();
    opcion->show();
    opcion->raise();
}

void TFRMHistoricos::SpeedButton1Click()
{
    close();
}

// Clearing m_cargado makes the next show read the file again; the option window, which works on
// this list's receipts, is closed along with this one.
void TFRMHistoricos::FormClose()
{
    Vacia();
    m_cargado = false;
    if (TFRMOpcion *opcion = App().FRMOpcion; opcion && opcion->isVisible())
        opcion->close();
}

void TFRMHistoricos::done(int resultado)
{
    // QDialog's close and reject both end in done, so this runs whether the window is closed by
    // SpeedButton1, by Escape or from the title bar.
    FormClose();
    QDialog::done(resultado);
}
