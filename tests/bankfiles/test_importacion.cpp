// The CSB import on the shipped encrypted database under a "," locale: the sample files,
// files the program generated, the checks on bills, refusals and stops that leave the
// database as it was, and the report.
#include "Importacion.h"

#include "Generacsb.h"
#include "General.h"
#include "Librados.h"
#include "Multiidioma.h"
#include "basedatos.h"
#include "cobros.h"
#include "csb.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using cobros::Valor;

std::string Provincia(std::string_view codigo)
{
    return codigo == "08" ? "BARCELONA" : codigo == "28" ? "MADRID" : "";
}

std::string Texto(int n)
{
    return Idioma.GetTexto(n);
}

std::string Linea(int n)
{
    return FormateaTexto(Texto(619), n);
}

class ImportaCSB : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test reads and writes this database, so a closed one stops the test here instead
        // of failing each query that follows.
        ASSERT_TRUE(base.Abierta());
        // The company id is passed as text to each import and to cobros::Presentador in the
        // round-trip tests.
        empresa = cobros::Empresa();
        // A file imported before goes in again on the user's word.
        imp.Confirma = [this](const std::string &) { return ++preguntas > 0; };
    }

    // Imports the file as the format tipo ("CSB19" or "CSB58") with the shipped layout.
    void Importa(const std::string &ruta, const std::string &tipo, std::string layout = {})
    {
        // Messages are cleared for each run, so Dicho and Aviso see only this import's lines;
        // contadores is not cleared and keeps the last values until the counters callback runs
        // again.
        mensajes.clear();
        // An empty layout picks CSB19.INI or CSB58.INI from the program folder by tipo; any tipo
        // other than "CSB19" gets the CSB58 file.
        if (layout.empty())
            layout = std::string(PROGRAM_DIR) + (tipo == "CSB19" ? "CSB19.INI" : "CSB58.INI");
        // Four callbacks: progress, each message line and the twelve counters. The first int of
        // progress is ignored. resultado keeps the importer's return, which is 0 for the CSB58
        // sample and -1 for a missing data file.
        resultado = imp.ImportaFicheroCSB(
            ruta, layout, std::to_string(empresa), tipo, [this](int, int maximo, int posicion) {
                // Keeps the last maximum seen, so AStopRollsEverythingBack can show the run is
                // longer than its stop point.
                pasos = maximo;
                // The stop fires once. pararEn is zeroed before cancelling, so later progress
                // calls in the same run do nothing, and a pararEn of 0 never stops.
                if (pararEn > 0 && posicion >= pararEn) {
                    pararEn = 0;
                    // Bills already written at the moment of the stop are counted inside the run,
                    // so the test can show the rollback removed real rows.
                    filasAlParar = std::stoi(Valor("SELECT COUNT(*) AS N FROM [Documentos()]", "N"));
                    imp.CancelaImportacion();
                }
            },
            [this](const std::string &m) { mensajes.push_back(m); },
            [this](const std::array<int, 12> &c) { contadores = c; });
    }

    // A file of the records written by hand, in the test's folder.
    std::string Fichero(const std::vector<std::string> &registros, const std::string &nombre = "f.csb")
    {
        // Every hand-made file goes to f.csb in the program folder by default and overwrites the
        // previous one.
        const std::string ruta = base.Programa().dir().file(nombre);
        testutil::writeFile(ruta, csb::Fichero(registros));
        return ruta;
    }

    // A copy of a sample file in the test's folder (the report goes beside it).
    std::string Muestra(const std::string &nombre)
    {
        // The sample is copied beside the program so its report, written next to the imported
        // file, lands in the test's folder.
        const std::string ruta = base.Programa().dir().file(nombre);
        testutil::writeFile(ruta, testutil::readFile(DATOS_CSB + nombre));
        return ruta;
    }

    bool Dicho(const std::string &texto) const
    {
        // Matches a whole message line exactly, not a part of one.
        return std::find(mensajes.begin(), mensajes.end(), texto) != mensajes.end();
    }

    // Messages from the first one after the frame's opening lines up to 277.
    std::vector<std::string> Aviso() const
    {
        // If text 277 never appears, fin is the end and the range runs to the last message.
        const auto fin = std::find(mensajes.begin(), mensajes.end(), Texto(277));
        // The first three messages are the frame (text 271, text 272 with the format, text 273
        // with the path, as TheReportLineByLine shows). For the CSB19 sample this leaves 288, 850,
        // Linea(3), 282. min keeps the start in range when fewer than three messages came; the
        // range still needs 277 to come after the third message.
        return std::vector<std::string>(mensajes.begin() + std::min<long>(3, long(mensajes.size())), fin);
    }

    std::string Bill(int documento, const std::string &campo)
    {
        // Reads one field of the bill with that id; the date checks expect the text NULL when the
        // field is empty.
        return Valor("SELECT * FROM [Documentos()] WHERE Id_documento=" + std::to_string(documento), campo);
    }

    cobros::Base base;
    // Built with true; the file's heading says the import runs under a "," locale, and amounts are
    // still compared as the database's text, e.g. "12.34".
    entorno::Regional coma{true};
    int empresa = 0;
    // Members are built in declaration order, so base and the locale exist before the importer,
    // which is given Provincia.
    ImportacionCSB imp{Provincia};
    std::vector<std::string> mensajes;
    // The indices the tests read, by their own messages: 2 bills, 4 issuer repeated, 7 drawee
    // found, 8 issuer imported and erroneous, 10 bills erroneous.
    std::array<int, 12> contadores{};
    // resultado starts at -2, apart from the importer's 0 and -1. preguntas counts Confirma calls;
    // it starts at 0 and only grows, so the answer is always yes.
    int resultado = -2, pasos = 0, pararEn = 0, filasAlParar = 0, preguntas = 0;
};

// ---- Hand-made files ----

using csb::Completa;
using csb::Domicilio58;
using csb::Individual58;

// ---- Sample files ----

TEST_F(ImportaCSB, TheCsb58SampleGivesItsBillsDraweesAndTotals)
{
    // The copy is imported as CSB58 with the shipped layout.
    Importa(Muestra("retrofix-c58.txt"), "CSB58");
    EXPECT_EQ(resultado, 0);
    // The 16 bills split into 6 drawees created at index 3 and 10 found at index 7 (6 + 10 = 16),
    // so several bills share a drawee.
    EXPECT_EQ(contadores, (std::array<int, 12>{1, 1, 16, 6, 0, 0, 0, 10, 0, 0, 0, 0})) << testing::PrintToString(mensajes);
    EXPECT_EQ(imp.Presentadores.Importados, 1);
    // The highest batch id is the batch just imported; its total and currency are read from it.
    const std::string remesa = Valor("SELECT MAX(Id_remesa) AS R FROM [Remesas()]", "R");
    EXPECT_EQ(Valor("SELECT Importe_total FROM [Remesas()] WHERE Id_remesa=" + remesa, "Importe_total"), "14713.82");
    EXPECT_EQ(Valor("SELECT Id_moneda FROM [Remesas()] WHERE Id_remesa=" + remesa, "Id_moneda"), "EUR");
    // No bill has a Situacion other than 0, so none was marked erroneous.
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Documentos()] WHERE Situacion<>0"), 0);
    // Several columns are selected, but Valor reads only Importe of the first bill.
    EXPECT_EQ(Valor("SELECT Importe, Contravalor, F_vencimiento, F_formalizacion FROM [Documentos()] "
                    "ORDER BY Id_documento",
                    "Importe"),
              "30.45");
    const std::string primero = "SELECT * FROM [Documentos()] ORDER BY Id_documento";
    // Worked: 30.45 × 166.386 = 5066.45, stored as 5066.
    EXPECT_EQ(Valor(primero, "Contravalor"), "5066") << "30.45 x 166.386, whole pesetas";
    EXPECT_EQ(Valor(primero, "F_vencimiento"), "12 06 05");
    EXPECT_EQ(Valor(primero, "F_formalizacion"), "12 02 24");
    EXPECT_EQ(Valor("SELECT * FROM [_Emisores( Datos )]", "Cuenta_cargo"), "00751454");
    EXPECT_EQ(Valor("SELECT * FROM [Librados( Datos )] WHERE Codigo_referencia='000000036648'", "Cod_provincia_ordenante"),
              "08");

    // A first import of a file asks nothing.
    EXPECT_EQ(preguntas, 0);
    // The same content again: Confirma is asked once, answers yes, and a second batch goes in.
    Importa(Muestra("retrofix-c58.txt"), "CSB58");
    EXPECT_EQ(preguntas, 1) << "the same file again, on the user's word";
    // The presenter now counts as repeated rather than imported (index 0 is 0, Repetidos is 1).
    // The issuer counts at index 4, and all 16 bills find stored drawees at index 7.
    EXPECT_EQ(contadores, (std::array<int, 12>{0, 1, 16, 0, 1, 0, 0, 16, 0, 0, 0, 0}))
        << "presenter, issuer and drawees found again; a new batch";
    EXPECT_EQ(imp.Presentadores.Repetidos, 1);
    // Still one presenter row, but two batches.
    EXPECT_EQ(cobros::Filas("SELECT * FROM [_Presentadores( Datos )]"), 1);
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Remesas()]"), 2);
}

TEST_F(ImportaCSB, TheCsb19SampleIsRefusedAtItsLongLineAndLeavesNothing)
{
    // A full dump taken before and after; if the two are equal, the refusal wrote nothing.
    const std::vector<std::string> antes = basedatos::dump();
    Importa(Muestra("retrofix-c19.txt"), "CSB19");
    // The warnings between the frame and text 277; the refusal names record 3.
    EXPECT_EQ(Aviso(), (std::vector<std::string>{Texto(288), Texto(850), Linea(3), Texto(282)}));
    // No counter moved.
    EXPECT_EQ(contadores, (std::array<int, 12>{}));
    EXPECT_EQ(basedatos::dump(), antes);
}

TEST_F(ImportaCSB, TheReportLineByLine)
{
    // A report already holding one line: the run must append to it, not replace it.
    testutil::writeFile(base.Programa().dir().file("c19.log"), "anterior\n");
    // The sample is copied as c19.txt so the report path becomes c19.log beside it.
    testutil::writeFile(base.Programa().dir().file("c19.txt"), testutil::readFile(DATOS_CSB "retrofix-c19.txt"));
    Importa(base.Programa().dir().file("c19.txt"), "CSB19");
    const std::string informe = testutil::readFile(base.Programa().dir().file("c19.log"));
    EXPECT_EQ(imp.RutaInforme(), base.Programa().dir().file("c19.log"));
    std::vector<std::string> lineas;
    // Splits on '\n'. A last piece without a newline would be dropped, so each counted line must
    // end in one.
    for (size_t i = 0, fin; (fin = informe.find('\n', i)) != std::string::npos; i = fin + 1)
        lineas.push_back(informe.substr(i, fin - i));
    // 21 = the old line, a blank, a heading that starts with text 297, and the 18 lines checked
    // below.
    ASSERT_EQ(lineas.size(), 21u) << informe;
    EXPECT_EQ(lineas[0], "anterior") << "runs append";
    EXPECT_EQ(lineas[1], "");
    // rfind at position 0 is a prefix test: the line starts with text 297 and may carry more after
    // it.
    EXPECT_EQ(lineas[2].rfind(Texto(297), 0), 0u);
    const std::vector<std::string> resto(lineas.begin() + 3, lineas.end());
    EXPECT_EQ(resto, (std::vector<std::string>{
                         Texto(271), Texto(272) + "CSB19", Texto(273) + base.Programa().dir().file("c19.txt"),
                         Texto(288), Texto(850), Linea(3), Texto(282), Texto(277),
                         FormateaTexto(Texto(580), 0, 0, 0), FormateaTexto(Texto(581), "0", "0", "0"),
                         FormateaTexto(Texto(582), "0", "-- ", "0"), FormateaTexto(Texto(583), "0", "0", "0"),
                         FormateaTexto(Texto(584), "0", "0", "0"), Texto(298), "", "",
                         Texto(599) + base.Programa().dir().file("c19.log"), Texto(600)}));
    // A dot in a folder name is no extension, so "/a.b/remesa" gains ".log"; a real extension is
    // replaced, so "/a/remesa.csb" becomes "/a/remesa.log".
    EXPECT_EQ(ImportacionCSB::RutaInformeDe("/a.b/remesa"), "/a.b/remesa.log");
    EXPECT_EQ(ImportacionCSB::RutaInformeDe("/a/remesa.csb"), "/a/remesa.log");
}

// ---- Refusals and stops ----

TEST_F(ImportaCSB, AStopRollsEverythingBack)
{
    const std::vector<std::string> antes = basedatos::dump();
    imp.IntervaloMs = 0;
    // Cancel when progress reaches step 200 of the sample's run.
    pararEn = 200;
    Importa(Muestra("retrofix-c58.txt"), "CSB58");
    // The run has more than 200 steps, so the stop lands inside it and not after its end.
    EXPECT_GT(pasos, 200);
    EXPECT_GT(filasAlParar, 0) << "the stop came mid-run";
    // Text 276 is among the run's messages after the stop.
    EXPECT_TRUE(Dicho(Texto(276)));
    // All counters are zero and the dump is unchanged, so the rows counted in filasAlParar were
    // rolled back.
    EXPECT_EQ(contadores, (std::array<int, 12>{}));
    EXPECT_EQ(basedatos::dump(), antes);
}

TEST_F(ImportaCSB, ALayoutLackingWhatTheImportNeedsImportsNothing)
{
    const std::vector<std::string> antes = basedatos::dump();
    // The edited layout is written in the test's folder; the shipped one in PROGRAM_DIR is only
    // read.
    const std::string ini = base.Programa().dir().file("CSB58.INI");
    const std::string original = testutil::readFile(PROGRAM_DIR "CSB58.INI");
    // Each case names a layout line to drop and why the import needs it.
    struct Caso {
        const char *porque;
        std::string de, a;
    } casos[] = {
        {"no grand totals", "TotalGeneral=970,2,3", ""},
        {"no address record: its lines would be lost", "Domicilio=676,2,3", ""},
        {"no amount field", "Importe=89,10,N,[Documentos()].Importe", ""},
    };
    for (const Caso &c : casos) {
        std::string texto = original;
        // Removes exactly that text from the shipped layout. If the text is absent, find gives
        // npos and replace throws std::out_of_range.
        texto.replace(texto.find(c.de), c.de.size(), c.a);
        testutil::writeFile(ini, texto);
        Importa(Muestra("retrofix-c58.txt"), "CSB58", ini);
        // Each broken layout is refused with text 274, and nothing is counted or written.
        EXPECT_TRUE(Dicho(Texto(274))) << c.porque;
        EXPECT_EQ(contadores, (std::array<int, 12>{})) << c.porque;
        EXPECT_EQ(basedatos::dump(), antes) << c.porque;
    }
    // A missing layout file also gives text 274.
    Importa(Muestra("retrofix-c58.txt"), "CSB58", base.Programa().dir().file("no-existe.ini"));
    EXPECT_TRUE(Dicho(Texto(274)));
    // A missing data file gives text 275 and a result of -1.
    Importa(base.Programa().dir().file("no-existe.csb"), "CSB58");
    EXPECT_TRUE(Dicho(Texto(275)));
    EXPECT_EQ(resultado, -1);
}

TEST_F(ImportaCSB, AByteZeroInATextIsReadAsABlankAndTheFileGoesInWhole)
{
    // The sample holds a zero byte inside a name.
    Importa(Muestra("F2_nul_en_nombre.csb"), "CSB19");
    // The import was committed rather than rolled back.
    EXPECT_TRUE(imp.Confirmada());
    EXPECT_EQ(contadores[2], 2) << "both bills";
    EXPECT_EQ(contadores[10], 0) << "none erroneous";
    // The name is stored with the zero byte read as a blank.
    EXPECT_EQ(Valor("SELECT * FROM [Librados( Datos )] WHERE Codigo_referencia='R0000000000X'", "Razon_social"),
              "MARIA D L CARMEN RUIZ");
}

// ---- Checks on bills ----

TEST_F(ImportaCSB, BillsWithProblemsAreStoredMarked)
{
    // Twenty zeros is the account the cases use for a debtor without account, who then needs an
    // address record.
    const std::string ceros(20, '0');
    // The three lines expected when the bank refuses drawee A's account: text 612, the refusal
    // naming A and the account, and record 3.
    const auto rechazada = [](const char *cuenta) {
        return std::vector<std::string>{Texto(612), CuentaRechazada("A", cuenta), Linea(3)};
    };
    // One case per bill problem. avisos are the lines between the frame and text 277; erroneo
    // decides Situacion 1 and Activo FALSE; campo and valor name one stored value to check.
    struct Caso {
        const char *porque;
        std::vector<std::string> registros;
        std::vector<std::string> avisos; // after the frame, up to 277
        bool erroneo;
        const char *campo, *valor; // of the bill, or of its drawee when campo starts with "L."
    } casos[] = {
        {"a good bill", {Individual58("A", "01822376180101507859", "0000001234")}, {}, false, "Importe", "12.34"},
        {"a blank in the account", {Individual58("A", "0182 376180101507859", "0000001234")},
         rechazada("0182 376180101507859"), true, "L.Cuenta", "01820376180101507859"},
        {"a letter at position 20", {Individual58("A", "0182237618010150785X", "0000001234")},
         rechazada("0182237618010150785X"), true, "L.Cuenta", "99999999999999999999"},
        {"a letter in the control digits", {Individual58("A", "01822376X80101507859", "0000001234")},
         rechazada("01822376X80101507859"), true, "L.Cuenta", "99999999999999999999"},
        {"two asterisks ask for the control digits", {Individual58("A", "01822376**0101507859", "0000001234")},
         {}, false, "L.Cuenta", "01822376180101507859"},
        {"wrong control digits", {Individual58("A", "01822376190101507859", "0000001234")},
         rechazada("01822376190101507859"), true, "L.Cuenta", "01822376190101507859"},
        {"the norm's N and n with tilde", {Individual58("PE\xA5" "A mu\xA4oz", "01822376180101507859", "0000001234")},
         {}, false, "L.Razon_social", "DEUDOR PE\xD1" "A mu\xF1oz"},
        {"a month 13", {Individual58("A", "01822376180101507859", "0000001234", "301306")},
         {Texto(613), Linea(3)}, true, "F_vencimiento", "NULL"},
        {"a due date of four digits", {Individual58("A", "01822376180101507859", "0000001234", "3006  ")},
         {Texto(613), Linea(3)}, true, "F_vencimiento", "NULL"},
        {"an amount of zero", {Individual58("A", "01822376180101507859", "0000000000")},
         {Texto(631), Linea(3)}, true, "Importe", "0"},
        {"no account needs the debtor's address", {Individual58("A", "", "0000001234")},
         {Texto(607), Linea(3), Texto(627), Linea(3), Texto(609), Linea(3), Texto(610), Linea(3)}, true, "L.Cuenta",
         ceros.c_str()},
        {"no account with its address", {Individual58("A", ceros, "0000001234"), Domicilio58("A")}, {}, false,
         "L.Localidad", "Sabadell"},
        {"a short postcode", {Individual58("A", ceros, "0000001234"), Domicilio58("A", "082  ")},
         {Texto(133), Linea(4)}, true, "L.CP", "00000"},
        {"a blank date of the credit stays empty", {Individual58("A", ceros, "0000001234"), Domicilio58("A", "08208", "")},
         {}, false, "F_formalizacion", "NULL"},
        {"a date of the credit that is no date", {Individual58("A", ceros, "0000001234"), Domicilio58("A", "08208", "320212")},
         {Texto(146), Linea(4)}, false, "F_formalizacion", "NULL"},
    };
    // Worked from the table: a blank in the account is read as 0, giving 01820376180101507859. A
    // letter gives twenty 9s. Two asterisks get 18, the same control digits as the good account.
    // Wrong control digits are kept as they came. A bad month or a four-digit due date leaves
    // F_vencimiento NULL.
    for (const Caso &c : casos) {
        Importa(Fichero(Completa("5670", c.registros)), "CSB58");
        EXPECT_EQ(Aviso(), c.avisos) << c.porque;
        // The newest bill is this case's own; bills of earlier cases stay in the table.
        const std::string documento = Valor("SELECT MAX(Id_documento) AS D FROM [Documentos()]", "D");
        EXPECT_EQ(Bill(std::stoi(documento), "Situacion"), c.erroneo ? "1" : "0") << c.porque;
        EXPECT_EQ(Bill(std::stoi(documento), "Activo"), c.erroneo ? "FALSE" : "TRUE") << c.porque;
        // Exactly one bill in every case, erroneous or not: bills with problems are stored marked,
        // not dropped.
        EXPECT_EQ(contadores[2], 1) << c.porque;
        EXPECT_EQ(contadores[10], c.erroneo ? 1 : 0) << c.porque;
        const std::string campo = c.campo;
        // A campo such as "L.Cuenta" is read from the bill's drawee through its Id_librado, with
        // the prefix stripped.
        if (campo.rfind("L.", 0) == 0)
            EXPECT_EQ(Valor("SELECT * FROM [Librados( Datos )] WHERE Id_librado=" + Bill(std::stoi(documento), "Id_librado"),
                            campo.substr(2)),
                      c.valor)
                << c.porque;
        else
            EXPECT_EQ(Bill(std::stoi(documento), campo), c.valor) << c.porque;
        // Drawees are cleared so each case's reference "A" is new again; bills are kept, which is
        // why the newest one is found by MAX.
        cobros::Ejecuta("DELETE FROM [Librados( Datos )]");
    }
}

TEST_F(ImportaCSB, ABillThatWouldGoOutOnAnotherAccountThanTheFilesIsErroneous)
{
    // viejo is the account BillsWithProblems accepts; nuevo is a second account.
    const std::string viejo = "01822376180101507859", nuevo = "21000418450200051332";
    // The warning expected when R4 arrives with nuevo while viejo is stored.
    const std::string otra = FormateaTexto(Texto(926), "R4", nuevo, viejo);
    auto r4 = [](const std::string &cuenta) { return Individual58("R4", cuenta, "0000000100"); };
    // Each case may first import an earlier month, then imports this month; the newest bill is
    // erroneous exactly when a warning is expected.
    const struct {
        const char *porque;
        std::vector<std::string> antes, registros; // the month before (none: no import), this month
        std::vector<std::string> avisos;           // its last bill is erroneous when any
    } casos[] = {
        {"the debtor changed bank", {r4(viejo)}, {r4(nuevo)}, {otra, Linea(3)}},
        {"a stored account that cannot be sent", {r4("0182237618010150785X")}, {r4(""), Domicilio58("R4")},
         {FormateaTexto(Texto(927), "R4", std::string(20, '9')), Linea(3)}},
        {"a credit without account", {r4(viejo)}, {r4(""), Domicilio58("R4")}, {}},
        {"two debtors given one reference", {}, {r4(viejo), r4(nuevo)}, {otra, Linea(4)}},
        {"the drawee found as the bank reads the reference named as stored",
         {Individual58("O'NEIL", viejo, "0000000100")}, {Individual58("O NEIL", nuevo, "0000000100")},
         {FormateaTexto(Texto(926), "O'NEIL", nuevo, viejo), Linea(3)}},
    };
    for (const auto &c : casos) {
        // Drawees and the import history are cleared before each case. The cases' files can be
        // alike, and a file seen before would call Confirma.
        cobros::Ejecuta("DELETE FROM [Librados( Datos )]");
        cobros::Ejecuta("DELETE FROM [Importaciones()]"); // the cases' files are alike
        if (!c.antes.empty())
            Importa(Fichero(Completa("5670", c.antes)), "CSB58");
        Importa(Fichero(Completa("5670", c.registros)), "CSB58");
        EXPECT_EQ(Aviso(), c.avisos) << c.porque;
        // In the last two cases the warning falls on record 3 or 4, the bill that clashes with a
        // stored reference or with the first bill of the same file.
        const bool erroneo = !c.avisos.empty();
        EXPECT_EQ(Valor("SELECT * FROM [Documentos()] ORDER BY Id_documento DESC", "Situacion"), erroneo ? "1" : "0")
            << c.porque;
        EXPECT_EQ(contadores[10], erroneo ? 1 : 0) << c.porque;
    }
}

TEST_F(ImportaCSB, AStoredAccountThatCannotBeSentTakesTheCorrectedFilesAndTheBillGoesOutOnIt)
{
    // The two accounts differ only in the control digits, 19 against 18.
    const std::string mala = "01822376190101507859", buena = "01822376180101507859";
    // The first import stores R4 with mala; as BillsWithProblems shows, that bill is erroneous.
    Importa(Fichero(Completa("5670", {Individual58("R4", mala, "0000000100")})), "CSB58");
    Importa(Fichero(Completa("5670", {Individual58("R4", buena, "0000000200")})), "CSB58");
    // Only text 666 naming the reference and both accounts, with no record line.
    EXPECT_EQ(Aviso(), std::vector<std::string>{FormateaTexto(Texto(666), "R4", mala, buena)});
    EXPECT_EQ(contadores[10], 0) << "the bill goes out";
    // The stored drawee now holds the corrected account.
    EXPECT_EQ(Valor("SELECT * FROM [Librados( Datos )]", "Cuenta"), buena);
}

// Another program's file under one issuer: references the bank reads alike ("PE\xD1A01" and
// "PENA01") are two drawees, each with its name, in a fresh database and in one holding either.
TEST_F(ImportaCSB, ReferencesTheFileTellsApartAreTwoDraweesThoughTheBankReadsThemAlike)
{
    const std::string una = "01822376180101507859", otra = "21000418450200051332";
    // A 5680 record with its fields at the given starting columns; the name is "DEUDOR " plus the
    // reference.
    auto individual = [](const std::string &referencia, const std::string &cuenta) {
        return csb::Registro("5680", {{5, "B65247983000"}, {17, referencia}, {29, "DEUDOR " + referencia},
                                      {69, cuenta}, {89, "0000000100"}, {105, "        X1"}});
    };
    // Each pair holds two references that the comment above calls alike to the bank.
    const std::pair<std::string, std::string> pares[] = {{"PE\xD1" "A01", "PENA01"}, {"R&D-1", "R/D-1"}};
    // 2 pairs × 2 accounts for b × 3 stored states (none, a, b) make 12 cases.
    for (const auto &[a, b] : pares)
        for (const std::string &cuentaB : {una, otra})
            for (const std::string &guardada : {std::string(), a, b}) {
                const std::string caso = a + " " + b + " " + cuentaB + ", stored: " + guardada;
                // Bills, drawees and import history are cleared so each case starts from only the
                // stored state it names.
                cobros::Ejecuta("DELETE FROM [Documentos()]");
                cobros::Ejecuta("DELETE FROM [Librados( Datos )]");
                cobros::Ejecuta("DELETE FROM [Importaciones()]");
                if (!guardada.empty())
                    Importa(Fichero(Completa("5180", {individual(guardada, guardada == b ? cuentaB : una)})), "CSB19");
                // Both references in one file, a with una and b with cuentaB.
                Importa(Fichero(Completa("5180", {individual(a, una), individual(b, cuentaB)})), "CSB19");
                EXPECT_EQ(Aviso(), std::vector<std::string>()) << caso;
                EXPECT_EQ(contadores[10], 0) << caso << ": no bill erroneous";
                std::vector<std::string> recibos;
                for (const std::string &fila :
                     basedatos::query("SELECT L.Codigo_referencia, L.Razon_social FROM [Documentos()] D JOIN "
                                      "[Librados( Datos )] L ON L.Id_librado=D.Id_librado WHERE D.Id_remesa=(SELECT "
                                      "MAX(Id_remesa) FROM [Remesas()]) ORDER BY D.Id_documento")
                         .rows)
                    recibos.push_back(basedatos::field(fila, "Codigo_referencia") + " / " +
                                      basedatos::field(fila, "Razon_social"));
                // Each bill lands on the drawee named exactly as in the file, with its own name,
                // and no third drawee appears.
                EXPECT_EQ(recibos, (std::vector<std::string>{a + " / DEUDOR " + a, b + " / DEUDOR " + b})) << caso;
                EXPECT_EQ(cobros::Filas("SELECT * FROM [Librados( Datos )]"), 2) << caso;
            }
}

TEST_F(ImportaCSB, AHolderOtherThanTheDraweeNeedsTheAddress)
{
    // A 5680 bill for R1 plus a 5686 record naming another holder, with no address given.
    const std::vector<std::string> registros = Completa(
        "5180", {csb::Registro("5680", {{17, "R1"}, {29, "DEUDOR"}, {69, "01822376180101507859"}, {89, "0000000100"},
                                        {105, "        X1"}}),
                 csb::Registro("5686", {{17, "R1"}, {29, "OTRO TITULAR"}})});
    Importa(Fichero(registros), "CSB19");
    // Three warnings, each on record 3.
    EXPECT_EQ(Aviso(), (std::vector<std::string>{Texto(603), Linea(3), Texto(627), Linea(3), Texto(624), Linea(3)}));
    const std::string librado = Valor("SELECT * FROM [Librados( Datos )]", "Id_librado");
    // The address and postcode are stored as the placeholders "----" and "00000", and the bill is
    // marked erroneous.
    EXPECT_EQ(Valor("SELECT * FROM [Librados( Datos )]", "Direccion"), "----");
    EXPECT_EQ(Valor("SELECT * FROM [Librados( Datos )]", "CP"), "00000");
    EXPECT_EQ(Valor("SELECT * FROM [Documentos()]", "Situacion"), "1");
}

TEST_F(ImportaCSB, ACsb19BatchWithoutIssueKeepsNoConcept)
{
    // A single CSB19 bill with the concept text "Cuota de enero" at column 115.
    std::vector<std::string> registros = Completa(
        "5180", {csb::Registro("5680", {{17, "R1"}, {29, "DEUDOR"}, {69, "01822376180101507859"}, {89, "0000000100"},
                                        {105, "        X1"}, {115, "Cuota de enero"}})});
    // Overwrites two characters at offset 96 of the second record; after that, the batch is stored
    // with Con_emision FALSE.
    registros[1].replace(96, 2, "02");
    Importa(Fichero(registros), "CSB19");
    EXPECT_EQ(Aviso(), std::vector<std::string>());
    EXPECT_EQ(Valor("SELECT * FROM [Remesas()]", "Con_emision"), "FALSE");
    // The text stays on the bill as Primer_concepto, with a NULL Id_concepto and no concept row.
    EXPECT_EQ(Valor("SELECT * FROM [Documentos()]", "Primer_concepto"), "Cuota de enero");
    EXPECT_EQ(Valor("SELECT * FROM [Documentos()]", "Id_concepto"), "NULL");
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Conceptos()]"), 0) << "no concept row that no bill names";
}

TEST_F(ImportaCSB, ABlankSuffixFindsItsPresenterAndIssuerAgain)
{
    std::vector<std::string> registros = Completa("5670", {Individual58("A", "01822376180101507859", "0000001234")});
    // Blanks over offsets 13 to 15 of the first two records.
    registros[0].replace(13, 3, "   ");
    registros[1].replace(13, 3, "   ");
    const std::string ruta = Fichero(registros);
    // The same path twice; Confirma lets the second import in.
    Importa(ruta, "CSB58");
    Importa(ruta, "CSB58");
    // The blank suffix finds the stored presenter and issuer again: one repeat each and one row
    // each.
    EXPECT_EQ(imp.Presentadores.Repetidos, 1);
    EXPECT_EQ(contadores[4], 1) << "the issuer repeated";
    EXPECT_EQ(cobros::Filas("SELECT * FROM [_Presentadores( Datos )]"), 1);
    EXPECT_EQ(cobros::Filas("SELECT * FROM [_Emisores( Datos )]"), 1);
}

TEST_F(ImportaCSB, AnIssuerWhoseAccountTheBankRefusesIsNamedAndCountedErroneous)
{
    std::vector<std::string> registros = Completa(
        "5180", {csb::Registro("5680", {{17, "R1"}, {29, "DEUDOR"}, {69, "01822376180101507859"}, {89, "0000000100"},
                                        {105, "        X1"}})});
    // A lowercase NIF at offset 4 of every record.
    for (std::string &r : registros)
        r.replace(4, 9, "b65247983");
    // Another account in the second record; the warning below names it.
    registros[1].replace(68, 20, "21000111410200112239");
    // Copies records 1 to 3 before the last one, so the issuer appears in two blocks.
    registros.insert(registros.end() - 1, registros.begin() + 1, registros.begin() + 4);
    // A new last record for the doubled file, with amount 0000000200, twice the bill's 0000000100.
    registros.back() = csb::Registro("5980", {{69, "0002"}, {89, "0000000200"}, {105, "0000000002" "0000000008"}});
    Importa(Fichero(registros), "CSB19");
    // One warning naming the issuer and its account, on record 2 only, not again for the second
    // block.
    EXPECT_EQ(Aviso(), (std::vector<std::string>{FormateaTexto(Texto(961), "b65247983", "000", "EMISOR",
                                                                "21000111410200112239"),
                                                  Linea(2)}));
    EXPECT_EQ(contadores[0], 1);
    EXPECT_EQ(contadores[8], 1) << "imported and erroneous, once for its two blocks";
    // The NIF's lowercase letter is stored as a capital for both issuer and presenter.
    EXPECT_EQ(Valor("SELECT * FROM [_Emisores( Datos )]", "Id_nif"), "B65247983") << "a NIF's letters as capitals";
    EXPECT_EQ(Valor("SELECT * FROM [_Presentadores( Datos )]", "Id_nif"), "B65247983");

    // A letter outside A-Z (the norms' capital N with tilde) refuses the file.
    for (const size_t r : {size_t(0), registros.size() - 1})
        registros[r].replace(4, 9, "\xA5" "6524798a");
    Importa(Fichero(registros), "CSB19");
    // The message shows the NIF with \xD1 and points to record 1, then text 276 follows.
    EXPECT_EQ(Aviso(), (std::vector<std::string>{FormateaTexto(Texto(791), "\xD1" "6524798a", "'\xD1'"), Linea(1),
                                                  Texto(276)}));
    // Still the single presenter from the first import, so the refused file added nothing.
    EXPECT_EQ(cobros::Filas("SELECT * FROM [_Presentadores( Datos )]"), 1) << "nothing imported";
}

TEST_F(ImportaCSB, AReferenceStoredWithAGraveAccentByAnEarlierBuildIsFoundForItsApostrophe)
{
    const std::string ruta = Fichero(Completa("5670", {Individual58("O'NEIL", "01822376180101507859", "0000001234")}));
    Importa(ruta, "CSB58");
    // The stored reference is rewritten with a grave accent in place of the apostrophe.
    ASSERT_TRUE(cobros::Ejecuta("UPDATE [Librados( Datos )] SET Codigo_referencia='O`NEIL'"));
    Importa(ruta, "CSB58");
    // The re-import finds that drawee instead of creating a second one.
    EXPECT_EQ(contadores[7], 1) << "the drawee found";
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Librados( Datos )]"), 1);
}

// ---- What the program writes imports back as the same bills ----

class VueltaCSB : public ImportaCSB {
protected:
    // Generates the file of the batches and imports it; the new batches' ids.
    std::vector<int> GeneraEImporta(int tipo, const std::string &moneda, const std::vector<RemesaCSB> &remesas,
                                    const std::vector<std::string> &aviso = {})
    {
        // A request for one file holding the given batches; type 1 is imported back as CSB19 and
        // any other as CSB58.
        PeticionCSB p;
        p.TipoOrden = tipo;
        p.Moneda = moneda;
        p.Remesas = remesas;
        p.Hoy = QDate::currentDate();
        // The charge date is three days after today.
        p.FechaCargo = p.Hoy.addDays(3);
        p.FechaEuro = QDate(2100, 1, 1);
        // The file goes into the program folder, its history into h/ below it.
        p.CarpetaCSB = base.Programa().dir().path();
        p.CarpetaHistorico = base.Programa().dir().file("h/");
        p.Ini = base.Programa().dir().file("Orvanta.INI");
        _GeneradorCSB g(p, {});
        // A failed generation is reported, and the import still runs on g.Fichero.
        EXPECT_EQ(g.Genera(), ResultadoCSB::Generado);
        // Keeps the generated bytes for checks on the file and for re-import under another name.
        enviado = testutil::readFile(g.Fichero);
        // The highest batch id before the import; the new batches are those above it, in id order.
        const int ultima = std::stoi(Valor("SELECT MAX(Id_remesa) AS R FROM [Remesas()]", "R"));
        Importa(g.Fichero, tipo == 1 ? "CSB19" : "CSB58");
        // Warnings are compared with aviso, which is empty by default.
        EXPECT_EQ(Aviso(), aviso);
        std::vector<int> nuevas;
        for (const std::string &fila : basedatos::query("SELECT Id_remesa FROM [Remesas()] WHERE Id_remesa>" +
                                                        std::to_string(ultima) + " ORDER BY Id_remesa")
                                           .rows)
            nuevas.push_back(std::stoi(basedatos::field(fila, "Id_remesa")));
        return nuevas;
    }

    // The bills of a batch as the comparison reads them, ordered by reference and amount.
    std::vector<std::string> Recibos(int remesa)
    {
        std::vector<std::string> r;
        // The text column is the concept row's text if the bill has one, else its first concept,
        // right-trimmed. Rows are ordered by reference and amount so two batches compare whatever
        // the order they were filed in.
        for (const std::string &fila :
             basedatos::query("SELECT L.Codigo_referencia, L.Razon_social, L.Cuenta, D.Importe, "
                              "D.Cod_devolucion, D.Ref_interna, D.F_vencimiento, D.Situacion, D.Activo, "
                              "RTRIM(IFNULL(C.Concepto, D.Primer_concepto)) AS Texto FROM [Documentos()] D JOIN [Librados( Datos )] L "
                              "ON L.Id_librado=D.Id_librado LEFT JOIN [Conceptos()] C ON C.Id_concepto=D.Id_concepto "
                              "WHERE D.Id_remesa=" + std::to_string(remesa) +
                              " ORDER BY L.Codigo_referencia, D.Importe")
                 .rows)
            r.push_back(fila);
        return r;
    }

    std::string Moneda(int remesa)
    {
        return Valor("SELECT Id_moneda FROM [Remesas()] WHERE Id_remesa=" + std::to_string(remesa), "Id_moneda");
    }

    std::string enviado; // the last file generated
};

TEST_F(VueltaCSB, AFileOfOursFindsThePresenterIssuersAndDraweesThatSentIt)
{
    // Suffixes and NIFs as earlier builds and other programs stored them; the presenter code sent.
    const struct {
        // The NIFs and suffixes are stored in several forms; codigo is the twelve characters the
        // file must carry from offset 4.
        int tipo;
        const char *moneda, *nif, *presentador, *emisores[2], *codigo;
    } casos[] = {
        {1, "EUR", "b46103834", "1", {"12", "001"}, "B46103834001"},
        {2, "ESP", "x1234567l", " 1", {"1", " 12"}, "X1234567L001"},
        {1, "ESP", "12345678z", "001", {" 1", "012"}, "12345678Z001"},
        {2, "EUR", "y7654321g", "12", {"001", "1"}, "Y7654321G012"},
    };
    // Two issuer accounts; every drawee uses the second.
    const char *const cuentas[] = {"21000418450200051332", "20590060212084518352"};
    for (const auto &c : casos) {
        // Worked: "b46103834" with suffix "1" is sent as "B46103834001", the NIF in capitals and
        // the suffix padded to three digits; "12" becomes "012".
        const int p = cobros::Presentador(empresa, c.tipo == 1 ? "CSB19" : "CSB58", c.nif, c.presentador, "Presenta");
        std::vector<RemesaCSB> remesas;
        for (int i = 0; i < 2; ++i) {
            const int e = cobros::Emisor(p, c.nif, c.emisores[i], "Emisor", cuentas[i], "", "28079");
            remesas.push_back({cobros::Remesa(e, c.moneda, "Remesa"), e});
            cobros::Recibo recibo;
            // Euro amounts carry decimals; peseta amounts are whole.
            recibo.importe = c.moneda == std::string("EUR") ? "12.5" : "1500";
            recibo.vencimiento = c.tipo == 2 ? "'2030/06/30'" : "NULL"; // CSB19 records carry none
            recibo.primerConcepto = "Cuota";
            for (const char *referencia : {"A", "B"})
                cobros::AltaRecibo(remesas.back().IdRemesa,
                                   cobros::AltaLibrado(e, {referencia, "Nombre", cuentas[1], "", "", "", "", "", ""}),
                                   recibo);
        }
        // Presenters, issuers and drawees are counted before and after; equal counts mean the
        // import created none.
        const auto filas = [] {
            return std::vector<int>{cobros::Filas("SELECT * FROM [_Presentadores( Datos )]"),
                                    cobros::Filas("SELECT * FROM [_Emisores( Datos )]"),
                                    cobros::Filas("SELECT * FROM [Librados( Datos )]")};
        };
        const std::vector<int> antes = filas();
        const std::vector<int> nuevas = GeneraEImporta(c.tipo, c.moneda, remesas);
        // Offset 4, twelve characters of the first record: NIF plus suffix.
        EXPECT_EQ(enviado.substr(4, 12), c.codigo);
        EXPECT_EQ(filas(), antes) << c.codigo << ": no new presenter, issuer or drawee";
        ASSERT_EQ(nuevas.size(), 2u) << c.codigo;
        for (size_t i = 0; i < nuevas.size(); ++i)
            EXPECT_EQ(Recibos(nuevas[i]), Recibos(remesas[i].IdRemesa)) << c.codigo << " batch " << i;
    }
}

// A file of ours goes back onto the drawees that sent it, whatever the bank makes of their
// references, and under the presenter that sent it, not its empty twin (each format one order).
TEST_F(VueltaCSB, AFileComesBackOntoItsDraweesAndUnderItsPresenterBesideATwin)
{
    // Type 1 is CSB19 in euros and type 2 is CSB58 in pesetas.
    for (int tipo : {1, 2}) {
        const std::string moneda = tipo == 1 ? "EUR" : "ESP", orden = GetTipoOrdenStr(tipo);
        // The NIF differs per type so the two passes share no presenter. lleno is the suffix of
        // the presenter that gets the issuer; the twin gets the other padding of the same number.
        const std::string nif = "B4610383" + std::to_string(tipo), lleno = tipo == 1 ? "1" : "001";
        const int p = cobros::Presentador(empresa, orden, nif, lleno, "Lleno");
        const int gemelo = cobros::Presentador(empresa, orden, nif, tipo == 1 ? "001" : "1", "Gemelo");
        // A presenter with issuers cannot be deleted: the report says what can be done.
        if (tipo == 2)
            cobros::Emisor(gemelo, "A22222222", "001", "Otro", "21000418450200051332");
        const int e = cobros::Emisor(p, "A11111111", "001", "Emisor", "21000418450200051332");
        const int r = cobros::Remesa(e, moneda, "Remesa");
        cobros::Recibo recibo;
        recibo.primerConcepto = "Cuota";
        recibo.vencimiento = tipo == 2 ? "'2030/06/30'" : "NULL"; // CSB19 records carry none
        // The bank reads "O NEIL", "L ESTARTIT", "MUNOZ-01", "R/D-0", "PENA-2" and "NULL".
        for (const char *referencia : {"O'NEIL", "L`ESTARTIT", "MU\xD1OZ-01", "R&D-0", "pe\xF1" "a-2", "NULL"})
            cobros::AltaRecibo(
                r, cobros::AltaLibrado(e, {referencia, "O'Neil", "20590060212084518352", "", "", "", "", "", ""}), recibo);
        // A notice names no error line.
        std::vector<std::string> aviso = {FormateaTexto(Texto(797), nif, "001", 2, lleno), Texto(tipo == 1 ? 890 : 891)};
        // One batch is sent, and the import must file it under issuer e, not under the twin.
        const std::vector<int> nuevas = GeneraEImporta(tipo, moneda, {{r, e}}, aviso);
        ASSERT_EQ(nuevas.size(), 1u);
        EXPECT_EQ(Valor("SELECT * FROM [Remesas()] WHERE Id_remesa=" + std::to_string(nuevas[0]), "Id_emisor"),
                  std::to_string(e)) << orden;
        EXPECT_EQ(Recibos(nuevas[0]), Recibos(r)) << orden << ": each bill on the drawee that sent it";

        // Another stored reference the bank reads alike: the file names neither, and the import says so.
        cobros::AltaLibrado(e, {"L'ESTARTIT", "Otro", "20590060212084518352", "", "", "", "", "", ""});
        // The same bytes under another file name.
        const std::string ruta = base.Programa().dir().file("vuelta.csb");
        testutil::writeFile(ruta, enviado);
        Importa(ruta, orden);
        // The same file under another name: named with the day and batch it went into first.
        const std::string nombrada = Valor("SELECT * FROM [Remesas()] WHERE Id_remesa=" + std::to_string(nuevas[0]),
                                           "Descripcion");
        // Two lines naming the day and that batch are expected before the earlier warnings.
        aviso.insert(aviso.begin(),
                     {Texto(870), FormateaTexto(Texto(871), FechaUsuario(QDate::currentDate()), nombrada, "Emisor")});
        // At the end, text 794 lists both stored references for "L ESTARTIT", on record 3.
        aviso.insert(aviso.end(), {FormateaTexto(Texto(794), "L ESTARTIT", "'L`ESTARTIT', 'L'ESTARTIT'"), Linea(3)});
        EXPECT_EQ(Aviso(), aviso) << orden;
        // One bill is erroneous: the one whose reference has two stored matches.
        EXPECT_EQ(contadores[10], 1) << orden << ": its bill erroneous";
    }
}

TEST_F(VueltaCSB, Csb19InEurosWithTwoIssuersAndTwoBlocksOfOne)
{
    const int presentador = cobros::Presentador(empresa, "CSB19", "B11111111", "000", "Norte");
    // Issuer a is given a second account; b is not.
    const int a = cobros::Emisor(presentador, "A11111111", "001", "Emisor A", "21000418450200051332", "20590060212084518352");
    const int b = cobros::Emisor(presentador, "A22222222", "002", "Emisor B", "20590060212084518352");
    // la has holder, address, postcode and town filled.
    const int la = cobros::AltaLibrado(a, {"R1", "Alvarez", "21000418450200051332", "Titular", "Calle 1", "28001", "Madrid", "", ""});
    const int lb = cobros::AltaLibrado(a, {"R0", "Bravo", "00491500051234567892", "", "", "", "", "", ""});
    const int lc = cobros::AltaLibrado(b, {"R2", "Cerezo", "20590060212084518352", "", "", "", "", "", ""});
    const int r1 = cobros::Remesa(a, "EUR", "Uno"), r2 = cobros::Remesa(a, "EUR", "Dos"), r3 = cobros::Remesa(b, "EUR", "Tres");
    cobros::Recibo conConcepto;
    conConcepto.importe = "12.5";
    // A 270-character concept: 40 a, 130 b and 100 c.
    conConcepto.concepto = std::string(40, 'a') + std::string(130, 'b') + std::string(100, 'c');
    cobros::Recibo simple;
    simple.importe = "1234.56";
    simple.primerConcepto = "Cuota";
    simple.codDevolucion = "133";
    simple.refInterna = "X9";
    cobros::AltaRecibo(r1, la, conConcepto);
    cobros::AltaRecibo(r1, lb, simple);
    cobros::AltaRecibo(r2, la, simple);
    cobros::AltaRecibo(r3, lc, simple);
    // All batches are marked with issue, and each total is set to the sum of its bills, e.g. r1 =
    // 12.5 + 1234.56 = 1247.06.
    cobros::Ejecuta("UPDATE [Remesas()] SET Con_emision=1");
    for (int r : {r1, r2, r3})
        cobros::Ejecuta("UPDATE [Remesas()] SET Importe_total=(SELECT SUM(Importe) FROM [Documentos()] WHERE Id_remesa=" +
                        std::to_string(r) + ") WHERE Id_remesa=" + std::to_string(r));

    const std::vector<int> nuevas = GeneraEImporta(1, "EUR", {{r1, a}, {r2, a}, {r3, b}});
    ASSERT_EQ(nuevas.size(), 3u);
    // Three batches, four bills, three issuers found again at index 4 and four drawees found at
    // index 7; nothing new is created.
    EXPECT_EQ(contadores, (std::array<int, 12>{0, 3, 4, 0, 3, 0, 0, 4, 0, 0, 0, 0})) << "issuers and drawees found";
    const int originales[] = {r1, r2, r3};
    for (size_t i = 0; i < nuevas.size(); ++i) {
        EXPECT_EQ(Recibos(nuevas[i]), Recibos(originales[i])) << "batch " << i;
        EXPECT_EQ(Moneda(nuevas[i]), "EUR");
    }
    EXPECT_EQ(Valor("SELECT Importe_total FROM [Remesas()] WHERE Id_remesa=" + std::to_string(nuevas[0]), "Importe_total"),
              "1247.06");
    // The newest bill is r3's 1234.56 euros: × 166.386 = 205413.50016, stored rounded as 205414.
    EXPECT_EQ(Valor("SELECT Contravalor FROM [Documentos()] ORDER BY Id_documento DESC", "Contravalor"), "205414")
        << "1234.56 euros in pesetas";
}

TEST_F(VueltaCSB, Csb58InPesetasWithAddressRecords)
{
    const int presentador = cobros::Presentador(empresa, "CSB58", "B22222222", "001", "Sur");
    const int c = cobros::Emisor(presentador, "C33333333", "003", "Emisor C", "20590060212084518352", "", "28079");
    const int l1 = cobros::AltaLibrado(c, {"R3", "Duran", "00491500051234567892", "", "", "", "", "", ""});
    // l0 has the all-zero account, so its bill travels with an address record.
    const int l0 = cobros::AltaLibrado(c, {"R4", "Sin Cuenta", "00000000000000000000", "", "Plaza 2", "08001",
                                           "Barcelona", "Sabadell", "08"});
    const int r = cobros::Remesa(c, "ESP", "Pesetas");
    cobros::Recibo uno;
    uno.importe = "1500";
    uno.vencimiento = "'2030/06/30'";
    // A concept with a long run of blanks between two texts.
    uno.concepto = "Linea uno" + std::string(150, ' ') + "mas texto";
    // dos starts as a copy of uno, then gets a larger amount, a credit date and a first concept in
    // place of the concept.
    cobros::Recibo dos = uno;
    dos.importe = "20000";
    dos.formalizacion = "'2030/06/01'";
    dos.concepto.clear();
    dos.primerConcepto = "Primera";
    cobros::AltaRecibo(r, l1, uno);
    cobros::AltaRecibo(r, l0, dos);
    cobros::Ejecuta("UPDATE [Remesas()] SET Con_emision=1");

    const std::vector<int> nuevas = GeneraEImporta(2, "ESP", {{r, c}});
    ASSERT_EQ(nuevas.size(), 1u);
    EXPECT_EQ(Moneda(nuevas[0]), "ESP");
    EXPECT_EQ(Recibos(nuevas[0]), Recibos(r));
    // Ordered by Importe DESC, the first row is dos (20000), the bill of l0.
    EXPECT_EQ(Valor("SELECT F_formalizacion FROM [Documentos()] WHERE Id_remesa=" + std::to_string(nuevas[0]) +
                        " ORDER BY Importe DESC",
                    "F_formalizacion"),
              "30 06 01")
        << "the date of the credit travels in the address record of a drawee without account";
    // uno's bill had no credit date and reads NULL.
    EXPECT_EQ(Valor("SELECT F_formalizacion FROM [Documentos()] WHERE Id_remesa=" + std::to_string(nuevas[0]) +
                        " ORDER BY Importe",
                    "F_formalizacion"),
              "NULL");
    // Worked: 1500 / 166.386 = 9.0152, stored as 9.02.
    EXPECT_EQ(Valor("SELECT Contravalor FROM [Documentos()] WHERE Id_remesa=" + std::to_string(nuevas[0]) +
                        " ORDER BY Importe",
                    "Contravalor"),
              "9.02")
        << "1500 pesetas in euros";
}

TEST_F(VueltaCSB, Csb19InPesetasAndCsb58InEuros)
{
    const int p19 = cobros::Presentador(empresa, "CSB19", "B33333333", "002", "Este");
    const int p58 = cobros::Presentador(empresa, "CSB58", "B44444444", "003", "Oeste");
    const int e19 = cobros::Emisor(p19, "D44444444", "004", "Emisor D", "21000418450200051332");
    const int e58 = cobros::Emisor(p58, "E55555555", "005", "Emisor E", "20590060212084518352", "", "8019");
    const int l19 = cobros::AltaLibrado(e19, {"P1", "Pesetero", "00491500051234567892", "", "", "", "", "", ""});
    const int l58 = cobros::AltaLibrado(e58, {"E1", "Eurero", "00491500051234567892", "", "", "", "", "", ""});
    const int r19 = cobros::Remesa(e19, "ESP", "Pesetas"), r58 = cobros::Remesa(e58, "EUR", "Euros");
    cobros::Recibo pesetas;
    pesetas.importe = "166386";
    pesetas.primerConcepto = "Cuota en pesetas";
    cobros::Recibo euros;
    euros.importe = "0.5";
    euros.vencimiento = "'2031/01/31'";
    euros.concepto = "Concepto en euros";
    cobros::AltaRecibo(r19, l19, pesetas);
    cobros::AltaRecibo(r58, l58, euros);

    const std::vector<int> n19 = GeneraEImporta(1, "ESP", {{r19, e19}});
    ASSERT_EQ(n19.size(), 1u);
    EXPECT_EQ(Moneda(n19[0]), "ESP");
    EXPECT_EQ(Recibos(n19[0]), Recibos(r19));
    // Worked: 166386 / 166.386 = 1000 euros exactly.
    EXPECT_EQ(Valor("SELECT Contravalor FROM [Documentos()] WHERE Id_remesa=" + std::to_string(n19[0]), "Contravalor"),
              "1000");
    const std::vector<int> n58 = GeneraEImporta(2, "EUR", {{r58, e58}});
    ASSERT_EQ(n58.size(), 1u);
    EXPECT_EQ(Moneda(n58[0]), "EUR");
    EXPECT_EQ(Recibos(n58[0]), Recibos(r58));
    EXPECT_EQ(Valor("SELECT Id_emisor FROM [Remesas()] WHERE Id_remesa=" + std::to_string(n58[0]), "Id_emisor"),
              std::to_string(e58))
        << "the issuer found again";
}

} // namespace
