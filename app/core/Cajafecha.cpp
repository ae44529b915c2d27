// The date box.
#include "Cajafecha.h"

#include "Controles.h"
#include "General.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int kCaracteres = 10; // "dd/mm/aaaa"

} // namespace

TCajaFecha::TCajaFecha(QWidget *padre)
    : QLineEdit(padre)
{
    // The arrow at the end of the box drops the calendar, as F4 does.
    QAction *abre = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(abre, &QAction::triggered, this, &TCajaFecha::Despliega);
    // Enter, or leaving the box, runs Toma; its returned reason is not used here, only the mark it
    // leaves on the box.
    connect(this, &QLineEdit::editingFinished, this, &TCajaFecha::Toma);
    AnchoParaCaracteres(this, kCaracteres + 3, true); // the button beside the text
}

void TCajaFecha::setDate(const QDate &fecha)
{
    if (!fecha.isValid())
        return;
    // Any rejection mark is cleared, even when the date does not change.
    SenalaRechazo(this, {});
    // A text that already shows the date stays, with its selection: a question shown over
    // the box (the box left and taken) leaves a date selected for retyping as it was.
    if (TextoCaja(this) != FechaUsuario(fecha))
        PonTextoCaja(this, FechaUsuario(fecha));
    // dateChanged fires only on a real change, so setting the same date twice signals once.
    if (fecha == m_fecha)
        return;
    m_fecha = fecha;
    emit dateChanged(fecha);
}

// Only stored: the date already taken is not checked again. Toma and the calendar read it later.
void TCajaFecha::setMinimumDate(const QDate &fecha)
{
    m_minima = fecha;
}

std::string TCajaFecha::Toma()
{
    const QDate leida = LeeFechaTecleada(TextoCaja(this));
    std::string motivo;
    if (!leida.isValid())
        motivo = Idioma.GetTexto(315);
    else if (m_soloBanco)
        motivo = MotivoFechaBanco(leida);
    // The minimum is checked only when no earlier reason was found. With a minimum of 01/02/2027,
    // typing 15/01/2027 gives text 674 naming 01/02/2027, and the box keeps its previous date.
    if (motivo.empty() && m_minima.isValid() && leida < m_minima)
        motivo = FormateaTexto(Idioma.GetTexto(674), FechaUsuario(m_minima));
    if (motivo.empty())
        setDate(leida);
    else
        SenalaRechazo(this, motivo);
    return motivo;
}

bool TCajaFecha::Comprueba()
{
    const std::string motivo = Toma();
    if (motivo.empty())
        return true;
    CajaMensaje(motivo, Idioma.GetTexto(1), IconoMensaje::Error);
    EnfocaCaja(this);
    return false;
}

void TCajaFecha::keyPressEvent(QKeyEvent *evento)
{
    const bool abre = evento->key() == Qt::Key_F4
                      || (evento->key() == Qt::Key_Down && (evento->modifiers() & Qt::AltModifier));
    if (abre)
        Despliega();
    else
        QLineEdit::keyPressEvent(evento);
}

void TCajaFecha::Despliega()
{
    // Built on the first drop and kept as the box's child; as a popup, it closes on a click
    // elsewhere.
    if (!m_calendario) {
        m_calendario = new QCalendarWidget(this);
        m_calendario->setWindowFlags(Qt::Popup);
        connect(m_calendario, &QCalendarWidget::clicked, this, &TCajaFecha::Elige);
        connect(m_calendario, &QCalendarWidget::activated, this, &TCajaFecha::Elige);
    }
    const QDate tecleada = LeeFechaTecleada(TextoCaja(this));
    // The earliest date is the box's minimum or, without one, a fixed date; a box limited to bank
    // files also ends at the last bank year.
    const QDate desde = m_minima.isValid() ? m_minima : QDate(1752, 9, 14);
    if (m_soloBanco)
        m_calendario->setDateRange(std::max(desde, QDate(kPrimerAnioBanco, 1, 1)), QDate(kUltimoAnioBanco, 12, 31));
    else
        m_calendario->setMinimumDate(desde);
    // Opens on the typed date if it reads, else on the date taken, else on today.
    m_calendario->setSelectedDate(tecleada.isValid() ? tecleada : m_fecha.isValid() ? m_fecha : QDate::currentDate());
    // Below the box, inside its screen.
    const QSize tamano = m_calendario->sizeHint();
    QPoint donde = mapToGlobal(QPoint(0, height()));
    if (const QScreen *pantalla = screen()) {
        const QRect libre = pantalla->availableGeometry();
        // The calendar's right edge is kept on screen, but its left edge never goes past the
        // screen's left. With the screen's right at 1919, a 300-wide calendar under a box at 1800
        // moves to 1619. If it does not fit below the box, it goes above.
        donde.setX(std::clamp(donde.x(), libre.left(), std::max(libre.left(), libre.right() - tamano.width())));
        if (donde.y() + tamano.height() > libre.bottom())
            donde.setY(mapToGlobal(QPoint(0, 0)).y() - tamano.height());
    }
    m_calendario->move(donde);
    m_calendario->resize(tamano);
    m_calendario->show();
    m_calendario->setFocus();
}

void TCajaFecha::Elige(const QDate &fecha)
{
    m_calendario->hide();
    setDate(fecha);
    setFocus(Qt::PopupFocusReason);
}
