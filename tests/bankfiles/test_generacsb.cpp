// The generation of send files on the shipped encrypted database: the file, its history
// copy, rows, stamps and counter, all or nothing; the recovery of runs that died.
#include "Generacsb.h"

#include "Aplicacion.h"
#include "Copiahistorico.h"
#include "Estructuracsb.h"
#include "General.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "cobros.h"
#include "csb.h"
#include "copias.h"
#include "fallos.h"
#include "profile.h"
#include "progdir.h"
#include "testutil.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using cobros::Ejecuta;
using cobros::Valor;

// Taken once, when the test program starts, so every name, stamp and due date in these tests is
// measured against one and the same day.
const QDate kHoy = QDate::currentDate();
const char *const kSinVencimiento = "ERROR: El anticipo no tiene una fecha de vencimiento v\xE1lida.";
// The literal is split after each \xED because a hex escape runs on through any following hex
// digit, so "\xEDa" in one piece would be read as a single escape rather than the byte then 'a'.
// The same applies to the other split literals in this file.
const char *const kReferenciaEnBlanco = "ERROR: El banco leer\xED" "a en blanco la referencia del librado: solo tiene "
                                        "signos que el fichero escribe como blancos.";
const char *const kNombreEnBlanco = "ERROR: El banco leer\xED" "a en blanco el nombre del librado: no tiene letras ni "
                                    "cifras.";
const char *const kDomicilioEnBlanco = "ERROR: El banco leer\xED" "a en blanco el domicilio del deudor, y el anticipo "
                                       "no tiene cuenta en la que cargarlo.";

// Splits a written file into records on CRLF only. For example, "AB\r\nC" gives {"AB", "sin final
// de linea: C"}. An empty file gives an empty vector.
std::vector<std::string> Lineas(const std::string &fichero)
{
    std::vector<std::string> lineas;
    const std::string texto = testutil::readFile(fichero);
    for (size_t i = 0; i < texto.size();) {
        const size_t fin = texto.find("\r\n", i);
        if (fin == std::string::npos) {
            // A tail without CRLF is kept under a marker, so record-count and record-length checks
            // fail visibly instead of silently losing the last record.
            lineas.push_back("sin final de linea: " + texto.substr(i));
            break;
        }
        lineas.push_back(texto.substr(i, fin - i));
        i = fin + 2;
    }
    return lineas;
}

// Takes the first four characters of each record, the record code that the expected code sequences
// in the tests are written in.
std::vector<std::string> Codigos(const std::vector<std::string> &lineas)
{
    std::vector<std::string> codigos;
    for (const std::string &l : lineas)
        codigos.push_back(l.substr(0, 4));
    return codigos;
}

// Lists the plain names in a folder, sorted so comparisons do not depend on the order the
// directory returns them in.
std::vector<std::string> Ficheros(const std::string &carpeta)
{
    std::vector<std::string> nombres;
    // With the error_code overload, a folder that was never created yields an empty list instead
    // of throwing. NadaEscrito depends on that after runs that failed before making their folders.
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(carpeta, ec))
        nombres.push_back(e.path().filename().string());
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

// Fixture behind most tests. Each test gets an open database with two presenters, three issuers
// and five drawees. The counter is set to 7, so the first file of a test is named after today plus
// "7.csb".
class GeneraCSB : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs, so no test body ever works on a
        // database that failed to open.
        ASSERT_TRUE(base.Abierta());
        // The generator reaches the coordination object through App(). TearDown clears the pointer
        // because the fixture's member is destroyed with the fixture.
        App().Multiuser = &multiuser;
        const int empresa = cobros::Empresa();
        // Presenter suffixes are "000" and "001". Issuers A and B send under the CSB19 presenter,
        // and issuer C sends under the CSB58 presenter.
        csb19 = cobros::Presentador(empresa, "CSB19", "B11111111", "000", "Norte, S.A.");
        csb58 = cobros::Presentador(empresa, "CSB58", "B22222222", "001", "Sur");
        emisorA = cobros::Emisor(csb19, "A11111111", "001", "Emisor A", "21000418450200051332",
                                 "20590060212084518352");
        emisorB = cobros::Emisor(csb19, "A22222222", "002", "Emisor B", "20590060212084518352");
        emisorC = cobros::Emisor(csb58, "C33333333", "003", "Emisor C", "20590060212084518352", "", "28079");
        // Drawee A carries an account holder and a full address, while A2, B and C carry only a
        // reference, name and account. Their accounts start with different bank codes, which
        // drives the bill order checked in the CSB19 test.
        libradoA = cobros::AltaLibrado(emisorA, {"R1", "\xC1lvarez", "21000418450200051332", "Titular", "Calle 1",
                                                 "28001", "Madrid", "", ""});
        libradoA2 = cobros::AltaLibrado(emisorA, {"R0", "Bravo", "00491500051234567892", "", "", "", "", "", ""});
        libradoB = cobros::AltaLibrado(emisorB, {"R2", "Cerezo", "20590060212084518352", "", "", "", "", "", ""});
        libradoC = cobros::AltaLibrado(emisorC, {"R3", "Duran", "00491500051234567892", "", "", "", "", "", ""});
        // The all-zero account together with a full address and a place is what the CSB58 test
        // writes as a credit whose account field is left blank.
        libradoC0 = cobros::AltaLibrado(emisorC, {"R4", "Sin Cuenta", "00000000000000000000", "", "Plaza 2",
                                                  "08001", "Barcelona", "Sabadell", "08"});
        ASSERT_TRUE(libradoC0 > 0);
        // Resets the file counter for every test; expected names such as today plus "7.csb" and
        // the counter reaching "8" both follow from this value.
        profile::writeString(Ini(), "FICHEROCSB", "UltimoFichero", "7");
    }
    void TearDown() override { App().Multiuser = nullptr; }

    std::string Ini() const { return base.Programa().dir().file("Orvanta.INI"); }
    // The trailing slash lets callers append a file name directly, as in Carpeta("CSB19") + name.
    std::string Carpeta(const std::string &nombre) const { return base.Programa().dir().file(nombre + "/"); }

    // Builds a request whose charge date is three days ahead and whose euro date lies in the past.
    // Euro requests pass, and peseta tests move FechaEuro themselves.
    PeticionCSB Peticion(int tipo, const std::string &moneda, std::vector<RemesaCSB> remesas) const
    {
        PeticionCSB p;
        p.TipoOrden = tipo;
        p.Moneda = moneda;
        p.Remesas = std::move(remesas);
        p.Hoy = kHoy;
        p.FechaCargo = kHoy.addDays(3);
        p.FechaEuro = QDate(2002, 1, 1);
        // Type 1 writes into the CSB19 folder; any other type writes into the CSB58 folder.
        p.CarpetaCSB = Carpeta(tipo == 1 ? "CSB19" : "CSB58");
        p.CarpetaHistorico = Carpeta("HISTORICO");
        p.Ini = Ini();
        return p;
    }

    // Runs one generation, recording its lines and progress. The generator stays alive in `ultimo`
    // so its name, paths and totals can be read afterwards. A pointer handed out through
    // `generador` stays valid only until the next call replaces `ultimo`.
    ResultadoCSB Genera(const PeticionCSB &p, _GeneradorCSB **generador = nullptr)
    {
        // Only the lines are cleared. Progress pairs keep accumulating across runs, so tests read
        // avances.back() for the latest run.
        lineas.clear();
        ProgresoCSB progreso;
        progreso.Linea = [this](const std::string &l) { lineas.push_back(l); };
        progreso.Avance = [this](long long hechos, long long total) { avances.emplace_back(hechos, total); };
        ultimo = std::make_unique<_GeneradorCSB>(p, progreso);
        if (generador)
            *generador = ultimo.get();
        return ultimo->Genera();
    }

    // True only when some logged line equals the text exactly; a partial match does not count.
    bool Dicho(const std::string &texto) const
    {
        return std::find(lineas.begin(), lineas.end(), texto) != lineas.end();
    }

    // Nothing of a run is left: no file, no temporary, no stamp, no row, the counter as it was.
    void NadaEscrito(const char *porque)
    {
        // Missing folders count as empty here, so a run that failed before creating any folder
        // satisfies these checks as well.
        EXPECT_EQ(Ficheros(Carpeta("CSB19")), std::vector<std::string>()) << porque;
        EXPECT_EQ(Ficheros(Carpeta("CSB58")), std::vector<std::string>()) << porque;
        EXPECT_EQ(Ficheros(Carpeta("HISTORICO")), std::vector<std::string>()) << porque;
        EXPECT_EQ(cobros::Filas("SELECT * FROM [Documentos()] WHERE F_proceso IS NOT NULL"), 0) << porque;
        EXPECT_EQ(cobros::Filas("SELECT * FROM [Historicos( Remesas )]"), 0) << porque;
        EXPECT_EQ(cobros::Filas("SELECT * FROM [Remesas()] WHERE F_generacion IS NOT NULL"), 0) << porque;
        EXPECT_EQ(cobros::Filas("SELECT * FROM [Remesas()] WHERE Block<>0"), 0) << porque << ": locks released";
        EXPECT_EQ(profile::readString(Ini(), "FICHEROCSB", "UltimoFichero", ""), "7") << porque;
    }

    // Fields are shared by SetUp, the helpers and the test bodies. The ids stay 0 until SetUp
    // assigns them.
    cobros::Base base;
    _multiuser multiuser;
    int csb19 = 0, csb58 = 0, emisorA = 0, emisorB = 0, emisorC = 0;
    int libradoA = 0, libradoA2 = 0, libradoB = 0, libradoC = 0, libradoC0 = 0;
    std::vector<std::string> lineas;
    std::vector<std::pair<long long, long long>> avances;
    // Owns the last generator, so its fields outlive Genera() and can be inspected by the test.
    std::unique_ptr<_GeneradorCSB> ultimo;
};

// Three batches, two from issuer A and one from B, go into one CSB19 file. Bill b3 is inactive, so
// four bills are written: 12.5 + 0.5 + 0.5 + 0.5 = 14.00, which is 1400 in cents.
TEST_F(GeneraCSB, Csb19FileHistoryRowsStampsAndCounter)
{
    const int r1 = cobros::Remesa(emisorA, "EUR", "Enero"), r2 = cobros::Remesa(emisorA, "EUR", "Febrero");
    const int r3 = cobros::Remesa(emisorB, "EUR", "Marzo");
    cobros::Recibo conConcepto;
    // The 80-character concept is two blocks of 40, so the second half lands past a 40-character
    // concept field.
    conConcepto.importe = "12.5";
    conConcepto.concepto = std::string(40, 'a') + std::string(40, 'b');
    const int b1 = cobros::AltaRecibo(r1, libradoA, conConcepto);
    cobros::Recibo simple;
    simple.importe = "0.5";
    simple.primerConcepto = "Cuota";
    const int b2 = cobros::AltaRecibo(r1, libradoA2, simple);
    cobros::Recibo inactivo = simple;
    inactivo.activo = false;
    const int b3 = cobros::AltaRecibo(r1, libradoA, inactivo);
    const int b4 = cobros::AltaRecibo(r2, libradoA, simple);
    const int b5 = cobros::AltaRecibo(r3, libradoB, simple);
    ASSERT_TRUE(b5 > 0);

    _GeneradorCSB *g = nullptr;
    // The raw pointer is read right after this run, before any other Genera call could destroy the
    // generator it points into.
    ASSERT_EQ(Genera(Peticion(1, "EUR", {{r1, emisorA}, {r2, emisorA}, {r3, emisorB}}), &g), ResultadoCSB::Generado);
    const std::string nombre = FechaBanco(kHoy) + "7.csb";
    EXPECT_EQ(g->Nombre, nombre);
    EXPECT_EQ(g->Fichero, Carpeta("CSB19") + nombre);
    EXPECT_EQ(g->Historico, Carpeta("HISTORICO") + "hst" + nombre);
    EXPECT_TRUE(g->EnSuSitio);
    EXPECT_EQ(Ficheros(Carpeta("CSB19")), std::vector<std::string>{nombre});
    EXPECT_EQ(Ficheros(Carpeta("HISTORICO")), std::vector<std::string>{"hst" + nombre});
    // The history copy is compared whole, byte for byte, against the send file.
    EXPECT_EQ(testutil::readFile(g->Historico), testutil::readFile(g->Fichero)) << "byte-identical history copy";

    const std::vector<std::string> registros = Lineas(g->Fichero);
    for (const std::string &r : registros)
        EXPECT_EQ(r.size(), kLargoRegistroCSB) << r;
    // Each 5380 record opens an issuer block and each 5880 record closes one. In the record at
    // index 3 onward of the null-text test, a 5686 record carries a bill's account holder, address
    // and town.
    EXPECT_EQ(Codigos(registros), (std::vector<std::string>{"5180", "5380", "5680", "5680", "5681", "5686", "5880",
                                                            "5380", "5680", "5686", "5880", "5380", "5680", "5880",
                                                            "5980"}))
        << "two batches of one issuer are two blocks; bills ordered by bank and branch as written";
    EXPECT_EQ(registros[1].substr(96, 2), "01") << "a bill of the batch has a concept";
    EXPECT_EQ(registros[7].substr(96, 2), "02");
    EXPECT_EQ(registros[2].substr(16, 12), "R0          ") << "bank 0049 before 2100";
    // The first block closes with 1300 (12.5 + 0.5 in cents), 2 bills and 6 records: 5380, 5680,
    // 5680, 5681, 5686, 5880.
    EXPECT_EQ(registros[6].substr(88, 36), "0000001300      00000000020000000006");
    EXPECT_EQ(registros[14].substr(68, 4), "0003");
    // The file totals are 1400 cents, 4 bills and 15 records, all of them. The "0003" above
    // matches the three 5380 blocks.
    EXPECT_EQ(registros[14].substr(88, 36), "0000001400      00000000040000000015");
    EXPECT_EQ(g->Documentos, 4);
    EXPECT_EQ(g->Importe, 1400);

    EXPECT_EQ(profile::readString(Ini(), "FICHEROCSB", "UltimoFichero", ""), "8");
    const std::string hoy = FechaSQL(kHoy);
    // The stamp is built from positions 2, 5 and 8 of the SQL date text: the two-digit year, the
    // month and the day, separated by blanks.
    for (int b : {b1, b2, b4, b5})
        EXPECT_EQ(Valor("SELECT F_proceso FROM [Documentos()] WHERE Id_documento=" + std::to_string(b), "F_proceso"),
                  hoy.substr(2, 2) + " " + hoy.substr(5, 2) + " " + hoy.substr(8, 2));
    EXPECT_EQ(Valor("SELECT F_proceso FROM [Documentos()] WHERE Id_documento=" + std::to_string(b3), "F_proceso"),
              "NULL")
        << "a deactivated bill is not written";
    // One history row per batch, three here, all naming the same normalized copy path and carrying
    // the fingerprint of the copy's bytes.
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Historicos( Remesas )] WHERE Descripcion=" +
                            cobros::Literal(progdir::normal(g->Historico)) + " AND Huella=" +
                            cobros::Literal(HuellaFichero(g->Historico))),
              3);
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Remesas()] WHERE F_generacion='" + hoy + "'"), 3);
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Remesas()] WHERE Block<>0"), 0);
    EXPECT_TRUE(Dicho("CSB GENERADO CORRECTAMENTE"));
    ASSERT_FALSE(avances.empty());
    // The last progress call reports all four written bills out of four.
    EXPECT_EQ(avances.back(), std::make_pair(4LL, 4LL));

    // A batch sent (here by another copy since the user chose it) goes again only on the user's
    // word, also once its history entries are gone: its bills carry their stamp.
    for (const char *borra : {"", "DELETE FROM [Historicos( Remesas )]", "UPDATE [Remesas()] SET F_generacion=''"}) {
        // The empty entry runs the first pass with nothing removed. Later passes remove the
        // history rows, then the batches' generation date. The refusal still comes because the
        // bills keep their F_proceso stamp.
        ASSERT_TRUE(*borra == '\0' || Ejecuta(borra));
        ASSERT_EQ(Genera(Peticion(1, "EUR", {{r3, emisorB}})), ResultadoCSB::Fallido) << borra;
        EXPECT_TRUE(Dicho("'Marzo', generada el " + FechaUsuario(kHoy))) << borra;
    }
    // The third member set to true is the user's explicit choice to send again. It takes the next
    // name, 8, and moves the counter on to 9.
    ASSERT_EQ(Genera(Peticion(1, "EUR", {{r3, emisorB, true}})), ResultadoCSB::Generado);
    EXPECT_EQ(ultimo->Nombre, FechaBanco(kHoy) + "8.csb");
    EXPECT_EQ(profile::readString(Ini(), "FICHEROCSB", "UltimoFichero", ""), "9");
}

// Two peseta credits of 1500 each are in one CSB58 batch. The one without an account (drawee C0)
// comes first, even though it was entered second.
TEST_F(GeneraCSB, Csb58PesetasCreditsWithoutAccountFirst)
{
    const int r = cobros::Remesa(emisorC, "ESP", "Anticipos");
    cobros::Recibo conCuenta;
    conCuenta.importe = "1500";
    conCuenta.vencimiento = "'2030/06/30'";
    cobros::AltaRecibo(r, libradoC, conCuenta);
    cobros::Recibo sinCuenta = conCuenta;
    sinCuenta.formalizacion = "'2030/01/15'";
    cobros::AltaRecibo(r, libradoC0, sinCuenta);
    PeticionCSB p = Peticion(2, "ESP", {{r, emisorC}});
    // The euro date is pushed far ahead so peseta credits are accepted.
    p.FechaEuro = QDate(2100, 1, 1);
    ASSERT_EQ(Genera(p), ResultadoCSB::Generado);
    const std::vector<std::string> registros = Lineas(ultimo->Fichero);
    EXPECT_EQ(Codigos(registros), (std::vector<std::string>{"0170", "0370", "0670", "0676", "0670", "0870", "0970"}));
    EXPECT_EQ(registros[1].substr(150, 9), "000028079");
    // The account field is twenty blanks, followed by the amount, 1500.
    EXPECT_EQ(registros[2].substr(68, 30), std::string(20, ' ') + "0000001500");
    EXPECT_EQ(registros[2].substr(154, 6), "300630");
    EXPECT_EQ(registros[3].substr(28, 40), "Plaza 2" + std::string(33, ' '));
    // After the drawee's last field "08" comes the formalization date as day, month and two-digit
    // year. The due date written at offset 154 above follows the same order.
    EXPECT_EQ(registros[3].substr(146, 8), "08150130");
    // Totals: 3000 = 2 × 1500, 2 credits, 7 records.
    EXPECT_EQ(registros[6].substr(88, 36), "0000003000      00000000020000000007");
}

// A name pasted from a word processor: its dash, quotes and no-break space are no letters.
TEST_F(GeneraCSB, AccentedNamesGoOutAsTheirPlainLetters)
{
    // Each pair runs the same name once as a CSB19 bill and once as a CSB58 credit, each with its
    // own issuer.
    const struct {
        int tipo, emisor;
    } casos[] = {{1, emisorA}, {2, emisorC}};
    for (const auto &c : casos) {
        const int librado =
            cobros::AltaLibrado(c.emisor, {"RN" + std::to_string(c.tipo), "Pe\xF1" "a Garc\xED" "a \x96 \x93Hnos\x94, S.L.\xA0",
                                           "00491500051234567892", "", "", "", "", "", ""});
        const int r = cobros::Remesa(c.emisor, "EUR", "Acentos");
        cobros::Recibo recibo;
        recibo.vencimiento = "'2030/06/30'";
        cobros::AltaRecibo(r, librado, recibo);
        ASSERT_EQ(Genera(Peticion(c.tipo, "EUR", {{r, c.emisor}})), ResultadoCSB::Generado) << c.tipo;
        const std::vector<std::string> registros = Lineas(ultimo->Fichero);
        ASSERT_EQ(registros.size(), 5u) << c.tipo;
        // Traced: the accented letters lose their accents and the dash becomes '-'. Each quote,
        // the comma and the trailing byte become a blank, which gives the three blanks before
        // "S.L.". The field is then padded with blanks to 40.
        EXPECT_EQ(registros[2].substr(28, 40), "Pena Garcia -  Hnos   S.L." + std::string(14, ' ')) << c.tipo;
        // The only characters a record may contain: letters, digits, blank and the listed signs.
        // The comma is not among them, so every record of both files is checked against this set.
        const std::string plano = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ()*+-./<>";
        for (const std::string &registro : registros) {
            EXPECT_EQ(registro.size(), kLargoRegistroCSB) << c.tipo;
            EXPECT_EQ(registro.find_first_not_of(plano), std::string::npos) << c.tipo << ": " << registro;
        }
        int linea = 0, motivo = 0;
        // The generated file must also pass the structure check; `linea` reports the failing
        // record when it does not.
        EXPECT_TRUE(CompruebaEstructuraCSB(ultimo->Fichero, true, linea, motivo)) << c.tipo << ": " << linea;
    }
}

// Names taken on disk or in the history are skipped. Send name 7 and copy name 8 exist as files,
// and name 9 is held only by a history row whose folder differs, so the first free number is 10.
TEST_F(GeneraCSB, TakenNamesAreSkippedNeverOverwritten)
{
    const int r = cobros::Remesa(emisorB, "EUR", "Marzo");
    cobros::AltaRecibo(r, libradoB, {});
    std::filesystem::create_directories(Carpeta("CSB19"));
    std::filesystem::create_directories(Carpeta("HISTORICO"));
    const std::string dia = FechaBanco(kHoy);
    testutil::writeFile(Carpeta("CSB19") + dia + "7.csb", "ajeno");
    testutil::writeFile(Carpeta("HISTORICO") + "hst" + dia + "8.csb", "ajeno");
    // A row under another folder still reserves its number, so the match does not depend on the
    // folder the row names.
    ASSERT_TRUE(Ejecuta("INSERT INTO [Historicos( Remesas )] (Id_remesa,Descripcion) VALUES (99,"
                        "'/antes/HISTORICO/hst" + dia + "9.csb')")); // the folder was moved since
    ASSERT_EQ(Genera(Peticion(1, "EUR", {{r, emisorB}})), ResultadoCSB::Generado);
    // The foreign files stay untouched, and the counter moves past the name used, to 11.
    EXPECT_EQ(ultimo->Nombre, dia + "10.csb");
    EXPECT_EQ(testutil::readFile(Carpeta("CSB19") + dia + "7.csb"), "ajeno");
    EXPECT_EQ(testutil::readFile(Carpeta("HISTORICO") + "hst" + dia + "8.csb"), "ajeno");
    EXPECT_EQ(profile::readString(Ini(), "FICHEROCSB", "UltimoFichero", ""), "11");
    // The counter is read again on every run: raised to 50 from outside, the next name is 50.
    profile::writeString(Ini(), "FICHEROCSB", "UltimoFichero", "50");
    ASSERT_EQ(Genera(Peticion(1, "EUR", {{r, emisorB, true}})), ResultadoCSB::Generado);
    EXPECT_EQ(ultimo->Nombre, dia + "50.csb") << "the counter is read again: another copy moved it on";
}

// Each case adds a good batch and a bad batch to one request. The run must refuse as a whole, so
// nothing of the good batch is written either.
TEST_F(GeneraCSB, EveryFailureLeavesNothing)
{
    const int buena = cobros::Remesa(emisorA, "EUR", "Buena");
    cobros::AltaRecibo(buena, libradoA, {});
    struct Caso { std::string importe; bool activo; const char *linea; const char *porque; };
    const Caso casos[] = {
        {"5", false, "El importe de la remesa es cero", "no active bill"},
        {"100000000", true, "ERROR: Importe supera los 10 d\xEDgitos", "over 10 digits"},
        {"NULL", true, "REFERENCIA: R1", "a missing amount"},
        {"0", true, "REFERENCIA: R1", "banks refuse zeros"},
        {"-3", true, "REFERENCIA: R1", "negative"},
        {"1.234", true, "REFERENCIA: R1", "more decimals than the currency"},
    };
    for (const Caso &c : casos) {
        const int mala = cobros::Remesa(emisorA, "EUR", "Mala");
        cobros::Recibo recibo;
        recibo.importe = c.importe;
        recibo.activo = c.activo;
        ASSERT_TRUE(cobros::AltaRecibo(mala, libradoA, recibo) > 0) << c.porque;
        // Over 10 digits: 100000000 euros is 10^10 cents, which has 11 digits. The "1.234" case
        // has three decimals against the currency's two.
        EXPECT_EQ(Genera(Peticion(1, "EUR", {{buena, emisorA}, {mala, emisorA}})), ResultadoCSB::Fallido) << c.porque;
        EXPECT_TRUE(Dicho(c.linea)) << c.porque;
        // Whatever the reason, the last logged line is the general failure line.
        EXPECT_EQ(lineas.back(), "ERROR EN LA GENERACION DEL CSB") << c.porque;
        NadaEscrito(c.porque);
    }
    // A peseta batch inside a euro request is refused as mixed currencies.
    const int pesetas = cobros::Remesa(emisorA, "ESP", "Pesetas");
    cobros::AltaRecibo(pesetas, libradoA, {});
    EXPECT_EQ(Genera(Peticion(1, "EUR", {{buena, emisorA}, {pesetas, emisorA}})), ResultadoCSB::Fallido);
    NadaEscrito("mixed currencies");
    // Issuer id 9999 has no presenter, so the run fails at the presenter header.
    EXPECT_EQ(Genera(Peticion(1, "EUR", {{buena, 9999}})), ResultadoCSB::Fallido);
    EXPECT_TRUE(Dicho("Error generando la Cabecera de Presentador."));
    NadaEscrito("no presenter");
}

// Each case pairs a good batch with a batch whose one active bill cannot be sent. The run must log
// the drawee's name and reference plus the reason, and leave nothing behind.
TEST_F(GeneraCSB, AnActiveBillWhoseAccountOrDueDateCannotBeSentIsNamedAndNothingIsWritten)
{
    const struct {
        int tipo, emisor;
        const char *cuenta, *porque;
        const char *vencimiento = "'2030/06/30'", *motivo = nullptr; // nullptr: the account's
        const char *referencia = "RM", *nombre = "Malo", *direccion = "";
    } casos[] = {
        {1, emisorA, "ABCD04180200051332", "cut to 18 characters"},
        {1, emisorA, "21000418450200051330", "wrong control digits"},
        {1, emisorA, "2100041845020005133 ", "a blank"},
        {1, emisorA, "", "none"},
        {1, emisorA, "00000000000000000000", "zeros"},
        {2, emisorC, "21000418450200051330", "a CSB58 credit with a wrong account"},
        {2, emisorC, "0049150005123456789", "a CSB58 credit with 19 digits"},
        {2, emisorC, "00491500051234567892", "a CSB58 credit without due date", "NULL", kSinVencimiento},
        {2, emisorC, "", "a CSB58 credit without account nor due date", "''", kSinVencimiento},
        {1, emisorA, "00491500051234567892", "a reference of signs the bank writes as blanks", "NULL",
         kReferenciaEnBlanco, "'`! \xB4"},
        {2, emisorC, "00491500051234567892", "a credit without reference", "'2030/06/30'", kReferenciaEnBlanco, ""},
        {1, emisorA, "00491500051234567892", "a drawee without name", "NULL", kNombreEnBlanco, "RM", ""},
        {2, emisorC, "00491500051234567892", "a name of signs the bank writes as blanks", "'2030/06/30'",
         kNombreEnBlanco, "RM", " '!\t"},
        {2, emisorC, "", "a credit without account nor address", "'2030/06/30'", kDomicilioEnBlanco},
        {2, emisorC, "", "a credit without account whose address is signs", "'2030/06/30'", kDomicilioEnBlanco, "RM",
         "Malo", "\xB4`"},
    };
    // The good bill goes to drawee A or C according to the type. The bad bill's drawee is created
    // fresh with the case's reference, name and address.
    for (const auto &c : casos) {
        const int buena = cobros::Remesa(c.emisor, "EUR", "Buena"), mala = cobros::Remesa(c.emisor, "EUR", "Mala");
        const int librado =
            cobros::AltaLibrado(c.emisor, {c.referencia, c.nombre, "00491500051234567892", "", c.direccion, "08001",
                                           "Barcelona", "Sabadell", "08"});
        cobros::Recibo recibo;
        recibo.vencimiento = "'2030/06/30'";
        cobros::AltaRecibo(buena, c.tipo == 1 ? libradoA : libradoC, recibo);
        recibo.vencimiento = c.vencimiento;
        ASSERT_TRUE(cobros::AltaRecibo(mala, librado, recibo) > 0) << c.porque;
        // The account is set after creation through a direct UPDATE, so the stored value is
        // exactly the case's text.
        ASSERT_TRUE(Ejecuta("UPDATE [Librados( Datos )] SET Cuenta=" + cobros::Literal(c.cuenta) +
                            " WHERE Id_librado=" + std::to_string(librado)));
        EXPECT_EQ(Genera(Peticion(c.tipo, "EUR", {{buena, c.emisor}, {mala, c.emisor}})), ResultadoCSB::Fallido)
            << c.porque;
        EXPECT_TRUE(Dicho(std::string("TITULAR : ") + c.nombre)) << c.porque;
        EXPECT_TRUE(Dicho(std::string("REFERENCIA: ") + c.referencia)) << c.porque;
        // Without a motivo, the expected reason is the account message quoting the stored account,
        // for example '' for the case with no account.
        EXPECT_TRUE(Dicho(c.motivo ? c.motivo
                                   : "ERROR: La cuenta del librado no tiene 20 d\xEDgitos con d\xEDgitos de control v\xE1lidos: '" +
                                         std::string(c.cuenta) + "'"))
            << c.porque;
        EXPECT_EQ(lineas.back(), "ERROR EN LA GENERACION DEL CSB") << c.porque;
        NadaEscrito(c.porque);
        // Removing every bill and the case's drawee keeps the next case from seeing this one's
        // refused bill. The batches stay but are never requested again.
        ASSERT_TRUE(Ejecuta("DELETE FROM [Documentos()]"));
        ASSERT_TRUE(Ejecuta("DELETE FROM [Librados( Datos )] WHERE Id_librado=" + std::to_string(librado)));
    }
}

// Each case stores suffixes, NIF and credit account, then runs with resend forced. A written file
// is checked by its codes, and a refusal by its logged line and an empty result.
TEST_F(GeneraCSB, CodesAndCreditAccountsGoOutAsTheBankReadsThemOrTheFileIsRefusedByName)
{
    const int r = cobros::Remesa(emisorB, "EUR", "Marzo");
    cobros::AltaRecibo(r, libradoB, {});
    // Stored suffixes, issuer NIF and credit account; the codes written, or the refusal's line
    // (first, while nothing was written).
    const struct {
        // `sale` is either the expected codes, the header's 12 characters from offset 4 followed
        // by the first bill record's, or the refusal line.
        const char *presentador, *emisor, *sale;
        const char *nif = "A22222222", *cuenta = "20590060212084518352";
    } casos[] = {
        {"", "002", "PRESENTADOR: B11111111 Norte, S.A."}, {"1A", "002", "PRESENTADOR: B11111111 Norte, S.A."},
        {"000", "A12", "EMISOR: A22222222 Emisor B"},      {"000", "0001", "EMISOR: A22222222 Emisor B"},
        {"000", "002",
         "ERROR: La cuenta de abono del emisor no tiene 20 d\xEDgitos con d\xEDgitos de control v\xE1lidos: "
         "'21000111410200112239'",
         "A22222222", "21000111410200112239"},
        {"000", "002",
         "ERROR: El NIF \xF1" "2222222\xE1 solo puede tener cifras y letras de la A a la Z: no valen '\xF1', '\xE1'.",
         "\xF1" "2222222\xE1"},
        {"1", "12", "B11111111001A22222222012"},           {" 1", "123", "B11111111001A22222222123"},
        {"000", "2", "B11111111000A22222222002", "a22222222"},
    };
    // The refusing cases come first in the table. Once a case writes a file, NadaEscrito could no
    // longer hold for a later refusal.
    for (const auto &c : casos) {
        Ejecuta("UPDATE [_Presentadores( Datos )] SET Sufijo=" + cobros::Literal(c.presentador));
        Ejecuta("UPDATE [_Emisores( Datos )] SET Sufijo=" + cobros::Literal(c.emisor) + ",Id_nif=" +
                cobros::Literal(c.nif) + ",Cuenta_abono=" + cobros::Literal(c.cuenta));
        // A refusal by name here means: an empty or non-numeric presenter suffix, an issuer suffix
        // of letters or four digits, a bad credit account, or a NIF with letters outside A to Z.
        if (Genera(Peticion(1, "EUR", {{r, emisorB, true}})) != ResultadoCSB::Generado) {
            EXPECT_TRUE(Dicho(c.sale)) << c.sale;
            NadaEscrito(c.sale);
            continue;
        }
        const std::vector<std::string> registros = Lineas(ultimo->Fichero);
        // Traced: suffix "1" gives "001", "12" gives "012", " 1" gives "001" and "2" gives "002".
        // The NIF "a22222222" is written in upper case.
        EXPECT_EQ(registros.front().substr(4, 12) + registros[2].substr(4, 12), c.sale);
    }
}

// Drawee references of one issuer that differ only in what the bank cannot tell apart must refuse
// the file, naming both references.
TEST_F(GeneraCSB, TwoDraweesOfAnIssuerThatTheBankReadsUnderOneReferenceRefuseTheFileByName)
{
    // A drawee of another issuer is no matter.
    cobros::AltaLibrado(emisorA, {"O NEIL", "De otro emisor", "21000418450200051332", "", "", "", "", "", ""});
    // The billed drawee's reference and another drawee's of its issuer, which the bank reads alike.
    const struct {
        // Each pair differs only by case, or by a sign written as a blank, as with "O'NEIL"
        // against "o neil".
        const char *facturado, *otro;
    } casos[] = {{"O'NEIL", "o neil"}, {"low", "LOW"}, {"NULL", "null"}};
    for (const auto &c : casos) {
        const int r = cobros::Remesa(emisorB, "EUR", "Marzo");
        const int uno = cobros::AltaLibrado(emisorB, {c.facturado, "Uno", "20590060212084518352", "", "", "", "", "", ""});
        cobros::AltaRecibo(r, uno, {});
        // The second drawee has no bill, yet the clash is still found, so the check covers every
        // drawee of the issuer.
        const int dos = cobros::AltaLibrado(emisorB, {c.otro, "Dos", "20590060212084518352", "", "", "", "", "", ""});
        EXPECT_EQ(Genera(Peticion(1, "EUR", {{r, emisorB}})), ResultadoCSB::Fallido) << c.facturado;
        EXPECT_TRUE(Dicho("ERROR: El banco lee igual las referencias de estos librados del emisor: '" +
                          std::string(c.facturado) + "', '" + c.otro + "'"))
            << c.facturado;
        NadaEscrito(c.facturado);
        ASSERT_TRUE(Ejecuta("DELETE FROM [Documentos()]"));
        ASSERT_TRUE(Ejecuta("DELETE FROM [Librados( Datos )] WHERE Id_librado IN (" + std::to_string(uno) + "," +
                            std::to_string(dos) + ")"));
    }
}

// The row text reads a NULL and the text "NULL" alike: each text of the file goes out as stored.
TEST_F(GeneraCSB, TextsThatReadNullGoOutAsStored)
{
    // Every text the file carries is stored as the word NULL, and each must appear in the file as
    // those four letters.
    ASSERT_TRUE(Ejecuta("UPDATE [_Presentadores( Datos )] SET Razon_social='NULL'"));
    ASSERT_TRUE(Ejecuta("UPDATE [_Emisores( Datos )] SET Razon_social='NULL'"));
    const int librado = cobros::AltaLibrado(emisorB, {"NULL", "NULL", "20590060212084518352", "NULL", "NULL", "28001",
                                                      "NULL", "", ""});
    const int r = cobros::Remesa(emisorB, "EUR", "Nulos");
    cobros::Recibo recibo;
    recibo.concepto = "NULL";
    recibo.codDevolucion = "NULL";
    recibo.refInterna = "NULL";
    cobros::AltaRecibo(r, librado, recibo);
    ASSERT_EQ(Genera(Peticion(1, "EUR", {{r, emisorB}})), ResultadoCSB::Generado);
    const std::vector<std::string> registros = Lineas(ultimo->Fichero);
    // The bill has a concept and an address, so its batch writes one 5686 record.
    ASSERT_EQ(Codigos(registros), (std::vector<std::string>{"5180", "5380", "5680", "5686", "5880", "5980"}));
    // Offsets here start at 1, hence the `desde - 1` below.
    const struct {
        size_t registro, desde, largo;
        std::string sale;
        const char *porque;
    } casos[] = {
        {0, 29, 40, "NULL", "the presenter's name"},
        {1, 29, 40, "NULL", "the issuer's name"},
        {1, 97, 2, "01", "a concept that reads NULL is a concept"},
        {2, 17, 12, "NULL", "the reference"},
        {2, 29, 40, "NULL", "the drawee's name"},
        {2, 99, 6, "  NULL", "the return code, right"},
        {2, 105, 10, "      NULL", "the internal reference, right"},
        {2, 115, 40, "NULL", "the concept's first line"},
        {3, 17, 12, "NULL", "the reference of the address record"},
        {3, 29, 40, "NULL", "the account holder"},
        {3, 69, 40, "NULL", "the address"},
        {3, 109, 35, "NULL", "the town"},
    };
    for (const auto &c : casos) {
        std::string sale = c.sale;
        // Texts are left-aligned and blank-padded to the field width. The right-aligned fields
        // list their blanks in `sale` already.
        sale.resize(c.largo, ' ');
        EXPECT_EQ(registros[c.registro].substr(c.desde - 1, c.largo), sale) << c.porque;
    }
}

// Folders that cannot be created, and a full disk. A plain file named "fichero" stands where a
// parent folder is needed, so creating any folder below it fails.
TEST_F(GeneraCSB, FoldersAndDisksThatRefuse)
{
    const int r = cobros::Remesa(emisorB, "EUR", "Marzo");
    cobros::RecibosEnSerie(r, true, 3000, libradoB, 1);
    testutil::writeFile(base.Programa().dir().file("fichero"), "");
    PeticionCSB p = Peticion(1, "EUR", {{r, emisorB}});
    // Only the send folder is unreachable, and the logged line quotes the full path the file would
    // have had.
    p.CarpetaCSB = base.Programa().dir().file("fichero/CSB19/");
    EXPECT_EQ(Genera(p), ResultadoCSB::Fallido);
    EXPECT_TRUE(Dicho("No se puede crear '" + p.CarpetaCSB + FechaBanco(kHoy) + "7.csb'"));
    NadaEscrito("a folder refusing the file");

    p = Peticion(1, "EUR", {{r, emisorB}});
    // Only the history folder is unreachable. The run reports it through ErrorHistorico, and no
    // send file is left in the CSB19 folder either.
    p.CarpetaHistorico = base.Programa().dir().file("fichero/HISTORICO/");
    _GeneradorCSB *g = nullptr;
    EXPECT_EQ(Genera(p, &g), ResultadoCSB::Fallido);
    EXPECT_TRUE(g->ErrorHistorico);
    NadaEscrito("a history folder refusing the copy");

    {
        // The simulated full disk lasts only inside this block, so the checks after it run on a
        // working disk.
        fallos::DiscoLleno lleno(100'000);
        EXPECT_EQ(Genera(Peticion(1, "EUR", {{r, emisorB}})), ResultadoCSB::Fallido);
    }
    NadaEscrito("a full disk");
}

// A CSB19 peseta batch is refused when charged on the euro date and allowed the day before. A
// CSB58 peseta credit is refused from the euro date on, or when its own due date does not suit.
TEST_F(GeneraCSB, EuroGuardAndWrongDueDates)
{
    const int r19 = cobros::Remesa(emisorA, "ESP", "Pesetas"), r58 = cobros::Remesa(emisorC, "ESP", "Anticipos");
    cobros::AltaRecibo(r19, libradoA, {});
    cobros::Recibo tarde;
    tarde.vencimiento = "'2031/01/01'";
    cobros::AltaRecibo(r58, libradoC, tarde);
    PeticionCSB p = Peticion(1, "ESP", {{r19, emisorA}});
    // Charge date equal to the euro date gives ResultadoCSB::Euro.
    p.FechaEuro = p.FechaCargo;
    EXPECT_EQ(Genera(p), ResultadoCSB::Euro) << "CSB19 pesetas charged on the euro date";
    p.FechaEuro = p.FechaCargo.addDays(1);
    p.Remesas = {{r19, emisorA}};
    EXPECT_EQ(Genera(p), ResultadoCSB::Generado) << "charged the day before";
    // Everything the successful run left is undone, and the counter is reset, so the last
    // NadaEscrito checks only the CSB58 runs.
    Ejecuta("DELETE FROM [Historicos( Remesas )]");
    Ejecuta("UPDATE [Documentos()] SET F_proceso=NULL");
    Ejecuta("UPDATE [Remesas()] SET F_generacion=NULL");
    std::filesystem::remove_all(Carpeta("CSB19"));
    std::filesystem::remove_all(Carpeta("HISTORICO"));
    profile::writeString(Ini(), "FICHEROCSB", "UltimoFichero", "7");

    p = Peticion(2, "ESP", {{r58, emisorC}});
    // This refusal comes before any line is logged.
    p.FechaEuro = kHoy;
    EXPECT_EQ(Genera(p), ResultadoCSB::Euro) << "CSB58 pesetas from the euro date on";
    EXPECT_TRUE(lineas.empty());
    // The credit falls due on the euro date itself, which gives FechaErronea and the date message
    // instead.
    p.FechaEuro = QDate(2031, 1, 1);
    EXPECT_EQ(Genera(p), ResultadoCSB::FechaErronea);
    EXPECT_EQ(lineas.back(), "de alg\xFAn/os anticipos en pesetas es err\xF3nea.");
    NadaEscrito("a peseta credit due on the euro date");
}

// While the run writes, its batch is marked as taken. It is released afterwards, and coordination
// resumes.
TEST_F(GeneraCSB, BatchesLockedWhileTheRunWrites)
{
    const int r = cobros::Remesa(emisorB, "EUR", "Marzo");
    cobros::AltaRecibo(r, libradoB, {});
    std::vector<std::string> bloqueos;
    ProgresoCSB progreso;
    // The progress callback runs mid-run, so it sees the batch's lock as the run holds it.
    progreso.Avance = [&](long long, long long) {
        bloqueos.push_back(Valor("SELECT Block FROM [Remesas()] WHERE Id_remesa=" + std::to_string(r), "Block"));
    };
    _GeneradorCSB g(Peticion(1, "EUR", {{r, emisorB}}), progreso);
    ASSERT_EQ(g.Genera(), ResultadoCSB::Generado);
    ASSERT_FALSE(bloqueos.empty());
    EXPECT_EQ(bloqueos.front(), "1");
    EXPECT_EQ(Valor("SELECT Block FROM [Remesas()] WHERE Id_remesa=" + std::to_string(r), "Block"), "0");
    // Pausado being false after the run shows the pause taken for writing was lifted.
    EXPECT_FALSE(multiuser.Pausado) << "the coordination goes on after the run";
}

// The run's pause outlasts two sweeps of another copy (a process sweeping once the run has
// committed): the late unlock lowers neither the lock that copy then took nor, once the run's
// copy registers anew, one of its own.
TEST_F(GeneraCSB, ASendSweptWhilePausedLeavesItsBatchToWhoeverHoldsItNow)
{
    // With `tomada`, the other copy locks the batch during the pause. Without it, nobody holds the
    // batch once the run ends.
    for (const bool tomada : {true, false}) {
        const int r = cobros::Remesa(emisorB, "EUR", "Marzo");
        cobros::AltaRecibo(r, libradoB, {});
        // Coordination starts and ends within each pass, so the two passes do not share
        // registration.
        ASSERT_TRUE(multiuser.IniciaMultiusuario());
        copias::Copia otra(base.Ruta());
        ASSERT_EQ(otra.Pide("registra").substr(0, 1), "1");
        ProgresoCSB progreso;
        progreso.Linea = [&](const std::string &linea) {
            // Only on the line with text 155 does the other copy sweep 21 times; every other line
            // skips the loop.
            for (int pasada = 1; pasada <= 21 && linea == Idioma.GetTexto(155); ++pasada)
                otra.Pide("pasada");
            if (tomada && linea == Idioma.GetTexto(155)) {
                EXPECT_EQ(otra.Pide("bloquea remesa " + std::to_string(r) + " 0"), "1");
            }
        };
        ASSERT_EQ(_GeneradorCSB(Peticion(1, "EUR", {{r, emisorB}}), progreso).Genera(), ResultadoCSB::Generado);
        // One coordination beat after the run re-registers this copy. The batch's lock must then
        // be the other copy's ("1") or nobody's ("0").
        multiuser.Execute(); // beats: registered anew
        EXPECT_EQ(Valor("SELECT Block FROM [Remesas()] WHERE Id_remesa=" + std::to_string(r), "Block"),
                  tomada ? "1" : "0");
        multiuser.FinMultiusuario();
    }
}

// Two workstations on one database, each with its own folders and counter, send at the same
// moment: the other's file, committed after this run chose its name and before it held the
// write lock, keeps the name. The history row names the copy whole, where it was written.
TEST_F(GeneraCSB, TwoWorkstationsSendingAtOnceNeverGiveOneNameTwice)
{
    // The other workstation sends batches of issuer 1 only, so its batch must belong to issuer A.
    ASSERT_EQ(emisorA, 1) << "the other workstation sends issuer 1's batches";
    const int nuestra = cobros::Remesa(emisorB, "EUR", "Nuestra"), suya = cobros::Remesa(emisorA, "EUR", "Suya");
    cobros::AltaRecibo(nuestra, libradoB, {});
    cobros::AltaRecibo(suya, libradoA, {});
    testutil::TempDir puesto;
    profile::writeString(puesto.file("Orvanta.INI"), "FICHEROCSB", "UltimoFichero", "7");
    copias::Copia otro(base.Ruta(), puesto.path());
    // The other workstation has its own folder and its own counter at 7, so both workstations
    // would pick name 7.
    ASSERT_EQ(otro.Pide("registra").substr(0, 2), "1 ");
    std::string suyo;
    ProgresoCSB progreso;
    progreso.Linea = [&](const std::string &l) {
        lineas.push_back(l);
        // The starts-with test fires on the first line beginning with text 166. The empty `suyo`
        // makes the other send happen only once.
        if (suyo.empty() && l.rfind(Idioma.GetTexto(166), 0) == 0)
            suyo = otro.Pide("envia " + std::to_string(suya) + " 0");
    };
    PeticionCSB p = Peticion(1, "EUR", {{nuestra, emisorB}});
    // A folder name with a quote and a comma makes the history row's text carry both intact.
    p.CarpetaHistorico = base.Programa().dir().file("Hist'o, 1/");
    _GeneradorCSB g(p, progreso);
    ASSERT_EQ(g.Genera(), ResultadoCSB::Generado);
    const std::string dia = FechaBanco(kHoy);
    EXPECT_EQ(suyo, "0");
    // The other workstation's copy keeps name 7, so this run moves to 8 and logs text 834. Its own
    // counter ends at 9.
    EXPECT_TRUE(testutil::fileExists(puesto.file("hst" + dia + "7.csb")));
    EXPECT_EQ(g.Nombre, dia + "8.csb");
    EXPECT_TRUE(Dicho(Idioma.GetTexto(834)));
    EXPECT_EQ(profile::readString(Ini(), "FICHEROCSB", "UltimoFichero", ""), "9");
    // The history row names the copy by the folder exactly as given, followed by the file name.
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Historicos( Remesas )] WHERE Descripcion=" +
                            cobros::Literal(p.CarpetaHistorico + "hst" + g.Nombre)),
              1);
}

// Lays out what a dead run leaves behind: temporaries with known bytes, and history rows as a
// committed run writes them. RecuperaFicherosCSB is then called on that state.
class RecuperaCSB : public GeneraCSB {
protected:
    std::string Envio(int n) const { return Carpeta("CSB19") + FechaBanco(kHoy) + std::to_string(n) + ".csb"; }
    std::string Copia(int n) const
    {
        return Carpeta("HISTORICO") + "hst" + FechaBanco(kHoy) + std::to_string(n) + ".csb";
    }
    // Creates both folders even when neither flag is set; that call alone is used to prepare empty
    // folders.
    void Temporales(int n, bool envio, bool copia)
    {
        std::filesystem::create_directories(Carpeta("CSB19"));
        std::filesystem::create_directories(Carpeta("HISTORICO"));
        if (envio)
            testutil::writeFile(Envio(n) + ".tmp", Bytes(n));
        if (copia)
            testutil::writeFile(Copia(n) + ".tmp", Bytes(n));
    }
    static std::string Bytes(int n) { return "envio " + std::to_string(n); }
    // Returns the fingerprint of the bytes already quoted for SQL, ready to go into an INSERT.
    static std::string Huella(const std::string &bytes)
    {
        HuellaCopia huella;
        huella.Agrega(bytes);
        return cobros::Literal(huella.Texto());
    }
    // The committed run's row: this installation's copy, whole, with the fingerprint of its bytes.
    void Nombra(int n)
    {
        // Batch id 1 and a normalized path, as a committed run stores them, so recovery can match
        // the row to the temporaries.
        ASSERT_TRUE(Ejecuta("INSERT INTO [Historicos( Remesas )] (Id_remesa,Descripcion,Huella) VALUES (1," +
                            cobros::Literal(progdir::normal(Copia(n))) + "," + Huella(Bytes(n)) + ")"));
    }
};

// Four runs left at different points. Run 1 has no row, so its temporaries are removed. Runs 2 and
// 3 have rows, so their renames are finished. Run 4 holds locks on its temporaries, so they are
// left alone.
TEST_F(RecuperaCSB, EachCrashPoint)
{
    Temporales(1, true, true); // died before its commit
    Temporales(2, true, true);
    Nombra(2);                 // died after its commit
    Temporales(3, true, false);
    Nombra(3);                 // died between the two renames
    testutil::writeFile(Copia(3), Bytes(3));
    Temporales(4, true, true); // still running
    // Holding exclusive flock locks on both temporaries is what marks run 4 as still running.
    const int fd = ::open((Envio(4) + ".tmp").c_str(), O_RDONLY), fdCopia = ::open((Copia(4) + ".tmp").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    ASSERT_EQ(::flock(fdCopia, LOCK_EX), 0);
    // The send folder is passed twice, and the result must be the same as passing it once.
    RecuperaFicherosCSB({Carpeta("CSB19"), Carpeta("CSB19")}, Carpeta("HISTORICO"));
    const std::string dia = FechaBanco(kHoy);
    EXPECT_EQ(Ficheros(Carpeta("CSB19")),
              (std::vector<std::string>{dia + "2.csb", dia + "3.csb", dia + "4.csb.tmp"}));
    EXPECT_EQ(Ficheros(Carpeta("HISTORICO")),
              (std::vector<std::string>{"hst" + dia + "2.csb", "hst" + dia + "3.csb", "hst" + dia + "4.csb.tmp"}));
    ::close(fd);
    ::close(fdCopia);
}

// A run killed before its commit left its two temporaries and no row; another workstation
// has sent a file of that very name since, its row naming its own copy. The temporaries never
// become a send file: empty and cut ones go, a whole one (its bills might be stamped, were its
// rows deleted) is kept aside under a name no send file has; the log says which.
TEST_F(RecuperaCSB, ADeadRunsTemporariesBesideAnotherWorkstationsRowOfTheSameNameAreNeverPutInPlace)
{
    // A minimal whole file is built from the csb helpers. `suyo` is its bytes doubled, and the
    // other workstation's row, under its own folder, carries that doubled content's fingerprint.
    const std::string entero = csb::Fichero(csb::Completa("5180", {csb::Registro("5680", {{89, "0000000100"}})}));
    const std::string suyo = entero + entero, dia = FechaBanco(kHoy);
    ASSERT_TRUE(Ejecuta("INSERT INTO [Historicos( Remesas )] (Id_remesa,Descripcion,Huella) VALUES (1,'/otro/hst" +
                        dia + "7.csb'," + Huella(suyo) + ")"));
    const struct {
        const char *que;
        std::string bytes;
        bool aparte;
    } casos[] = {{"whole", entero, true}, {"whole, the other's bytes", suyo, true}, {"empty", "", false},
                 {"cut short", entero.substr(0, 200), false}};
    for (const auto &c : casos) {
        // Only creates the folders, since both flags are false. The temporaries are written just
        // below with the case's bytes.
        Temporales(7, false, false);
        // The log is cleared so the search below finds only this pass's message.
        BorraFichero(base.Programa().dir().file("Orvanta.LOG"));
        for (const std::string &t : {Envio(7) + ".tmp", Copia(7) + ".tmp"})
            testutil::writeFile(t, c.bytes);
        RecuperaFicherosCSB({Carpeta("CSB19")}, Carpeta("HISTORICO"));
        const std::vector<std::string> envio = {dia + "7.csb.descartado"}, copia = {"hst" + dia + "7.csb.descartado"};
        EXPECT_EQ(Ficheros(Carpeta("CSB19")), c.aparte ? envio : std::vector<std::string>()) << c.que;
        EXPECT_EQ(Ficheros(Carpeta("HISTORICO")), c.aparte ? copia : std::vector<std::string>()) << c.que;
        EXPECT_EQ(testutil::readFile(Envio(7) + ".descartado"), c.aparte ? c.bytes : "") << c.que;
        // Whole temporaries are set aside as ".descartado", even when they match the other's
        // fingerprint. Empty and cut ones are deleted, and the log names the path.
        const std::string dicho = c.aparte ? "se aparta como '" + Envio(7) + ".descartado'" : "Se borra '" + Envio(7);
        EXPECT_NE(base.Programa().Log().find(dicho), std::string::npos) << c.que;
        std::filesystem::remove_all(Carpeta("CSB19"));
        std::filesystem::remove_all(Carpeta("HISTORICO"));
    }
}

// The commit succeeds while both renames fail. The run still counts as generated, and the next run
// puts file 7 in place before writing its own file 8.
TEST_F(RecuperaCSB, RenamesRefusedAfterTheCommitAreFinishedByTheNextRun)
{
    const int r = cobros::Remesa(emisorB, "EUR", "Marzo");
    cobros::AltaRecibo(r, libradoB, {});
    {
        // Renaming fails only while this object lives, that is, for this one run.
        fallos::RenombrarFalla falla;
        ASSERT_EQ(Genera(Peticion(1, "EUR", {{r, emisorB}})), ResultadoCSB::Generado);
    }
    // EnSuSitio stays false, and both temporaries remain under their ".tmp" names.
    EXPECT_FALSE(ultimo->EnSuSitio);
    EXPECT_TRUE(testutil::fileExists(Envio(7) + ".tmp"));
    EXPECT_TRUE(testutil::fileExists(Copia(7) + ".tmp"));
    // Resend is forced because the batch's bills were already stamped by the first run.
    ASSERT_EQ(Genera(Peticion(1, "EUR", {{r, emisorB, true}})), ResultadoCSB::Generado);
    const std::string dia = FechaBanco(kHoy);
    EXPECT_EQ(Ficheros(Carpeta("CSB19")), (std::vector<std::string>{dia + "7.csb", dia + "8.csb"}));
    EXPECT_EQ(Ficheros(Carpeta("HISTORICO")), (std::vector<std::string>{"hst" + dia + "7.csb", "hst" + dia + "8.csb"}));
}

} // namespace
