// The main window applying the change notices of another running copy (a process of its
// own, posting as a user of our choice): what each level refreshes, and the wait while a
// command runs.
#include "rejillas.h"

#include "Aplicacion.h"
#include "Editremesas.h"
#include "Exportar.h"
#include "General.h"
#include "Login.h"
#include "Multiuser.h"
#include "copias.h"
#include "ventanas.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using rejillas::Texto;

// Runs the grids' fixture with a second process registered on the same database, which posts
// change notices as a chosen user.
class Notificaciones : public rejillas::Rejillas {
protected:
    void SetUp() override
    {
        Rejillas::SetUp();
        // This copy's login user is 1; a notice from any other user is treated as another user's
        // copy.
        App().FormLogin->LoginData.Id_usuario = "1";
        copia = std::make_unique<copias::Copia>(carpeta.BD());
        ASSERT_EQ(copia->Pide("registra").substr(0, 1), "1");
        copia->Pide("usuario 1");
    }

    // The other copy posts the notice as the user; this copy reads it.
    void Avisa(int nivel, int id, int usuario = 1)
    {
        copia->Pide("usuario " + std::to_string(usuario));
        ASSERT_EQ(copia->Pide("notifica " + std::to_string(nivel) + " " + std::to_string(id)), "ok");
        // The notices are read here, right after posting, so the effect can be checked at once.
        App().Multiuser->LeeActualizaciones();
    }

    // Lets the tree's change after a rebuild run.
    void Asienta() { QTest::qWait(400); }

    // The number of rows in the bills grid.
    int FilasRecibos() const { return m->ModeloRecibos->rowCount(); }

    // Adds a bill to the batch with drawee 1; importe goes into the SQL as written. Answers
    // whether the insert ran.
    static bool NuevoRecibo(int remesa, const char *importe = "7.00")
    {
        return arranque::Ejecuta("INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Contravalor) VALUES (" +
                                 std::to_string(remesa) + ",1," + importe + ",1165)");
    }

    // The other process, kept for the whole test.
    std::unique_ptr<copias::Copia> copia;
};

TEST_F(Notificaciones, BillsOfTheBatchInViewFromTheSameUserShowAtOnce)
{
    Selecciona(ArbolRemesa, 1);
    ASSERT_EQ(FilasRecibos(), 0);
    ASSERT_TRUE(NuevoRecibo(1));
    // Same user, and the batch in view: the new bill shows, the total becomes 1 and the current
    // row is marked.
    Avisa(NIVEL_DOCUMENTOS, 1);
    EXPECT_EQ(FilasRecibos(), 1);
    EXPECT_EQ(m->lblTotalRecibos->text(), "1");
    EXPECT_EQ(Marcadas(), std::vector<int>{1}) << "the current row is marked";
}

TEST_F(Notificaciones, BillsNoticesOfAnotherUserOrOfABatchNotShownChangeNothing)
{
    Selecciona(ArbolRemesa, 1);
    ASSERT_TRUE(NuevoRecibo(1));
    Avisa(NIVEL_DOCUMENTOS, 1, 2);
    EXPECT_EQ(FilasRecibos(), 0) << "another user's copy";
    Avisa(NIVEL_DOCUMENTOS, 99);
    EXPECT_EQ(FilasRecibos(), 0) << "a batch not in the tree";
    Avisa(NIVEL_DOCUMENTOS, 2);
    EXPECT_EQ(FilasRecibos(), 0) << "a batch in the tree but not in view";
}

TEST_F(Notificaciones, BillsNoticeUnderTheIssuerReloadsItsBatches)
{
    Selecciona(ArbolEmisor, 1);
    // A bill of 12 in batch 2, with the batch total set by hand, so the reloaded batches grid
    // shows 1012 formatted in pesetas.
    ASSERT_TRUE(NuevoRecibo(2, "12"));
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Remesas()] SET Importe_total=1012 WHERE Id_remesa=2"));
    Avisa(NIVEL_DOCUMENTOS, 2);
    EXPECT_EQ(Texto(m->lstGridRemesas, 2, 6), FormatImporte("1012", kMonedaPesetas));
}

TEST_F(Notificaciones, OrganisationNoticeAfterTheBatchWasDeletedSelectsTheCompany)
{
    Selecciona(ArbolRemesa, 2);
    ASSERT_TRUE(arranque::Ejecuta("DELETE FROM [Remesas()] WHERE Id_remesa=2"));
    // A whole-organisation notice after the selected batch was deleted: the tree is rebuilt and
    // the company is selected instead.
    Avisa(NIVEL_TODO, 0);
    Asienta();
    QTreeWidgetItem *nodo = m->NodoSeleccionado();
    ASSERT_NE(nodo, nullptr);
    EXPECT_EQ(TFormMain::GetNivelNodo(nodo), ArbolEmpresa);
    EXPECT_EQ(Nodo(ArbolRemesa, 2), nullptr);
    EXPECT_FALSE(m->panelGrdEmpresas->isHidden());
    EXPECT_EQ(m->lstGridPresentadores->rowCount(), 2);
}

TEST_F(Notificaciones, BatchesNoticeReselectsTheBatchAndItsTotalsWithoutReloadingItsBills)
{
    Selecciona(ArbolRemesa, 1);
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Remesas()] SET Descripcion='Enero bis' WHERE Id_remesa=1"));
    ASSERT_TRUE(NuevoRecibo(1));
    // The tree is rebuilt with the new name. The totals are read again (one bill), but the bills
    // grid is not reloaded and stays empty.
    Avisa(NIVEL_REMESAS, 1);
    Asienta();
    QTreeWidgetItem *nodo = m->NodoSeleccionado();
    ASSERT_NE(nodo, nullptr);
    EXPECT_EQ(TFormMain::IdNodo(nodo), "1");
    EXPECT_EQ(nodo->text(0), "Enero bis");
    EXPECT_EQ(m->lblTotalRecibos->text(), "1") << "totals recomputed";
    EXPECT_EQ(FilasRecibos(), 0) << "bills not reloaded";
    EXPECT_TRUE(m->GridsActivos);
}

TEST_F(Notificaciones, DraweesNoticeActsOnlyUnderAPresenterOfItsOrderType)
{
    Selecciona(ArbolRemesa, 1); // under the CSB19 presenter
    ASSERT_TRUE(NuevoRecibo(1));
    // The notice's id carries the order type. With 1 (CSB58) nothing changes; with 0 (CSB19, the
    // presenter in view) the bills reload.
    Avisa(NIVEL_LIBRADOS, 1);
    EXPECT_EQ(FilasRecibos(), 0) << "CSB58 drawees";
    Avisa(NIVEL_LIBRADOS, 0);
    EXPECT_EQ(FilasRecibos(), 1) << "CSB19 drawees";
}

TEST_F(Notificaciones, UsersNoticeReloadsTheLoginListAndLeavesTheMainWindow)
{
    Selecciona(ArbolRemesa, 1);
    TFormLogin *login = App().FormLogin;
    login->show();
    const int usuarios = login->txtUsuario->count();
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [_Usuarios()] (Cod_usuario,Password,Nombre_usuario,Permisos,Activo) "
                                  "VALUES ('OTRO','','Otro','00000000000000000000',1)"));
    // Even posted by user 2, a users notice reloads the login list, and the main window keeps its
    // selection.
    Avisa(NIVEL_USUARIOS, 0, 2);
    EXPECT_EQ(login->txtUsuario->count(), usuarios + 1);
    login->hide();
    EXPECT_EQ(TFormMain::IdNodo(m->NodoSeleccionado()), "1");
}

TEST_F(Notificaciones, EmptiedTreeHidesTheGridsAndTheNodeCommands)
{
    Selecciona(ArbolEmisor, 1);
    // With every presenter gone, the rebuilt tree is empty.
    ASSERT_TRUE(arranque::Ejecuta("DELETE FROM [_Presentadores( Datos )]"));
    Avisa(NIVEL_TODO, 0);
    Asienta();
    EXPECT_EQ(m->treeInfoGlobal->topLevelItemCount(), 0);
    for (QWidget *panel : {m->panelGrdEmpresas, m->panelGrdEmisores, m->panelGrdRemesas, m->panelGrdDocumentos})
        EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(m->cbtAlta->isEnabled());
    EXPECT_FALSE(m->cbtBaja->isEnabled());
}

TEST_F(Notificaciones, NoticeDuringACommandWaitsForItsEnd)
{
    Selecciona(ArbolRemesa, 1);
    ASSERT_TRUE(NuevoRecibo(1));
    QAction accion;
    accion.setObjectName(QStringLiteral("accionPrueba"));
    size_t durante = 0;
    int filasDurante = -1;
    // The lambda runs as a command of the window. A notice read during it is kept pending, and the
    // grid is not touched until the command ends.
    m->Conecta(&accion, [&] {
        Avisa(NIVEL_DOCUMENTOS, 1);
        durante = m->AvisosPendientes();
        filasDurante = FilasRecibos();
    });
    accion.setEnabled(true); // the enabling table knows no such item
    accion.trigger();
    EXPECT_EQ(durante, 1u);
    EXPECT_EQ(filasDurante, 0);
    // Applied after the command, once the event loop runs.
    EXPECT_TRUE(arranque::Espera([&] { return FilasRecibos() == 1; }));
    EXPECT_EQ(m->AvisosPendientes(), 0u);
}

// All the notices that waited rebuild the tree once.
TEST_F(Notificaciones, NoticesDuringAModalWindowApplyAfterItInOneRebuild)
{
    Selecciona(ArbolEmisor, 1);
    // A cell of the batches grid is made current so the modify command opens the batch editor.
    m->lstGridRemesas->setCurrentCell(0, 3);
    bool mostrado = false;
    int arboles = 0;
    AlMostrarse<TFormEditRemesas>([&](TFormEditRemesas *editor) {
        mostrado = true;
        ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Remesas()] (Id_remesa,Id_emisor,Id_moneda,Descripcion) "
                                      "VALUES (9,1,'EUR','Nueva')"));
        // Twenty batch notices cycle through ids 0, 1 and 2; with the whole-organisation notice
        // that makes 21 pending.
        for (int vez = 0; vez < 20; ++vez)
            Avisa(NIVEL_REMESAS, vez % 3);
        ASSERT_TRUE(arranque::Ejecuta("DELETE FROM [Remesas()] WHERE Id_remesa=9"));
        Avisa(NIVEL_TODO, 0);
        EXPECT_EQ(m->AvisosPendientes(), 21u);
        EXPECT_EQ(Nodo(ArbolRemesa, 9), nullptr) << "the tree under the window is left alone";
        // Connected only now, so only the rebuilds after the window closes are counted.
        QObject::connect(m->treeInfoGlobal->model(), &QAbstractItemModel::modelReset, [&] { ++arboles; });
        editor->cbtCancel->click();
    });
    m->cbtModificacion->trigger();
    ASSERT_TRUE(mostrado);
    EXPECT_TRUE(arranque::Espera([&] { return m->AvisosPendientes() == 0; }));
    Asienta();
    EXPECT_EQ(arboles, 1);
    EXPECT_EQ(Nodo(ArbolRemesa, 9), nullptr);
    EXPECT_EQ(TFormMain::IdNodo(m->NodoSeleccionado()), "1");
    EXPECT_EQ(m->lstGridRemesas->rowCount(), 2);
}

TEST_F(Notificaciones, TheSendFileWindowReloadsItsBatchesForTheNoticesTheMainWindowTakes)
{
    Selecciona(ArbolRemesa, 1);
    TFormExportar *exportar = App().FormExportar;
    exportar->show();
    ASSERT_EQ(exportar->lstRemesas->topLevelItemCount(), 2);
    // Each case adds a batch numbered from 10 upward, so a reload shows one more row each time.
    int siguiente = 10;
    const struct {
        int nivel, id, usuario;
        bool recarga;
        const char *por;
    } casos[] = {
        {NIVEL_DOCUMENTOS, 1, 2, false, "bills, another user's copy"},
        {NIVEL_DOCUMENTOS, 99, 1, false, "bills of a batch not in the tree"},
        {NIVEL_USUARIOS, 0, 1, false, "users"},
        {NIVEL_LIBRADOS, 0, 1, false, "drawees"},
        {NIVEL_DOCUMENTOS, 2, 1, true, "bills of a batch in the tree"},
        {NIVEL_REMESAS, 1, 2, true, "batches of an issuer in the tree, any user"},
        {NIVEL_TODO, 0, 2, true, "the organisation"},
    };
    exportar->lstRemesas->topLevelItem(0)->setSelected(true); // batch 1, "Enero"
    for (const auto &c : casos) {
        const int antes = exportar->lstRemesas->topLevelItemCount();
        ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Remesas()] (Id_remesa,Id_emisor,Id_moneda,Descripcion) VALUES (" +
                                      std::to_string(siguiente++) + ",1,'EUR','Nueva')"));
        Avisa(c.nivel, c.id, c.usuario);
        // After k inserts siguiente is 10 + k and a reloaded list has 2 + k rows, that is
        // siguiente - 8. At the first reloading case, the fifth, that is 15 - 8 = 7.
        EXPECT_EQ(exportar->lstRemesas->topLevelItemCount(), c.recarga ? siguiente - 8 : antes) << c.por;
        const QList<QTreeWidgetItem *> seleccion = exportar->lstRemesas->selectedItems();
        ASSERT_EQ(seleccion.size(), 1) << c.por << ": the clerk's selection stays";
        EXPECT_EQ(seleccion[0]->text(TFormExportar::ColRemesa), QStringLiteral("1")) << c.por;
        Asienta();
    }
    exportar->hide();
}

TEST_F(Notificaciones, SeleccionaNodoFallsBackToTheCompany)
{
    // A batch in the tree is selected and its node is returned.
    EXPECT_EQ(TFormMain::IdNodo(m->SeleccionaNodo(ArbolRemesa, 3)), "3");
    EXPECT_EQ(TFormMain::GetNivelNodo(m->SeleccionaNodo(ArbolRemesa, 3)), ArbolRemesa);
    // For a batch not in the tree, the company node is returned and becomes the selection.
    QTreeWidgetItem *nodo = m->SeleccionaNodo(ArbolRemesa, 77);
    EXPECT_EQ(TFormMain::GetNivelNodo(nodo), ArbolEmpresa);
    EXPECT_EQ(m->NodoSeleccionado(), nodo);
}

} // namespace
