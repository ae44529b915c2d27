// Row locks and change notices between running copies.
#include "Multiuser.h"
#include "copias.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using copias::Contadores;
using copias::Filas;
using copias::kLibre;
using copias::kRemesa1;
using copias::Valor;

class Bloqueos : public ::testing::Test {
protected:
    // Any failure here aborts the test. The registration order gives c[0], c[1] and c[2] the
    // numbers 1, 2 and 3, which later tests rely on (LiberaAplicacion(1), "hora 1").
    void SetUp() override
    {
        ASSERT_TRUE(base.Abierta());
        for (auto &m : c) {
            m = std::make_unique<_multiuser>();
            ASSERT_TRUE(m->IniciaMultiusuario());
        }
    }

    // base is declared before c, so the copies are destroyed while the database is still open.
    copias::Base base;
    std::unique_ptr<_multiuser> c[3]; // three copies, numbers 1 to 3
};

// One step of a copy: its action gives true or false, then the counters read as said
// (user 1, company 1, presenter 1, issuer 1, batch 1, batch 2, drawee 1, bill 1, template
// 1, the sum of its items).
struct Paso {
    // An index into c, counted from 0, and not the copy's number.
    int copia;
    std::function<bool(_multiuser &)> accion;
    bool resultado;
    std::vector<int> contadores;
    const char *porque;
};

// Two copies each hold a shared lock on batch 1, so every link of its chain counts 2.
const std::vector<int> kRemesa1Doble = {2, 2, 2, 2, 2, 0, 0, 0, 0, 0};

// Each step starts from the state the step before left, so the steps must keep this order. Every
// group except the login ends at kLibre.
const Paso kPasos[] = {
    // Batches.
    {0, [](_multiuser &m) { return m.BloqueaRemesa(1, false); }, true, kRemesa1,
     "an exclusive lock raises the batch, its issuer, presenter, company and user"},
    {0, [](_multiuser &m) { return m.Reg_Remesa == 1 && m.GetBloqueoRemesa(1) == BLOQUEO_PROPIO; }, true, kRemesa1,
     "it becomes this copy's record: state 2"},
    {1, [](_multiuser &m) { return m.GetBloqueoRemesa(1) == BLOQUEO_OTRO && m.GetBloqueoRemesa(2) == BLOQUEO_LIBRE; },
     true, kRemesa1, "for the other copy state 1; a free batch 0"},
    {1, [](_multiuser &m) { return m.BloqueaRemesa(1, false) || m.Reg_Remesa != 0; }, false, kRemesa1,
     "a second exclusive lock is refused and changes and records nothing"},
    {1, [](_multiuser &m) { return m.BloqueaRemesa(1, true); }, true, kRemesa1Doble,
     "a shared lock is granted at any count"},
    {0, [](_multiuser &m) { return m.DesbloqueaRemesa(1, false) && m.Reg_Remesa == 0; }, true, kRemesa1,
     "an unlock lowers the chain once"},
    {1, [](_multiuser &m) { return m.DesbloqueaRemesa(1, true) && m.DesbloqueaRemesa(1, true); }, true, kLibre,
     "never below 0"},

    // Bills.
    {0, [](_multiuser &m) { return m.BloqueaDocumento(1, false); }, true, {1, 1, 1, 1, 1, 0, 1, 1, 0, 0},
     "a bill raises its batch chain and its drawee; the issuer once"},
    {1, [](_multiuser &m) { return m.BloqueaDocumento(1, true); }, false, {1, 1, 1, 1, 1, 0, 1, 1, 0, 0},
     "a bill lock is always exclusive"},
    {0, [](_multiuser &m) { return m.DesbloqueaDocumento(1) && m.Reg_Documentos == 0; }, true, kLibre,
     "the unlock releases batch chain and drawee"},

    // The tree selection.
    {0, [](_multiuser &m) { return m.SeleccionaEmpresa(1); }, true, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
    {0, [](_multiuser &m) { return m.SeleccionaRemesa(1); }, true, kRemesa1,
     "a new selection releases the previous one"},
    {0, [](_multiuser &m) { return m.BloqueaRemesa(1, false) && m.Sel_Remesa == 0; }, true, kRemesa1,
     "an exclusive lock of the selected batch releases and clears the selection"},
    {0, [](_multiuser &m) { return m.DesbloqueaRemesa(1, false); }, true, kLibre, ""},
    {1, [](_multiuser &m) { return m.SeleccionaRemesa(1); }, true, kRemesa1, ""},
    {0, [](_multiuser &m) { return m.LiberaSeleccion(), true; }, true, kRemesa1,
     "a later release does not lower the other copy's count"},
    {1, [](_multiuser &m) { return m.LiberaSeleccion(), m.Reg_Remesa == 0; }, true, kLibre, ""},

    // Rows that do not exist.
    {0, [](_multiuser &m) { return m.GetBloqueoRemesa(2) == BLOQUEO_LIBRE && m.GetBloqueoRemesa(99) == BLOQUEO_OTRO; },
     true, kLibre, "an absent row reads as locked, not as the row read before it"},
    {0, [](_multiuser &m) { return m.BloqueaRemesa(99, true); }, false, kLibre, "and cannot be locked"},

    // Templates: a flag on the template and each item.
    {0, [](_multiuser &m) { return m.BloqueaPlantilla(1); }, true, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, ""},
    {1, [](_multiuser &m) { return m.BloqueaPlantilla(1); }, false, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2},
     "a template locked by one copy is refused to another"},
    {0, [](_multiuser &m) { return m.DesbloqueaPlantilla(1) && m.Reg_Plantilla == 0; }, true, kLibre, ""},

    // The login.
    {0, [](_multiuser &m) { return m.RegistraUsuarioLogin(1); }, true, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
    {1, [](_multiuser &m) { return m.RegistraUsuarioLogin(1); }, true, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     "the same user in two copies"},
    {0, [](_multiuser &m) { return m.DesbloqueaUsuarioLogin(), m.Id_UsuarioLogineado == 0; }, true,
     {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
    {0, [](_multiuser &m) { return m.FinMultiusuario(); }, false, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     "the exit does not release the logged-out user again"},
};

TEST_F(Bloqueos, LockUnlockAndStateStepByStep)
{
    for (size_t i = 0; i < std::size(kPasos); ++i) {
        const Paso &p = kPasos[i];
        EXPECT_EQ(p.accion(*c[p.copia]), p.resultado) << "step " << i << ": " << p.porque;
        // The counters are checked even after a refused action, which proves that a refusal
        // changed nothing.
        EXPECT_EQ(Contadores(), p.contadores) << "step " << i << ": " << p.porque;
    }
}

TEST_F(Bloqueos, TheRowMirrorsTheRecordsForWhoeverReleasesADeadCopy)
{
    c[0]->RegistraUsuarioLogin(1);
    c[0]->SeleccionaEmisor(1);
    c[0]->BloqueaDocumento(1, false);
    c[0]->BloqueaPlantilla(1);
    // The expected row records the selected issuer as Reg_Emisor=1, the bill and the template.
    // Reg_Usuario stays 0 even though the login raised user 1's Block.
    EXPECT_EQ(Filas("SELECT Id_UsuarioLogineado,Reg_Usuario,Reg_Empresa,Reg_Presentador,Reg_Emisor,Reg_Remesa,"
                    "Reg_Librado,Reg_Documentos,Reg_Plantilla FROM [Aplicaciones()] WHERE Num_Aplicacion=1"),
              std::vector<std::string>{"Id_UsuarioLogineado=1&Reg_Usuario=0&Reg_Empresa=0&Reg_Presentador=0&"
                                       "Reg_Emisor=1&Reg_Remesa=0&Reg_Librado=0&Reg_Documentos=1&Reg_Plantilla=1"});
    // c[1] releases copy 1's row as if that copy had died, and that brings every counter it raised
    // back to 0.
    c[1]->LiberaAplicacion(1);
    EXPECT_EQ(Contadores(), kLibre) << "everything the row named, once";
    c[2]->LiberaAplicacion(1);
    EXPECT_EQ(Contadores(), kLibre) << "a second release finds no row and lowers nothing";
}

// Every unlock path while another workstation holds the database's write lock for 10 s (a
// long send): the release waits for it and is owed, never lost; once the other lets go it
// goes down, and every counter left is named by a live copy's row.
struct Espera {
    const char *nombre, *que;
    // Run before the snapshot, while nothing holds the write lock.
    std::function<void(_multiuser &)> antes; // before the other workstation writes
    std::function<void(_multiuser &)> suelta; // while it writes
    // The counters after the other copy commits and c[0] runs one pass.
    std::vector<int> despues;                // once it let go (and a pass)
};

const Espera kEsperas[] = {
    {"Seleccion", "the tree selection moved from batch 1 to batch 2", [](_multiuser &m) { m.SeleccionaRemesa(1); },
     [](_multiuser &m) { m.SeleccionaRemesa(2); }, {1, 1, 1, 1, 0, 1, 0, 0, 0, 0}},
    {"Editor", "a batch editor closed", [](_multiuser &m) { m.BloqueaRemesa(1, false); },
     [](_multiuser &m) { m.DesbloqueaRemesa(1, false); }, kLibre},
    {"Plantilla", "the template designer closed", [](_multiuser &m) { m.BloqueaPlantilla(1); },
     [](_multiuser &m) { m.DesbloqueaPlantilla(1); }, kLibre},
    {"Salida", "the exit", [](_multiuser &m) { m.SeleccionaRemesa(1); }, [](_multiuser &m) { m.FinMultiusuario(); }, kLibre},
};

class BloqueosEnEspera : public Bloqueos, public ::testing::WithParamInterface<Espera> {};

TEST_P(BloqueosEnEspera, ALockGivenUpWhileAnotherWorkstationWritesGoesDownOnceTheDatabaseLetsIt)
{
    const Espera &e = GetParam();
    copias::Copia otra(base.Ruta());
    e.antes(*c[0]);
    const std::vector<int> antes = Contadores();
    // The copy answers "ok" once its write transaction is open and only then starts the 10 s hold,
    // so the database's write lock is already taken when e.suelta runs.
    ASSERT_EQ(otra.Pide("retiene 10000"), "ok");
    e.suelta(*c[0]);
    if (c[0]->Registrado) {
        EXPECT_EQ(Contadores(), antes) << e.que << ": nothing goes down while the other writes";
        EXPECT_TRUE(MultiuserPrueba::TienePendientes(*c[0])) << e.que << ": owed";
    }
    // The copy reads this command only after it commits, so Pide blocks here until the write lock
    // is released.
    ASSERT_FALSE(otra.Pide("hora 1").empty()); // answered once it let go
    // This pass pays the releases that were owed while the other copy wrote.
    c[0]->Execute();
    EXPECT_EQ(Contadores(), e.despues) << e.que;
    EXPECT_FALSE(MultiuserPrueba::TienePendientes(*c[0])) << e.que;
    // A release on behalf of a dead copy 1 can only lower what its row names, so reaching kLibre
    // shows that no counter was left unnamed.
    c[1]->LiberaAplicacion(1);
    EXPECT_EQ(Contadores(), kLibre) << e.que << ": the copy's row named every counter left";
}

INSTANTIATE_TEST_SUITE_P(Bloqueos, BloqueosEnEspera, ::testing::ValuesIn(kEsperas),
                         [](const auto &caso) { return std::string(caso.param.nombre); });

// Notices: each other copy applies a notice once; it goes once every copy has read it.
class Avisos : public Bloqueos {
protected:
    std::string Lee(int copia)
    {
        std::string aplicadas;
        // Each applied notice appends "usuario:nivel:id;", and the string starts empty for each
        // read.
        c[copia]->Host.ProcesaActualizacion = [&aplicadas](int usuario, int nivel, int id) {
            aplicadas += std::to_string(usuario) + ":" + std::to_string(nivel) + ":" + std::to_string(id) + ";";
        };
        c[copia]->LeeActualizaciones();
        // The callback captures the local string by reference, so it is cleared before that string
        // goes out of scope.
        c[copia]->Host.ProcesaActualizacion = nullptr;
        return aplicadas;
    }
    // The number of notice rows still waiting in the table.
    static size_t Quedan() { return Filas("SELECT * FROM [Actualizaciones()]").size(); }
};

TEST_F(Avisos, AppliedOnceByEachOtherCopyAndDeletedByTheLastReader)
{
    c[0]->RegistraUsuarioLogin(1);
    c[0]->NotificaActualizacion(NIVEL_REMESAS, 7);
    // The notice carries the poster's logged-in user 1; its level reads as 2.
    EXPECT_EQ(Lee(1), "1:2:7;");
    EXPECT_EQ(Lee(1), "") << "read once";
    EXPECT_EQ(Lee(0), "") << "never applied by its poster";
    EXPECT_EQ(Quedan(), 1u);
    EXPECT_EQ(Lee(2), "1:2:7;");
    // The notice was deleted on the third read, since copies 1, 2 and 3 had then all read it.
    EXPECT_EQ(Quedan(), 0u) << "the last of the three to read it deletes it";
    EXPECT_EQ(c[2]->NumAplicaciones, 3);
}

TEST_F(Avisos, TwoReadersAtOnceLoseNoCount)
{
    c[0]->NotificaActualizacion(NIVEL_DOCUMENTOS, 1);
    c[0]->NotificaActualizacion(NIVEL_DOCUMENTOS, 2);
    std::string segunda;
    c[1]->Host.ProcesaActualizacion = [&](int, int, int id) {
        if (id == 1)
            segunda = Lee(2); // the third copy reads while the second is still applying
    };
    c[1]->LeeActualizaciones();
    // No copy logged in, so the user reads as 0. The third copy still sees both notices.
    EXPECT_EQ(segunda, "0:3:1;0:3:2;");
    EXPECT_EQ(Lee(0), "");
    EXPECT_EQ(Quedan(), 0u) << "both readers counted on both notices";
}

// Copies that come and go while notices wait: one that leaves unread keeps nothing, and
// those that come later delete nothing a copy still registered has not read.
TEST_F(Avisos, ANoticeGoesOnceEveryCopyStillRegisteredHasReadIt)
{
    c[0]->NotificaActualizacion(NIVEL_REMESAS, 7);
    // The poster applies nothing, so the combined text comes from c[1] alone.
    EXPECT_EQ(Lee(0) + Lee(1), "0:2:7;");
    c[2]->FinMultiusuario();
    // Once c[2] has left without reading, every copy still registered has read the notice, so it
    // is deleted.
    EXPECT_EQ(Quedan(), 0u);

    c[0]->NotificaActualizacion(NIVEL_REMESAS, 8);
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_TRUE(c[2]->IniciaMultiusuario());
        // With 0, the restarted copy reads the older notice 8 again.
        c[2]->UltimaActualizacion = 0; // a copy just started
        // Its read does not delete notice 8, because c[1] is registered and has not read it yet.
        EXPECT_EQ(Lee(2), "0:2:8;");
        c[2]->FinMultiusuario();
    }
    // c[1] still receives notice 8 after the two restarted readers.
    EXPECT_EQ(Lee(1), "0:2:8;");
}

TEST_F(Avisos, ACopyAloneDeletesItsOwnNotices)
{
    c[1]->FinMultiusuario();
    c[2]->FinMultiusuario();
    // With no other copy registered, the poster's own read is the last one needed, so it deletes
    // the notice without applying it.
    c[0]->NotificaActualizacion(NIVEL_LIBRADOS, 0);
    EXPECT_EQ(Lee(0), "");
    EXPECT_TRUE(Filas("SELECT * FROM [Actualizaciones()]").empty());
}

} // namespace
