// Database maintenance from the main window: save, repair and compact alone and beside
// another running copy, a reopen that fails, the configuration dialog, the folder picker
// and the help command.
#include "arranque.h"

#include "Aplicacion.h"
#include "Frmcfg.h"
#include "Frmseldir.h"
#include "General.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "basedatos.h"
#include "copias.h"
#include "fallos.h"
#include "jpeg.h"
#include "profile.h"
#include "qcp1252.h"
#include "vasqdb.h"
#include "ventanas.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

using arranque::Carpeta;
using arranque::Configura;
using arranque::Ventanas;

// Message n of the current language, turned from cp1252 into a QString so it compares equal to the
// text a box shows.
QString Texto(int n)
{
    return cp1252::toQString(Idioma.GetTexto(n));
}

// The inode of the file at ruta, or 0 when stat fails, so a missing file reads as 0. A different
// inode after a command means the file was replaced, not rewritten in place.
ino_t Inodo(const std::string &ruta)
{
    struct stat st {};
    return ::stat(ruta.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The scrambled copy at rutaMcr rebuilt into a folder of its own and checked whole; the
// value of a field of the first row of consulta in it. The program's database is open
// again afterwards.
std::string LeeDeLaCopia(const std::string &rutaMcr, const std::string &consulta, const std::string &campo)
{
    testutil::TempDir otra;
    // RecuperaBDCifrada is handed the .mdb path of the new folder, so the copy is put beside it
    // under the name it has in the program folder.
    std::filesystem::copy_file(rutaMcr, otra.file("Orvanta.mcr"));
    if (!RecuperaBDCifrada(otra.file("Orvanta.mdb"), kPasswordBD))
        return "<no se reconstruye>";
    // Only one database is open through VASQ at a time, so the program's own path is kept before
    // closing it, to reopen it at the end.
    const std::string propia = VASQ_GetDBNamePath();
    VASQ_CloseDB();
    std::string valor = "<no se abre>";
    if (basedatos::open(otra.file("Orvanta.mdb"), kPasswordBD) == 0) {
        const std::string integridad = arranque::Valor("PRAGMA integrity_check", "integrity_check");
        // The field is read only when the integrity check answers "ok"; otherwise the returned
        // string carries the check's report, so a failing comparison shows what was wrong.
        valor = integridad == "ok" ? arranque::Valor(consulta, campo) : "<integridad: " + integridad + ">";
        VASQ_CloseDB();
    }
    // Reopened whether or not the copy could be opened, so the test goes on with its own database;
    // the result of this open is not checked.
    basedatos::open(propia, kPasswordBD);
    return valor;
}

// The Hora column of this program's own row in [Aplicaciones()], picked by its Num_Aplicacion: the
// value the heartbeat writes.
std::string HoraPropia()
{
    return arranque::Valor("SELECT Hora FROM [Aplicaciones()] WHERE Num_Aplicacion=" +
                               std::to_string(App().Multiuser->Num_Aplicacion),
                           "Hora");
}

// With no other copy registered, compacting shows message 628 under title 6, replaces the file,
// leaves no tmp.mdb and keeps the database open. The scrambled copy holds the change made just
// before.
TEST(Mantenimiento, CompactingAloneRewritesTheCopyAndTheHeartbeatGoesOn)
{
    Carpeta carpeta;
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    ASSERT_FALSE(m->ArranqueFallido);
    // A change made before compacting, so reading it back from the copy shows that the copy was
    // written from the compacted data.
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [_Usuarios()] SET Nombre_usuario='Compactado' WHERE Id_usuario=1"));
    const ino_t antes = Inodo(carpeta.BD());
    {
        // The block limits the boxes counted to those the compaction shows.
        RespondeCajas cajas;
        m->MNUCompactar->trigger();
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_EQ(cajas.Vistas[0].texto, Texto(628));
        EXPECT_EQ(cajas.Vistas[0].titulo, Texto(6));
    }
    EXPECT_NE(Inodo(carpeta.BD()), antes) << "the compacted file took its place";
    EXPECT_FALSE(testutil::fileExists(carpeta.Ruta("tmp.mdb")));
    EXPECT_TRUE(VASQ_IsDBOpened());
    EXPECT_EQ(LeeDeLaCopia(carpeta.Ruta("BD/Orvanta.mcr"), "SELECT * FROM [_Usuarios()] WHERE Id_usuario=1",
                           "Nombre_usuario"),
              "Compactado");

    EXPECT_FALSE(App().Multiuser->Pausado);
    // Each pass is to stamp a different hour, so that two passes in a row can be told apart.
    MultiuserPrueba::RelojQueAvanza(*App().Multiuser);
    App().Multiuser->Execute();
    const std::string hora = HoraPropia();
    App().Multiuser->Execute();
    EXPECT_NE(HoraPropia(), hora) << "the heartbeat is written again";
    // The first hour must not be empty, or the inequality could hold between two reads that found
    // nothing.
    EXPECT_NE(hora, "");
}

// With no other copy registered, repairing shows message 660, the database answers a query
// afterwards and the coordination is not left paused.
TEST(Mantenimiento, RepairingAloneReopensTheDatabase)
{
    Carpeta carpeta;
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    RespondeCajas cajas;
    m->MNUReparar->trigger();
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cajas.Vistas[0].texto, Texto(660));
    EXPECT_EQ(arranque::Valor("SELECT * FROM [_Usuarios()] WHERE Id_usuario=1", "Id_usuario"), "1");
    EXPECT_FALSE(App().Multiuser->Pausado);
}

// The shared database on another file system (a tmpfs) than the program folder.
TEST(Mantenimiento, CompactingADatabaseOnAnotherFileSystemReplacesItThere)
{
    Carpeta carpeta;
    // A temporary folder under /dev/shm/, to be compared by device with the program folder.
    testutil::TempDir otro("/dev/shm/");
    struct stat programa {}, compartida {};
    // The test is skipped when either stat fails or when both folders share a device, since then
    // no compaction across file systems takes place.
    if (::stat(carpeta.dir().path().c_str(), &programa) != 0 || ::stat(otro.path().c_str(), &compartida) != 0 ||
        programa.st_dev == compartida.st_dev)
        GTEST_SKIP() << "/dev/shm is on the program folder's file system: no second one to compact across";
    std::filesystem::create_directory(otro.file("BD"));
    std::filesystem::copy_file(SHIPPED_MCR, otro.file("BD/Orvanta.mcr"));
    // The ini is written before the window starts, so the program opens the database at that place
    // and not in its own folder.
    testutil::writeFile(carpeta.Ini(), "[GENERAL]\nBaseDatos=" + otro.file("BD/Orvanta.mdb") + "\n");
    Ventanas ventanas;
    // Taken after the start, when the .mdb exists in the other folder.
    const ino_t antes = Inodo(otro.file("BD/Orvanta.mdb"));
    RespondeCajas cajas;
    ventanas.Main()->MNUCompactar->trigger();
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cajas.Vistas[0].texto, Texto(628));
    EXPECT_NE(Inodo(otro.file("BD/Orvanta.mdb")), antes);
    // Every file left in that folder is checked for VASQ_TEMP_MARK in its name, so no temporary
    // file of the compaction remains.
    for (const auto &f : std::filesystem::directory_iterator(otro.file("BD")))
        EXPECT_EQ(f.path().string().find(VASQ_TEMP_MARK), std::string::npos) << f.path() << " is left";
}

// A command, by the object name of its action, and the message it shows when another copy is
// registered.
struct Rechazo {
    const char *comando;
    int texto;
};

class MantenimientoConOtraCopia : public ::testing::TestWithParam<Rechazo> {};

// With another copy registered, compacting and repairing are refused with their message. The file
// keeps its inode, no tmp.mdb appears, every row stays as it was, and both copies can still write.
TEST_P(MantenimientoConOtraCopia, ChangesNothingAndBothCopiesGoOn)
{
    Carpeta carpeta;
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    // A second process on the same database, driven by the text commands passed to Pide.
    copias::Copia otra(carpeta.BD());
    ASSERT_EQ(otra.Pide("registra").substr(0, 1), "1");
    const ino_t inodo = Inodo(carpeta.BD());
    // The whole contents before the command, compared after it to show that the refusal changed
    // nothing.
    const std::vector<std::string> datos = basedatos::dump();
    {
        RespondeCajas cajas;
        // The action is looked up by its object name, so one test serves every command in the
        // list.
        m->findChild<QAction *>(QLatin1String(GetParam().comando))->trigger();
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_EQ(cajas.Vistas[0].texto, Texto(GetParam().texto));
    }
    EXPECT_EQ(Inodo(carpeta.BD()), inodo);
    EXPECT_FALSE(testutil::fileExists(carpeta.Ruta("tmp.mdb")));
    ASSERT_TRUE(VASQ_IsDBOpened());
    EXPECT_EQ(basedatos::dump(), datos);
    EXPECT_EQ(otra.Pide("notifica 5 0"), "ok") << "the other copy still writes";
    // A pass of this copy's coordination after the other copy's notice, before this copy writes
    // again.
    App().Multiuser->Execute();
    EXPECT_TRUE(arranque::Ejecuta("UPDATE [_Usuarios()] SET Nombre_usuario='Sigue' WHERE Id_usuario=1"));
    EXPECT_EQ(otra.Pide("fin"), "0") << "this copy is still registered";
}

// Compacting is refused with message 647, repairing with 646.
INSTANTIATE_TEST_SUITE_P(Mantenimiento, MantenimientoConOtraCopia,
                         ::testing::Values(Rechazo{"MNUCompactar", 647}, Rechazo{"MNUReparar", 646}));

// The rows the other copy wrote so far, read without letting this copy's coordination run.
int Escritas()
{
    // "0" is put in front so an empty value reads as 0: "" gives "0", which is 0, and "12" gives
    // "012", which is 12.
    return std::stoi("0" + arranque::Valor("SELECT COUNT(*) AS N FROM Escrituras", "N"));
}

// Polls up to 500 times, 10 ms apart (about five seconds), and answers true as soon as the count
// is above mas.
bool EsperaEscritas(int mas)
{
    for (int i = 0; i < 500; ++i) {
        if (Escritas() > mas)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Saving while another copy writes shows no box, only the notice "Guardando datos..." with the
// wait cursor. It keeps the file in place and writes a copy with the user's change and whole
// transactions only, while the other copy goes on writing.
TEST(Mantenimiento, SavingWhileAnotherCopyWritesTakesOneWholeStateWithoutWaitingForIt)
{
    Carpeta carpeta;
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    ASSERT_TRUE(arranque::LlenaRemesas(40000)) << "large enough for the save to tell the user";
    copias::Copia otra(carpeta.BD());
    ASSERT_EQ(otra.Pide("registra").substr(0, 1), "1");
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [_Usuarios()] SET Nombre_usuario='Guardado' WHERE Id_usuario=1"));
    // The other copy answers at once and goes on writing in its own process while this copy saves.
    ASSERT_EQ(otra.Pide("escribe 3000"), "ok");
    ASSERT_TRUE(EsperaEscritas(0)) << "the other copy writes";
    // Saving must not replace the file: its inode is compared afterwards.
    const ino_t inodo = Inodo(carpeta.BD());
    // Records the notices shown from here on, with the cursor each was shown with.
    arranque::VigilaAvisos vigila;
    {
        // As in the window: a pass of this copy's coordination (its heartbeat writes), then
        // the command.
        App().Multiuser->Execute();
        RespondeCajas cajas;
        m->MNUGuardardatos->trigger();
        EXPECT_TRUE(cajas.Vistas.empty()) << "saving reports nothing";
    }
    // The count read right after the save must grow further, so the other copy was not held until
    // the save ended.
    EXPECT_TRUE(EsperaEscritas(Escritas())) << "beat and saved while the other copy goes on writing";
    ASSERT_EQ(vigila.Vistos.size(), 1u);
    EXPECT_EQ(vigila.Vistos[0].texto, QStringLiteral("Guardando datos..."));
    EXPECT_TRUE(vigila.Vistos[0].cursorEspera);
    EXPECT_EQ(Inodo(carpeta.BD()), inodo);
    EXPECT_TRUE(VASQ_IsDBOpened());
    EXPECT_FALSE(App().Multiuser->Pausado);
    // Two rows to each of the writer's transactions: an odd count would be half of one.
    EXPECT_EQ(LeeDeLaCopia(carpeta.Ruta("BD/Orvanta.mcr"),
                           "SELECT (SELECT Nombre_usuario FROM [_Usuarios()] WHERE Id_usuario=1) || ' ' || "
                           "(COUNT(*) % 2) || ' ' || (COUNT(*) > 0) AS R FROM Escrituras",
                           "R"),
              "Guardado 0 1");
    EXPECT_EQ(otra.Pide("fin"), "0");
}

// A command that rewrites or replaces the database, and the number of its message.
struct Sustitucion {
    const char *comando;
    int texto; // of the message the command shows; 0: none
};

class TrasMantenimiento : public ::testing::TestWithParam<Sustitucion> {};

// A command that rewrites or replaces the database file leaves every connection of the
// program on the file in the folder: the locks it holds keep another copy that leaves from
// removing its journals, its heartbeat reaches the file, and the exit's copy is whole.
TEST_P(TrasMantenimiento, EveryCopyWritesToOneDatabaseAndTheExitsCopyHoldsEveryRow)
{
    Carpeta carpeta;
    // The row count of Escrituras read while the window was still open, to compare with the copy
    // the exit writes.
    std::string escritas;
    {
        // Ventanas ends at the close of this block. What follows the block checks the state the
        // exit leaves.
        Ventanas ventanas;
        TFormMain *m = ventanas.Main();
        {
            RespondeCajas cajas;
            m->findChild<QAction *>(QLatin1String(GetParam().comando))->trigger();
            ASSERT_EQ(cajas.Vistas.size(), GetParam().texto ? 1u : 0u);
            if (GetParam().texto) {
                EXPECT_EQ(cajas.Vistas[0].texto, Texto(GetParam().texto));
            }
        }
        {
            // Registers, writes 200 rows and leaves while this copy is still registered; its
            // leaving must not remove the journals this copy relies on.
            copias::Copia otra(carpeta.BD());
            ASSERT_EQ(otra.Pide("registra").substr(0, 1), "1");
            ASSERT_EQ(otra.Pide("escribe 200"), "ok");
            ASSERT_EQ(otra.Pide("fin"), "0") << "this copy is still registered";
        }
        // With the clock advancing, this pass writes a new heartbeat to the file in the folder.
        MultiuserPrueba::RelojQueAvanza(*App().Multiuser);
        App().Multiuser->Execute();
        ASSERT_TRUE(arranque::Ejecuta("UPDATE [_Usuarios()] SET Nombre_usuario='Sigue' WHERE Id_usuario=1"));
        // A fresh copy started after the command must read the same hour as this copy's
        // connection, so both use one file.
        copias::Copia despues(carpeta.BD());
        EXPECT_EQ(despues.Pide("hora " + std::to_string(App().Multiuser->Num_Aplicacion)), HoraPropia())
            << "another copy reads this copy's heartbeat";
        escritas = std::to_string(Escritas());
    }
    // After the exit no .mdb remains in the folder; only the scrambled copy is left to check.
    EXPECT_FALSE(testutil::fileExists(carpeta.BD()));
    EXPECT_EQ(LeeDeLaCopia(carpeta.Ruta("BD/Orvanta.mcr"),
                           "SELECT (SELECT Nombre_usuario FROM [_Usuarios()] WHERE Id_usuario=1) || ' ' || COUNT(*) "
                           "AS R FROM Escrituras",
                           "R"),
              "Sigue " + escritas);
}

// Compacting shows 628, repairing 660, and saving shows no box.
INSTANTIATE_TEST_SUITE_P(Mantenimiento, TrasMantenimiento,
                         ::testing::Values(Sustitucion{"MNUCompactar", 628}, Sustitucion{"MNUReparar", 660},
                                           Sustitucion{"MNUGuardardatos", 0}));

// Another copy (one starting, or the last one leaving) tries to hold the database alone at
// the moment the compaction lets go of its exclusive hold: it never can, and this copy goes on
// with its database.
TEST(Mantenimiento, NoOtherCopyHoldsTheDatabaseAloneBetweenTheCloseAndTheReopen)
{
    Carpeta carpeta;
    Ventanas ventanas;
    copias::Copia otra(carpeta.BD());
    // The other copy is told "cierra" and must answer "ok" before the compaction starts.
    ASSERT_EQ(otra.Pide("cierra"), "ok");
    std::string tomada;
    {
        RespondeCajas cajas;
        // The lambda runs at the point the hook names, before the compaction shares the database
        // again. The other copy's answer to "exclusiva" is kept for the check after the command.
        fallos::AntesDeCompartir hueco([&] { tomada = otra.Pide("exclusiva"); });
        ventanas.Main()->MNUCompactar->trigger();
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_EQ(cajas.Vistas[0].texto, Texto(628));
    }
    // "0": the other copy did not get the database to itself in that gap.
    EXPECT_EQ(tomada, "0");
    EXPECT_TRUE(arranque::Ejecuta("UPDATE [_Usuarios()] SET Nombre_usuario='Sigue' WHERE Id_usuario=1"));
    EXPECT_EQ(otra.Pide("exclusiva"), "0") << "shared with the copy that runs";
}

// One failing case: a description, the object name of the command, an optional function that
// damages the closed database before the start, a disk limit and the message expected.
struct Estropeada {
    const char *que;
    const char *comando;
    void (*estropea)(const Carpeta &carpeta, size_t &desde, std::string &bytes); // before the start
    std::uint64_t lleno; // the disk is full past this many bytes of a file; 0: not full
    int texto;           // the message says it
};

// Runs the statements on the closed database at carpeta.
void Ejecuta(const Carpeta &carpeta, std::initializer_list<std::string> sentencias)
{
    ASSERT_EQ(basedatos::open(carpeta.BD(), kPasswordBD), 0);
    for (const std::string &sql : sentencias)
        ASSERT_TRUE(arranque::Ejecuta(sql)) << sql;
    VASQ_CloseDB();
}

// A null where the concepts admit none, let in while their schema did not say so.
void NuloEnConceptos(const Carpeta &carpeta, size_t &, std::string &)
{
    // The first open rewrites the stored schema, turning each NOT NULL of Conceptos() into a
    // marker. The second, separate open reads that relaxed schema, writes the NULL and puts NOT
    // NULL back.
    const std::string esquema = "UPDATE sqlite_master SET sql=replace(sql,";
    Ejecuta(carpeta, {"PRAGMA writable_schema=ON", esquema + "'NOT NULL','/*NN*/') WHERE name='Conceptos()'"});
    Ejecuta(carpeta, {"UPDATE [Conceptos()] SET Block=NULL WHERE Id_concepto=7", "PRAGMA writable_schema=ON",
                      esquema + "'/*NN*/','NOT NULL') WHERE name='Conceptos()'"});
}

// Rows that take two pages of the copy and less of the database (12 MiB against 7): the disk
// can fill up between the compaction and the copy.
void CopiaMayor(const Carpeta &carpeta, size_t &, std::string &)
{
    // 1500 rows of 4 digits plus hex(zeroblob(2098)), which is 4196 characters. That is 4200
    // characters a row, about 6.3 MB of text in all.
    Ejecuta(carpeta, {"CREATE TABLE Anexos (Texto TEXT)",
                      "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k+1 FROM n WHERE k+1<1500) "
                      "INSERT INTO Anexos (Texto) SELECT printf('%04d', k) || hex(zeroblob(2098)) FROM n"});
}

// The full-disk cases stop files at 64 KiB. After CopiaMayor the limit is 10 << 20 = 10485760
// bytes, above the 7 MiB database and below the 12 MiB copy, so the compaction fits and the copy
// does not.
const Estropeada kEstropeadas[] = {
    {"saving on a full disk", "MNUGuardardatos", nullptr, 64 * 1024, 916},
    {"saving a database that lost a write", "MNUGuardardatos", arranque::PierdeEscritura, 0, 917},
    {"repairing a database that lost a write mends it", "MNUReparar", arranque::PierdeEscritura, 0, 660},
    {"repairing a damaged page of the bills", "MNUReparar",
     [](const Carpeta &c, size_t &desde, std::string &bytes) { arranque::DanaArbol(c, "Documentos()", desde, bytes); },
     0, 925},
    {"repairing a null where a column admits none, in a table without an index", "MNUReparar", NuloEnConceptos, 0,
     925},
    {"compacting, then the disk is full for the copy", "MNUCompactar", CopiaMayor, 10 << 20, 916},
    {"compacting on a full disk", "MNUCompactar", nullptr, 64 * 1024, 936},
    {"compacting a damaged page of the bills", "MNUCompactar",
     [](const Carpeta &c, size_t &desde, std::string &bytes) { arranque::DanaArbol(c, "Documentos()", desde, bytes); },
     0, 841},
    {"repairing on a full disk", "MNUReparar", nullptr, 64 * 1024, 937},
};

// Each row of kEstropeadas is run as its own test.
class MantenimientoEstropeado : public ::testing::TestWithParam<Estropeada> {};

TEST_P(MantenimientoEstropeado, TellsWhatWentWrongAndKeepsTheCopy)
{
    const Estropeada &caso = GetParam();
    Carpeta carpeta;
    // The .mdb is rebuilt from the shipped copy and filled with 3000 batches, then closed, because
    // the damage functions work on the closed file.
    ASSERT_TRUE(RecuperaBDCifrada(carpeta.BD(), kPasswordBD));
    ASSERT_EQ(basedatos::open(carpeta.BD(), kPasswordBD), 0);
    ASSERT_TRUE(arranque::LlenaRemesas(3000));
    VASQ_CloseDB();
    size_t desde = 0;
    std::string bytes;
    // A null function leaves the database whole; those cases fail only through the full disk.
    if (caso.estropea)
        caso.estropea(carpeta, desde, bytes);
    // The copy's bytes before the command; after a failed command they must be the same, byte for
    // byte.
    const std::string copia = testutil::readFile(carpeta.Ruta("BD/Orvanta.mcr"));
    // Set up before the window starts, so a box shown at the start would also be counted and break
    // the count of one.
    RespondeCajas cajas;
    Ventanas ventanas;
    {
        // The disk is full only inside this block, while the command runs, and only when the case
        // sets a limit.
        std::optional<fallos::DiscoLleno> lleno;
        if (caso.lleno)
            lleno.emplace(caso.lleno);
        ventanas.Main()->findChild<QAction *>(QLatin1String(caso.comando))->trigger();
    }
    ASSERT_EQ(cajas.Vistas.size(), 1u) << caso.que;
    const QString esperado = Texto(caso.texto);
    // Only the text before the message's first '%' is compared, since the rest is filled in. With
    // no '%', indexOf gives -1 and left(-1) keeps the whole text.
    EXPECT_TRUE(cajas.Vistas[0].texto.contains(esperado.left(esperado.indexOf(QLatin1Char('%')))))
        << caso.que << ": " << cajas.Vistas[0].texto.toStdString();
    EXPECT_TRUE(testutil::readFile(carpeta.Ruta("BD/Orvanta.mcr")) == copia) << caso.que;
    EXPECT_TRUE(VASQ_IsDBOpened()) << caso.que;
    // The integrity check is run only when the repair mended the database (660) or nothing was
    // damaged.
    if (caso.texto == 660 || !caso.estropea) {
        EXPECT_EQ(arranque::Valor("PRAGMA integrity_check", "integrity_check"), "ok") << caso.que;
    }
}

INSTANTIATE_TEST_SUITE_P(Mantenimiento, MantenimientoEstropeado, ::testing::ValuesIn(kEstropeadas));

// A reopen that fails is logged and asked about: Yes tries again, No ends the program, which
// never runs on without its database.
TEST(Mantenimiento, AFailedReopenIsShownAndLogged)
{
    Carpeta carpeta;
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    // A path whose folders do not exist, so the reopen after the repair fails.
    m->PathBD = carpeta.Ruta("no/existe/Orvanta.mdb");
    // The answers are given in order: Yes to the first box, No to the second.
    RespondeCajas cajas({QMessageBox::Yes, QMessageBox::No});
    EXPECT_TRUE(arranque::HastaTerminar([m] { m->MNUReparar->trigger(); }));
    ASSERT_EQ(cajas.Vistas.size(), 2u) << "asked again after Yes; nothing said after No";
    for (const CajaVista &vista : cajas.Vistas) {
        // Each box begins with message 940 up to its first '%' and has title 117.
        EXPECT_TRUE(vista.texto.startsWith(Texto(940).left(Texto(940).indexOf(QLatin1Char('%')))));
        EXPECT_EQ(vista.titulo, Texto(117));
    }
    EXPECT_FALSE(VASQ_IsDBOpened());
    // The failure is in the log under the VASQ_GetData prefix.
    EXPECT_NE(carpeta.Log().find("[ vasqdb::VASQ_GetData ] "), std::string::npos);
}

// ---- Configuration ----

TEST(Configuracion, TypedMinutesOfTwoToThirtyGoToTheIniAtOnceAndOthersAreRefused)
{
    Carpeta carpeta;
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    const std::string ini = carpeta.Ini();
    // "05" is taken as 5. "1", "31", "0", "-5" and an empty field lie outside 2 to 30 and are
    // refused, each with one box.
    const struct {
        const char *tecleado;
        int minutos; // 0 refused
    } casos[] = {{"2", 2}, {"1", 0}, {"17", 17}, {"31", 0}, {"05", 5}, {"0", 0}, {"-5", 0}, {"", 0}, {"30", 30}};
    int guardados = 0;
    for (const auto &c : casos) {
        const std::vector<CajaVista> vistas = Configura(m, [&](TFormCfg *cfg) {
            cfg->CSpTimeOut->clear();
            QTest::keyClicks(cfg->CSpTimeOut, QString::fromLatin1(c.tecleado));
        });
        // A refusal keeps the last value accepted: after "17" then "31" the expected value is
        // still 17.
        guardados = c.minutos ? c.minutos : guardados;
        ASSERT_EQ(vistas.size(), c.minutos ? 0u : 1u) << c.tecleado;
        if (!c.minutos) {
            // The refusal names the bounds, 2 and 30, in message 950.
            EXPECT_EQ(vistas[0].texto, cp1252::toQString(FormateaTexto(Idioma.GetTexto(950), 2, 30)));
        }
        EXPECT_EQ(m->TiempoInactividad, guardados) << c.tecleado;
        // The coordination's host takes the new minutes at once, as do the window and the ini.
        EXPECT_EQ(App().Multiuser->Host.TiempoInactividad(), guardados);
        EXPECT_EQ(profile::readInt(ini, "GENERAL", "Tiempo_Inactividad", 0), guardados) << c.tecleado;
    }
    EXPECT_EQ(profile::readInt(ini, "WINDOW", "WinWidth", 0), m->width()) << "the settings as the close writes them";
    // One step up from 30 stays at 30.
    Configura(m, [](TFormCfg *cfg) { cfg->CSpTimeOut->stepUp(); });
    EXPECT_EQ(m->TiempoInactividad, 30) << "no wrap";
}

TEST(Configuracion, ADatabaseFolderIsTakenOnlyWhenItHoldsTheCopy)
{
    Carpeta carpeta;
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    const std::string ini = carpeta.Ini();
    // Otra/Vacia is an empty folder. Otra holds a copy of the .mcr, as does the folder outside the
    // program folder.
    std::filesystem::create_directories(carpeta.Ruta("Otra/Vacia"));
    std::filesystem::copy_file(carpeta.Ruta("BD/Orvanta.mcr"), carpeta.Ruta("Otra/Orvanta.mcr"));
    testutil::TempDir fuera;
    std::filesystem::copy_file(carpeta.Ruta("BD/Orvanta.mcr"), fuera.file("Orvanta.mcr"));
    const std::string base = carpeta.BD();
    const std::string carpetaBD = carpeta.Ruta("BD");
    // 645 refuses a folder without the copy and keeps BaseDatos. 644 accepts the folder: kept
    // relative inside the program folder, absolute outside. The outside path has its last slash
    // cut.
    const struct {
        std::string carpeta;
        int aviso; // 0 none
        std::string baseDatos;
    } casos[] = {
        {carpetaBD, 0, base},
        {carpeta.Ruta("Otra/Vacia"), 645, base},
        {carpeta.Ruta("Otra"), 644, "Otra/Orvanta.mdb"}, // inside the program folder: moves with it
        {fuera.path().substr(0, fuera.path().size() - 1), 644, fuera.file("Orvanta.mdb")}, // outside: as chosen
    };
    for (const auto &c : casos) {
        // BaseDatos is set back before each case, so every case starts from the same setting and
        // the dialog shows the same folder.
        profile::writeString(ini, "GENERAL", "BaseDatos", base);
        std::string mostrada;
        const std::vector<CajaVista> vistas = Configura(m, [&](TFormCfg *cfg) {
            mostrada = cp1252::fromQString(cfg->EdPathBD->text());
            cfg->EdPathBD->setText(cp1252::toQString(c.carpeta));
        });
        EXPECT_EQ(mostrada, carpetaBD) << "the folder of BaseDatos, without its last slash";
        ASSERT_EQ(vistas.size(), c.aviso ? 1u : 0u) << c.carpeta;
        if (c.aviso) {
            EXPECT_EQ(vistas[0].texto, Texto(c.aviso));
        }
        EXPECT_EQ(profile::readString(ini, "GENERAL", "BaseDatos", "?"), c.baseDatos);
        EXPECT_EQ(m->PathBD, base) << "the open database stays";
    }
}

TEST(Configuracion, TheFoldersComeBackFromTheDialog)
{
    Carpeta carpeta;
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    std::string vistas[3];
    Configura(m, [&](TFormCfg *cfg) {
        // The paths are read through the dialog's getters while it is open.
        vistas[0] = cfg->GetPathCSB19();
        vistas[1] = cfg->GetPathCSB58();
        vistas[2] = cfg->GetPathHist();
        EXPECT_FALSE(cfg->EdPathCSB19->isEnabled());
        EXPECT_FALSE(cfg->BtnBd->isVisible());
        EXPECT_EQ(cfg->windowTitle(), Texto(359));
        // Set while the dialog is open; once it is accepted, the value reaches RutaCSB19 of the
        // window.
        cfg->SetPathCSB19("/datos/csb19");
    });
    EXPECT_EQ(vistas[0], carpeta.Ruta("CSB19"));
    EXPECT_EQ(vistas[1], carpeta.Ruta("CSB58"));
    EXPECT_EQ(vistas[2], carpeta.Ruta("HISTORICO"));
    EXPECT_EQ(m->RutaCSB19, "/datos/csb19");
}

TEST(Configuracion, ThePickerAsksBeforeCreatingAMissingFolder)
{
    testutil::TempDir dir;
    QWidget dueno;
    const std::string falta = dir.file("nueva");
    {
        // Answering No: the picker still returns the path, but no folder is made.
        RespondeCajas cajas({QMessageBox::No});
        EXPECT_EQ(SeleccionaDirectorio(&dueno, falta), falta);
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_EQ(cajas.Vistas[0].texto, cp1252::toQString(FormateaTexto(Idioma.GetTexto(578), falta)));
        EXPECT_FALSE(std::filesystem::exists(falta));
    }
    // Answering Yes creates the folder. AlMostrarse then takes the picker as it is shown, notes
    // the folder it opens on and accepts it.
    RespondeCajas cajas({QMessageBox::Yes});
    std::string elegida;
    AlMostrarse<TFormSelDir>([&](TFormSelDir *selector) {
        elegida = selector->GetDirectory();
        selector->BtnAceptar->click();
    });
    EXPECT_EQ(SeleccionaDirectorio(&dueno, falta), falta);
    EXPECT_TRUE(std::filesystem::is_directory(falta));
    EXPECT_EQ(elegida, falta) << "the picker opens on it";
}

// ---- Help ----

class Abridor : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> Abiertas;
public slots:
    void Abre(const QUrl &url) { Abiertas.push_back(url); }
};

TEST(Ayuda, F1OpensTheGuideAndAMissingGuideIsShown)
{
    Carpeta carpeta;
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    Abridor abridor;
    // Every file URL goes to abridor from here on.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "Abre");
    {
        RespondeCajas cajas;
        // With no guide in the folder, the help command shows message 183 under title 1 and opens
        // nothing.
        m->cbtAyuda->trigger();
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_EQ(cajas.Vistas[0].texto, Texto(183));
        EXPECT_EQ(cajas.Vistas[0].titulo, Texto(1));
        EXPECT_TRUE(abridor.Abiertas.empty());
    }
    // Once the guide exists, the menu entry opens it with no box.
    std::filesystem::create_directory(carpeta.Ruta("ayuda"));
    testutil::writeFile(carpeta.Ruta("ayuda/orvanta.html"), "<html></html>");
    RespondeCajas cajas;
    m->MNUAyuda->trigger();
    EXPECT_TRUE(cajas.Vistas.empty());
    ASSERT_EQ(abridor.Abiertas.size(), 1u);
    EXPECT_EQ(abridor.Abiertas[0].toLocalFile().toStdString(), carpeta.Ruta("ayuda/orvanta.html"));
    // The handler is removed so later tests reach the desktop's own handler.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST(Ayuda, TheBuildShipsThePicturesOfTheHelpAndOfTheGuide)
{
    // PROGRAM_DIR is joined to the literal at compile time.
    const std::string carpeta = PROGRAM_DIR "ayuda/";
    const std::set<std::string> imagenes = {"login.jpg", "usuarios.jpg", "nuevousuario.jpg", "editor.jpg",
                                            "principal.jpg"};
    for (const std::string &nombre : imagenes) {
        // Each picture must decode to at least 300 by 150 pixels.
        const QImage imagen = jpeg::read(QString::fromStdString(carpeta + nombre));
        EXPECT_GE(imagen.width(), 300) << nombre;
        EXPECT_GE(imagen.height(), 150) << nombre;
    }
    const std::string guia = testutil::readFile(carpeta + "orvanta.html");
    // Takes the src of each img tag. Each must be one of the pictures checked above, and the guide
    // must name exactly four of them.
    const std::regex imagen("<img src=\"([^\"]*)\"");
    int nombradas = 0;
    for (auto i = std::sregex_iterator(guia.begin(), guia.end(), imagen); i != std::sregex_iterator(); ++i, ++nombradas)
        EXPECT_TRUE(imagenes.count((*i)[1].str())) << (*i)[1].str() << " is not built";
    EXPECT_EQ(nombradas, 4);
}

// ---- The bank image ----

TEST(Banco, TheImageOpensTheBanksSiteInTheConfiguredBrowserAndShowsItAsHint)
{
    Carpeta carpeta;
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    // The login is skipped so the main window can be activated directly.
    m->SaltarLogin = true;
    ASSERT_TRUE(Activa(m));
    QLabel *imagen = m->imgETelvirana;
    ASSERT_FALSE(imagen->pixmap().isNull());
    EXPECT_TRUE(imagen->isVisible());
    // An address with '&' and a cp1252 byte, to show it passes through unchanged to the hint and
    // to the browser.
    m->URLTelvirana = "https://banco.example/empresas?a=1&b=\xF1";
    const QString direccion = cp1252::toQString(m->URLTelvirana);
    // Moving the mouse over the image is what sets its hint to the address.
    QMouseEvent encima(QEvent::MouseMove, QPointF(4, 4), imagen->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(imagen, &encima);
    EXPECT_EQ(imagen->toolTip(), direccion);

    // The user's browser, started without a shell with the address as its one argument.
    const std::string abierta = carpeta.Ruta("abierta.txt");
    const std::string navegador = carpeta.Ruta("navegador");
    // The script prints each argument followed by '|' to a .tmp file and then renames it, so the
    // file appears whole when Espera finds it.
    testutil::writeFile(navegador, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + abierta + ".tmp'\nmv '" + abierta +
                                       ".tmp' '" + abierta + "'\n");
    // Owner-only permissions that let the script be run.
    ASSERT_EQ(chmod(navegador.c_str(), 0700), 0);
    m->WWWBrowserEXEName = navegador;
    QTest::mouseDClick(imagen, Qt::LeftButton);
    ASSERT_TRUE(arranque::Espera([&] { return std::filesystem::exists(abierta); }));
    // Exactly one argument, equal to the address: the address followed by a single '|'.
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(abierta)), direccion + QLatin1Char('|'));

    // "iexplore", the default, and a program that is not there: the desktop's browser.
    Abridor abridor;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &abridor, "Abre");
    // Each of the three names sends its double click to the https handler, giving three URLs.
    for (const char *programa : {"iexplore", "", "no-existe-este-navegador"}) {
        m->WWWBrowserEXEName = programa;
        QTest::mouseDClick(imagen, Qt::LeftButton);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(abridor.Abiertas.size(), 3u);
    for (const QUrl &url : abridor.Abiertas)
        EXPECT_EQ(url, QUrl(direccion));
}

} // namespace

#include "test_mantenimiento.moc"
