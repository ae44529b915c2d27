// In-place editing of a bill's amount (bills grid, column 5) and of a batch's description
// (batches grid, column 3): cell mode, the editor, the save with its lock check, and the
// keys and hints of both grids.
#include "Frmmain.h"

#include "Aplicacion.h"
#include "Controles.h"
#include "Frmmsg.h"
#include "General.h"
#include "ModeloRecibos.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "qcp1252.h"
#include "regional.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QTreeWidget>

namespace {

constexpr int kColImporte = TModeloRecibos::ColImporte;
constexpr int kColDescripcion = 3;
constexpr int kMaxDescripcion = 50;

std::string Texto(int n)
{
    return Idioma.GetTexto(n);
}

// A screen amount ("1.234,50") in the user's separators as the editor shows it: no grouping.
std::string ImporteParaEditar(std::string texto, const std::string &moneda)
{
    std::erase(texto, regional::thousandsSeparator());
    std::replace(texto.begin(), texto.end(), regional::decimalSeparator(), '.');
    texto = FormatImporteSQL(texto, moneda);
    // Whatever FormatImporteSQL returns gets its '.' turned back into the user's decimal
    // separator, so the editor never shows grouping.
    std::replace(texto.begin(), texto.end(), '.', regional::decimalSeparator());
    return texto;
}

// The drawing of the grid plus its cell editor, which only the window commits.
class TEditaCelda : public TPintaCelda {
public:
    // Keeps the window and the grid so the editor's keys and focus loss can be routed back to the
    // window for that grid.
    TEditaCelda(TipoGrid tipo, TFormMain *ventana, QTableView *grid)
        : TPintaCelda(tipo, grid), m_ventana(ventana), m_grid(grid)
    {
    }

    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // One frameless QLineEdit per cell. On the bills grid each text change runs SenalaImporte
        // with the batch currency; on the batches grid the length is capped instead.
        auto *editor = new QLineEdit(padre);
        editor->setFrame(false);
        if (m_grid == m_ventana->lstGridDocumentos)
            connect(editor, &QLineEdit::textChanged, editor,
                    [this, editor] { SenalaImporte(editor, m_ventana->MonedaRemesa); });
        else
            editor->setMaxLength(kMaxDescripcion);
        // The delegate filters its own editors, so eventFilter sees their keys and focus loss. The
        // const_cast is needed because createEditor is const while installEventFilter takes a
        // non-const object.
        editor->installEventFilter(const_cast<TEditaCelda *>(this));
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *linea = static_cast<QLineEdit *>(editor);
        // Loads the editor only once: later calls return here, so they neither overwrite what the
        // user typed nor connect a second handler. The text is set before the connection is made,
        // so loading it does not count as a change.
        if (linea->property("preparado").toBool())
            return;
        linea->setProperty("preparado", true);
        linea->setText(index.data().toString());
        // On both grids, each user change is copied into EdicionCelda.TextoEditado and flags
        // Cambiada. PonTextoCelda blocks signals, so its resets do not reach this handler.
        connect(linea, &QLineEdit::textChanged, m_ventana,
                [this](const QString &texto) { m_ventana->lstGridDocumentosSetEditText(cp1252::fromQString(texto)); });
    }

    // Committed only by the window's save.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

    // Return, Enter and Escape go to the window's TeclaCelda and are swallowed. Tab and the
    // vertical movement keys are swallowed so the view cannot move to another cell during an edit.
    // Every other key reaches the editor.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(evento)->key();
            switch (tecla) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
                m_ventana->TeclaCelda(m_grid, tecla);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                return true;
            default:
                return false;
            }
        }
        if (evento->type() == QEvent::FocusOut) {
            const auto razon = static_cast<QFocusEvent *>(evento)->reason();
            QWidget *foco = QApplication::focusWidget();
            // Focus must have landed on some widget other than the editor, outside the grid and
            // not on the grid itself; with no focus widget at all, nothing is saved.
            const bool fuera = foco && foco != objeto && !m_grid->isAncestorOf(foco) && foco != m_grid;
            // Focus lost to another window, a popup or a modal box such as the save's own message
            // boxes does not save. The event is still passed on to the editor.
            if (fuera && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason
                && !QApplication::activeModalWidget())
                m_ventana->SalidaGrid(m_grid);
            return false;
        }
        return false;
    }

private:
    TFormMain *m_ventana;
    QTableView *m_grid;
};

} // namespace

// ---- Cell mode ----

bool TFormMain::SeleccionSimple(const QTableView *grid)
{
    // Cell mode is simply item-wise selection; SalirModoCelda restores row-wise selection for row
    // mode.
    return grid->selectionBehavior() == QAbstractItemView::SelectItems;
}

void TFormMain::PreparaEdicionCeldas()
{
    lstGridDocumentos->setItemDelegate(new TEditaCelda(GridRecibos, this, lstGridDocumentos));
    lstGridRemesas->setItemDelegate(new TEditaCelda(GridRemesas, this, lstGridRemesas));
    // Lets the viewports receive mouse moves with no button held, which the hint handlers at the
    // end rely on.
    for (QTableView *grid : std::initializer_list<QTableView *>{lstGridDocumentos, lstGridRemesas})
        grid->viewport()->setMouseTracking(true);
}

QLineEdit *TFormMain::EditorCelda(QTableView *grid) const
{
    // Fila is 1-based, hence Fila - 1. Returns null when no edit is pending or the edit's cell has
    // no open editor; callers then fall back to the model's text.
    if (!EdicionCelda.Pendiente() || !grid->isPersistentEditorOpen(grid->model()->index(EdicionCelda.Fila - 1, EdicionCelda.Columna)))
        return nullptr;
    return qobject_cast<QLineEdit *>(
        grid->indexWidget(grid->model()->index(EdicionCelda.Fila - 1, EdicionCelda.Columna)));
}

void TFormMain::EntraModoCelda(QTableView *grid, int fila, int columna)
{
    // fila is 1-based, as everywhere in EdicionCelda.
    const QModelIndex celda = grid->model()->index(fila - 1, columna);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->selectionModel()->setCurrentIndex(celda, QItemSelectionModel::ClearAndSelect);
    std::string texto = cp1252::fromQString(celda.data().toString());
    std::string id = cp1252::fromQString(grid->model()->index(fila - 1, 0).data().toString());
    // For bills the ungrouped amount is written into the model before the editor opens, so
    // setEditorData reads it. The row id comes from the model instead of column 0's text.
    if (grid == lstGridDocumentos) {
        // The amount without grouping, with the user's decimal separator.
        texto = ImporteParaEditar(texto, MonedaRemesa);
        ModeloRecibos->SetCelda(fila - 1, columna, texto);
        id = std::to_string(ModeloRecibos->IdFila(fila - 1));
    }
    // Read after that rewrite, so for bills it holds the ungrouped form, not the grouped one shown
    // before.
    TextoAntesEdicion = cp1252::fromQString(celda.data().toString());
    // The edit must be recorded before the editor opens: EditorCelda only finds the editor when an
    // edit is pending at this row and column.
    EdicionCelda = {texto, "", columna, fila, true, id};
    grid->openPersistentEditor(celda);
    if (QLineEdit *editor = EditorCelda(grid)) {
        editor->setFocus();
        editor->selectAll();
    }
}

void TFormMain::lstGridDocumentosSetEditText(const std::string &texto)
{
    EdicionCelda.TextoEditado = texto;
    EdicionCelda.Cambiada = true;
}

void TFormMain::SalirModoCelda(QTableView *grid)
{
    const QModelIndex actual = grid->currentIndex();
    // Closes editors in both editable columns on every row of whichever grid is given, not only
    // the current cell. The current row is then reselected whole at column 0.
    for (int fila = 0; fila < grid->model()->rowCount(); ++fila)
        for (int columna : {kColImporte, kColDescripcion})
            if (grid->isPersistentEditorOpen(grid->model()->index(fila, columna)))
                grid->closePersistentEditor(grid->model()->index(fila, columna));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (actual.isValid())
        grid->selectionModel()->setCurrentIndex(grid->model()->index(actual.row(), 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    SafeSetFocus(grid);
}

void TFormMain::TerminaEdicion(QTableView *grid)
{
    // The record is cleared before the editor closes, so any focus loss from the closing editor
    // reaches SalidaGrid with nothing pending and cannot save twice.
    EdicionCelda = STREdicionCelda();
    SalirModoCelda(grid);
}

// The text of the cell being edited: the editor's while it shows.
std::string TFormMain::TextoCeldaEditada(QTableView *grid) const
{
    if (QLineEdit *editor = EditorCelda(grid))
        return cp1252::fromQString(editor->text());
    return cp1252::fromQString(grid->model()->index(EdicionCelda.Fila - 1, EdicionCelda.Columna).data().toString());
}

void TFormMain::PonTextoCelda(QTableView *grid, const std::string &texto)
{
    if (QLineEdit *editor = EditorCelda(grid)) {
        // Without the blocker this programmatic text would come back through the textChanged
        // handler and flag the edit as changed.
        const QSignalBlocker bloqueo(editor);
        editor->setText(cp1252::toQString(texto));
    }
    // The model is updated as well: bills through ModeloRecibos, batches through the table item,
    // which is skipped if absent.
    if (grid == lstGridDocumentos)
        ModeloRecibos->SetCelda(EdicionCelda.Fila - 1, EdicionCelda.Columna, texto);
    else if (QTableWidgetItem *item = lstGridRemesas->item(EdicionCelda.Fila - 1, EdicionCelda.Columna))
        item->setText(cp1252::toQString(texto));
}

bool TFormMain::EdicionCambiada() const
{
    // Changed when the editor reported a change, or when a non-empty starting text differs from
    // the last typed text.
    return (!EdicionCelda.TextoAnterior.empty() && EdicionCelda.TextoAnterior != EdicionCelda.TextoEditado)
           || EdicionCelda.Cambiada;
}

// Saves the pending edit (an empty amount counts as 0); true when it ended.
bool TFormMain::GuardaEdicion(QTableView *grid)
{
    if (!EdicionCelda.Pendiente())
        return true;
    std::string texto = TextoCeldaEditada(grid);
    if (grid == lstGridDocumentos && texto.empty())
        texto = "0";
    // A refused save leaves the edit pending and its editor open.
    if (!GuardaCelda(texto, EdicionCelda.Columna, EdicionCelda.Fila))
        return false;
    TerminaEdicion(grid);
    return true;
}

void TFormMain::TeclaCelda(QTableView *grid, int tecla)
{
    ComandoEnCurso comando(this);
    // Escape works in two steps. If the text differs from the starting one, the first press puts
    // it back and keeps editing; a press with the text unchanged ends the edit. For example,
    // starting "12,00" and typing "15": the first Escape shows "12,00" again, the second closes.
    if (tecla == Qt::Key_Escape) {
        if (EdicionCelda.Pendiente() && TextoCeldaEditada(grid) != EdicionCelda.TextoAnterior)
            PonTextoCelda(grid, EdicionCelda.TextoAnterior);
        else
            TerminaEdicion(grid);
        return;
    }
    // Return or Enter on a pending edit with no change does nothing. With nothing pending,
    // GuardaEdicion returns at once.
    if (EdicionCelda.Pendiente() && !EdicionCambiada())
        return;
    GuardaEdicion(grid);
}

bool TFormMain::TecleaEnRecibo(const QKeyEvent &tecla)
{
    const QString texto = tecla.text();
    // A printable character typed without Ctrl, Alt or Meta counts as typing.
    const bool escribe = !texto.isEmpty() && texto.at(0).isPrint()
                         && !(tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // False lets the key go on: in cell mode, or for any key that is neither F2 nor typing.
    if (SeleccionSimple(lstGridDocumentos) || (tecla.key() != Qt::Key_F2 && !escribe))
        return false;
    // Only F2, a digit, ',' or '.' opens the amount editor. Other printable keys are consumed with
    // no effect.
    const bool importe = !escribe || (texto.size() == 1 && (texto.at(0).isDigit() || texto == u"," || texto == u"."));
    if (const int fila = FilaActualRecibos(); fila > 0 && importe && !m_ocupado) {
        EntraModoCelda(lstGridDocumentos, fila, kColImporte);
        // The editor opens with its text selected, so the typed character replaces it. Typing "7"
        // on a row leaves "7" in the editor.
        if (QLineEdit *editor = EditorCelda(lstGridDocumentos); editor && escribe)
            editor->insert(texto);
    }
    return true;
}

void TFormMain::SalidaGrid(QTableView *grid)
{
    // A save already running, or no pending edit, ends here. Both guards prevent a second save
    // triggered by focus changes during a save.
    if (m_guardandoCelda || !EdicionCelda.Pendiente())
        return;
    ComandoEnCurso comando(this);
    GuardaEdicion(grid);
}

// ---- Saving ----

bool TFormMain::GuardaCelda(const std::string &texto, int columna, int fila)
{
    // Rows are 1-based; below 1 nothing is saved and the edit stays open.
    if (fila < 1)
        return false;
    m_guardandoCelda = true;
    bool terminada = true;
    // The visible panel picks the save. A column other than that panel's editable one counts as
    // ended without any write.
    if (!panelGrdDocumentos->isHidden())
        terminada = columna != kColImporte || GuardaImporte(texto, fila);
    else if (!panelGrdRemesas->isHidden())
        terminada = columna != kColDescripcion || GuardaDescripcion(texto, fila);
    m_guardandoCelda = false;
    return terminada;
}

bool TFormMain::GuardaImporte(const std::string &texto, int fila)
{
    // The id taken when editing began wins; the model's row id is used only when none was taken.
    const std::string id = EdicionCelda.Id.empty() ? std::to_string(ModeloRecibos->IdFila(fila - 1)) : EdicionCelda.Id;
    const std::string moneda = MonedaRemesa;
    // Lock refusals return true, so the edit ends with the old amount restored. Unreadable or zero
    // amounts return false, leaving the edit open.
    auto rechaza = [&](int mensaje) {
        CajaMensaje(Texto(mensaje), Texto(6), IconoMensaje::Informacion);
        PonTextoCelda(lstGridDocumentos, EdicionCelda.TextoAnterior);
        return true;
    };
    // A send of the batch in another copy holds the database until it ends: said at once.
    if (QTreeWidgetItem *nodo = NodoSeleccionado();
        nodo && App().Multiuser && App().Multiuser->RemesaCompartidaPorOtra(Numero(IdNodo(nodo))))
        return rechaza(840);
    if (App().Multiuser && App().Multiuser->GetBloqueoDocumento(Numero(id)) > 0)
        return rechaza(642);

    // An amount that does not read keeps its text; a zero one gets the old amount back.
    const ImporteTecleado leido = LeeImporteTecleado(texto, moneda);
    // Zero means no digit 1–9 in the SQL form; "0.00", for example, is zero.
    const bool cero = leido.Rechazo == 0 && leido.SQL.find_first_of("123456789") == std::string::npos;
    if (leido.Rechazo != 0 || cero) {
        CajaMensaje(Texto(cero ? 203 : leido.Rechazo), Texto(1), IconoMensaje::Error);
        // For zero, and for rejection 203, the old amount goes back; any other rejection leaves
        // the typed text for correction.
        if (cero || leido.Rechazo == 203)
            PonTextoCelda(lstGridDocumentos, EdicionCelda.TextoAnterior);
        return false;
    }
    const std::string &importe = leido.SQL;

    const std::string contravalor = GetContravalor(importe, moneda);
    int filas = 0;
    // Block<1 makes a row locked since the check update nothing. An error or 0 affected rows is
    // then reported as the same lock refusal.
    const std::string error = DBExecSQL(
        FormateaTexto("UPDATE OR FAIL [Documentos()] SET %s WHERE [Documentos()].Id_documento = %s AND Block<1;",
                      "[Documentos()].Importe=" + importe + ", [Documentos()].Contravalor=" + contravalor, id),
        filas);
    if (!error.empty() || filas == 0)
        return rechaza(642);
    // After a save the cell shows the formatted amount and the counter-value column is refreshed.
    // The batch totals, info panel and bill index are rebuilt, and other copies are notified when
    // multiuser is active.
    PonTextoCelda(lstGridDocumentos, FormatImporte(importe, moneda));
    ModeloRecibos->SetCelda(fila - 1, TModeloRecibos::ColContravalor, FormatContravalor(importe, moneda));
    QTreeWidgetItem *nodo = NodoSeleccionado();
    if (nodo)
        ActualizaTotalesRemesa(Numero(IdNodo(nodo)));
    ActualizaPanelInfo();
    InicIndiceRecibos();
    if (nodo && App().Multiuser)
        App().Multiuser->NotificaActualizacion(NIVEL_DOCUMENTOS, Numero(IdNodo(nodo)));
    return true;
}

bool TFormMain::GuardaDescripcion(const std::string &texto, int fila)
{
    const std::string id =
        EdicionCelda.Id.empty() ? cp1252::fromQString(lstGridRemesas->item(fila - 1, 0)->text()) : EdicionCelda.Id;
    // Restores the text captured before editing, since a description needs no reformatting.
    auto restaura = [&](int mensaje, int titulo) {
        CajaMensaje(Texto(mensaje), Texto(titulo), IconoMensaje::Informacion);
        PonTextoCelda(lstGridRemesas, TextoAntesEdicion);
    };
    // A locked batch ends the edit (true) with the old description back.
    if (App().Multiuser && App().Multiuser->GetBloqueoRemesa(Numero(id)) > 0) {
        restaura(643, 6);
        return true;
    }
    // A blank description is refused and restored, but the edit stays open (false).
    if (Recorta(texto).empty()) {
        restaura(195, 196);
        return false;
    }
    const std::string limpio = LimpiaTexto(texto);
    int filas = 0;
    // The cleaned text goes into a quoted SQL literal with its quotes doubled. Block<1 plays the
    // same role as for amounts.
    const std::string error =
        DBExecSQL(FormateaTexto("UPDATE OR FAIL [Remesas()] SET %s WHERE [Remesas()].Id_remesa = %s  AND Block<1;",
                                "[Remesas()].Descripcion='" + DoblaComillas(limpio) + "' ", id),
                  filas);
    if (!error.empty() || filas == 0) {
        restaura(643, 6);
        return true;
    }
    // On success, both the grid cell and the batch's tree node show the cleaned text.
    PonTextoCelda(lstGridRemesas, limpio);
    SetTextoNodo(id, limpio);
    if (QTreeWidgetItem *nodo = NodoSeleccionado(); nodo && App().Multiuser)
        App().Multiuser->NotificaActualizacion(NIVEL_REMESAS, Numero(IdNodo(nodo)));
    return true;
}

// ---- Keys ----

bool TFormMain::TeclaRecibosCelda(int tecla)
{
    // True means the key was handled here.
    const bool celda = SeleccionSimple(lstGridDocumentos);
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In cell mode Return saves only a changed edit; in row mode it runs the modify action
        // when enabled.
        if (celda && EdicionCelda.Pendiente()) {
            if (EdicionCambiada())
                GuardaEdicion(lstGridDocumentos);
        } else if (!celda && cbtModificacion->isEnabled()) {
            cbtModificacion->trigger();
        }
        return true;
    case Qt::Key_Escape:
        TeclaCelda(lstGridDocumentos, tecla);
        return true;
    case Qt::Key_Insert:
        // Insert and Delete act only in row mode; in cell mode they are swallowed.
        if (!celda && cbtAlta->isEnabled())
            cbtAlta->trigger();
        return true;
    case Qt::Key_Delete:
        if (!celda && cbtBaja->isEnabled()) {
            cbtBaja->trigger();
            ActualizaPanelInfo();
        }
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Home:
    case Qt::Key_End:
        // In cell mode horizontal keys are swallowed, so the editing cell stays current; in row
        // mode they pass to the grid.
        return celda; // in cell mode only the amount column
    default:
        return false;
    }
}

bool TFormMain::lstGridRemesasKeyDown(int tecla)
{
    const bool celda = SeleccionSimple(lstGridRemesas);
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no cell mode or no valid edit position, Return falls back to the row-mode modify
        // action.
        if (!celda || EdicionCelda.Columna < 1 || EdicionCelda.Fila < 1) {
            if (!celda && cbtModificacion->isEnabled())
                cbtModificacion->trigger();
        } else if (EdicionCambiada()) {
            GuardaEdicion(lstGridRemesas);
        }
        return true;
    case Qt::Key_Escape:
        TeclaCelda(lstGridRemesas, tecla);
        return true;
    case Qt::Key_Down: {
        const QModelIndexList filas = lstGridRemesas->selectionModel()->selectedRows();
        // Down on the last row, with exactly that one row selected in row mode, adds a new batch
        // instead of moving.
        const bool ultima = filas.size() == 1 && filas.first().row() == lstGridRemesas->rowCount() - 1;
        if (ultima && !celda && cbtAlta->isEnabled()) {
            cbtAlta->trigger();
            return true;
        }
        return celda;
    }
    case Qt::Key_Insert:
        if (!celda && cbtAlta->isEnabled())
            cbtAlta->trigger();
        return true;
    case Qt::Key_Delete:
        if (!celda && cbtBaja->isEnabled())
            cbtBaja->trigger();
        return true;
    case Qt::Key_F2:
        // F2 opens the description editor on the selected row, only in row mode.
        if (const int fila = FilaSeleccion(lstGridRemesas); !celda && fila > 0)
            EntraModoCelda(lstGridRemesas, fila, kColDescripcion);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
        return celda;
    default:
        return false;
    }
}

// ---- Hints ----

void TFormMain::lstGridDocumentosMouseMove(const QPoint &punto)
{
    const QModelIndex celda = lstGridDocumentos->indexAt(punto);
    QString pista;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (celda.isValid() && celda.column() == TModeloRecibos::ColEstado) {
        const QString estado = celda.data().toString();
        // Status cells "TRUE" and "FALSE" get a hint; any other value gets none. Setting the
        // tooltip on the viewport makes it follow the hovered cell, and an empty hint clears it.
        pista = estado == u"TRUE" ? QStringLiteral("Activado") : estado == u"FALSE" ? QStringLiteral("Desactivado") : QString();
    } else if (celda.isValid() && celda.column() == kColImporte) {
        // The pointing hand marks the amount column, where typing or F2 opens the editor.
        cursor = Qt::PointingHandCursor;
    }
    lstGridDocumentos->viewport()->setCursor(cursor);
    lstGridDocumentos->viewport()->setToolTip(pista);
}

void TFormMain::lstGridRemesasMouseMove(const QPoint &punto)
{
    const QModelIndex celda = lstGridRemesas->indexAt(punto);
    QString pista;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    const QString valor = celda.isValid() ? celda.data().toString() : QString();
    if (celda.isValid() && celda.column() == 1) {
        // Column 1's "ESP" and "EUR" get a currency name; other values get no hint.
        pista = valor == u"ESP" ? QStringLiteral("Peseta") : valor == u"EUR" ? QStringLiteral("Euro") : QString();
    } else if (celda.isValid() && celda.column() == 2) {
        // Any value other than the literal text "NULL" is shown after message 197 and gets the
        // pointing hand; "NULL" shows message 198.
        const bool generada = valor != u"NULL";
        pista = cp1252::toQString(generada ? Texto(197) + cp1252::fromQString(valor) : Texto(198));
        if (generada)
            cursor = Qt::PointingHandCursor;
    } else if (celda.isValid() && celda.column() == kColDescripcion) {
        cursor = Qt::PointingHandCursor;
    }
    lstGridRemesas->viewport()->setCursor(cursor);
    lstGridRemesas->viewport()->setToolTip(pista);
}
