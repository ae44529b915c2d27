// The change notices of the other running copies: what each level refreshes, and the wait of
// the main window's refresh while a command, a grid load or an in-place edit runs.
#include "Frmmain.h"

#include "Aplicacion.h"
#include "Editdocumentos.h"
#include "Exportar.h"
#include "Frmlibrados.h"
#include "General.h"
#include "Login.h"
#include "Modmas.h"
#include "Multiuser.h"
#include "Uniusuarios.h"

#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// How often waiting notices look whether the commands ended.
constexpr int kEsperaAvisos = 50;

// The order type of a drawees notice: 0 the drawees of CSB19 presenters, 1 of CSB58.
std::string TipoOrdenAviso(int id)
{
    return id == 0 ? "CSB19" : id == 1 ? "CSB58" : std::string();
}

} // namespace

bool TFormMain::Ocupada() const
{
    return m_comandos > 0 || m_ocupado || EdicionCelda.Pendiente();
}

void TFormMain::RecibeActualizacion(int idUsuario, int nivel, int idActualizar)
{
    if (!Ocupada() && m_avisos.empty()) {
        ProcesaActualizacion(idUsuario, nivel, idActualizar);
        return;
    }
    RefrescaVentanas(idUsuario, nivel, idActualizar);
    m_avisos.push_back({idUsuario, nivel, idActualizar});
    if (!m_esperaAvisos.isActive()) {
        m_esperaAvisos.setInterval(kEsperaAvisos);
        connect(&m_esperaAvisos, &QTimer::timeout, this, &TFormMain::AplicaAvisos, Qt::UniqueConnection);
        m_esperaAvisos.start();
    }
}

void TFormMain::AplicaAvisos()
{
    if (Ocupada())
        return;
    m_esperaAvisos.stop();
    const std::vector<Aviso> avisos(m_avisos.begin(), m_avisos.end());
    m_avisos.clear();
    const bool refrescando = Inactividad.Refrescando;
    Inactividad.Refrescando = true;
    RefrescaPrincipal(avisos);
    Inactividad.Refrescando = refrescando;
    if (App().Multiuser)
        App().Multiuser->Late();
}

void TFormMain::ProcesaActualizacion(int idUsuario, int nivel, int idActualizar)
{
    RefrescaVentanas(idUsuario, nivel, idActualizar);
    RefrescaPrincipal({{idUsuario, nivel, idActualizar}});
}

bool TFormMain::MismoUsuario(int idUsuario) const
{
    return App().FormLogin && idUsuario == Numero(App().FormLogin->LoginData.Id_usuario);
}

void TFormMain::RefrescaVentanas(int idUsuario, int nivel, int idActualizar)
{
    // The windows of other units add their refresh here as they come.
    Aplicacion &app = App();
    const bool aplicable = AvisoAplicable(idUsuario, nivel, idActualizar);
    if (aplicable && nivel <= NIVEL_DOCUMENTOS && app.FormExportar && app.FormExportar->isVisible())
        app.FormExportar->CargaRemesasPresentador();
    const bool libradosPropios = aplicable && nivel == NIVEL_LIBRADOS;
    if (libradosPropios && app.FormEditDocumentos && app.FormEditDocumentos->isVisible())
        app.FormEditDocumentos->RefreshLibrados(TipoOrdenAviso(idActualizar));
    if (libradosPropios && app.frmLibrados && app.frmLibrados->isVisible())
        app.frmLibrados->LoadLibradosList(idActualizar, TipoOrdenAviso(idActualizar));
    if (nivel != NIVEL_USUARIOS)
        return;
    if (app.FRMGestionusers && app.FRMGestionusers->isVisible())
        app.FRMGestionusers->RefreshUsersGrid();
    if (app.FormLogin && app.FormLogin->isVisible())
        app.FormLogin->RefreshUserCombo();
}

bool TFormMain::AvisoAplicable(int idUsuario, int nivel, int idActualizar) const
{
    if (nivel < NIVEL_TODO || nivel > NIVEL_LIBRADOS || !NodoSeleccionado())
        return false;
    bool encontrado = nivel == NIVEL_LIBRADOS;
    for (QTreeWidgetItemIterator i(treeInfoGlobal); *i && !encontrado; ++i)
        encontrado = GetNivelNodo(*i) == nivel && Numero(IdNodo(*i)) == idActualizar;
    if (!encontrado && nivel != NIVEL_TODO && idActualizar != 0)
        return false;
    const bool deCualquiera = nivel != NIVEL_DOCUMENTOS && nivel != NIVEL_LIBRADOS;
    return isVisible() && (deCualquiera || MismoUsuario(idUsuario));
}

void TFormMain::RefrescaPrincipal(const std::vector<Aviso> &avisos)
{
    QTreeWidgetItem *seleccionado = NodoSeleccionado();
    std::vector<Aviso> arbol;
    for (const Aviso &a : avisos)
        if (a.nivel <= NIVEL_REMESAS && AvisoAplicable(a.usuario, a.nivel, a.id))
            arbol.push_back(a);
    if (!arbol.empty() &&
        !RecargaArbol(arbol, GetNivelNodo(seleccionado), Numero(IdNodo(seleccionado))))
        return;
    seleccionado = NodoSeleccionado();
    const int nivelSel = GetNivelNodo(seleccionado);
    const int idSel = Numero(IdNodo(seleccionado));
    bool recibos = false, remesas = false;
    for (const Aviso &a : avisos) {
        if (a.nivel < NIVEL_DOCUMENTOS || !AvisoAplicable(a.usuario, a.nivel, a.id))
            continue;
        if (a.nivel == NIVEL_DOCUMENTOS) {
            recibos = recibos || (nivelSel == ArbolRemesa && idSel == a.id);
            for (int i = 0; nivelSel == ArbolEmisor && i < seleccionado->childCount(); ++i)
                remesas = remesas || Numero(IdNodo(seleccionado->child(i))) == a.id;
        } else if (a.nivel == NIVEL_LIBRADOS && TipoOrdenAviso(a.id) == GetTipoOrden()) {
            recibos = recibos || nivelSel == ArbolRemesa;
            remesas = remesas || nivelSel == ArbolEmisor;
        }
    }
    if (recibos)
        RefrescaRecibos();
    else if (remesas)
        MuestraNivel(seleccionado);
}

bool TFormMain::RecargaArbol(const std::vector<Aviso> &avisos, int nivelSel, int idSel)
{
    GridsActivos = false;
    CargaArbol(IdEmpresa);
    QTreeWidgetItem *nodo = SeleccionaNodo(nivelSel, idSel);
    if (!nodo) {
        MuestraSinNodo();
        return false;
    }
    const int nivel = GetNivelNodo(nodo);
    bool muestra = false, totales = false;
    for (const Aviso &a : avisos) {
        muestra = muestra || a.nivel == NIVEL_TODO || (nivel == a.nivel && a.id == idSel);
        totales = totales || (a.nivel == NIVEL_REMESAS && nivel == ArbolRemesa);
    }
    if (muestra)
        MuestraNivel(nodo);
    if (totales)
        MuestraTotales(IdNodo(nodo));
    return true;
}

QTreeWidgetItem *TFormMain::SeleccionaNodo(int nivel, int id)
{
    QTreeWidgetItem *nodo = nullptr;
    for (QTreeWidgetItemIterator i(treeInfoGlobal); *i && !nodo; ++i)
        if (GetNivelNodo(*i) == nivel && Numero(IdNodo(*i)) == id)
            nodo = *i;
    if (!nodo)
        nodo = treeInfoGlobal->topLevelItem(0);
    if (nodo)
        treeInfoGlobal->setCurrentItem(nodo);
    return nodo;
}

void TFormMain::MuestraSinNodo()
{
    for (QWidget *panel : {panelGrdEmpresas, panelGrdEmisores, panelGrdRemesas, panelGrdDocumentos, panelBottom})
        panel->hide();
    ComandosSinNodo();
    statusMainWindowDrawPanel();
}
