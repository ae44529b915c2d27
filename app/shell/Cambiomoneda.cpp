// The batch currency switch without windows.
#include "Cambiomoneda.h"

#include "Cfgfile.h"
#include "General.h"
#include "Modmas.h"
#include "Totalesremesa.h"
#include "itemproto.h"
#include "regional.h"
#include "vasqdb.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <strings.h>
#include <vector>

namespace {

// Characters of an amount field inside a concept.
constexpr size_t kAnchoCampo = 12;
// Bills between two calls of the progress.
constexpr size_t kPasoProgreso = 500;

// The template's amount fields, each the offset of its first character in the concept.
struct Campos {
    std::vector<size_t> Importes; // every item that is not a label
    std::optional<size_t> Total;  // the first whose Total is "si": it shows the bill's amount
};

// The amount fields of the stored template. An item's Datos holds its variables as
// "name=value" entries, each followed by 0xB7.
Campos CamposImporte(int idPlantilla, std::string &error)
{
    Campos campos;
    error = DBGetData(FormatoSQL("SELECT Datos FROM [Plantillas( Elementos )] WHERE Id_plantilla=%d;", idPlantilla),
                      [&campos](char *fila, char *, int) {
                          std::string datos = GetCampoTexto("Datos", fila);
                          std::string tipo, total, x = "0", y = "0";
                          size_t inicio = 0;
                          for (size_t fin; (fin = datos.find('\xB7', inicio)) != std::string::npos; inicio = fin + 1) {
                              const std::string entrada = datos.substr(inicio, fin - inicio);
                              const size_t igual = entrada.find('=');
                              const std::string nombre = entrada.substr(0, igual);
                              const std::string valor = igual == std::string::npos ? "" : entrada.substr(igual + 1);
                              if (strcasecmp(nombre.c_str(), ITEM_VAR_TIPO) == 0)
                                  tipo = valor;
                              else if (strcasecmp(nombre.c_str(), ITEM_VAR_TOTAL) == 0)
                                  total = valor;
                              else if (nombre == ITEM_VAR_X)
                                  x = valor;
                              else if (nombre == ITEM_VAR_Y)
                                  y = valor;
                          }
                          const long offset = std::atol(x.c_str()) + ITEM_CONCEPT_COLS * std::atol(y.c_str());
                          if (strcasecmp(tipo.c_str(), "Etiqueta") == 0 || offset < 0 || offset >= ITEM_CONCEPT_LEN)
                              return;
                          campos.Importes.push_back(static_cast<size_t>(offset));
                          if (!campos.Total && strcasecmp(total.c_str(), "si") == 0)
                              campos.Total = static_cast<size_t>(offset);
                      });
    return campos;
}

// A stored amount of moneda in screen form with the decimal separator decimal; empty when
// it is none.
std::string EnPantalla(const std::string &importe, const std::string &moneda, char decimal)
{
    long long unidades = 0;
    if (LeeImporteSQL(importe, DecimalesMoneda(moneda), unidades) != LecturaImporte::Correcta)
        return {};
    std::string texto = FormatImporteSQL(importe, moneda);
    std::replace(texto.begin(), texto.end(), '.', decimal);
    return texto;
}

// The field's amount in the other currency, in screen form with the decimal separator
// decimal; empty when the field is blank, no amount or 0, and is to stay as it is.
std::string ConvierteCampo(std::string_view campo, const std::string &nueva, char decimal)
{
    const std::string texto = Recorta(campo);
    const std::string antigua = nueva == kMonedaEuros ? kMonedaPesetas : kMonedaEuros;
    if (texto.empty() || FormatImporteSQL(texto, kMonedaEuros) == "0.00")
        return {};
    std::string convertido = GetContravalorSinFormato(texto, antigua);
    std::replace(convertido.begin(), convertido.end(), '.', decimal);
    return convertido;
}

// The concept (blank-padded to 640) with every amount field converted to nueva; the
// total's field shows total (the bill's amount in nueva, screen form) when that is given.
std::string ConvierteConcepto(std::string concepto, const Campos &campos, const std::string &nueva,
                              const std::string &total, char decimal)
{
    concepto.resize(ITEM_CONCEPT_LEN, ' ');
    for (size_t offset : campos.Importes) {
        const size_t ancho = std::min(kAnchoCampo, concepto.size() - offset);
        std::string convertido = ConvierteCampo(std::string_view(concepto).substr(offset, ancho), nueva, decimal);
        if (convertido.empty())
            continue;
        if (offset == campos.Total && !total.empty())
            convertido = total;
        const size_t cabe = std::min(ancho, convertido.size());
        concepto.replace(offset, cabe, convertido, 0, cabe);
        std::fill_n(concepto.begin() + std::ptrdiff_t(offset + cabe), ancho - cabe, ' ');
    }
    return concepto;
}

struct Cambio {
    int IdRemesa;
    std::string Moneda;
    Campos CamposPlantilla;
    bool ConPlantilla = false;
    ProgresoCambio Progreso;
    CambioMoneda Estado = CambioMoneda::Cambiada;
    size_t Hechos = 0;
    const char Decimal = regional::decimalSeparator();

    bool Bien() const { return Estado == CambioMoneda::Cambiada; }
    std::string Antigua() const { return Moneda == kMonedaEuros ? kMonedaPesetas : kMonedaEuros; }

    // The statements each bill repeats, prepared once.
    SentenciaSQL ImportesRecibo{"UPDATE OR FAIL [Documentos()] SET [Importe]=?,[Contravalor]=? WHERE [Id_documento]=? "
                                "AND Block<1;"};
    SentenciaSQL ConceptoRecibo{"UPDATE [Conceptos()] SET Concepto=?,Concepto_cambio=? WHERE Id_concepto=?;"};

    // A guarded statement: a failure or no row changed ends the switch.
    void Resultado(const std::string &error, int filas, bool guardada)
    {
        if (!error.empty())
            Estado = CambioMoneda::Fallida;
        else if (guardada && filas == 0)
            Estado = CambioMoneda::Retenida;
    }
    void Ejecuta(const std::string &sql, bool guardada)
    {
        int filas = 0;
        const std::string error = DBExecSQL(sql, filas);
        Resultado(error, filas, guardada);
    }
    void Ejecuta(SentenciaSQL &sentencia, bool guardada)
    {
        int filas = 0;
        const std::string error = sentencia.Ejecuta(filas);
        Resultado(error, filas, guardada);
    }

    void Importes(int id, const std::string &importe, const std::string &contravalor)
    {
        Ejecuta(ImportesRecibo.Texto(importe).Texto(contravalor).Entero(id), true);
    }

    // The concept in the new currency. A page switched back unedited (the page it had before
    // the last switch, converted, is the page now) gets that page again: a currency's page
    // is not rounded through the other's.
    std::string PaginaNueva(const std::string &actual, const std::string &previa, const std::string &importe,
                            const std::string &contravalor) const
    {
        const std::string antigua = Antigua();
        if (!previa.empty()) {
            const std::string vuelta = ConceptoCompleto(previa);
            if (ConvierteConcepto(vuelta, CamposPlantilla, antigua, EnPantalla(importe, antigua, Decimal), Decimal) ==
                actual)
                return vuelta;
        }
        return ConvierteConcepto(actual, CamposPlantilla, Moneda, EnPantalla(contravalor, Moneda, Decimal), Decimal);
    }

    void Recibo(char *fila, int total)
    {
        const int id = std::atoi(GetCampo("Id_documento", fila).c_str());
        const std::string importe = NullToEmpty(GetCampo("Importe", fila));
        const std::string idConcepto = GetCampo("Id_concepto", fila);
        // Amount and counter-value hold the same sum in both currencies; a bill without a
        // counter-value gets its amount converted.
        std::string contravalor = NullToEmpty(GetCampo("Contravalor", fila));
        if (contravalor.empty() && !importe.empty())
            contravalor = GetContravalorSinFormato(importe, Antigua());
        Importes(id, contravalor, importe);
        if (ConPlantilla && idConcepto != "NULL" && Bien()) {
            std::string actual = ConceptoCompleto(CampoMarcado("Concepto", fila));
            actual.resize(ITEM_CONCEPT_LEN, ' ');
            const std::string nueva = PaginaNueva(actual, CampoMarcado("Concepto_cambio", fila), importe, contravalor);
            Ejecuta(ConceptoRecibo.Texto(LimpiaTexto(ConceptoAlmacenado(nueva)))
                        .Texto(LimpiaTexto(ConceptoAlmacenado(actual)))
                        .Entero(std::atoi(idConcepto.c_str())),
                    false);
        }
        ++Hechos;
        if (Progreso && (Hechos % kPasoProgreso == 0 || Hechos == size_t(total)))
            Progreso(Hechos, size_t(total));
    }

    void Recibos()
    {
        const std::string error = DBGetData(
            // The concepts last: the columns before them are found without passing over them.
            FormatoSQL("SELECT [Documentos()].Id_documento,Importe,Contravalor,[Documentos()].Id_concepto,%s "
                       "FROM [Documentos()] LEFT JOIN [Conceptos()] ON [Conceptos()].Id_concepto = "
                       "[Documentos()].Id_concepto WHERE [Documentos()].Id_remesa=%d;",
                       ColumnasMarcadas("[Conceptos()]", {"Concepto", "Concepto_cambio"}).c_str(), IdRemesa),
            [this](char *fila, char *seguir, int total) {
                Recibo(fila, total);
                if (!Bien())
                    *seguir = 0;
            });
        if (!error.empty())
            Estado = CambioMoneda::Fallida;
    }

    void Ejecuta()
    {
        Ejecuta(FormatoSQL("UPDATE OR FAIL [Remesas()] SET Id_moneda='%s' WHERE Id_remesa=%d;", Moneda.c_str(), IdRemesa), true);
        if (!Bien())
            return;
        const std::string plantilla = GetCampo("Id_plantilla", PrimeraFila());
        std::string error;
        const int idPlantilla = std::atoi(plantilla.c_str());
        if (idPlantilla > 0) {
            CamposPlantilla = CamposImporte(idPlantilla, error);
            if (!error.empty()) {
                Estado = CambioMoneda::Fallida;
                return;
            }
        }
        ConPlantilla = idPlantilla > 0;
        Recibos();
        if (Bien() && !ActualizaTotalesRemesa(std::to_string(IdRemesa), Moneda).empty())
            Estado = CambioMoneda::Fallida;
    }

    std::string PrimeraFila() const
    {
        std::string fila;
        DBGetData(FormatoSQL("SELECT Id_plantilla FROM [Remesas()] WHERE Id_remesa=%d;", IdRemesa),
                  [&fila](char *f, char *seguir, int) {
                      fila = f;
                      *seguir = 0;
                  });
        return fila;
    }
};

// The number in storage form in whole units of 10^-2: 0 when it is none, above every limit
// when it has more than 10 integer digits.
long long Centimos(const std::string &texto)
{
    long long unidades = 0;
    switch (LeeImporteSQL(texto, 2, unidades)) {
    case LecturaImporte::Correcta:
        return unidades;
    case LecturaImporte::DemasiadoGrande:
        return std::numeric_limits<long long>::max();
    default:
        return 0;
    }
}

} // namespace

bool SuperaLimiteCambio(std::string_view contravalor, std::string_view moneda)
{
    const long long centimos = Centimos(FormatImporteSQL(Recorta(contravalor), moneda));
    return moneda == kMonedaPesetas ? centimos > 9999999999LL : centimos > 999999999900LL;
}

CambioMoneda CambiaMonedaRemesa(int idRemesa, const std::string &moneda, const ProgresoCambio &progreso)
{
    if (VASQ_BeginTrans() != 0)
        return CambioMoneda::Fallida;
    Cambio cambio{idRemesa, moneda, {}, false, progreso};
    cambio.Ejecuta();
    if (cambio.Bien() && VASQ_CommitTrans() == 0)
        return CambioMoneda::Cambiada;
    VASQ_Rollback();
    return cambio.Bien() ? CambioMoneda::Fallida : cambio.Estado;
}
