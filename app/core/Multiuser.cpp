// The coordination of the running copies: registry, heartbeat, sweep, notices, conversion.
#include "Multiuser.h"

#include "Cfgfile.h"
#include "Frmmsg.h"
#include "General.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "MultiuserSQL.h"
#include "cp1252.h"
#include "profile.h"
#include "vasqdb.h"

#include <QPointer>
#include <array>
#include <filesystem>
#include <set>
#include <system_error>

using namespace multiusersql;

namespace {

// A database made before multi-user support gets the registry, the notices and the lock
// counters.
const char *const kConversion[] = {
    "CREATE TABLE [Aplicaciones()] (Num_Aplicacion AUTOINCREMENT,Hora TEXT(6),Reg_Usuario INTEGER,"
    "Id_UsuarioLogineado INTEGER,Reg_Empresa INTEGER,Reg_Presentador INTEGER, Reg_Emisor INTEGER, "
    "Reg_Librado INTEGER,Reg_Remesa INTEGER,Reg_Documentos INTEGER,Reg_Plantilla INTEGER);",
    "CREATE TABLE [Actualizaciones()] (Id_Actualizacion AUTOINCREMENT,Num_Aplicacion INTEGER,"
    "Id_Usuario INTEGER,Nivel INTEGER,Id_Actualizar INTEGER,Contador INTEGER);",
    "ALTER TABLE [_Usuarios()] ADD Block INTEGER ;",
    "UPDATE [_Usuarios()] SET Block=0",
    "ALTER TABLE [_Empresas( Datos )] ADD Block INTEGER;",
    "UPDATE [_Empresas( Datos )] SET Block=0",
    "ALTER TABLE [_Presentadores( Datos )] ADD Block INTEGER;",
    "UPDATE [_Presentadores( Datos )] SET Block=0",
    "ALTER TABLE [_Emisores( Datos )] ADD Block INTEGER;",
    "UPDATE [_Emisores( Datos )] SET Block=0",
    "ALTER TABLE [Remesas()] ADD Block INTEGER;",
    "UPDATE [Remesas()] SET Block=0",
    "ALTER TABLE [Librados( Datos )] ADD Block INTEGER;",
    "UPDATE [Librados( Datos )] SET Block=0",
    "ALTER TABLE [Documentos()] ADD Block INTEGER;",
    "UPDATE [Documentos()] SET Block=0",
    "ALTER TABLE [Plantillas( Datos )] ADD Block INTEGER;",
    "UPDATE [Plantillas( Datos )] SET Block=0",
    "ALTER TABLE [Plantillas( Elementos )] ADD Block INTEGER;",
    "UPDATE [Plantillas( Elementos )] SET Block=0",
};

// The all-clear of the last copy out. Only rows still locked are written: rewriting every
// bill at each exit would cost as much as copying the whole database.
const char *const kDesbloqueoTotal[] = {
    "UPDATE [_Usuarios()] SET Block=0 WHERE Block<>0;",
    "UPDATE [_Empresas( Datos )] SET Block=0 WHERE Block<>0;",
    "UPDATE [_Presentadores( Datos )] SET Block=0 WHERE Block<>0;",
    "UPDATE [_Emisores( Datos )] SET Block=0 WHERE Block<>0;",
    "UPDATE [Remesas()] SET Block=0 WHERE Block<>0;",
    "UPDATE [Librados( Datos )] SET Block=0 WHERE Block<>0;",
    "UPDATE [Documentos()] SET Block=0 WHERE Block<>0;",
    "UPDATE [Plantillas( Datos )] SET Block=0 WHERE Block<>0;",
    "UPDATE [Plantillas( Elementos )] SET Block=0 WHERE Block<>0;",
    "DELETE FROM [Actualizaciones()]",
};

// The all-clear of the last copy out, through the logged SQL layer.
void DesbloqueoTotal()
{
    // Each statement runs on its own. A failure in one does not stop the rest, and the row counts
    // are not used.
    for (const char *sql : kDesbloqueoTotal) {
        int filas = 0;
        DBExecSQL(sql, filas);
    }
}

// A pass every 2 seconds; a copy whose heartbeat stands still over 20 passes is dead.
constexpr int kIntervaloPasada = 2000; // ms
// The window is 20 × 2000 / 1000 = 40 seconds, which Reciente uses on either side of this copy's
// clock.
constexpr int kVentanaBarrido = 20 * kIntervaloPasada / 1000; // s
// A day in seconds, used to wrap heartbeat distances across midnight.
constexpr int kSegundosDia = 24 * 60 * 60;

// The exit's tries to release this copy: a write of another copy (a send, a maintenance
// command) holds the database for seconds.
constexpr int kIntentosSalida = 3;

// The path with its extension (after the last "." of the file name) replaced.
std::string CambiaExtension(const std::string &ruta, const char *extension)
{
    // For example, "C:\datos\bd.mdb" with ".bak" gives "C:\datos\bd.bak". A dot that appears only
    // in a folder name, as in "C:\v.1\bd", is not taken, so that path gives "C:\v.1\bd.bak".
    const size_t barra = ruta.find_last_of("/\\");
    const size_t punto = ruta.rfind('.');
    const bool tiene = punto != std::string::npos && (barra == std::string::npos || punto > barra);
    return (tiene ? ruta.substr(0, punto) : ruta) + extension;
}

// Keeps the scrambled copy of the old database as ".bak"; an existing ".bak" stays.
void GuardaCopiaAntigua(const std::string &rutaBD)
{
    const std::filesystem::path copia = cp1252::fileName(RutaCopiaBD(rutaBD));
    const std::filesystem::path bak = cp1252::fileName(CambiaExtension(rutaBD, ".bak"));
    // Errors are kept in ec and not reported. When the rename fails, the copy stays under its own
    // name.
    std::error_code ec;
    if (!std::filesystem::exists(bak, ec))
        std::filesystem::rename(copia, bak, ec);
}

} // namespace

_multiuser::_multiuser(QObject *parent)
    : QObject(parent)
{
    // The timer runs only between IniciaMultiusuario and FinMultiusuario, and each timeout runs
    // Execute.
    m_timer.setInterval(kIntervaloPasada);
    connect(&m_timer, &QTimer::timeout, this, &_multiuser::Execute);
}

_multiuser::~_multiuser()
{
    m_timer.stop();
}

std::string _multiuser::Hora() const
{
    // m_reloj, when set, replaces the system clock. The "hhmmss" text is the six-character form
    // that Reciente reads back.
    return (m_reloj ? m_reloj() : QTime::currentTime()).toString(QStringLiteral("hhmmss")).toStdString();
}

// ---- Registry ----

bool _multiuser::InsertaRegistro()
{
    // Num_Aplicacion becomes the new row's autoincrement id, or 0 when nothing was inserted.
    // Resetting m_leidaGuardada makes LeeActualizaciones write this copy's read mark into the new
    // row.
    int filas = 0;
    DBExecSQL(FormatoSQL("INSERT INTO [Aplicaciones()] (Hora) VALUES ('%s');", Hora().c_str()), filas);
    Num_Aplicacion = filas > 0 ? int(VASQ_GetLastInsertID()) : 0;
    m_leidaGuardada = 0;
    return filas > 0;
}

bool _multiuser::IniciaMultiusuario()
{
    Registrado = true;
    // With m_pasadas at 19, the first pass sweeps at once. Because the snapshots are cleared, that
    // first sweep has nothing to compare against and releases no copy.
    m_pasadas = 19;
    m_horasBarrido.clear();
    m_numerosBarrido.clear();
    PathIni = GetAppPath() + "Orvanta.INI";
    const bool insertado = InsertaRegistro();
    m_timer.start();
    return insertado;
}

bool _multiuser::FinMultiusuario()
{
    if (!Registrado)
        return true;
    // The timer stops before the release. Otherwise a pass could find the row gone and insert it
    // again in ActualizaHora.
    m_timer.stop();
    // Each try waits for another copy's write up to the busy timeout.
    for (int intento = 0; intento < kIntentosSalida; ++intento)
        if (LiberaAplicacion(Num_Aplicacion))
            break;
    Registrado = false;

    std::string fila;
    // Only the first row is read. The result is false when the count fails or any row remains,
    // with an unreadable Total counting as -1. The all-clear runs only when the count is 0.
    const std::string error = DBGetData("SELECT COUNT (*) AS Total FROM [Aplicaciones()] Num_Aplicacion;",
                                        [&fila](char *texto, char *seguir, int) {
                                            fila = texto;
                                            *seguir = 0;
                                        });
    if (!error.empty() || Numero(fila, "Total", -1) != 0)
        return false;
    DesbloqueoTotal();
    return true;
}

bool _multiuser::UltimaSalida()
{
    // The result is true when no other copy is alive. A row of another copy with a recent
    // heartbeat gives false. Rows of dead copies are then deleted along with this copy's own, and
    // the all-clear runs. An empty table gives true without writing anything.
    std::vector<std::string> filas;
    if (!Consulta("SELECT Num_Aplicacion,Hora FROM [Aplicaciones()];", filas))
        return false;
    // This copy's own row is left when its exit could not delete it (a full disk).
    for (const std::string &fila : filas)
        if (Numero(fila, "Num_Aplicacion", 0) != Num_Aplicacion && Reciente(GetCampo("Hora", fila)))
            return false;
    if (filas.empty())
        return true;
    int borradas = 0;
    DBExecSQL("DELETE * FROM [Aplicaciones()];", borradas);
    DesbloqueoTotal();
    return true;
}

// Whether a heartbeat "hhnnss" lies within the sweep's window of this copy's clock, on
// either side; a time that cannot be read counts as recent.
bool _multiuser::Reciente(const std::string &hora) const
{
    // Converts "hhmmss" to seconds since midnight: "013005" gives (1×60 + 30)×60 + 5 = 5405. A
    // text that is not 6 characters long, or a part that cannot be read, gives -1.
    auto segundos = [](std::string_view texto) {
        if (texto.size() != 6)
            return -1;
        const int h = Entero(texto.substr(0, 2), -1), m = Entero(texto.substr(2, 2), -1),
                  s = Entero(texto.substr(4, 2), -1);
        return h >= 0 && m >= 0 && s >= 0 ? (h * 60 + m) * 60 + s : -1;
    };
    const int latido = segundos(hora);
    if (latido < 0)
        return true;
    // The distance is kept positive within a day. With the clock at "000010" (10) and a heartbeat
    // of "235950" (86390), it is 20, which is within 40, so the heartbeat is recent. A heartbeat
    // 30 seconds ahead gives 86370 ≥ 86360, which is also recent.
    const int distancia = ((segundos(Hora()) - latido) % kSegundosDia + kSegundosDia) % kSegundosDia;
    return distancia <= kVentanaBarrido || distancia >= kSegundosDia - kVentanaBarrido;
}

bool _multiuser::LiberaAplicacion(int numAplicacion)
{
    std::string fila;
    // No row means there is nothing to release, and the result is false.
    if (!PrimeraFila(FormatoSQL("SELECT * FROM [Aplicaciones()] WHERE Num_Aplicacion=%d;", numAplicacion), fila))
        return false;
    // Whoever deletes the row releases what it names, once, in the same transaction.
    Atomica atomica(*this);
    // A negative count fails. A count of 0 means another copy deleted the row first and released
    // its locks, so this call succeeds without decrementing anything.
    const int borradas = Ejecuta(FormatoSQL("DELETE * FROM [Aplicaciones()] WHERE Num_Aplicacion=%d;", numAplicacion));
    bool escrito = borradas >= 0;
    if (borradas > 0) {
        auto registro = [&fila](const char *campo) { return Numero(fila, campo, 0); };
        std::vector<Bloqueo> bloqueos = {
            {Nivel::Documento, registro("Reg_Documentos"), true},   {Nivel::Librado, registro("Reg_Librado"), true},
            {Nivel::Remesa, registro("Reg_Remesa"), true},          {Nivel::Emisor, registro("Reg_Emisor"), true},
            {Nivel::Presentador, registro("Reg_Presentador"), true}, {Nivel::Empresa, registro("Reg_Empresa"), true},
            {Nivel::Usuario, registro("Reg_Usuario"), true},        {Nivel::Plantilla, registro("Reg_Plantilla"), false}};
        for (const char *campo : {"Reg_Compartidos", "Reg_Pendientes"})
            for (const Bloqueo &b : LeeBloqueos(GetCampo(campo, fila)))
                bloqueos.push_back(b);
        bloqueos.push_back({Nivel::Usuario, registro("Id_UsuarioLogineado"), true});
        for (const Bloqueo &b : bloqueos)
            escrito = escrito && (b.id <= 0 || Decrementa(b.nivel, b.id, b.cadena) >= 0);
    }
    // Nothing counts as done unless every write succeeded and the transaction was confirmed.
    if (!escrito || !atomica.Confirma())
        return false;
    BorraAvisosLeidos();
    // Only releasing this copy's own row clears its lock state; the sweep releases other copies'
    // rows.
    if (numAplicacion == Num_Aplicacion) {
        Id_UsuarioLogineado = 0;
        Reg_Usuario = Reg_Empresa = Reg_Presentador = Reg_Emisor = Reg_Remesa = 0;
        Reg_Librado = Reg_Documentos = Reg_Plantilla = 0;
        Sel_Usuario = Sel_Empresa = Sel_Presentador = Sel_Emisor = Sel_Remesa = 0;
        m_compartidos.clear();
        m_pendientes.clear();
        m_porSeleccionar.reset();
    }
    return true;
}

bool _multiuser::ConvierteBaseDatos(int *codigo)
{
    // The table reads without error only in a converted database, and only its first row is read.
    const auto convertida = [] {
        return DBGetData("SELECT * FROM [Aplicaciones()]", [](char *, char *seguir, int) { *seguir = 0; }).empty();
    };
    if (convertida())
        return true;
    // Answering Yes only keeps the old copy; the conversion runs either way.
    if (CajaMensaje(Idioma.GetTexto(661), Idioma.GetTexto(6), IconoMensaje::Informacion, BotonesMensaje::SiNo) ==
            RespuestaSi &&
        Host.GetPathBD)
        GuardaCopiaAntigua(Host.GetPathBD());

    // All statements run in one transaction, stopping at the first failure. The code that failure
    // reports is what the caller receives through codigo.
    const int fallo = EnUnaTransaccion([](int &codigo) {
        for (const char *sql : kConversion) {
            int filas = 0;
            if (!DBExecSQL(sql, filas, &codigo).empty())
                return false;
        }
        return true;
    });
    // A copy started at the same time may have converted it meanwhile.
    if (fallo == 0 || convertida())
        return true;
    WriteLog("[ Multiuser::ConvierteBaseDatos ] La base de datos no se ha transformado");
    if (codigo)
        *codigo = fallo;
    return false;
}

// ---- The coordination loop ----

void _multiuser::Execute()
{
    if (!Registrado)
        return;
    // A pass that starts while another is still running (a callback with its own event loop) only
    // refreshes the heartbeat.
    if (m_enPaso) {
        ActualizaHora();
        return;
    }
    m_enPaso = true;
    // The host's callbacks may delete this object. After one of them, vivo is checked before any
    // member is touched again.
    const QPointer<_multiuser> vivo(this);
    ++Inactividad.Ticks;
    if (!Pausado) {
        ActualizaHora();
        // The limit is counted in passes of 2 seconds, so each unit of TiempoInactividad is 30
        // passes, or 60 seconds. A value of 5 fires at 150 passes.
        if (Host.TiempoInactividad && Host.TiempoInactividad() * 30 <= Inactividad.Ticks) {
            LlamaTimeOut();
            if (!vivo)
                return;
        }
        // The heartbeat is refreshed again because the timeout handler may run for a long time.
        ActualizaHora();
    }
    if (Activo()) {
        ActualizaHora();
        LiberaPendientes();
        // The sweep runs every 20th pass, every 40 seconds. A live copy refreshes its Hora on
        // every pass, so a value that is unchanged between two sweeps means 20 missed heartbeats.
        if (m_pasadas >= 19) {
            BarridoAplicaciones();
            m_pasadas = 0;
        } else {
            ++m_pasadas;
        }
        LeeActualizaciones();
        if (!vivo)
            return;
    }
    m_enPaso = false;
}

void _multiuser::ActualizaHora()
{
    if (!Activo())
        return;
    const std::string hora = Hora();
    int filas = 0;
    const int r = C_Exec(
        FormatoSQL("UPDATE [Aplicaciones()] SET Hora='%s' WHERE Num_Aplicacion=%d;", hora.c_str(), Num_Aplicacion).c_str(),
        &filas);
    // An update that succeeded but touched no row means another copy swept this one as dead. This
    // copy then registers again under a new number and takes back its locks.
    if (r == 0 && filas == 0 && InsertaRegistro())
        RecuperaBloqueos();
    if (!PathIni.empty())
        profile::writeString(PathIni, "GENERAL", "Num_Aplic", hora + std::to_string(Num_Aplicacion));
    m_latido.start();
}

void _multiuser::Late()
{
    // The heartbeat is written at most once every 2 seconds between the host's notice callbacks.
    if (!m_latido.isValid() || m_latido.hasExpired(kIntervaloPasada))
        ActualizaHora();
}

void _multiuser::LlamaTimeOut()
{
    if (Host.TimeOutInactividad)
        Host.TimeOutInactividad();
}

void _multiuser::BarridoAplicaciones()
{
    std::vector<std::string> filas;
    if (!Consulta("SELECT Num_Aplicacion,Hora FROM [Aplicaciones()] ORDER BY Num_Aplicacion;", filas))
        return;
    // The moved-from vectors are cleared before reuse. When the query fails, the previous snapshot
    // stays as it is for the next sweep.
    const std::vector<std::string> horas = std::move(m_horasBarrido), numeros = std::move(m_numerosBarrido);
    m_horasBarrido.clear();
    m_numerosBarrido.clear();
    for (const std::string &fila : filas) {
        m_numerosBarrido.push_back(GetCampo("Num_Aplicacion", fila));
        m_horasBarrido.push_back(GetCampo("Hora", fila));
    }
    // This count includes dead copies that have not been released yet.
    NumAplicaciones = int(filas.size());
    for (size_t i = 0; i < numeros.size(); ++i)
        for (size_t j = 0; j < m_numerosBarrido.size(); ++j) {
            const int numero = Entero(numeros[i], 0);
            // A copy is released only when it is in both snapshots with the same number and the
            // same Hora, and it is never this copy itself.
            if (numeros[i] == m_numerosBarrido[j] && horas[i] == m_horasBarrido[j] && numero != Num_Aplicacion)
                LiberaAplicacion(numero);
        }
}

// ---- Change notices ----

void _multiuser::NotificaActualizacion(int nivel, int id)
{
    // Contador starts at 0. Other copies pick up the notice in LeeActualizaciones, and this copy
    // skips its own.
    Ejecuta(FormatoSQL("INSERT INTO [Actualizaciones()] (Num_Aplicacion,Id_Usuario,Nivel,Id_Actualizar,Contador) "
                    "VALUES (%d,%d,%d,%d,0);",
                    Num_Aplicacion, Id_UsuarioLogineado, nivel, id));
}

void _multiuser::LeeActualizaciones()
{
    if (!Activo())
        return;
    std::string cuenta;
    // The method stops when the count fails or no copy is registered.
    if (!PrimeraFila("SELECT COUNT(*) AS Total FROM [Aplicaciones()];", cuenta) || Numero(cuenta, "Total", 0) < 1)
        return;
    NumAplicaciones = Numero(cuenta, "Total", 0);

    std::vector<std::string> filas;
    Consulta(FormatoSQL("SELECT * FROM [Actualizaciones()] WHERE Id_Actualizacion>%d "
                     "ORDER BY Id_Actualizacion,Nivel,Id_Actualizar;",
                     UltimaActualizacion),
             filas);
    // The rows come in id order, so the mark ends at the highest id. A field that cannot be read
    // keeps the previous mark.
    for (const std::string &fila : filas)
        UltimaActualizacion = Numero(fila, "Id_Actualizacion", UltimaActualizacion);
    // The mark is saved only when it has changed. Deleting the notices that every copy has read
    // depends on this saved value.
    if (UltimaActualizacion != m_leidaGuardada &&
        Ejecuta(FormatoSQL("UPDATE [Aplicaciones()] SET Ultima_Actualizacion=%d WHERE Num_Aplicacion=%d;",
                           UltimaActualizacion, Num_Aplicacion)) > 0) {
        m_leidaGuardada = UltimaActualizacion;
        BorraAvisosLeidos();
    }

    const QPointer<_multiuser> vivo(this);
    std::set<std::array<int, 3>> dados;
    for (const std::string &fila : filas) {
        const std::array<int, 3> aviso = {Numero(fila, "Id_Usuario", 0), Numero(fila, "Nivel", 0),
                                          Numero(fila, "Id_Actualizar", 0)};
        // Each (user, level, id) triple reaches the host at most once per batch, and notices from
        // this copy are skipped.
        if (Numero(fila, "Num_Aplicacion", 0) == Num_Aplicacion || !Host.ProcesaActualizacion ||
            !dados.insert(aviso).second)
            continue;
        Inactividad.Refrescando = true;
        Host.ProcesaActualizacion(aviso[0], aviso[1], aviso[2]);
        Inactividad.Refrescando = false;
        // The host's handler may delete this object or end the registration, so the loop stops in
        // either case.
        if (!vivo || !Activo())
            return;
        Late();
    }
}

// The notices that every registered copy has read.
void _multiuser::BorraAvisosLeidos()
{
    // With copies whose marks are 12 and 9, the notices up to id 9 are deleted.
    Ejecuta("DELETE FROM [Actualizaciones()] WHERE Id_Actualizacion<="
            "(SELECT MIN(Ultima_Actualizacion) FROM [Aplicaciones()]);");
}
