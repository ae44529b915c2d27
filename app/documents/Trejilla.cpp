// The character-cell grid and its geometry.
#include "Trejilla.h"

#include "qcp1252.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

GeometriaRejilla::GeometriaRejilla(int ancho, int alto, int columnas, int filas)
    : m_ancho(std::max(ancho, 0)), m_alto(std::max(alto, 0)), m_columnas(std::max(columnas, 1)),
      m_filas(std::max(filas, 1))
{
}

int GeometriaRejilla::PointToCell(int x, int y, int *fila, int *columna) const
{
    // Example: 80 columns over 645 pixels give 8-pixel cells and a 640-pixel grid; x 639 is column
    // 79, while x 640 lies in the 5-pixel remainder and returns -1.
    if (GetCellWidth() == 0 || GetCellHeight() == 0 || x < 0 || y < 0 || x >= GridWidth() || y >= GridHeight())
        return -1;
    if (fila)
        *fila = y / GetCellHeight();
    if (columna)
        *columna = x / GetCellWidth();
    return 0;
}

void GeometriaRejilla::CellToPoint(int columna, int fila, int *y, int *x) const
{
    // There is no range check: a column or row past the grid gives a point past its edge.
    if (x)
        *x = columna * GetCellWidth();
    if (y)
        *y = fila * GetCellHeight();
}

namespace {

std::vector<int> Lineas(int paso, int cuantas)
{
    // cuantas + 1 positions, one per cell edge: a step of 8 over 3 cells gives 0, 8, 16, 24. A
    // step of 0 gives none.
    std::vector<int> lineas;
    if (paso > 0)
        for (int i = 0; i <= cuantas; ++i)
            lineas.push_back(i * paso);
    return lineas;
}

} // namespace

std::vector<int> GeometriaRejilla::LineasVerticales() const
{
    return Lineas(GetCellWidth(), m_columnas);
}

std::vector<int> GeometriaRejilla::LineasHorizontales() const
{
    return Lineas(GetCellHeight(), m_filas);
}

TRejilla::TRejilla(QWidget *parent)
    : QWidget(parent), m_fondo(palette().color(QPalette::Window))
{
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background; mouse
    // tracking makes move events arrive with no button held, so OnMouseMove follows the hovering
    // pointer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(100, 100);
}

void TRejilla::SetColumns(int columnas)
{
    if (columnas < 1 || columnas == m_columnas)
        return;
    m_columnas = columnas;
    update();
}

void TRejilla::SetRows(int filas)
{
    if (filas < 1 || filas == m_filas)
        return;
    m_filas = filas;
    update();
}

void TRejilla::SetBackColor(const QColor &color)
{
    if (color == m_fondo)
        return;
    m_fondo = color;
    update();
}

void TRejilla::SetLineColor(const QColor &color)
{
    if (color == m_lineas)
        return;
    m_lineas = color;
    update();
}

GeometriaRejilla TRejilla::Geometria() const
{
    return GeometriaRejilla(width(), height(), m_columnas, m_filas);
}

void TRejilla::Print(int columna, int fila, std::string_view texto)
{
    if (!m_lienzo)
        return;
    const GeometriaRejilla g = Geometria();
    int x = 0, y = 0;
    g.CellToPoint(columna, fila, &y, &x);
    // The baseline is the cell's top plus the font's ascent, so the glyphs hang down from the
    // cell's top line rather than rising above it.
    const int base = y + QFontMetrics(m_lienzo->font()).ascent();
    for (size_t i = 0; i < texto.size(); ++i)
        m_lienzo->drawText(QPoint(x + 1 + int(i) * g.GetCellWidth(), base), cp1252::toQString(texto.substr(i, 1)));
}

void TRejilla::paintEvent(QPaintEvent *)
{
    QPainter lienzo(this);
    // The whole control is filled, including the remainder outside the grid, as the opaque-paint
    // attribute requires.
    lienzo.fillRect(rect(), m_fondo);
    lienzo.setPen(m_lineas);
    const GeometriaRejilla g = Geometria();
    if (g.GridHeight() > 0)
        for (int x : g.LineasVerticales())
            lienzo.drawLine(x, 0, x, g.GridHeight());
    if (g.GridWidth() > 0)
        for (int y : g.LineasHorizontales())
            lienzo.drawLine(0, y, g.GridWidth(), y);
    if (hasFocus()) {
        lienzo.setPen(QPen(palette().color(QPalette::Highlight), 2));
        lienzo.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    lienzo.setFont(font());
    lienzo.setPen(palette().color(QPalette::WindowText)); // the texts' colour
    // The canvas points at this local painter only while OnPaint runs; Fin's destructor sets it
    // back to null when the function leaves, so Print and Canvas do nothing or give null
    // afterwards.
    m_lienzo = &lienzo;
    struct Fin {
        QPainter *&lienzo;
        ~Fin() { lienzo = nullptr; }
    } fin{m_lienzo};
    emit OnPaint(this);
}

void TRejilla::mousePressEvent(QMouseEvent *evento)
{
    emit OnMouseDown(evento->button(), evento->position().toPoint().x(), evento->position().toPoint().y());
}

void TRejilla::mouseDoubleClickEvent(QMouseEvent *evento)
{
    emit OnDblClick(evento->position().toPoint().x(), evento->position().toPoint().y());
}

void TRejilla::mouseMoveEvent(QMouseEvent *evento)
{
    emit OnMouseMove(evento->position().toPoint().x(), evento->position().toPoint().y());
}

void TRejilla::focusInEvent(QFocusEvent *)
{
    // Repainting on every focus change adds or removes the highlight frame.
    update();
}

void TRejilla::focusOutEvent(QFocusEvent *)
{
    update();
}

void TRejilla::leaveEvent(QEvent *)
{
    emit OnMouseMove(-1, -1);
}
