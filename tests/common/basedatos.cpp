// Shared helpers of the database tests.
#include "basedatos.h"

#include "General.h"
#include "Modmas.h"
#include "sqlscript.h"
#include "vasqdb.h"

#include <filesystem>

namespace basedatos {

// dump reads the tables in this order.
const std::vector<std::string> kTables = {
    "[_Usuarios()]",          "[_Empresas( Datos )]",      "[_Presentadores( Datos )]",
    "[_Emisores( Datos )]",   "[Remesas()]",               "[Documentos()]",
    "[Conceptos()]",          "[Librados( Datos )]",       "[Historicos( Remesas )]",
    "[Plantillas( Datos )]",  "[Plantillas( Elementos )]", "[_TiposMoneda()]",
    "[_Provincias()]",        "[Bancos()]",                "[Aplicaciones()]",
    "[Actualizaciones()]",    "[Importaciones()]",
};

namespace {

// The row callback takes no user pointer, so query points this at its result only while
// VASQ_GetData runs. Only one query may collect at a time.
std::vector<std::string> *g_rows = nullptr;

void collect(char *rowText, char *, int)
{
    g_rows->push_back(rowText);
}

// Formats vasqdb's last error as "(code) text".
std::string lastError()
{
    char text[1024];
    int code = VASQ_GetLastErrorCodeDesc(text, sizeof text);
    return "(" + std::to_string(code) + ") " + text;
}

} // namespace

bool makeEarlier(std::string &error)
{
    std::vector<std::string> statements;
    // Statements run in script order and stop at the first failure; the ones already run stay
    // applied.
    if (!sqlscript::split(testutil::readFile(TABLAS_ANTERIORES), statements, error))
        return false;
    for (const std::string &sql : statements)
        if (exec(sql, error) < 0)
            return false;
    return true;
}

std::string restoreShipped(const testutil::TempDir &dir)
{
    std::string mcr = dir.file("Orvanta.mcr");
    std::string mdb = dir.file("Orvanta.mdb");
    std::error_code ec;
    // With copy_options::none, copy_file reports an error when the target already exists, so the
    // folder must not hold an Orvanta.mcr yet.
    std::filesystem::copy_file(SHIPPED_MCR, mcr, ec);
    // The steps short-circuit: the copy, then the rebuild, then setting the password from empty to
    // kPasswordBD. Any failure gives an empty path.
    if (ec || !RecuperaBDCifrada(mdb) || C_ChangePassword(mdb.c_str(), "", kPasswordBD) != 0)
        return {};
    return mdb;
}

int open(const std::string &path, const std::string &password)
{
    SetBdPassword(password.c_str());
    return VASQ_OpenDB(path.c_str(), 0, 0);
}

Result query(const std::string &sql)
{
    Result result;
    g_rows = &result.rows;
    result.ok = VASQ_GetData(sql.c_str(), collect) == 0;
    g_rows = nullptr;
    if (!result.ok)
        result.error = lastError();
    return result;
}

int exec(const std::string &sql, std::string &error)
{
    int rows = 0;
    // -1 tells a failure apart from a statement that affected no rows.
    if (VASQ_ExecSQL(sql.c_str(), &rows) != 0) {
        error = lastError();
        return -1;
    }
    return rows;
}

std::string field(const std::string &row, const std::string &name)
{
    std::string value = GetCampo(name, row);
    // The unescaping is done in place on the field's copy.
    VASQ_Unescape(value.data());
    return value;
}

std::vector<std::string> dump()
{
    std::vector<std::string> all;
    for (const std::string &table : kTables) {
        // Ordering by rowid lets two dumps be compared line by line.
        Result r = query("SELECT * FROM " + table + " ORDER BY rowid");
        // Each table's block opens with its name, followed by the error text if the query failed.
        // A failure does not stop the dump.
        all.push_back(table + (r.ok ? "" : " " + r.error));
        all.insert(all.end(), r.rows.begin(), r.rows.end());
    }
    return all;
}

} // namespace basedatos
