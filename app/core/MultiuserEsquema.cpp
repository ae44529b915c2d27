// Databases of earlier builds brought to the shipped definition of the tables that changed.
#include "Multiuser.h"

#include "Cfgfile.h"
#include "General.h"
#include "Modmas.h"
#include "sqlscript.h"
#include "vasqdb.h"

#include <QElapsedTimer>
#include <QFile>

// The resources live in the program's static library, where nothing else references them;
// the registration is declared at global scope, as Qt requires.
static void IniciaDatos()
{
    static const bool iniciados = [] {
        Q_INIT_RESOURCE(Datos);
        return true;
    }();
    (void)iniciados;
}

namespace {

// Another copy starting at the same time may be bringing the same database up to date.
constexpr qint64 kEsperaOtraCopia = 60000; // ms

// Tables whose definition changed or that were added since the first builds, and the
// triggers those had.
const char *const kTablas[] = {"Documentos()", "Remesas()", "Aplicaciones()", "Historicos( Remesas )",
                               "Importaciones()", "Conceptos()"};
const char *const kDisparadores[] = {"Documentos_Importes_Alta", "Documentos_Importes_Cambio",
                                     "Remesas_Totales_Alta", "Remesas_Totales_Cambio"};
constexpr const char *kAnterior = "Tabla_anterior";

std::vector<std::string> Esquema()
{
    IniciaDatos();
    QFile fichero(QStringLiteral(":/datos/schema.sql"));
    std::vector<std::string> sentencias;
    std::string error;
    if (!fichero.open(QIODevice::ReadOnly) || !sqlscript::split(fichero.readAll().toStdString(), sentencias, error))
        WriteLog("[ Multiuser::ActualizaEsquema ] No se puede leer el esquema: " + error);
    return sentencias;
}

bool Empieza(std::string_view texto, std::string_view inicio)
{
    return texto.substr(0, inicio.size()) == inicio;
}

// The shipped CREATE TABLE of tabla and its CREATE INDEX statements.
std::vector<std::string> Definicion(const std::vector<std::string> &esquema, const std::string &tabla)
{
    std::vector<std::string> definicion;
    const std::string nombre = "[" + tabla + "]";
    for (const std::string &sentencia : esquema)
        if (Empieza(sentencia, "CREATE TABLE " + nombre) ||
            (Empieza(sentencia, "CREATE ") && sentencia.find(" ON " + nombre + " ") != std::string::npos))
            definicion.push_back(sentencia);
    return definicion;
}

// True when tabla is stored with the definition given (compared whole: a row text would
// cut it).
bool Definida(const std::string &tabla, const std::string &definicion)
{
    SentenciaSQL consulta("SELECT count(*) AS N FROM sqlite_master WHERE type='table' AND name=? AND sql=?;");
    bool definida = false;
    consulta.Texto(tabla).Texto(definicion).Consulta(
        [&definida](char *fila, char *, int) { definida = GetCampo("N", fila) == "1"; });
    return definida;
}

// The columns of tabla, in order, joined by ",".
std::string Columnas(const std::string &tabla)
{
    std::string columnas;
    DBGetData(FormatoSQL("PRAGMA table_info([%s]);", tabla.c_str()), [&columnas](char *fila, char *, int) {
        columnas += (columnas.empty() ? "" : ",") + GetCampoTexto("name", fila);
    });
    return columnas;
}

// Runs a statement of the upgrade; codigo receives its failure's code.
bool Ejecuta(const std::string &sql, int &codigo)
{
    int filas = 0;
    return DBExecSQL(sql, filas, &codigo).empty();
}

// The statements of definicion from the desde-th on; codigo receives a failure's code.
bool EjecutaDesde(const std::vector<std::string> &definicion, size_t desde, int &codigo)
{
    for (size_t i = desde; i < definicion.size(); ++i)
        if (!Ejecuta(definicion[i], codigo))
            return false;
    return true;
}

// Rebuilds tabla under its shipped definition, keeping its rows and the next key; a column
// the shipped definition adds takes its default. A table the database lacks is created.
bool Reconstruye(const std::string &tabla, const std::vector<std::string> &definicion, int &codigo)
{
    if (Columnas(tabla).empty())
        return EjecutaDesde(definicion, 0, codigo);
    const std::string nombre = "[" + tabla + "]", anterior = std::string("[") + kAnterior + "]";
    const auto ejecuta = [&codigo](const std::string &sql) { return Ejecuta(sql, codigo); };
    if (!ejecuta("ALTER TABLE " + nombre + " RENAME TO " + anterior + ";") || !ejecuta(definicion.front()))
        return false;
    const std::string columnas = Columnas(kAnterior);
    return !columnas.empty() &&
           ejecuta("INSERT INTO " + nombre + " (" + columnas + ") SELECT " + columnas + " FROM " + anterior + ";") &&
           ejecuta("DELETE FROM sqlite_sequence WHERE name='" + tabla + "';") &&
           ejecuta(std::string("UPDATE sqlite_sequence SET name='") + tabla + "' WHERE name='" + kAnterior + "';") &&
           ejecuta("DROP TABLE " + anterior + ";") && EjecutaDesde(definicion, 1, codigo);
}

// The tables whose stored definition is not the shipped one.
std::vector<std::string> Desfasadas(const std::vector<std::string> &esquema)
{
    std::vector<std::string> tablas;
    for (const char *tabla : kTablas) {
        const std::vector<std::string> definicion = Definicion(esquema, tabla);
        if (!definicion.empty() && !Definida(tabla, definicion.front()))
            tablas.push_back(tabla);
    }
    return tablas;
}

} // namespace

int _multiuser::EnUnaTransaccion(const std::function<bool(int &codigo)> &escribe)
{
    QElapsedTimer espera;
    espera.start();
    for (;;) {
        int codigo = VASQ_BeginTrans();
        if (codigo == 0 && escribe(codigo)) {
            codigo = VASQ_CommitTrans();
            if (codigo == 0)
                return 0;
        }
        VASQ_Rollback();
        VASQ_GetLastErrorCodeID();
        const bool esperaba = codigo > VASQ_ENGINE_ERROR_BASE && VASQ_ENGINE_PRIMARY(codigo) == VASQ_PRIMARY_BUSY;
        if (!esperaba || espera.hasExpired(kEsperaOtraCopia))
            return codigo != 0 ? codigo : 1;
    }
}

bool _multiuser::ActualizaEsquema(int *codigo)
{
    const std::vector<std::string> esquema = Esquema();
    if (Desfasadas(esquema).empty())
        return true;
    const int fallo = EnUnaTransaccion([&esquema](int &codigo) {
        // The first write takes the write lock: what follows sees what a copy that started at
        // the same time may have done meanwhile.
        for (const char *disparador : kDisparadores)
            if (!Ejecuta(std::string("DROP TRIGGER IF EXISTS [") + disparador + "];", codigo))
                return false;
        for (const std::string &tabla : Desfasadas(esquema))
            if (!Reconstruye(tabla, Definicion(esquema, tabla), codigo))
                return false;
        return true;
    });
    if (fallo != 0) {
        WriteLog("[ Multiuser::ActualizaEsquema ] La base de datos no se ha actualizado");
        if (codigo)
            *codigo = fallo;
    }
    return fallo == 0;
}

bool _multiuser::ActualizaBaseDatos(int *codigo)
{
    return ConvierteBaseDatos(codigo) && ActualizaEsquema(codigo);
}
