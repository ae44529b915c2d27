// The revalidation of a bill stored as incomplete.
#include "General.h"

#include "Cfgfile.h"
#include "itemproto.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// The whole text as an integer; -1 when it is no number.
int Entero(std::string_view texto)
{
    // from_chars rejects empty text and non-digits, and the check that fin reached the end rejects
    // trailing characters, so "12a" and "" both give -1 while "42" gives 42.
    int valor = 0;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return error == std::errc() && fin == texto.data() + texto.size() ? valor : -1;
}

bool EsProvincia(std::string_view texto)
{
    // "07" reads as 7 and passes; "00", "53" and the -1 of a non-number all fail the 1 to 52
    // range.
    const int provincia = Entero(texto);
    return provincia >= 1 && provincia <= 52;
}

bool CodigoPostalValido(const std::string &cp)
{
    // Only the first two characters are read as the province, after a length check of at least
    // five: "28001" passes through "28", while "00123" and "2800" fail.
    return cp.size() >= 5 && EsProvincia(std::string_view(cp).substr(0, 2));
}

// The control digits computed from bank, branch and account equal the account's own
// (an empty account passes: both sides are empty).
bool DigitosCorrectos(const std::string &cuenta)
{
    // A start past the end gives an empty piece and substr clips a short tail, so a short account
    // gives short pieces instead of throwing. For twenty digits the pieces are 0-3, 4-7, the
    // control pair 8-9 and 10-19.
    const auto parte = [&cuenta](size_t desde, size_t largo) {
        return desde < cuenta.size() ? cuenta.substr(desde, largo) : std::string();
    };
    return CalcDigitosControl(parte(0, 4), parte(4, 4), parte(10, 10)) == parte(8, 2);
}

// The drawee's texts are read as stored (the query marks them).
bool ValidoCSB19()
{
    // GetFieldMarcado drops the leading dot the query put before each drawee column, so a stored
    // value comes back unchanged and a NULL column comes back empty.
    const std::string cuenta = GetFieldMarcado("Cuenta"), titular = GetFieldMarcado("Titular_cuenta"),
                      nombre = GetFieldMarcado("Razon_social");
    // An account with matching control digits, a reference and a name are always required.
    bool valido = !cuenta.empty() && DigitosCorrectos(cuenta) && !GetFieldMarcado("Codigo_referencia").empty() &&
                  !nombre.empty();
    // A holder given and different from the drawee's name also requires the address, locality,
    // province and a postal code that passes CodigoPostalValido.
    if (!titular.empty() && titular != nombre)
        valido = valido && !GetFieldMarcado("Direccion").empty() && !GetFieldMarcado("Localidad").empty() &&
                 !GetFieldMarcado("Provincia").empty() && CodigoPostalValido(GetFieldMarcado("CP"));
    return valido;
}

bool ValidoCSB58()
{
    const std::string cuenta = GetFieldMarcado("Cuenta");
    // The due date is read unmarked, through NullToEmpty, so a NULL date counts as empty.
    bool valido = !GetFieldMarcado("Codigo_referencia").empty() && !GetFieldMarcado("Razon_social").empty() &&
                  !GetField("F_vencimiento").empty();
    // An empty account or one of twenty zeros adds the address checks, and the ordering party's
    // province code must have at least two characters and read as 1 to 52.
    if (cuenta.empty() || cuenta == "00000000000000000000") {
        const std::string provincia = GetFieldMarcado("Cod_provincia_ordenante");
        valido = valido && !GetFieldMarcado("Localidad").empty() && !GetFieldMarcado("Direccion").empty() &&
                 CodigoPostalValido(GetFieldMarcado("CP")) && !GetFieldMarcado("Loc_ordenante").empty() &&
                 provincia.size() >= 2 && EsProvincia(provincia);
    }
    // The control digits are checked whichever branch ran; an empty account passes them.
    return valido && DigitosCorrectos(cuenta);
}

} // namespace

bool ValidaDocumento(int idDocumento)
{
    char seguir = 1;
    StoreRow(nullptr, &seguir, 0); // the row buffer emptied: a failed query reads nothing
    // StoreRow stops the query after its first row, so only that row is kept; Id_orden and the
    // marked drawee columns come from the select list.
    DBGetData("SELECT [Documentos()].*,[_Presentadores( Datos )].Id_orden," + ColumnasFilaLibrado() +
                  FormatoSQL(" FROM ((([_Presentadores( Datos )] INNER JOIN [_Emisores( Datos )] ON [_Presentadores( "
                             "Datos )].Id_presentador = [_Emisores( Datos )].Id_presentador) INNER JOIN [Librados( "
                             "Datos )] ON [_Emisores( Datos )].Id_emisor = [Librados( Datos )].Id_emisor) INNER JOIN "
                             "[Remesas()] ON [_Emisores( Datos )].Id_emisor  = [Remesas()].Id_emisor) INNER JOIN "
                             "[Documentos()] ON ([Remesas()].Id_remesa = [Documentos()].Id_remesa) AND ([Librados( "
                             "Datos )].Id_librado = [Documentos()].Id_librado) WHERE [Documentos()].Id_documento=%d",
                             idDocumento),
              StoreRow);
    // With no row found the buffer is empty, Situacion reads "" rather than "0", and the checks go
    // on with empty fields, so the amount check fails and false is returned without an update.
    if (GetField("Situacion") == "0")
        return true;
    const std::string orden = GetField("Id_orden");
    // strtod of an empty text gives 0, so a missing amount invalidates the document; "12.50"
    // passes.
    bool valido = std::strtod(GetField("Importe").c_str(), nullptr) != 0;
    // Order types other than CSB19 and CSB58 are checked only by their amount.
    if (orden == "CSB19")
        valido = ValidoCSB19() && valido;
    else if (orden == "CSB58")
        valido = ValidoCSB58() && valido;
    // The UPDATE changes only rows with Block=0; its row count and error text are not looked at,
    // and the return value is the result of the checks.
    if (valido) {
        int filas = 0;
        DBExecSQL(FormatoSQL("UPDATE OR FAIL [Documentos()] SET Situacion=0,Activo=true WHERE Id_documento=%d AND Block=0;",
                             idDocumento),
                  filas);
    }
    return valido;
}

// Trailing blanks are removed: "ABC" followed by five blanks gives "ABC". A page of only blanks,
// or an empty one, comes back whole.
std::string ConceptoAlmacenado(std::string_view pagina)
{
    // A page is mostly trailing blanks: eight at a time first.
    static constexpr char kOchoBlancos[] = "        ";
    size_t fin = pagina.size();
    // Long blank tails go eight bytes per comparison; the loop below removes the last fewer than
    // eight.
    while (fin >= 8 && std::memcmp(pagina.data() + fin - 8, kOchoBlancos, 8) == 0)
        fin -= 8;
    while (fin > 0 && pagina[fin - 1] == ' ')
        --fin;
    // fin reaches 0 only for an empty or all-blank page, which is kept as it was instead of
    // becoming empty.
    return std::string(fin == 0 ? pagina : pagina.substr(0, fin));
}

// The reverse of ConceptoAlmacenado: a non-empty text shorter than ITEM_CONCEPT_LEN is padded with
// blanks to that length, while an empty text and a text already that long or longer come back
// unchanged.
std::string ConceptoCompleto(std::string_view almacenado)
{
    std::string pagina(almacenado);
    if (!pagina.empty() && pagina.size() < ITEM_CONCEPT_LEN)
        pagina.resize(ITEM_CONCEPT_LEN, ' ');
    return pagina;
}
