// Helpers of the windows.
#include "Controles.h"

#include "General.h"
#include "Modmas.h"
#include "qcp1252.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Drops the key presses of DescartaTeclasAlt before the control sees them.
class FiltroTeclasAlt : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        // The cast is sound only because the early return leaves key presses alone.
        const auto *tecla = static_cast<const QKeyEvent *>(evento);
        const Qt::KeyboardModifiers m = tecla->modifiers();
        // Swallows the press only when Alt is held without Ctrl or Meta and the key types a
        // printable character. Every other event and key, including Ctrl+Alt combinations, goes on
        // to the control.
        return (m & Qt::AltModifier) && !(m & (Qt::ControlModifier | Qt::MetaModifier)) && !tecla->text().isEmpty() &&
               tecla->text().at(0).isPrint();
    }
};

// Rows of FilasParaAcentos: the text, centred as the delegate centres it, with as much room
// above its ascent as its highest accented capital needs, and below as its descenders.
class DelegadoAcentos : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override
    {
        QSize tamano = QStyledItemDelegate::sizeHint(opcion, indice);
        const QFontMetrics &fm = opcion.fontMetrics;
        const QRect letras =
            fm.tightBoundingRect(QString::fromUtf8("\u00C1\u00C9\u00CD\u00D3\u00DA\u00D1\u00C7gjpqy"));
        // A tight rectangle's top is negative above the baseline, so -top - ascent is how far the
        // highest capital pokes over the ascent. For example, with ascent 12 and top -14 the
        // overshoot is 2.
        const int sobra = std::max({0, -letras.top() - fm.ascent(), letras.bottom() - fm.descent()});
        // The overshoot is added both above and below, plus one pixel each, so the centred text
        // keeps it on both sides. With font height 15 and overshoot 2 the row is at least 21, and
        // never lower than the base hint.
        tamano.setHeight(std::max(tamano.height(), fm.height() + 2 * (sobra + 1)));
        return tamano;
    }
};

} // namespace

std::string TextoCaja(const QLineEdit *caja)
{
    return cp1252::fromQString(caja->text());
}

void PonTextoCaja(QLineEdit *caja, std::string_view texto)
{
    caja->setText(cp1252::toQString(texto));
}

int NumeroCaja(const QLineEdit *caja, int defecto)
{
    bool leido = false;
    // Empty text, non-digits such as "12a" or a value beyond int make toInt fail, giving defecto.
    const int n = caja->text().toInt(&leido);
    return leido ? n : defecto;
}

void PonNumeroCaja(QLineEdit *caja, int n)
{
    caja->setText(QString::number(n));
}

std::string LimpiaCaja(QLineEdit *caja)
{
    const std::string limpio = LimpiaTexto(TextoCaja(caja));
    // Writing the cleaned text back makes the box show exactly what is stored.
    PonTextoCaja(caja, limpio);
    return limpio;
}

std::string LimpiaCajaNif(QLineEdit *caja)
{
    // Capitals come after cleaning, and the box is rewritten again because LimpiaCaja already put
    // back the uncapitalised text.
    const std::string nif = NifMayusculas(LimpiaCaja(caja));
    PonTextoCaja(caja, nif);
    return nif;
}

QString Rotulo(int n)
{
    return cp1252::toQString(Idioma.GetTexto(n));
}

QString Rotulo(int n, QChar letra)
{
    // All '&' marks are dropped before the first letra (case-sensitive) gets one. "&Guardar" with
    // 'u' becomes "G&uardar"; a letra not in the text leaves no mnemonic.
    QString texto = Rotulo(n).remove(QLatin1Char('&'));
    if (const qsizetype i = texto.indexOf(letra); i >= 0)
        texto.insert(i, QLatin1Char('&'));
    return texto;
}

QStringList FiltrosTexto(int texto)
{
    QStringList filtros;
    const QStringList partes = Rotulo(texto).split('|');
    for (int i = 0; i < partes.size(); i += 2)
        filtros << partes[i].trimmed();
    return filtros;
}

void EnfocaCaja(QLineEdit *caja)
{
    SafeSetFocus(caja);
    caja->selectAll();
}

void SoloDigitos(std::initializer_list<QLineEdit *> cajas)
{
    for (QLineEdit *caja : cajas)
        caja->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), caja));
}

void SenalaRechazo(QLineEdit *caja, const std::string &motivo)
{
    // A default QPalette is the application's, so an empty reason restores the standard colours
    // rather than keeping the box's own. Only a non-empty reason starts from the box's palette.
    QPalette paleta;
    if (!motivo.empty()) {
        paleta = caja->palette();
        paleta.setColor(QPalette::Text, Qt::red);
    }
    caja->setPalette(paleta);
    caja->setToolTip(cp1252::toQString(motivo));
}

ImporteTecleado SenalaImporte(QLineEdit *caja, std::string_view moneda)
{
    const ImporteTecleado leido = LeeImporteTecleado(TextoCaja(caja), moneda);
    const bool vacia = caja->text().trimmed().isEmpty();
    // LeeImporteTecleado rejects an empty text too (text 203), but an empty box is left unmarked.
    SenalaRechazo(caja, leido.Rechazo && !vacia ? Idioma.GetTexto(leido.Rechazo) : std::string());
    return leido;
}

bool CompruebaImporte(QLineEdit *caja, std::string_view moneda)
{
    const ImporteTecleado leido = SenalaImporte(caja, moneda);
    // The mark is refreshed first, so the box is already red when the message appears.
    if (leido.Rechazo == 0 || caja->text().trimmed().isEmpty())
        return true;
    AvisoTexto(leido.Rechazo, 1, IconoMensaje::Error);
    EnfocaCaja(caja);
    return false;
}

bool CompruebaSufijo(QLineEdit *caja)
{
    const std::string sufijo = TextoCaja(caja);
    // The optional equals the string only when it holds a value equal to the text. "001" passes,
    // while "1" or " 001" normalise to something else and fail, so only three bare digits pass.
    if (SufijoBanco(sufijo) == sufijo)
        return true;
    AvisoTexto(756, 1, IconoMensaje::Error);
    EnfocaCaja(caja);
    return false;
}

bool CompruebaNif(QLineEdit *caja)
{
    const std::string motivo = MotivoNif(TextoCaja(caja));
    if (motivo.empty())
        return true;
    CajaMensaje(motivo, Idioma.GetTexto(1), IconoMensaje::Error);
    EnfocaCaja(caja);
    return false;
}

QString Etiqueta(int n)
{
    return Rotulo(n) + QStringLiteral(" :");
}

RespuestaMensaje AvisoTexto(int texto, int titulo, IconoMensaje icono, BotonesMensaje botones)
{
    return CajaMensaje(Idioma.GetTexto(texto), Idioma.GetTexto(titulo), icono, botones);
}

void OrdenTabulacion(std::initializer_list<QWidget *> controles)
{
    QWidget *anterior = nullptr;
    for (QWidget *control : controles) {
        // Each control is chained to the one before it; a list of fewer than two changes nothing.
        if (anterior)
            QWidget::setTabOrder(anterior, control);
        anterior = control;
    }
}

void DescartaTeclasAlt(QWidget *ventana)
{
    // One filter, owned by the window, serves every control.
    auto *filtro = new FiltroTeclasAlt(ventana);
    // Only controls that exist at the call are filtered, so it must run after the window's
    // controls are built.
    for (QWidget *control : ventana->findChildren<QWidget *>())
        if (control->window() == ventana) // not the dialogs it owns
            control->installEventFilter(filtro);
}

bool TeclaDeControl(const QKeyEvent *tecla, bool &adelante)
{
    const bool control = tecla->modifiers() & Qt::ControlModifier;
    // Ctrl+Tab, Ctrl+Backtab and F6 with any modifiers qualify. On false, adelante is left
    // untouched.
    if (!(control && (tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab)) && tecla->key() != Qt::Key_F6)
        return false;
    // Qt delivers Shift+Tab as Backtab, so Ctrl+Shift+Tab reads backwards through the key, and
    // Shift+F6 through the modifier.
    adelante = !(tecla->modifiers() & Qt::ShiftModifier) && tecla->key() != Qt::Key_Backtab;
    return true;
}

void ListaMonedas(QComboBox *lista)
{
    DBGetData("SELECT * FROM [_TiposMoneda()] WHERE Moneda_valida = True;", [lista](char *fila, char *, int) {
        const std::string descripcion = GetCampoTexto("Descripcion", fila), clave = GetCampoTexto("Id_moneda", fila);
        // Rows whose description or key is NULL are skipped. Items are appended to whatever the
        // combo already holds.
        if (descripcion != "NULL" && clave != "NULL")
            lista->addItem(cp1252::toQString(descripcion), QString::fromLatin1(clave.c_str()));
    });
    // Sorting the model by column 0 orders the items by their shown description after the load.
    lista->model()->sort(0);
}

int AnchoCaracteres(const QWidget *control, int caracteres)
{
    // The width is the advance of 'X' times the count; 10 characters at 7 pixels give 70.
    return control->fontMetrics().horizontalAdvance(QLatin1Char('X')) * caracteres;
}

void AnchoParaCaracteres(QLineEdit *caja, int caracteres, bool fijo)
{
    QStyleOptionFrame opcion;
    opcion.initFrom(caja);
    opcion.lineWidth = caja->hasFrame() ? caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, caja) : 0;
    // A password shows one mask character for each.
    const int caracter =
        caja->echoMode() == QLineEdit::Password
            ? caja->fontMetrics().horizontalAdvance(
                  QChar(caja->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opcion, caja)))
            : AnchoCaracteres(caja, 1);
    // As QLineEdit measures its own size: the text, its margins of 2 pixels and the frame.
    const QMargins margenes = caja->textMargins();
    // With 7-pixel characters, 10 of them and no extra margins, the content is 70 + 4 = 74, before
    // the style adds the frame.
    const int texto = caracter * caracteres + 4 + margenes.left() + margenes.right();
    const QSize contenido(texto, caja->sizeHint().height());
    const int ancho = caja->style()->sizeFromContents(QStyle::CT_LineEdit, &opcion, contenido, caja).width();
    if (fijo)
        caja->setFixedWidth(ancho);
    else
        caja->setMinimumWidth(ancho);
}

void AnchoParaCaracteres(QComboBox *lista, int caracteres)
{
    lista->setMinimumContentsLength(caracteres);
    // The combo then sizes to that many characters plus any icon instead of to its longest item.
    lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void FilasParaAcentos(QAbstractItemView *lista)
{
    // The view owns the delegate, which replaces any delegate it had.
    lista->setItemDelegate(new DelegadoAcentos(lista));
}
