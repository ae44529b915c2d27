// The bill editor's accept: cleaning, validation and storage.
#include "Guardadocumento.h"

#include "Aplicacion.h"
#include "Controles.h"
#include "General.h"
#include "Modmas.h"
#include "Multiuser.h"
#include "Totalesremesa.h"
#include "vasqdb.h"

namespace {

// The memo keeps 8 lines of 80 characters, so ConceptoMemo gives 640 characters. The first concept
// keeps 40.
constexpr int kLineasMemo = 8;
constexpr size_t kAnchoLinea = 80;
constexpr size_t kPrimerConcepto = 40;

// The long form also sets Id_concepto, through an unquoted %s, so the value can be a number or
// NULL. Because of "Block<1", a row with Block 1 or more is left alone; the UPDATE then changes 0
// rows, and GuardaRecibo treats that as a failure.
constexpr const char *kModificaLarga =
    "UPDATE OR FAIL [Documentos()] SET [Situacion]=0,Activo=true,[Documentos()].Importe = '%s', [Documentos()].Contravalor "
    "= '%s',  [Documentos()].Cod_devolucion = '%s', [Documentos()].Ref_interna = '%s', [Documentos()].Id_concepto = "
    "%s,  [Documentos()].F_formalizacion = '%s', [Documentos()].F_vencimiento = '%s', [Documentos()].Id_librado = "
    "%d,  [Documentos()].Primer_concepto = '%s' WHERE [Documentos()].Id_documento = %d AND Block<1;";
constexpr const char *kModificaCorta =
    "UPDATE OR FAIL [Documentos()] SET [Situacion]=0,Activo=true,[Documentos()].Importe = '%s', [Documentos()].Contravalor "
    "= '%s',  [Documentos()].Cod_devolucion = '%s', [Documentos()].Ref_interna = '%s', "
    "[Documentos()].Primer_concepto = '%s',  [Documentos()].F_formalizacion = '%s', [Documentos()].F_vencimiento = "
    "'%s', [Documentos()].Id_librado = %d WHERE [Documentos()].Id_documento = %d AND Block<1;";

// Texts of this unit.
constexpr int kTextoAltaRechazada = 822;
constexpr int kTextoLibradoNoGuardado = 823;
constexpr int kTextoEnviadoMientras = 942;
constexpr int kTextoVencido = 829;

void LogTipoDesconocido(const char *funcion)
{
    WriteLog(std::string("[ TFormEditDocumentos::") + funcion + " ] Tipo de Orden desconocida (no CSB19 o CSB58)");
}

bool EnBlanco(std::string_view texto)
{
    return Recorta(texto).empty();
}

// A postcode the bill accepts: at least 5 characters whose first two digits are 01 to 52.
bool CPAceptable(std::string_view cp)
{
    // "28001" gives 28 and is accepted; "53000" gives 53 and "00123" gives 0, both refused; "2800"
    // is too short.
    if (EnBlanco(cp) || cp.size() < 5 || !EsDigito(cp[0]) || !EsDigito(cp[1]))
        return false;
    const int provincia = (cp[0] - '0') * 10 + (cp[1] - '0');
    return provincia >= 1 && provincia <= 52;
}

std::string Fecha(const QDate &fecha)
{
    // An invalid date gives an empty string.
    return fecha.isValid() ? FechaSQL(fecha) : std::string();
}

bool ConEmision(const DestinoRecibo &d)
{
    // Only the exact text "TRUE" means the batch has issue.
    return d.Con_emision == "TRUE";
}

_multiuser *Coordinacion()
{
    return App().Multiuser;
}

// What the transaction did, for the messages and notices after it.
struct Escritura {
    // Starts as Fallido, so a save that stops before the drawee step still reads as failed.
    ResultadoLibrado Librado = ResultadoLibrado::Fallido;
    int IdLibrado = 0;
    int IdConcepto = 0;
    int IdDocumento = 0;
    int Mensaje = 0; // the text that refuses the save
};

// The drawee: found by its code within the user's organisation, rewritten, or inserted
// under the batch's issuer. A CSB19 holder left blank is the drawee's name.
bool TrataLibrado(const STRRecibo &r, const DestinoRecibo &d, Escritura &e)
{
    // A copy, so defaulting the holder does not change the editor's record.
    STRLibrado l = r.Librado;
    if (d.TipoOrden == 1 && EnBlanco(l.Titular_cuenta))
        l.Titular_cuenta = l.Razon_social;
    // GuardaLibrado gets the id found by code, and its result tells whether the drawee was
    // inserted, updated, blocked or failed.
    e.IdLibrado = BuscaLibrado(d.IdUsuario, d.TipoOrden, l.Codigo_referencia);
    e.Librado = GuardaLibrado(d.TipoOrden, d.IdEmisor, e.IdLibrado, l);
    if (e.Librado == ResultadoLibrado::Fallido) {
        e.Mensaje = kTextoLibradoNoGuardado;
        return false;
    }
    return true;
}

// The concept row of a batch with issue: rewritten when the bill has one, else inserted.
bool GuardaConcepto(const STRRecibo &r, const DestinoRecibo &d, Escritura &e)
{
    // A batch without issue stores no concept, and IdConcepto stays 0.
    if (!ConEmision(d))
        return true;
    const std::string concepto = ConceptoAlmacenado(ConceptoMemo(r.Memo));
    int filas = 0;
    e.IdConcepto = Numero(d.Id_concepto);
    // The existing concept is updated first. If that touches no row, control falls through to the
    // insert, which sets a new IdConcepto; an SQL error fails at once.
    if (e.IdConcepto > 0) {
        const std::string sql = FormateaTexto(
            "UPDATE [Conceptos()] SET [Conceptos()].Concepto='%s' WHERE [Conceptos()].Id_concepto=%d;",
            DoblaComillas(concepto), e.IdConcepto);
        if (!DBExecSQL(sql, filas).empty())
            return false;
        if (filas > 0)
            return true;
    }
    return DBInsertSQL(FormateaTexto("INSERT INTO [Conceptos()] (Concepto) VALUES ('%s');", DoblaComillas(concepto)),
                       e.IdConcepto)
               .empty()
           && e.IdConcepto > 0;
}

// The first concept stored: the memo's first 40 characters when the bill has a memo.
std::string PrimerConcepto(const STRRecibo &r, const DestinoRecibo &d)
{
    // For example, with memo line "Cuota enero…" longer than 40 characters, only its first 40 are
    // kept. An empty memo gives "".
    if (d.TipoOrden == 2 || ConEmision(d))
        return (r.Memo.empty() ? std::string() : r.Memo.front()).substr(0, kPrimerConcepto);
    return r.Concepto.substr(0, kPrimerConcepto);
}

// Whether the bill being modified still has the processing date the editor read: one that
// went out in a send file meanwhile is not written over. Read inside the save's transaction,
// which already holds the write lock.
bool SinEnviarMientras(const DestinoRecibo &d, Escritura &e)
{
    // Starts from the editor's value, so if the SELECT returns no row the check passes.
    std::string proceso = d.F_proceso;
    DBGetData(FormateaTexto("SELECT [Documentos()].F_proceso FROM [Documentos()] WHERE [Documentos()].Id_documento=%d;",
                            d.IdDocumento),
              [&proceso](char *fila, char *, int) { proceso = GetCampoTexto("F_proceso", fila); });
    if (proceso == d.F_proceso)
        return true;
    e.Mensaje = kTextoEnviadoMientras;
    return false;
}

// The bill's INSERT or guarded UPDATE.
bool GuardaRecibo(const STRRecibo &r, const DestinoRecibo &d, Escritura &e)
{
    std::string importe;
    int mensaje = 0;
    // The amount is checked again and turned into its SQL form. A refusal leaves e.Mensaje at 0,
    // so GuardaDocumento shows its general text.
    if (!ImporteParaGuardar(r.Importe, d.Id_moneda, importe, mensaje))
        return false;
    const std::string contravalor = GetContravalorSinFormato(importe, d.Id_moneda);
    // "NULL" goes unquoted into the long UPDATE when there is no concept.
    const std::string concepto = e.IdConcepto > 0 ? std::to_string(e.IdConcepto) : "NULL";
    const std::string &primero = r.Concepto;
    const bool csb58 = d.TipoOrden == 2;
    const std::string formalizacion = csb58 ? Fecha(r.Formalizacion) : std::string();
    const std::string vencimiento = csb58 ? Fecha(r.Vencimiento) : std::string();
    // CSB58 and batches with issue write the concept column; the others use the short UPDATE.
    const bool larga = csb58 || ConEmision(d);
    if (d.Modo != RegistroModificar) {
        // A new bill goes through AltaDocumentos; only a positive id counts as written.
        e.IdDocumento = InsertaDocumento({d.IdRemesa, e.IdLibrado, e.IdConcepto, importe, contravalor, r.CodDevolucion,
                                          r.RefInterna, primero, csb58 ? r.Formalizacion : QDate(),
                                          csb58 ? r.Vencimiento : QDate(), larga});
        return e.IdDocumento > 0;
    }
    const std::string sql =
        larga ? FormateaTexto(kModificaLarga, importe, contravalor, DoblaComillas(r.CodDevolucion),
                              DoblaComillas(r.RefInterna), concepto, formalizacion, vencimiento, e.IdLibrado,
                              DoblaComillas(primero), d.IdDocumento)
              : FormateaTexto(kModificaCorta, importe, contravalor, DoblaComillas(r.CodDevolucion),
                              DoblaComillas(r.RefInterna), DoblaComillas(primero), formalizacion, vencimiento,
                              e.IdLibrado, d.IdDocumento);
    // Checked just before the UPDATE, inside the transaction, so the row cannot be sent in
    // between.
    if (!SinEnviarMientras(d, e))
        return false;
    int filas = 0;
    // An SQL error or 0 changed rows, such as a blocked row, fails the save.
    if (!DBExecSQL(sql, filas).empty() || filas < 1)
        return false;
    e.IdDocumento = d.IdDocumento;
    return true;
}

// Everything of the save in one transaction; false after the rollback.
bool Escribe(const STRRecibo &r, const DestinoRecibo &d, Escritura &e)
{
    // If the transaction cannot start, nothing is written and e.Mensaje stays 0.
    if (VASQ_BeginTrans() != 0)
        return false;
    // The steps short-circuit in this order: drawee, concept, bill, batch totals, commit. The
    // first failure skips the rest and rolls everything back, batch totals included.
    const bool escrito = TrataLibrado(r, d, e) && GuardaConcepto(r, d, e) && GuardaRecibo(r, d, e)
                         && ActualizaTotalesRemesa(std::to_string(d.IdRemesa), d.Id_moneda).empty()
                         && VASQ_CommitTrans() == 0;
    if (!escrito) {
        VASQ_Rollback();
        VASQ_GetLastErrorCodeID(); // the failure is in the product log
    }
    return escrito;
}

void Notifica(int nivel, int id)
{
    // In single-user use there is no coordinator, and nothing is notified.
    if (_multiuser *m = Coordinacion())
        m->NotificaActualizacion(nivel, id);
}

} // namespace

// A bill without concept and dates (CSB19 without issue) leaves them NULL.
AltaDocumentos::AltaDocumentos()
    : m_sentencia("INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Contravalor,Cod_devolucion,Ref_interna,"
                  "Id_concepto,F_formalizacion,F_vencimiento,Primer_concepto,Activo,Situacion,Block) VALUES "
                  "(?,?,?,?,?,?,?,?,?,?,?,?,0);")
{
}

int AltaDocumentos::Inserta(const FilaDocumento &f)
{
    // The bind calls follow the order of the 12 placeholders; Block is the literal 0.
    m_sentencia.Entero(f.IdRemesa).Entero(f.IdLibrado).Texto(f.Importe).Texto(f.Contravalor);
    m_sentencia.Texto(f.CodDevolucion).Texto(f.RefInterna);
    // The concept is bound only for the long form with a positive id; otherwise NULL.
    if (f.Larga && f.IdConcepto > 0)
        m_sentencia.Entero(f.IdConcepto);
    else
        m_sentencia.Nulo();
    m_sentencia.Texto(f.Larga ? Fecha(f.Formalizacion) : std::string());
    m_sentencia.Texto(f.Larga ? Fecha(f.Vencimiento) : std::string());
    m_sentencia.Texto(f.PrimerConcepto).Entero(f.Activo ? 1 : 0).Entero(f.Situacion);
    int filas = 0;
    // The last insert id is returned only when exactly one row went in; otherwise 0.
    return m_sentencia.Ejecuta(filas).empty() && filas == 1 ? int(VASQ_GetLastInsertID()) : 0;
}

int InsertaDocumento(const FilaDocumento &f)
{
    // Each call prepares a fresh statement.
    return AltaDocumentos().Inserta(f);
}

void LimpiaCampos(STRRecibo &r)
{
    STRLibrado &l = r.Librado;
    for (std::string *texto : {&l.Codigo_referencia, &l.Razon_social, &l.Titular_cuenta, &l.Direccion, &l.Localidad,
                               &l.Provincia, &l.Loc_ordenante, &r.Concepto, &r.CodDevolucion, &r.RefInterna})
        *texto = LimpiaTexto(*texto);
    // Only the first 8 memo lines are cleaned; any further lines are left as they are.
    for (size_t i = 0; i < r.Memo.size() && i < size_t(kLineasMemo); ++i)
        r.Memo[i] = LimpiaTexto(r.Memo[i]);
}

bool ImporteParaGuardar(std::string_view tecleado, std::string_view moneda, std::string &sql, int &mensaje)
{
    const ImporteTecleado importe = LeeImporteTecleado(tecleado, moneda);
    // A value with no digit from 1 to 9, such as "0,00", is refused with text 203. A refusal from
    // the reader comes first.
    const bool cero = importe.SQL.find_first_of("123456789") == std::string::npos;
    if (importe.Rechazo != 0 || cero) {
        mensaje = importe.Rechazo != 0 ? importe.Rechazo : 203;
        return false;
    }
    sql = importe.SQL;
    return true;
}

bool ValidateData(STRRecibo &r, const DestinoRecibo &d)
{
    // The order of checks: the amount alone, with its own message; the own-bank account; the
    // missing fields, all named in one message; the control digits; the due date.
    r.Rechazo = CampoRechazado::Ninguno;
    STRLibrado &l = r.Librado;
    // The missing fields named by the labels of the editor's boxes: 'Importe', 'Banco'.
    std::string faltan;
    // Builds the list as "'A', 'B'" for the message.
    auto falta = [&faltan](int texto) { faltan += (faltan.empty() ? "'" : ", '") + Idioma.GetTexto(texto) + "'"; };
    auto anade = [&falta](const std::string &campo, int texto) {
        if (EnBlanco(campo))
            falta(texto);
    };
    if (EnBlanco(r.Importe)) {
        falta(344);
    } else {
        std::string sql;
        int mensaje = 0;
        if (!ImporteParaGuardar(r.Importe, d.Id_moneda, sql, mensaje)) {
            AvisoTexto(mensaje, 1, IconoMensaje::Error);
            r.Rechazo = CampoRechazado::Importe;
            return false;
        }
    }
    // Fails without setting Rechazo.
    if (l.Banco == kEntidadPropia && !ValidaCuentaBanco(l.Cuenta))
        return false;
    if (d.TipoOrden == 1) {
        anade(l.Codigo_referencia, 56);
        anade(l.Razon_social, 301);
        anade(l.Banco, 30);
        anade(l.Oficina, 447);
        anade(l.Cuenta, 7);
        // For CSB19, the holder's address is required only when a holder other than the drawee's
        // name is given; otherwise the CP is checked only when filled.
        if (!EnBlanco(l.Titular_cuenta) && l.Titular_cuenta != l.Razon_social) {
            anade(l.Direccion, 26);
            if (!CPAceptable(l.CP))
                falta(27);
            anade(l.Localidad, 28);
            anade(l.Provincia, 29);
        } else if (!EnBlanco(l.CP) && !CPAceptable(l.CP)) {
            falta(27);
        }
    } else if (d.TipoOrden == 2) {
        anade(l.Codigo_referencia, 56);
        anade(l.Razon_social, 129);
        if (!r.Vencimiento.isValid())
            falta(60);
        const std::string cuenta = l.CuentaCompleta();
        // For a CSB58 without an account (blank or all zeros), blank becomes zeros, a postal
        // address is required and the formalization date defaults to today. With an account, the
        // bank fields are required.
        if (EnBlanco(cuenta) || cuenta == kCuentaCeros) {
            if (EnBlanco(cuenta))
                l.PonCuenta(kCuentaCeros);
            anade(l.Localidad, 131);
            anade(l.Direccion, 132);
            anade(l.CP, 133);
            anade(l.Loc_ordenante, 623);
            anade(l.Cod_provincia_ordenante, 446);
            if (!r.Formalizacion.isValid())
                r.Formalizacion = QDate::currentDate();
        } else {
            anade(l.Banco, 30);
            anade(l.Oficina, 447);
            anade(l.Cuenta, 7);
        }
    } else {
        // An unknown order type is only logged here; GuardaDocumento refuses it next.
        LogTipoDesconocido("ValidateData");
    }
    if (!faltan.empty()) {
        CajaMensaje(Idioma.GetTexto(139) + faltan, Idioma.GetTexto(140), IconoMensaje::Informacion);
        return false;
    }
    // The control digits are computed only when blank and bank, branch and account are all
    // present.
    if (EnBlanco(l.DC) && !EnBlanco(l.Banco) && !EnBlanco(l.Oficina) && !EnBlanco(l.Cuenta))
        l.DC = CalcDigitosControl(l.Banco, l.Oficina, l.Cuenta);
    if (!CompruebaDigitosControl(r, d.TipoOrden)) {
        r.Rechazo = CampoRechazado::DigitosControl;
        return false;
    }
    if (d.TipoOrden == 2 && !VencimientoAceptado(r.Vencimiento)) {
        r.Rechazo = CampoRechazado::Vencimiento;
        return false;
    }
    return true;
}

bool CompruebaDigitosControl(const STRRecibo &r, int tipoOrden)
{
    const STRLibrado &l = r.Librado;
    if (tipoOrden != 1 && tipoOrden != 2) {
        LogTipoDesconocido("ValidateData");
        return true;
    }
    const std::string cuenta = l.CuentaCompleta();
    // A CSB58 without an account passes; any other account goes to RechazaDigitos.
    return (tipoOrden == 2 && (EnBlanco(cuenta) || cuenta == kCuentaCeros)) || !RechazaDigitos(l);
}

bool VencimientoAceptado(const QDate &vencimiento)
{
    // A date strictly after today passes. Today or earlier asks the user, with No as the default.
    if (vencimiento > QDate::currentDate())
        return true;
    return CajaMensaje(FormateaTexto(Idioma.GetTexto(kTextoVencido), FechaUsuario(vencimiento)), Idioma.GetTexto(6),
                       IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo)
           == RespuestaSi;
}

std::string ConceptoMemo(const std::vector<std::string> &memo)
{
    std::string concepto;
    for (int i = 0; i < kLineasMemo; ++i) {
        // Missing lines count as blank. Each line loses its newlines and is padded or cut to 80,
        // so the result is always 640 characters or ".".
        std::string linea = size_t(i) < memo.size() ? memo[size_t(i)] : std::string();
        QuitaCaracter(linea, '\n');
        linea.resize(kAnchoLinea, ' ');
        concepto += linea;
    }
    return EnBlanco(concepto) ? "." : concepto;
}

EstadoGuarda GuardaDocumento(STRRecibo &r, const DestinoRecibo &d, int &idDocumento)
{
    // The order is: clean, validate, check the type, set the first concept, unlock, write, notify.
    LimpiaCampos(r);
    if (!ValidateData(r, d))
        return EstadoGuarda::Rechazado;
    if (d.TipoOrden != 1 && d.TipoOrden != 2) {
        LogTipoDesconocido("UpdateCurrentRecordALTA");
        return EstadoGuarda::Rechazado;
    }
    r.Concepto = PrimerConcepto(r, d);
    _multiuser *multiuser = Coordinacion();
    const bool modifica = d.Modo == RegistroModificar;
    // Locks run outside the transaction: the bill's goes before its guarded UPDATE.
    if (modifica && multiuser)
        multiuser->DesbloqueaDocumento(d.IdDocumento);
    Escritura e;
    if (!Escribe(r, d, e)) {
        // After a failed modify, the lock is taken back; if it cannot be, the result is Perdido.
        // Inserts and single-user saves give Fallido. The message is the step's own text, else 642
        // for a modify, else the insert's.
        const bool bloqueado = !modifica || !multiuser || multiuser->BloqueaDocumento(d.IdDocumento, false);
        const int mensaje = e.Mensaje ? e.Mensaje : modifica ? 642 : kTextoAltaRechazada;
        AvisoTexto(mensaje, 6, IconoMensaje::Informacion);
        return bloqueado ? EstadoGuarda::Fallido : EstadoGuarda::Perdido;
    }
    idDocumento = e.IdDocumento;
    // Drawees are notified at level TipoOrden − 1, which is 0 or 1. Then the batch's documents,
    // then the issuer's batches when it is known.
    if (e.Librado == ResultadoLibrado::Insertado || e.Librado == ResultadoLibrado::Actualizado)
        Notifica(NIVEL_LIBRADOS, d.TipoOrden - 1);
    Notifica(NIVEL_DOCUMENTOS, d.IdRemesa);
    if (d.IdEmisor > 0)
        Notifica(NIVEL_REMESAS, d.IdEmisor);
    // A blocked drawee whose stored data differs from the editor's gives a warning, but the save
    // still counts.
    if (e.Librado == ResultadoLibrado::Bloqueado && !CoincideLibrado(d.TipoOrden, e.IdLibrado, r.Librado))
        AvisoTexto(650, 6, IconoMensaje::Error);
    return EstadoGuarda::Guardado;
}
