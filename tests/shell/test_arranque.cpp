// Start-up: the database rebuilt from its scrambled copy, the installer's log, every
// setting's default, a rebuild that cannot be done, and a start while the last copy leaves.
#include "arranque.h"

#include "Aplicacion.h"
#include "Copiahistorico.h"
#include "Frmcfg.h"
#include "General.h"
#include "Login.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "Propiedades.h"
#include "b_encrip.h"
#include "basedatos.h"
#include "copias.h"
#include "elementos.h"
#include "fallos.h"
#include "vars.h"
#include "profile.h"
#include "progdir.h"
#include "qcp1252.h"
#include "vasqdb.h"
#include "ventanas.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <optional>
#include <cstring>
#include <random>
#include <gtest/gtest.h>

namespace {

using arranque::Carpeta;
using arranque::Ventanas;

TEST(Arranque, FirstStartRebuildsTheKeyedDatabaseAndTakesEveryDefault)
{
    Carpeta carpeta;
    // The line naming the scrambled copy must go on the first start; the other lines stay.
    testutil::writeFile(carpeta.Ruta("install.log"), "Copiado tesorio\nCopiado BD\\Orvanta.mcr\nFin\n");
    // p ends in a separator, as the concatenations with "CSB19" and the others below need.
    const std::string p = carpeta.dir().path();
    {
        Ventanas ventanas;
        TFormMain *m = ventanas.Main();
        ASSERT_FALSE(m->ArranqueFallido);
        EXPECT_EQ(testutil::readFile(carpeta.Ruta("install.log")), "Copiado tesorio\nFin\n");
        EXPECT_FALSE(testutil::fileExists(carpeta.Ruta("tmp.log")));

        EXPECT_EQ(m->PathBD, carpeta.BD());
        // BaseDatos is written back relative to the program folder, while PathBD holds the whole
        // path.
        EXPECT_EQ(profile::readString(carpeta.Ini(), "GENERAL", "BaseDatos", "?"), "BD/Orvanta.mdb")
            << "written back, inside the program folder";
        EXPECT_TRUE(VASQ_IsDBOpened());
        // Reopened by hand: the open fails with an empty password and works with kPasswordBD, so
        // the rebuilt file is keyed.
        VASQ_CloseDB();
        SetBdPassword("");
        EXPECT_NE(VASQ_OpenDB(carpeta.BD().c_str(), 0, 0), 0) << "keyed";
        // The failed open's error is read off before the next open.
        VASQ_GetLastErrorCodeID();
        SetBdPassword(kPasswordBD);
        ASSERT_EQ(VASQ_OpenDB(carpeta.BD().c_str(), 0, 0), 0);
        // The rebuild leaves no .tmp beside the database.
        EXPECT_FALSE(testutil::fileExists(carpeta.BD() + ".tmp"));
        EXPECT_NE(carpeta.Log().find("[ INICIO DE SESION ]"), std::string::npos);
        EXPECT_TRUE(App().Multiuser->Registrado);
        EXPECT_EQ(m->GetProvincia("28"), "MADRID");
        EXPECT_EQ(m->GetProvincia("8"), "") << "a code is matched whole";

        // Defaults with no ini: the euro date is 1 January 2002, inactivity is 15, the last file
        // is "0", and the folders and ini files sit inside the program folder.
        EXPECT_EQ(m->FechaEuro, QDate(2002, 1, 1));
        EXPECT_EQ(m->TiempoInactividad, 15);
        EXPECT_EQ(m->UltimoFichero, "0");
        EXPECT_EQ(m->RutaCSB19, p + "CSB19");
        EXPECT_EQ(m->RutaCSB58, p + "CSB58");
        EXPECT_EQ(m->RutaHistorico, p + "HISTORICO");
        EXPECT_EQ(m->STRImpCSB19, p + "CSB19.INI");
        EXPECT_EQ(m->STRImpCSB58, p + "CSB58.INI");
        EXPECT_FALSE(m->URLTelvirana.empty());
        EXPECT_FALSE(m->URLHelpFile.empty());
        EXPECT_EQ(m->WWWBrowserEXEName, "iexplore");
        EXPECT_EQ(m->Idioma, "Castellano");
        // Maximized by default. The panel's width of 244 is laid out only once the window is
        // shown.
        EXPECT_TRUE(m->windowState() & Qt::WindowMaximized);
        m->show();
        EXPECT_EQ(m->panelLeft->width(), 244);
        m->hide();
        // The WINDOW section is written when the main window closes, not while it is only hidden.
        EXPECT_TRUE(profile::readKeys(carpeta.Ini(), "WINDOW").empty()) << "still a first run until closed";
    }
    // Leaving the scope with no other copy running removes the database file.
    EXPECT_FALSE(testutil::fileExists(carpeta.BD())) << "the last copy out removes it";
}

TEST(Arranque, SettingsAreReadAndAnImpossibleEuroDateIsTheDefault)
{
    Carpeta carpeta;
    // Sections and keys are matched whatever their case, since [General], TIEMPO_INACTIVIDAD and
    // [ficherocsb] are all read. 31/02/2003 is no date and gives the default.
    testutil::writeFile(carpeta.Ini(), "[General]\nfechaeuro=31/02/2003\nTIEMPO_INACTIVIDAD=7\n[ficherocsb]\n"
                                       "RutaCSB19=/datos/envios\n[WINDOW]\nWinMaximized=0\nWinWidth=700\n"
                                       "WinHeight=500\nPanel=300\n");
    // With an ini present this is not a first run, so install.log stays as written.
    testutil::writeFile(carpeta.Ruta("install.log"), "BD\\Orvanta.mcr\n");
    Ventanas ventanas;
    TFormMain *m = ventanas.Main();
    EXPECT_EQ(m->FechaEuro, QDate(2002, 1, 1));
    EXPECT_EQ(m->TiempoInactividad, 7);
    EXPECT_EQ(m->RutaCSB19, "/datos/envios");
    // WinMaximized=0 gives the saved 700×500 size, and Panel=300 sets the panel's width once
    // shown.
    EXPECT_FALSE(m->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(m->size(), QSize(700, 500));
    m->show();
    EXPECT_EQ(m->panelLeft->width(), 300);
    m->hide();
    EXPECT_EQ(testutil::readFile(carpeta.Ruta("install.log")), "BD\\Orvanta.mcr\n") << "not a first run";
}

TEST(Arranque, EuroDatePiecesThatAreNoNumberFallBack)
{
    const struct {
        const char *texto;
        QDate fecha;
    } casos[] = {
        {"15/06/2003", QDate(2003, 6, 15)},
        {"15/xx/2003", QDate(2003, 1, 15)}, // the month alone falls back
        {"31/02/2003", QDate(2002, 1, 1)},  // an impossible date is the default
        {"", QDate(2002, 1, 1)},
    };
    // "15/xx/2003" keeps day 15 and year 2003 with January. "31/02/2003" and "" fall back to the
    // whole default.
    for (const auto &c : casos)
        EXPECT_EQ(LeeFechaEuro(c.texto), c.fecha) << c.texto;
}

TEST(Arranque, AnotherLanguageInTheSettingsShowsTheSpanishTextsItLacks)
{
    // Each language gets a fresh folder and its own start.
    for (const char *idioma : {"Ingles", "Catalan"}) {
        Carpeta carpeta;
        testutil::writeFile(carpeta.Ini(), std::string("[GENERAL]\nIdioma=") + idioma + "\n");
        Ventanas ventanas;
        TFormMain *m = ventanas.Main();
        QString usuario, aceptar, archivo;
        arranque::CierraAvisos();
        // The login's texts are taken when it shows, then it is cancelled, which ends the program
        // so HastaTerminar returns true.
        AlMostrarse<TFormLogin>([&](TFormLogin *login) {
            usuario = login->Label1->text();
            aceptar = login->cbtOK->text();
            archivo = m->mainMenuArchivo->menuAction()->text();
            login->cbtCancel->click();
        });
        m->show();
        ASSERT_TRUE(arranque::HastaTerminar([] {}));
        EXPECT_EQ(m->Idioma, idioma);
        // Text 453 comes as the current language loads it. The button and menu must fall back to
        // the Spanish "&Aceptar" and "&Archivo".
        EXPECT_EQ(usuario, cp1252::toQString(CargaTexto(453))) << idioma;
        EXPECT_EQ(aceptar, QStringLiteral("&Aceptar")) << idioma;
        EXPECT_EQ(archivo, QStringLiteral("&Archivo")) << idioma;
    }
    ::Idioma.SetIdioma(IdiomaCastellano);
}

TEST(Arranque, AMissingScrambledCopySaysSoAndLeavesNothingBehind)
{
    Carpeta carpeta;
    // Only the scrambled copy goes, and no database file exists either, so nothing can be built.
    std::filesystem::remove(carpeta.Ruta("BD/Orvanta.mcr"));
    testutil::writeFile(carpeta.Ini(), "[GENERAL]\nTiempo_Inactividad=9\n");
    std::string texto, titulo;
    // The box is answered Ok, and its text and title are kept.
    arranque::Responde(QMessageBox::Ok, &texto, &titulo);
    {
        Ventanas ventanas;
        EXPECT_TRUE(ventanas.Main()->ArranqueFallido);
        // Message 931 names the missing copy's full path.
        EXPECT_EQ(texto, FormateaTexto(Idioma.GetTexto(931), carpeta.Ruta("BD/Orvanta.mcr")));
        EXPECT_EQ(titulo, "Error al intentar abrir la base de datos.");
        EXPECT_FALSE(VASQ_IsDBOpened());
        // Closing rewrites the ini, and the value read from it survives.
        EXPECT_EQ(ventanas.Main()->TiempoInactividad, 9) << "closing writes back what the file held";
    }
    // Only the lock file may remain in BD, with no half-built database.
    for (const auto &f : std::filesystem::directory_iterator(carpeta.Ruta("BD")))
        EXPECT_EQ(f.path().filename(), "Orvanta.mdb.lck") << "nothing half-built";
    EXPECT_NE(carpeta.Log().find("[ General::RecuperaBDCifrada ] "), std::string::npos) << "the log stays";
}

QString Texto(int n)
{
    // Text n of the current language, converted from cp1252 to a QString.
    return cp1252::toQString(Idioma.GetTexto(n));
}

// The text up to its first argument.
QString Inicio(int n)
{
    // For "Abc %1 def" this gives "Abc ". A text with no '%' gives indexOf -1, and left(-1)
    // returns the text whole.
    return Texto(n).left(Texto(n).indexOf(QLatin1Char('%')));
}

// The copy with bits flipped at places drawn from semilla, past the file's header.
void CambiaBits(const std::string &copia, int bits, unsigned semilla)
{
    // The copy must be longer than 100 bytes, and its first 100 bytes are never touched.
    std::string bytes = testutil::readFile(copia);
    std::mt19937 azar(semilla);
    for (int i = 0; i < bits; ++i)
        bytes[100 + azar() % (bytes.size() - 100)] ^= char(1u << (azar() % 8));
    testutil::writeFile(copia, bytes);
}

// The copy as earlier builds wrote it, without its seal (its 20 bytes at 72 zero); with
// marca, with a byte of its seal's mark changed instead.
void SinSello(const std::string &copia, bool marca = false)
{
    std::string bytes = testutil::readFile(copia);
    // The first 8192 bytes are decrypted so the seal can be changed in clear, then encrypted back.
    BlockQuickDecript(bytes.data(), 8192);
    if (marca)
        bytes[73] ^= 0x20;
    else
        std::fill(bytes.begin() + 72, bytes.begin() + 92, '\0');
    BlockQuickEncript(bytes.data(), 8192);
    testutil::writeFile(copia, bytes);
}

// The database rebuilt from the copy, with its tables dropped: a database, not the program's.
void SinTablas(const Carpeta &carpeta)
{
    // Built from the shipped copy and opened with the key, so the start can read the file.
    ASSERT_TRUE(RecuperaBDCifrada(carpeta.BD(), kPasswordBD));
    ASSERT_EQ(basedatos::open(carpeta.BD(), kPasswordBD), 0);
    for (const std::string &tabla : basedatos::kTables)
        ASSERT_TRUE(arranque::Ejecuta("DROP TABLE " + tabla));
    // One other table keeps the file a database with content, just not the program's tables.
    ASSERT_TRUE(arranque::Ejecuta("CREATE TABLE Otra (a TEXT)"));
    // Closed so the start opens it itself.
    VASQ_CloseDB();
}

// One state of the database folder before a start, and what that start must do.
struct Encontrado {
    // Printed with every failure to name the case.
    const char *que;
    // Run on a fresh folder before the start, to leave the files the case is about.
    std::function<void(const Carpeta &)> prepara;
    int texto;        // of the message the start shows, 0 for none
    int respuesta;    // to it
    bool abre;        // the program's database opens
    bool aparte;      // the file the database was is kept aside
    bool soloLectura = false; // the database folder cannot be written
};

// An empty database file is rebuilt without a question. A file that is no database, or that lacks
// the tables, asks 922: Yes rebuilds and sets it aside, and No ends. An empty or unreadable copy
// gives 929, and a locked folder gives 928. Any changed bit or seal mark gives 924, while an
// unsealed copy still opens.
const Encontrado kEncontrados[] = {
    {"an empty database file beside the copy is no database: it is rebuilt",
     [](const Carpeta &c) { testutil::writeFile(c.BD(), ""); }, 0, 0, true, false},
    {"a database file that is none, rebuilt when the user says so",
     [](const Carpeta &c) { testutil::writeFile(c.BD(), std::string(5000, 'x')); }, 922, QMessageBox::Yes, true,
     true},
    {"a database file that is none, kept when the user says no: the program ends",
     [](const Carpeta &c) { testutil::writeFile(c.BD(), std::string(5000, 'x')); }, 922, QMessageBox::No, false,
     false},
    {"a database without the program's tables, rebuilt", SinTablas, 922, QMessageBox::Yes, true, true},
    {"an empty copy and no database", [](const Carpeta &c) { testutil::writeFile(c.Ruta("BD/Orvanta.mcr"), ""); },
     929, QMessageBox::Ok, false, false},
    {"a copy that is no database and no database",
     [](const Carpeta &c) { testutil::writeFile(c.Ruta("BD/Orvanta.mcr"), std::string(20000, 'x')); }, 929,
     QMessageBox::Ok, false, false},
    {"a database folder that cannot be written", [](const Carpeta &) {}, 928, QMessageBox::Ok, false, false, true},
    {"the shipped copy with one bit changed", [](const Carpeta &c) { CambiaBits(c.Ruta("BD/Orvanta.mcr"), 1, 1); },
     924, QMessageBox::Ok, false, false},
    {"the shipped copy with another bit changed",
     [](const Carpeta &c) { CambiaBits(c.Ruta("BD/Orvanta.mcr"), 1, 7); }, 924, QMessageBox::Ok, false, false},
    {"four bits changed", [](const Carpeta &c) { CambiaBits(c.Ruta("BD/Orvanta.mcr"), 4, 2); }, 924,
     QMessageBox::Ok, false, false},
    {"64 bits changed", [](const Carpeta &c) { CambiaBits(c.Ruta("BD/Orvanta.mcr"), 64, 3); }, 924,
     QMessageBox::Ok, false, false},
    {"a mark byte of the seal changed", [](const Carpeta &c) { SinSello(c.Ruta("BD/Orvanta.mcr"), true); }, 924,
     QMessageBox::Ok, false, false},
    {"a copy of an earlier build, without a seal, is read as before",
     [](const Carpeta &c) { SinSello(c.Ruta("BD/Orvanta.mcr")); }, 0, 0, true, false},
};

class ArranqueConFicheros : public ::testing::TestWithParam<Encontrado> {};

TEST_P(ArranqueConFicheros, NeverRunsOnAnEmptyOrDamagedDatabaseAndKeepsTheUsersFiles)
{
    const Encontrado &caso = GetParam();
    Carpeta carpeta;
    caso.prepara(carpeta);
    // With no BaseDatos, the start takes its default database path.
    const std::string ini = "[GENERAL]\nTiempo_Inactividad=9\n"; // without BaseDatos
    testutil::writeFile(carpeta.Ini(), ini);
    const bool habiaBD = testutil::fileExists(carpeta.BD());
    // Snapshots taken before the start, compared with the files after it.
    const std::string bd = habiaBD ? testutil::readFile(carpeta.BD()) : "", copia = testutil::readFile(carpeta.Ruta("BD/Orvanta.mcr"));
    // Cases with no message still answer Ok, so an unexpected box closes instead of waiting.
    RespondeCajas cajas({QMessageBox::StandardButton(caso.respuesta ? caso.respuesta : QMessageBox::Ok)});
    // The folder stays read-only for the whole start and is released before the files are read
    // back.
    std::optional<fallos::CarpetaSoloLectura> soloLectura;
    if (caso.soloLectura)
        soloLectura.emplace(carpeta.Ruta("BD"));
    {
        Ventanas ventanas;
        TFormMain *m = ventanas.Main();
        // Exactly one box when the case names a message, and none otherwise.
        ASSERT_EQ(cajas.Vistas.size(), caso.texto ? 1u : 0u) << caso.que;
        if (caso.texto) {
            // Only 30 characters are compared, since the message goes on with its arguments.
            EXPECT_TRUE(cajas.Vistas[0].texto.startsWith(Texto(caso.texto).left(30))) << caso.que << ": "
                                                                                   << cajas.Vistas[0].texto.toStdString();
            EXPECT_FALSE(cajas.Vistas[0].texto.contains(QStringLiteral("ERROR"))) << "the engine's text: to the log";
            EXPECT_EQ(cajas.Vistas[0].titulo, Texto(117)) << caso.que;
        }
        EXPECT_EQ(m->ArranqueFallido, !caso.abre) << caso.que;
        // Opening is not enough: the open database must have the program's tables.
        EXPECT_EQ(VASQ_IsDBOpened() && TieneTablasDelPrograma(), caso.abre) << caso.que;
        if (caso.abre) {
            // A rebuilt database holds the shipped ADMIN user.
            EXPECT_EQ(arranque::Valor("SELECT Cod_usuario FROM [_Usuarios()] WHERE Id_usuario=1", "Cod_usuario"), "ADMIN")
                << caso.que;
        } else {
            // A start that does not open leaves the copy byte for byte, and leaves the database
            // file as it was, present or absent.
            EXPECT_EQ(testutil::readFile(carpeta.Ruta("BD/Orvanta.mcr")), copia) << caso.que;
            EXPECT_EQ(testutil::fileExists(carpeta.BD()), habiaBD) << caso.que;
            if (habiaBD)
                EXPECT_TRUE(testutil::readFile(carpeta.BD()) == bd) << caso.que;
        }
        if (!caso.abre) {
            // Counts logins. Showing the main window of a failed start must end the program before
            // any login shows.
            Respondedor<TFormLogin> logins([](TFormLogin *login) { login->cbtCancel->click(); });
            m->show();
            EXPECT_TRUE(arranque::HastaTerminar([] {}));
            EXPECT_EQ(logins.Veces(), 0) << caso.que << ": ends after its message, without the login";
        }
    }
    soloLectura.reset();
    // Only a start that opened rewrites the ini.
    EXPECT_TRUE(caso.abre || testutil::readFile(carpeta.Ini()) == ini) << caso.que << ": the ini as it was";
    std::vector<std::string> apartados;
    // A file set aside carries "-ilegible-" in its name.
    for (const auto &f : std::filesystem::directory_iterator(carpeta.Ruta("BD")))
        if (f.path().filename().string().find("-ilegible-") != std::string::npos)
            apartados.push_back(f.path().string());
    ASSERT_EQ(apartados.size(), caso.aparte ? 1u : 0u) << caso.que;
    if (caso.aparte)
        EXPECT_TRUE(testutil::readFile(apartados[0]) == bd) << "the unreadable file is kept whole";
}

INSTANTIATE_TEST_SUITE_P(Arranque, ArranqueConFicheros, ::testing::ValuesIn(kEncontrados));

// An earlier build's database, open, as its first start with this version finds it once
// rebuilt from its copy.
void BaseAnterior(const Carpeta &carpeta)
{
    // Rebuilt, opened with the key and turned into the earlier build's form, then left open for
    // the caller's rows.
    ASSERT_TRUE(RecuperaBDCifrada(carpeta.BD(), kPasswordBD));
    ASSERT_EQ(basedatos::open(carpeta.BD(), kPasswordBD), 0);
    std::string error;
    ASSERT_TRUE(basedatos::makeEarlier(error)) << error;
}

// An earlier build's database on a disk with no room left to rebuild its tables: the start
// says so and what to do, and ends without the login, the database as it was; the next start
// with room brings it up to date with every row.
TEST(Arranque, AStartThatCannotBringAnEarlierDatabaseUpToDateSaysSoAndEnds)
{
    Carpeta carpeta;
    ASSERT_NO_FATAL_FAILURE(BaseAnterior(carpeta));
    // 2000 bills, k from 1 to 2000, with Importe k, Contravalor k*166 and Ref_interna "R"+k. Their
    // Importe sum, 2000×2001/2 = 2001000, is checked after the upgrade.
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Remesas()] (Id_emisor,Id_moneda,Descripcion) VALUES (1,'EUR','Enero')"));
    ASSERT_TRUE(arranque::Ejecuta("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k+1 FROM n WHERE k<2000) "
                                  "INSERT INTO [Documentos()] (Id_remesa,Importe,Contravalor,Ref_interna) "
                                  "SELECT 1, k, k*166, 'R'||k FROM n"));
    // Rows and schema are kept to prove the failed start changed neither.
    const std::vector<std::string> datos = basedatos::dump();
    auto esquema = [] { return basedatos::query("SELECT sql FROM sqlite_master ORDER BY name").rows; };
    const std::vector<std::string> anterior = esquema();
    VASQ_CloseDB();
    {
        RespondeCajas cajas;
        // The windows are built inside the full-disk scope, so only the start lacks room. The
        // limit ends before the checks, while the windows stay.
        std::optional<Ventanas> ventanas;
        {
            fallos::DiscoLleno lleno(64 * 1024);
            ventanas.emplace();
        }
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        // Message 682 carries the database path and texts 916 and 683.
        EXPECT_EQ(cajas.Vistas[0].texto.toStdString(),
                  cp1252::toQString(FormateaTexto(Idioma.GetTexto(682), carpeta.BD(), Idioma.GetTexto(916),
                                                  Idioma.GetTexto(683)))
                      .toStdString());
        EXPECT_EQ(cajas.Vistas[0].titulo, Texto(117));
        EXPECT_TRUE(ventanas->Main()->ArranqueFallido);
        EXPECT_FALSE(VASQ_IsDBOpened()) << "no work on a database of another version";
        Respondedor<TFormLogin> logins([](TFormLogin *login) { login->cbtCancel->click(); });
        ventanas->Main()->show();
        EXPECT_TRUE(arranque::HastaTerminar([] {}));
        EXPECT_EQ(logins.Veces(), 0) << "ends after its message, without the login";
    }
    // Reopened by hand, the schema and every row are as they were before the start.
    ASSERT_EQ(basedatos::open(carpeta.BD(), kPasswordBD), 0);
    EXPECT_EQ(esquema(), anterior) << "the database as it was";
    EXPECT_TRUE(basedatos::dump() == datos) << "with every row";
    VASQ_CloseDB();

    // A second start with room asks nothing and upgrades.
    RespondeCajas cajas;
    Ventanas ventanas;
    EXPECT_TRUE(cajas.Vistas.empty());
    EXPECT_FALSE(ventanas.Main()->ArranqueFallido);
    EXPECT_NE(esquema(), anterior) << "brought up to date";
    EXPECT_EQ(arranque::Valor("SELECT SUM(Importe) AS S FROM [Documentos()]", "S"), "2001000");
    EXPECT_EQ(arranque::Valor("SELECT Ref_interna FROM [Documentos()] WHERE Id_documento=2000", "Ref_interna"),
              "R2000");
}

// Another copy writes for longer than a write waits (a long send): a start that brings an
// earlier build's database up to date waits for it and then does.
TEST(Arranque, AStartWaitsForAnotherCopysWriteToBringAnEarlierDatabaseUpToDate)
{
    Carpeta carpeta;
    ASSERT_NO_FATAL_FAILURE(BaseAnterior(carpeta));
    VASQ_CloseDB();
    // Another process holds the database, and "retiene 7000" asks it to hold a write, which it
    // answers with "ok".
    copias::Copia otra(carpeta.BD());
    ASSERT_EQ(otra.Pide("retiene 7000"), "ok");
    RespondeCajas cajas;
    // The start must wait out the other write instead of failing or asking.
    Ventanas ventanas;
    EXPECT_TRUE(cajas.Vistas.empty());
    EXPECT_FALSE(ventanas.Main()->ArranqueFallido);
    // The upgrade leaves no trigger on Documentos(), which is what is counted.
    EXPECT_EQ(arranque::Valor("SELECT COUNT(*) AS N FROM sqlite_master WHERE type='trigger' AND "
                              "tbl_name='Documentos()'", "N"),
              "0")
        << "brought up to date";
}

TEST(Arranque, WhatKilledRunsLeftGoesAtTheNextStartThatHoldsTheDatabaseAlone)
{
    // restos carry the .vasqtmp marker. ajenos are user files and unmarked names, some differing
    // from restos only in the marker or in a suffix after it.
    const char *const restos[] = {"BD/.Orvanta.mcr.Ab3xZ9.vasqtmp", "BD/.Orvanta.mdb.q1W2e3.vasqtmp",
                                  "BD/.Orvanta.mcr.vasqtmp", "BD/.Orvanta.mdb.vasqtmp", "tmp.mdb",
                                  ".tmp.mdb.K8s7D6.vasqtmp"};
    // A user's backups beside the copy, and what earlier builds left unmarked.
    const char *const ajenos[] = {"BD/Orvanta.mcr.backup", "BD/Orvanta.mcr.190126", "BD/Orvanta.mdb.copia1",
                                  "BD/Orvanta.mcr.tmp", "BD/Orvanta.mcr.bak", "BD/Orvanta-enero.mcr",
                                  "BD/Orvanta.mcr.Ab3xZ9", "BD/Orvanta.mdb.q1W2e3", "BD/.Orvanta.mcr.vasqtmp.mio",
                                  "BD/notas.txt", "tmp.mdb.K8s7D6", "Orvanta.mcr.Ab3xZ9"};
    // With another copy registered, every leftover must stay; alone, every leftover must go.
    for (const bool otraCopia : {true, false}) {
        Carpeta carpeta;
        std::unique_ptr<copias::Copia> otra;
        if (otraCopia) {
            // The other copy needs a database to register on, so one is built first.
            ASSERT_TRUE(RecuperaBDCifrada(carpeta.BD(), kPasswordBD));
            otra = std::make_unique<copias::Copia>(carpeta.BD());
            ASSERT_EQ(otra->Pide("registra").substr(0, 1), "1");
        }
        for (const char *f : restos)
            testutil::writeFile(carpeta.Ruta(f), std::string(10000, 'r'));
        for (const char *f : ajenos)
            testutil::writeFile(carpeta.Ruta(f), "del usuario");
        Ventanas ventanas;
        ASSERT_FALSE(ventanas.Main()->ArranqueFallido);
        for (const char *f : restos)
            EXPECT_EQ(testutil::fileExists(carpeta.Ruta(f)), otraCopia) << f << (otraCopia ? ": another copy runs" : "");
        for (const char *f : ajenos)
            EXPECT_EQ(testutil::readFile(carpeta.Ruta(f)), "del usuario") << f;
        if (otra)
            EXPECT_EQ(otra->Pide("fin"), "0");
    }
}

// A send killed after its commit left its files as temporaries: the next start puts them in
// place before anything reads the history; an empty one of a dead run goes.
TEST(Arranque, AStartPutsInPlaceTheSendThatACrashInterruptedAfterItsCommit)
{
    Carpeta carpeta;
    // The same 164 bytes are both the send and its history copy; envio and copia are where the
    // start must put them.
    const std::string bytes(164, 'c'), envio = carpeta.Ruta("CSB19/0101012.csb");
    const std::string copia = carpeta.Ruta("HISTORICO/hst0101012.csb");
    {
        Ventanas ventanas;
        // The fingerprint of those bytes is stored in the history row, next to the copy's
        // normalized path.
        HuellaCopia huella;
        huella.Agrega(bytes);
        ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Historicos( Remesas )] (Id_remesa,Descripcion,Huella) VALUES (1,'" +
                                      progdir::normal(copia) + "','" + huella.Texto() + "')"));
        // Sale ends the first run, so the files below are written with no program running.
        arranque::Sale();
    }
    for (const std::string &f : {envio, copia}) {
        std::filesystem::create_directories(std::filesystem::path(f).parent_path());
        // Only the .tmp versions exist, as a crash after the commit leaves them.
        testutil::writeFile(f + ".tmp", bytes);
    }
    // An empty .tmp with no history row of its own.
    testutil::writeFile(carpeta.Ruta("CSB19/0101013.csb.tmp"), "");
    Ventanas ventanas;
    // Both files are in place with their bytes, and every .tmp is gone, the empty one included.
    for (const std::string &f : {envio, copia})
        EXPECT_EQ(testutil::readFile(f), bytes) << f;
    for (const char *f : {"CSB19/0101012.csb.tmp", "HISTORICO/hst0101012.csb.tmp", "CSB19/0101013.csb.tmp"})
        EXPECT_FALSE(testutil::fileExists(carpeta.Ruta(f))) << f;
}

TEST(Arranque, ACopiedOrMovedProgramFolderWorksOnItsOwnDataAndFolders)
{
    // An absolute folder outside any program folder, which must come through unchanged.
    const std::string fuera = "/srv/envios19"; // a CSB19 folder chosen outside
    const struct {
        const char *que;
        bool anterior; // the ini as an earlier build wrote it, its paths whole
        bool mueve;    // the first folder is gone
        bool elegida;  // with the CSB19 folder chosen outside
        bool unaVez;   // the earlier ini run once in its own folder before
        int pregunta;  // the start asks (answered Yes), 0 when it knows
    } casos[] = {{"copied", false, false, false, false, 0},
                 {"moved", false, true, false, false, 0},
                 {"copied, earlier ini", true, false, false, false, 780},
                 {"moved, earlier ini", true, true, false, false, 781},
                 {"copied, earlier ini, CSB19 folder chosen outside", true, false, true, false, 780},
                 {"earlier ini run once, then copied", true, false, false, true, 0},
                 {"earlier ini run once, then moved", true, true, false, true, 0},
                 {"earlier ini with CSB19 outside run once, then copied", true, false, true, true, 0}};
    // Each case starts a first folder once, copies it whole into a second, and starts there.
    for (const auto &c : casos) {
        Carpeta primera;
        {
            Ventanas ventanas;
            // The second start finds this name, which shows it reads the first's data.
            ASSERT_TRUE(arranque::Ejecuta("UPDATE [_Usuarios()] SET Nombre_usuario='Primera' WHERE Id_usuario=1"));
            arranque::Sale();
        }
        if (c.anterior)
            testutil::writeFile(primera.Ini(), "[GENERAL]\nBaseDatos=" + primera.BD() + "\nSTRImpCSB19=" +
                                                   primera.Ruta("CSB19.INI") + "\n[FICHEROCSB]\nRutaCSB19=" +
                                                   (c.elegida ? fuera : primera.Ruta("CSB19")) + "\nRutaCSB58=" +
                                                   primera.Ruta("CSB58") + "\nRutaHistorico=" +
                                                   primera.Ruta("HISTORICO") + "\n");
        // The first folder is started after the earlier ini is written, and then the copy asks
        // nothing.
        if (c.unaVez) {
            Ventanas ventanas;
            arranque::Sale();
        }
        // Kept to show that the second run writes its own copy and leaves the first folder's.
        const std::string copiaPrimera = testutil::readFile(primera.Ruta("BD/Orvanta.mcr"));
        Carpeta segunda;
        using std::filesystem::copy_options;
        std::filesystem::copy(primera.dir().path(), segunda.dir().path(),
                              copy_options::recursive | copy_options::overwrite_existing);
        // Moving empties the first folder, and the question then differs.
        if (c.mueve)
            for (const auto &f : std::filesystem::directory_iterator(primera.dir().path()))
                std::filesystem::remove_all(f.path());
        // Every question is answered Yes.
        RespondeCajas cajas({QMessageBox::Yes});
        {
            Ventanas ventanas;
            EXPECT_EQ(cajas.Vistas.size(), c.pregunta ? 1u : 0u) << c.que;
            if (c.pregunta && !cajas.Vistas.empty()) {
                EXPECT_TRUE(cajas.Vistas[0].texto.startsWith(Inicio(c.pregunta))) << c.que;
                // The question names the folder the settings came from.
                EXPECT_TRUE(cajas.Vistas[0].texto.contains(cp1252::toQString(primera.dir().path()))) << "from where";
            }
            EXPECT_EQ(ventanas.Main()->PathBD, segunda.BD()) << c.que;
            // Paths follow the second folder, except a CSB19 folder chosen outside.
            EXPECT_EQ(ventanas.Main()->RutaCSB19, c.elegida ? fuera : segunda.Ruta("CSB19")) << c.que;
            EXPECT_EQ(ventanas.Main()->RutaCSB58, segunda.Ruta("CSB58")) << c.que;
            EXPECT_EQ(ventanas.Main()->RutaHistorico, segunda.Ruta("HISTORICO")) << c.que;
            EXPECT_EQ(ventanas.Main()->STRImpCSB19, segunda.Ruta("CSB19.INI")) << c.que;
            EXPECT_EQ(profile::readString(segunda.Ini(), "GENERAL", "BaseDatos", "?"), "BD/Orvanta.mdb") << c.que;
            EXPECT_EQ(arranque::Valor("SELECT * FROM [_Usuarios()] WHERE Id_usuario=1", "Nombre_usuario"), "Primera");
            // Changed in the second run, so its copy must differ on close while the first folder's
            // copy stays as kept.
            ASSERT_TRUE(arranque::Ejecuta("UPDATE [_Usuarios()] SET Nombre_usuario='Segunda' WHERE Id_usuario=1"));
        }
        EXPECT_NE(testutil::readFile(segunda.Ruta("BD/Orvanta.mcr")), copiaPrimera) << c.que << ": its own copy";
        if (!c.mueve)
            EXPECT_EQ(testutil::readFile(primera.Ruta("BD/Orvanta.mcr")), copiaPrimera) << c.que;
    }
}

// An administrator points several workstations at one database by naming it in each one's
// Orvanta.INI (or choosing its folder in the configuration dialog): each start opens that
// database, whatever its folder is called and whatever lies beside it. The start asks only
// where the database lies in another program folder or in a folder that is gone, and then
// every answer but Yes keeps the settings as they are.
TEST(Arranque, EveryWorkstationOpensTheSharedDatabaseItsSettingsName)
{
    // Each case starts two workstations, each with its own program folder, on one database in a
    // shared folder.
    const struct {
        const char *que;
        const char *carpeta;      // of the shared database
        bool csb19;               // the CSB19 folder beside it
        int pregunta;             // the start asks, 0 when it does not
        Qt::Key tecla;            // pressed on every message box
        bool montada = true;      // the shared folder is reachable at the first start
        bool configurada = false; // chosen in the dialog at the first workstation, its ini copied
    } casos[] = {
        {"BD", "BD", false, 0, Qt::Key_Return},
        {"a folder named otherwise", "Datos", false, 0, Qt::Key_Return},
        {"BD with CSB19 beside it", "BD", true, 0, Qt::Key_Return},
        {"named otherwise, with CSB19", "Datos", true, 0, Qt::Key_Return},
        {"BD of another program folder, Enter", "BD", true, 780, Qt::Key_Return},
        {"another program folder's, Escape", "Datos", false, 780, Qt::Key_Escape},
        {"BD not mounted at the first start, Enter", "BD", true, 781, Qt::Key_Return, false},
        {"BD chosen in the configuration dialog", "BD", false, 0, Qt::Key_Return, true, true},
    };
    for (const auto &c : casos) {
        testutil::TempDir comun;
        const std::string carpetaBD = comun.file(c.carpeta), base = carpetaBD + "/Orvanta.mdb";
        // Putting the shipped copy in the shared folder makes the database reachable.
        auto monta = [&] {
            std::filesystem::create_directory(carpetaBD);
            std::filesystem::copy_file(SHIPPED_MCR, carpetaBD + "/Orvanta.mcr");
        };
        if (c.montada)
            monta();
        // An ini beside the shared folder makes it another program folder, which is what the 780
        // cases need.
        if (c.pregunta == 780)
            testutil::writeFile(comun.file("Orvanta.INI"), "");
        // The ini names the database whole and, when csb19 is set, the CSB19 folder beside it.
        std::string ini = "[GENERAL]\nBaseDatos=" + base + "\n" +
                          (c.csb19 ? "[FICHEROCSB]\nRutaCSB19=" + comun.file("CSB19") + "\n" : "");
        std::vector<QString> vistas;
        // The Respondedor lives only while the windows are built, recording each box's text and
        // pressing the case's key on it.
        auto arranca = [&] { // every message box of the start answered by the key
            Respondedor<QMessageBox> teclas([&](QMessageBox *caja) {
                vistas.push_back(caja->text());
                QTest::keyClick(caja, c.tecla);
            });
            return std::make_unique<Ventanas>();
        };
        for (const std::string puesto : {"1", "2"}) {
            const std::string que = c.que + (", workstation " + puesto);
            Carpeta carpeta;
            // The first workstation's setting comes from the dialog, and the ini it writes becomes
            // the second workstation's at the end of the loop.
            if (c.configurada && puesto == "1") {
                Ventanas ventanas;
                arranque::Configura(ventanas.Main(),
                                    [&](TFormCfg *cfg) { cfg->EdPathBD->setText(cp1252::toQString(carpetaBD)); });
                arranque::Sale();
            } else {
                testutil::writeFile(carpeta.Ini(), ini);
            }
            // Unmounted: the first start asks 781 naming the folder, then fails with 928 and
            // writes nothing. The folder is mounted before the start that must work.
            if (!c.montada && puesto == "1") {
                EXPECT_TRUE(arranca()->Main()->ArranqueFallido) << que;
                ASSERT_EQ(vistas.size(), 2u) << que << ": asked, then the database cannot be opened";
                EXPECT_TRUE(vistas[0].startsWith(Inicio(781)) && vistas[0].contains(cp1252::toQString(carpetaBD)));
                EXPECT_TRUE(vistas[1].startsWith(Inicio(928))) << que;
                EXPECT_EQ(testutil::readFile(carpeta.Ini()), ini) << que << ": nothing changed";
                vistas.clear();
                monta();
            }
            // The workstation's own copy, which must stay untouched since the start opens the
            // shared database.
            const std::string propia = testutil::readFile(carpeta.Ruta("BD/Orvanta.mcr"));
            {
                const std::unique_ptr<Ventanas> ventanas = arranca();
                // Only the 780 cases ask, on each workstation, since each has its own ini.
                ASSERT_EQ(vistas.size(), c.pregunta == 780 ? 1u : 0u) << que;
                EXPECT_TRUE(vistas.empty() || vistas[0].startsWith(Inicio(780))) << que;
                EXPECT_EQ(ventanas->Main()->PathBD, base) << que;
                EXPECT_EQ(ventanas->Main()->RutaCSB19, c.csb19 ? comun.file("CSB19") : carpeta.Ruta("CSB19")) << que;
                if (puesto == "2") {
                    // The second workstation sees the name the first wrote, so both worked on the
                    // shared database.
                    EXPECT_EQ(arranque::Valor("SELECT * FROM [_Usuarios()] WHERE Id_usuario=1", "Nombre_usuario"),
                              "Puesto 1") << que;
                }
                ASSERT_TRUE(arranque::Ejecuta("UPDATE [_Usuarios()] SET Nombre_usuario='Puesto " + puesto + "'"));
                arranque::Sale();
            }
            vistas.clear();
            // No answer replaced BaseDatos.
            EXPECT_EQ(profile::readString(carpeta.Ini(), "GENERAL", "BaseDatos", "?"), base) << que;
            EXPECT_EQ(testutil::readFile(carpeta.Ruta("BD/Orvanta.mcr")), propia) << que << ": its own data untouched";
            // No database is left in the workstation's own folder.
            EXPECT_FALSE(testutil::fileExists(carpeta.BD())) << que;
            if (c.configurada)
                ini = testutil::readFile(carpeta.Ini());
        }
    }
}

// Settings taken by what they name ({P} this program folder, {A} another one, {S} a shared
// folder, {PS} it spelled through {P}, {R} the folder above {P}); a start answered with Enter.
TEST(Arranque, SettingsAreTakenByWhatTheyNameAndReplacedOnlyOnTheUsersWord)
{
    Carpeta otra;
    // An ini makes otra another program folder.
    testutil::writeFile(otra.Ini(), "");
    testutil::TempDir comun; // holding a database, and no ini
    std::filesystem::create_directory(comun.file("BD"));
    std::filesystem::copy_file(SHIPPED_MCR, comun.file("BD/Orvanta.mcr"));
    const struct {
        const char *que, *carpeta, *base, *csb19; // CarpetaPrograma, BaseDatos, RutaCSB19 written
        int pregunta;                             // the start's question, 0 none
        const char *csb19Despues;                 // null: the start fails and writes nothing
    } casos[] = {
        {"outside, spelled through the program folder", "{P}", "{PS}BD/Orvanta.mdb", "{PS}CSB19", 0, "{PS}CSB19"},
        {"copied from another program folder", "{A}", "{A}BD/Orvanta.mdb", "{A}CSB19", 780, "CSB19"},
        {"pointed at another program folder's database", "{P}", "{A}BD/Orvanta.mdb", "CSB19", 780, "CSB19"},
        {"recorded in the root", "/", "{S}BD/Orvanta.mdb", "{S}CSB19", 0, "{S}CSB19"},
        {"recorded in the folder above", "{R}", "{S}BD/Orvanta.mdb", "{S}CSB19", 0, "{S}CSB19"},
        {"a start that fails", "{A}", "/sin-montar/BD/Orvanta.mdb", "{A}CSB19", 781, nullptr},
    };
    for (const auto &c : casos) {
        Carpeta carpeta;
        const std::string p = carpeta.dir().path(), s = comun.path();
        // The shared folder spelled through p: for p "/t/a/" and s "/t/b/", rfind from size-2
        // finds the slash before "b/", giving "/t/a/../b/". Both paths must end in '/'.
        const std::string ps = p + "../" + s.substr(s.rfind('/', s.size() - 2) + 1);
        // The folder above p, so "/t/a/" gives "/t/".
        const std::string r = p.substr(0, p.rfind('/', p.size() - 2) + 1);
        // Every occurrence of each placeholder is replaced by its path.
        auto pon = [&](std::string t) {
            for (const auto &[de, a] : {std::pair<std::string, std::string>{"{PS}", ps}, {"{P}", p},
                                        {"{A}", otra.dir().path()}, {"{S}", s}, {"{R}", r}})
                for (size_t i; (i = t.find(de)) != std::string::npos;)
                    t.replace(i, de.size(), a);
            return t;
        };
        const std::string ini = pon(std::string("[GENERAL]\nCarpetaPrograma=") + c.carpeta + "\nBaseDatos=" + c.base +
                                    "\n[FICHEROCSB]\nRutaCSB19=" + c.csb19 + "\n");
        testutil::writeFile(carpeta.Ini(), ini);
        // A failing start runs once. Otherwise, a second start checks that the same BaseDatos is
        // not asked about again.
        for (int vez = 0; vez < (c.csb19Despues ? 2 : 1); ++vez) { // the same BaseDatos asked once
            // NoButton stands for Return on every box.
            RespondeCajas enter({QMessageBox::NoButton});
            EXPECT_EQ(Ventanas().Main()->PathBD, pon(c.base)) << c.que;
            const int pregunta = vez == 0 ? c.pregunta : 0;
            // The question comes on the first start only, plus one more box when the start fails.
            ASSERT_EQ(enter.Vistas.size(), (pregunta ? 1u : 0u) + !c.csb19Despues) << c.que << ", start " << vez;
            EXPECT_TRUE(!pregunta || enter.Vistas[0].texto.startsWith(Inicio(pregunta))) << c.que;
            EXPECT_EQ(profile::readString(carpeta.Ini(), "GENERAL", "BaseDatos", "?"), pon(c.base)) << c.que;
            // After the start, RutaCSB19 holds csb19Despues; a failed start leaves the whole ini
            // as written.
            EXPECT_EQ(profile::readString(carpeta.Ini(), "FICHEROCSB", "RutaCSB19", "?"),
                      pon(c.csb19Despues ? c.csb19Despues : c.csb19))
                << c.que;
            EXPECT_TRUE(c.csb19Despues || testutil::readFile(carpeta.Ini()) == ini) << c.que << ": nothing written";
        }
    }
}

// The "No" to the database of another program folder is remembered by what it names: the
// same database spelled otherwise at the next start is not asked about again, and one
// spelled with "//" is asked about ({A} the other program folder, {L} a link to it).
TEST(Arranque, TheRememberedNoToAnotherFoldersDatabaseIsTakenByWhatItNames)
{
    Carpeta otra;
    testutil::writeFile(otra.Ini(), "");
    testutil::TempDir enlaces;
    // A link to the other folder, a third way of spelling it.
    std::filesystem::create_directory_symlink(otra.dir().path(), enlaces.file("otra"));
    const struct {
        const char *que, *primera, *segunda; // BaseDatos at the first start, at the second
    } casos[] = {
        {"./", "{A}BD/Orvanta.mdb", "{A}./BD/Orvanta.mdb"},
        {"BD/../BD/", "{A}BD/Orvanta.mdb", "{A}BD/../BD/Orvanta.mdb"},
        {"a link", "{A}BD/Orvanta.mdb", "{L}BD/Orvanta.mdb"},
        {"//", "{A}BD//Orvanta.mdb", "{A}BD/Orvanta.mdb"},
    };
    for (const auto &c : casos) {
        Carpeta carpeta;
        auto pon = [&](std::string t) {
            for (const auto &[de, a] : {std::pair<std::string, std::string>{"{A}", otra.dir().path()},
                                        {"{L}", enlaces.file("otra") + "/"}})
                for (size_t i; (i = t.find(de)) != std::string::npos;)
                    t.replace(i, de.size(), a);
            return t;
        };
        testutil::writeFile(carpeta.Ini(), "[GENERAL]\nBaseDatos=" + pon(c.primera) + "\n");
        for (int vez = 0; vez < 2; ++vez) {
            // The second start names the same database spelled otherwise and must not ask.
            if (vez == 1)
                profile::writeString(carpeta.Ini(), "GENERAL", "BaseDatos", pon(c.segunda));
            RespondeCajas enter({QMessageBox::NoButton});
            EXPECT_FALSE(Ventanas().Main()->ArranqueFallido) << c.que;
            ASSERT_EQ(enter.Vistas.size(), vez == 0 ? 1u : 0u) << c.que << ", start " << vez;
            EXPECT_TRUE(vez == 1 || enter.Vistas[0].texto.startsWith(Inicio(780))) << c.que;
        }
    }
}

TEST(Arranque, AStartWaitsForTheLastCopyOnItsWayOutAndFindsItsData)
{
    const struct {
        int borraAntes;
        const char *porque;
    } casos[] = {
        {0, "the database still there, held while it is compacted"},
        {1, "the database removed already, held until its copy is written"},
    };
    for (const auto &c : casos) {
        Carpeta carpeta;
        // Rebuilt and opened by hand to add user SALIENTE, then closed for the other process.
        ASSERT_TRUE(RecuperaBDCifrada(carpeta.BD(), kPasswordBD));
        SetBdPassword(kPasswordBD);
        ASSERT_EQ(VASQ_OpenDB(carpeta.BD().c_str(), 0, 0), 0);
        ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [_Usuarios()] (Cod_usuario,Password,Nombre_usuario,Permisos,"
                                      "Activo) VALUES ('SALIENTE','','Saliente','00000000000000000000',1)"));
        VASQ_CloseDB();

        // The last copy leaves, holding the database alone for a second and a half.
        copias::Copia saliente(carpeta.BD());
        ASSERT_EQ(saliente.Pide("registra").substr(0, 1), "1");
        ASSERT_EQ(saliente.Pide("fin"), "1");
        // The other process leaves holding the database alone for 1500 ms. borraAntes says whether
        // it has already removed the database file.
        ASSERT_EQ(saliente.Pide("sale 1500 " + std::to_string(c.borraAntes)), "ok") << c.porque;
        RespondeCajas cajas;
        // This start runs while the other process is still leaving.
        Ventanas ventanas;
        EXPECT_FALSE(ventanas.Main()->ArranqueFallido) << c.porque;
        EXPECT_TRUE(cajas.Vistas.empty()) << c.porque;
        // The login's user list comes from the database, so SALIENTE and ADMIN there show the data
        // came through.
        App().FormLogin->show();
        EXPECT_NE(App().FormLogin->txtUsuario->findText(QStringLiteral("SALIENTE")), -1) << c.porque;
        EXPECT_NE(App().FormLogin->txtUsuario->findText(QStringLiteral("ADMIN")), -1) << c.porque;
        App().FormLogin->hide();
    }
}

TEST(Arranque, TheItemTypesOfTheProgramFolderAreRegisteredAndTheirSheetMade)
{
    Carpeta carpeta;
    // The item library and its ini are copied into the program folder, where the start looks for
    // them.
    for (const char *fichero : {"libitems.so", "items.ini"})
        std::filesystem::copy_file(elementos::kCarpeta + fichero, carpeta.Ruta(fichero));
    const std::filesystem::path antes = std::filesystem::current_path();
    std::filesystem::current_path(carpeta.dir().path()); // as the program's entry does
    {
        Ventanas ventanas;
        std::vector<std::string> tipos;
        // Each registered type's Nombre, read in stack order.
        for (int i = 0; i < StackTop(PlTiposItem()); ++i) {
            auto *tipo = *static_cast<B_AStr_t **>(GiveMeThePointerToElement(PlTiposItem(), i));
            tipos.push_back(VarGet(tipo, "Nombre", ""));
        }
        EXPECT_EQ(tipos, (std::vector<std::string>{"Etiqueta", "Importe", "Total", "Porcentaje"}));
        ASSERT_NE(App().FormProps, nullptr);
        // The properties form is made as a child of the main window.
        EXPECT_EQ(App().FormProps->parent(), ventanas.Main());
    }
    // The working folder is put back for the tests that follow.
    std::filesystem::current_path(antes);
}

} // namespace
