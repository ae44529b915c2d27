// The CSB import: presenter, issuer and batch; the run's hooks.
#include "Importacion.h"

#include "Cfgfile.h"
#include "Frmmsg.h"
#include "General.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "Totalesremesa.h"
#include "cp1252.h"
#include "vasqdb.h"

#include <QDateTime>
#include <QTime>

namespace {

enum {
    kErrorPresentador = 281,
    kNoSePuede = 282,
    kPresentadorAjeno = 295,
    kCabeceraInforme = 297,
    kResumenPresentadores = 580,
    kErrorLinea = 619,
    kGemelos = 797,
    kGemelosSinEmisores = 890,
    kGemelosConEmisores = 891,
    kCuentaAbono = 961,
};

// A text for SQL: trimmed and cleaned.
std::string Sql(std::string_view texto)
{
    return LimpiaTextoSQL(Recorta(texto));
}

std::string Texto(int n)
{
    return Idioma.GetTexto(n);
}

} // namespace

ImportacionCSB::ImportacionCSB(Provincias provincias)
    : MarcoImportacion(std::move(provincias))
{
}

// ---- The run ----

int ImportacionCSB::ImportaFicheroCSB(std::string_view ruta, std::string_view rutaLayout, std::string_view idEmpresa,
                                      std::string_view tipo, Progreso progreso, Mensaje mensaje, Contadores contadores)
{
    // The company is set before Ejecuta runs because LeePresentador copies it into each presenter
    // it reads; m_ajeno is raised by GuardaPresentador, and its box is shown only once the whole
    // run has returned.
    m_idEmpresa = idEmpresa;
    const int resultado =
        Ejecuta(ruta, rutaLayout, tipo, std::move(progreso), std::move(mensaje), std::move(contadores));
    if (m_ajeno)
        CajaMensaje(Texto(kPresentadorAjeno), Texto(kNoSePuede), IconoMensaje::Aviso);
    return resultado;
}

int ImportacionCSB::TextoCabecera() const
{
    return kCabeceraInforme;
}

// Resets every per-run member so that a second import on the same object starts from nothing: the
// pending records, the ids found or inserted, the first pass's issuer keys and references, the
// running sum of the file's lines and the set of issuers already reported for their account.
void ImportacionCSB::Inicia()
{
    m_ajeno = false;
    m_presentador = {};
    m_emisor = {};
    m_remesa = {};
    m_recibo = {};
    m_librado = {};
    m_idPresentador.clear();
    m_idEmisor.clear();
    m_idRemesa.clear();
    m_lineaRecibo = 1;
    m_pagina.assign(640, ' ');
    m_emisoresFichero.clear();
    m_referenciasFichero.clear();
    // Both pointers point into m_referenciasFichero, which was just cleared, so they must be reset
    // with it or they would dangle.
    m_referenciasPrevias = m_referenciasEmisor = nullptr;
    m_suma.emplace(NotasAnteriores());
    m_huella = {};
    m_cuentasErroneas.clear();
}

// The fields each record class must carry, by the class character that Campo dispatches on: '1'
// feeds the presenter, '3' the issuer header and '6' the individual record; any other class needs
// none.
std::vector<const char *> ImportacionCSB::Necesarias(char clase) const
{
    switch (clase) {
    case '1':
        return {"Id_nif", "Sufijo", "Razon_social"};
    case '3':
        return {"Id_moneda", "Con_emision", "Id_nif", "Sufijo", "Razon_social", "Cuenta_abono"};
    case '6':
        return {"Codigo_referencia", "[Librados( Datos )].Razon_social", "Importe", "Ref_interna"};
    default:
        return {};
    }
}

void ImportacionCSB::Campo(char clase, const FieldDef &campo)
{
    // A field the line lacks becomes a single space rather than an empty text, so Pon still counts
    // it as given and a second one is reported as a duplicate.
    const std::string texto = campo.data.value_or(" ");
    switch (clase) {
    case '1':
        LeePresentador(campo, texto);
        break;
    case '3':
        LeeCabeceraOrdenante(campo, texto);
        break;
    case '6':
        LeeRegistroIndividual(campo, texto);
        break;
    case 'o':
        LeeRegistroOpcional(campo, texto);
        break;
    // A class '8' field closes the batch only when it holds data.
    case '8':
        if (campo.data)
            CierraRemesa();
        break;
    default:
        break;
    }
}

// Imported, repeated and erroneous counts in that order, each for issuers, batches, bills and
// drawees; presenters are left out here and reported only by EscribeResumenImportacion.
std::array<int, 12> ImportacionCSB::Cuentas() const
{
    return {Emisores.Importados, Remesas.Importados, Recibos.Importados, Librados.Importados,
            Emisores.Repetidos,  Remesas.Repetidos,  Recibos.Repetidos,  Librados.Repetidos,
            Emisores.Erroneos,   Remesas.Erroneos,   Recibos.Erroneos,   Librados.Erroneos};
}

void ImportacionCSB::CeroContadores()
{
    Presentadores = Emisores = Remesas = Recibos = Librados = Cuenta();
}

void ImportacionCSB::EscribeResumenImportacion()
{
    EscribeInformeCSB(FormateaTexto(Texto(kResumenPresentadores), Presentadores.Importados, Presentadores.Repetidos,
                                    Presentadores.Erroneos));
    // Batches show "-- " as repeated because CreaRemesa always inserts a new batch and never
    // matches an existing one.
    const std::pair<int, const Cuenta *> filas[] = {{581, &Emisores}, {582, &Remesas}, {583, &Recibos}, {584, &Librados}};
    for (const auto &[texto, cuenta] : filas)
        EscribeInformeCSB(FormateaTexto(Texto(texto), std::to_string(cuenta->Importados),
                                        cuenta == &Remesas ? std::string("-- ") : std::to_string(cuenta->Repetidos),
                                        std::to_string(cuenta->Erroneos)));
}

void ImportacionCSB::LineaPrevia(std::string_view linea)
{
    m_suma->Agrega(linea);
}

void ImportacionCSB::ReferenciaPrevia(const std::string &referencia)
{
    // Before any issuer header the structure check has refused the file.
    if (m_referenciasPrevias)
        m_referenciasPrevias->Anade(referencia);
}

// Runs after the first pass: each issuer's reference set is closed, the sum of the file's lines is
// finished, and ImportarOtraVez decides on that sum, warning through the report and asking through
// Confirma, whether the run goes on.
bool ImportacionCSB::FinPrimeraPasada()
{
    for (auto &[clave, referencias] : m_referenciasFichero)
        referencias.Cierra();
    m_huella = m_suma->Termina();
    return ImportarOtraVez(m_huella, [this](const std::string &texto) { AvisoImportacion(texto); }, Confirma);
}

// First-pass reading of an issuer header: only the first value of each key field is kept, and the
// references that follow are filed under this issuer's key until the next header; two headers with
// the same key share one set.
void ImportacionCSB::OrdenantePrevio(const LineDef &linea)
{
    Emisor e;
    for (const FieldDef &campo : linea.fields) {
        const std::pair<const char *, std::string *> claves[] = {
            {"Id_nif", &e.Id_nif}, {"Sufijo", &e.Sufijo}, {"Cuenta_abono", &e.Cuenta_abono}};
        for (const auto &[clave, texto] : claves)
            if (Contiene(campo, clave) && texto->empty())
                *texto = campo.data.value_or(" ");
    }
    m_referenciasPrevias = &m_referenciasFichero[ClaveEmisor(e)];
    m_emisoresFichero.push_back(std::move(e));
}

// The key joins the trimmed NIF, the suffix in its bank form (or trimmed when SufijoBanco gives
// none) and the trimmed credit account with newlines, so that OrdenantePrevio in the first pass
// and GuardaOrdenante in the second reach the same entry of m_referenciasFichero.
std::string ImportacionCSB::ClaveEmisor(const Emisor &e)
{
    const std::string sufijo = Recorta(e.Sufijo);
    return NifMayusculas(Recorta(e.Id_nif)) + '\n' + SufijoBanco(sufijo).value_or(sufijo) + '\n' +
           Recorta(e.Cuenta_abono);
}

void ImportacionCSB::Duplicado(int texto)
{
    AvisoImportacion(Texto(texto));
    AvisoLinea(kErrorLinea, m_linea);
}

// ---- Presenter ----

namespace {

// Sets a pending text unless it is set already; false for a duplicate.
bool Pon(std::string &pendiente, const std::string &texto)
{
    if (!pendiente.empty())
        return false;
    pendiente = texto;
    return true;
}

} // namespace

void ImportacionCSB::LeePresentador(const FieldDef &campo, const std::string &texto)
{
    // Company and order type are filled once per presenter; the reset at the end of
    // GuardaPresentador empties them again for the next one.
    if (m_presentador.Id_empresa.empty())
        m_presentador.Id_empresa = m_idEmpresa;
    if (m_presentador.Id_orden.empty())
        m_presentador.Id_orden = GetTipoOrdenStr(m_tipoOrden);
    const std::pair<const char *, std::string *> claves[] = {
        {"Id_nif", &m_presentador.Id_nif}, {"Sufijo", &m_presentador.Sufijo}, {"Razon_social", &m_presentador.Razon_social}};
    // Duplicate warning texts, in the same order as claves.
    const int duplicados[] = {278, 279, 280};
    for (size_t i = 0; i < std::size(claves); ++i)
        if (Contiene(campo, claves[i].first) && !Pon(*claves[i].second, texto))
            Duplicado(duplicados[i]);
    // The debit account is not checked for duplicates and survives the presenter's reset, because
    // the issuers inserted later copy it.
    if (Contiene(campo, "Cuenta_cargo"))
        m_presentador.Cuenta_cargo = texto;
    // Called after every field; GuardaPresentador returns at once until all five key fields are
    // set.
    GuardaPresentador();
}

void ImportacionCSB::GuardaPresentador()
{
    Presentador &p = m_presentador;
    if (p.Id_empresa.empty() || p.Id_orden.empty() || p.Id_nif.empty() || p.Sufijo.empty() || p.Razon_social.empty())
        return;
    if (!NifAdmitido(p.Id_nif))
        return;
    const std::string empresa = std::to_string(Numero(p.Id_empresa));
    // Rows of the other order type are skipped, so only presenters of this type, or of no
    // recognised type, count as matches.
    const std::string otro = GetTipoOrdenStr(m_tipoOrden == 1 ? 2 : 1);
    std::vector<std::pair<std::string, std::string>> gemelos; // key and stored suffix
    if (!ConsultaImportacion(
            "SELECT [_Presentadores( Datos )].Id_presentador,[_Presentadores( Datos )].Id_orden,"
            "[_Presentadores( Datos )].Sufijo FROM [_Presentadores( Datos )] WHERE "
            "[_Presentadores( Datos )].Id_empresa=" + empresa + " AND " +
                IgualTexto("[_Presentadores( Datos )].Id_nif", Sql(p.Id_nif)) + " AND " +
                IgualSufijo("[_Presentadores( Datos )].Sufijo", p.Sufijo) +
                " ORDER BY [_Presentadores( Datos )].Id_presentador;",
            [&](char *fila, char *) {
                if (!cp1252::equalNoCase(GetCampoTexto("Id_orden", fila), otro))
                    gemelos.emplace_back(GetCampo("Id_presentador", fila),
                                         NullToEmpty(GetCampoTexto("Sufijo", fila)));
            }))
        return;
    const std::string hallado = EligeGemelo(gemelos);
    // EligeGemelo's own queries can fail the run; nothing more is done then.
    if (m_fallo)
        return;
    if (!hallado.empty()) {
        bool confirmado = false;
        // The chosen row is read again by id and company; when it is missing, the presenter counts
        // as foreign: erroneous, m_ajeno raised for the box after the run, and the file failed.
        if (!ConsultaImportacion(FormateaTexto("SELECT [_Presentadores( Datos )].Id_presentador FROM "
                                               "[_Presentadores( Datos )] WHERE [_Presentadores( Datos )]."
                                               "Id_presentador=%s AND [_Presentadores( Datos )].Id_empresa=%s;",
                                               hallado, empresa),
                                 [&](char *, char *) { confirmado = true; }))
            return;
        if (!confirmado) {
            ++Presentadores.Erroneos;
            m_ajeno = true;
            Falla();
            return;
        }
        m_idPresentador = hallado;
        ++Presentadores.Repetidos;
    } else {
        int filas = 0;
        // A new presenter's key is its NIF followed by its suffix, and it is stored with Block 0.
        const std::string sql = FormateaTexto(
            "INSERT INTO [_Presentadores( Datos )] (Id_empresa,Id_orden,Clave_presentador,Id_nif,Sufijo,"
            "Razon_social,Block)  VALUES (%s,'%s','%s','%s','%s','%s',0);",
            empresa, m_tipo, Sql(NifMayusculas(p.Id_nif) + p.Sufijo), Sql(NifMayusculas(p.Id_nif)), Sql(p.Sufijo),
            Sql(p.Razon_social));
        if (!EjecutaImportacion(sql, filas)) {
            ++Presentadores.Erroneos;
            AvisoImportacion(Texto(kErrorPresentador));
            AvisoImportacion(Texto(kNoSePuede));
            return;
        }
        ++Presentadores.Importados;
        m_idPresentador = std::to_string(VASQ_GetLastInsertID());
    }
    // The presenter is emptied so that the next '1' record starts a new one, but its debit account
    // is kept for the issuers that follow.
    const std::string cargo = p.Cuenta_cargo;
    p = {};
    p.Cuenta_cargo = cargo;
}

// One of the presenters found, by the rule of the header; the report names the one taken
// when there are several. Empty for none.
std::string ImportacionCSB::EligeGemelo(const std::vector<std::pair<std::string, std::string>> &gemelos)
{
    // With no match the result is empty; a single match is taken without any report line.
    if (gemelos.size() < 2)
        return gemelos.empty() ? std::string() : gemelos.front().first;
    const std::string sufijo = Recorta(m_presentador.Sufijo);
    const std::pair<std::string, std::string> *elegido = nullptr;
    // Pairs compare lexicographically, so a candidate holding more of the file's issuers wins
    // first and an exact suffix only breaks ties. Example: A holding 2 issuers with another suffix
    // gives {2,false}, B holding 2 with the same suffix gives {2,true}, and B is taken. Because
    // mejor starts at -1, the first candidate always sets elegido, and on a full tie the earlier
    // id is kept.
    std::pair<int, bool> mejor{-1, false}; // issuers of the file it holds, suffix as written
    for (const auto &gemelo : gemelos) {
        std::pair<int, bool> valor{0, Recorta(gemelo.second) == sufijo};
        for (const Emisor &e : m_emisoresFichero) {
            std::string id;
            // A failed issuer query abandons the choice with an empty result.
            if (!BuscaEmisor(gemelo.first, e, id))
                return {};
            valor.first += !id.empty();
        }
        if (valor > mejor) {
            mejor = valor;
            elegido = &gemelo;
        }
    }
    // What the clerk can do about the others: a presenter with issuers cannot be deleted.
    std::string otros;
    // The ids not chosen, comma-separated, for the IN list; with two or more matches there is
    // always at least one.
    for (const auto &gemelo : gemelos)
        if (&gemelo != elegido)
            otros += (otros.empty() ? "" : ",") + gemelo.first;
    bool conEmisores = false;
    if (!ConsultaImportacion("SELECT COUNT(*) AS Total FROM [_Emisores( Datos )] WHERE Id_presentador IN (" + otros +
                                 ");",
                             [&conEmisores](char *fila, char *) { conEmisores = Numero(GetCampo("Total", fila)) > 0; }))
        return {};
    AvisoImportacion(FormateaTexto(Texto(kGemelos), Recorta(m_presentador.Id_nif), sufijo, int(gemelos.size()),
                                   elegido->second));
    // The second report line depends on whether any presenter not chosen still has issuers.
    AvisoImportacion(Texto(conEmisores ? kGemelosConEmisores : kGemelosSinEmisores));
    return elegido->first;
}

// A NIF of the file that cannot be stored or sent is named and refuses the file.
bool ImportacionCSB::NifAdmitido(const std::string &nif)
{
    // An empty reason means the NIF is accepted; otherwise the reason and the line go to the
    // report and the file fails.
    const std::string motivo = MotivoNif(nif);
    if (motivo.empty())
        return true;
    AvisoImportacion(motivo);
    AvisoLinea(kErrorLinea, m_linea);
    Falla();
    return false;
}

// ---- Issuer and batch ----

void ImportacionCSB::LeeCabeceraOrdenante(const FieldDef &campo, const std::string &texto)
{
    const std::pair<const char *, std::string *> claves[] = {
        {"Id_nif", &m_emisor.Id_nif},
        {"Sufijo", &m_emisor.Sufijo},
        {"Razon_social", &m_emisor.Razon_social},
        {"Cuenta_abono", &m_emisor.Cuenta_abono},
        {"Codigo_NIE", &m_emisor.Codigo_NIE},
    };
    const int duplicados[] = {284, 285, 286, 287, 288};
    for (size_t i = 0; i < std::size(claves); ++i) {
        if (!Contiene(campo, claves[i].first))
            continue;
        // Each issuer field clears the id found before, so a new header is never tied to the
        // previous issuer until GuardaOrdenante finds or inserts it.
        m_idEmisor.clear();
        if (!Pon(*claves[i].second, texto))
            Duplicado(duplicados[i]);
    }
    if (Contiene(campo, "Id_moneda")) {
        m_idEmisor.clear();
        // "0" gives pesetas and "5" gives euros, and the first value is kept; any other value
        // leaves the currency unset, so the issuer is never saved. The bill takes the batch's
        // currency.
        if (m_remesa.Id_moneda.empty() && (texto == "0" || texto == "5"))
            m_remesa.Id_moneda = texto == "0" ? kMonedaPesetas : kMonedaEuros;
        m_recibo.Id_moneda = m_remesa.Id_moneda;
    }
    if (Contiene(campo, "Con_emision")) {
        m_idEmisor.clear();
        // Only "01", "06" and "02" set the flag; any other value leaves it as it was.
        if (texto == "01" || texto == "06")
            m_remesa.Con_emision = "TRUE";
        else if (texto == "02")
            m_remesa.Con_emision = "FALSE";
    }
    GuardaOrdenante();
}

void ImportacionCSB::GuardaOrdenante()
{
    const Emisor &e = m_emisor;
    // The issuer waits until all its fields, the batch's currency and flag, and a saved presenter
    // are there.
    if (e.Id_nif.empty() || e.Sufijo.empty() || e.Razon_social.empty() || e.Cuenta_abono.empty() ||
        m_remesa.Id_moneda.empty() || m_remesa.Con_emision.empty() || m_idPresentador.empty())
        return;
    // BuscaEmisor leaves m_idEmisor empty when no stored issuer matches, which selects the insert
    // below.
    if (!NifAdmitido(e.Id_nif) || !BuscaEmisor(m_idPresentador, e, m_idEmisor))
        return;
    if (!m_idEmisor.empty()) {
        ++Emisores.Repetidos;
    } else {
        // Only the CSB19 form leaves out Codigo_NIE; both forms store the presenter's debit
        // account on the issuer.
        const std::string sql =
            m_tipoOrden == 1
                ? FormateaTexto("INSERT INTO [_Emisores( Datos )] (Id_presentador,Id_nif,Sufijo,Razon_social,"
                                "Cuenta_abono,Cuenta_cargo,Block)  VALUES (%s,'%s','%s','%s','%s','%s',0);",
                                m_idPresentador, Sql(NifMayusculas(e.Id_nif)), Sql(e.Sufijo), Sql(e.Razon_social),
                                Sql(e.Cuenta_abono), Sql(m_presentador.Cuenta_cargo))
                : FormateaTexto("INSERT INTO [_Emisores( Datos )] (Id_presentador,Id_nif,Sufijo,Razon_social,"
                                "Cuenta_abono,Codigo_NIE,Cuenta_cargo,Block)  VALUES "
                                "(%s,'%s','%s','%s','%s','%s','%s',0);",
                                m_idPresentador, Sql(NifMayusculas(e.Id_nif)), Sql(e.Sufijo), Sql(e.Razon_social),
                                Sql(e.Cuenta_abono), Sql(e.Codigo_NIE), Sql(m_presentador.Cuenta_cargo));
        int filas = 0;
        if (!EjecutaImportacion(sql, filas)) {
            ++Emisores.Erroneos;
            return;
        }
        m_idEmisor = std::to_string(VASQ_GetLastInsertID());
        ++Emisores.Importados;
    }
    // These steps read m_emisor, so they must come before the reset at the next lines; the account
    // check and the reference key would otherwise see an empty issuer.
    CompruebaCuentaAbono();
    EnviaContadores();
    m_referenciasEmisor = &m_referenciasFichero[ClaveEmisor(m_emisor)];
    m_emisor = {};
    // Both the batch and the drawees of this header belong to the issuer just found or inserted.
    m_remesa.Id_emisor = m_librado.Id_emisor = m_idEmisor;
    CreaRemesa();
}

bool ImportacionCSB::BuscaEmisor(const std::string &idPresentador, const Emisor &e, std::string &idEmisor)
{
    idEmisor.clear();
    // The issuer is matched under the presenter by credit account, NIF and suffix; when several
    // rows match, the last one read is kept.
    return ConsultaImportacion("SELECT [_Emisores( Datos )].Id_emisor FROM [_Emisores( Datos )] WHERE Id_presentador=" +
                                   idPresentador + " AND " + IgualTexto("Cuenta_abono", Sql(e.Cuenta_abono)) +
                                   " AND " + IgualTexto("Id_nif", Sql(e.Id_nif)) + " AND " +
                                   IgualSufijo("Sufijo", e.Sufijo) + ";",
                               [&idEmisor](char *fila, char *) { idEmisor = GetCampo("Id_emisor", fila); });
}

// An issuer whose credit account the send file would refuse is stored all the same, counted
// erroneous once and named with its account in the report.
void ImportacionCSB::CompruebaCuentaAbono()
{
    const Emisor &e = m_emisor;
    // The set of issuer ids makes sure an issuer that appears in several headers is counted and
    // reported once.
    if (CuentaEnviable(Recorta(e.Cuenta_abono), 1) || !m_cuentasErroneas.insert(m_idEmisor).second)
        return;
    ++Emisores.Erroneos;
    AvisoImportacion(FormateaTexto(Texto(kCuentaAbono), Recorta(e.Id_nif), Recorta(e.Sufijo), Recorta(e.Razon_social),
                                   Recorta(e.Cuenta_abono)));
    AvisoLinea(kErrorLinea, m_linea);
}

void ImportacionCSB::CreaRemesa()
{
    if (m_remesa.Id_emisor.empty() || m_remesa.Id_moneda.empty() || m_remesa.Con_emision.empty())
        return;
    // The description stamps the batch with the day in the user's date format and the time, as in
    // "IMPORTACION: <date> 14:05:09".
    const std::string descripcion =
        "IMPORTACION: " + FechaUsuario(QDate::currentDate()) + " " + QTime::currentTime().toString("HH:mm:ss").toStdString();
    int filas = 0;
    if (!EjecutaImportacion(FormateaTexto("INSERT INTO [Remesas()] (Id_plantilla,Id_moneda,Id_emisor,Con_emision,"
                                          "Descripcion,Block)  VALUES (NULL,'%s',%s,%s,'%s',0);",
                                          m_remesa.Id_moneda, m_remesa.Id_emisor, m_remesa.Con_emision,
                                          Sql(descripcion)),
                            filas)) {
        ++Remesas.Erroneos;
        return;
    }
    // Later bills are filed under this batch.
    m_idRemesa = m_recibo.Id_remesa = std::to_string(VASQ_GetLastInsertID());
    ++Remesas.Importados;
    // The batch is noted with the contents of the file's sum; when that note fails, the counters
    // are not sent.
    if (!ResultadoImportacion(m_sentencias->Notas.Anota(Numero(m_idRemesa), m_huella.Contenido, filas), filas))
        return;
    EnviaContadores();
}

void ImportacionCSB::CierraRemesa()
{
    // The pending bill is stored first so that the totals include it; the totals are skipped once
    // the run has failed.
    P_IMPORTACION_AddReciboABD();
    if (!m_fallo)
        ActualizaTotales();
}

void ImportacionCSB::ActualizaTotales()
{
    if (m_idRemesa.empty())
        return;
    // ActualizaTotalesRemesa returns an error text, which is empty on success; an error is
    // reported with its line and fails the file.
    const std::string error = ActualizaTotalesRemesa(m_idRemesa, m_remesa.Id_moneda);
    if (error.empty())
        return;
    AvisoImportacion(error);
    AvisoLinea(kErrorLinea, m_linea);
    Falla();
}
