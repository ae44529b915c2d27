// The shipped database as the program finds it on a fresh machine: the staged scrambled
// copy, rebuilt and keyed as start-up does, with every table, the reference rows and the
// first administrator; and the copy written back at exit giving the same rows again.
#include "basedatos.h"
#include "collation.h"
#include "shippeddb.h"

#include "General.h"
#include "Multiuser.h"
#include "Trunpass.h"
#include "vasqdb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>

using basedatos::field;
using basedatos::query;

namespace {

// Every test gets its own temporary directory and its own database rebuilt from the staged copy,
// so what one test writes never reaches another.
class ShippedDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // restoreShipped gives the rebuilt file's path, or an empty string when it could not be
        // rebuilt, which stops the test here.
        mdb = basedatos::restoreShipped(dir);
        ASSERT_FALSE(mdb.empty()) << "no se pudo reconstruir la copia " << SHIPPED_MCR;
    }
    // gtest calls TearDown before the fixture is destroyed, so the connection is closed before dir
    // is destroyed.
    void TearDown() override { VASQ_CloseDB(); }

    testutil::TempDir dir;
    std::string mdb;
};

TEST_F(ShippedDatabase, OpensOnlyWithTheDatabasePassword)
{
    // A plain file here would let anyone read the data; the header must be encrypted.
    std::string head = testutil::readFile(mdb).substr(0, 16);
    // The first 16 bytes of a plain SQLite file are this text ending in a NUL, hence the explicit
    // length.
    EXPECT_NE(head, std::string("SQLite format 3\0", 16));
    // Both no password and a wrong one must be refused; each attempt is closed before the next.
    EXPECT_NE(basedatos::open(mdb, ""), 0);
    VASQ_CloseDB();
    EXPECT_NE(basedatos::open(mdb, "otra"), 0);
    VASQ_CloseDB();
    // Only kPasswordBD opens it.
    ASSERT_EQ(basedatos::open(mdb, kPasswordBD), 0);
}

TEST_F(ShippedDatabase, HoldsEveryTableAndTheReferenceRows)
{
    ASSERT_EQ(basedatos::open(mdb, kPasswordBD), 0);
    // Every table the program knows can be counted, so none is missing from the file.
    for (const std::string &table : basedatos::kTables) {
        auto r = query("SELECT COUNT(*) AS Total FROM " + table + ";");
        ASSERT_TRUE(r.ok) << table << ": " << r.error;
    }
    struct Count {
        const char *table;
        const char *total;
        const char *why;
    };
    // Totals are written as text, the form in which field returns them.
    const Count counts[] = {
        {"[_TiposMoneda()]", "2", "the batch editor offers pesetas and euros"},
        {"[_Provincias()]", "52", "every postcode prefix 01 to 52 names its province"},
        {"[_Usuarios()]", "1", "only the first administrator; users come from the bank or the admin"},
        {"[_Empresas( Datos )]", "0", "no organisation is shipped"},
        {"[Remesas()]", "0", "no batch is shipped"},
        {"[Aplicaciones()]", "0", "no running copy is registered in the shipped file"},
        {"[Actualizaciones()]", "0", "no change notice is pending"},
    };
    for (const Count &c : counts) {
        auto r = query(std::string("SELECT COUNT(*) AS Total FROM ") + c.table + ";");
        ASSERT_EQ(r.rows.size(), 1u) << c.table;
        EXPECT_EQ(field(r.rows[0], "Total"), c.total) << c.table << ": " << c.why;
    }
    // The currencies in the order the batch editor lists them.
    auto monedas = query("SELECT * FROM [_TiposMoneda()] WHERE Moneda_valida = True;");
    ASSERT_EQ(monedas.rows.size(), 2u);
    EXPECT_EQ(field(monedas.rows[0], "Id_moneda"), "ESP");
    EXPECT_EQ(field(monedas.rows[1], "Id_moneda"), "EUR");
    // Every province code is two digits and found again by its name in capitals.
    auto provincias = query("SELECT * FROM [_Provincias()];");
    // Each province's code, looked up again by the province's name, must come back as exactly one
    // row with the same code, so no two provinces share a name.
    for (const std::string &row : provincias.rows) {
        std::string cp = field(row, "CP");
        EXPECT_EQ(cp.size(), 2u) << row;
        auto back = query("SELECT CP FROM [_Provincias()] WHERE Provincia = '" + field(row, "Provincia") + "';");
        ASSERT_EQ(back.rows.size(), 1u) << row;
        EXPECT_EQ(field(back.rows[0], "CP"), cp);
    }
    // Bank codes are the four digits that begin an account.
    auto bancos = query("SELECT * FROM [Bancos()] ORDER BY [Nombre_banco] ASC;");
    // At least twenty banks, each with a code of exactly four digits.
    EXPECT_GE(bancos.rows.size(), 20u);
    for (const std::string &row : bancos.rows) {
        std::string code = field(row, "N_Banco");
        EXPECT_EQ(code.size(), 4u) << row;
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << row;
    }
}

TEST_F(ShippedDatabase, TheFirstAdministratorLogsIn)
{
    ASSERT_EQ(basedatos::open(mdb, kPasswordBD), 0);
    // The login's own query, with the password stored as the login encodes it.
    std::string sql = std::string("SELECT * FROM [_Usuarios()] WHERE ([_Usuarios()].Cod_usuario='") +
                      shippeddb::kAdminCode + "' AND [_Usuarios()].Password='" +
                      CodificaPassword(shippeddb::kAdminPassword) +
                      "' AND [_Usuarios()].Activo=true);";
    // Exactly one row matches, so the shipped code and password, encoded by CodificaPassword, log
    // in and the user is active.
    auto r = query(sql);
    ASSERT_EQ(r.rows.size(), 1u) << r.error;
    EXPECT_EQ(field(r.rows[0], "Activo"), "TRUE");
    std::string permisos = field(r.rows[0], "Permisos");
    // Checked first so that substr below reads four real flags.
    ASSERT_GE(permisos.size(), 4u);
    EXPECT_EQ(permisos.substr(0, 4), "1111") << "add, delete, modify users and the administrator flag";

    // User administration decodes the stored password for editing: it must give the
    // password the README states.
    std::string stored = field(r.rows[0], "Password");
    // Decoding what is stored must give back kAdminPassword.
    EXPECT_EQ(DecodificaPassword(stored), shippeddb::kAdminPassword);
}

TEST_F(ShippedDatabase, SavingKeepingTheFileAndRebuildingGivesTheSameRows)
{
    ASSERT_EQ(basedatos::open(mdb, kPasswordBD), 0);
    std::string error;
    // The user's code and name hold Latin-1 letters. The concept below holds '&' and '=', the
    // characters the dump's row text uses around its fields. Together they show that the round
    // trip keeps such text.
    ASSERT_EQ(basedatos::exec("INSERT INTO [_Usuarios()] ([Cod_usuario],[Password],[Nombre_usuario],[Permisos],"
                              "[Activo],Block) VALUES ('\xD1U\xD1O','','Usuario \xF1','11100000000000000000',true,0);",
                              error),
              1)
        << error;
    ASSERT_EQ(basedatos::exec("INSERT INTO [Conceptos()] (Concepto) VALUES ('a&b=c');", error), 1) << error;
    // The rows as text, compared again after the rebuild.
    std::vector<std::string> before = basedatos::dump();
    // Closed before the file is copied.
    VASQ_CloseDB();

    // The save-data command: the copy is written and the database stays.
    std::string mcr = dir.file("Orvanta.mcr");
    // Removing any earlier copy first means its presence afterwards proves this save wrote it.
    std::filesystem::remove(mcr);
    ASSERT_TRUE(GuardaBDCifrada(mdb, true, kPasswordBD));
    ASSERT_TRUE(testutil::fileExists(mdb));
    ASSERT_TRUE(testutil::fileExists(mcr));

    // The next start without the database file.
    std::filesystem::remove(mdb);
    // The copy is rebuilt without a password, so it is then keyed from no key to kPasswordBD, as
    // start-up does.
    ASSERT_TRUE(RecuperaBDCifrada(mdb));
    ASSERT_EQ(C_ChangePassword(mdb.c_str(), "", kPasswordBD), 0);
    ASSERT_EQ(basedatos::open(mdb, kPasswordBD), 0);
    // The rows match those written before saving.
    EXPECT_EQ(basedatos::dump(), before);
}

// Amounts are stored as numbers or refused, by the schema itself, whoever writes them.
TEST_F(ShippedDatabase, AnAmountThatIsNoNumberIsRefusedAndItsTransactionRollsBackWhole)
{
    ASSERT_EQ(basedatos::open(mdb, kPasswordBD), 0);
    struct Valor {
        const char *sql;
        bool numero;
    };
    // Each SQL literal and whether the schema takes it as a number. NULL and numeric text pass,
    // including a leading or trailing space, a sign or an exponent. A comma, an empty or blank
    // text, a blob, letters or two points are refused.
    const Valor valores[] = {{"'1.01'", true},  {"'205419'", true}, {"1.5", true},     {"NULL", true},
                             {"' 12'", true},   {"'1.0e3'", true},  {"'-0.5'", true},  {"'+3'", true},
                             {"'abc'", false},  {"'1,01'", false},  {"''", false},     {"'1.234,56'", false},
                             {"X'00'", false},  {"'12 '", true},    {"'1.2.3'", false}, {"' '", false}};
    std::string error;
    for (const Valor &v : valores) {
        SCOPED_TRACE(v.sql);
        // Everything for one value runs in one transaction, so the rollback below can check that
        // refusals leave nothing behind.
        ASSERT_EQ(VASQ_BeginTrans(), 0);
        ASSERT_EQ(basedatos::exec("INSERT INTO [Remesas()] (Id_emisor, Id_moneda) VALUES (1, 'EUR');", error), 1) << error;
        // The new batch's key, used by every statement below.
        const std::string remesa = std::to_string(VASQ_GetLastInsertID());
        // One insert per amount column, each with the value in that column only.
        const std::string altas[] = {
            "INSERT INTO [Documentos()] (Id_remesa, Importe, Contravalor) VALUES (" + remesa + ", " + v.sql + ", 1);",
            "INSERT INTO [Documentos()] (Id_remesa, Importe, Contravalor) VALUES (" + remesa + ", 1, " + v.sql + ");"};
        // Each amount column of bills and of batches is updated, half of them with OR FAIL, so the
        // refusal holds with and without the conflict clause.
        const std::string cambios[] = {
            "UPDATE OR FAIL [Documentos()] SET Importe=" + std::string(v.sql) + " WHERE Id_remesa=" + remesa + ";",
            "UPDATE [Documentos()] SET Contravalor=" + std::string(v.sql) + " WHERE Id_remesa=" + remesa + ";",
            "UPDATE OR FAIL [Remesas()] SET Importe_total=" + std::string(v.sql) + " WHERE Id_remesa=" + remesa + ";",
            "UPDATE [Remesas()] SET Contravalor_total=" + std::string(v.sql) + " WHERE Id_remesa=" + remesa + ";"};
        for (const std::string &sql : altas)
            EXPECT_EQ(basedatos::exec(sql, error), v.numero ? 1 : -1) << sql;
        // A third bill with a valid amount, so the updates below always have a row to touch.
        ASSERT_EQ(basedatos::exec("INSERT INTO [Documentos()] (Id_remesa, Importe) VALUES (" + remesa + ", 2);", error), 1);
        // With a value the schema takes, both inserts above added a bill, giving three; otherwise
        // only the one just added exists.
        const int recibos = v.numero ? 3 : 1;
        for (const std::string &sql : cambios)
            EXPECT_EQ(basedatos::exec(sql, error), !v.numero ? -1 : sql.find("Documentos") != std::string::npos ? recibos : 1)
                << sql;
        // The rollback must succeed and leave neither table with rows, including bills inserted
        // before a refusal, so a refused statement did not break the transaction.
        ASSERT_EQ(VASQ_Rollback(), 0);
        EXPECT_TRUE(basedatos::query("SELECT * FROM [Documentos()]").rows.empty());
        EXPECT_TRUE(basedatos::query("SELECT * FROM [Remesas()]").rows.empty());
    }
}

// The file written again as earlier builds kept it, in encrypted pages of 1,024 bytes.
void EnPaginasAnteriores(const std::string &mdb)
{
    // The export goes to a file beside mdb, which then takes its place.
    const std::string anterior = mdb + ".anterior";
    sqlite3 *db = nullptr;
    // A raw SQLite connection, not basedatos, so the page sizes can be set by hand.
    ASSERT_EQ(sqlite3_open_v2(mdb.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    // Keyed with the database password before any other statement, as SQLCipher requires.
    sqlite3_key(db, kPasswordBD, int(std::strlen(kPasswordBD)));
    // Registered on this raw connection so the schema objects that name the collation can be
    // rebuilt in the attached copy.
    vasq::registerCollation(db);
    // The main database is read at VASQ_PAGE_SIZE. The attached file, under the same key, gets
    // pages of 1,024 bytes. sqlcipher_export copies schema and rows into it, and it is detached
    // before the connection closes.
    const std::string sql = "PRAGMA cipher_page_size=" + std::to_string(VASQ_PAGE_SIZE) + "; ATTACH '" + anterior +
                            "' AS anterior KEY '" + kPasswordBD +
                            "'; PRAGMA anterior.cipher_page_size=1024; SELECT sqlcipher_export('anterior'); "
                            "DETACH anterior;";
    // sqlite3_errmsg names the failing statement's error.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    // The rename puts the 1,024-byte copy in place of mdb.
    std::filesystem::rename(anterior, mdb);
}

// A database made by an earlier build: encrypted pages of 1,024 bytes, amounts guarded by
// triggers, which made every write of a bill keep a statement journal, history rows without
// the copy's fingerprint.
TEST_F(ShippedDatabase, ADatabaseOfAnEarlierBuildIsBroughtToTheShippedTablesKeepingItsRows)
{
    // Closes any connection before the fixture's file is replaced by one built from the earlier
    // tables.
    VASQ_CloseDB();
    std::string error;
    // A staged copy is built from the current schema followed by the earlier build's tables, plus
    // the reference rows, written under the name the other tests rebuild from.
    ASSERT_TRUE(shippeddb::writeScrambledCopy(
        dir.file("Orvanta.mcr"),
        testutil::readFile(ESQUEMA_SQL) + "\n" + testutil::readFile(DATOS_DATA "tablas-anteriores.sql"),
        testutil::readFile(REFERENCIA_SQL), error))
        << error;
    std::filesystem::remove(mdb);
    // This time the copy is rebuilt already keyed with kPasswordBD.
    ASSERT_TRUE(RecuperaBDCifrada(mdb, kPasswordBD));
    // Then it is rewritten in the earlier page size.
    EnPaginasAnteriores(mdb);
    ASSERT_EQ(basedatos::open(mdb, kPasswordBD), 0) << "a file of the earlier page size opens";
    // A batch and three bills go in, one bill deleted again so that its key has been used and is
    // free. A history row is added without a fingerprint. All of it is written under the earlier
    // triggers.
    for (const char *sql : {"INSERT INTO [Remesas()] (Id_emisor, Id_moneda, Importe_total) VALUES (1, 'EUR', 3);",
                            "INSERT INTO [Documentos()] (Id_remesa, Importe, Contravalor) VALUES (1, '1.50', 250);",
                            "INSERT INTO [Documentos()] (Id_remesa, Importe, Contravalor) VALUES (1, '1.50', 250);",
                            "INSERT INTO [Documentos()] (Id_remesa, Importe, Contravalor) VALUES (1, 9, 1497);",
                            "DELETE FROM [Documentos()] WHERE Id_documento=3;",
                            "INSERT INTO [Historicos( Remesas )] (Id_remesa, Descripcion) VALUES (1, 'hst1.csb');"})
        ASSERT_EQ(basedatos::exec(sql, error), 1) << error;
    // The rows before the update.
    std::vector<std::string> antes = basedatos::dump();
    // The schema as sqlite_master lists it, by name, leaving out the imports table that the update
    // adds.
    auto esquema = [] {
        return basedatos::query("SELECT type, name, tbl_name FROM sqlite_master WHERE tbl_name<>'Importaciones()' "
                                "ORDER BY name").rows;
    };
    const std::vector<std::string> objetos = esquema();

    // Brings the file to the shipped tables; it must report success.
    ASSERT_TRUE(_multiuser::ActualizaEsquema());
    // Each line of antes that begins with the imports table's name and a space becomes the bare
    // name, the line expected from that table once it exists and is empty.
    std::replace_if(
        antes.begin(), antes.end(), [](const std::string &l) { return l.rfind("[Importaciones()] ", 0) == 0; },
        std::string("[Importaciones()]"));
    std::vector<std::string> despues = basedatos::dump();
    // Each history row now carries its new fingerprint as NULL. erase removes from that field to
    // the end of the line, so the comparison covers what came before it.
    for (std::string &fila : despues)
        if (const size_t huella = fila.find("&Huella=NULL"); huella != std::string::npos)
            fila.erase(huella);
    EXPECT_EQ(despues, antes) << "every row stays; a history row has no fingerprint; the record of imported files "
                                 "is added, empty";
    // Every object stays except triggers, and of those only the ones on Plantillas( Datos ) are
    // expected to remain.
    std::vector<std::string> esperados;
    for (const std::string &objeto : objetos)
        if (field(objeto, "type") != "trigger" || field(objeto, "tbl_name") == "Plantillas( Datos )")
            esperados.push_back(objeto);
    EXPECT_EQ(esquema(), esperados) << "the tables and indexes stay, the amount triggers go";
    // The imports table and its index.
    EXPECT_EQ(query("SELECT * FROM sqlite_master WHERE tbl_name='Importaciones()'").rows.size(), 2u) << "with its index";
    // The amount rule now lives in the schema: a decimal comma is still refused without the
    // triggers.
    EXPECT_EQ(basedatos::exec("INSERT INTO [Documentos()] (Id_remesa, Importe) VALUES (1, '1,50');", error), -1);
    ASSERT_EQ(basedatos::exec("INSERT INTO [Documentos()] (Id_remesa, Importe) VALUES (1, '1.50');", error), 1);
    // Keys 1 to 3 were used and 3 was deleted; the new bill gets 4, so keys keep counting past
    // deleted ones.
    EXPECT_EQ(VASQ_GetLastInsertID(), 4) << "a deleted key is not handed out again";
    // Concepts have a Concepto_cambio column after the update.
    EXPECT_EQ(basedatos::exec("INSERT INTO [Conceptos()] (Concepto, Concepto_cambio) VALUES ('a', 'b');", error), 1)
        << error;
    // Running again finds the schema current and still reports success.
    EXPECT_TRUE(_multiuser::ActualizaEsquema()) << "a second start finds nothing to do";
}

} // namespace
