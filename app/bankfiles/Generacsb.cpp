// The generation of one send file: its records, its history copy, its rows and stamps.
#include "Generacsb.h"

#include "Aplicacion.h"
#include "Copiahistorico.h"
#include "General.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "cp1252.h"
#include "profile.h"
#include "progdir.h"
#include "vasqdb.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes are buffered up to 64 KiB (65536 bytes) before reaching the file, and Copia reads the
// send file back in blocks of the same size.
constexpr size_t kBuffer = 1 << 16;
constexpr int kTextoRecibosAbiertos = 941, kTextoCierralos = 944;
constexpr int kTextoRemesaGenerada = 809, kTextoYaEnviada = 810, kTextoConfirmeReenvio = 811;
constexpr int kTextoNombreTomado = 834;
constexpr int kTextoReferenciaEnBlanco = 887, kTextoCambieReferencia = 888;
constexpr int kTextoNombreEnBlanco = 686, kTextoCambieNombre = 687;
constexpr int kTextoDomicilioEnBlanco = 688, kTextoCambieDomicilio = 689;
// Widths of the drawee's name and of a CSB58 debtor's address in the records.
constexpr size_t kLargoNombreCSB = 40, kLargoDomicilioCSB = 40;
// Progress is reported at most once per 64 ms, forced reports aside, so a batch of many bills does
// not repaint the bar for each.
constexpr qint64 kIntervaloAvance = 64; // ms
// Counter values tried for a free file name, from the ini's value on, before Reserva gives up.
constexpr int kIntentosNombre = 1000;
// The line that frames each error block in LineasError.
const char *const kEstrellas = "***********************************";

std::string Texto(int n)
{
    return Idioma.GetTexto(n);
}

// A text quoted for SQL exactly as it is: every quote doubled.
std::string Literal(std::string_view texto)
{
    // Example: O'Neil becomes 'O''Neil'.
    return "'" + DoblaComillas(texto) + "'";
}

// A LIKE pattern of the text as it is: "!", "%" and "_" escaped with "!".
std::string Patron(std::string_view texto)
{
    // Example: "a_b%.csb" becomes "a!_b!%.csb", which LIKE with ESCAPE '!' matches only literally.
    std::string patron;
    for (const char c : texto) {
        if (c == '!' || c == '%' || c == '_')
            patron += '!';
        patron += c;
    }
    return patron;
}

// The ids joined by ",".
std::string Ids(const std::vector<int> &ids)
{
    // Example: {3, 7} gives "3,7"; no ids give "".
    std::string lista;
    for (const int id : ids)
        lista += (lista.empty() ? "" : ",") + std::to_string(id);
    return lista;
}

// True when the fd is still the file at ruta (nobody renamed or removed it meanwhile).
bool MismoFichero(int fd, const std::string &ruta)
{
    // Equal inode and device of the open descriptor and of the name's stat; a name that no longer
    // exists fails the stat and counts as another file.
    struct stat abierto, nombrado;
    return ::fstat(fd, &abierto) == 0 && ::stat(cp1252::fileName(ruta).c_str(), &nombrado) == 0 &&
           abierto.st_ino == nombrado.st_ino && abierto.st_dev == nombrado.st_dev;
}

// Whether a history row (other than those of the ids given) names the history copy; nothing
// when the query failed.
std::optional<bool> HistoriaNombra(const std::string &historico, const std::string &salvo = {})
{
    // A failed query gives nullopt: Reserva then takes the name as used (value_or(true)) and
    // ReservaHistoria stops the run.
    bool nombrado = false;
    const std::string error =
        DBGetData("SELECT COUNT(*) AS Veces FROM [Historicos( Remesas )] WHERE " + CondicionHistorico(historico) +
                      (salvo.empty() ? std::string() : " AND Id_historico NOT IN (" + salvo + ")") + ";",
                  [&nombrado](char *fila, char *, int) { nombrado = Numero(GetCampo("Veces", fila)) > 0; });
    return error.empty() ? std::optional<bool>(nombrado) : std::nullopt;
}

long long Contador(std::string_view texto)
{
    // Only a whole non-negative decimal number counts: "12" gives 12, while "", "12a", "-3" or a
    // value past long long give 0, so a damaged counter restarts from 0 and Reserva skips the
    // names in use.
    long long n = 0;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    return error == std::errc() && fin == texto.data() + texto.size() && n >= 0 ? n : 0;
}

// The values of a row text in the order of its columns: escapes undone, "NULL" empty.
std::vector<std::string> Valores(std::string_view fila)
{
    // A row text is "name=value" pairs joined by "&", with "&" and "=" inside values written as
    // \x01 and \x02. Example: "A=1&B=x\x01y&C=NULL" gives {"1", "x&y", ""}. Values are taken by
    // position, so callers index them in their SELECT's column order; a pair without "=" gives an
    // empty value.
    std::vector<std::string> valores;
    while (!fila.empty()) {
        const size_t fin = std::min(fila.find('&'), fila.size());
        const std::string_view par = fila.substr(0, fin);
        const size_t igual = par.find('=');
        std::string valor(igual == std::string_view::npos ? std::string_view() : par.substr(igual + 1));
        std::replace(valor.begin(), valor.end(), '\x01', '&');
        std::replace(valor.begin(), valor.end(), '\x02', '=');
        valores.push_back(valor == "NULL" ? std::string() : std::move(valor));
        // fin is the text's size when no "&" is left, and fin + 1 is capped there, so the last
        // pair empties the text.
        fila.remove_prefix(std::min(fin + 1, fila.size()));
    }
    return valores;
}

// The shared lock of each batch of the run, released on every path.
class Bloqueos {
public:
    // Without multiuser coordination nothing is locked; a batch listed twice is locked, and later
    // released, once.
    explicit Bloqueos(const std::vector<RemesaCSB> &remesas)
    {
        if (!App().Multiuser)
            return;
        for (const RemesaCSB &r : remesas)
            if (m_ids.insert(r.IdRemesa).second)
                App().Multiuser->BloqueaRemesa(r.IdRemesa, true);
    }
    // The set holds just the batches locked here, so nothing else is released.
    ~Bloqueos()
    {
        if (App().Multiuser)
            for (int id : m_ids)
                App().Multiuser->DesbloqueaRemesa(id, true);
    }

private:
    std::set<int> m_ids;
};

// The coordination paused for the length of the run.
class Pausa {
public:
    // The earlier state is kept, so a pause taken while already paused leaves it paused at the
    // end.
    Pausa() : m_antes(App().Multiuser && App().Multiuser->Pausado)
    {
        if (App().Multiuser)
            App().Multiuser->Pausado = true;
    }
    ~Pausa()
    {
        if (App().Multiuser)
            App().Multiuser->Pausado = m_antes;
    }

private:
    bool m_antes;
};

} // namespace

// The run's one transaction, rolled back unless committed.
class _GeneradorCSB::Transaccion {
public:
    // Opened only when VASQ_BeginTrans returns 0.
    Transaccion() : m_abierta(VASQ_BeginTrans() == 0) {}
    ~Transaccion()
    {
        // Only a transaction still open is rolled back; its error code is read after the rollback.
        if (m_abierta) {
            VASQ_Rollback();
            VASQ_GetLastErrorCodeID();
        }
    }
    bool Abierta() const { return m_abierta; }
    bool Confirma()
    {
        // The commit counts when VASQ_CommitTrans returns non-zero; the transaction is then closed
        // and the destructor leaves it. A failed commit stays open and is rolled back.
        m_abierta = m_abierta && VASQ_CommitTrans() != 0;
        return !m_abierta;
    }

private:
    bool m_abierta;
};

// ---- The temporary of a send file or history copy ----

class _GeneradorCSB::Salida {
public:
    // Ocupada sends Reserva on to the next number; Imposible stops the run.
    enum class Creacion { Creada, Ocupada, Imposible };

    // Until Conserva the file is removed on every way out of the run; once kept it is only closed,
    // so a temporary that could not be placed stays for RecuperaFicherosCSB. Genera calls Conserva
    // before Coloca, since Elimina would otherwise remove the placed file.
    ~Salida()
    {
        if (m_conservar && m_fd >= 0)
            ::close(m_fd);
        else
            Elimina();
    }

    // Creates ruta exclusively and holds its lock; Ocupada when the name is taken.
    Creacion Crea(const std::string &ruta)
    {
        // O_EXCL makes an existing name fail with EEXIST, so two runs never share a temporary.
        const int fd = ::open(cp1252::fileName(ruta).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return errno == EEXIST ? Creacion::Ocupada : Creacion::Imposible;
        // A recovery of another copy may have taken the new file for a dead run's.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !MismoFichero(fd, ruta)) {
            ::close(fd);
            return Creacion::Ocupada;
        }
        // The lock lasts while the descriptor is open; RecuperaFicherosCSB skips a temporary it
        // cannot lock, so a live run's files are left alone.
        m_fd = fd;
        m_ruta = ruta;
        return Creacion::Creada;
    }

    // Removes the file and lets its name go.
    void Elimina()
    {
        if (m_fd < 0)
            return;
        // The name goes before the descriptor: a recovery that opened the file meanwhile can lock
        // it only after the close, and by then MismoFichero finds the name gone.
        BorraFichero(m_ruta);
        ::close(m_fd);
        m_fd = -1;
    }

    bool Escribe(std::string_view bytes)
    {
        // Bytes stay buffered until the buffer reaches kBuffer or Sincroniza runs; false only when
        // writing them out fails.
        m_buffer.append(bytes);
        return m_buffer.size() < kBuffer || Vacia();
    }

    // Writes what the buffer holds and flushes the file to disk.
    bool Sincroniza() { return Vacia() && ::fsync(m_fd) == 0; }

    // The file's bytes from desde, up to n.
    ssize_t Lee(char *destino, size_t n, off_t desde) const { return ::pread(m_fd, destino, n, desde); }

    // From here on the file outlives the run when it is not put in place.
    void Conserva() { m_conservar = true; }

    // Renames the file into place without replacing; true when it is there.
    bool Coloca(const std::string &final)
    {
        // RenombraSinReemplazar leaves an existing final name untouched; on failure m_ruta stays
        // the temporary, which the destructor or the recovery still finds.
        m_colocada = RenombraSinReemplazar(m_ruta, final);
        if (m_colocada)
            m_ruta = final;
        return m_colocada;
    }

    const std::string &Ruta() const { return m_ruta; }

private:
    bool Vacia()
    {
        // Writes until every byte is out: a short write goes on from where it stopped and an
        // interrupted one is retried; any other failure returns false with the buffer kept.
        for (size_t hecho = 0; hecho < m_buffer.size();) {
            const ssize_t n = ::write(m_fd, m_buffer.data() + hecho, m_buffer.size() - hecho);
            if (n <= 0 && errno != EINTR)
                return false;
            hecho += n > 0 ? size_t(n) : 0;
        }
        m_buffer.clear();
        return true;
    }

    int m_fd = -1;
    std::string m_ruta, m_buffer;
    bool m_conservar = false, m_colocada = false;
};

// ---- A block: one batch's records in the order they are written ----

struct _GeneradorCSB::Bloque {
    // One bill's records kept apart, so that a batch's bills can be sorted before any is written.
    struct Recibo {
        std::string clave; // debit bank and branch, then reference, as written
        int id = 0;
        std::string registros; // the individual record and those that follow it, with line ends
    };
    // importe sums the bills' amounts and registros their records (individual, optional, address)
    // without the ordering header and total. conConcepto is set by any bill with a concept. bien
    // turns false at a rejected bill while reading goes on, so every rejection in the batch is
    // listed.
    std::vector<Recibo> recibos;
    long long importe = 0, registros = 0;
    bool conConcepto = false, bien = true;
};

// m_registros formats every record from the order type, whether the currency is euros, today and
// the charge date.
_GeneradorCSB::_GeneradorCSB(PeticionCSB peticion, ProgresoCSB progreso)
    : m_peticion(std::move(peticion)), m_progreso(std::move(progreso)),
      m_registros(m_peticion.TipoOrden, m_peticion.Moneda == kMonedaEuros, m_peticion.Hoy, m_peticion.FechaCargo)
{
}

void _GeneradorCSB::Linea(const std::string &texto)
{
    // Without a line callback messages are dropped.
    if (m_progreso.Linea)
        m_progreso.Linea(texto);
}

void _GeneradorCSB::Linea(int texto, const std::string &cola)
{
    Linea(Texto(texto) + cola);
}

void _GeneradorCSB::LineasError(const std::vector<std::string> &lineas)
{
    Linea(" ");
    Linea(kEstrellas);
    for (const std::string &l : lineas)
        Linea(l);
    Linea(kEstrellas);
}

void _GeneradorCSB::RechazaRecibo(Bloque &bloque, const ReciboCSB &recibo, const std::vector<std::string> &porque)
{
    // Fails the whole batch, and the run with it, naming the drawee and reference before the
    // reasons.
    bloque.bien = false;
    std::vector<std::string> lineas = {Texto(173), Texto(174) + recibo.RazonSocial, Texto(773) + recibo.CodigoReferencia};
    lineas.insert(lineas.end(), porque.begin(), porque.end());
    LineasError(lineas);
}

bool _GeneradorCSB::CodigoEnviable(const std::string &nif, std::string &sufijo, const std::string &quien)
{
    // On success sufijo holds the form SufijoBanco gave it, which the records then use; a failure
    // shows who, the reason and the message telling what to change.
    if (const std::string motivo = MotivoNif(nif); !motivo.empty()) {
        LineasError({quien, "ERROR: " + motivo, Texto(792)});
        return false;
    }
    const std::optional<std::string> banco = SufijoBanco(sufijo);
    if (!banco) {
        LineasError({quien, Texto(754) + sufijo + "'", Texto(755)});
        return false;
    }
    sufijo = *banco;
    return true;
}

bool _GeneradorCSB::EmisorEnviable(EmisorCSB &emisor)
{
    const std::string quien = Texto(753) + emisor.IdNif + " " + emisor.RazonSocial;
    if (!CodigoEnviable(emisor.IdNif, emisor.Sufijo, quien))
        return false;
    // An issuer always has its account, in CSB58 too.
    if (CuentaEnviable(emisor.CuentaAbono, 1))
        return true;
    LineasError({quien, Texto(962) + emisor.CuentaAbono + "'", Texto(963)});
    return false;
}

void _GeneradorCSB::Avanza(bool siempre)
{
    // The clock starts at the first call.
    if (!m_reloj.isValid())
        m_reloj.start();
    // Example: after a forced report at 0 ms, unforced calls at 40 and 70 ms report only at 70,
    // and the next report waits until 134.
    if (!m_progreso.Avance || (!siempre && m_reloj.elapsed() - m_ultimoAvance < kIntervaloAvance))
        return;
    m_ultimoAvance = m_reloj.elapsed();
    m_progreso.Avance(m_hechos, m_total);
}

ResultadoCSB _GeneradorCSB::Genera()
{
    // Pesetas are refused from the euro date on: for CSB58 by today, for CSB19 by the charge date.
    const bool pesetas = m_peticion.Moneda == kMonedaPesetas;
    const QDate &euro = m_peticion.FechaEuro;
    if (pesetas && ((m_peticion.TipoOrden == 2 && m_peticion.Hoy >= euro) ||
                    (m_peticion.TipoOrden == 1 && m_peticion.FechaCargo >= euro)))
        return ResultadoCSB::Euro;
    // Dead runs' temporaries in the output and history folders are resolved first, so a committed
    // pair takes its final names before Reserva looks for a free one.
    RecuperaFicherosCSB({m_peticion.CarpetaCSB}, m_peticion.CarpetaHistorico);
    // Made when missing; a failure here shows later as a temporary that cannot be created.
    for (const std::string &carpeta : {m_peticion.CarpetaCSB, m_peticion.CarpetaHistorico})
        ::mkdir(cp1252::fileName(carpeta).c_str(), 0777);

    // Declared before the temporaries, the pause and the locks end after them: on a failure the
    // files are removed before the batches are released.
    Pausa pausa;
    Bloqueos bloqueos(m_peticion.Remesas);
    Salida salida, historico;
    // A missing or unreadable counter starts at 0.
    const long long contador = Contador(profile::readString(m_peticion.Ini, "FICHEROCSB", "UltimoFichero", "0"));
    bool bien = Reserva(salida, historico, contador);
    if (bien) {
        Linea(166, Nombre + "'");
        // The history rows are the run's first write: from there on it holds the database's
        // write lock, so that no other copy gives the name, sends a batch, or opens or changes
        // a bill between the look at them and the commit.
        Transaccion transaccion;
        // Each step runs only when all before it passed; the bills are stamped before the file is
        // written, all in the one transaction, so any later failure rolls the stamps back with the
        // rows.
        bien = ReservaHistoria(transaccion, salida, historico) && SinRecibosAbiertos() && SinReenviosImprevistos() &&
               MarcaRecibos() && Escribe(salida);
        // The buffer must reach the file before Copia reads it back through the descriptor;
        // otherwise the last bytes, up to 64 KiB, would be missing from the copy.
        if (bien && !salida.Sincroniza()) {
            Linea(777, salida.Ruta() + "'");
            bien = false;
        }
        // m_fechaErronea comes from reading the bills; the file is whole, but the run stops before
        // the copy and the rollback undoes rows and stamps.
        bien = bien && !m_fechaErronea && Copia(salida, historico) && GuardaHistoria(transaccion);
    }
    // On failure the destructors remove both temporaries and roll the transaction back.
    if (!bien) {
        if (m_fechaErronea) {
            for (int texto : {770, 771, 772})
                Linea(texto);
            return ResultadoCSB::FechaErronea;
        }
        Linea(156);
        return ResultadoCSB::Fallido;
    }
    // Committed: from here on the pair is the recovery's when it cannot be put in place.
    salida.Conserva();
    historico.Conserva();
    // && stops at the first failure: a history copy not placed keeps the send file a temporary
    // too, and both stay for RecuperaFicherosCSB, which places a temporary whose committed rows
    // name its copy.
    EnSuSitio = historico.Coloca(Historico) && salida.Coloca(Fichero);
    // The counter is raised even when the files were not placed, since their number is taken.
    ActualizaContador(m_numero);
    Linea(155);
    if (!EnSuSitio)
        Linea(778);
    return ResultadoCSB::Generado;
}

// Tries numbers from desde; a name is skipped when either final file exists, a history row names
// it or the query fails, or its temporary is held by another run. Example: counter 7 gives
// "ddmmyy7.csb" in the output folder and "hstddmmyy7.csb" in the history folder, both first as
// ".tmp" temporaries.
bool _GeneradorCSB::Reserva(Salida &salida, Salida &historico, long long desde)
{
    const PeticionCSB &p = m_peticion;
    m_numero = desde;
    // m_numero advances with each attempt, so on success it is the number in the name.
    for (int intento = 0; intento < kIntentosNombre; ++intento, ++m_numero) {
        Nombre = FechaBanco(p.Hoy) + std::to_string(m_numero) + ".csb";
        Fichero = p.CarpetaCSB + Nombre;
        Historico = p.CarpetaHistorico + "hst" + Nombre;
        if (Existe(Fichero) || Existe(Historico) || HistoriaNombra(Historico).value_or(true))
            continue;
        const auto creacion = salida.Crea(Fichero + ".tmp");
        if (creacion == Salida::Creacion::Ocupada)
            continue;
        if (creacion == Salida::Creacion::Imposible) {
            Linea(157, Fichero + "'");
            return false;
        }
        const auto copia = historico.Crea(Historico + ".tmp");
        if (copia == Salida::Creacion::Creada)
            return true;
        // The output temporary goes with a history temporary not made, so the next number starts
        // clean.
        salida.Elimina();
        if (copia == Salida::Creacion::Imposible) {
            ErrorHistorico = true;
            Linea(157, Historico + "'");
            return false;
        }
    }
    // After 1000 tries the message names the last name tried.
    Linea(157, Fichero + "'");
    return false;
}

bool _GeneradorCSB::ReservaHistoria(Transaccion &transaccion, Salida &salida, Salida &historico)
{
    // The copy's path normalized, as CopiaHistorico and the recovery compare it.
    const std::string copia = Literal(progdir::normal(Historico));
    bool bien = transaccion.Abierta();
    m_historicos.clear();
    for (const RemesaCSB &r : m_peticion.Remesas) {
        int filas = 0;
        // One row per batch, all naming the same copy; the first failure stops further inserts,
        // and the ids of those inserted are kept for the later updates.
        bien = bien && DBExecSQL("INSERT INTO [Historicos( Remesas )] (Id_remesa,Descripcion) VALUES (" +
                                     std::to_string(r.IdRemesa) + "," + copia + ");",
                                 filas).empty();
        if (bien)
            m_historicos.push_back(int(VASQ_GetLastInsertID()));
    }
    // Under the write lock: a name that another workstation's file took since it was chosen
    // is seen here, and the next free one is taken.
    const std::optional<bool> tomado = bien ? HistoriaNombra(Historico, Ids(m_historicos)) : std::nullopt;
    // A failed insert also leaves no answer here, and the run stops.
    if (!tomado) {
        Linea(779);
        return false;
    }
    if (!*tomado)
        return true;
    // Both temporaries go, the next free number is reserved, and the rows already inserted take
    // the new name.
    salida.Elimina();
    historico.Elimina();
    Linea(kTextoNombreTomado);
    if (!Reserva(salida, historico, m_numero + 1))
        return false;
    Linea(166, Nombre + "'");
    int filas = 0;
    if (DBExecSQL("UPDATE [Historicos( Remesas )] SET Descripcion=" + Literal(progdir::normal(Historico)) +
                      " WHERE Id_historico IN (" + Ids(m_historicos) + ");",
                  filas)
            .empty())
        return true;
    Linea(779);
    return false;
}

bool _GeneradorCSB::Escribe(Salida &salida)
{
    const std::vector<RemesaCSB> &remesas = m_peticion.Remesas;
    // A request without batches, or without a presenter to head the file, writes nothing.
    if (remesas.empty() || !EscribeCabecera(salida))
        return false;
    // m_total is the count of active bills of all the run's batches, the progress bar's end.
    DBGetData("SELECT COUNT(*) AS Total FROM [Documentos()] WHERE [Documentos()].Activo=TRUE AND "
              "[Documentos()].Id_remesa IN (" + IdsRemesas() + ");",
              [this](char *fila, char *, int) { m_total = Numero(GetCampo("Total", fila)); });
    Avanza(true);
    // i advances in the inner loop: an issuer's data and references are read once for each run of
    // consecutive batches of it, while each batch still gets its own ordering header and total, so
    // Ordenantes counts batches.
    for (size_t i = 0; i < remesas.size();) {
        EmisorCSB emisor;
        if (!LeeEmisor(remesas[i].IdEmisor, emisor) || !EmisorEnviable(emisor) ||
            !LeeReferencias(remesas[i].IdEmisor)) {
            Linea(161);
            return false;
        }
        Linea(160);
        for (const int idEmisor = remesas[i].IdEmisor; i < remesas.size() && remesas[i].IdEmisor == idEmisor; ++i)
            if (!EscribeRemesa(salida, remesas[i], emisor))
                return false;
        Linea(163);
    }
    // The record count includes the grand total itself. Example: the header (1) and one batch of
    // three bills with one record each (3 + 2) give 6 records before it, so 7 is passed.
    const auto total = m_registros.TotalGeneral(m_codigoPresentador, Ordenantes, Importe, Documentos,
                                                m_registrosFichero + 1);
    if (!total) {
        LineasError({Texto(171), Texto(172) + m_codigoPresentador, Texto(169),
                     Texto(170) + m_registros.TextoImporte(Importe)});
        return false;
    }
    ++m_registrosFichero;
    if (!salida.Escribe(*total + "\r\n")) {
        Linea(777, salida.Ruta() + "'");
        return false;
    }
    return true;
}

bool _GeneradorCSB::EscribeCabecera(Salida &salida)
{
    PresentadorCSB presentador;
    bool leido = false;
    DBGetData("SELECT [_Emisores( Datos )].Cuenta_cargo, [_Presentadores( Datos )].Clave_presentador, "
              "[_Presentadores( Datos )].Id_nif, [_Presentadores( Datos )].Sufijo, " +
                  ColumnaMarcada("[_Presentadores( Datos )]", "Razon_social") +
                  " FROM ([_Empresas( Datos )] INNER JOIN [_Presentadores( Datos )] ON [_Empresas( Datos )]."
                  "Id_empresa = [_Presentadores( Datos )].Id_empresa) INNER JOIN [_Emisores( Datos )] ON "
                  "[_Presentadores( Datos )].Id_presentador = [_Emisores( Datos )].Id_presentador WHERE Id_emisor=" +
                  std::to_string(m_peticion.Remesas.front().IdEmisor) + ";",
              [&](char *fila, char *seguir, int) {
                  const std::vector<std::string> v = Valores(fila);
                  // Columns by position: Cuenta_cargo, Clave_presentador, Id_nif, Sufijo,
                  // Razon_social; the presenter takes Id_nif, Sufijo, the name and Cuenta_cargo,
                  // in that order.
                  if (v.size() == 5)
                      presentador = {v[2], v[3], TextoMarcado(v[4]), v[0]};
                  leido = v.size() == 5;
                  *seguir = 0;
              });
    // The presenter is that of the first batch's issuer; without it, or with a code that cannot go
    // to the bank, message 159.
    if (!leido || !CodigoEnviable(presentador.IdNif, presentador.Sufijo,
                                  Texto(752) + presentador.IdNif + " " + presentador.RazonSocial)) {
        Linea(159);
        return false;
    }
    m_codigoPresentador = RegistrosCSB::Codigo(presentador.IdNif, presentador.Sufijo);
    // The header is the file's first record.
    m_registrosFichero = 1;
    if (!salida.Escribe(m_registros.CabeceraPresentador(presentador) + "\r\n")) {
        Linea(777, salida.Ruta() + "'");
        return false;
    }
    Linea(158);
    return true;
}

bool _GeneradorCSB::LeeEmisor(int idEmisor, EmisorCSB &emisor)
{
    bool leido = false;
    DBGetData("SELECT [_Emisores( Datos )].Id_nif, [_Emisores( Datos )].Sufijo, " +
                  ColumnaMarcada("[_Emisores( Datos )]", "Razon_social") +
                  ", [_Emisores( Datos )].Cuenta_abono, [_Emisores( Datos )].Codigo_NIE FROM [_Emisores( Datos )] "
                  "WHERE ((([_Emisores( Datos )].Id_emisor)=" + std::to_string(idEmisor) + "));",
              [&](char *fila, char *seguir, int) {
                  const std::vector<std::string> v = Valores(fila);
                  if (v.size() == 5)
                      emisor = {v[0], v[1], TextoMarcado(v[2]), v[3], v[4]};
                  leido = v.size() == 5;
                  *seguir = 0;
              });
    return leido;
}

bool _GeneradorCSB::LeeReferencias(int idEmisor)
{
    m_referencias.clear();
    // The issuer's references as the bank reads them, for LeeRecibos to find duplicates; an empty
    // text from LibradosComoBanco means success.
    return LibradosComoBanco(idEmisor, m_referencias).empty();
}

bool _GeneradorCSB::CompruebaRemesa(int idRemesa)
{
    std::string moneda;
    DBGetData("SELECT [Remesas()].Id_moneda FROM [Remesas()] WHERE [Remesas()].Id_remesa=" + std::to_string(idRemesa) + ";",
              [&moneda](char *fila, char *, int) { moneda = GetCampo("Id_moneda", fila); });
    // A batch not found reads an empty currency and fails too.
    if (moneda == m_peticion.Moneda)
        return true;
    Linea(775, std::to_string(idRemesa));
    return false;
}

bool _GeneradorCSB::EscribeRemesa(Salida &salida, const RemesaCSB &remesa, const EmisorCSB &emisor)
{
    Bloque bloque;
    // Set per batch, since LeeRecibos builds the bills' records with it.
    m_codigoEmisor = RegistrosCSB::Codigo(emisor.IdNif, emisor.Sufijo);
    if (!CompruebaRemesa(remesa.IdRemesa) || !LeeRecibos(remesa.IdRemesa, bloque))
        return false;
    // A batch with no active bills fails the whole run.
    if (bloque.recibos.empty()) {
        Linea(626);
        Linea(162);
        return false;
    }
    // Bills go out by debit bank and branch, then reference, then id, so the file's order does not
    // depend on the query's.
    std::sort(bloque.recibos.begin(), bloque.recibos.end(), [](const Bloque::Recibo &a, const Bloque::Recibo &b) {
        return a.clave != b.clave ? a.clave < b.clave : a.id < b.id;
    });
    const std::string &codigo = m_codigoEmisor;
    // The bills' records plus the ordering header and total. Example: three bills, one with an
    // address record, give 4 + 2 = 6.
    const long long registros = bloque.registros + 2;
    const long long documentos = static_cast<long long>(bloque.recibos.size());
    const auto total = m_registros.TotalOrdenante(codigo, bloque.importe, documentos, registros);
    if (!total) {
        LineasError({Texto(167), Texto(168) + codigo, Texto(169), Texto(170) + m_registros.TextoImporte(bloque.importe)});
        return false;
    }
    // The ordering header is written only after all bills are read, since it depends on
    // conConcepto.
    bool escrito = salida.Escribe(m_registros.CabeceraOrdenante(emisor, bloque.conConcepto) + "\r\n");
    for (const Bloque::Recibo &r : bloque.recibos)
        escrito = escrito && salida.Escribe(r.registros);
    if (!escrito || !salida.Escribe(*total + "\r\n")) {
        Linea(777, salida.Ruta() + "'");
        return false;
    }
    // The file's totals grow only after the batch is written.
    ++Ordenantes;
    Documentos += documentos;
    Importe += bloque.importe;
    m_registrosFichero += registros;
    return true;
}

bool _GeneradorCSB::LeeRecibos(int idRemesa, Bloque &bloque)
{
    const bool csb58 = m_peticion.TipoOrden == 2;
    const bool pesetas = m_peticion.Moneda == kMonedaPesetas;
    const int decimales = DecimalesMoneda(m_peticion.Moneda);
    // The texts as stored: one that reads "NULL" goes out so.
    const char *const librado = "[Librados( Datos )]", *const documento = "[Documentos()]";
    const std::string sql =
        "SELECT [Documentos()].Id_documento, " + ColumnaMarcada(librado, "Codigo_referencia") + ", " +
        ColumnaMarcada(librado, "Razon_social") + ", " + ColumnaMarcada(librado, "Loc_ordenante") +
        ", [Librados( Datos )].Cod_provincia_ordenante, [Librados( Datos )].Cuenta, [Documentos()].Importe, " +
        ColumnaMarcada(documento, "Cod_devolucion") + ", [Documentos()].F_vencimiento, [Documentos()].F_formalizacion, " +
        ColumnaMarcada(documento, "Ref_interna") + ", " + ColumnaMarcada(documento, "Primer_concepto") + ", " +
        ColumnaMarcada("[Conceptos()]", "Concepto") + ", " + ColumnaMarcada(librado, "Titular_cuenta") + ", " +
        ColumnaMarcada(librado, "Direccion") + ", [Librados( Datos )].CP, " + ColumnaMarcada(librado, "Localidad") +
        " FROM ([Librados( Datos )] INNER JOIN [Documentos()] ON [Librados( Datos )].Id_librado = "
        "[Documentos()].Id_librado) LEFT JOIN [Conceptos()] ON [Conceptos()].Id_concepto = [Documentos()].Id_concepto "
        "WHERE ((([Documentos()].Id_remesa)=" + std::to_string(idRemesa) + ")) AND ([Documentos()].Activo=TRUE);";
    const std::string error = DBGetData(sql, [&](char *fila, char *, int) {
        const std::vector<std::string> v = Valores(fila);
        // A row of other than 17 values fails the batch without a message of its own.
        if (v.size() != 17) {
            bloque.bien = false;
            return;
        }
        ReciboCSB b;
        b.IdDocumento = Numero(v[0]);
        // Values by position in the SELECT: 0 the id, 1 to 5 the drawee, 6 the amount, 7 the
        // return code, 8 and 9 the dates, 10 to 12 reference and concepts, 13 to 16 holder and
        // address.
        b.CodigoReferencia = TextoMarcado(v[1]), b.RazonSocial = TextoMarcado(v[2]);
        b.LocOrdenante = TextoMarcado(v[3]), b.CodProvinciaOrdenante = v[4], b.Cuenta = v[5];
        b.CodDevolucion = TextoMarcado(v[7]), b.RefInterna = TextoMarcado(v[10]);
        b.PrimerConcepto = TextoMarcado(v[11]), b.Concepto = ConceptoCompleto(TextoMarcado(v[12]));
        b.TitularCuenta = TextoMarcado(v[13]), b.Direccion = TextoMarcado(v[14]), b.CP = v[15];
        b.Localidad = TextoMarcado(v[16]);
        b.FVencimiento = LeeFechaFila(v[8]);
        b.FFormalizacion = LeeFechaFila(v[9]);
        if (!v[8].empty() && !b.FVencimiento.isValid())
            WriteLog("[ General::GetSafeDate ] Fecha no v\xE1lida: '" + v[8] + "'");
        // The bill is still written; Genera stops the run before the copy when this is set.
        if (csb58 && pesetas && b.FVencimiento.isValid() && b.FVencimiento >= m_peticion.FechaEuro)
            m_fechaErronea = true;
        // Every row read counts toward progress, rejected ones too.
        ++m_hechos;
        Avanza(false);
        // Checks run in order and the first failing one rejects the bill with its reason.
        if (!CuentaEnviable(b.Cuenta, m_peticion.TipoOrden))
            return RechazaRecibo(bloque, b, {Texto(690) + b.Cuenta + "'", Texto(691)});
        if (csb58 && !b.FVencimiento.isValid())
            return RechazaRecibo(bloque, b, {Texto(750), Texto(751)});
        // The reference is the key the bank sends back with every return.
        if (ReferenciaBanco(b.CodigoReferencia).empty())
            return RechazaRecibo(bloque, b, {Texto(kTextoReferenciaEnBlanco), Texto(kTextoCambieReferencia)});
        // The bank needs whom to charge, and a CSB58 credit without account where.
        if (TextoBanco(b.RazonSocial, kLargoNombreCSB).empty())
            return RechazaRecibo(bloque, b, {Texto(kTextoNombreEnBlanco), Texto(kTextoCambieNombre)});
        if (csb58 && SinCuentaCSB(b.Cuenta) && TextoBanco(b.Direccion, kLargoDomicilioCSB).empty())
            return RechazaRecibo(bloque, b, {Texto(kTextoDomicilioEnBlanco), Texto(kTextoCambieDomicilio)});
        // The import finds a drawee by the reference the bank reads: it must name one only.
        if (const auto iguales = CodigosComoBanco(m_referencias, b.CodigoReferencia); iguales.size() > 1)
            return RechazaRecibo(bloque, b, {Texto(795) + Citados(iguales), Texto(796)});
        // The record is built only for an amount read correctly and above zero; Individual can
        // still refuse it.
        const LecturaImporte lectura = LeeImporteSQL(v[6], decimales, b.Importe, true);
        std::optional<std::string> individual;
        if (lectura == LecturaImporte::Correcta && b.Importe > 0)
            individual = m_registros.Individual(m_codigoEmisor, b);
        if (!individual) {
            // Message 169 for an amount too large or one the record refuses, 774 for a zero,
            // negative or unreadable one; the raw text is shown when it could not be read.
            const bool grande = lectura == LecturaImporte::DemasiadoGrande ||
                                (lectura == LecturaImporte::Correcta && b.Importe > 0);
            const std::string importe = lectura == LecturaImporte::Correcta ? m_registros.TextoImporte(b.Importe) : v[6];
            return RechazaRecibo(bloque, b, {Texto(grande ? 169 : 774), Texto(170) + importe});
        }
        // Offsets 68 (8 characters) and 16 (12 characters) of the individual record give the sort
        // key.
        Bloque::Recibo r{individual->substr(68, 8) + individual->substr(16, 12), b.IdDocumento, *individual + "\r\n"};
        if (!b.Concepto.empty())
            bloque.conConcepto = true;
        long long registros = 1;
        // Optional records follow the individual one, the address record goes last, and each is
        // counted.
        for (const std::string &opcional : m_registros.Opcionales(m_codigoEmisor, b)) {
            r.registros += opcional + "\r\n";
            ++registros;
        }
        if (const auto domicilio = m_registros.Domicilio(m_codigoEmisor, b)) {
            r.registros += *domicilio + "\r\n";
            ++registros;
        }
        bloque.importe += b.Importe;
        bloque.registros += registros;
        bloque.recibos.push_back(std::move(r));
    });
    // A forced report, so the bar shows the batch's end.
    Avanza(true);
    // A failed query gives message 162; rejected bills already showed their own block.
    if (!error.empty())
        Linea(162);
    return error.empty() && bloque.bien;
}

bool _GeneradorCSB::Copia(Salida &salida, Salida &historico)
{
    // The send file is read back from its start through the open descriptor, written to the
    // history temporary and fingerprinted from the same bytes, so the row's fingerprint is that of
    // the copy.
    std::string bloque(kBuffer, '\0');
    off_t desde = 0;
    bool bien = true;
    HuellaCopia huella;
    for (ssize_t n; bien && (n = salida.Lee(bloque.data(), bloque.size(), desde)) != 0; desde += n) {
        const std::string_view bytes(bloque.data(), size_t(n));
        // A failed read (negative n) stops the copy.
        bien = n > 0 && historico.Escribe(bytes);
        if (bien)
            huella.Agrega(bytes);
    }
    if (bien && historico.Sincroniza()) {
        // Kept for GuardaHistoria, which writes it on the rows.
        m_huella = huella.Texto();
        return true;
    }
    // A failure here is the history copy's, reported through ErrorHistorico.
    ErrorHistorico = true;
    Linea(777, historico.Ruta() + "'");
    return false;
}

std::string _GeneradorCSB::IdsRemesas() const
{
    std::vector<int> ids;
    for (const RemesaCSB &r : m_peticion.Remesas)
        ids.push_back(r.IdRemesa);
    return Ids(ids);
}

bool _GeneradorCSB::MarcaRecibos()
{
    int filas = 0;
    // Stamps today on the batches' active bills; SinRecibosAbiertos has already refused any batch
    // with a bill whose Block is above 0.
    if (DBExecSQL("UPDATE [Documentos()] SET [Documentos()].F_proceso = '" + FechaSQL(m_peticion.Hoy) +
                      "' WHERE [Documentos()].Id_remesa IN (" + IdsRemesas() +
                      ") AND [Documentos()].Activo=TRUE AND Block<1;",
                  filas)
            .empty())
        return true;
    Linea(779);
    return false;
}

bool _GeneradorCSB::SinRecibosAbiertos()
{
    std::vector<std::string> remesas;
    // One error block per batch with an open active bill; any such batch fails the run.
    DBGetData("SELECT DISTINCT [Remesas()].Descripcion FROM [Remesas()] INNER JOIN [Documentos()] ON "
              "[Remesas()].Id_remesa = [Documentos()].Id_remesa WHERE [Documentos()].Id_remesa IN (" +
                  IdsRemesas() + ") AND [Documentos()].Activo=TRUE AND [Documentos()].Block>0;",
              [&remesas](char *fila, char *, int) { remesas.push_back(GetCampoTexto("Descripcion", fila)); });
    for (const std::string &remesa : remesas)
        LineasError({Texto(kTextoRecibosAbiertos), "'" + remesa + "'", Texto(kTextoCierralos)});
    return remesas.empty();
}

bool _GeneradorCSB::SinReenviosImprevistos()
{
    // Only batches the user did not accept as resends are checked, so a send by another copy since
    // the question shows here under the lock.
    std::vector<int> ids;
    for (const RemesaCSB &r : m_peticion.Remesas)
        if (!r.Reenvio)
            ids.push_back(r.IdRemesa);
    const std::vector<EnvioAnterior> enviadas = EnviosAnteriores(ids);
    for (const EnvioAnterior &e : enviadas)
        LineasError({Texto(kTextoYaEnviada), FormateaTexto(Texto(kTextoRemesaGenerada), e.Descripcion, e.Fecha),
                     Texto(kTextoConfirmeReenvio)});
    return enviadas.empty();
}

bool _GeneradorCSB::GuardaHistoria(Transaccion &transaccion)
{
    int filas = 0;
    // The fingerprint, then each batch's generation day; the commit comes last, so none of it is
    // seen before then.
    bool bien = DBExecSQL("UPDATE [Historicos( Remesas )] SET Huella=" + Literal(m_huella) +
                              " WHERE Id_historico IN (" + Ids(m_historicos) + ");",
                          filas)
                    .empty();
    for (const RemesaCSB &r : m_peticion.Remesas)
        bien = bien && DBExecSQL("UPDATE [Remesas()] SET [Remesas()].F_generacion = '" + FechaSQL(m_peticion.Hoy) +
                                     "' WHERE [Remesas()].Id_remesa = " + std::to_string(r.IdRemesa) + ";",
                                 filas)
                           .empty();
    // A failed commit fails the run; the destructor then rolls back.
    if (bien && transaccion.Confirma())
        return true;
    Linea(779);
    return false;
}

void _GeneradorCSB::ActualizaContador(long long n)
{
    const std::string &ini = m_peticion.Ini;
    // Only raises, read fresh from the ini: with 5 stored and n = 7 it writes 8, while 10 written
    // by another copy stays.
    if (Contador(profile::readString(ini, "FICHEROCSB", "UltimoFichero", "0")) < n + 1)
        profile::writeString(ini, "FICHEROCSB", "UltimoFichero", std::to_string(n + 1));
}

std::vector<EnvioAnterior> EnviosAnteriores(const std::vector<int> &ids)
{
    std::vector<EnvioAnterior> enviadas;
    // No ids means no query and no sends.
    if (ids.empty())
        return enviadas;
    // A batch counts as sent when its F_generacion is set or an active bill has a processing date;
    // the day shown is F_generacion, else the latest processing date. Ordered by batch id.
    DBGetData("SELECT Id_remesa, " + ColumnaMarcada("[Remesas()]", "Descripcion") +
                  ", F_generacion, (SELECT MAX([Documentos()].F_proceso) FROM "
              "[Documentos()] WHERE [Documentos()].Id_remesa=[Remesas()].Id_remesa AND [Documentos()].Activo=TRUE "
              "AND [Documentos()].F_proceso<>'') AS Enviados FROM [Remesas()] WHERE Id_remesa IN (" + Ids(ids) +
                  ") ORDER BY Id_remesa;",
              [&enviadas](char *fila, char *, int) {
                  const std::string generacion = GetCampo("F_generacion", fila);
                  const bool generada = generacion != "NULL" && !generacion.empty();
                  const QDate enviados = LeeFechaSQL(GetCampo("Enviados", fila));
                  if (generada || enviados.isValid())
                      enviadas.push_back({Numero(GetCampo("Id_remesa", fila)),
                                          CampoMarcado("Descripcion", fila),
                                          generada ? FechaGeneracion(fila) : FechaUsuario(enviados)});
              });
    return enviadas;
}

std::string FechaGeneracion(const char *fila)
{
    // Blanks are removed before the date is formatted.
    std::string fecha = GetCampo("F_generacion", fila);
    QuitaBlancos(fecha);
    return FechaDDMMAAToStr(fecha);
}

// ---- History rows ----

std::string CondicionHistorico(const std::string &historico)
{
    // Matches a row naming the file alone, or ending in "/" or "\" then the name. Example:
    // "hstX.csb" matches "hstX.csb", ".../hstX.csb" and "...\hstX.csb", and "_" or "%" in the name
    // match only themselves.
    const std::string nombre = NombreFichero(historico);
    return "(Descripcion=" + Literal(nombre) + " OR Descripcion LIKE " + Literal("%/" + Patron(nombre)) +
           " ESCAPE '!' OR Descripcion LIKE " + Literal("%\\" + Patron(nombre)) + " ESCAPE '!')";
}

// ---- Recovery ----

namespace {

// What a temporary that a dead run left is, by its bytes and the history rows.
enum class Resto {
    Confirmado, // its own run committed it: a row names this installation's copy with its fingerprint
    Dudoso,     // not committed here, but a row knows its bytes or it is a whole send file: its bills
                // may be stamped (a run whose rows were deleted since)
    Nada,       // empty or cut short: no run committed it
};

// Whether the open file of largo bytes is a whole send file: records of 162 bytes and a line
// end, from a presenter header ("5180", "0170"...) to the grand totals of its kind ("5980"...).
bool EsEnvioEntero(int fd, off_t largo)
{
    // A line is kLargoRegistroCSB (162) bytes and "\r\n": 164 bytes. The file holds at least two
    // lines and a whole number of them, 492 bytes for three; the last line's first four bytes
    // repeat the header's with '9' second, so "5180" needs "5980" and "0170" needs "0970".
    constexpr off_t kLinea = off_t(kLargoRegistroCSB) + 2;
    char primero[4], ultimo[4], fin[2];
    if (largo < 2 * kLinea || largo % kLinea != 0 || ::pread(fd, primero, 4, 0) != 4 ||
        ::pread(fd, ultimo, 4, largo - kLinea) != 4 || ::pread(fd, fin, 2, largo - 2) != 2)
        return false;
    const std::string_view cabecera(primero, 4), total(ultimo, 4);
    return EsCabeceraEnvio(cabecera) && total[0] == cabecera[0] && total[1] == '9' &&
           total.substr(2) == cabecera.substr(2) && std::string_view(fin, 2) == "\r\n";
}

// What the open temporary is when its history copy is historico; nothing when its bytes or
// the rows cannot be read.
std::optional<Resto> QueEs(int fd, const std::string &historico)
{
    struct stat st;
    // fstat also gives the size EsEnvioEntero needs.
    const std::string huella = ::fstat(fd, &st) == 0 ? HuellaAbierto(fd) : std::string();
    if (huella.empty())
        return std::nullopt;
    std::vector<std::string> copias;
    const std::string error = DBGetData(
        "SELECT Descripcion FROM [Historicos( Remesas )] WHERE Huella=" + Literal(huella) + ";",
        [&copias](char *fila, char *, int) { copias.push_back(NullToEmpty(GetCampoTexto("Descripcion", fila))); });
    if (!error.empty())
        return std::nullopt;
    // The expected copy normalized, compared with each row's description normalized alike.
    const std::string propia = progdir::normal(historico);
    if (std::any_of(copias.begin(), copias.end(), [&](const std::string &c) { return progdir::normal(c) == propia; }))
        return Resto::Confirmado;
    // Dudoso when a row knows the bytes under another copy's name or the file is a whole send
    // file; otherwise Nada.
    return !copias.empty() || EsEnvioEntero(fd, st.st_size) ? Resto::Dudoso : Resto::Nada;
}

// Renames the temporary to a name that no one takes for a send file ("...csb.descartado", or
// with a number after it when that is taken); the name given, empty when none could be.
std::string Aparta(const std::string &temporal)
{
    // Example: "x.csb.tmp" is tried as "x.csb.descartado", then "x.csb.descartado.2" up to ".100";
    // none is replaced.
    const std::string base = temporal.substr(0, temporal.size() - 4) + ".descartado";
    for (int n = 1; n <= 100; ++n) {
        const std::string apartado = n == 1 ? base : base + "." + std::to_string(n);
        if (RenombraSinReemplazar(temporal, apartado))
            return apartado;
    }
    return {};
}

// Puts the temporary in place, keeps it aside or removes it by what it is, and logs what it did.
void Resuelve(Resto resto, const std::string &temporal, const std::string &final)
{
    const std::string etiqueta = "[ Generacsb::RecuperaFicherosCSB ] ";
    switch (resto) {
    case Resto::Confirmado:
        // An existing final name is left as it is; the failure is only logged.
        if (!RenombraSinReemplazar(temporal, final))
            WriteLog(etiqueta + "No se puede colocar '" + temporal + "' como '" + final + "'");
        return;
    case Resto::Dudoso:
        if (const std::string apartado = Aparta(temporal); !apartado.empty())
            WriteLog(etiqueta + "'" + temporal + "' no es un env\xEDo confirmado en este puesto: se aparta como '" +
                     apartado + "'");
        else
            WriteLog(etiqueta + "No se puede apartar '" + temporal + "', que no es un env\xEDo confirmado");
        return;
    case Resto::Nada:
        // Logged only when the removal succeeds.
        if (BorraFichero(temporal))
            WriteLog(etiqueta + "Se borra '" + temporal +
                     "', que dej\xF3 un env\xEDo interrumpido antes de confirmarse");
        return;
    }
}

// The folder as what it names, ending with "/".
std::string CarpetaNormal(const std::string &carpeta)
{
    const std::string normal = progdir::normal(carpeta);
    // The trailing "/" lets names be appended directly.
    return normal.back() == '/' ? normal : normal + "/";
}

} // namespace

// Scans each folder for ".csb.tmp" files that no live run holds, decides by fingerprint and
// history rows what each is, then places, sets aside or removes it.
void RecuperaFicherosCSB(const std::vector<std::string> &carpetas, const std::string &carpetaHistorico)
{
    // Folders are normalized into a set, so one named twice, or the history folder among them, is
    // scanned once.
    const std::string historicos = CarpetaNormal(carpetaHistorico);
    std::set<std::string> vistas{historicos};
    for (const std::string &carpeta : carpetas)
        vistas.insert(CarpetaNormal(carpeta));
    for (const std::string &carpeta : vistas) {
        std::error_code ec;
        std::vector<std::string> temporales;
        // With ec an unreadable folder gives no entries instead of throwing; names are collected
        // first, so the renames below do not disturb the listing.
        for (const auto &entrada : std::filesystem::directory_iterator(cp1252::fileName(carpeta), ec)) {
            const std::string nombre = cp1252::fromUtf8(entrada.path().filename().string());
            // Only names that end in ".csb.tmp" with something before it.
            if (nombre.size() > 8 && nombre.compare(nombre.size() - 8, 8, ".csb.tmp") == 0)
                temporales.push_back(nombre);
        }
        for (const std::string &nombre : temporales) {
            const std::string temporal = carpeta + nombre, final = temporal.substr(0, temporal.size() - 4);
            // In the history folder a "hst" name is itself the copy; any other temporary's copy is
            // the history folder's "hst" file of its name without ".tmp". The send file and its
            // copy hold the same bytes, so either temporary's fingerprint finds the same rows.
            const bool esHistorico = carpeta == historicos && nombre.compare(0, 3, "hst") == 0;
            const std::string historico =
                esHistorico ? final : historicos + "hst" + nombre.substr(0, nombre.size() - 4);
            const int fd = ::open(cp1252::fileName(temporal).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            // A run that holds its lock is alive; a file renamed meanwhile is no longer a temporary.
            const std::optional<Resto> resto =
                ::flock(fd, LOCK_EX | LOCK_NB) == 0 && MismoFichero(fd, temporal) ? QueEs(fd, historico) : std::nullopt;
            // Unreadable bytes or rows leave the temporary for a later recovery.
            if (resto)
                Resuelve(*resto, temporal, final);
            ::close(fd);
        }
    }
}
