// The table objects of the sequential import and their conversions.
#include "Uniimport.h"

#include "Cfgfile.h"
#include "Guardadocumento.h"
#include "General.h"
#include "Librados.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "Registros.h"
#include "Registroscsb.h"
#include "Remesas.h"
#include "Totalesremesa.h"
#include "cp1252.h"
#include "profile.h"
#include "vasqdb.h"

#include <QLocale>
#include <QTime>
#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Twenty zeros: the account a data line leaves empty or marks "-----", and the CSB58 credit with
// no account.
constexpr const char *kCeros = "00000000000000000000";
// Twenty nines: the account NormalizarCuenta gives when it cannot mend one, so the stored value
// shows it was refused.
constexpr const char *kNueves = "99999999999999999999";
// The missing-value mark. ComprobacionEstricta writes it into blank required text fields, and
// NormalizarCuenta and SinCuenta read it as "no account".
constexpr const char *kFalta = "-----";
// What the amount boxes say of an amount with more digits than its currency takes.
constexpr int kDigitosEuros = 426, kDigitosPesetas = 425;
// What the import says of a text that is not an amount, and of a negative one.
constexpr int kNoImporte = 798, kNegativo = 799;
// What it says of a bill without amount or of zero, of a text that is no date, and the
// lines that quote a wrong date and name a missing field.
constexpr int kSinImporte = 875, kImporteCero = 631, kNoFecha = 874, kFechaErronea = 877, kFaltaDato = 876;
// Why a date is refused: a part that is not the layout's digits, a four-digit year out of range.
constexpr int kFormatoFecha = 663, kAnioFecha = 664;
// A drawee before any issuer line; a bill before any issuer or drawee line.
constexpr int kLibradoSinEmisor = 675, kReciboSinEmisor = 676, kReciboSinLibrado = 677;

std::string Texto(int n)
{
    // Every user-facing message goes through the language table by number, so the texts follow the
    // run's language.
    return Idioma.GetTexto(n);
}

std::string LineaError(int linea)
{
    // One memo line naming the data line where a refused value was found. Each report ends with
    // it.
    return FormateaTexto(Texto(619), linea);
}

bool EmpiezaPor(std::string_view texto, std::string_view prefijo)
{
    // substr clamps to the text's length, so a prefix longer than the text compares unequal and
    // never throws.
    return texto.substr(0, prefijo.size()) == prefijo;
}

// Whole units of 10^-decimales as storage text ("-12.05", "1234").
std::string TextoUnidades(long long unidades, int decimales)
{
    // Pesetas have no decimals, so the units are the amount itself. Example: 1234 gives "1234".
    if (decimales == 0)
        return std::to_string(unidades);
    // Two decimals print units / 100 and units % 100 zero-padded, with the sign taken out first so
    // both parts are positive. Example: -1205 gives "-12.05".
    const long long escala = decimales == 2 ? 100 : 1;
    char texto[40];
    std::snprintf(texto, sizeof texto, "%s%lld.%02lld", unidades < 0 ? "-" : "", std::llabs(unidades) / escala,
                  std::llabs(unidades) % escala);
    return texto;
}

int DecimalesTipo(std::string_view tipo)
{
    // Returns the first decimal count from 1 to 4 the type names. Example:
    // "NUMERICO_(2_DECIMALES)" contains "(2_DECIMAL" and gives 2. A type without one gives 0,
    // meaning no scaling.
    for (int d = 1; d <= 4; ++d)
        if (tipo.find("(" + std::to_string(d) + "_DECIMAL") != std::string_view::npos)
            return d;
    return 0;
}

// A text of digits with an optional sign.
bool SoloDigitos(std::string_view texto)
{
    // A lone sign is stripped and then fails the empty check, so "-" and "+" are not digits.
    if (!texto.empty() && (texto[0] == '-' || texto[0] == '+'))
        texto.remove_prefix(1);
    if (texto.empty())
        return false;
    for (char c : texto)
        if (!EsDigito(c))
            return false;
    return true;
}

bool EsTexto(std::string_view tipo)
{
    // Anything neither date nor number is text. Only text fields take "-----" when missing.
    return !EmpiezaPor(tipo, "FECHA") && !EmpiezaPor(tipo, "NUMERICO");
}

// An account field that leaves a CSB58 credit without account: blank, all zeros, the mark of
// a missing value, or not reached by its line.
bool SinCuenta(std::string_view cuenta)
{
    // Blanks are trimmed first. An empty or all-blank field then has no character other than '0'
    // and counts as no account, as "000" does.
    const std::string c = Recorta(cuenta);
    return c == kFalta || c.find_first_not_of('0') == std::string::npos;
}

// The description of a catalogue line ("Cif=10,TEXTO,SI,CIF de la empresa"): the text after
// the third comma of its value, blanks kept.
std::string DescripcionCatalogo(std::string_view linea)
{
    // Skips the name and the first three comma-separated parts of the value. Example:
    // "Cif=10,TEXTO,SI,CIF de la empresa" gives "CIF de la empresa". With fewer than three commas
    // the result is "", and CargarCampos falls back to the field's name.
    size_t i = linea.find('=');
    for (int comas = 0; comas < 3 && i != std::string_view::npos; ++comas)
        i = linea.find(',', i + 1);
    return i == std::string_view::npos ? std::string() : Recorta(linea.substr(i + 1));
}

// Nothing, with the language text saying why in motivo when given.
std::optional<std::string> Rechaza(int *motivo, int texto)
{
    // motivo is optional, so callers that only need success or failure pass null.
    if (motivo)
        *motivo = texto;
    return std::nullopt;
}

// A number written with separators: with the options' decimal separator read as the amount
// boxes read it, after an optional sign; without one, the text as it is.
std::optional<std::string> ConSeparadores(std::string v, bool euros, std::string_view separador, int *motivo)
{
    // With no usable separator option, a text containing "," or "." is returned as given.
    // ConvierteNumerico still applies its negative check to it.
    if (separador != "," && separador != ".")
        return v;
    // v is never empty here, because the caller only sends texts containing "," or ".".
    const bool negativo = v[0] == '-';
    if (negativo || v[0] == '+')
        v.erase(0, 1);
    // The sign is removed before this call so the amount reader sees only the number, read exactly
    // as an amount box of the currency would read it.
    const ImporteTecleado leido = LeeImporteTecleado(v, euros ? kMonedaEuros : kMonedaPesetas, separador[0]);
    if (leido.Rechazo != 0)
        return Rechaza(motivo, leido.Rechazo);
    // A value of only zeros and points keeps no "-", so "-0,00" is zero and not a refused
    // negative.
    const bool cero = leido.SQL.find_first_not_of("0.") == std::string::npos;
    return (negativo && !cero ? "-" : "") + leido.SQL;
}

// A number without separators: digits after an optional sign, scaled by the decimals the
// type names; nothing at all gives 0.
std::optional<std::string> Digitos(const std::string &v, std::string_view tipo, bool euros, int *motivo)
{
    const int decimales = euros ? 2 : 0;
    // An empty value is zero in the currency's form: "0.00" in euros, "0" in pesetas.
    if (v.empty())
        return TextoUnidades(0, decimales);
    if (!SoloDigitos(v))
        return Rechaza(motivo, kNoImporte);
    const int escala = DecimalesTipo(tipo);
    const bool signo = v[0] == '-' || v[0] == '+';
    std::string digitos = signo ? v.substr(1) : v;
    // Scaling inserts the point escala digits from the right, padding with zeros first. Example
    // with 2 decimals: "1234" gives "12.34", and "5" is padded to "005" and gives "0.05".
    if (escala > 0) {
        if (int(digitos.size()) <= escala)
            digitos.insert(0, size_t(escala + 1) - digitos.size(), '0');
        digitos.insert(digitos.size() - size_t(escala), ".");
    }
    // Digits alone always read: what does not is more than the currency takes, also once rounded.
    long long unidades = 0;
    // Only "-" is passed on as a sign, since "+" changes nothing. LeeImporteSQL rounds to the
    // currency's decimals, and anything at or above kTopeImporteCSB units is refused with the
    // currency's too-many-digits text.
    if (LeeImporteSQL((v[0] == '-' ? "-" : "") + digitos, decimales, unidades) != LecturaImporte::Correcta ||
        std::llabs(unidades) >= kTopeImporteCSB)
        return Rechaza(motivo, euros ? kDigitosEuros : kDigitosPesetas);
    return TextoUnidades(unidades, decimales);
}

} // namespace

void EntornoImportacion::Avisa(const std::string &texto) const
{
    // An unset callback drops the message without error, so tests or silent runs can leave it
    // empty.
    if (Mensaje)
        Mensaje(texto);
}

void EntornoImportacion::Registra(const std::string &texto) const
{
    if (Log)
        Log(texto);
}

// ---- Conversions ----

std::string ConvertirFecha(std::string_view texto, std::string_view formato, int *motivo)
{
    // Every refusal sets motivo and yields "", which callers read as "no date".
    const auto rechaza = [motivo](int texto) {
        Rechaza(motivo, texto);
        return std::string();
    };
    // Day, month and year in the layout's order: where each starts and its digits.
    struct Parte {
        char Letra = 0;
        size_t Desde = 0, Largo = 0;
        std::string Cifras;
    };
    std::array<Parte, 3> partes;
    // Only the first 11 characters of the layout are used. Each of D, M and A must appear in them,
    // or the layout cannot place that part.
    formato = formato.substr(0, 11);
    for (size_t k = 0; k < partes.size(); ++k) {
        Parte &p = partes[k];
        p.Letra = "DMA"[k];
        p.Desde = formato.find(p.Letra);
        // The count of each letter is the width of that part in an unseparated date. Example:
        // "DDMMAA" gives 2, 2 and 2.
        p.Largo = size_t(std::count(formato.begin(), formato.end(), p.Letra));
        if (p.Desde == std::string_view::npos)
            return rechaza(kNoFecha);
    }
    // Parts are put in their order in the layout, so the k-th slice or piece of the text goes to
    // the k-th part. Example: "AAAAMMDD" reads the year first.
    std::sort(partes.begin(), partes.end(), [](const Parte &a, const Parte &b) { return a.Desde < b.Desde; });
    const std::string limpio = Recorta(texto);
    std::vector<std::string> trozos(1);
    // Any of "/", "-" or "," separates pieces, and they may be mixed. An empty piece fails the
    // length check below.
    for (char c : limpio) {
        if (c == '/' || c == '-' || c == ',')
            trozos.emplace_back();
        else
            trozos.back() += c;
    }
    if (trozos.size() == 1) {
        // Unseparated: exactly the layout's digits, each part in its place.
        size_t desde = 0;
        for (Parte &p : partes) {
            // min keeps substr from throwing on a short text. A short text then fails the
            // total-length check.
            p.Cifras = limpio.substr(std::min(desde, limpio.size()), p.Largo);
            desde += p.Largo;
        }
        // Example: layout "DDMMAA" with "010224" gives "01", "02", "24". With "0102245" the total
        // 6 differs from the length 7, so the date is refused.
        if (desde != limpio.size())
            return rechaza(kFormatoFecha);
    } else if (trozos.size() == 3) {
        // Separated: each part read whole.
        for (size_t k = 0; k < 3; ++k)
            partes[k].Cifras = trozos[k];
    } else {
        return rechaza(kFormatoFecha);
    }
    int dia = 0, mes = 0, anio = 0;
    size_t cifrasAnio = 0;
    for (const Parte &p : partes) {
        // Digits alone: one or two for the day and the month, two or four for the year.
        const size_t n = p.Cifras.size();
        // Example: "1/1/24" passes, while "001/1/24" and "1/1/202" are refused with kFormatoFecha.
        if (!(p.Letra == 'A' ? n == 2 || n == 4 : n == 1 || n == 2) ||
            p.Cifras.find_first_not_of("0123456789") != std::string::npos)
            return rechaza(kFormatoFecha);
        (p.Letra == 'D' ? dia : p.Letra == 'M' ? mes : anio) = Numero(p.Cifras);
        if (p.Letra == 'A')
            cifrasAnio = n;
    }
    // Two-digit years pivot at 71: "70" gives 2070 and "71" gives 1971.
    if (cifrasAnio == 2)
        anio += anio < 71 ? 2000 : 1900;
    else if (anio < 1900 || anio > 2099)
        return rechaza(kAnioFecha);
    const QDate fecha(anio, mes, dia);
    // QDate rejects days the calendar lacks, so "31/02/2024" passes every format check but is
    // refused here with kNoFecha.
    return fecha.isValid() ? FechaSQL(fecha) : rechaza(kNoFecha);
}

std::optional<std::string> ConvierteNumerico(std::string_view valor, std::string_view tipo, bool euros,
                                             std::string_view separador, int *motivo)
{
    std::string v;
    // Every blank is dropped, including those inside the number. Example: "1 234" is read as
    // "1234".
    for (char c : valor)
        if (c != ' ')
            v += c;
    // A sign at the end, as accounting exports write a negative amount; never two signs.
    if (v.size() > 1 && v.back() == '-') {
        v.pop_back();
        if (v[0] == '-' || v[0] == '+')
            return Rechaza(motivo, kNoImporte);
        v.insert(0, "-");
    }
    // The presence of a separator decides the path: "12,5" goes through the options' separator,
    // while "1250" is scaled by the type's decimals.
    std::optional<std::string> numero = v.find_first_of(",.") != std::string::npos
                                            ? ConSeparadores(v, euros, separador, motivo)
                                            : Digitos(v, tipo, euros, motivo);
    // The send file takes no negative amount: a bill never stores one.
    if (numero && numero->front() == '-' && numero->find_first_of("123456789") != std::string::npos)
        return Rechaza(motivo, kNegativo);
    return numero;
}

std::optional<std::string> ConvierteValor(std::string_view valor, std::string_view tipo, bool euros,
                                          std::string_view separador, int *motivo)
{
    if (EmpiezaPor(tipo, "FECHA")) {
        // The empty value also lands here, since it has no character outside the set. A blank or
        // all-zero date is stored as no date instead of being refused.
        if (valor.find_first_not_of("0/-, ") == std::string_view::npos)
            return std::string();
        // The layout starts after the six characters of "FECHA_". Example: "FECHA_DDMMAA" gives
        // "DDMMAA". min keeps substr within a shorter type.
        const std::string fecha = ConvertirFecha(valor, tipo.substr(std::min<size_t>(6, tipo.size())), motivo);
        return fecha.empty() ? std::nullopt : std::optional<std::string>(fecha);
    }
    if (EmpiezaPor(tipo, "NUMERICO"))
        return ConvierteNumerico(valor, tipo, euros, separador, motivo);
    return std::string(valor);
}

std::string NormalizarCuenta(std::string_view cuenta, bool &corregida)
{
    corregida = false;
    // Only the first 20 characters count, so anything after them is ignored without marking the
    // account corrected.
    std::string r(cuenta.substr(0, 20));
    // An empty or "-----" account becomes zeros without being marked as corrected.
    if (r.empty() || r == kFalta)
        return kCeros;
    for (char &c : r)
        if (c == ' ') {
            c = '0';
            corregida = true;
        }
    // "**" at the 9th and 10th characters marks control digits left for the import to compute.
    const bool asteriscos = r.size() >= 10 && r[8] == '*' && r[9] == '*';
    if (!asteriscos) {
        bool valida = r.size() == 20;
        for (char c : r)
            valida = valida && EsDigito(c);
        if (!valida) {
            corregida = true;
            return kNueves;
        }
    } else if (!corregida) {
        // The parts are the bank (4 characters), the branch (4) and the account number after the
        // control digits. An empty result means they cannot give control digits, and the account
        // becomes nines.
        const std::string digitos = CalcDigitosControl(r.substr(0, 4), r.substr(4, 4), r.substr(10));
        if (digitos.empty()) {
            corregida = true;
            return kNueves;
        }
        r.replace(8, 2, digitos);
    }
    return r;
}

// ---- _Tabla ----

_Tabla::_Tabla(EntornoImportacion &entorno, std::string tabla) : m_entorno(entorno), m_tabla(std::move(tabla)) {}

void _Tabla::CargarCampos()
{
    m_campos.clear();
    // Only CSB58 and CSB19 runs have a marker, so in other runs only "SI" makes a field required.
    const std::string marca = m_entorno.Tipos_orden == "CSB58" ? "58" : m_entorno.Tipos_orden == "CSB19" ? "19" : "";
    for (const std::string &linea : profile::readSectionLines(m_entorno.Catalogo, m_tabla)) {
        // Parts are read by position: 0 the name, 2 the type, 3 the requirement mark. The line is
        // cut at 255 characters before splitting.
        const std::vector<std::string> p = SepararValores(linea.substr(0, 255), 4);
        Campo c;
        c.Nombre = p[0];
        // The link has the form the data entries use, "[table].column". TomarDato matches entries
        // to fields by it.
        c.Enlace = "[" + m_tabla + "]." + p[0];
        c.Tipo = p[2];
        c.Descripcion = DescripcionCatalogo(linea);
        if (c.Descripcion.empty())
            c.Descripcion = c.Nombre;
        c.Requerido = p[3] == "SI" || (!marca.empty() && p[3] == marca);
        m_campos.push_back(std::move(c));
    }
}

bool _Tabla::TomarDato(const EntradaImportacion &entrada, const std::string &valor, int rechazo)
{
    // The closing entry has no link and is never taken by any table.
    if (!entrada.Enlace)
        return false;
    for (Campo &c : m_campos) {
        if (c.Enlace != *entrada.Enlace)
            continue;
        if (c.Presente)
            m_entorno.Avisa(c.Nombre + Texto(555) + m_tabla + "  " + Texto(511) + " " + std::to_string(entrada.Linea));
        c.Valor = valor;
        // Texto keeps the file's own text for reports even when the conversion refused it and
        // Valor is empty.
        c.Texto = Recorta(entrada.Valor);
        c.Rechazo = rechazo;
        c.Presente = true;
        c.Linea = entrada.Linea;
        return true;
    }
    return false;
}

const _Tabla::Campo *_Tabla::Busca(std::string_view campo) const
{
    for (const Campo &c : m_campos)
        if (c.Nombre == campo)
            return &c;
    return nullptr;
}

void _Tabla::AsignarValor(std::string_view campo, std::string_view valor)
{
    // Reuses the const lookup and drops const to write. The field belongs to this object's own
    // vector. An unknown field name changes nothing.
    if (Campo *c = const_cast<Campo *>(Busca(campo))) {
        // Texto and Linea are left alone, so an assigned value has no file line and does not move
        // Linea().
        c->Valor = valor;
        c->Rechazo = 0;
        c->Presente = true;
    }
}

void _Tabla::Limpiar()
{
    // Only the record's values are cleared. The field list stays, so pointers into m_campos (as
    // _Recibo's concept fields) remain valid.
    for (Campo &c : m_campos) {
        c.Valor.clear();
        c.Texto.clear();
        c.Rechazo = 0;
        c.Presente = false;
        c.Linea = 0;
    }
}

std::string _Tabla::Valor(std::string_view campo) const
{
    const Campo *c = Busca(campo);
    return c ? c->Valor : std::string();
}

std::string _Tabla::TextoFichero(std::string_view campo) const
{
    const Campo *c = Busca(campo);
    return c ? c->Texto : std::string();
}

int _Tabla::Rechazo(std::string_view campo) const
{
    const Campo *c = Busca(campo);
    return c ? c->Rechazo : 0;
}

std::string _Tabla::Recortado(std::string_view campo) const
{
    return Recorta(Valor(campo));
}

int _Tabla::LineaCampo(std::string_view campo) const
{
    const Campo *c = Busca(campo);
    return c ? c->Linea : 0;
}

int _Tabla::Linea() const
{
    int linea = 0;
    for (const Campo &c : m_campos)
        if (c.Presente && c.Linea > 0 && (linea == 0 || c.Linea < linea))
            linea = c.Linea;
    return linea;
}

bool _Tabla::IdActual(int &id) const
{
    // id holds the last value even when m_tieneId is false. Callers must check the return value.
    id = m_id;
    return m_tieneId;
}

bool _Tabla::ComprobarRequeridos() const
{
    bool completo = true;
    for (const Campo &c : m_campos)
        if (c.Requerido && !c.Presente) {
            m_entorno.Avisa(FormateaTexto(Texto(kFaltaDato), c.Descripcion, Linea()));
            completo = false;
        }
    // An empty field list, as when the catalogue lacks the table's section, also fails.
    return completo && !m_campos.empty();
}

bool _Tabla::ComprobacionEstricta()
{
    bool completo = true;
    for (Campo &c : m_campos)
        if (c.Requerido && (!c.Presente || Recorta(c.Valor).empty())) {
            m_entorno.Avisa(FormateaTexto(Texto(kFaltaDato), c.Descripcion, Linea()));
            // Only text fields get "-----". A missing date or number stays blank.
            if (EsTexto(c.Tipo))
                c.Valor = kFalta;
            completo = false;
        }
    return completo && !m_campos.empty();
}

bool _Tabla::Normaliza(std::string_view campo)
{
    bool corregida = false;
    // A missing field reads "", which becomes zeros, but AsignarValor then finds no field and
    // nothing changes.
    AsignarValor(campo, NormalizarCuenta(Valor(campo), corregida));
    return corregida;
}

bool _Tabla::NifAdmitido()
{
    // An empty reason means the NIF is accepted.
    const std::string motivo = MotivoNif(Valor("Id_nif"));
    if (motivo.empty())
        return true;
    m_entorno.Avisa(motivo);
    m_entorno.Avisa(LineaError(LineaCampo("Id_nif")));
    ++m_cuenta.Erroneos;
    // The id is dropped so records that depend on this one (issuers under a presenter) are not
    // stored under a stale parent.
    QuitaId();
    Limpiar();
    return false;
}

bool _Tabla::Falla()
{
    // Fallo tells the caller to roll back the whole transaction. It always returns false, so
    // Guardar can end with `return Falla();`.
    m_entorno.Fallo = true;
    QuitaId();
    return false;
}

// ---- Companies, presenters, issuers ----

_Empresa::_Empresa(EntornoImportacion &entorno)
    : _Tabla(entorno, "_Empresas( Datos )"), m_csb58(entorno.Tipos_orden != "CSB19")
{
    // Starting with the main window's company lets presenters be found before the file gives any
    // company line.
    if (entorno.IdEmpresa > 0)
        PonId(entorno.IdEmpresa);
    CargarCampos();
}

bool _Empresa::Guardar()
{
    // An incomplete company drops its id, so every presenter that follows is refused until a
    // complete company line comes.
    if (!ComprobarRequeridos()) {
        ++m_cuenta.Erroneos;
        m_entorno.Avisa(Texto(535));
        QuitaId();
        Limpiar();
        return false;
    }
    Normaliza("Cuenta");
    // Companies are matched per user by trimmed CIF. A match is counted as repeated, and its data
    // from the file is not stored.
    const int id = BuscaEmpresaCif(m_entorno.IdUsuario, Recortado("Cif"));
    if (id > 0) {
        // A CIF of a company other than the current one marks the run's company as not current and
        // keeps its name for the caller.
        if (id != m_id) {
            m_nombre = Recortado("Nombre");
            m_actual = false;
        }
        PonId(id);
        ++m_cuenta.Repetidos;
        m_entorno.Avisa(Texto(537));
        Limpiar();
        return true;
    }
    const int nuevo = AltaEmpresa(m_entorno.IdUsuario, Recortado("Cif"), Recortado("Nombre"), Recortado("Cuenta"));
    // A non-positive id means the insert was refused.
    if (nuevo <= 0)
        return Falla();
    PonId(nuevo);
    // Refreshed from the run's order type for each newly stored company.
    m_csb58 = m_entorno.Tipos_orden != "CSB19";
    m_actual = false;
    m_nombre = Recortado("Nombre");
    Limpiar();
    ++m_cuenta.Importados;
    return true;
}

_Presentador::_Presentador(EntornoImportacion &entorno, const _Empresa &empresa)
    : _Tabla(entorno, "_Presentadores( Datos )"), m_empresa(empresa)
{
    CargarCampos();
}

bool _Presentador::Guardar()
{
    // One already stored is used as it is: only a new one needs every required field.
    const int id = m_empresa.TieneId() && !Recortado("Id_nif").empty()
                       ? BuscaPresentadorNif(m_empresa.Id(), Recortado("Id_nif"), Recortado("Sufijo"),
                                             m_entorno.Tipos_orden)
                       : 0;
    if (id > 0) {
        ++m_cuenta.Repetidos;
        m_entorno.Avisa(Texto(538));
        PonId(id);
        Limpiar();
        return true;
    }
    if (!ComprobarRequeridos()) {
        ++m_cuenta.Erroneos;
        QuitaId();
        m_entorno.Avisa(Texto(536));
        return false;
    }
    // Required data is checked before the company, so an incomplete presenter reports only the
    // missing data.
    if (!m_empresa.TieneId()) {
        ++m_cuenta.Erroneos;
        QuitaId();
        m_entorno.Avisa(Texto(526));
        return false;
    }
    if (!NifAdmitido())
        return false;
    // The stored order type follows the company's mode, not the file's.
    const std::string orden = m_empresa.Csb58() ? "CSB58" : "CSB19";
    const int nuevo =
        AltaPresentador(m_empresa.Id(), Recortado("Id_nif"), orden, Recortado("Sufijo"), Recortado("Razon_social"));
    if (nuevo <= 0)
        return Falla();
    PonId(nuevo);
    Limpiar();
    ++m_cuenta.Importados;
    return true;
}

_Emisor::_Emisor(EntornoImportacion &entorno, const _Presentador &presentador)
    : _Tabla(entorno, "_Emisores( Datos )"), m_presentador(presentador)
{
    CargarCampos();
}

bool _Emisor::Guardar()
{
    // Charge account, its description and alias carry over within the run. Example: an issuer line
    // with a blank Alias after one giving Alias "X" takes "X", and a given value replaces the
    // remembered one.
    const std::pair<const char *, std::string *> recordados[] = {
        {"Cuenta_cargo", &m_cargo}, {"Desc_cuenta", &m_descripcion}, {"Alias", &m_alias}};
    for (const auto &[campo, recordado] : recordados) {
        if (Valor(campo).empty())
            AsignarValor(campo, *recordado);
        else
            *recordado = Valor(campo);
    }
    // One already stored is used as it is: only a new one needs every required field.
    const int id = m_presentador.TieneId() && !Recortado("Id_nif").empty()
                       ? BuscaEmisorNif(m_presentador.Id(), Recortado("Id_nif"), Recortado("Sufijo"))
                       : 0;
    // A found issuer is counted as repeated with no message, and its fields from the file are not
    // stored.
    if (id > 0) {
        ++m_cuenta.Repetidos;
        PonId(id);
        Limpiar();
        return true;
    }
    if (!ComprobarRequeridos()) {
        QuitaId();
        ++m_cuenta.Erroneos;
        m_entorno.Avisa(Texto(552));
        return false;
    }
    Normaliza("Cuenta_abono");
    // No message is given here, since the failed presenter has already reported why.
    if (!m_presentador.TieneId()) {
        ++m_cuenta.Erroneos;
        QuitaId();
        return false;
    }
    if (!NifAdmitido())
        return false;
    const int nuevo = AltaEmisor(m_presentador.Id(), Recortado("Id_nif"), Recortado("Sufijo"), Recortado("Razon_social"),
                                 Recortado("Cuenta_abono"), Recortado("Cuenta_cargo"), Recortado("Desc_cuenta"),
                                 Recortado("Alias"), Recortado("Codigo_NIE"));
    if (nuevo <= 0)
        return Falla();
    PonId(nuevo);
    ++m_cuenta.Importados;
    Limpiar();
    return true;
}

// ---- Batches, drawees, bills ----

_Remesa::_Remesa(EntornoImportacion &entorno, const _Empresa &empresa, const _Emisor &emisor)
    : _Tabla(entorno, "Remesas()"), m_empresa(empresa), m_emisor(emisor)
{
}

std::string _Remesa::Moneda() const
{
    // The batch's currency is the run's, shared with the bill amounts' decimals.
    return m_entorno.Euros ? kMonedaEuros : kMonedaPesetas;
}

bool _Remesa::Guardar()
{
    // The previous batch is closed first, so each batch line ends the one before even when the new
    // one cannot open.
    Finalizar();
    if (!m_emisor.TieneId()) {
        QuitaId();
        return false;
    }
    // The description stamps the current date and time. The time text is converted to Windows-1252
    // like every stored text.
    const QString hora = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    DatosRemesaEditada remesa;
    remesa.Id_emisor = m_emisor.Id();
    remesa.Id_moneda = Moneda();
    // CSB58 batches always carry issue data; CSB19 batches carry it only when the bills are issued
    // as invoices.
    remesa.Con_emision = m_empresa.Csb58() || m_entorno.EmisionFactura;
    remesa.Descripcion =
        "IMPORTACION: " + FechaUsuario(QDate::currentDate()) + " " + cp1252::fromUtf8(hora.toStdString());
    const int id = InsertaRemesa(remesa);
    if (id <= 0)
        return Falla();
    PonId(id);
    ++m_cuenta.Importados;
    return true;
}

void _Remesa::Finalizar()
{
    // After a failure nothing more is written, since the caller rolls back anyway.
    if (m_tieneId && !m_entorno.Fallo) {
        int filas = 0;
        if (m_recibos > 0) {
            // A non-empty returned text means the statement was refused. The note of the data file
            // must touch exactly one row, or the run fails.
            if (!ActualizaTotalesRemesa(std::to_string(m_id), Moneda()).empty() ||
                (!m_entorno.Huella.empty() &&
                 (!m_anota.Anota(m_id, m_entorno.Huella, filas).empty() || filas != 1)))
                Falla();
        } else {
            // A batch that received no bill is deleted, and its import is uncounted.
            if (!DBExecSQL(FormatoSQL("DELETE * FROM [Remesas()] WHERE Id_remesa=%d;", m_id), filas).empty())
                Falla();
            else
                --m_cuenta.Importados;
        }
    }
    // The id is always dropped and the count reset, so a second call does nothing.
    QuitaId();
    m_recibos = 0;
}

_Librado::_Librado(EntornoImportacion &entorno, const _Emisor &emisor)
    : _Tabla(entorno, "Librados( Datos )"), m_emisor(emisor)
{
    CargarCampos();
}

bool _Librado::Guardar()
{
    m_erroneo = false;
    // Missing data makes the drawee erroneous but still storable. The error is counted once, even
    // if the issuer check below also fails.
    if (!ComprobacionEstricta()) {
        m_erroneo = true;
        ++m_cuenta.Erroneos;
    }
    if (!m_emisor.TieneId()) {
        m_entorno.Avisa(FormateaTexto(Texto(kLibradoSinEmisor), Recortado("Codigo_referencia")));
        m_entorno.Avisa(LineaError(Linea()));
        if (!m_erroneo)
            ++m_cuenta.Erroneos;
        QuitaId();
        Limpiar();
        return false;
    }
    const std::string dada = Valor("Cuenta");
    const int tipoOrden = GetTipoOrden(m_entorno.Tipos_orden);
    bool corregida = false;
    // For order type 2, a blank, zero or "-----" account stands for a credit without account and
    // is stored as zeros, not mended.
    if (tipoOrden == 2 && SinCuenta(dada))
        AsignarValor("Cuenta", kCeros); // a credit without account, as the CSB58 records send it
    else
        corregida = Normaliza("Cuenta");
    // A missing account is not judged as unsendable. Only a given one is.
    const bool falta = dada.empty() || dada == kFalta; // where one is required the strict check named it
    // A rejected account is reported but still stored as normalised (zeros or nines). The drawee
    // is marked erroneous, so its bills go out inactive.
    const bool rechazada = corregida || (!falta && !CuentaEnviable(Valor("Cuenta"), tipoOrden));
    if (rechazada) {
        m_erroneo = true;
        m_entorno.Avisa(Texto(612));
        m_entorno.Avisa(CuentaRechazada(Recortado("Codigo_referencia"), TextoFichero("Cuenta")));
        m_entorno.Avisa(LineaError(LineaCampo("Cuenta")));
    }
    int id = 0;
    // Drawees are matched per issuer by the cleaned reference. A non-empty returned text means the
    // lookup was refused.
    if (!m_sentencias.Busca(m_emisor.Id(), LimpiaTexto(Recortado("Codigo_referencia")), id).empty())
        return Falla();
    if (id > 0) {
        // A stored account that cannot be sent takes the line's; else the stored drawee stays
        // as it is, and a bill that would go out on another account is erroneous.
        std::string sustituida;
        // A rejected account never replaces the stored one.
        if (!rechazada && !m_sentencias.SustituyeCuenta(id, Recortado("Cuenta"), tipoOrden, sustituida).empty())
            return Falla();
        if (!sustituida.empty())
            m_entorno.Avisa(sustituida);
        const std::string distinta =
            m_sentencias.CuentaDistinta(id, Recortado("Cuenta"), tipoOrden);
        if (!distinta.empty()) {
            m_erroneo = true;
            m_entorno.Avisa(distinta);
            m_entorno.Avisa(LineaError(LineaCampo("Codigo_referencia")));
        }
        PonId(id);
        // A found drawee counts as repeated even when marked erroneous.
        ++m_cuenta.Repetidos;
        Limpiar();
        return true;
    }
    STRLibrado l;
    l.Codigo_referencia = Recortado("Codigo_referencia");
    l.Razon_social = Recortado("Razon_social");
    l.PonCuenta(Recortado("Cuenta"));
    l.Titular_cuenta = Recortado("Titular_cuenta");
    l.Direccion = Recortado("Direccion");
    l.CP = Recortado("CP");
    l.Localidad = Recortado("Localidad");
    l.Provincia = Recortado("Provincia");
    l.Loc_ordenante = Recortado("Loc_ordenante");
    l.Cod_provincia_ordenante = Recortado("Cod_provincia_ordenante");
    int nuevo = 0;
    // Any result other than Insertado fails the run. The message goes only to the log.
    if (m_sentencias.Inserta(tipoOrden, m_emisor.Id(), nuevo, l) != ResultadoLibrado::Insertado) {
        m_entorno.Registra(Texto(554));
        ++m_cuenta.Erroneos;
        Limpiar();
        return Falla();
    }
    PonId(nuevo);
    ++m_cuenta.Importados;
    Limpiar();
    return true;
}

_Recibo::_Recibo(EntornoImportacion &entorno, _Remesa &remesa, const _Librado &librado)
    : _Tabla(entorno, "Documentos()"), m_remesa(remesa), m_librado(librado)
{
    CargarCampos();
    // Keeps pointers to those of Concepto1..Concepto16 the catalogue has, in order. They stay
    // valid only while m_campos is not refilled; a later CargarCampos would leave them dangling.
    for (int n = 1; n <= 16; ++n)
        if (const Campo *c = Busca("Concepto" + std::to_string(n)))
            m_conceptos.push_back(c);
}

std::string _Recibo::Concepto() const
{
    std::string concepto;
    // The parts are joined untrimmed with no separator, so their blanks carry through.
    for (const Campo *c : m_conceptos)
        concepto += c->Valor;
    return concepto;
}

void _Recibo::Refusa(const std::string &titulo, int motivo, std::string_view campo)
{
    m_entorno.Avisa(titulo);
    if (motivo != 0)
        m_entorno.Avisa(Texto(motivo));
    m_entorno.Avisa(LineaError(LineaCampo(campo)));
}

bool _Recibo::Importe(long long &unidades)
{
    // A conversion refusal is kept as the reason. LeeImporteSQL runs only on a converted value.
    int motivo = Rechazo("Importe");
    const bool leido =
        motivo == 0 && LeeImporteSQL(Valor("Importe"), m_entorno.Euros ? 2 : 0, unidades) == LecturaImporte::Correcta;
    if (leido && unidades != 0)
        return true;
    const std::string texto = TextoFichero("Importe");
    // Example: a blank amount converts to "0.00", reads as 0 and, with no file text, gets
    // kSinImporte. "0,00" gets kImporteCero instead.
    if (leido)
        motivo = texto.empty() ? kSinImporte : kImporteCero;
    // A reason of 0, an unreadable value with no conversion refusal, adds no reason line.
    Refusa(Texto(292) + (texto.empty() ? "" : " " + texto), motivo, "Importe");
    unidades = 0;
    return false;
}

bool _Recibo::Guardar()
{
    // A bill whose drawee had missing data or an account that cannot be sent, or whose
    // amount or dates cannot be what the file means, is erroneous (never active, out of the
    // batch totals); one without its own required data is inactive. Either counts once
    // among the erroneous.
    int situacion = m_librado.Erroneo() ? 1 : 0;
    const bool completo = ComprobacionEstricta();
    if (!completo)
        m_entorno.Registra(Texto(553));
    // Without a batch, the bill is reported as lacking an issuer; with a batch but no drawee, as
    // lacking a drawee.
    if (!m_remesa.TieneId() || !m_librado.TieneId()) {
        m_entorno.Avisa(Texto(m_remesa.TieneId() ? kReciboSinLibrado : kReciboSinEmisor));
        m_entorno.Avisa(LineaError(Linea()));
        ++m_cuenta.Erroneos;
        QuitaId();
        Limpiar();
        return false;
    }
    long long unidades = 0;
    if (!Importe(unidades))
        situacion = 1;
    // Rechazo is non-zero only for a field found in the catalogue, so Busca never returns null
    // here.
    for (const char *fecha : {"F_formalizacion", "F_vencimiento"})
        if (const int motivo = Rechazo(fecha); motivo != 0) {
            Refusa(FormateaTexto(Texto(kFechaErronea), Busca(fecha)->Descripcion, TextoFichero(fecha)), motivo, fecha);
            situacion = 1;
        }
    // Erroneous bills are counted too, so a batch holding only erroneous bills is kept and not
    // deleted.
    m_remesa.SumaRecibo();
    // A refused amount is stored as zero units.
    const std::string importeSQL = TextoUnidades(unidades, m_entorno.Euros ? 2 : 0);

    FilaDocumento fila;
    fila.IdRemesa = m_remesa.Id();
    fila.IdLibrado = m_librado.Id();
    fila.Importe = importeSQL;
    fila.Contravalor = GetContravalorSinFormato(importeSQL, m_remesa.Moneda());
    fila.CodDevolucion = LimpiaTexto(Valor("Cod_devolucion"));
    fila.RefInterna = LimpiaTexto(Valor("Ref_interna"));
    fila.PrimerConcepto = LimpiaTexto(Valor("Primer_concepto"));
    // A date that is not one is not stored: the file's text stays in the report.
    const auto fecha = [this](const char *campo) { return Rechazo(campo) ? QDate() : LeeFechaSQL(Valor(campo)); };
    fila.Formalizacion = fecha("F_formalizacion");
    fila.Vencimiento = fecha("F_vencimiento");
    fila.Activo = completo && situacion == 0;
    fila.Situacion = situacion;
    const std::string concepto = Concepto();
    if (!Recorta(concepto).empty()) {
        int filas = 0;
        // The concept row is inserted before the bill, and its id comes from the last insert on
        // this connection. No other insert may run in between.
        if (!m_altaConcepto.Texto(LimpiaTexto(ConceptoAlmacenado(concepto))).Ejecuta(filas).empty() || filas != 1)
            return Falla();
        fila.IdConcepto = int(VASQ_GetLastInsertID());
    }
    const int clave = m_alta.Inserta(fila);
    if (clave <= 0) {
        m_entorno.Registra(Texto(553));
        ++m_cuenta.Erroneos;
        Limpiar();
        return Falla();
    }
    ++m_cuenta.Importados;
    // An inactive bill is counted both as imported and as erroneous.
    if (!fila.Activo)
        ++m_cuenta.Erroneos;
    PonId(clave);
    Limpiar();
    return true;
}
