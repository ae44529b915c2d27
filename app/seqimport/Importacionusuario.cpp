// The sequential import run without windows.
#include "Importacionusuario.h"

#include "Aplicacion.h"
#include "General.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "cp1252.h"
#include "qcp1252.h"
#include "progdir.h"
#include "vasqdb.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <sys/stat.h>

namespace {

// Texts of this unit.
constexpr int kTextoNadaImportado = 960;
constexpr int kTextoDemasiadoLargo = 730;
constexpr int kTextoLeidoUtf8 = 737;
constexpr int kTextoLeido1252 = 738;
constexpr int kTextoLeidoMezcla = 975;

// What the run says of a data file imported before.
constexpr int kTextoYaImportado = 870, kTextoImportadoEn = 871, kTextoOtraVez = 872, kTextoNoOtraVez = 873;

// What the window and the log show as the batches' repeated count.
constexpr const char *kSinRepetidos = "--";

std::string Texto(int n)
{
    return Idioma.GetTexto(n);
}

long long Ahora()
{
    // Started on the first call, so elapsed() gives milliseconds since then; only differences are
    // used.
    static QElapsedTimer reloj = [] {
        QElapsedTimer r;
        r.start();
        return r;
    }();
    return reloj.elapsed();
}

long long Tamano(const std::string &ruta)
{
    struct stat st;
    // A file that cannot be stat'ed counts as size 0, so the reading progress then has a total of
    // 0.
    return ::stat(cp1252::fileName(ruta).c_str(), &st) == 0 ? (long long)st.st_size : 0;
}

std::string FechaHora()
{
    const QLocale local;
    const QDateTime ahora = QDateTime::currentDateTime();
    return FechaUsuario(ahora.date()) + " " + cp1252::fromUtf8(local.toString(ahora.time(), QLocale::ShortFormat).toStdString());
}

// The batches stored from a data file of this content that are still in the database, each
// as a line naming its day, batch and issuer.
std::vector<std::string> ImportacionesAnteriores(const std::string &huella)
{
    std::vector<std::string> remesas;
    // The fingerprint is bound to the "?" parameter rather than spliced into the statement; rows
    // come in the order they were imported.
    SentenciaSQL consulta("SELECT I.F_importacion, R.Descripcion, E.Razon_social FROM ([Importaciones()] I "
                          "INNER JOIN [Remesas()] R ON I.Id_remesa=R.Id_remesa) INNER JOIN [_Emisores( Datos )] E "
                          "ON R.Id_emisor=E.Id_emisor WHERE I.Huella=? ORDER BY I.Id_importacion;");
    consulta.Texto(huella).Consulta([&remesas](char *fila, char *, int) {
        const std::string dia = FechaUsuario(LeeFechaFila(GetCampo("F_importacion", fila)));
        remesas.push_back(FormateaTexto(Texto(kTextoImportadoEn), dia, NullToEmpty(GetCampoTexto("Descripcion", fila)),
                                        NullToEmpty(GetCampoTexto("Razon_social", fila))));
    });
    return remesas;
}

// The pending flags, in the order the records are saved.
enum Pendiente { PEmpresa, PPresentador, PEmisor, PLibrado, PRecibo };

} // namespace

struct _ImportacionUsuario::Objetos {
    // Members are built in declaration order, and each receives references to members declared
    // before it, so reordering the declarations would hand references to objects not yet
    // constructed.
    explicit Objetos(EntornoImportacion &e)
        : Empresa(e), Presentador(e, Empresa), Emisor(e, Presentador), Remesa(e, Empresa, Emisor),
          Librado(e, Emisor), Recibo(e, Remesa, Librado)
    {
    }
    _Empresa Empresa;
    _Presentador Presentador;
    _Emisor Emisor;
    _Remesa Remesa;
    _Librado Librado;
    _Recibo Recibo;
};

_ImportacionUsuario::_ImportacionUsuario(Avisos avisos) : m_avisos(std::move(avisos)) {}

_ImportacionUsuario::~_ImportacionUsuario()
{
    // Ejecuta closes the log itself; this covers an object destroyed while the log is still open.
    if (m_log)
        std::fclose(m_log);
}

ContadoresImportacion _ImportacionUsuario::Contadores() const
{
    // Between runs, the counts saved at the end of the last run (all zero before any run); during
    // a run, the live counts of the tables.
    if (!m_objetos)
        return m_contadores;
    return {m_objetos->Empresa.Cuenta(), m_objetos->Presentador.Cuenta(), m_objetos->Emisor.Cuenta(),
            m_objetos->Remesa.Cuenta(),  m_objetos->Recibo.Cuenta(),      m_objetos->Librado.Cuenta()};
}

void _ImportacionUsuario::EscribirLog(const std::string &texto)
{
    if (m_log)
        std::fprintf(m_log, "%s\n", texto.c_str());
}

void _ImportacionUsuario::Mensaje(const std::string &texto)
{
    if (m_avisos.Mensaje)
        m_avisos.Mensaje(texto);
    EscribirLog(texto);
}

void _ImportacionUsuario::Avanza(long long hecho, long long total, bool guardando, bool ahora)
{
    const long long t = Ahora();
    // Throttles reports: with an interval of 200 and a last report at 1000, a call at 1150 is
    // dropped unless ahora forces it.
    if (!ahora && t - m_ultimoAviso < m_intervalo)
        return;
    m_ultimoAviso = t;
    if (m_avisos.Progreso)
        m_avisos.Progreso(hecho, total, guardando);
}

bool ConstruyeEntradas(const std::string &datos, const LineDefList &layout, std::vector<EntradaImportacion> &entradas,
                       const std::function<bool(long long leidos, long long tamano)> &seguir, LecturaDatos *lectura)
{
    LectorLineas lector(datos);
    if (!lector.Abierto())
        return false;
    LecturaDatos leidas;
    const long long tamano = Tamano(datos);
    QCryptographicHash huella(QCryptographicHash::Sha256);
    std::vector<char> visto(layout.size(), 0);
    size_t previo = 0;
    int marcaPendiente = 0;
    std::string linea;
    LineDef cortada;
    // Every line read feeds the encoding counts and the SHA-256 fingerprint, newline included,
    // even when it matches no line type of the layout.
    while (seguir(lector.Leidos(), tamano) && lector.Lee(linea)) {
        const cp1252::Utf8Form forma = LeeLineaDatos(linea);
        if (forma == cp1252::Utf8Form::Multibyte)
            ++leidas.Utf8;
        else if (forma == cp1252::Utf8Form::Malformed && ++leidas.Ansi == 1)
            leidas.PrimeraAnsi = lector.Numero();
        huella.addData(QByteArrayView(linea.data(), qsizetype(linea.size())));
        huella.addData(QByteArrayView("\n", 1));
        const LineDef *tipo = ReconoceLinea(layout, linea);
        if (!tipo)
            continue;
        const size_t j = size_t(tipo - layout.data());
        int marca = 1;
        // A new record starts when a line type repeats, or comes earlier in the layout than the
        // previous one. With types A(0), B(1), C(2), the lines A B A give marks 1 1 2, and C B
        // gives 2 for B.
        if (visto[j] || j < previo) {
            marca = 2;
            std::fill(visto.begin(), visto.end(), 0);
        }
        visto[j] = 1;
        previo = j;
        // max keeps a pending 2 from being lowered to 1. The mark stays pending until some line
        // yields an entry, so a line whose fields all start with "NULL" passes its mark to the
        // next one.
        marcaPendiente = std::max(marcaPendiente, marca);
        CortaLinea(*tipo, linea, lector.Numero(), cortada);
        for (size_t k = 0; k < cortada.fields.size(); ++k) {
            const FieldDef &campo = cortada.fields[k];
            if (campo.user_data.rfind("NULL", 0) == 0)
                continue;
            EntradaImportacion e;
            // Points into layout's own fields, so layout must outlive every entry built here.
            e.Enlace = &tipo->fields[k].user_data;
            e.Valor = campo.data ? *campo.data : " ";
            e.Tipo = campo.type.empty() ? "NULL" : campo.type.substr(0, 24);
            e.Marca = marcaPendiente;
            e.Linea = lector.Numero();
            marcaPendiente = 0;
            entradas.push_back(std::move(e));
        }
    }
    // Mark 3 closes the data, so the last record is saved like one followed by a new record.
    EntradaImportacion cierre;
    cierre.Marca = 3;
    entradas.push_back(cierre);
    leidas.Huella = huella.result().toHex().toStdString();
    if (lectura)
        *lectura = std::move(leidas);
    // Stopping through seguir still returns true; only a read error of the reader gives false.
    return !lector.Error();
}

bool _ImportacionUsuario::GuardaPendientes()
{
    Objetos &o = *m_objetos;
    _Tabla *organizacion[] = {&o.Empresa, &o.Presentador, &o.Emisor};
    bool bien = true;
    // Company, presenter and issuer are saved in that order, stopping at the first failure. Saving
    // the issuer also saves the batch, whose result is not checked.
    for (int p = PEmpresa; p <= PEmisor && bien; ++p)
        if (m_pendientes[p]) {
            bien = organizacion[p]->Guardar();
            if (!bien && organizacion[p]->Linea() > 0)
                m_lineaRegistro = organizacion[p]->Linea();
            if (bien && p == PEmisor)
                o.Remesa.Guardar();
        }
    // Drawee and bill are saved only when every earlier save succeeded, and their results are not
    // checked.
    if (bien && m_pendientes[PLibrado])
        o.Librado.Guardar();
    if (bien && m_pendientes[PRecibo])
        o.Recibo.Guardar();
    // Flags are cleared even after a failure, so nothing is saved twice.
    std::fill(std::begin(m_pendientes), std::end(m_pendientes), false);
    // A failed save without an environment fault marks the run refused and ends its loop.
    if (!bien && !m_entorno.Fallo) {
        m_parado = true;
        m_seguir = false;
    }
    return bien && !m_entorno.Fallo;
}

void _ImportacionUsuario::ProcesarDato(const EntradaImportacion &entrada)
{
    // Mark 2 or 3 first saves the record being gathered; the new record's first line then becomes
    // the line reported on error.
    if (entrada.Marca > 1) {
        if (!GuardaPendientes())
            return;
        m_lineaRegistro = entrada.Linea;
    }
    if (entrada.Marca == 3)
        return;
    std::string tipo = entrada.Tipo;
    QuitaBlancos(tipo);
    int motivo = 0;
    const std::optional<std::string> valor =
        ConvierteValor(entrada.Valor, tipo, m_entorno.Euros, m_opciones.Separador_decimal, &motivo);
    // A value that does not convert is passed on trimmed, with its reason, for the table to
    // handle.
    const std::string convertido = valor ? *valor : Recorta(entrada.Valor);
    Objetos &o = *m_objetos;
    _Tabla *tablas[] = {&o.Empresa, &o.Presentador, &o.Emisor, &o.Librado, &o.Recibo};
    // Tables are offered the value in this order and the first that takes it is flagged pending;
    // the batch is not among them, because it is saved together with the issuer.
    for (int p = PEmpresa; p <= PRecibo; ++p)
        if (tablas[p]->TomarDato(entrada, convertido, valor ? 0 : motivo)) {
            m_pendientes[p] = true;
            return;
        }
}

bool _ImportacionUsuario::ImportarOtraVez(const std::string &huella)
{
    const std::vector<std::string> remesas = ImportacionesAnteriores(huella);
    if (remesas.empty())
        return true;
    std::string pregunta = Texto(kTextoYaImportado);
    Mensaje(pregunta);
    for (const std::string &remesa : remesas) {
        Mensaje(remesa);
        pregunta += "\n" + remesa;
    }
    // Each earlier import is also sent as its own message; with no Confirma callback the answer is
    // no.
    if (m_avisos.Confirma && m_avisos.Confirma(pregunta + "\n\n" + Texto(kTextoOtraVez)))
        return true;
    Mensaje(Texto(kTextoNoOtraVez));
    return false;
}

void _ImportacionUsuario::MostrarResumen()
{
    const ContadoresImportacion c = Contadores();
    auto t = [](int n) { return std::to_string(n); };
    EscribirLog(Texto(546));
    EscribirLog(FormateaTexto(Texto(579), c.Empresas.Importados, c.Empresas.Repetidos, c.Empresas.Erroneos));
    EscribirLog(
        FormateaTexto(Texto(580), c.Presentadores.Importados, c.Presentadores.Repetidos, c.Presentadores.Erroneos));
    // Emitters, batches, bills and drawees are turned into text so that the batches' repeated
    // count can show "--" in place of a number.
    const std::pair<int, const Contador *> filas[] = {
        {581, &c.Emisores}, {582, &c.Remesas}, {583, &c.Recibos}, {584, &c.Librados}};
    for (const auto &[texto, cuenta] : filas) {
        // Batches are never repeated: their row says so as the window does.
        const std::string repetidos = cuenta == &c.Remesas ? kSinRepetidos : t(cuenta->Repetidos);
        EscribirLog(FormateaTexto(Texto(texto), t(cuenta->Importados), repetidos, t(cuenta->Erroneos)));
    }
}

_ImportacionUsuario::Resultado _ImportacionUsuario::Ejecuta(const std::string &plantilla, const std::string &datos,
                                                            int idUsuario, int idEmpresa)
{
    m_seguir = true;
    m_parado = false;
    m_entradas.clear();
    m_contadores = {};
    m_empresaActual = true;
    m_nombreEmpresa.clear();
    m_lineaRegistro = 0;
    m_idUsuario = idUsuario;
    m_idEmpresa = idEmpresa;
    std::fill(std::begin(m_pendientes), std::end(m_pendientes), false);

    m_rutaLog = CambiaExtension(datos, ".log");
    // Appended beside the data file with its extension changed to .log; when it cannot be opened,
    // the run goes on and EscribirLog writes nothing.
    m_log = cp1252::openFile(m_rutaLog, "ab");
    const Resultado resultado = Importa(plantilla, datos);
    if (m_log)
        std::fclose(m_log);
    m_log = nullptr;
    return resultado;
}

_ImportacionUsuario::Resultado _ImportacionUsuario::Importa(const std::string &plantilla, const std::string &datos)
{
    EscribirLog("");
    EscribirLog(Texto(529) + FechaHora());

    OpcionesImportacion defecto;
    defecto.Separador_decimal = " ";
    m_opciones = LeeOpciones(RutaOpciones(plantilla), defecto);
    m_entorno = EntornoImportacion{};
    m_entorno.IdUsuario = m_idUsuario;
    m_entorno.IdEmpresa = m_idEmpresa;
    m_entorno.Tipos_orden = m_opciones.Tipos_orden;
    // Euros unless the currency is exactly "Peseta"; invoice issue only when the option begins
    // with "Si".
    m_entorno.Euros = m_opciones.Moneda != "Peseta";
    m_entorno.EmisionFactura = m_opciones.Emision_factura.rfind("Si", 0) == 0;
    m_entorno.Catalogo = progdir::file("tablas.dat");
    m_entorno.Mensaje = [this](const std::string &t) { Mensaje(t); };
    m_entorno.Log = [this](const std::string &t) { EscribirLog(t); };

    Mensaje(Texto(271));
    LineDefList layout;
    std::string largo;
    if (const int leida = LoadLineLayout(plantilla, layout, &largo); leida != 0) {
        Mensaje(Texto(274));
        // -2 also reports the over-long text that LoadLineLayout returned in largo.
        if (leida == -2)
            Mensaje(FormateaTexto(Texto(kTextoDemasiadoLargo), largo));
        return Resultado::SinPlantilla;
    }
    m_ejecutando = true;
    LecturaDatos lectura;
    const bool leido = ConstruyeEntradas(
        datos, layout, m_entradas,
        [this](long long leidos, long long tamano) {
            Avanza(leidos, tamano, false);
            return m_seguir;
        },
        &lectura);
    if (!leido) {
        m_ejecutando = false;
        m_entradas.clear();
        Mensaje(Texto(275));
        return Resultado::SinDatos;
    }
    // seguir turned false while reading: the user stopped it, and there is nothing to roll back.
    if (!m_seguir) {
        m_ejecutando = false;
        m_entradas.clear();
        return Resultado::Cancelada;
    }
    if (lectura.Utf8 > 0 && lectura.Ansi > 0)
        Mensaje(FormateaTexto(Texto(kTextoLeidoMezcla), lectura.Utf8, lectura.Ansi, lectura.PrimeraAnsi));
    else
        Mensaje(Texto(lectura.Utf8 > 0 ? kTextoLeidoUtf8 : kTextoLeido1252));
    if (!ImportarOtraVez(lectura.Huella)) {
        m_ejecutando = false;
        m_entradas.clear();
        return Resultado::Repetida;
    }
    m_entorno.Huella = lectura.Huella;

    // Held until Importa returns, so it covers the whole save and the commit or rollback.
    PausaMultiusuario pausa(App().Multiuser);
    const bool transaccion = VASQ_BeginTrans() == 0;
    // A failed begin sets the fault, so the loop below never runs and the result is Fallida, with
    // no rollback since no transaction is open.
    m_entorno.Fallo = !transaccion;
    m_objetos = std::make_unique<Objetos>(m_entorno);
    const long long total = (long long)m_entradas.size();
    long long i = 0;
    // Safe even for data with no recognized line, since the closing entry is always present.
    m_lineaRegistro = m_entradas.front().Linea;
    Avanza(0, total, true, true);
    for (; i < total && m_seguir && !m_entorno.Fallo; ++i) {
        ProcesarDato(m_entradas[size_t(i)]);
        Avanza(i + 1, total, true);
    }
    // The user stopped the run only when seguir is false without the refusal flag set by
    // GuardaPendientes or an environment fault.
    const bool paradaUsuario = !m_seguir && !m_parado && !m_entorno.Fallo;
    // The batch is finalised only when every entry was processed with no stop, refusal or fault.
    if (!paradaUsuario && !m_parado && !m_entorno.Fallo)
        m_objetos->Remesa.Finalizar();
    Resultado resultado = m_entorno.Fallo ? Resultado::Fallida
                          : paradaUsuario ? Resultado::Parada
                          : m_parado      ? Resultado::Rechazada
                                          : Resultado::Terminada;
    if (resultado == Resultado::Terminada) {
        // Only a finished run is committed; a failed commit is rolled back and the run counts as
        // Fallida.
        if (VASQ_CommitTrans() != 0) {
            VASQ_Rollback();
            VASQ_GetLastErrorCodeID();
            resultado = Resultado::Fallida;
        }
    } else if (transaccion) {
        VASQ_Rollback();
    }
    // A refused run shows no progress; the others show the count of entries processed.
    Avanza(resultado == Resultado::Rechazada ? 0 : i, total, true, true);

    EscribirLog("");
    switch (resultado) {
    case Resultado::Terminada:
        Mensaje(Texto(277));
        break;
    case Resultado::Parada:
        Mensaje(Texto(545));
        Mensaje(Texto(kTextoNadaImportado));
        break;
    default:
        Mensaje(Texto(282));
        Mensaje(FormateaTexto(Texto(619), m_lineaRegistro));
        Mensaje(Texto(kTextoNadaImportado));
        break;
    }
    // The company's state and the counts are copied before the tables are destroyed, so Contadores
    // and these fields still answer after the run.
    m_empresaActual = m_objetos->Empresa.EmpresaActual();
    m_nombreEmpresa = m_objetos->Empresa.NombreEmpresa();
    MostrarResumen();
    m_contadores = Contadores();
    m_objetos.reset();
    m_entradas.clear();
    m_ejecutando = false;

    EscribirLog(Texto(547));
    EscribirLog("");
    EscribirLog("");
    Mensaje(Texto(548) + m_rutaLog);
    Mensaje(Texto(549));
    return resultado;
}
