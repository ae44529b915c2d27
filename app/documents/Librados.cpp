// Drawee checks and the drawee store.
#include "Librados.h"

#include "Cfgfile.h"
#include "Controles.h"
#include "General.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "Registros.h"
#include "cp1252.h"
#include "vasqdb.h"

#include <utility>
#include <vector>

namespace {

// The drawees of a user's companies under presenters of one order type, after their columns:
// "%d" the user, "%s" the order type.
constexpr const char *kLibradosUsuario =
    " FROM [_Empresas( Datos )] INNER JOIN ([_Presentadores( Datos )] INNER JOIN "
    "([_Emisores( Datos )] INNER JOIN [Librados( Datos )] ON [_Emisores( Datos )].Id_emisor = [Librados( Datos "
    ")].Id_emisor) ON [_Presentadores( Datos )].Id_presentador = [_Emisores( Datos )].Id_presentador) ON "
    "[_Empresas( Datos )].Id_empresa = [_Presentadores( Datos )].Id_empresa WHERE [_Empresas( Datos "
    ")].Id_usuario=%d  AND [_Presentadores( Datos )].Id_orden='%s'";

// The CSB19 UPDATE that GuardaLibrado fills in this placeholder order and then the key. The
// Block<1 condition leaves a row with Block at 1 or above untouched, so zero affected rows comes
// back as Bloqueado.
constexpr const char *kActualiza19 =
    "UPDATE [Librados( Datos )] SET [Librados( Datos )].Codigo_referencia = '%s', [Librados( Datos )].Razon_social "
    "= '%s', [Librados( Datos )].Cuenta = '%s', [Librados( Datos )].Titular_cuenta = '%s', [Librados( Datos "
    ")].Direccion = '%s', [Librados( Datos )].CP = '%s', [Librados( Datos )].Localidad = '%s', [Librados( Datos "
    ")].Provincia = '%s' WHERE [Librados( Datos )].Id_librado = %d  AND Block<1;";
// The CSB58 UPDATE. Its column order differs from CSB19's (Localidad comes before Direccion), and
// the FormateaTexto call in GuardaLibrado passes the values in exactly this order.
constexpr const char *kActualiza58 =
    "UPDATE [Librados( Datos )] SET [Librados( Datos )].Codigo_referencia = '%s', [Librados( Datos )].Razon_social "
    "= '%s', [Librados( Datos )].Cuenta = '%s', [Librados( Datos )].Localidad = '%s', [Librados( Datos "
    ")].Direccion = '%s', [Librados( Datos )].CP = '%s', [Librados( Datos )].Loc_ordenante = '%s', [Librados( "
    "Datos )].Cod_provincia_ordenante = '%s' WHERE [Librados( Datos )].Id_librado = %d AND Block<1;";

// Control digits that do not match the account; a reference the bank reads blank.
constexpr int kTextoDigitosErroneos = 828, kTextoReferenciaEnBlanco = 889;
// An imported line's account refused; a stored account that could not be sent, replaced.
constexpr int kTextoCuentaRechazada = 665, kTextoCuentaSustituida = 666;

// Logs under the given function name. TipoConocido always passes "UpdateRecord", whichever store
// calls it.
void LogTipoDesconocido(const char *funcion)
{
    WriteLog(std::string("[ TfrmLibrados::") + funcion + " ] Tipo de Orden desconocida (no CSB19 o CSB58)");
}

// A store's order type is 1 or 2; another is logged.
bool TipoConocido(int tipoOrden)
{
    // Only 1 (CSB19) and 2 (CSB58) are known. Inserta also relies on this to index m_inserta with
    // tipoOrden - 1.
    if (tipoOrden == 1 || tipoOrden == 2)
        return true;
    LogTipoDesconocido("UpdateRecord");
    return false;
}

// The columns a store writes for the format, with their values as stored.
using Columnas = std::vector<std::pair<const char *, std::string>>;

// Inserta builds its column list and binds its values in this vector's order. GuardaLibrado and
// CoincideLibrado look columns up by name through Valor instead.
Columnas ColumnasLibrado(int tipoOrden, const STRLibrado &l)
{
    // Only the code is trimmed before cleaning; every other text is cleaned but not trimmed.
    const std::string codigo = LimpiaTexto(Recorta(l.Codigo_referencia));
    std::string cuenta = LimpiaTexto(l.CuentaCompleta());
    // CSB19 stores an empty account as it is.
    if (tipoOrden == 1)
        return {{"Codigo_referencia", codigo},
                {"Razon_social", LimpiaTexto(l.Razon_social)},
                {"Cuenta", cuenta},
                {"Titular_cuenta", LimpiaTexto(l.Titular_cuenta)},
                {"Direccion", LimpiaTexto(l.Direccion)},
                {"CP", LimpiaTexto(l.CP)},
                {"Localidad", LimpiaTexto(l.Localidad)},
                {"Provincia", LimpiaTexto(l.Provincia)}};
    // A CSB58 account that is empty after trimming becomes the twenty zeros. A non-blank account
    // keeps its untrimmed cleaned text.
    if (Recorta(cuenta).empty())
        cuenta = kCuentaCeros;
    return {{"Codigo_referencia", codigo},
            {"Razon_social", LimpiaTexto(l.Razon_social)},
            {"Cuenta", cuenta},
            {"Localidad", LimpiaTexto(l.Localidad)},
            {"Direccion", LimpiaTexto(l.Direccion)},
            {"CP", LimpiaTexto(l.CP)},
            {"Loc_ordenante", LimpiaTexto(l.Loc_ordenante)},
            {"Cod_provincia_ordenante", LimpiaTexto(l.Cod_provincia_ordenante.substr(0, 2))}};
}

// The value of a column of ColumnasLibrado.
const std::string &Valor(const Columnas &c, std::string_view columna)
{
    // Linear search that compares names by content. A name not in the list gives a function-static
    // empty string, so the returned reference stays valid after the call.
    for (const auto &[nombre, valor] : c)
        if (columna == nombre)
            return valor;
    static const std::string vacio;
    return vacio;
}

// Control digits checked strictly: ones that do not match the account refuse it; empty ones,
// or an account ValidaCCC refuses otherwise, are computed after text 141.
bool CompruebaDigitos(STRLibrado &l)
{
    // Digits typed that do not match the account end the check here, with RechazaDigitos's own
    // message.
    if (RechazaDigitos(l))
        return false;
    // Typed digits are kept when ValidaCCC returns a non-empty text. Empty digits, or an empty
    // ValidaCCC result, fall through to the computed ones.
    if (!l.DC.empty() && !ValidaCCC(l.Banco, l.Oficina, l.DC, l.Cuenta, true).empty())
        return true;
    AvisoTexto(141, 309, IconoMensaje::Informacion);
    l.DC = CalcDigitosControl(l.Banco, l.Oficina, l.Cuenta);
    return true;
}

// The columns LeeGuardado reads: the code as stored (a "NULL" one too), as the send writes it.
std::string ColumnasGuardado()
{
    // The code column is marked so that LeeGuardado can read it back through CampoMarcado. This
    // column list and LeeGuardado must change together.
    return "[Librados( Datos )].Id_librado, " + ColumnaMarcada("[Librados( Datos )]", "Codigo_referencia") +
           ", [Librados( Datos )].Cuenta";
}

// A stored drawee of a row text in ColumnasGuardado.
LibradoGuardado LeeGuardado(const char *fila)
{
    // The account is turned from NULL into empty and then trimmed, so it compares with what
    // Inserta caches.
    return {Numero(GetCampo("Id_librado", fila)), CampoMarcado("Codigo_referencia", fila),
            Recorta(NullToEmpty(GetCampo("Cuenta", fila)))};
}

} // namespace

bool STRLibrado::DigitosErroneos() const
{
    // The global qualifier calls General's free function rather than this member itself.
    return ::DigitosErroneos(Banco, Oficina, DC, Cuenta);
}

bool STRLibrado::ReferenciaEnBlanco() const
{
    // An empty code is not reported here (IsAllInputInfo reports it); only a non-blank code that
    // ReferenciaBanco reduces to nothing is.
    return !Recorta(Codigo_referencia).empty() && ReferenciaBanco(Codigo_referencia).empty();
}

bool RechazaDigitos(const STRLibrado &l)
{
    // The error message is shown only when the digits mismatch.
    if (!l.DigitosErroneos())
        return false;
    AvisoTexto(kTextoDigitosErroneos, 142, IconoMensaje::Error);
    return true;
}

bool CPValido19(std::string_view cp)
{
    // Anything shorter than five characters is refused; longer all-digit texts pass. For example,
    // "28001" gives province 28 and is accepted, while "53000" (53) and "00123" (0) are refused.
    if (cp.size() < 5)
        return false;
    for (char c : cp)
        if (!EsDigito(c))
            return false;
    // The arithmetic is valid only because the loop above has already required every character to
    // be a digit.
    const int provincia = (cp[0] - '0') * 10 + (cp[1] - '0');
    return provincia >= 1 && provincia <= 52;
}

void STRLibrado::PonCuenta(std::string_view veinte)
{
    // A start past the end gives an empty part, and substr shortens the rest.
    // "12345678901234567890" splits into "1234", "5678", "90", "1234567890"; a 12-character text
    // leaves Cuenta with 2 digits.
    auto parte = [veinte](size_t desde, size_t largo) {
        return std::string(desde < veinte.size() ? veinte.substr(desde, largo) : std::string_view());
    };
    Banco = parte(0, 4);
    Oficina = parte(4, 4);
    DC = parte(8, 2);
    Cuenta = parte(10, 10);
}

std::string ConsultaLibradosUsuario(int idUsuario, int tipoOrden, std::string_view resto)
{
    // resto is appended before the semicolon and right after the order type's quote, so it must
    // begin with a space.
    return "SELECT " + ColumnasFilaLibrado() + FormateaTexto(kLibradosUsuario, idUsuario, GetTipoOrdenStr(tipoOrden)) +
           std::string(resto) + ";";
}

std::string ConsultaLibrado(int idLibrado)
{
    // The key is an integer, so it goes into the SQL unquoted.
    return "SELECT " + ColumnasFilaLibrado() + " FROM [Librados( Datos )] WHERE [Librados( Datos )].Id_librado=" +
           std::to_string(idLibrado) + ";";
}

STRLibrado LeeFilaLibrado(std::string_view fila)
{
    // Every column is read as ColumnasFilaLibrado marks it. The stored 20-character account is
    // split back into its parts by PonCuenta.
    auto campo = [fila](const char *nombre) { return CampoMarcado(nombre, fila); };
    STRLibrado l;
    l.Codigo_referencia = campo("Codigo_referencia");
    l.Razon_social = campo("Razon_social");
    l.PonCuenta(campo("Cuenta"));
    l.Titular_cuenta = campo("Titular_cuenta");
    l.Direccion = campo("Direccion");
    l.CP = campo("CP");
    l.Localidad = campo("Localidad");
    l.Provincia = campo("Provincia");
    l.Loc_ordenante = campo("Loc_ordenante");
    l.Cod_provincia_ordenante = campo("Cod_provincia_ordenante");
    return l;
}

int BuscaLibrado(int idUsuario, int tipoOrden, std::string_view codigo, std::string *fila, int excepto)
{
    // An unknown order type is only logged; the query still runs with GetTipoOrdenStr's empty
    // text.
    if (GetTipoOrdenStr(tipoOrden).empty())
        LogTipoDesconocido("FillSelectedInfo");
    int id = 0;
    // Each row overwrites id, so the last row wins. A failed query is not reported, and id stays
    // 0.
    DBGetData(ConsultaLibradosUsuario(idUsuario, tipoOrden,
                                      " AND " + IgualCodigo("[Librados( Datos )].Codigo_referencia", Recorta(codigo)) +
                                          FormateaTexto(" AND [Librados( Datos )].Id_librado<>%d", excepto)),
              [&id, fila](char *texto, char *, int) {
                  id = Numero(GetCampo("Id_librado", texto));
                  if (fila)
                      *fila = texto;
              });
    return id;
}

bool ExisteCodigoReferencia(int idUsuario, int tipoOrden, std::string_view codigo, int idLibrado)
{
    // idLibrado is passed as excepto, so the drawee being edited never counts as its own
    // duplicate.
    if (BuscaLibrado(idUsuario, tipoOrden, codigo, nullptr, idLibrado) == 0)
        return false;
    AvisoTexto(302, 303, IconoMensaje::Informacion);
    return true;
}

bool IsAllInputInfo(const STRLibrado &l, int tipoOrden)
{
    std::string faltan;
    // a and b differ only in layout: a writes " 'field' " and b writes ", 'field'". For example, a
    // missing CSB58 code and Localidad give " 'code' , 'Localidad'" after text 304.
    auto a = [&faltan](const std::string &campo, int texto) {
        if (Recorta(campo).empty())
            faltan += " '" + Idioma.GetTexto(texto) + "' ";
    };
    auto b = [&faltan](const std::string &campo, int texto) {
        if (Recorta(campo).empty())
            faltan += ", '" + Idioma.GetTexto(texto) + "'";
    };
    a(l.Codigo_referencia, 56);
    if (tipoOrden == 1) {
        a(l.Razon_social, 301);
        a(l.Banco, 30);
        a(l.Oficina, 447);
        a(l.Cuenta, 7);
        const std::string titular = Recorta(l.Titular_cuenta);
        // The CSB19 address fields are required only when a holder other than the business name is
        // given.
        if (!titular.empty() && titular != Recorta(l.Razon_social)) {
            a(l.Direccion, 26);
            a(l.CP, 27);
            a(l.Localidad, 28);
            a(l.Provincia, 29);
        }
    } else if (tipoOrden == 2) {
        a(l.Razon_social, 126);
        const std::string cuenta = Recorta(l.CuentaCompleta());
        // A CSB58 drawee without an account (blank or all zeros) must carry the domicile fields.
        // One with an account must carry its parts instead.
        if (cuenta.empty() || cuenta == kCuentaCeros) {
            b(l.Localidad, 131);
            b(l.Direccion, 132);
            b(l.CP, 133);
            b(l.Loc_ordenante, 134);
            b(l.Cod_provincia_ordenante, 135);
        } else {
            b(l.Banco, 30);
            b(l.Oficina, 447);
            b(l.Cuenta, 7);
        }
    } else {
        // With an unknown type only the code is required.
        LogTipoDesconocido("IsAllInputInfo");
    }
    if (faltan.empty())
        return true;
    CajaMensaje(Idioma.GetTexto(304) + faltan, Idioma.GetTexto(140), IconoMensaje::Informacion);
    return false;
}

bool ValidaLibrado(STRLibrado &l, int tipoOrden, int idUsuario, bool comprobarCodigo, int idLibrado)
{
    // Each step returns at its first refusal, so only that step's message is shown and later
    // checks do not run.
    if (comprobarCodigo && ExisteCodigoReferencia(idUsuario, tipoOrden, l.Codigo_referencia, idLibrado))
        return false;
    if (!IsAllInputInfo(l, tipoOrden))
        return false;
    if (l.ReferenciaEnBlanco()) {
        CajaMensaje(FormateaTexto(Idioma.GetTexto(kTextoReferenciaEnBlanco), Recorta(l.Codigo_referencia)),
                    Idioma.GetTexto(1), IconoMensaje::Error);
        return false;
    }
    // Applies only to the own entity with an account typed; the refusal comes from
    // ValidaCuentaBanco.
    if (l.Banco == kEntidadPropia && !l.Cuenta.empty() && !ValidaCuentaBanco(l.Cuenta))
        return false;
    bool valido = true;
    if (tipoOrden == 1) {
        // A bad CSB19 postcode is emptied and marks the check failed. The digit check below still
        // runs, so one pass can show both messages.
        if (!l.CP.empty() && !CPValido19(l.CP)) {
            l.CP.clear();
            AvisoTexto(572, 1, IconoMensaje::Error);
            valido = false;
        }
        // CompruebaDigitos is written first so that it runs, and may fill DC, even when the
        // postcode already failed.
        valido = CompruebaDigitos(l) && valido;
    } else if (tipoOrden == 2) {
        const std::string cuenta = Recorta(l.CuentaCompleta());
        // An empty CSB58 account is written back as zeros into all four parts. An all-zero account
        // skips the digit check.
        if (cuenta.empty())
            l.PonCuenta(kCuentaCeros);
        else if (cuenta != kCuentaCeros)
            valido = CompruebaDigitos(l);
    } else {
        LogTipoDesconocido("ValidateData");
    }
    return valido;
}

ResultadoLibrado GuardaLibrado(int tipoOrden, int idEmisor, int &idLibrado, const STRLibrado &l)
{
    // A key of 0 or below inserts through a temporary LibradosEmisor, so nothing it caches
    // outlives this call.
    if (idLibrado <= 0)
        return LibradosEmisor().Inserta(tipoOrden, idEmisor, idLibrado, l);
    if (!TipoConocido(tipoOrden))
        return ResultadoLibrado::Fallido;
    const Columnas c = ColumnasLibrado(tipoOrden, l);
    // Values go inside quoted literals, so their quotes are doubled.
    auto v = [&c](const char *columna) { return DoblaComillas(Valor(c, columna)); };
    const std::string sql =
        tipoOrden == 1
            ? FormateaTexto(kActualiza19, v("Codigo_referencia"), v("Razon_social"), v("Cuenta"), v("Titular_cuenta"),
                            v("Direccion"), v("CP"), v("Localidad"), v("Provincia"), idLibrado)
            : FormateaTexto(kActualiza58, v("Codigo_referencia"), v("Razon_social"), v("Cuenta"), v("Localidad"),
                            v("Direccion"), v("CP"), v("Loc_ordenante"), v("Cod_provincia_ordenante"), idLibrado);
    int filas = 0;
    // A non-empty text from DBExecSQL is an error. Zero affected rows means the Block guard held
    // or the row is gone.
    if (!DBExecSQL(sql, filas).empty())
        return ResultadoLibrado::Fallido;
    return filas > 0 ? ResultadoLibrado::Actualizado : ResultadoLibrado::Bloqueado;
}

std::string LibradosEmisor::Busca(int idEmisor, std::string_view codigo, int &idLibrado)
{
    // Every path that finds nothing leaves idLibrado at 0.
    idLibrado = 0;
    std::pair<int, std::string> clave(idEmisor, codigo);
    if (const auto conocido = m_conocidos.find(clave); conocido != m_conocidos.end()) {
        idLibrado = conocido->second;
        return {};
    }
    // Two statements exist because the empty code compares through IgualTexto with "". Any other
    // code binds itself and its CodigoAnterior form to IN (?, ?).
    std::optional<SentenciaSQL> &sentencia = codigo.empty() ? m_buscaVacio : m_busca;
    if (!sentencia)
        sentencia.emplace("SELECT " + ColumnasGuardado() + " FROM [Librados( Datos )] WHERE " +
                          (codigo.empty() ? IgualTexto("[Librados( Datos )].Codigo_referencia", "")
                                          : "[Librados( Datos )].Codigo_referencia IN (?, ?)") +
                          " AND [Librados( Datos )].Id_emisor = ?;");
    // The texts are bound before the issuer, matching the placeholder order.
    if (!codigo.empty())
        sentencia->Texto(codigo).Texto(CodigoAnterior(codigo));
    LibradoGuardado hallado;
    // Clearing seguir stops after the first row, so the first row wins, unlike BuscaLibrado.
    std::string error = sentencia->Entero(idEmisor).Consulta([&hallado](char *fila, char *seguir, int) {
        hallado = LeeGuardado(fila);
        *seguir = 0;
    });
    // Only hits are cached; a code not found is queried again on each call.
    if (hallado.Id > 0) {
        idLibrado = hallado.Id;
        m_conocidos.emplace(std::move(clave), idLibrado);
        m_guardados[idLibrado] = std::move(hallado);
    }
    return error;
}

std::string LibradosComoBanco(int idEmisor, LibradosBanco &guardados)
{
    // Ordering by key makes equal readings sit in the multimap in ascending Id order, because an
    // equal key is inserted at the end of its range.
    return DBGetData("SELECT " + ColumnasGuardado() + " FROM [Librados( Datos )] WHERE [Librados( Datos )].Id_emisor=" +
                         std::to_string(idEmisor) + " ORDER BY [Librados( Datos )].Id_librado;",
                     [&guardados](char *fila, char *, int) {
                         LibradoGuardado g = LeeGuardado(fila);
                         guardados.emplace(ReferenciaBanco(g.Codigo), std::move(g));
                     });
}

std::vector<std::string> CodigosComoBanco(const LibradosBanco &guardados, std::string_view codigo)
{
    std::vector<std::string> codigos;
    // Gives every stored code with the same bank reading, or none.
    const auto [desde, hasta] = guardados.equal_range(ReferenciaBanco(codigo));
    for (auto g = desde; g != hasta; ++g)
        codigos.push_back(g->second.Codigo);
    return codigos;
}

void ReferenciasFichero::Anade(std::string_view codigo)
{
    // Lowered through Windows-1252 so that, for example, "ab" and "AB" count as one reference.
    std::string minusculas(codigo);
    for (char &c : minusculas)
        c = char(cp1252::lower(static_cast<unsigned char>(c)));
    // try_emplace keeps the first reference of each reading and leaves minusculas unmoved when the
    // key exists. A later, different one marks the reading as shared by several.
    const auto [primera, nueva] = m_primeras.try_emplace(ReferenciaBanco(codigo), std::move(minusculas));
    if (!nueva && primera->second != minusculas)
        m_varias.insert(primera->first);
}

void ReferenciasFichero::Cierra()
{
    // Swapping with an empty map releases its memory; m_varias stays for OtraComoBanco.
    std::unordered_map<std::string, std::string>().swap(m_primeras);
}

bool ReferenciasFichero::OtraComoBanco(std::string_view codigo) const
{
    // An empty m_varias answers without computing ReferenciaBanco.
    return !m_varias.empty() && m_varias.count(ReferenciaBanco(codigo)) > 0;
}

std::string LibradosEmisor::BuscaEnFichero(int idEmisor, std::string_view codigo, const ReferenciasFichero &fichero,
                                           int &idLibrado, std::vector<std::string> &iguales)
{
    const auto clave = std::make_pair(idEmisor, std::string(codigo));
    const auto ambiguo = m_ambiguos.find(clave);
    // A code once found ambiguous returns the same codes on every later call of the run, even
    // after Busca finds a drawee stored for it since.
    iguales = ambiguo == m_ambiguos.end() ? std::vector<std::string>() : ambiguo->second;
    std::string error = Busca(idEmisor, codigo, idLibrado);
    // A query error, or a code found as it is, ends the search before any bank reading.
    if (!error.empty() || idLibrado > 0)
        return error;
    const std::string banco = ReferenciaBanco(codigo);
    // Neither a blank reading nor a reading the file shares falls back to the stored drawees.
    if (banco.empty() || fichero.OtraComoBanco(codigo))
        return {};
    // Each issuer's stored drawees are read once per run, at the first code that needs them.
    auto leidos = m_comoBanco.find(idEmisor);
    if (leidos == m_comoBanco.end()) {
        LibradosBanco guardados;
        if (error = LibradosComoBanco(idEmisor, guardados); !error.empty())
            return error;
        // Keys from m_primeraAlta up belong to the run's own inserts, so they are dropped from a
        // reading loaded after the run has stored drawees.
        if (m_primeraAlta > 0)
            std::erase_if(guardados, [this](const auto &g) { return g.second.Id >= m_primeraAlta; });
        leidos = m_comoBanco.emplace(idEmisor, std::move(guardados)).first;
    }
    iguales = CodigosComoBanco(leidos->second, codigo);
    // Several matches are remembered under the file's code for later calls.
    if (iguales.size() > 1)
        m_ambiguos[clave] = iguales;
    // Zero matches, or several (left in iguales), find no drawee.
    if (iguales.size() != 1)
        return {};
    iguales.clear();
    // Exactly one entry has this key, so find returns it.
    const LibradoGuardado &hallado = leidos->second.find(banco)->second;
    idLibrado = hallado.Id;
    // Caching under the file's code lets the next Busca answer without a query.
    m_conocidos.emplace(clave, idLibrado);
    m_guardados[idLibrado] = hallado;
    return {};
}

ResultadoLibrado LibradosEmisor::Inserta(int tipoOrden, int idEmisor, int &idLibrado, const STRLibrado &l)
{
    if (!TipoConocido(tipoOrden))
        return ResultadoLibrado::Fallido;
    if (idEmisor <= 0) {
        WriteLog("[ Librados::GuardaLibrado ] Librado sin emisor: no se guarda");
        return ResultadoLibrado::Fallido;
    }
    const Columnas c = ColumnasLibrado(tipoOrden, l);
    // The index is 0 or 1 only because TipoConocido passed.
    std::optional<SentenciaSQL> &sentencia = m_inserta[tipoOrden - 1];
    // Each format's INSERT is built once, from the column names of its ColumnasLibrado, with one
    // placeholder per column after Id_emisor.
    if (!sentencia) {
        std::string columnas, valores;
        for (const auto &[nombre, valor] : c) {
            columnas += std::string(",") + nombre;
            valores += ",?";
        }
        sentencia.emplace("INSERT INTO [Librados( Datos )] (Id_emisor" + columnas + ",Block) VALUES (?" + valores +
                          ",0);");
    }
    // The issuer is bound first, then the values in the column order used to build the statement.
    sentencia->Entero(idEmisor);
    for (const auto &[nombre, valor] : c)
        sentencia->Texto(valor);
    int filas = 0;
    // An error, or any row count other than one, is a failure.
    if (!sentencia->Ejecuta(filas).empty() || filas != 1)
        return ResultadoLibrado::Fallido;
    // Read right after the INSERT, so it is this statement's key.
    idLibrado = int(VASQ_GetLastInsertID());
    const LibradoGuardado &nuevo = m_guardados[idLibrado] =
        LibradoGuardado{idLibrado, Valor(c, "Codigo_referencia"), Recorta(Valor(c, "Cuenta"))};
    // The cache key is the cleaned, trimmed code as stored, not the caller's text.
    m_conocidos.emplace(std::make_pair(idEmisor, nuevo.Codigo), idLibrado);
    // Only the first insert of the run sets the bound used by BuscaEnFichero.
    if (m_primeraAlta == 0)
        m_primeraAlta = idLibrado;
    return ResultadoLibrado::Insertado;
}

std::string LibradosEmisor::CuentaDistinta(int idLibrado, std::string_view cuenta, int tipoOrden) const
{
    const auto guardado = m_guardados.find(idLibrado);
    // A drawee this run neither found nor stored is not compared.
    if (guardado == m_guardados.end())
        return {};
    const LibradoGuardado &g = guardado->second;
    // Checked first: a sendable line account that differs from the stored one gives text 926, even
    // when the stored account cannot be sent.
    if (!SinCuentaCSB(cuenta) && CuentaEnviable(cuenta, tipoOrden) && cuenta != g.Cuenta)
        return FormateaTexto(Idioma.GetTexto(926), g.Codigo, cuenta, g.Cuenta);
    if (!CuentaEnviable(g.Cuenta, tipoOrden))
        return FormateaTexto(Idioma.GetTexto(927), g.Codigo, g.Cuenta);
    return {};
}

std::string LibradosEmisor::SustituyeCuenta(int idLibrado, std::string_view cuenta, int tipoOrden,
                                            std::string &aviso)
{
    aviso.clear();
    const auto guardado = m_guardados.find(idLibrado);
    // Any of these conditions leaves the drawee untouched and aviso empty: unknown drawee, same
    // account, line without account, stored account already sendable, or line account not
    // sendable.
    if (guardado == m_guardados.end() || cuenta == guardado->second.Cuenta || SinCuentaCSB(cuenta) ||
        CuentaEnviable(guardado->second.Cuenta, tipoOrden) || !CuentaEnviable(cuenta, tipoOrden))
        return {};
    if (!m_cuenta)
        m_cuenta.emplace("UPDATE [Librados( Datos )] SET Cuenta=? WHERE Id_librado=? AND Block<1;");
    int filas = 0;
    // The account is bound before the key, matching the placeholders.
    if (std::string error = m_cuenta->Texto(cuenta).Entero(idLibrado).Ejecuta(filas); !error.empty())
        return error;
    // Zero rows means the Block guard held; nothing is reported.
    if (filas == 0)
        return {};
    LibradoGuardado &g = guardado->second;
    // The message is formed before the cache changes, so it names the old account and the new one.
    aviso = FormateaTexto(Idioma.GetTexto(kTextoCuentaSustituida), g.Codigo, g.Cuenta, cuenta);
    g.Cuenta = cuenta;
    // The copies read for BuscaEnFichero are updated too, under every issuer, so later lookups see
    // the new account.
    for (auto &[emisor, leidos] : m_comoBanco) {
        const auto [desde, hasta] = leidos.equal_range(ReferenciaBanco(g.Codigo));
        for (auto l = desde; l != hasta; ++l)
            if (l->second.Id == idLibrado)
                l->second.Cuenta = g.Cuenta;
    }
    return {};
}

std::string CuentaRechazada(std::string_view codigo, std::string_view cuenta)
{
    return FormateaTexto(Idioma.GetTexto(kTextoCuentaRechazada), codigo, cuenta);
}

bool CoincideLibrado(int tipoOrden, int idLibrado, const STRLibrado &l)
{
    std::string fila;
    // The last row wins; a failed query leaves fila empty, which counts as no match.
    DBGetData(ConsultaLibrado(idLibrado), [&fila](char *texto, char *, int) { fila = texto; });
    if (fila.empty())
        return false;
    // Compares each column GuardaLibrado would write, cleaned as it would store it, with the
    // stored text. The first difference gives false.
    for (const auto &[columna, valor] : ColumnasLibrado(tipoOrden, l))
        if (CampoMarcado(columna, fila) != valor)
            return false;
    return true;
}
