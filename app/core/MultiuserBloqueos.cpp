// Row locks of the multi-user coordination: the Block counters with their ownership chain,
// this copy's records and selection, and the template flags.
#include "Multiuser.h"

#include "Cfgfile.h"
#include "MultiuserSQL.h"
#include "vasqdb.h"

#include <algorithm>

using namespace multiusersql;

namespace {

// The statements of one level; "%d" is the row's id.
struct DefNivel {
    const char *padre;       // reads Block and the parent id(s); null for the user
    const char *campoPadre;  // the parent id's field
    const char *incremento;  // followed by ";" (shared) or " AND Block=0;" (exclusive)
    const char *decremento;
    const char *estado;      // null for the drawee
};

// In the order of _multiuser::Nivel.
const DefNivel kNiveles[] = {
    {nullptr, nullptr, "UPDATE [_Usuarios()] SET Block=Block+1 WHERE Id_usuario=%d",
     "UPDATE [_Usuarios()] SET Block=Block-1 WHERE Id_usuario=%d AND Block>0;",
     "SELECT Block FROM [_Usuarios()] WHERE Id_usuario=%d;"},
    {"SELECT Block,Id_usuario FROM [_Empresas( Datos )] WHERE Id_empresa=%d;", "Id_usuario",
     "UPDATE [_Empresas( Datos )] SET Block=Block+1 WHERE Id_empresa=%d",
     "UPDATE [_Empresas( Datos )] SET Block=Block-1 WHERE Id_empresa=%d AND Block>0;",
     "SELECT Block FROM [_Empresas( Datos )] WHERE Id_empresa=%d;"},
    {"SELECT Block,Id_empresa FROM [_Presentadores( Datos )] WHERE Id_presentador=%d;", "Id_empresa",
     "UPDATE [_Presentadores( Datos )] SET Block=Block+1 WHERE Id_presentador=%d",
     "UPDATE [_Presentadores( Datos )] SET Block=Block-1 WHERE Id_presentador=%d AND Block>0;",
     "SELECT Block FROM [_Presentadores( Datos )] WHERE Id_presentador =%d"},
    {"SELECT Block,Id_presentador FROM [_Emisores( Datos )] WHERE Id_emisor=%d;", "Id_presentador",
     "UPDATE [_Emisores( Datos )] SET Block=Block+1 WHERE Id_emisor=%d",
     "UPDATE [_Emisores( Datos )] SET Block=Block-1 WHERE Id_emisor=%d AND Block>0;",
     "SELECT Block FROM [_Emisores( Datos )] WHERE Id_emisor=%d;"},
    {"SELECT Block,Id_emisor FROM [Remesas()] WHERE Id_remesa=%d;", "Id_emisor",
     "UPDATE [Remesas()] SET Block=Block+1 WHERE Id_remesa=%d",
     "UPDATE [Remesas()] SET Block=Block-1 WHERE Id_remesa=%d AND Block>0;",
     "SELECT Block FROM [Remesas()] WHERE Id_remesa=%d;"},
    {"SELECT Block,Id_remesa,Id_librado FROM [Documentos()] WHERE Id_documento=%d;", "Id_remesa",
     "UPDATE [Documentos()] SET Block=Block+1 WHERE Id_documento=%d",
     "UPDATE [Documentos()] SET Block=Block-1 WHERE Id_documento=%d AND Block>0;",
     "SELECT Block FROM [Documentos()] WHERE Id_documento=%d;"},
    {"SELECT Block,Id_emisor FROM [Librados( Datos )] WHERE Id_librado=%d;", "Id_emisor",
     "UPDATE [Librados( Datos )] SET Block=Block+1 WHERE Id_librado=%d",
     "UPDATE [Librados( Datos )] SET Block=Block-1 WHERE Id_librado=%d AND Block>0;", nullptr},
};

// The parent ids of a row: its parent level's, and a bill's drawee. 0 when the row is
// absent or the query failed.
struct Padres {
    int padre = 0;
    int librado = 0;
};

Padres LeePadres(const DefNivel &def, bool esDocumento, int id)
{
    Padres p;
    if (!def.padre)
        return p;
    std::string fila;
    PrimeraFila(FormatoSQL(def.padre, id), fila);
    p.padre = Numero(fila, def.campoPadre, 0);
    if (esDocumento)
        p.librado = Numero(fila, "Id_librado", 0);
    return p;
}

} // namespace

// ---- One lock operation ----

_multiuser::Atomica::Atomica(_multiuser &m)
    : m_m(m), m_compartidosAntes(m.m_compartidos), m_pendientesAntes(m.m_pendientes), m_abierta(C_BeginTrans() == 0)
{
    for (size_t i = 0; i < m_antes.size(); ++i)
        m_antes[i] = m_m.*kMiembros[i];
}

_multiuser::Atomica::~Atomica()
{
    Deshaz();
}

void _multiuser::Atomica::Deshaz()
{
    if (m_confirmada)
        return;
    m_confirmada = true;
    if (m_abierta)
        C_Rollback();
    for (size_t i = 0; i < m_antes.size(); ++i)
        m_m.*kMiembros[i] = m_antes[i];
    m_m.m_compartidos = m_compartidosAntes;
    m_m.m_pendientes = m_pendientesAntes;
}

bool _multiuser::Atomica::Confirma()
{
    m_confirmada = m_abierta && C_CommitTrans() == 0;
    return m_confirmada;
}

bool _multiuser::Atomica::ConfirmaTomada()
{
    return m_abierta && (m_m.Num_Aplicacion == 0 || m_m.GuardaRegistros() > 0) && Confirma();
}

int *_multiuser::Registro(Nivel nivel)
{
    switch (nivel) {
    case Nivel::Usuario: return &Reg_Usuario;
    case Nivel::Empresa: return &Reg_Empresa;
    case Nivel::Presentador: return &Reg_Presentador;
    case Nivel::Emisor: return &Reg_Emisor;
    case Nivel::Remesa: return &Reg_Remesa;
    case Nivel::Documento: return &Reg_Documentos;
    case Nivel::Librado: return &Reg_Librado;
    case Nivel::Plantilla: return &Reg_Plantilla;
    }
    return nullptr;
}

int *_multiuser::Seleccion(Nivel nivel)
{
    switch (nivel) {
    case Nivel::Usuario: return &Sel_Usuario;
    case Nivel::Empresa: return &Sel_Empresa;
    case Nivel::Presentador: return &Sel_Presentador;
    case Nivel::Emisor: return &Sel_Emisor;
    case Nivel::Remesa: return &Sel_Remesa;
    default: return nullptr;
    }
}

void _multiuser::OlvidaRegistro(Nivel nivel, int id)
{
    if (*Registro(nivel) == id)
        *Registro(nivel) = 0;
    if (int *sel = Seleccion(nivel); sel && *sel == id)
        *sel = 0;
}

// After an unlock of id lowered its counter: one shared lock of id is forgotten when the
// unlock keeps the record or id is not the record; else the record, unless conservar.
void _multiuser::OlvidaBloqueo(Nivel nivel, int id, bool conservar)
{
    const auto compartido = std::find_if(m_compartidos.begin(), m_compartidos.end(),
                                         [&](const Bloqueo &b) { return b.nivel == nivel && b.id == id; });
    if (compartido != m_compartidos.end() && (conservar || *Registro(nivel) != id))
        m_compartidos.erase(compartido);
    else if (!conservar)
        OlvidaRegistro(nivel, id);
}

// One level's counter and, when it rose, the shared locks of the chain above it (a
// bill's drawee takes none; a drawee takes its issuer's only with cadena).
int _multiuser::Incrementa(Nivel nivel, int id, bool exclusivo, bool cadena)
{
    if (nivel == Nivel::Plantilla)
        return TomaPlantilla(id);
    const DefNivel &def = kNiveles[int(nivel)];
    const Padres p = LeePadres(def, nivel == Nivel::Documento, id);
    const int filas = Ejecuta(FormatoSQL(def.incremento, id) + (exclusivo ? " AND Block=0;" : ";"));
    if (filas < 1)
        return filas;
    int resultado = 1;
    const auto sube = [&](Nivel padre, int idPadre, bool suCadena = true) {
        if (Incrementa(padre, idPadre, false, suCadena) < 0)
            resultado = -1;
    };
    switch (nivel) {
    case Nivel::Usuario: break;
    case Nivel::Empresa: sube(Nivel::Usuario, p.padre); break;
    case Nivel::Presentador: sube(Nivel::Empresa, p.padre); break;
    case Nivel::Emisor: sube(Nivel::Presentador, p.padre); break;
    case Nivel::Remesa: sube(Nivel::Emisor, p.padre); break;
    case Nivel::Documento:
        sube(Nivel::Remesa, p.padre);
        sube(Nivel::Librado, p.librado, false);
        break;
    case Nivel::Librado:
        if (cadena)
            sube(Nivel::Emisor, p.padre);
        break;
    case Nivel::Plantilla: break;
    }
    return resultado;
}

// The mirror of Incrementa: when the counter fell, the same chain falls.
int _multiuser::Decrementa(Nivel nivel, int id, bool cadena)
{
    if (nivel == Nivel::Plantilla)
        return LiberaPlantilla(id);
    const DefNivel &def = kNiveles[int(nivel)];
    const Padres p = LeePadres(def, nivel == Nivel::Documento, id);
    const int filas = Ejecuta(FormatoSQL(def.decremento, id));
    if (filas < 1)
        return filas;
    int resultado = 1;
    const auto baja = [&](Nivel padre, int idPadre, bool suCadena = true) {
        if (Decrementa(padre, idPadre, suCadena) < 0)
            resultado = -1;
    };
    switch (nivel) {
    case Nivel::Usuario: break;
    case Nivel::Empresa: baja(Nivel::Usuario, p.padre); break;
    case Nivel::Presentador: baja(Nivel::Empresa, p.padre); break;
    case Nivel::Emisor: baja(Nivel::Presentador, p.padre); break;
    case Nivel::Remesa: baja(Nivel::Emisor, p.padre); break;
    case Nivel::Documento:
        baja(Nivel::Remesa, p.padre);
        baja(Nivel::Librado, p.librado, false);
        break;
    case Nivel::Librado:
        if (cadena)
            baja(Nivel::Emisor, p.padre);
        break;
    case Nivel::Plantilla: break;
    }
    return resultado;
}

bool _multiuser::Bloquea(Nivel nivel, int id, bool exclusivo)
{
    int &registro = *Registro(nivel);
    if (exclusivo && registro > 0) {
        const int anterior = registro;
        if (nivel == Nivel::Documento)
            DesbloqueaDocumento(anterior);
        else if (nivel == Nivel::Librado)
            DesbloqueaLibrado(anterior, true);
        else
            Desbloquea(nivel, anterior, false);
        // The previous record is no longer held: neither as record nor as selection.
        if (registro == anterior)
            registro = 0;
        if (int *sel = Seleccion(nivel); sel && *sel == anterior)
            *sel = 0;
    }
    // The level's record is this lock's now, not a selection still to take.
    if (exclusivo && m_porSeleccionar && m_porSeleccionar->first == nivel)
        m_porSeleccionar.reset();
    Atomica atomica(*this);
    if (Incrementa(nivel, id, exclusivo, nivel != Nivel::Librado || exclusivo) < 1)
        return false;
    if (exclusivo)
        registro = id;
    else
        m_compartidos.push_back({nivel, id, nivel != Nivel::Librado});
    return atomica.ConfirmaTomada();
}

bool _multiuser::Desbloquea(Nivel nivel, int id, bool conservar)
{
    Suelta({{nivel, id, true}}, [&] { OlvidaBloqueo(nivel, id, conservar); });
    return true;
}

// The one release of every unlock: what earlier releases owe and the locks of sueltos go
// down, each with its chain, and the row is rewritten without them, in one transaction;
// olvida forgets sueltos' locks. When that cannot be written now (the database kept this
// copy waiting for another copy's write, or refused a write), nothing went down: sueltos
// are forgotten all the same and owed with the rest, for the row's next rewrite to name
// and the next release to lower. When the row is gone, the sweep that took this copy for
// dead released all it named: nothing is owed. True when the first of sueltos went down.
bool _multiuser::Suelta(const std::vector<Bloqueo> &sueltos, const std::function<void()> &olvida)
{
    Atomica atomica(*this);
    const std::vector<Bloqueo> debidos = std::exchange(m_pendientes, {});
    bool escrito = true;
    int bajado = 0;
    for (const Bloqueo &b : debidos)
        escrito = escrito && Decrementa(b.nivel, b.id, b.cadena) >= 0;
    for (size_t i = 0; escrito && i < sueltos.size(); ++i) {
        const int r = Decrementa(sueltos[i].nivel, sueltos[i].id, sueltos[i].cadena);
        escrito = r >= 0;
        if (i == 0)
            bajado = r;
    }
    olvida();
    const int fila = !escrito ? -1 : Num_Aplicacion == 0 ? 1 : GuardaRegistros();
    if (fila > 0 && atomica.Confirma())
        return bajado > 0;
    atomica.Deshaz();
    olvida();
    if (fila == 0)
        m_pendientes.clear();
    else
        m_pendientes.insert(m_pendientes.end(), sueltos.begin(), sueltos.end());
    return false;
}

int _multiuser::GetBloqueo(Nivel nivel, int id)
{
    std::string fila;
    PrimeraFila(FormatoSQL(kNiveles[int(nivel)].estado, id), fila);
    const int block = Numero(fila, "Block", 1);
    if (block == 0)
        return BLOQUEO_LIBRE;
    return block > 0 && id == *Registro(nivel) ? BLOQUEO_PROPIO : BLOQUEO_OTRO;
}

bool _multiuser::BloqueaUsuario(int id, bool compartido) { return Bloquea(Nivel::Usuario, id, !compartido); }
bool _multiuser::BloqueaEmpresa(int id, bool compartido) { return Bloquea(Nivel::Empresa, id, !compartido); }
bool _multiuser::BloqueaPresentador(int id, bool compartido) { return Bloquea(Nivel::Presentador, id, !compartido); }
bool _multiuser::BloqueaEmisor(int id, bool compartido) { return Bloquea(Nivel::Emisor, id, !compartido); }
bool _multiuser::BloqueaRemesa(int id, bool compartido) { return Bloquea(Nivel::Remesa, id, !compartido); }
bool _multiuser::BloqueaDocumento(int id, bool) { return Bloquea(Nivel::Documento, id, true); }
bool _multiuser::BloqueaLibrado(int id, bool compartido) { return Bloquea(Nivel::Librado, id, !compartido); }

bool _multiuser::DesbloqueaUsuario(int id, bool conservar) { return Desbloquea(Nivel::Usuario, id, conservar); }
bool _multiuser::DesbloqueaEmpresa(int id, bool conservar) { return Desbloquea(Nivel::Empresa, id, conservar); }
bool _multiuser::DesbloqueaPresentador(int id, bool conservar)
{
    return Desbloquea(Nivel::Presentador, id, conservar);
}
bool _multiuser::DesbloqueaEmisor(int id, bool conservar) { return Desbloquea(Nivel::Emisor, id, conservar); }
bool _multiuser::DesbloqueaRemesa(int id, bool conservar) { return Desbloquea(Nivel::Remesa, id, conservar); }

bool _multiuser::DesbloqueaDocumento(int id)
{
    Suelta({{Nivel::Documento, id, true}}, [&] { OlvidaRegistro(Nivel::Documento, id); });
    return true;
}

bool _multiuser::DesbloqueaLibrado(int id, bool cadena)
{
    return Suelta({{Nivel::Librado, id, cadena}}, [&] { OlvidaBloqueo(Nivel::Librado, id, !cadena); });
}

int _multiuser::GetBloqueoUsuario(int id) { return GetBloqueo(Nivel::Usuario, id); }
int _multiuser::GetBloqueoEmpresa(int id) { return GetBloqueo(Nivel::Empresa, id); }
int _multiuser::GetBloqueoPresentador(int id) { return GetBloqueo(Nivel::Presentador, id); }
int _multiuser::GetBloqueoEmisor(int id) { return GetBloqueo(Nivel::Emisor, id); }
int _multiuser::GetBloqueoRemesa(int id) { return GetBloqueo(Nivel::Remesa, id); }
int _multiuser::GetBloqueoDocumento(int id) { return GetBloqueo(Nivel::Documento, id); }

bool _multiuser::RemesaCompartidaPorOtra(int id)
{
    const std::string bloqueo = ";" + std::to_string(int(Nivel::Remesa)) + ":" + std::to_string(id) + ";";
    std::string fila;
    PrimeraFila(FormatoSQL("SELECT Num_Aplicacion FROM [Aplicaciones()] WHERE Num_Aplicacion<>%d AND "
                           "instr(';' || Reg_Compartidos, '%s')>0;",
                           Num_Aplicacion, bloqueo.c_str()),
                fila);
    return !fila.empty();
}

// ---- Templates: Block is a flag on the template and on each of its items ----

int _multiuser::TomaPlantilla(int id)
{
    const int filas =
        Ejecuta(FormatoSQL("UPDATE [Plantillas( Datos )] SET Block=1 WHERE Id_plantilla=%d AND Block=0;", id));
    if (filas < 1)
        return filas;
    return Ejecuta(FormatoSQL("UPDATE [Plantillas( Elementos )] SET Block=1 WHERE Id_plantilla=%d AND Block=0;", id)) < 0
               ? -1
               : 1;
}

int _multiuser::LiberaPlantilla(int id)
{
    const int filas =
        Ejecuta(FormatoSQL("UPDATE [Plantillas( Datos )] SET Block=0 WHERE Id_plantilla=%d AND Block>0;", id));
    if (filas < 0 ||
        Ejecuta(FormatoSQL("UPDATE [Plantillas( Elementos )] SET Block=0 WHERE Id_plantilla=%d AND Block>0;", id)) < 0)
        return -1;
    return filas > 0 ? 1 : 0;
}

bool _multiuser::BloqueaPlantilla(int id)
{
    if (Reg_Plantilla > 0)
        DesbloqueaPlantilla(Reg_Plantilla);
    Atomica atomica(*this);
    if (TomaPlantilla(id) < 1)
        return false;
    Reg_Plantilla = id;
    return atomica.ConfirmaTomada();
}

bool _multiuser::DesbloqueaPlantilla(int id)
{
    return Suelta({{Nivel::Plantilla, id, false}}, [&] {
        if (Reg_Plantilla == id)
            Reg_Plantilla = 0;
    });
}

// ---- Login and selection ----

bool _multiuser::RegistraUsuarioLogin(int idUsuario)
{
    Atomica atomica(*this);
    const bool tomado = Incrementa(Nivel::Usuario, idUsuario, false) > 0;
    Id_UsuarioLogineado = idUsuario;
    return atomica.ConfirmaTomada() && tomado;
}

void _multiuser::DesbloqueaUsuarioLogin()
{
    std::vector<Bloqueo> login;
    if (Id_UsuarioLogineado > 0)
        login.push_back({Nivel::Usuario, Id_UsuarioLogineado, true});
    Suelta(login, [this] { Id_UsuarioLogineado = 0; });
}

void _multiuser::LiberaSeleccion()
{
    m_porSeleccionar.reset();
    std::vector<Bloqueo> seleccion;
    for (Nivel nivel : {Nivel::Usuario, Nivel::Empresa, Nivel::Presentador, Nivel::Emisor, Nivel::Remesa})
        if (const int sel = *Seleccion(nivel); sel > 0)
            seleccion.push_back({nivel, sel, true});
    Suelta(seleccion, [&] {
        for (const Bloqueo &b : seleccion)
            OlvidaRegistro(b.nivel, b.id);
    });
}

bool _multiuser::Selecciona(Nivel nivel, int id)
{
    LiberaSeleccion();
    // While the release is owed the database is not letting this copy write: the new lock
    // waits for the next pass instead of waiting for it again.
    if (m_pendientes.empty()) {
        Atomica atomica(*this);
        const int tomado = Incrementa(nivel, id, false);
        if (tomado > 0) {
            *Registro(nivel) = id;
            *Seleccion(nivel) = id;
        }
        if (tomado >= 0 && atomica.ConfirmaTomada())
            return true;
    }
    m_porSeleccionar = {nivel, id};
    return true;
}

// At a pass: the selection still to take (whose release lowers what is owed), or what is owed.
void _multiuser::LiberaPendientes()
{
    if (m_porSeleccionar)
        Selecciona(m_porSeleccionar->first, m_porSeleccionar->second);
    else if (!m_pendientes.empty())
        Suelta({}, [] {});
}

bool _multiuser::SeleccionaUsuario(int id) { return Selecciona(Nivel::Usuario, id); }
bool _multiuser::SeleccionaEmpresa(int id) { return Selecciona(Nivel::Empresa, id); }
bool _multiuser::SeleccionaPresentador(int id) { return Selecciona(Nivel::Presentador, id); }
bool _multiuser::SeleccionaEmisor(int id) { return Selecciona(Nivel::Emisor, id); }
bool _multiuser::SeleccionaRemesa(int id) { return Selecciona(Nivel::Remesa, id); }

// ---- This copy's row ----

int _multiuser::GuardaRegistros()
{
    return Ejecuta(FormatoSQL("UPDATE [Aplicaciones()] SET Id_UsuarioLogineado=%d,Reg_Usuario=%d,Reg_Empresa=%d,"
                    "Reg_Presentador=%d,Reg_Emisor=%d,Reg_Remesa=%d,Reg_Librado=%d,Reg_Documentos=%d,"
                    "Reg_Plantilla=%d,Reg_Compartidos='%s',Reg_Pendientes='%s' WHERE Num_Aplicacion=%d",
                    Id_UsuarioLogineado, Reg_Usuario, Reg_Empresa, Reg_Presentador, Reg_Emisor, Reg_Remesa,
                    Reg_Librado, Reg_Documentos, Reg_Plantilla, TextoBloqueos(m_compartidos).c_str(),
                    TextoBloqueos(m_pendientes).c_str(), Num_Aplicacion));
}

// "nivel:id;" for each lock, the level as the number of Nivel, followed by ":1" before the
// ";" for a drawee whose issuer's chain goes with it.
std::string _multiuser::TextoBloqueos(const std::vector<Bloqueo> &bloqueos)
{
    std::string texto;
    for (const Bloqueo &b : bloqueos)
        texto += std::to_string(int(b.nivel)) + ":" + std::to_string(b.id) +
                 (b.nivel == Nivel::Librado && b.cadena ? ":1;" : ";");
    return texto;
}

// The locks of a TextoBloqueos text; what does not read is left out.
std::vector<_multiuser::Bloqueo> _multiuser::LeeBloqueos(std::string_view texto)
{
    std::vector<Bloqueo> bloqueos;
    while (!texto.empty()) {
        const size_t fin = std::min(texto.find(';'), texto.size());
        std::string_view uno = texto.substr(0, fin);
        texto.remove_prefix(std::min(fin + 1, texto.size()));
        const size_t dos = uno.find(':');
        if (dos == std::string_view::npos)
            continue;
        const int nivel = Entero(uno.substr(0, dos), -1);
        uno.remove_prefix(dos + 1);
        const size_t tres = std::min(uno.find(':'), uno.size());
        const int id = Entero(uno.substr(0, tres), 0);
        if (nivel < int(Nivel::Usuario) || nivel > int(Nivel::Plantilla) || id <= 0)
            continue;
        const bool cadena = tres < uno.size() ? uno.substr(tres + 1) == "1" : Nivel(nivel) != Nivel::Librado;
        bloqueos.push_back({Nivel(nivel), id, cadena});
    }
    return bloqueos;
}

// After a new registration: the sweep that declared this copy dead released every lock its
// row named; take them again (as counts, with their chains) so that the counters match the
// records this copy still holds, and write the records to the new row.
void _multiuser::RecuperaBloqueos()
{
    // The sweep lowered what this copy owed, named by its row.
    m_pendientes.clear();
    Atomica atomica(*this);
    if (Reg_Documentos > 0)
        Incrementa(Nivel::Documento, Reg_Documentos, false);
    if (Reg_Librado > 0)
        Incrementa(Nivel::Librado, Reg_Librado, false, true);
    for (Nivel nivel : {Nivel::Remesa, Nivel::Emisor, Nivel::Presentador, Nivel::Empresa, Nivel::Usuario})
        if (const int id = *Registro(nivel); id > 0)
            Incrementa(nivel, id, false);
    for (const Bloqueo &b : m_compartidos)
        Incrementa(b.nivel, b.id, false, b.cadena);
    if (Reg_Plantilla > 0 && TomaPlantilla(Reg_Plantilla) < 1)
        Reg_Plantilla = 0;
    if (Id_UsuarioLogineado > 0)
        Incrementa(Nivel::Usuario, Id_UsuarioLogineado, false);
    atomica.ConfirmaTomada();
}
