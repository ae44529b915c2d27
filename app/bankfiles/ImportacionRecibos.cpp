// The bill side of the CSB import: a bill's records gathered into the pending bill and
// drawee, checked, and written with its concept and drawee when the next bill starts or the
// issuer totals arrive.
#include "Importacion.h"

#include "Cfgfile.h"
#include "General.h"
#include "Guardadocumento.h"
#include "Librados.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "cp1252.h"
#include "vasqdb.h"

namespace {

// Each bill's records arrive field by field through LeeRegistroIndividual and LeeRegistroOpcional.
// These fill the pending bill m_recibo, the pending drawee m_librado and the 640-character concept
// page m_pagina, and the Regla checks report bad values and mark the bill or drawee as erroneous.
// A Codigo_referencia field first writes the pending bill through P_IMPORTACION_AddReciboABD,
// which stores the concept, finds or inserts the drawee and inserts the document row, in that
// order, stopping once m_fallo is set. Messages go out through AvisoImportacion and AvisoLinea,
// and Falla is called when a drawee or document row cannot be stored. The enum values are text
// numbers passed to Idioma.
enum {
    kAbono = 287,
    kFormato = 288,
    kLibradoDuplicado = 291,
    kImporteErroneo = 292,
    kFormalizacion = 146,
    kCPDeudor = 133,
    kRazon = 601,
    kReferencia = 602,
    kDomicilioTitular = 603,
    kCPTitular = 604,
    kCuentaInexistente = 606,
    kDomicilioDeudor = 607,
    kPlazaDeudor = 609,
    kProvinciaOrdenante = 610,
    kCuentaIncorrecta = 612,
    kVencimiento = 613,
    kErrorLinea = 619,
    kLocalidadTitular = 624,
    kCPInexistente = 627,
    kImporteCero = 631,
    kImporte = 344,
    kIncorrecto = 44,
    kAltaRecibo = 822,
    kLibradoNoGuardado = 823,
    kReferenciaAmbigua = 794,
};

// Page layout: the first concept fills columns 0-39, and Concepto1..5 each take a 120-column slot
// from 40 + 120*n, so Concepto5 (n=4) ends at 40 + 480 + 120 = 640, the page size set in
// LimpiaReciboPendiente.
constexpr size_t kPrimerConcepto = 40;
constexpr size_t kHueco = 120;
// Twenty zeros stand for a blank account; twenty nines replace an account that cannot be read and
// fill a missing one.
constexpr const char *kCeros = "00000000000000000000";
constexpr const char *kNueves = "99999999999999999999";

std::string Texto(int n)
{
    return Idioma.GetTexto(n);
}

bool SoloDigitos(std::string_view texto)
{
    // Empty text counts as not digits, so callers that accept an empty value test for it before
    // calling this.
    if (texto.empty())
        return false;
    for (char c : texto)
        if (!EsDigito(c))
            return false;
    return true;
}

// A "ddmmyy" date (years 00-69 are 20yy); invalid when it is no date.
QDate FechaDDMMAA(std::string_view texto)
{
    if (texto.size() != 6 || !SoloDigitos(texto))
        return {};
    // Example: "311224" gives day 31, month 12, year 24 -> 2024-12-31, and "010175" gives
    // 1975-01-01; "310224" asks for 31 February, so QDate is invalid.
    auto dos = [texto](size_t i) { return (texto[i] - '0') * 10 + (texto[i + 1] - '0'); };
    const int aa = dos(4);
    return QDate(aa < 70 ? 2000 + aa : 1900 + aa, dos(2), dos(0));
}

// Sets a pending text unless it is set already; false for a duplicate.
bool Pon(std::string &pendiente, const std::string &texto)
{
    // Only an empty string counts as unset: a value of blanks blocks later ones, while an empty
    // text leaves the field open for a later record.
    if (!pendiente.empty())
        return false;
    pendiente = texto;
    return true;
}

// Copies the text into the page at desde, cut or blank-padded to largo.
void PonEnPagina(std::string &pagina, size_t desde, size_t largo, std::string_view texto)
{
    // The piece is always exactly largo long, so the page keeps its length as long as desde +
    // largo stays within the 640 columns.
    std::string trozo(texto.substr(0, largo));
    trozo.resize(largo, ' ');
    pagina.replace(desde, largo, trozo);
}

} // namespace

// ---- Reading a bill's records ----

void ImportacionCSB::LeeRegistroIndividual(const FieldDef &campo, const std::string &texto)
{
    // A reference opens a new bill, so the one pending is written first; if that write failed, the
    // new record is dropped. The clearing that follows also discards an incomplete bill that was
    // never written.
    if (Contiene(campo, "Codigo_referencia")) {
        P_IMPORTACION_AddReciboABD();
        if (m_fallo)
            return;
        LimpiaReciboPendiente();
        // Messages from writing the bill later use m_lineaRecibo, so they point to the bill's
        // first line and not to the line being read at that time.
        m_lineaRecibo = m_linea;
        m_librado.Codigo_referencia = texto;
    }
    // For every field, the first value is kept and a repeat is only reported through Duplicado
    // with its text number.
    if (Contiene(campo, "[Librados( Datos )].Razon_social") && !Pon(m_librado.Razon_social, texto))
        Duplicado(kLibradoDuplicado);
    if (Contiene(campo, "Cuenta")) {
        if (m_librado.Cuenta.empty())
            ReglaCuenta(texto);
        else
            Duplicado(kAbono);
    }
    if (Contiene(campo, "Importe") && !Pon(m_recibo.Importe, texto))
        Duplicado(kImporteErroneo);
    if (Contiene(campo, "Cod_devolucion") && !Pon(m_recibo.Cod_devolucion, texto))
        Duplicado(kFormato);
    if (Contiene(campo, "Ref_interna") && !Pon(m_recibo.Ref_interna, texto))
        Duplicado(kFormato);
    // The first concept also starts the full concept text that optional records append to, and it
    // fills the page's first 40 columns.
    if (Contiene(campo, "Primer_concepto")) {
        if (Pon(m_recibo.Primer_concepto, texto)) {
            m_recibo.Concepto = texto;
            PonEnPagina(m_pagina, 0, kPrimerConcepto, texto);
        } else {
            Duplicado(kFormato);
        }
    }
    // A date that failed to parse stays invalid, so a later record can still supply it; only a
    // valid one makes a repeat a duplicate.
    if (Contiene(campo, "F_vencimiento")) {
        if (m_recibo.F_vencimiento.isValid())
            Duplicado(kFormato);
        else
            ReglaVencimiento(texto);
    }
}

void ImportacionCSB::LeeRegistroOpcional(const FieldDef &campo, const std::string &texto)
{
    // Appended in record order, so the concept text follows the order of the file's optional
    // records.
    if (Contiene(campo, "[Conceptos()].Concepto"))
        m_recibo.Concepto += texto;
    static const char *const kPartes[] = {"Concepto1", "Concepto2", "Concepto3", "Concepto4", "Concepto5"};
    // Matched by exact name, ignoring case. Example: Concepto3 (n=2) goes to columns 280-399.
    for (size_t n = 0; n < std::size(kPartes); ++n)
        if (cp1252::equalNoCase(campo.name, kPartes[n]))
            PonEnPagina(m_pagina, kPrimerConcepto + kHueco * n, kHueco, texto);
    // Pointers into m_librado let one loop give these three fields the same first-value-wins rule.
    const std::pair<const char *, std::string *> claves[] = {{"Titular_cuenta", &m_librado.Titular_cuenta},
                                                             {"Direccion", &m_librado.Direccion},
                                                             {"Localidad", &m_librado.Localidad}};
    for (const auto &[clave, pendiente] : claves)
        if (Contiene(campo, clave) && !Pon(*pendiente, texto))
            Duplicado(kFormato);
    if (Contiene(campo, "CP")) {
        if (Pon(m_librado.CP, texto))
            ReglaCP();
        else
            Duplicado(kFormato);
    }
    // The stored value is Provincia's result for the trimmed text; if that result is empty, the
    // field stays unset.
    if (Contiene(campo, "Provincia") && !Pon(m_librado.Provincia, Provincia(Recorta(texto))))
        Duplicado(kFormato);
    if (Contiene(campo, "F_formalizacion")) {
        if (m_recibo.F_formalizacion.isValid())
            Duplicado(kFormalizacion);
        else
            ReglaFormalizacion(texto);
    }
    if (Contiene(campo, "Plaza_ordenante") && !Pon(m_librado.Loc_ordenante, texto))
        Duplicado(kFormato);
    if (Contiene(campo, "Provincia_ordenante") && !Pon(m_librado.Cod_provincia_ordenante, texto))
        Duplicado(kFormato);
}

// The account as read, checked position by position; a wrong one, or one that the send file
// would refuse (wrong control digits; only a CSB58 credit may have none), is marked and
// reported.
void ImportacionCSB::ReglaCuenta(const std::string &texto)
{
    // A blank account becomes twenty zeros and skips the position check. Otherwise each of the
    // first 20 characters is checked: a space turns into '0' and counts as an error. Any other
    // non-digit, a '*' outside positions 8-9, or text shorter than 20 turns the whole account into
    // nines.
    const bool blanca = Vacio(texto);
    std::string cuenta = blanca ? kCeros : texto.substr(0, 20);
    bool error = false;
    for (size_t i = 0; i < 20 && !blanca; ++i) {
        if (i < cuenta.size() && cuenta[i] == ' ') {
            cuenta[i] = '0';
            error = true;
        }
        const bool control = i == 8 || i == 9;
        if (i >= cuenta.size() || (!EsDigito(cuenta[i]) && (!control || cuenta[i] != '*'))) {
            cuenta = kNueves;
            error = true;
            break;
        }
    }
    // Nines hold no '*', so only an account that passed with asterisks in its control positions
    // gets here. Its control digits are recomputed from bank (0-3), branch (4-7) and number
    // (10-19). "**" asks for the digits to be filled in without error, while a mixed pair such as
    // "*3" is corrected and still reported.
    if (cuenta.find('*') != std::string::npos) {
        const std::string control = cuenta.substr(8, 2);
        const std::string calculado = CalcDigitosControl(cuenta.substr(0, 4), cuenta.substr(4, 4), cuenta.substr(10));
        if (calculado != control) {
            cuenta.replace(8, 2, calculado);
            error = error || control != "**";
        }
    }
    m_librado.Cuenta = cuenta;
    // The message line is m_linea, the record being read, since this runs while the account field
    // is read.
    if (error || !CuentaEnviable(cuenta, m_tipoOrden)) {
        m_librado.Error = true;
        m_librado.CuentaErronea = true;
        AvisoImportacion(Texto(kCuentaIncorrecta));
        AvisoImportacion(CuentaRechazada(Recorta(m_librado.Codigo_referencia), Recorta(texto)));
        AvisoLinea(kErrorLinea, m_linea);
    }
}

void ImportacionCSB::ReglaVencimiento(const std::string &texto)
{
    // Only the bill is marked invalid; the drawee keeps its state.
    m_recibo.F_vencimiento = FechaDDMMAA(texto);
    if (m_recibo.F_vencimiento.isValid())
        return;
    m_recibo.Invalido = true;
    AvisoImportacion(Texto(kVencimiento));
    AvisoLinea(kErrorLinea, m_linea);
}

void ImportacionCSB::ReglaCP()
{
    const std::string cp = Recorta(m_librado.CP);
    // Accepted when empty or at least five digits. Example: "2800" is reported, the drawee is
    // marked, and CP becomes "00000".
    if (cp.empty() || (SoloDigitos(cp) && cp.size() >= 5))
        return;
    AvisoImportacion(Texto(m_tipoOrden == 1 ? kCPTitular : kCPDeudor));
    m_librado.Error = true;
    m_librado.CP = "00000";
    AvisoLinea(kErrorLinea, m_linea);
}

// A blank date of the credit stays empty; one that is no date is reported.
void ImportacionCSB::ReglaFormalizacion(const std::string &texto)
{
    // Unlike the due date, this check neither marks the bill nor the drawee; the invalid date goes
    // to the row as it is.
    if (Vacio(texto))
        return;
    m_recibo.F_formalizacion = FechaDDMMAA(texto);
    if (m_recibo.F_formalizacion.isValid())
        return;
    AvisoImportacion(Texto(kFormalizacion));
    AvisoLinea(kErrorLinea, m_linea);
}

// ---- Writing a bill ----

void ImportacionCSB::LimpiaReciboPendiente()
{
    // Currency and batch on the bill, and the issuer on the drawee, come from outer records and
    // span all bills, so they survive the reset.
    Recibo recibo;
    recibo.Id_moneda = m_recibo.Id_moneda;
    recibo.Id_remesa = m_recibo.Id_remesa;
    m_recibo = recibo;
    Librado librado;
    librado.Id_emisor = m_librado.Id_emisor;
    m_librado = librado;
    // 640 blanks = 40 for the first concept + 5 slots of 120.
    m_pagina.assign(640, ' ');
}

bool ImportacionCSB::ConConcepto() const
{
    // The exact text "TRUE" is compared; any other spelling means no issue unless the order type
    // is 2.
    return m_remesa.Con_emision == "TRUE" || m_tipoOrden == 2;
}

bool ImportacionCSB::ReciboCompleto() const
{
    // Account and dates are not required. An incomplete bill is not written, and the caller's next
    // clearing discards it without a message.
    return !m_librado.Codigo_referencia.empty() && !m_librado.Razon_social.empty() && !m_recibo.Importe.empty() &&
           !m_recibo.Ref_interna.empty() && !m_librado.Id_emisor.empty() && !m_recibo.Id_remesa.empty();
}

void ImportacionCSB::P_IMPORTACION_AddReciboABD()
{
    if (ReciboCompleto()) {
        // Order matters: the concept's id and the drawee's id must exist before the document row
        // that refers to them is inserted.
        AltaConceptoCSB();
        if (!m_fallo)
            AltaLibradoCSB();
        if (!m_fallo)
            AltaDocumentoCSB();
        // Runs even when a step failed, so the next bill never inherits this one's data.
        LimpiaReciboPendiente();
    }
    // Runs on every call, complete bill or not, so the counters refresh at each new reference.
    EnviaContadores();
}

// A bill of a CSB19 batch without issue keeps no concept: its row would name none.
void ImportacionCSB::AltaConceptoCSB()
{
    // Cleared first, so a bill without a concept writes an empty concept id.
    m_recibo.Id_concepto.clear();
    if (m_recibo.Concepto.empty() || !ConConcepto())
        return;
    // NUL characters on the page become blanks before it is stored.
    CambiaCaracterLen(m_pagina, '\0', ' ');
    int filas = 0;
    const std::string error =
        m_sentencias->Concepto.Texto(LimpiaTexto(ConceptoAlmacenado(m_pagina))).Ejecuta(filas);
    // The insert id is read only when ResultadoImportacion accepts the statement's error text and
    // row count.
    if (ResultadoImportacion(error, filas))
        m_recibo.Id_concepto = std::to_string(VASQ_GetLastInsertID());
}

void ImportacionCSB::AltaLibradoCSB()
{
    Librado &l = m_librado;
    // Defaults applied before the search and checks: the holder falls back to the business name,
    // and the province comes from the first two CP digits.
    if (Vacio(l.Titular_cuenta))
        l.Titular_cuenta = l.Razon_social;
    if (Vacio(l.Provincia) && !Vacio(l.CP))
        l.Provincia = Provincia(Recorta(l.CP).substr(0, 2));
    m_recibo.Id_librado.clear();
    int hallado = 0;
    std::vector<std::string> iguales;
    // Besides the id found, the search returns the list of other matching drawees in iguales. When
    // ResultadoImportacion rejects the result, the bill keeps no drawee id.
    if (!ResultadoImportacion(m_sentencias->Librados.BuscaEnFichero(Numero(l.Id_emisor), Referencia(l.Codigo_referencia),
                                                                    *m_referenciasEmisor, hallado,
                                                                    iguales)))
        return;
    // Not a guess between drawees the bank cannot tell apart: a drawee of the file's own.
    if (!iguales.empty()) {
        l.Error = true;
        AvisoImportacion(FormateaTexto(Texto(kReferenciaAmbigua), Recorta(l.Codigo_referencia), Citados(iguales)));
        AvisoLinea(kErrorLinea, m_lineaRecibo);
    }
    if (hallado > 0)
        m_recibo.Id_librado = std::to_string(hallado);
    // Runs before the insert below, so a new drawee is stored with the placeholders it sets.
    CompruebaLibrado();
    if (!m_recibo.Id_librado.empty()) {
        ++Librados.Repetidos;
        // A stored account that cannot be sent takes the line's; else the stored drawee stays
        // as it is, and a bill that would go out on another account is erroneous.
        std::string sustituida;
        // Only a line account that passed ReglaCuenta is offered to replace the stored one.
        if (!l.CuentaErronea &&
            !ResultadoImportacion(m_sentencias->Librados.SustituyeCuenta(hallado, Recorta(l.Cuenta), m_tipoOrden,
                                                                         sustituida)))
            return;
        if (!sustituida.empty())
            AvisoImportacion(sustituida);
        const std::string distinta = m_sentencias->Librados.CuentaDistinta(hallado, Recorta(l.Cuenta), m_tipoOrden);
        if (!distinta.empty()) {
            l.Error = true;
            AvisoImportacion(distinta);
            AvisoLinea(kErrorLinea, m_lineaRecibo);
        }
        return;
    }
    // Every text is trimmed before storing.
    STRLibrado nuevo;
    nuevo.Codigo_referencia = Recorta(l.Codigo_referencia);
    nuevo.Razon_social = Recorta(l.Razon_social);
    nuevo.PonCuenta(Recorta(l.Cuenta));
    nuevo.Titular_cuenta = Recorta(l.Titular_cuenta);
    nuevo.Direccion = Recorta(l.Direccion);
    nuevo.CP = Recorta(l.CP);
    nuevo.Localidad = Recorta(l.Localidad);
    nuevo.Provincia = Recorta(l.Provincia);
    nuevo.Loc_ordenante = Recorta(l.Loc_ordenante);
    nuevo.Cod_provincia_ordenante = Recorta(l.Cod_provincia_ordenante);
    int id = 0;
    // Any result other than Insertado counts the drawee as erroneous and stops the import through
    // Falla.
    if (m_sentencias->Librados.Inserta(m_tipoOrden, Numero(l.Id_emisor), id, nuevo) != ResultadoLibrado::Insertado) {
        ++Librados.Erroneos;
        AvisoImportacion(Texto(kLibradoNoGuardado));
        AvisoLinea(kErrorLinea, m_lineaRecibo);
        Falla();
        return;
    }
    m_recibo.Id_librado = std::to_string(id);
    ++Librados.Importados;
}

// The drawee's required data, checked whether it was found or not: each missing one gets
// its placeholder and marks the bill.
void ImportacionCSB::CompruebaLibrado()
{
    Librado &l = m_librado;
    auto falta = [this](std::string &campo, const char *relleno, int texto) {
        campo = relleno;
        m_librado.Error = true;
        AvisoImportacion(Texto(texto));
        AvisoLinea(kErrorLinea, m_lineaRecibo);
    };
    if (Vacio(l.Razon_social))
        falta(l.Razon_social, "----", kRazon);
    if (Vacio(l.Codigo_referencia))
        falta(l.Codigo_referencia, "----", kReferencia);
    // For order type 1, a holder distinct from the business name needs its own address, CP, town
    // and account. Example: holder "ANA" and name "ANA SL" trigger these checks.
    if (m_tipoOrden == 1 && !Vacio(l.Titular_cuenta) && Recorta(l.Titular_cuenta) != Recorta(l.Razon_social)) {
        if (Vacio(l.Direccion))
            falta(l.Direccion, "----", kDomicilioTitular);
        if (Vacio(l.CP))
            falta(l.CP, "00000", kCPInexistente);
        if (Vacio(l.Localidad))
            falta(l.Localidad, "----", kLocalidadTitular);
        if (Vacio(l.Cuenta))
            falta(l.Cuenta, kNueves, kCuentaInexistente);
    }
    // For order type 2 without an account (blank or twenty zeros), the debtor's postal data is
    // needed. Here CP must be exactly five digits. A zeros account is not empty, so it keeps its
    // zeros.
    if (m_tipoOrden == 2 && (Vacio(l.Cuenta) || Recorta(l.Cuenta) == kCeros)) {
        const std::string cp = Recorta(l.CP);
        if (Vacio(l.Direccion))
            falta(l.Direccion, "----", kDomicilioDeudor);
        if (cp.size() != 5 || !SoloDigitos(cp))
            falta(l.CP, "00000", kCPInexistente);
        if (Vacio(l.Localidad))
            falta(l.Localidad, "----", kPlazaDeudor);
        if (Vacio(l.Provincia))
            falta(l.Provincia, "----", kProvinciaOrdenante);
        if (Vacio(l.Cuenta))
            falta(l.Cuenta, kNueves, kCuentaInexistente);
    }
}

void ImportacionCSB::AltaDocumentoCSB()
{
    long long unidades = 0;
    // The amount is read as whole units. A failed read or zero units marks the bill invalid and
    // stores 0.
    const LecturaImporte lectura = LeeImporteSQL(Recorta(m_recibo.Importe), 0, unidades, true);
    if (lectura != LecturaImporte::Correcta || unidades == 0) {
        AvisoImportacion(lectura != LecturaImporte::Correcta
                             ? Texto(kImporte) + " " + m_recibo.Importe + " " + Texto(kIncorrecto)
                             : Texto(kImporteCero));
        AvisoLinea(kErrorLinea, m_lineaRecibo);
        unidades = 0;
        m_recibo.Invalido = true;
    }
    const bool euros = m_recibo.Id_moneda == kMonedaEuros;
    char importe[32];
    // Euros are written as units/100 with two decimals (12345 -> "123.45", 5 -> "0.05"); other
    // currencies as the plain integer.
    if (euros)
        std::snprintf(importe, sizeof importe, "%lld.%02lld", unidades / 100, unidades % 100);
    else
        std::snprintf(importe, sizeof importe, "%lld", unidades);
    FilaDocumento fila;
    fila.IdRemesa = Numero(m_recibo.Id_remesa);
    fila.IdLibrado = Numero(m_recibo.Id_librado);
    fila.IdConcepto = Numero(m_recibo.Id_concepto);
    fila.Importe = importe;
    fila.Contravalor = GetContravalor(importe, m_recibo.Id_moneda);
    fila.CodDevolucion = LimpiaTexto(Recorta(m_recibo.Cod_devolucion));
    fila.RefInterna = LimpiaTexto(Recorta(m_recibo.Ref_interna));
    fila.PrimerConcepto = LimpiaTexto(Recorta(m_recibo.Primer_concepto));
    fila.Formalizacion = m_recibo.F_formalizacion;
    fila.Vencimiento = m_recibo.F_vencimiento;
    fila.Larga = ConConcepto();
    // A bad bill or a bad drawee still inserts the row, but inactive and with situation 1.
    const bool erroneo = m_recibo.Invalido || m_librado.Error;
    fila.Activo = !erroneo;
    fila.Situacion = erroneo ? 1 : 0;
    // A result of zero or less counts as a failed insert and stops the import.
    if (m_sentencias->Documentos.Inserta(fila) <= 0) {
        ++Recibos.Erroneos;
        AvisoImportacion(Texto(kAltaRecibo));
        AvisoLinea(kErrorLinea, m_lineaRecibo);
        Falla();
        return;
    }
    // An erroneous bill is counted both as imported and as erroneous.
    ++Recibos.Importados;
    if (erroneo)
        ++Recibos.Erroneos;
}
