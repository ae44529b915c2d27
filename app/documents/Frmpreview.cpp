// The preview window and the printing of reports.
#include "Frmpreview.h"

#include "Bandas.h"
#include "Controles.h"
#include "General.h"
#include "qcp1252.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// Zoom limits and step, in per cent. SetZoom clamps to 10..500 and the buttons move by 10, so from
// 100 nine presses of zoom out reach 10 and further presses stay there.
constexpr int kZoomMinimo = 10;
constexpr int kZoomMaximo = 500;
constexpr int kPasoZoom = 10;

// The page of the bound report, painted at the view's zoom.
class Hoja : public QWidget {
public:
    // The sheet keeps no copy of report, page or zoom; it reads them from the view on each paint.
    // The view takes ownership of it through setWidget.
    explicit Hoja(const TQRPreview *vista) : m_vista(vista) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TQuickRep *informe = m_vista->Report();
        // With no report bound, nothing is painted and the dark ground of the scroll area shows.
        if (!informe)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Only the zoom goes to the painter; the screen's DPI factor goes to PintaPagina. Ajusta
        // sizes the sheet with both: at 150% on a 144 dpi screen, a page 1000 wide gets a sheet
        // 1000 × 1.5 × 1.5 = 2250 pixels wide.
        p.scale(m_vista->Zoom() / 100.0, m_vista->Zoom() / 100.0);
        informe->PintaPagina(p, m_vista->PageNumber(), logicalDpiX() / 96.0);
    }

private:
    const TQRPreview *m_vista;
};

QToolButton *Boton(QWidget *padre, const char *nombre, QStyle::StandardPixmap icono)
{
    // Parented to padre, so the panel owns and frees it. The object name lets the button be found
    // by name.
    auto *b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(padre->style()->standardIcon(icono));
    b->setAutoRaise(true);
    return b;
}

} // namespace

// ---- Page view ----

TQRPreview::TQRPreview(QWidget *parent) : QScrollArea(parent)
{
    setBackgroundRole(QPalette::Dark);
    // When the page is narrower or shorter than the viewport, it stays centred across and pinned
    // to the top.
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(new Hoja(this));
    Ajusta();
}

void TQRPreview::SetReport(const TQuickRep *informe)
{
    // Binding any report, null included, goes back to page 1. closeEvent binds null so the sheet
    // stops painting a report that may go away.
    m_informe = informe;
    m_pagina = 1;
    Ajusta();
}

void TQRPreview::SetPageNumber(int pagina)
{
    // The last page is the page count but never below 1. A report with 0 pages still clamps to
    // page 1, and clamp keeps its low ≤ high precondition.
    const int ultima = m_informe ? std::max(1, m_informe->PageCount()) : 1;
    // exchange stores the clamped page and returns the old one. The view scrolls to the top only
    // when the page really changed, so Next on the last page leaves the scroll where it was.
    const int antes = std::exchange(m_pagina, std::clamp(pagina, 1, ultima));
    if (m_pagina != antes)
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    Ajusta();
}

void TQRPreview::SetZoom(int zoom)
{
    m_zoom = std::clamp(zoom, kZoomMinimo, kZoomMaximo);
    Ajusta();
}

void TQRPreview::Ajusta()
{
    QWidget *hoja = widget();
    if (m_informe) {
        // For example, zoom 200 at 96 dpi gives 2.0, so a page 500 wide makes a sheet 1000 pixels
        // wide. The int conversion drops any fraction.
        const double escala = m_zoom / 100.0 * hoja->logicalDpiX() / 96.0;
        hoja->setFixedSize(int(m_informe->AnchoPagina() * escala), int(m_informe->AltoPagina() * escala));
    }
    // Needed because a page change keeps the same size, so no resize would trigger the repaint.
    hoja->update();
}

// ---- Window ----

TPreviewForm::TPreviewForm(const TQuickRep *informe, QWidget *owner)
    : QWidget(owner, Qt::Window),
      Panel1(new QWidget(this)),
      cbtFirst(Boton(Panel1, "cbtFirst", QStyle::SP_MediaSkipBackward)),
      cbtPrePage(Boton(Panel1, "cbtPrePage", QStyle::SP_MediaSeekBackward)),
      cbtPostPage(Boton(Panel1, "cbtPostPage", QStyle::SP_MediaSeekForward)),
      cbtLast(Boton(Panel1, "cbtLast", QStyle::SP_MediaSkipForward)),
      cbtZoomOut(Boton(Panel1, "cbtZoomOut", QStyle::SP_ArrowDown)),
      cbtZoomIn(Boton(Panel1, "cbtZoomIn", QStyle::SP_ArrowUp)),
      cbtPrinterSetup(Boton(Panel1, "cbtPrinterSetup", QStyle::SP_FileDialogDetailedView)),
      Panel3(new QWidget(Panel1)),
      cbtImprimir(new QPushButton(Panel3)),
      cbtCerrar(new QPushButton(Panel3)),
      QRPreview1(new TQRPreview(this))
{
    // The window frees itself after closing, so any pointer a caller kept to it is dangling
    // afterwards. ApplicationModal blocks input to every other window while it is open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    // The printer-setup button is created and laid out, but stays hidden.
    cbtPrinterSetup->hide();
    cbtImprimir->setObjectName(QStringLiteral("cbtImprimir"));
    cbtCerrar->setObjectName(QStringLiteral("cbtCerrar"));

    auto *botones = new QHBoxLayout(Panel3);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(cbtImprimir);
    botones->addWidget(cbtCerrar);
    auto *barra = new QHBoxLayout(Panel1);
    for (QWidget *b : std::initializer_list<QWidget *>{cbtFirst, cbtPrePage, cbtPostPage, cbtLast, cbtZoomOut,
                                                        cbtZoomIn, cbtPrinterSetup})
        barra->addWidget(b);
    // The stretch pushes the Print/Close panel to the right end of the bar.
    barra->addStretch(1);
    barra->addWidget(Panel3);
    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(0);
    todo->addWidget(Panel1);
    // Stretch factor 1 gives the page view all the height the bar leaves.
    todo->addWidget(QRPreview1, 1);

    connect(cbtFirst, &QToolButton::clicked, this, &TPreviewForm::cbtFirstClick);
    connect(cbtPrePage, &QToolButton::clicked, this, &TPreviewForm::cbtPrePageClick);
    connect(cbtPostPage, &QToolButton::clicked, this, &TPreviewForm::cbtPostPageClick);
    connect(cbtLast, &QToolButton::clicked, this, &TPreviewForm::cbtLastClick);
    connect(cbtZoomIn, &QToolButton::clicked, this, &TPreviewForm::cbtZoomInClick);
    connect(cbtZoomOut, &QToolButton::clicked, this, &TPreviewForm::cbtZoomOutClick);
    connect(cbtImprimir, &QPushButton::clicked, this, &TPreviewForm::cbtImprimirClick);
    connect(cbtCerrar, &QPushButton::clicked, this, &TPreviewForm::cbtCerrarClick);

    // The filter goes on every child existing at this point, so the keys of Tecla act whichever
    // control has the focus. Children created later do not get it.
    for (QWidget *control : findChildren<QWidget *>())
        control->installEventFilter(this);
    // The report is bound before showing, so the sheet already has its size at the first paint.
    QRPreview1->SetReport(informe);
    FormShow();
    // Without a window manager a maximised window keeps its size: fill the screen first.
    setGeometry(screen()->availableGeometry());
    showMaximized();
}

void TPreviewForm::FormShow()
{
    setWindowTitle(Rotulo(456));
    cbtImprimir->setText(Rotulo(457));
    cbtCerrar->setText(Rotulo(8));
    cbtCerrar->setToolTip(Rotulo(45));
    cbtZoomIn->setToolTip(Rotulo(458));
    cbtZoomOut->setToolTip(Rotulo(459));
    cbtFirst->setToolTip(Rotulo(460));
    cbtLast->setToolTip(Rotulo(461));
    cbtPrePage->setToolTip(Rotulo(462));
    cbtPostPage->setToolTip(Rotulo(463));
    // A screen reader names each button by its hint.
    for (QToolButton *boton : {cbtZoomIn, cbtZoomOut, cbtFirst, cbtLast, cbtPrePage, cbtPostPage})
        boton->setAccessibleName(boton->toolTip());
}

void TPreviewForm::cbtFirstClick()
{
    QRPreview1->SetPageNumber(1);
}

void TPreviewForm::cbtPrePageClick()
{
    // On page 1 this asks for page 0, which SetPageNumber clamps back to 1, so no bound check is
    // needed here.
    QRPreview1->SetPageNumber(QRPreview1->PageNumber() - 1);
}

void TPreviewForm::cbtPostPageClick()
{
    QRPreview1->SetPageNumber(QRPreview1->PageNumber() + 1);
}

void TPreviewForm::cbtLastClick()
{
    // A page count of 0 is raised to page 1 by SetPageNumber.
    QRPreview1->SetPageNumber(QRPreview1->Report() ? QRPreview1->Report()->PageCount() : 1);
}

void TPreviewForm::cbtZoomInClick()
{
    QRPreview1->SetZoom(QRPreview1->Zoom() + kPasoZoom);
}

void TPreviewForm::cbtZoomOutClick()
{
    QRPreview1->SetZoom(QRPreview1->Zoom() - kPasoZoom);
}

void TPreviewForm::cbtImprimirClick()
{
    // With no report bound, printing does nothing. ImprimeInforme shows its own failures, so its
    // result is not used here.
    if (QRPreview1->Report())
        ImprimeInforme(*QRPreview1->Report(), this);
}

void TPreviewForm::cbtCerrarClick()
{
    // close() runs closeEvent, which unbinds the report and calls AlCerrar; WA_DeleteOnClose then
    // deletes the window.
    close();
}

void TPreviewForm::keyPressEvent(QKeyEvent *evento)
{
    // Only a bare Escape closes. Keys Tecla does not take go on to QWidget.
    if (evento->key() == Qt::Key_Escape && !evento->modifiers())
        cbtCerrarClick();
    else if (!Tecla(evento))
        QWidget::keyPressEvent(evento);
}

bool TPreviewForm::eventFilter(QObject *objeto, QEvent *evento)
{
    // Before a button takes the arrows to move the focus, or the view Page Down to scroll.
    if (evento->type() == QEvent::KeyPress && Tecla(static_cast<QKeyEvent *>(evento)))
        return true;
    // Returning true eats the key so the child never sees it; every other event passes on.
    return QWidget::eventFilter(objeto, evento);
}

bool TPreviewForm::Tecla(const QKeyEvent *tecla)
{
    // Any key with Alt held is left to the controls.
    if (tecla->modifiers() & Qt::AltModifier)
        return false;
    // Ctrl matters only for Home and End; the other keys act the same with or without it.
    const bool control = tecla->modifiers() & Qt::ControlModifier;
    QScrollBar *vertical = QRPreview1->verticalScrollBar();
    QScrollBar *horizontal = QRPreview1->horizontalScrollBar();
    switch (tecla->key()) {
    case Qt::Key_PageDown: cbtPostPageClick(); break;
    case Qt::Key_PageUp: cbtPrePageClick(); break;
    case Qt::Key_Home: control ? cbtFirstClick() : vertical->setValue(vertical->minimum()); break;
    case Qt::Key_End: control ? cbtLastClick() : vertical->setValue(vertical->maximum()); break;
    case Qt::Key_Down: Baja(true); break;
    case Qt::Key_Up: Baja(false); break;
    case Qt::Key_Right: horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Left: horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Plus: cbtZoomInClick(); break;
    case Qt::Key_Minus: cbtZoomOutClick(); break;
    // False lets keyPressEvent or the filtered child handle the key.
    default: return false;
    }
    return true;
}

void TPreviewForm::Baja(bool abajo)
{
    QScrollBar *vertical = QRPreview1->verticalScrollBar();
    const int pagina = QRPreview1->PageNumber();
    // At the bottom, Down moves to the next page, which SetPageNumber shows from its top.
    if (abajo && vertical->value() == vertical->maximum()) {
        cbtPostPageClick();
    } else if (!abajo && vertical->value() == vertical->minimum()) {
        // At the top, Up moves to the previous page and shows its bottom. On page 1 the page does
        // not change, so the scroll stays put.
        cbtPrePageClick();
        if (QRPreview1->PageNumber() != pagina)
            vertical->setValue(vertical->maximum());
    } else {
        // Anywhere else, one single step of the scroll bar.
        vertical->triggerAction(abajo ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    }
}

void TPreviewForm::closeEvent(QCloseEvent *evento)
{
    // The report is unbound before AlCerrar runs. AlCerrar may be empty, hence the check.
    QRPreview1->SetReport(nullptr);
    if (AlCerrar)
        AlCerrar();
    evento->accept();
}

// ---- Printing ----

std::string PideFicheroPDF(QWidget *padre)
{
    QFileDialog dialogo(padre, Rotulo(881));
    // Qt's own dialog is used, so its name box can be found by object name in the timer below.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setNameFilter(Rotulo(882));
    // The name box takes the keys as soon as the dialog shows.
    QTimer::singleShot(0, &dialogo, [&dialogo] {
        if (auto *nombre = dialogo.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nombre->setFocus();
    });
    // Cancel, or no selection, returns an empty string, which ImprimeInforme treats as a cancel.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    QString ruta = dialogo.selectedFiles().constFirst();
    // For example, "informe" becomes "informe.pdf", while "a.PDF" is kept as it is.
    if (!ruta.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".pdf");
    return cp1252::fromQString(ruta);
}

bool ImprimeInforme(const TQuickRep &informe, QWidget *padre, bool conDialogo)
{
    // With no printer installed at all, the report goes to a PDF file and the print dialog is
    // never shown.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        const std::string ruta = PideFicheroPDF(padre);
        if (ruta.empty())
            return false;
        if (informe.GuardaPDF(ruta))
            return true;
        // The failure is logged and shown with the path appended to the text.
        WriteLog("[ Frmpreview::ImprimeInforme ] " + Idioma.GetTexto(883) + ruta);
        CajaMensaje(Idioma.GetTexto(883) + ruta, Idioma.GetTexto(1), IconoMensaje::Error);
        return false;
    }
    // HighResolution makes the printer work at the device's own resolution.
    QPrinter impresora(QPrinter::HighResolution);
    // With conDialogo false, the printer keeps QPrinter's defaults, the default printer.
    if (conDialogo) {
        QPrintDialog dialogo(&impresora, padre);
        if (dialogo.exec() != QDialog::Accepted)
            return false;
    }
    if (informe.Imprime(impresora))
        return true;
    CajaMensaje(Idioma.GetTexto(884), Idioma.GetTexto(1), IconoMensaje::Error);
    return false;
}
