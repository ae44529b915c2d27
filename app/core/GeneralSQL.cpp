// The SQL execution layer: normalisation of empty values, logged queries and statements,
// the row buffer.
#include "General.h"

#include "Modmas.h"
#include "vasqdb.h"

#include <charconv>
#include <exception>
#include <vector>

// Every database entry point below calls Reinicia on this object before it runs.
_Inactividad Inactividad;

namespace {

// A token of SQL text: a whole quoted text or bracketed name, one of the characters the
// rules below look at, or a run of other characters (which no rule matches).
struct Pieza {
    std::string texto;
    // True for a quoted text or bracketed name; Coincide compares this flag, so the pattern "''"
    // matches only a real quoted text.
    bool literal = false;
    bool marcada = false; // the value of a "?" put in its place, to see what the rules make of it
};

// "?" stands alone so that a value can take its place; no rule matches it.
bool Senal(char c)
{
    // A quote or "[" opens a literal; "]" is not listed, so a stray one becomes part of a run.
    return c == '=' || c == ' ' || c == ',' || c == '(' || c == ')' || c == '\'' || c == '"' || c == '[' ||
           c == '?';
}

std::vector<Pieza> Trocea(std::string_view sql)
{
    std::vector<Pieza> piezas;
    // Each step makes one piece: a run of non-signal characters, a whole literal, or one signal
    // character.
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (!Senal(c)) {
            size_t fin = i + 1;
            while (fin < sql.size() && !Senal(sql[fin]))
                ++fin;
            piezas.push_back({std::string(sql.substr(i, fin - i)), false});
            i = fin;
        } else if (c == '\'' || c == '"' || c == '[') {
            // A bracketed name ends at the first "]"; a quoted text ends at its own quote, and a
            // doubled quote such as in 'O''Brien' keeps the text as one piece.
            const char cierre = c == '[' ? ']' : c;
            size_t fin = i + 1;
            for (;; ++fin) {
                // An unclosed literal runs to the end of the text.
                if (fin >= sql.size())
                    break;
                if (sql[fin] == cierre) {
                    if (cierre != ']' && fin + 1 < sql.size() && sql[fin + 1] == cierre) {
                        ++fin; // a doubled quote stays inside the text
                        continue;
                    }
                    break;
                }
            }
            // The +1 takes in the closing character; min keeps an unclosed literal within the
            // text.
            fin = std::min(fin + 1, sql.size());
            piezas.push_back({std::string(sql.substr(i, fin - i)), true});
            i = fin;
        } else {
            piezas.push_back({std::string(1, c), false});
            ++i;
        }
    }
    return piezas;
}

struct Regla {
    // Entries that start with a quote must match literal pieces and all others must match
    // non-literal pieces, by exact text.
    std::vector<std::string> patron;
    std::vector<std::string> resultado;
};

// "''" and "' '" stand for an empty and a one-blank quoted text.
const Regla kReglas[] = {
    {{"=", " ", "''"}, {"=", " ", "NULL"}},
    {{"=", "''"}, {"=", "NULL"}},
    {{"=", " ", "' '"}, {"=", " ", "NULL"}},
    {{"=", "' '"}, {"=", " ", "NULL"}},
    {{",", ","}, {",", "NULL", ","}},
    {{",", "''", ","}, {",", "NULL", ","}},
    {{",", ")"}, {",", "NULL", ")"}},
    {{",", "''", ")"}, {",", "NULL", ")"}},
    {{"(", ","}, {"(", "NULL", ","}},
    {{"(", "''", ","}, {"(", "NULL", ","}},
};

bool Coincide(const std::vector<Pieza> &piezas, size_t i, const std::vector<std::string> &patron)
{
    // A pattern that would run past the last piece never matches.
    if (i + patron.size() > piezas.size())
        return false;
    for (size_t k = 0; k < patron.size(); ++k) {
        const Pieza &p = piezas[i + k];
        const bool esLiteral = patron[k][0] == '\'';
        if (p.literal != esLiteral || p.texto != patron[k])
            return false;
    }
    return true;
}

void Aplica(std::vector<Pieza> &piezas, const Regla &regla)
{
    // Each rule's scan replaces every match from left to right; Normaliza runs the rules in table
    // order, so each rule sees what the earlier ones made.
    for (size_t i = 0; i < piezas.size();) {
        if (!Coincide(piezas, i, regla.patron)) {
            ++i;
            continue;
        }
        std::vector<Pieza> nuevas;
        for (const std::string &t : regla.resultado)
            nuevas.push_back({t, false});
        // The new pieces are non-literal and unmarked, so a replaced marked piece disappears;
        // SeHaceNulo relies on that.
        piezas.erase(piezas.begin() + i, piezas.begin() + i + regla.patron.size());
        piezas.insert(piezas.begin() + i, nuevas.begin(), nuevas.end());
        // Example: ",,," matches at 0 and becomes ",NULL,,", the scan steps on and the match at 2
        // gives ",NULL,NULL,".
        i = i > 0 ? i - 1 : 0; // a replacement may complete a match that starts just before
    }
}

void Normaliza(std::vector<Pieza> &piezas)
{
    for (const Regla &regla : kReglas)
        Aplica(piezas, regla);
}

// Whether the rules make NULL of the quoted text valor in the place of piece i.
bool SeHaceNulo(std::vector<Pieza> piezas, size_t i, const char *valor)
{
    // piezas is a copy, so the caller's pieces are untouched; the placeholder is replaced by the
    // marked quoted value.
    piezas[i] = {valor, true, true};
    Normaliza(piezas);
    // A marked piece still present means no rule consumed the value. For "VALUES (?,?,2)", "''" in
    // the first place matches "(", "''", "," and becomes NULL, while "' '" there matches no rule
    // and stays.
    for (const Pieza &p : piezas)
        if (p.marcada)
            return false;
    return true;
}

// The library's text of its last error; never empty for a failure.
std::string ErrorLibreria(int codigo)
{
    // One byte of the buffer is kept back from the library for the terminator.
    char texto[1024] = "";
    VASQ_GetLastErrorCodeDesc(texto, 1023);
    if (texto[0])
        return texto;
    // An empty description with code 5 gives "(ERROR 5)".
    return "(ERROR " + std::to_string(codigo) + ")";
}

// The callback of the innermost DBGetData and what it raised.
const FilaCallback *g_callback = nullptr;
std::exception_ptr g_excepcion;

// An exception cannot cross the library's callback, so it is caught, kept for ConTrampolin, and
// *seguir is set to 0 so no more rows are delivered.
void Trampolin(char *fila, char *seguir, int total)
{
    try {
        (*g_callback)(fila, seguir, total);
    } catch (...) {
        g_excepcion = std::current_exception();
        *seguir = 0;
    }
}

std::string Mensaje(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        // Any std::exception gives its what(); anything else gives a fixed text.
        return ex.what();
    } catch (...) {
        return "Excepci\xF3n desconocida";
    }
}

// Filled by StoreRow and read by GetField and GetFieldMarcado, so each DBGetData run with StoreRow
// replaces what they see.
std::string g_fila; // the row buffer

// Logs a failure (and the SQL it ran, when given) and returns its text.
std::string Registra(const char *etiqueta, const std::string &error, const char *detalle = nullptr,
                     const std::string &sql = {})
{
    // The error follows etiqueta on one log line; with detalle, the SQL goes on a second line
    // after it.
    WriteLog(etiqueta + error);
    if (detalle)
        WriteLog(detalle + sql);
    return error;
}

} // namespace

// Empty quoted texts after "=", between commas, after "(" or before ")" become NULL: "SET A=''
// WHERE B=1" gives "SET A=NULL WHERE B=1", "(1,,2)" gives "(1,NULL,2)", and "A=' '" gives "A=
// NULL".
void NormalizaSQL(std::string &sql)
{
    std::vector<Pieza> piezas = Trocea(sql);
    Normaliza(piezas);
    std::string r;
    // Each "''" replaced by NULL adds two characters, so the extra room covers a few replacements.
    r.reserve(sql.size() + 16);
    for (const Pieza &p : piezas)
        r += p.texto;
    sql = std::move(r);
}

namespace {

// Runs consulta (a call of vasqdb that hands rows to a GetDataCallback) with callback
// behind the trampoline; an exception the callback raised is logged after etiqueta and
// comes back as the text. Any other failure gives the library's code to falla.
std::string ConTrampolin(const char *etiqueta, const FilaCallback &callback,
                         const std::function<int(GetDataCallback)> &consulta,
                         const std::function<std::string(int)> &falla)
{
    // The outer callback and its pending exception are saved, so a query run from inside a
    // callback restores them when it ends.
    const FilaCallback *anterior = g_callback;
    const std::exception_ptr excepcionAnterior = g_excepcion;
    g_callback = &callback;
    g_excepcion = nullptr;
    const int codigo = consulta(Trampolin);
    // The exception is read before the outer state is put back over it.
    const std::exception_ptr excepcion = g_excepcion;
    g_callback = anterior;
    g_excepcion = excepcionAnterior;
    // A callback's exception takes precedence over the library's code and is logged without the
    // SQL.
    if (excepcion)
        return Registra(etiqueta, Mensaje(excepcion));
    // Empty text means success.
    return codigo != 0 ? falla(codigo) : std::string();
}

} // namespace

std::string DBGetData(std::string_view sql, const FilaCallback &callback)
{
    Inactividad.Reinicia();
    const char *etiqueta = "[ vasqdb::VASQ_GetData ] ";
    std::string texto(sql);
    try {
        // Anything thrown outside the callback, such as by the string handling here, is caught
        // below, logged and returned as text.
        NormalizaSQL(texto);
        return ConTrampolin(
            etiqueta, callback, [&texto](GetDataCallback trampolin) { return VASQ_GetData(texto.c_str(), trampolin); },
            [&](int codigo) { return Registra(etiqueta, ErrorLibreria(codigo), "  DETALLE SQL: ", texto); });
    } catch (const std::exception &e) {
        return Registra(etiqueta, e.what());
    }
}

std::string DBExecSQL(std::string_view sql, int &filas, int *codigo)
{
    Inactividad.Reinicia();
    // Callers see 0 rows on every failure, since filas is zeroed first and again after an error.
    filas = 0;
    // Starting at 1 makes *codigo nonzero when an exception comes before the library call.
    int resultado = 1;
    std::string texto(sql), error;
    try {
        NormalizaSQL(texto);
        resultado = VASQ_ExecSQL(texto.c_str(), &filas);
        if (resultado != 0) {
            filas = 0;
            error = Registra("[ vasqdb::VASQ_ExecSQL ] ", ErrorLibreria(resultado), "  Detalle SQL: ", texto);
        }
    } catch (const std::exception &e) {
        error = Registra("[ vasqdb::VASQ_ExeqSQL ] ", e.what());
    }
    if (codigo)
        *codigo = resultado;
    return error;
}

// For each bare "?" it records whether "''" and "' '" in that place would become NULL under the
// rules, so bound values get the treatment literal SQL gets in NormalizaSQL. The statement itself
// is prepared from the text as given.
SentenciaSQL::SentenciaSQL(std::string sql)
    : m_sql(std::move(sql))
{
    const std::vector<Pieza> piezas = Trocea(m_sql);
    for (size_t i = 0; i < piezas.size(); ++i)
        if (!piezas[i].literal && piezas[i].texto == "?")
            m_vacios.push_back({SeHaceNulo(piezas, i, "''"), SeHaceNulo(piezas, i, "' '")});
    // A prepare failure stays in m_fallo; with m_preparada false, Termina never clears it, so
    // every run reports it.
    Anota(VASQ_Prepare(m_sql.c_str(), &m_sentencia));
    m_preparada = m_fallo.empty();
}

SentenciaSQL::~SentenciaSQL()
{
    if (m_sentencia)
        VASQ_Finalize(m_sentencia);
}

void SentenciaSQL::Anota(int codigo)
{
    // Only the first failure of a run is kept.
    if (codigo != 0 && m_fallo.empty())
        m_fallo = ErrorLibreria(codigo);
}

// The values are kept as text for the log of a failure; the buffer keeps its room between
// runs.
void SentenciaSQL::Anade(std::string_view valor)
{
    if (!m_valores.empty())
        m_valores.append(", ");
    m_valores.append(valor);
}

SentenciaSQL &SentenciaSQL::Texto(const std::string &valor)
{
    // m_valor counts the values bound so far, so it indexes the placeholder being bound; past the
    // last one a default Vacios is used.
    const Vacios vacios = size_t(m_valor) < m_vacios.size() ? m_vacios[size_t(m_valor)] : Vacios();
    // With "VALUES (?,?,2)", Texto("") for the first value binds NULL, while Texto(" ") binds the
    // blank.
    const bool nulo = (valor.empty() && vacios.vacio) || (valor == " " && vacios.blanco);
    // The pre-increment makes the library's parameter index 1-based.
    Anota(VASQ_BindText(m_sentencia, ++m_valor, nulo ? nullptr : valor.c_str()));
    Anade("'");
    m_valores.append(valor).push_back('\'');
    return *this;
}

SentenciaSQL &SentenciaSQL::Texto(std::string_view valor)
{
    return Texto(std::string(valor));
}

SentenciaSQL &SentenciaSQL::Entero(long long valor)
{
    Anota(VASQ_BindInteger(m_sentencia, ++m_valor, valor));
    char texto[24];
    // The 24-byte buffer holds any long long, which needs at most 20 characters with its sign.
    Anade(std::string_view(texto, size_t(std::to_chars(texto, texto + sizeof texto, valor).ptr - texto)));
    return *this;
}

SentenciaSQL &SentenciaSQL::Nulo()
{
    Anota(VASQ_BindText(m_sentencia, ++m_valor, nullptr));
    Anade("NULL");
    return *this;
}

void SentenciaSQL::CompruebaValores()
{
    // Fewer values than placeholders stops the run, for example 1 of 2; more values are not
    // detected here.
    if (size_t(m_valor) < m_vacios.size() && m_fallo.empty())
        m_fallo = "Sentencia con " + std::to_string(m_valor) + " de sus " + std::to_string(m_vacios.size()) +
                  " valores: no se ejecuta";
}

std::string SentenciaSQL::Termina(const char *etiqueta, int codigo)
{
    Anota(codigo);
    std::string error = m_fallo;
    // The values go after the SQL in the log, for example "... <- 5, 'abc'".
    if (!error.empty())
        Registra(etiqueta, error, "  Detalle SQL: ", m_sql + " <- " + m_valores);
    // The next run binds from the first placeholder again, with an empty value list.
    m_valor = 0;
    m_valores.clear();
    if (m_preparada)
        m_fallo.clear();
    return error;
}

std::string SentenciaSQL::Ejecuta(int &filas)
{
    Inactividad.Reinicia();
    filas = 0;
    CompruebaValores();
    // With a failure already noted the step is skipped and code 0 leaves m_fallo as the reported
    // error.
    const int codigo = m_fallo.empty() ? VASQ_Step(m_sentencia, &filas) : 0;
    if (codigo != 0)
        filas = 0;
    return Termina("[ vasqdb::VASQ_ExecSQL ] ", codigo);
}

// A failure code from the library is handed to Termina, so it is logged with the bound values; an
// exception from the callback is returned as ConTrampolin logged it.
std::string SentenciaSQL::Consulta(const FilaCallback &callback)
{
    Inactividad.Reinicia();
    const char *etiqueta = "[ vasqdb::VASQ_GetData ] ";
    CompruebaValores();
    if (!m_fallo.empty())
        return Termina(etiqueta, 0);
    int codigo = 0;
    const std::string error = ConTrampolin(
        etiqueta, callback, [this](GetDataCallback trampolin) { return VASQ_StepQuery(m_sentencia, trampolin); },
        [&codigo](int c) {
            codigo = c;
            // The empty text keeps ConTrampolin from logging, leaving the code to Termina.
            return std::string();
        });
    return error.empty() ? Termina(etiqueta, codigo) : error;
}

void StoreRow(char *fila, char *seguir, int)
{
    // A null row empties the buffer, which ValidaDocumento uses to clear it; *seguir = 0 keeps
    // only the first row.
    g_fila = fila ? fila : "";
    *seguir = 0;
}

std::string GetField(std::string_view nombre)
{
    return NullToEmpty(GetCampo(nombre, g_fila));
}

std::string GetFieldMarcado(std::string_view nombre)
{
    return CampoMarcado(nombre, g_fila);
}

std::string NullToEmpty(std::string_view texto)
{
    // Only the exact text "NULL" becomes empty.
    return texto == "NULL" ? std::string() : std::string(texto);
}

std::string ColumnaMarcada(std::string_view tabla, std::string_view columna, std::string_view alias)
{
    // ColumnaMarcada("R", "Descripcion") gives "'.'||R.Descripcion AS Descripcion"; the dot lets a
    // stored text "NULL" come back as ".NULL" and then "NULL", not empty.
    return "'.'||" + std::string(tabla) + "." + std::string(columna) + " AS " +
           std::string(alias.empty() ? columna : alias);
}

std::string ColumnasMarcadas(std::string_view tabla, std::initializer_list<std::string_view> columnas)
{
    std::string lista;
    for (std::string_view columna : columnas)
        lista += (lista.empty() ? "" : ", ") + ColumnaMarcada(tabla, columna);
    return lista;
}

std::string TextoMarcado(std::string_view valor)
{
    // Empty or NULL gives empty; otherwise the leading dot is dropped.
    return valor.empty() || valor == "NULL" ? std::string() : std::string(valor.substr(1));
}

std::string CampoMarcado(std::string_view nombre, std::string_view fila)
{
    return TextoMarcado(GetCampoTexto(nombre, fila));
}

std::string ColumnasFilaLibrado()
{
    // The two ids are unmarked; every other column is marked and must be read through
    // GetFieldMarcado or CampoMarcado.
    return "[Librados( Datos )].Id_librado, [Librados( Datos )].Id_emisor, " +
           ColumnasMarcadas("[Librados( Datos )]", {"Codigo_referencia", "Razon_social", "Cuenta", "Titular_cuenta",
                                                    "Direccion", "CP", "Localidad", "Provincia", "Loc_ordenante",
                                                    "Cod_provincia_ordenante"});
}
