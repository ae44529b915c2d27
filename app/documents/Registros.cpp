// The batch and bill records of the editors, read from the database, and the bill states.
#include "Registros.h"

#include "General.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "vasqdb.h"

#include <utility>

namespace {

// A key written into SQL: its leading number, so that no other text reaches the statement
// (a text that is no key reads 0, which no row has).
std::string Clave(std::string_view id)
{
    // std::to_string yields only an optional minus sign and digits, so whatever id holds, the text
    // pasted after "=" is a plain integer literal.
    return std::to_string(Numero(id));
}

// The batch, its description marked (ColumnaMarcada).
constexpr const char *kConsultaRemesa =
    "SELECT [Remesas()].Id_remesa, [Remesas()].Id_moneda, [Remesas()].Con_emision,  '.'||[Remesas()].Descripcion AS "
    "Descripcion, [Remesas()].Id_plantilla FROM [Remesas()]  WHERE [Remesas()].Id_remesa=%s;";

// The bill with its drawee and batch, and its concept when it has one: the texts marked, so
// that a stored "NULL" reads as stored; "%s" the bill.
std::string ConsultaDocumento(std::string_view idDocumento)
{
    // These names are the prefixes ColumnasMarcadas and ColumnaMarcada put before each column, so
    // they must read exactly as the tables are named in the FROM clause below.
    const char *const librado = "[Librados( Datos )]", *const documento = "[Documentos()]";
    // The drawee and the batch are inner joins and the concept a left join, so a bill without a
    // concept still gives its row, with its concept columns NULL.
    return "SELECT [Librados( Datos )].Id_librado, " +
           ColumnasMarcadas(librado, {"Razon_social", "Cuenta", "Loc_ordenante", "Cod_provincia_ordenante",
                                      "Titular_cuenta", "Direccion", "CP", "Localidad", "Provincia",
                                      "Codigo_referencia"}) +
           ", " + ColumnasMarcadas(documento, {"Cod_devolucion", "Ref_interna", "Primer_concepto"}) + ", " +
           ColumnaMarcada("[Conceptos()]", "Concepto") +
           ", [Documentos()].F_formalizacion, [Documentos()].Importe, [Documentos()].Contravalor, "
           "[Documentos()].F_vencimiento, [Remesas()].Id_plantilla, [Remesas()].Id_moneda, [Remesas()].Con_emision, "
           "[Documentos()].Id_concepto, [Documentos()].F_proceso FROM ([Documentos()] INNER JOIN "
           "[Librados( Datos )] ON [Librados( Datos )].Id_librado = [Documentos()].Id_librado INNER JOIN [Remesas()] "
           "ON [Remesas()].Id_remesa = [Documentos()].Id_remesa) LEFT JOIN [Conceptos()] ON [Conceptos()].Id_concepto "
           "= [Documentos()].Id_concepto WHERE ((([Documentos()].Id_documento)=" + Clave(idDocumento) + "));";
}

} // namespace

STRRemesa CargaRemesa(std::string_view idRemesa)
{
    // Left as constructed (RegistroVacio, empty texts) when the query fails or returns no row,
    // since the callback then never runs.
    STRRemesa r;
    DBGetData(FormateaTexto(kConsultaRemesa, Clave(idRemesa)), [&r](char *fila, char *, int) {
        // Each row the callback receives rebuilds the record from a cleared one, so the result
        // holds one row's fields only, never a mix of two rows.
        r = STRRemesa();
        r.Modo = RegistroModificar;
        r.Id_remesa = GetCampoTexto("Id_remesa", fila);
        r.Id_moneda = GetCampoTexto("Id_moneda", fila);
        r.Id_plantilla = GetCampoTexto("Id_plantilla", fila);
        r.Con_emision = GetCampoTexto("Con_emision", fila);
        // Read with CampoMarcado because the query selects it as '.'||Descripcion.
        r.Descripcion = CampoMarcado("Descripcion", fila);
    });
    return r;
}

STRDocumento CargaDocumento(std::string_view idDocumento)
{
    STRDocumento d;
    DBGetData(ConsultaDocumento(idDocumento), [&d](char *fila, char *, int) {
        // campo gives a column's text as the row reads it ("NULL" included), while texto reads the
        // columns the query marked; each field below uses the reader its column was selected for.
        auto campo = [fila](const char *nombre) { return GetCampoTexto(nombre, fila); };
        auto texto = [fila](const char *nombre) { return CampoMarcado(nombre, fila); };
        d = STRDocumento();
        d.Modo = RegistroModificar;
        d.Id_librado = campo("Id_librado");
        d.Razon_social = texto("Razon_social");
        d.Cuenta = texto("Cuenta");
        d.Titular_cuenta = texto("Titular_cuenta");
        d.Direccion = texto("Direccion");
        d.CP = texto("CP");
        d.Localidad = texto("Localidad");
        d.Provincia = texto("Provincia");
        d.Codigo_referencia = texto("Codigo_referencia");
        d.Importe = campo("Importe");
        d.Contravalor = campo("Contravalor");
        d.Cod_devolucion = texto("Cod_devolucion");
        d.Ref_interna = texto("Ref_interna");
        d.Id_concepto = campo("Id_concepto");
        // The row text becomes a QDate, which the record keeps invalid when the bill has no due
        // date.
        d.F_vencimiento = LeeFechaFila(campo("F_vencimiento"));
        d.Loc_ordenante = texto("Loc_ordenante");
        d.Cod_provincia_ordenante = texto("Cod_provincia_ordenante");
        d.F_formalizacion = LeeFechaFila(campo("F_formalizacion"));
        d.Id_moneda = campo("Id_moneda");
        d.Id_plantilla = campo("Id_plantilla");
        d.Con_emision = campo("Con_emision");
        d.Primer_concepto = texto("Primer_concepto");
        d.Concepto = ConceptoCompleto(texto("Concepto"));
        d.F_proceso = campo("F_proceso");
    });
    return d;
}

EstadoRecibo GetEstadoRecibo(std::string_view activo, std::string_view situacion)
{
    // Situacion is tested first, so an erroneous bill stays erroneous whatever Activo says:
    // ("TRUE", "1") gives ReciboErroneo. Activo must be exactly "TRUE" to be active: ("true", "0")
    // gives ReciboDesactivado.
    if (situacion == "1")
        return ReciboErroneo;
    return activo == "TRUE" ? ReciboActivo : ReciboDesactivado;
}

std::string TextoEstadoRecibo(EstadoRecibo estado)
{
    switch (estado) {
    case ReciboActivo: return "TRUE";
    case ReciboDesactivado: return "FALSE";
    case ReciboErroneo: return "Err";
    }
    // Reached only for a value outside the three enumerators, which gets the empty text.
    return {};
}

std::string DBInsertSQL(std::string_view sql, int &clave)
{
    int filas = 0;
    const std::string error = DBExecSQL(sql, filas);
    // The key is read only when the statement succeeded and touched exactly one row; an INSERT
    // that inserts 0 or several rows yields 0 even without an error text.
    clave = error.empty() && filas == 1 ? static_cast<int>(VASQ_GetLastInsertID()) : 0;
    return error;
}

Transaccion::Transaccion(std::string etiqueta)
    : m_etiqueta(std::move(etiqueta)), m_abierta(VASQ_BeginTrans() == 0)
{
    if (!m_abierta)
        Registra();
}

Transaccion::~Transaccion()
{
    // Only a transaction still open is rolled back, so once Confirma has run, the destructor does
    // nothing.
    if (m_abierta)
        VASQ_Rollback();
}

bool Transaccion::Confirma()
{
    if (!m_abierta)
        return false;
    // Closed before the commit is tried, so neither a successful commit nor the rollback of a
    // failed one is followed by a second rollback in the destructor.
    m_abierta = false;
    if (VASQ_CommitTrans() == 0)
        return true;
    // The error is logged before the rollback, while the commit's error is still the last one the
    // SQL layer reports.
    Registra();
    VASQ_Rollback();
    return false;
}

void Transaccion::Registra() const
{
    // Starts empty, so if the SQL layer writes no description the log line holds only the label.
    char texto[1024] = "";
    VASQ_GetLastErrorCodeDesc(texto, sizeof texto);
    WriteLog("[ " + m_etiqueta + " ] " + texto);
}
