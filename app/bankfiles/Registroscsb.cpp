// The records of the CSB19 and CSB58 send files.
#include "Registroscsb.h"

#include "General.h"

#include <algorithm>

namespace {

// A record being built: 162 blanks, fields put at their positions (from 1).
class Registro {
public:
    // Starts as exactly kLargoRegistroCSB blanks; every setter below replaces as many bytes as it
    // inserts, so the record length never changes.
    Registro() : m_bytes(kLargoRegistroCSB, ' ') {}

    // Text, left: blank-padded on the right, the first characters kept.
    Registro &Izquierda(size_t desde, size_t ancho, std::string_view texto)
    {
        // Only as many bytes as the text gives are replaced, so a short text leaves the rest of
        // the field as it was: Izquierda(29, 40, "ACME") fills 29-32 and leaves 33-68 blank.
        m_bytes.replace(desde - 1, std::min(ancho, texto.size()), texto.substr(0, ancho));
        return *this;
    }
    // Text, right: blank-padded on the left, the first characters kept.
    Registro &Derecha(size_t desde, size_t ancho, std::string_view texto)
    {
        // The text is cut to the field and set against its right end: Derecha(99, 6, "12") gives n
        // = 2 and starts at index 98 + 6 - 2 = 102, filling positions 103-104.
        const size_t n = std::min(ancho, texto.size());
        m_bytes.replace(desde - 1 + ancho - n, n, texto.substr(0, n));
        return *this;
    }
    // Number: zero-padded on the left; a missing value is all zeros.
    Registro &Numero(size_t desde, size_t ancho, std::string_view digitos)
    {
        // Blanks at both ends are dropped first; an empty or all-blank value becomes an empty
        // view, and find_last_not_of then gives npos, whose + 1 wraps to 0, so it stays empty.
        const size_t primero = digitos.find_first_not_of(' ');
        digitos = primero == std::string_view::npos ? std::string_view() : digitos.substr(primero);
        digitos = digitos.substr(0, digitos.find_last_not_of(' ') + 1);
        // The whole field is zeroed before the digits go right-aligned, so " 8001 " in a 5-wide
        // field gives "08001" and an empty value "00000"; a longer value keeps its first ancho
        // digits.
        m_bytes.replace(desde - 1, ancho, ancho, '0');
        return Derecha(desde, ancho, digitos.substr(0, ancho));
    }
    Registro &Contador(long long valor, size_t desde, size_t ancho)
    {
        // A count wider than its field keeps its leading digits (12345 in 4 gives "1234");
        // TotalGeneral rejects such a count for its 4-digit field.
        return Numero(desde, ancho, std::to_string(valor));
    }
    Registro &Ceros(size_t desde, size_t ancho)
    {
        m_bytes.replace(desde - 1, ancho, ancho, '0');
        return *this;
    }
    Registro &Fecha(size_t desde, const QDate &fecha)
    {
        // An invalid date leaves the six positions blank.
        return fecha.isValid() ? Izquierda(desde, 6, FechaBanco(fecha)) : *this;
    }
    // The stored 20-character account cut into bank, branch, check digits and account.
    Registro &CuentaBancaria(size_t desde, std::string_view cuenta)
    {
        // Each start is clamped to the account's length so substr never throws; a short or empty
        // account leaves the missing parts blank, e.g. 8 characters fill bank and branch only.
        return Izquierda(desde, 4, cuenta.substr(0, 4))
            .Izquierda(desde + 4, 4, cuenta.substr(std::min<size_t>(4, cuenta.size()), 4))
            .Izquierda(desde + 8, 2, cuenta.substr(std::min<size_t>(8, cuenta.size()), 2))
            .Izquierda(desde + 10, 10, cuenta.substr(std::min<size_t>(10, cuenta.size()), 10));
    }
    // Amount: 10 digits of whole units; false when it does not fit.
    bool Importe(size_t desde, long long unidades)
    {
        // Accepts 0 to 9,999,999,999; on false nothing is written and the caller drops the whole
        // record.
        if (unidades < 0 || unidades >= kTopeImporteCSB)
            return false;
        Contador(unidades, desde, 10);
        return true;
    }
    std::string Limpio() { return std::move(LimpiaRegistroCSB(m_bytes)); }

private:
    std::string m_bytes;
};

bool Blanco(std::string_view texto)
{
    // An empty text also counts as blank.
    return texto.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view Trozo(std::string_view texto, size_t desde, size_t largo)
{
    // A start past the end gives an empty view instead of throwing, so a short concept text just
    // yields blank fields.
    return desde < texto.size() ? texto.substr(desde, largo) : std::string_view();
}

} // namespace

// An invalid charge date leaves m_cargo empty, so the CSB19 issuer header keeps positions 23-28
// blank.
RegistrosCSB::RegistrosCSB(int tipoOrden, bool euros, const QDate &hoy, const QDate &fechaCargo)
    : m_tipo(tipoOrden), m_euros(euros), m_hoy(FechaBanco(hoy)),
      m_cargo(fechaCargo.isValid() ? FechaBanco(fechaCargo) : std::string())
{
}

std::string RegistrosCSB::Codigo(std::string_view nif, std::string_view sufijo)
{
    // NIF in indexes 0-8, suffix in 9-11, each cut to its width; a shorter part leaves blanks, so
    // an 8-character NIF with suffix "0" gives the NIF, one blank, "0" and two blanks.
    std::string codigo(12, ' ');
    codigo.replace(0, std::min<size_t>(9, nif.size()), NifMayusculas(nif.substr(0, 9)));
    codigo.replace(9, std::min<size_t>(3, sufijo.size()), sufijo.substr(0, 3));
    return codigo;
}

std::string RegistrosCSB::Codigos(const char *euro, const char *peseta, int dato) const
{
    // Register code by currency followed by the data code: ("56", "06", 80) gives "5680" in a euro
    // file and "0680" in a peseta one; every caller writes it into the 4-position field.
    return std::string(m_euros ? euro : peseta) + std::to_string(dato);
}

std::string TextoImporteCSB(long long unidades, bool euros)
{
    // Pesetas carry no decimals. For euros the cents are left-padded to two digits: 1205 gives
    // "12.05", 5 gives "0.05".
    if (!euros)
        return std::to_string(unidades);
    std::string centimos = std::to_string(unidades % 100);
    return std::to_string(unidades / 100) + "." + std::string(2 - centimos.size(), '0') + centimos;
}

std::string RegistrosCSB::CabeceraPresentador(const PresentadorCSB &p) const
{
    const std::string_view cargo = p.CuentaCargo;
    // Bank and branch are the first 8 characters of the charge account; when both are blank, or
    // the account is empty, each becomes "0000".
    std::string_view banco = Trozo(cargo, 0, 4), oficina = Trozo(cargo, 4, 4);
    if (Blanco(banco) && Blanco(oficina))
        banco = oficina = "0000";
    return Registro()
        .Izquierda(1, 4, Codigos("51", "01", m_tipo == 1 ? 80 : 70))
        .Izquierda(5, 12, Codigo(p.IdNif, p.Sufijo))
        .Izquierda(17, 6, m_hoy)
        .Izquierda(29, 40, p.RazonSocial)
        .Izquierda(89, 4, banco)
        .Izquierda(93, 4, oficina)
        .Limpio();
}

std::string RegistrosCSB::CabeceraOrdenante(const EmisorCSB &e, bool conConcepto) const
{
    Registro r;
    r.Izquierda(1, 4, Codigos("53", "03", m_tipo == 1 ? 80 : 70))
        .Izquierda(5, 12, Codigo(e.IdNif, e.Sufijo))
        .Izquierda(17, 6, m_hoy)
        .Izquierda(29, 40, e.RazonSocial)
        .CuentaBancaria(69, e.CuentaAbono);
    // CSB19 adds the charge date, the procedure and zeros at 109-148; CSB58 takes procedure "06"
    // and the INE code zero-padded at 151-159.
    if (m_tipo == 1)
        r.Izquierda(23, 6, m_cargo).Izquierda(97, 2, conConcepto ? "01" : "02").Ceros(109, 40);
    else
        r.Izquierda(97, 2, "06").Numero(151, 9, e.CodigoNIE);
    return r.Limpio();
}

std::string RegistrosCSB::PrimeraLinea(const ReciboCSB &recibo) const
{
    // Without a concept text the first concept stands in; otherwise the text's first 40
    // characters, the rest going to the optional records. A blank line becomes "." so the field is
    // never empty.
    const std::string_view linea =
        recibo.Concepto.empty() ? std::string_view(recibo.PrimerConcepto) : Trozo(recibo.Concepto, 0, 40);
    return Blanco(linea) ? "." : std::string(linea);
}

std::optional<std::string> RegistrosCSB::Individual(const std::string &codigoEmisor, const ReciboCSB &b) const
{
    Registro r;
    r.Izquierda(1, 4, Codigos("56", "06", m_tipo == 1 ? 80 : 70))
        .Izquierda(5, 12, codigoEmisor)
        .Izquierda(17, 12, b.CodigoReferencia)
        .Izquierda(29, 40, b.RazonSocial)
        .Derecha(99, 6, b.CodDevolucion)
        .Derecha(105, 10, b.RefInterna)
        .Izquierda(115, 40, PrimeraLinea(b));
    // A CSB58 bill without an account gets no account here; Domicilio writes its address record
    // instead.
    if (m_tipo == 1 || !SinCuentaCSB(b.Cuenta))
        r.CuentaBancaria(69, b.Cuenta);
    if (m_tipo == 2)
        r.Fecha(155, b.FVencimiento);
    // The amount is set last; when it does not fit, the record built so far is discarded.
    if (!r.Importe(89, b.Importe))
        return std::nullopt;
    return r.Limpio();
}

std::vector<std::string> RegistrosCSB::Opcionales(const std::string &codigoEmisor, const ReciboCSB &b) const
{
    std::vector<std::string> registros;
    // Five records cover the concept after its first 40 characters, 120 each in three lines: n = 0
    // reads 40-159, n = 4 reads 520-639, so a 640-character concept is used whole, with data codes
    // 81-85 or 71-75.
    for (int n = 0; n < 5; ++n) {
        const size_t desde = 40 + 120 * size_t(n);
        std::string r = Registro()
                            .Izquierda(1, 4, Codigos("56", "06", (m_tipo == 1 ? 81 : 71) + n))
                            .Izquierda(5, 12, codigoEmisor)
                            .Izquierda(17, 12, b.CodigoReferencia)
                            .Izquierda(29, 40, Trozo(b.Concepto, desde, 40))
                            .Izquierda(69, 40, Trozo(b.Concepto, desde + 40, 40))
                            .Izquierda(109, 40, Trozo(b.Concepto, desde + 80, 40))
                            .Limpio();
        // Positions 29-148 are checked on the cleaned record; a record with nothing there is left
        // out, so the data codes returned may skip numbers.
        if (!Blanco(std::string_view(r).substr(28, 120)))
            registros.push_back(std::move(r));
    }
    return registros;
}

std::optional<std::string> RegistrosCSB::Domicilio(const std::string &codigoEmisor, const ReciboCSB &b) const
{
    Registro r;
    r.Izquierda(1, 4, Codigos("56", "06", m_tipo == 1 ? 86 : 76))
        .Izquierda(5, 12, codigoEmisor)
        .Izquierda(17, 12, b.CodigoReferencia);
    if (m_tipo == 1) {
        // CSB19 needs an account holder and at least one of address, town or postcode; otherwise
        // the bill gets no address record.
        if (b.TitularCuenta.empty() || (Blanco(b.Direccion) && Blanco(b.Localidad) && b.CP.empty()))
            return std::nullopt;
        r.Izquierda(29, 40, b.TitularCuenta)
            .Izquierda(69, 40, b.Direccion)
            .Izquierda(109, 35, b.Localidad)
            .Numero(144, 5, b.CP);
    } else {
        // CSB58 writes the address only for a drawee without account, the same case in which
        // Individual leaves the account out.
        if (!SinCuentaCSB(b.Cuenta))
            return std::nullopt;
        r.Izquierda(29, 40, b.Direccion)
            .Izquierda(69, 35, b.Localidad)
            .Numero(104, 5, b.CP)
            .Izquierda(109, 38, b.LocOrdenante)
            .Numero(147, 2, b.CodProvinciaOrdenante)
            .Fecha(149, b.FFormalizacion);
    }
    return r.Limpio();
}

std::optional<std::string> RegistrosCSB::TotalOrdenante(const std::string &codigoEmisor, long long importe,
                                                        long long documentos, long long registros) const
{
    Registro r;
    // Amount at 89-98, individual records at 105-114, all block records at 115-124.
    r.Izquierda(1, 4, Codigos("58", "08", m_tipo == 1 ? 80 : 70))
        .Izquierda(5, 12, codigoEmisor)
        .Contador(documentos, 105, 10)
        .Contador(registros, 115, 10);
    if (!r.Importe(89, importe))
        return std::nullopt;
    return r.Limpio();
}

std::optional<std::string> RegistrosCSB::TotalGeneral(const std::string &codigoPresentador, long long ordenantes,
                                                      long long importe, long long documentos,
                                                      long long registros) const
{
    Registro r;
    r.Izquierda(1, 4, Codigos("59", "09", m_tipo == 1 ? 80 : 70))
        .Izquierda(5, 12, codigoPresentador)
        .Contador(ordenantes, 69, 4)
        .Contador(documentos, 105, 10)
        .Contador(registros, 115, 10);
    // The count is written before the check, but a value over 9999 would have been cut in its
    // 4-digit field, so the record is dropped.
    if (ordenantes > 9999 || !r.Importe(89, importe))
        return std::nullopt;
    return r.Limpio();
}
