// The template editor's sample grid: opening a sample, marking zones with the mouse and
// the arrow keys, and the zone edits (TXTLinea, TXTDesde, TXTTam) that follow the marking
// and, when typed in a dialog, move it.
#include "Unidefinirimport.h"

#include "Aplicacion.h"
#include "Controles.h"
#include "General.h"
#include "ModeloMuestra.h"
#include "Unialtacampo.h"
#include "Unialtalinea.h"
#include "qcp1252.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <climits>

namespace {

// Marked cells are shown only on the current sample line: white on blue.
class DelegadoMuestra : public QStyledItemDelegate {
public:
    // Keeps the editor only to read LineaActual while painting; its parent (the grid at 217) owns
    // it.
    DelegadoMuestra(const TFRMDefinirimport *editor, QObject *parent)
        : QStyledItemDelegate(parent), m_editor(editor)
    {
    }

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &index) const override
    {
        // A selected cell is painted blue only on the current sample line; the row is 0-based and
        // LineaActual 1-based, so row 4 is marked when LineaActual is 5. Cells a drag swept on
        // other rows stay plain.
        if ((opcion.state & QStyle::State_Selected) && index.row() + 1 == m_editor->LineaActual()) {
            pintor->fillRect(opcion.rect, QColor(Qt::blue));
            pintor->setPen(QColor(Qt::white));
            pintor->setFont(opcion.font);
            pintor->drawText(opcion.rect, Qt::AlignCenter, index.data().toString());
            return;
        }
        // Any other cell has its selected state cleared so the base delegate paints it as
        // unmarked.
        QStyleOptionViewItem sinMarca(opcion);
        sinMarca.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(pintor, sinMarca, index);
    }

private:
    const TFRMDefinirimport *m_editor;
};

// The keys that move the grid's cursor.
bool EsNavegacion(int tecla)
{
    // Shift is checked in eventFilter, not here: with Shift these keys grow the selection instead
    // of moving the mark.
    return tecla == Qt::Key_Left || tecla == Qt::Key_Up || tecla == Qt::Key_Right || tecla == Qt::Key_Down ||
           tecla == Qt::Key_Home || tecla == Qt::Key_End || tecla == Qt::Key_PageUp || tecla == Qt::Key_PageDown;
}

} // namespace

void TFRMDefinirimport::PreparaRejilla()
{
    QFont letra = Grid->font();
    letra.setBold(true);
    Grid->setFont(letra);
    Grid->setItemDelegate(new DelegadoMuestra(this, Grid));
    // The view paints no selection of its own: the delegate marks the current line's cells.
    QPalette paleta = Grid->palette();
    paleta.setBrush(QPalette::Highlight, paleta.base());
    paleta.setBrush(QPalette::HighlightedText, paleta.text());
    Grid->setPalette(paleta);
    Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(false);
    Grid->setTabKeyNavigation(false); // Tab goes on to the next control
    const QFontMetrics medida(letra);
    Grid->horizontalHeader()->setMinimumSectionSize(4);
    // A column is as wide as three digits plus 6 pixels, and sections are fixed so every character
    // cell keeps that size.
    Grid->horizontalHeader()->setDefaultSectionSize(medida.horizontalAdvance(QStringLiteral("888")) + 6);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(medida.height() + 4);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const QString cabecera = QStringLiteral("QHeaderView::section { background-color: silver; color: black; }");
    Grid->horizontalHeader()->setStyleSheet(cabecera);
    Grid->verticalHeader()->setStyleSheet(cabecera);
    // The viewport receives the mouse presses; the view itself receives the keys and the focus
    // loss.
    Grid->viewport()->installEventFilter(this);
    Grid->installEventFilter(this);
    // A drag, a click or a key move reaches GridCambio through either signal, so the zone edits
    // follow the marking.
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFRMDefinirimport::GridCambio);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFRMDefinirimport::GridCambio);
}

void TFRMDefinirimport::BTNAbrirClick()
{
    // An empty name means the choice was cancelled, and nothing changes.
    const std::string fichero = EligeFichero(528, "*.txt");
    if (fichero.empty())
        return;
    LBLArchivo->setText(Rotulo(496) + cp1252::toQString(fichero));
    bool cargada = false;
    {
        CursorEspera cursor;
        cargada = Muestra->Carga(fichero);
    }
    // The label already names the file, but the commands are enabled only when the load succeeds.
    if (!cargada)
        return;
    for (QPushButton *b : {BTNAbrirusuario, BTNNuevatabla, BTNAceptar, BTNOpciones})
        b->setEnabled(true);
    if (Muestra->Cortado())
        AvisoTexto(987, 6, IconoMensaje::Informacion);
    // Re-applies the zone edits' current values, so they are bounded to the new sample's size and
    // marked on the grid.
    PonZona(NumeroCaja(TXTLinea), NumeroCaja(TXTDesde), NumeroCaja(TXTTam));
}

// Only records state and always passes the event on, so the view still selects and moves its
// cursor itself. m_teclas is true from the press to the release of an unshifted navigation key;
// losing focus clears it, since the release may never arrive.
bool TFRMDefinirimport::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == Grid->viewport()) {
        if (evento->type() == QEvent::MouseButtonPress)
            GridMouseDown(static_cast<QMouseEvent *>(evento)->position().toPoint());
        else if (evento->type() == QEvent::MouseButtonRelease)
            m_arrastrando = false;
    } else if (objeto == Grid && (evento->type() == QEvent::KeyPress || evento->type() == QEvent::KeyRelease)) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (EsNavegacion(tecla->key()) && !(tecla->modifiers() & Qt::ShiftModifier)) {
            m_teclas = evento->type() == QEvent::KeyPress;
            // Repaints so the delegate shows the marking on the new current line.
            Grid->viewport()->update();
        }
    } else if (objeto == Grid && evento->type() == QEvent::FocusOut) {
        m_teclas = false;
    }
    return QDialog::eventFilter(objeto, evento);
}

// The view selects the cell under the mouse and extends the selection while it moves;
// the zone stays on the row where the marking began.
void TFRMDefinirimport::GridMouseDown(const QPoint &punto)
{
    // A second press before the release is ignored, and so is a press outside any cell. The filter
    // runs before the view handles the press, so m_linea is already the new line when the
    // selection change reaches ActualizarZona.
    if (m_arrastrando)
        return;
    const QModelIndex celda = Grid->indexAt(punto);
    if (!celda.isValid())
        return;
    m_arrastrando = true;
    m_linea = celda.row() + 1;
}

// A cursor moved by the keys is the mark (with Shift the zone grows from it on its line).
void TFRMDefinirimport::GridCambio()
{
    // Selection changes the editor makes itself are raised while m_zona is set, and are ignored
    // here.
    if (m_zona)
        return;
    const QModelIndex cursor = Grid->currentIndex();
    if (m_teclas && cursor.isValid()) {
        m_linea = cursor.row() + 1;
        // A key move that leaves the cursor unselected makes that cell the only selection, giving
        // a one-character zone at the cursor.
        if (!Grid->selectionModel()->isSelected(cursor)) {
            m_zona = true;
            Grid->selectionModel()->select(cursor, QItemSelectionModel::ClearAndSelect);
            m_zona = false;
        }
    }
    ActualizarZona();
    Grid->viewport()->update();
}

// The zone runs from the leftmost to the rightmost selected column, whatever the rows; the line is
// always m_linea. For example, columns 4 to 9 give desde 5 and tamano 6. The edits are written
// under m_zona so TXTLineaChange does not select again. The kind dialog is checked first and also
// gets the zone's text.
void TFRMDefinirimport::ActualizarZona()
{
    const QItemSelection seleccion = Grid->selectionModel()->selection();
    // With nothing selected, the edits keep their values.
    if (seleccion.isEmpty())
        return;
    int izquierda = INT_MAX, derecha = -1;
    for (const QItemSelectionRange &r : seleccion) {
        izquierda = std::min(izquierda, r.left());
        derecha = std::max(derecha, r.right());
    }
    const int desde = izquierda + 1, tamano = derecha - izquierda + 1;
    m_zona = true;
    PonNumeroCaja(TXTLinea, m_linea);
    PonNumeroCaja(TXTDesde, desde);
    PonNumeroCaja(TXTTam, tamano);
    m_zona = false;
    if (TFRMAltaLinea *linea = App().FRMAltaLinea; linea && linea->isVisible()) {
        PonNumeroCaja(linea->TXTDesde, desde);
        PonNumeroCaja(linea->TXTTam, tamano);
        PonTextoCaja(linea->TXTValor, TextoZona());
    } else if (TFRMAltaCampo *campo = App().FRMAltaCampo; campo && campo->isVisible()) {
        PonNumeroCaja(campo->TXTDesde, desde);
        PonNumeroCaja(campo->TXTTam, tamano);
        PonNumeroCaja(campo->TXTLinea, m_linea);
    }
}

std::string TFRMDefinirimport::TextoZona() const
{
    return Muestra->Texto(m_linea, NumeroCaja(TXTDesde, 1), NumeroCaja(TXTTam, 0));
}

// All three edits are written before any are bounded, so the clamping works on the new values
// rather than a mix of old and new ones.
void TFRMDefinirimport::PonZona(int linea, int desde, int tamano)
{
    m_zona = true;
    PonNumeroCaja(TXTLinea, linea);
    PonNumeroCaja(TXTDesde, desde);
    PonNumeroCaja(TXTTam, tamano);
    m_zona = false;
    TXTLineaChange(TXTLinea);
}

void TFRMDefinirimport::TXTLineaChange(QLineEdit *caja)
{
    if (m_zona)
        return;
    // Empty or non-numeric text reads as 0. Like a zero or negative number, it is replaced by 1
    // and the method returns without selecting anything.
    if (caja->text().toInt() <= 0) {
        caja->setText(QStringLiteral("1"));
        caja->selectAll();
        return;
    }
    const int linea = std::clamp(NumeroCaja(TXTLinea), 1, Muestra->Lineas());
    const int desde = std::clamp(NumeroCaja(TXTDesde), 1, Muestra->Columnas());
    // The size is capped by the columns left after desde. With 80 columns, desde 75 and tamano 10,
    // tamano becomes 6.
    const int tamano = std::clamp(NumeroCaja(TXTTam), 1, Muestra->Columnas() - desde + 1);
    m_zona = true;
    PonNumeroCaja(TXTLinea, linea);
    PonNumeroCaja(TXTDesde, desde);
    PonNumeroCaja(TXTTam, tamano);
    m_zona = false;
    // During a drag or a key move the grid drives the edits, so selecting from them here would
    // undo the user's marking.
    if (m_arrastrando || m_teclas)
        return;
    m_linea = linea;
    SeleccionaZona(linea, desde, tamano);
    ActualizarZona();
}

void TFRMDefinirimport::SeleccionaZona(int linea, int desde, int tamano)
{
    const QModelIndex primera = Muestra->index(linea - 1, desde - 1);
    m_zona = true;
    // NoUpdate puts the cursor on the zone's start without touching the selection; both steps run
    // under m_zona so GridCambio ignores them.
    Grid->selectionModel()->setCurrentIndex(primera, QItemSelectionModel::NoUpdate);
    Grid->selectionModel()->select(QItemSelection(primera, Muestra->index(linea - 1, desde + tamano - 2)),
                                   QItemSelectionModel::ClearAndSelect);
    m_zona = false;
    Grid->scrollTo(primera);
    Grid->viewport()->update();
}
