// The drawee import on the shipped encrypted database: new, repeated, wrong and incomplete
// drawees of hand-made CSB19 and CSB58 files under one chosen issuer, the report, a stop
// that leaves the database as it was, and texts cleaned for SQL.
#include "ImportacionLibrados.h"

#include "General.h"
#include "Multiidioma.h"
#include "basedatos.h"
#include "cobros.h"
#include "csb.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

using cobros::Valor;
using csb::Completa;
using csb::Domicilio58;
using csb::Individual58;

// Looks up message n in the active language through Idioma, so every expectation follows the texts
// the program shows instead of fixed strings.
std::string Texto(int n)
{
    return Idioma.GetTexto(n);
}

// Twenty-digit account used by default for every drawee and as both issuers' account; the case
// with two asterisks expects exactly this value back once the two missing digits are filled in.
const std::string kCuenta = "01822376180101507859";

std::string Individual19(const std::string &ref, const std::string &nombre, const std::string &cuenta = kCuenta)
{
    // Builds a CSB19 record of type 5680 with the reference at 17, the name at 29, the account at
    // 69 and fixed values at 89 and 105, the positions csb::Registro is given.
    return csb::Registro("5680", {{17, ref}, {29, nombre}, {69, cuenta}, {89, "0000000100"}, {105, "        X1"}});
}

std::string Domicilio19(const std::string &ref, const std::string &titular, const std::string &direccion = {},
                        const std::string &cp = {})
{
    // The town is written only when an address is given, so a call with just a reference and
    // holder yields a record with empty address, town and postcode, the shape the pending-drawee
    // cases rely on.
    return csb::Registro("5686", {{17, ref}, {29, titular}, {69, direccion}, {109, direccion.empty() ? "" : "Sabadell"},
                                  {144, cp}});
}

class ImportaLibrados : public ::testing::Test {
protected:
    // Each test starts from the opened database and registers one presenter and issuer pair per
    // norm under one company; the ids kept in emisor19 and emisor58 are what Importa hands to the
    // import.
    void SetUp() override
    {
        ASSERT_TRUE(base.Abierta());
        const int empresa = cobros::Empresa();
        emisor19 = cobros::Emisor(cobros::Presentador(empresa, "CSB19", "B11111111", "000", "P19"), "B11111111",
                                  "000", "EMISOR 19", kCuenta);
        emisor58 = cobros::Emisor(cobros::Presentador(empresa, "CSB58", "B22222222", "000", "P58"), "B22222222",
                                  "000", "EMISOR 58", kCuenta);
    }

    // Writes the records as a file in the program directory, clears mensajes, then runs
    // ImportaLibradosCSB with the norm's INI file and issuer; the three callbacks feed progress,
    // messages and the twelve counters back into the fixture.
    void Importa(const std::vector<std::string> &registros, const std::string &tipo)
    {
        const std::string ruta = base.Programa().dir().file("librados.csb");
        testutil::writeFile(ruta, csb::Fichero(registros));
        mensajes.clear();
        imp.ImportaLibradosCSB(
            ruta, std::string(PROGRAM_DIR) + (tipo == "CSB19" ? "CSB19.INI" : "CSB58.INI"), tipo,
            tipo == "CSB19" ? emisor19 : emisor58,
            [this](int, int, int posicion) {
                // pararEn of 0, the default, never cancels; any positive value cancels as soon as
                // the reported position reaches it.
                if (pararEn > 0 && posicion >= pararEn)
                    imp.CancelaImportacion();
            },
            [this](const std::string &m) { mensajes.push_back(m); },
            [this](const std::array<int, 12> &c) { contadores = c; });
    }

    // Messages after the frame's three opening lines up to 277.
    std::vector<std::string> Aviso() const
    {
        // When message 277 is absent, fin is end() and every message after the first three is
        // returned.
        const auto fin = std::find(mensajes.begin(), mensajes.end(), Texto(277));
        // The min keeps begin() plus the offset inside the vector when fewer than three messages
        // arrived.
        return std::vector<std::string>(mensajes.begin() + std::min<long>(3, long(mensajes.size())), fin);
    }

    std::string Librado(const std::string &ref, const std::string &campo)
    {
        // The reference is pasted into the SQL as given, so a reference holding a quote must be
        // passed already doubled, as the quote test does with "Q''1"; the cases expect "" when no
        // drawee was stored.
        return Valor("SELECT * FROM [Librados( Datos )] WHERE Codigo_referencia='" + ref + "'", campo);
    }

    static std::array<int, 12> Cuentas(int importados, int repetidos, int erroneos)
    {
        // Only positions 3, 7 and 11 are set, and tests compare the whole array, so any other
        // counter that is not zero fails them.
        return {0, 0, 0, importados, 0, 0, 0, repetidos, 0, 0, 0, erroneos};
    }

    cobros::Base base;
    entorno::Regional coma{true};
    int emisor19 = 0, emisor58 = 0, pararEn = 0;
    // The province lookup maps code "08" to BARCELONA and every other code to empty; the CSB19
    // postcode 08208 case depends on it.
    ImportacionLibrados imp{[](std::string_view codigo) { return codigo == "08" ? "BARCELONA" : ""; }};
    std::vector<std::string> mensajes;
    std::array<int, 12> contadores{};
};

TEST_F(ImportaLibrados, ThreeNewDraweesThenTheSameAgain)
{
    const std::vector<std::string> f =
        Completa("5670", {Individual58("A", kCuenta, "0000000100"), Individual58("B", kCuenta, "0000000200"),
                          Individual58("C", kCuenta, "0000000300")});
    // The first import stores three drawees and, as the checks below show, neither bills nor
    // batches.
    Importa(f, "CSB58");
    EXPECT_TRUE(imp.Confirmada());
    EXPECT_EQ(contadores, Cuentas(3, 0, 0)) << testing::PrintToString(mensajes);
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Librados( Datos )] WHERE Id_emisor=" + std::to_string(emisor58)), 3);
    EXPECT_EQ(Librado("B", "Razon_social"), "DEUDOR B");
    EXPECT_EQ(Librado("B", "Cuenta"), kCuenta);
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Documentos()]"), 0) << "bills are not imported";
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Remesas()]"), 0) << "nor batches";

    const std::string informe = testutil::readFile(base.Programa().dir().file("librados.log"));
    EXPECT_NE(informe.find(Texto(616)), std::string::npos);
    // The summary line is expected formatted with the same 3, 0, 0 as the counters.
    EXPECT_NE(informe.find(FormateaTexto(Texto(584), "3", "0", "0")), std::string::npos) << informe;
    EXPECT_EQ(informe.find(Texto(580)), std::string::npos) << "only the drawees' summary";

    // Importing the same file again finds every reference already stored, so all three are counted
    // as repeated and no row is added.
    Importa(f, "CSB58");
    EXPECT_EQ(contadores, Cuentas(0, 3, 0));
    EXPECT_EQ(cobros::Filas("SELECT * FROM [Librados( Datos )]"), 3);
}

TEST_F(ImportaLibrados, WhatEachDraweeGives)
{
    // Twenty zeros stand for a drawee with no account in the CSB58 cases.
    const std::string ceros(20, '0');
    struct Caso {
        const char *porque;
        std::string tipo;
        std::vector<std::string> registros;
        std::vector<std::string> avisos;
        std::array<int, 12> cuentas;
        const char *ref, *campo, *valor; // of the stored drawee ("" when none is stored)
    } casos[] = {
        {"a blank in the account", "CSB58", {Individual58("A", "0182 376180101507859", "0000000100")},
         {Texto(612)}, Cuentas(0, 0, 1), "A", "Cuenta", ""},
        {"two asterisks ask for the control digits", "CSB58", {Individual58("A", "01822376**0101507859", "0000000100")},
         {}, Cuentas(1, 0, 0), "A", "Cuenta", "01822376180101507859"},
        {"no account with its address", "CSB58", {Individual58("A", ceros, "0000000100"), Domicilio58("A")}, {},
         Cuentas(1, 0, 0), "A", "Cod_provincia_ordenante", "08"},
        {"no account and a short postcode", "CSB58",
         {Individual58("A", ceros, "0000000100"), Domicilio58("A", "082  ")}, {Texto(604)}, Cuentas(0, 0, 1), "A",
         "CP", ""},
        {"the norm's N and n with tilde", "CSB58", {Individual58("PE\xA5" "A mu\xA4oz", kCuenta, "0000000100")}, {},
         Cuentas(1, 0, 0), "PE\xD1" "A mu\xF1oz", "Razon_social", "DEUDOR PE\xD1" "A mu\xF1oz"},
        {"the same reference twice in a file", "CSB58",
         {Individual58("A", kCuenta, "0000000100"), Individual58("A", kCuenta, "0000000200")}, {}, Cuentas(1, 1, 0),
         "A", "Razon_social", "DEUDOR A"},
        {"references the bank reads alike that the file tells apart", "CSB19",
         {Individual19("PENA01", "PENA"), Individual19("PE\xD1" "A01", "PE\xD1" "A")}, {}, Cuentas(2, 0, 0),
         "PE\xD1" "A01", "Razon_social", "PE\xD1" "A"},
        {"a holder who is the drawee needs no address", "CSB19", {Individual19("R1", "DEUDOR")}, {},
         Cuentas(1, 0, 0), "R1", "Titular_cuenta", "DEUDOR"},
        {"another holder with the address: the province from the postcode", "CSB19",
         {Individual19("R1", "DEUDOR"), Domicilio19("R1", "OTRO", "Calle 1", "08208")}, {}, Cuentas(1, 0, 0), "R1",
         "Provincia", "BARCELONA"},
        {"another holder and a short postcode", "CSB19",
         {Individual19("R1", "DEUDOR"), Domicilio19("R1", "OTRO", "Calle 1", "08  ")}, {Texto(608)}, Cuentas(0, 0, 1), "R1",
         "CP", ""},
        {"an incomplete drawee stays pending and takes the next records' address", "CSB19",
         {Individual19("R1", "DEUDOR"), Domicilio19("R1", "OTRO"), Individual19("R2", "SEGUNDO", "21000418450200051332"),
          Domicilio19("R2", "TERCERO", "Calle 2", "08208")},
         {Texto(290), Texto(291), Texto(287), Texto(288)}, Cuentas(1, 0, 0), "R1", "Direccion", "Calle 2"},
        {"an incomplete drawee at the end is said and counted", "CSB19",
         {Individual19("R1", "DEUDOR"), Domicilio19("R1", "OTRO")}, {FormateaTexto(Texto(996), "R1")},
         Cuentas(0, 0, 1), "R1", "Razon_social", ""},
    };
    // The table is emptied before each case so a drawee left by an earlier case cannot be counted
    // as repeated or read back by Librado.
    for (const Caso &c : casos) {
        cobros::Ejecuta("DELETE FROM [Librados( Datos )]");
        // Completa gets header code 5180 for CSB19 and 5670 for CSB58 around the case's records.
        Importa(Completa(c.tipo == "CSB19" ? "5180" : "5670", c.registros), c.tipo);
        EXPECT_EQ(Aviso(), c.avisos) << c.porque;
        EXPECT_EQ(contadores, c.cuentas) << c.porque;
        EXPECT_EQ(Librado(c.ref, c.campo), c.valor) << c.porque;
    }
}

TEST_F(ImportaLibrados, FileTextsReachTheDatabaseAsTheyAre)
{
    std::string registro = Individual58("Q'1", "01822376'80101507859", "0000000100");
    // Overwrites the ten characters from offset 28 with a quoted name padded with spaces, keeping
    // the record's length.
    registro.replace(28, 10, "D'ARC     ");
    std::string domicilio = Domicilio58("Q'1", "08'08");
    Importa(Completa("5670", {registro, domicilio}), "CSB58");
    EXPECT_EQ(contadores, Cuentas(1, 0, 0)) << testing::PrintToString(mensajes);
    // Only the test's own query doubles the quote; the stored name, account and postcode keep
    // their single quote.
    EXPECT_EQ(Librado("Q''1", "Razon_social"), "D'ARC");
    EXPECT_EQ(Librado("Q''1", "Cuenta"), "01822376'80101507859");
    EXPECT_EQ(Librado("Q''1", "CP"), "08'08");
}

TEST_F(ImportaLibrados, AStopOrARefusedFileStoresNothing)
{
    // Snapshot of the whole database, compared after the cancelled import and after the rejected
    // file.
    const std::vector<std::string> antes = basedatos::dump();
    std::vector<std::string> bills;
    for (int i = 0; i < 30; ++i)
        bills.push_back(Individual58("R" + std::to_string(i), kCuenta, "0000000100"));
    imp.IntervaloMs = 0;
    // With 30 records and pararEn at 100, the progress callback cancels the import partway
    // through.
    pararEn = 100;
    Importa(Completa("5670", bills), "CSB58");
    // Message 276 appears, the import is not confirmed, the counters stay at zero and the database
    // matches the snapshot.
    EXPECT_NE(std::find(mensajes.begin(), mensajes.end(), Texto(276)), mensajes.end());
    EXPECT_FALSE(imp.Confirmada());
    EXPECT_EQ(contadores, Cuentas(0, 0, 0));
    EXPECT_EQ(basedatos::dump(), antes);

    pararEn = 0;
    std::vector<std::string> roto = Completa("5670", {Individual58("A", kCuenta, "0000000100")});
    // Removing the last record leaves a file the test labels as lacking grand totals; the first
    // warning is 288 and the database is unchanged.
    roto.pop_back();
    Importa(roto, "CSB58");
    EXPECT_EQ(Aviso().front(), Texto(288)) << "no grand totals";
    EXPECT_EQ(basedatos::dump(), antes);
}

} // namespace
