// The main window's record commands: add, modify and delete batches through the batch
// editor, delete, activate and deactivate the marked bills (adding and modifying a bill:
// FrmmainDocumentos.cpp), the batch currency switch, the template designer, the CSB import
// and the send file.
#include "Frmmain.h"

#include "Altarapida.h"
#include "Aplicacion.h"
#include "Aplicaplantillas.h"
#include "Cambiomoneda.h"
#include "Controles.h"
#include "Editremesas.h"
#include "Exportar.h"
#include "General.h"
#include "FrmmainProgreso.h"
#include "ModeloRecibos.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "Proceso.h"
#include "Remesas.h"
#include "Unidefinirimport.h"
#include "Uniimportuser.h"
#include "qcp1252.h"

#include <functional>
#include <memory>
#include <QProgressBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Tells other running copies, through the coordinator, that data at level nivel changed for the
// node's id. It does nothing when there is no coordinator or no node.
void Notifica(int nivel, const QTreeWidgetItem *nodo)
{
    if (_multiuser *m = App().Multiuser; m && nodo)
        m->NotificaActualizacion(nivel, Numero(TFormMain::IdNodo(nodo)));
}

bool RemesaRetenida(const std::string &id)
{
    // Without a coordinator no batch counts as held. With one, a batch is held when the
    // coordinator's lock value for it is above zero.
    _multiuser *m = App().Multiuser;
    return m && m->GetBloqueoRemesa(Numero(id)) > 0;
}

// The number of bills of the batch.
size_t NumeroRecibos(int idRemesa)
{
    size_t n = 0;
    // COUNT(*) gives a single row, so the callback sets n once. If no row comes back, n stays 0.
    DBGetData("SELECT COUNT(*) AS N FROM [Documentos()] WHERE Id_remesa=" + std::to_string(idRemesa) + ";",
              [&n](char *fila, char *, int) { n = size_t(Numero(GetCampo("N", fila))); });
    return n;
}

// Runs a command on n marked bills as a long run: the coordination paused, the wait cursor
// and, for many bills, the progress on the bar.
ResultadoRecibos EnRecibos(QProgressBar *barra, size_t n,
                           const std::function<ResultadoRecibos(const ProgresoRecibos &)> &orden)
{
    // The objects are destroyed in reverse order, so the progress and the cursor are restored
    // before the coordination resumes.
    PausaMultiusuario pausa(App().Multiuser);
    CursorEspera espera;
    Progreso progreso(barra, n);
    return orden(progreso.Funcion());
}

// What a command on bills tells: a failure, and with textoRetenidos the bills another copy
// kept, once.
void Informa(const ResultadoRecibos &hecho, int textoRetenidos)
{
    // The two reports are independent: one command can show both the error box and the notice
    // about held bills.
    if (!hecho.Error.empty())
        CajaMensaje(hecho.Error, ::Idioma.GetTexto(1), IconoMensaje::Error);
    if (hecho.Retenidos > 0)
        AvisoTexto(textoRetenidos, 6, IconoMensaje::Informacion);
}

} // namespace

// Each toolbar button and its menu entry reach the same handler. Select and deselect pass their
// own action, so one handler can tell activating from deactivating.
void TFormMain::ConectaComandos()
{
    Conecta(cbtAlta, &TFormMain::cbtAltaClick);
    Conecta(mainMenuAlta, &TFormMain::cbtAltaClick);
    Conecta(cbtModificacion, &TFormMain::cbtModificacionClick);
    Conecta(mainMenuModificacion, &TFormMain::cbtModificacionClick);
    Conecta(cbtBaja, &TFormMain::cbtBajaClick);
    Conecta(mainMenuBaja, &TFormMain::cbtBajaClick);
    Conecta(cbtSeleccionar, [this] { cbtSeleccionarClick(cbtSeleccionar); });
    Conecta(cbtDeseleccionar, [this] { cbtSeleccionarClick(cbtDeseleccionar); });
    Conecta(mainMenuSeleccionar, [this] { mainMenuSeleccionarClick(mainMenuSeleccionar); });
    Conecta(mainMenuDeseleccionar, [this] { mainMenuSeleccionarClick(mainMenuDeseleccionar); });
    Conecta(cbtImportar, &TFormMain::cbtImportarClick);
    Conecta(mainMenuImportar, &TFormMain::cbtImportarClick);
    // The toolbar's export button opens the same send-file dialog as the menu entry.
    Conecta(cbtExportar, &TFormMain::mainMenuFicheroClick);
    Conecta(mainMenuFichero, &TFormMain::mainMenuFicheroClick);
    Conecta(Importacin1, &TFormMain::MNUImportarficherodelusuario1Click);
    Conecta(cbtAltaRapida, &TFormMain::cbtAltaRapidaClick);
    Conecta(MNUAltarpidaremesas1, &TFormMain::cbtAltaRapidaClick);
    Conecta(MNUDefinirplantillaimportacinsecuencial, &TFormMain::MNUDefinirplantillaimportacinsecuencialClick);
    Conecta(BTNCambiaMoneda, &TFormMain::BTNCambiaMonedaClick);
    Conecta(MNUCambiarMonedaRemesa, &TFormMain::BTNCambiaMonedaClick);
    Conecta(cbtGestionPlantillas, &TFormMain::mainMenuGestionPlantillasClick);
    Conecta(mainMenuGestionPlantillas, &TFormMain::mainMenuGestionPlantillasClick);
}

void TFormMain::mainMenuGestionPlantillasClick()
{
    Inactividad.Reinicia();
    MuestraPlantillas();
}

void TFormMain::MNUImportarficherodelusuario1Click()
{
    TFRMImportuser importacion(this);
    importacion.exec();
}

void TFormMain::MNUDefinirplantillaimportacinsecuencialClick()
{
    TFRMDefinirimport editor(this);
    editor.exec();
}

// ---- Send file ----

void TFormMain::mainMenuFicheroClick()
{
    // However the dialog ended, the other copies are told at batch level about the selected node.
    App().FormExportar->exec();
    Notifica(NIVEL_REMESAS, NodoSeleccionado());
}

// ---- Add and modify ----

void TFormMain::cbtAltaClick()
{
    Inactividad.Reinicia();
    // When the bill grid is showing, the command adds a bill. When neither grid shows, nothing
    // happens.
    if (!panelGrdDocumentos->isHidden()) {
        AltaDocumento();
        return;
    }
    if (panelGrdRemesas->isHidden())
        return;
    // Only the mode is new; the editor gets the other fields of DatosRemesa as they stand.
    DatosRemesa.Modo = RegistroNuevo;
    TFormEditRemesas *editor = App().FormEditRemesas;
    editor->SetRemesaData(RegistroNuevo, DatosRemesa.Id_remesa, DatosRemesa.Id_moneda, DatosRemesa.Id_plantilla,
                          DatosRemesa.Con_emision, DatosRemesa.Descripcion);
    editor->setWindowTitle(Rotulo(449));
    // If the editor added a row, the cursor goes to the last one. For example, 5 rows before and 6
    // after gives QuedaEnGrid(…, 6), which selects index 5.
    const int filas = lstGridRemesas->rowCount();
    editor->Muestra();
    if (lstGridRemesas->rowCount() > filas)
        QuedaEnGrid(lstGridRemesas, lstGridRemesas->rowCount()); // the new batch
    if (QTreeWidgetItem *nodo = NodoSeleccionado())
        ActualizaMenus(nodo);
}

void TFormMain::cbtModificacionClick()
{
    Inactividad.Reinicia();
    if (!panelGrdDocumentos->isHidden()) {
        ModificaDocumento();
        return;
    }
    // The selected row is 1-based, and 0 means no selection, as its use in item(fila - 1, 0)
    // shows.
    const int fila = FilaSeleccion(lstGridRemesas);
    if (panelGrdRemesas->isHidden() || fila == 0)
        return;
    const QTableWidgetItem *celda = lstGridRemesas->item(fila - 1, 0);
    const std::string id = celda ? cp1252::fromQString(celda->text()) : std::string();
    // A batch held by another copy is neither loaded nor opened; only the notice shows.
    if (RemesaRetenida(id)) {
        AvisoTexto(641, 6, IconoMensaje::Informacion);
        return;
    }
    // DatosRemesa is reset first, so no field of the previously loaded batch survives into this
    // one.
    DatosRemesa = STRRemesa();
    CargaRemesa(id);
    DatosRemesa.Modo = RegistroModificar;
    TFormEditRemesas *editor = App().FormEditRemesas;
    editor->SetRemesaData(RegistroModificar, DatosRemesa.Id_remesa, DatosRemesa.Id_moneda, DatosRemesa.Id_plantilla,
                          DatosRemesa.Con_emision, DatosRemesa.Descripcion);
    // Another copy may have taken the batch since the look: then nothing opens.
    _multiuser *m = App().Multiuser;
    // Without a coordinator, or when the lock is refused, the editor stays closed. DatosRemesa has
    // already been loaded by then.
    if (!m || !m->BloqueaRemesa(Numero(id), false))
        return;
    editor->setWindowTitle(Rotulo(448));
    editor->Muestra();
}

void TFormMain::cbtAltaRapidaClick()
{
    if (App().FRMAltaRapida->exec() != QDialog::Accepted)
        return;
    // The id is read before the tree is rebuilt.
    const int id = GetUltimaRemesa();
    CargaArbol(IdEmpresa);
    // The first top-level node is selected and the menus are updated first, so the menus match a
    // real node even if the batch is not found.
    if (QTreeWidgetItem *primero = treeInfoGlobal->topLevelItem(0)) {
        treeInfoGlobal->setCurrentItem(primero);
        ActualizaMenus(primero);
    }
    // The whole tree is walked. The first batch node with that id wins, and its parent, not the
    // batch node itself, becomes the selection.
    for (QTreeWidgetItemIterator i(treeInfoGlobal); *i; ++i)
        if (GetNivelNodo(*i) == ArbolRemesa && Numero(IdNodo(*i)) == id && (*i)->parent()) {
            treeInfoGlobal->setCurrentItem((*i)->parent());
            break;
        }
    Notifica(NIVEL_REMESAS, NodoSeleccionado());
}

// ---- Delete ----

void TFormMain::cbtBajaClick()
{
    Inactividad.Reinicia();
    // Here the batch grid is checked before the bill grid, the reverse of the add and modify
    // commands.
    if (!panelGrdRemesas->isHidden())
        BajaRemesas();
    else if (!panelGrdDocumentos->isHidden())
        BajaRecibos();
}

void TFormMain::BajaRemesas()
{
    const int primera = FilaSeleccion(lstGridRemesas);
    if (primera == 0)
        return;
    // ultima becomes the lowest bottom row among the selected ranges, and never less than the
    // first selected row's index. For example, primera 3 and a range covering rows 2 to 4 reads
    // rows 2, 3 and 4.
    int ultima = primera - 1;
    for (const QTableWidgetSelectionRange &rango : lstGridRemesas->selectedRanges())
        ultima = std::max(ultima, rango.bottomRow());
    // The batches are those selected now, whatever the grid shows later.
    std::vector<std::string> ids;
    // Cells that are missing or empty, such as rows blanked by an earlier deletion, give no id.
    for (int fila = primera - 1; fila <= ultima; ++fila)
        if (const QTableWidgetItem *celda = lstGridRemesas->item(fila, 0); celda && !celda->text().isEmpty())
            ids.push_back(cp1252::fromQString(celda->text()));
    // The confirmation comes after the ids are collected, and No is the default.
    if (AvisoTexto(191, 192, IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo) != RespuestaSi)
        return;
    // The node is taken before any deletion, because the loop removes tree nodes.
    QTreeWidgetItem *nodo = NodoSeleccionado();
    bool borrada = false;
    for (const std::string &id : ids) {
        bool hecha = false;
        // Each batch is checked on its own. A held batch, or a deletion that fails, shows notice
        // 638 and the loop moves to the next batch.
        if (!RemesaRetenida(id)) {
            PausaMultiusuario pausa(App().Multiuser);
            CursorEspera espera;
            hecha = BorraRemesa(Numero(id));
        }
        if (!hecha) {
            AvisoTexto(638, 6, IconoMensaje::Informacion);
            continue;
        }
        borrada = true;
        // The grid row is blanked rather than removed, so the remaining rows keep their places.
        // FilaDeRemesa finds each row by id.
        BorraNodoRemesa(id);
        if (const int fila = FilaDeRemesa(id); fila >= 0)
            LimpiaFilaGrid(lstGridRemesas, fila);
    }
    // A single notification follows the loop, and only if at least one batch was deleted.
    if (borrada)
        Notifica(NIVEL_REMESAS, nodo);
    treeInfoGlobalChange();
    QuedaEnGrid(lstGridRemesas, primera);
}

void TFormMain::BajaRecibos()
{
    // No value means there is nothing to act on, and the function returns before asking for
    // confirmation.
    const std::optional<std::vector<std::string>> ids = GetRecibosSeleccionados();
    if (!ids
        || AvisoTexto(193, 194, IconoMensaje::Pregunta, BotonesMensaje::OkCancelarPorDefectoCancelar) != RespuestaOk)
        return;
    QTreeWidgetItem *nodo = NodoSeleccionado();
    // This is computed before deletion, while the first id still has a row. The model's row gets
    // +1 to become 1-based; with no ids, the current row is used.
    const int primera = ids->empty() ? FilaActualRecibos() : ModeloRecibos->FilaDeId(Numero(ids->front())) + 1;
    const ResultadoRecibos hecho = EnRecibos(barraProgreso, ids->size(), [&ids](const ProgresoRecibos &progreso) {
        return BorraRecibos(*ids, progreso);
    });
    Informa(hecho, 639);
    // Other copies are told only when some bill changed.
    if (hecho.Cambiados > 0)
        Notifica(NIVEL_DOCUMENTOS, nodo);
    // The index is rebuilt and the node's batch totals recomputed before the cursor returns.
    // QuedaEnGrid clamps the cursor to the new row count.
    InicIndiceRecibos();
    if (nodo)
        ActualizaTotalesRemesa(Numero(IdNodo(nodo)));
    treeInfoGlobalChange();
    QuedaEnGrid(lstGridDocumentos, primera);
}

void TFormMain::QuedaEnGrid(QTableView *grid, int fila)
{
    // fila is 1-based and clamped to the data rows, so 9 with 6 rows gives 6. Focus is set even
    // when the grid is empty.
    if (const int filas = FilasDatos(grid); filas > 0) {
        fila = std::clamp(fila, 1, filas);
        // The bill grid moves through MueveARecibo. Other grids select column 1 of row fila - 1.
        if (grid == lstGridDocumentos)
            MueveARecibo(fila);
        else
            grid->setCurrentIndex(grid->model()->index(fila - 1, 1));
    }
    SafeSetFocus(grid);
}

// ---- Activate and deactivate ----

void TFormMain::cbtSeleccionarClick(QAction *sender)
{
    const std::optional<std::vector<std::string>> ids = GetRecibosSeleccionados();
    if (!ids)
        return;
    QTreeWidgetItem *nodo = NodoSeleccionado();
    // Only cbtSeleccionar activates; any other action deactivates.
    const bool activo = sender == cbtSeleccionar;
    const ResultadoRecibos hecho = EnRecibos(barraProgreso, ids->size(), [&](const ProgresoRecibos &progreso) {
        return ActivaRecibos(Numero(IdNodo(nodo)), *ids, activo, progreso);
    });
    // The index is rebuilt and the visible rows repainted before the messages show. Unlike
    // deletion, the notification goes out whatever was changed.
    InicIndiceRecibos();
    lstGridDocumentosTopLeftChanged(true);
    Informa(hecho, 640);
    ActualizaPanelInfo();
    Notifica(NIVEL_DOCUMENTOS, nodo);
}

void TFormMain::mainMenuSeleccionarClick(QAction *sender)
{
    // The menu action is mapped to its toolbar twin, because cbtSeleccionarClick compares against
    // the toolbar actions.
    cbtSeleccionarClick(sender == mainMenuSeleccionar ? cbtSeleccionar : cbtDeseleccionar);
}

// ---- Currency switch ----

void TFormMain::BTNCambiaMonedaClick()
{
    Inactividad.Reinicia();
    // The selection becomes a 0-based row, which is -1 when nothing is selected.
    const int fila = FilaSeleccion(lstGridRemesas) - 1;
    if (panelGrdRemesas->isHidden() || fila < 0)
        return;
    // Returns the text of the given column in the selected row, or an empty string when the cell
    // has no item.
    auto celda = [this, fila](int columna) {
        const QTableWidgetItem *item = lstGridRemesas->item(fila, columna);
        return item ? cp1252::fromQString(item->text()) : std::string();
    };
    const std::string id = celda(0);
    const int idRemesa = Numero(id);
    if (idRemesa <= 0)
        return;
    if (RemesaRetenida(id)) {
        AvisoTexto(643, 6, IconoMensaje::Ninguno);
        return;
    }
    const std::string moneda = celda(1);
    // When SuperaLimiteCambio rejects column 7 with this currency, error 668 shows and nothing
    // changes.
    if (SuperaLimiteCambio(celda(7), moneda)) {
        AvisoTexto(668, 1, IconoMensaje::Error);
        return;
    }
    // Euros becomes pesetas; any other currency becomes euros.
    const std::string nueva = moneda == kMonedaEuros ? kMonedaPesetas : kMonedaEuros;
    CambioMoneda hecho;
    {
        PausaMultiusuario pausa(App().Multiuser);
        CursorEspera espera;
        // The bar is sized by the batch's bill count. The block ends the pause before any message
        // or notification.
        Progreso progreso(barraProgreso, NumeroRecibos(idRemesa));
        hecho = CambiaMonedaRemesa(idRemesa, nueva, progreso.Funcion());
    }
    // The batch may have been taken after the earlier check; the same notice then applies.
    if (hecho == CambioMoneda::Retenida) {
        AvisoTexto(643, 6, IconoMensaje::Ninguno);
        return;
    }
    if (hecho == CambioMoneda::Fallida) {
        AvisoTexto(986, 1, IconoMensaje::Error);
        return;
    }
    // On success, other copies are told at bill level for this batch. The row is then reloaded and
    // MonedaRemesa follows the new currency.
    if (_multiuser *m = App().Multiuser)
        m->NotificaActualizacion(NIVEL_DOCUMENTOS, idRemesa);
    RecargaFilaRemesa(fila, id);
    MonedaRemesa = nueva;
    ActualizaPanelInfo();
}

// ---- Grid and tree ----

int TFormMain::FilaDeRemesa(const std::string &id) const
{
    // This is a linear search of column 0 that returns the first match, or -1. Blanked rows have
    // empty text.
    for (int fila = 0; fila < lstGridRemesas->rowCount(); ++fila) {
        const QTableWidgetItem *celda = lstGridRemesas->item(fila, 0);
        if (celda && cp1252::fromQString(celda->text()) == id)
            return fila;
    }
    return -1;
}

void TFormMain::LimpiaFilaGrid(QTableWidget *grid, int fila)
{
    // Every existing cell's text is cleared, while the row itself stays in the grid.
    for (int columna = 0; columna < grid->columnCount(); ++columna)
        if (QTableWidgetItem *celda = grid->item(fila, columna))
            celda->setText(QString());
}

// ---- CSB import ----

void TFormMain::cbtImportarClick()
{
    Inactividad.Reinicia();
    // The window is freed when the pointer goes out of scope after exec returns.
    const std::unique_ptr<TfrmProceso> ventana = std::make_unique<TfrmProceso>(this);
    ventana->exec();
}
