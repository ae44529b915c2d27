// The import of the bank's users file: each line a user with a company and, for each, a
// presenter and an issuer with their accounts.
#include "Cfgfile.h"

#include "Aplicacion.h"
#include "Crc.h"
#include "Frmmsg.h"
#include "General.h"
#include "Modmas.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "Usprogress.h"
#include "cp1252.h"
#include "vasqdb.h"

#include <QApplication>
#include <QProgressBar>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

// The 20 characters of an account: bank, branch, control digits and "0" followed by the
// file's nine characters (right-aligned).
std::string Cuenta(const std::string &banco, const std::string &oficina, const std::string &numero)
{
    // numero "12345" becomes "0    12345": a zero, four spaces and the five digits, ten characters
    // in all, placed after the bank, the branch and the control digits. A number longer than nine
    // characters is not cut.
    const std::string diez = "0" + std::string(numero.size() < 9 ? 9 - numero.size() : 0, ' ') + numero;
    return banco + oficina + CalcDigitosControl(banco, oficina, diez) + diez;
}

// The coordination paused while the object lives.
class Pausa {
public:
    // The previous Pausado value is restored on destruction, so a pause inside another leaves the
    // coordination paused; without a Multiuser object nothing changes.
    Pausa() : m_multiuser(App().Multiuser)
    {
        if (m_multiuser) {
            m_antes = m_multiuser->Pausado;
            m_multiuser->Pausado = true;
        }
    }
    ~Pausa()
    {
        if (m_multiuser)
            m_multiuser->Pausado = m_antes;
    }
    Pausa(const Pausa &) = delete;
    Pausa &operator=(const Pausa &) = delete;

private:
    _multiuser *m_multiuser;
    bool m_antes = false;
};

// The tables of the kinds a line names, their keys and the language texts naming them.
struct Clase {
    const char *tabla, *clave;
    int nombre;
};
// The order is the clase index used throughout: 0 user, 1 company, 2 presenter, 3 issuer, matching
// text 965 + clase in the summary.
const Clase kClases[] = {{"[_Usuarios()]", "Id_usuario", 77},
                         {"[_Empresas( Datos )]", "Id_empresa", 973},
                         {"[_Presentadores( Datos )]", "Id_presentador", 320},
                         {"[_Emisores( Datos )]", "Id_emisor", 321}};

// The differences a summary names; more are counted.
constexpr size_t kDiferenciasNombradas = 20;

// A value of the line beside the column that stores it and the language text naming it.
struct Dato {
    const char *columna;
    int nombre;
    // A reference to the line's value, valid only for the call it is built in.
    const std::string &fichero;
};

// Whether a stored value is the line's as the import would store it: a tax id by its
// letters and digits without regard to case, a suffix as the bank reads it.
bool Igual(std::string_view columna, const std::string &guardado, const std::string &fichero)
{
    // For example, a stored "b12345678" matches "B-12345678" in the file.
    if (columna == "Id_nif")
        return cp1252::equalNoCase(guardado, SoloAlfanumericos(fichero));
    if (columna == "Sufijo")
        return MismoSufijo(guardado, fichero);
    return guardado == LimpiaTexto(fichero);
}

// A row stored by the line (key above 0) counts added, once; the key.
int Nuevo(ResumenUsuarios &resumen, int clase, int id)
{
    // Vistos holds each pair of kind and key once, so a row added by one line and met again by a
    // later line counts only as added. A key of 0 or less is returned uncounted, so the caller
    // sees the failure.
    if (id > 0 && resumen.Vistos.insert({clase, id}).second)
        ++resumen.Nuevos[clase];
    return id;
}

// A row found for the line counts, once, as it is or, naming quien and each value, with other
// data in the file.
void Hallado(ResumenUsuarios &resumen, int clase, int id, const std::string &quien, std::initializer_list<Dato> datos)
{
    // All the compared columns are fetched in one query; the callback keeps the row text, and
    // CampoMarcado cuts each value out of it.
    if (!resumen.Vistos.insert({clase, id}).second)
        return;
    std::string columnas, fila;
    for (const Dato &d : datos)
        columnas += (columnas.empty() ? "" : ", ") + ColumnaMarcada(kClases[clase].tabla, d.columna);
    DBGetData("SELECT " + columnas + FormatoSQL(" FROM %s WHERE %s=%d;", kClases[clase].tabla, kClases[clase].clave, id),
              [&fila](char *texto, char *, int) { fila = texto; });
    bool distinto = false;
    for (const Dato &d : datos) {
        const std::string guardado = CampoMarcado(d.columna, fila);
        if (Igual(d.columna, guardado, d.fichero))
            continue;
        distinto = true;
        // Each differing value adds one line naming the kind, quien, the value, the file's text
        // and the stored text; the row still counts once as different, however many values differ.
        resumen.Diferencias.push_back(FormateaTexto(Idioma.GetTexto(970), Idioma.GetTexto(kClases[clase].nombre),
                                                    quien, Idioma.GetTexto(d.nombre), d.fichero, guardado));
    }
    ++(distinto ? resumen.Distintos : resumen.Iguales)[clase];
}

// A presenter or issuer of the line whose NIF cannot be stored (MotivoNif) is named among
// the data not applied; true then, and the line stops before it.
bool NifRefusado(ResumenUsuarios &resumen, int clase, const std::string &nif, const std::string &sufijo)
{
    const std::string motivo = MotivoNif(nif);
    if (motivo.empty())
        return false;
    resumen.Diferencias.push_back(
        FormateaTexto(Idioma.GetTexto(793), Idioma.GetTexto(kClases[clase].nombre), nif + " " + sufijo, motivo));
    return true;
}

// Gives one line of new, equal and different counts per kind, then at most 20 differences; with
// 25, the other five are given as a count in text 971.
std::string TextoResumen(const ResumenUsuarios &r)
{
    std::string texto = Idioma.GetTexto(964);
    for (int clase = 0; clase < 4; ++clase)
        texto += "\n" + FormateaTexto(Idioma.GetTexto(965 + clase), r.Nuevos[clase], r.Iguales[clase],
                                      r.Distintos[clase]);
    if (!r.Diferencias.empty())
        texto += "\n\n" + Idioma.GetTexto(969);
    const size_t nombradas = std::min(r.Diferencias.size(), kDiferenciasNombradas);
    for (size_t i = 0; i < nombradas; ++i)
        texto += "\n" + r.Diferencias[i];
    if (r.Diferencias.size() > nombradas)
        texto += "\n" + FormateaTexto(Idioma.GetTexto(971), r.Diferencias.size() - nombradas);
    return texto;
}

} // namespace

// Takes up to ancho characters and drops trailing spaces; a field of only spaces becomes empty,
// since npos + 1 is 0. At the end of the text it returns null and leaves destino as it was, and
// every later call on that null does the same.
const char *CortaCampo(const char *cursor, std::string &destino, size_t ancho)
{
    if (!cursor || !*cursor)
        return nullptr;
    const size_t quedan = std::strlen(cursor);
    const size_t n = std::min(quedan, ancho);
    destino.assign(cursor, n);
    destino.erase(destino.find_last_not_of(' ') + 1);
    return cursor + n;
}

// Returns -1 on a read error, 0 at end of file, 1 for an empty line, and otherwise the line's
// length without its line break, which the caller adds up for progress.
int LeeLineaUsuario(std::FILE *fichero, STRRegistroUsuario &registro, std::string &orden)
{
    registro = STRRegistroUsuario();
    orden.clear();
    char linea[2048];
    if (!std::fgets(linea, sizeof linea, fichero))
        return std::ferror(fichero) ? -1 : 0;
    // The line is kept with its line break for the log.
    const std::string leida = linea;
    linea[std::strcspn(linea, "\r\n")] = '\0';
    const size_t largo = std::strlen(linea);
    if (largo == 0)
        return 1;
    // The order code is the two characters at offset 97, counted from 0, when the line reaches
    // them.
    if (largo > 97)
        orden.assign(linea + 97, std::min<size_t>(2, largo - 97));

    std::string banco, oficina, numero, nada;
    const char *c = linea;
    for (auto [campo, ancho] : {std::pair{&registro.Cod_usuario, 7}, {&registro.Cod_segundo, 12},
                                {&registro.Nombre_usuario, 30}, {&registro.Cif, 10}, {&registro.Nombre_empresa, 30},
                                {&banco, 4}, {&oficina, 4}, {&numero, 9}})
        c = CortaCampo(c, *campo, size_t(ancho));
    // The first block's widths add up to 97 before the account number, so a line of 97 characters
    // or fewer is refused; later blocks may be missing, and their fields then stay empty.
    if (!c) {
        WriteLog("Importaci\xF3n de usuarios, Error en la l\xEDnea: " + leida);
        return -1;
    }
    registro.Cuenta_cargo = Cuenta(banco, oficina, numero);
    // These are cleared because CortaCampo leaves a field untouched at the end of the text; a line
    // without the second account would otherwise repeat the first.
    banco.clear(), oficina.clear(), numero.clear();
    for (auto [campo, ancho] : {std::pair{&nada, 3}, {&registro.Desc_cuenta, 30}, {&registro.Alias, 30}, {&banco, 4},
                                {&oficina, 4}, {&numero, 9}})
        c = CortaCampo(c, *campo, size_t(ancho));
    registro.Cuenta_abono = Cuenta(banco, oficina, numero);
    for (auto [campo, ancho] : {std::pair{&nada, 1}, {&registro.Nif_emisor, 9}, {&registro.Sufijo_emisor, 3},
                                {&registro.Nombre_emisor, 30}, {&nada, 1}, {&registro.Nif_presentador, 9},
                                {&registro.Sufijo_presentador, 3}, {&registro.Nombre_presentador, 30}})
        c = CortaCampo(c, *campo, size_t(ancho));
    return int(largo);
}

int ImportaRegistroUsuario(const STRRegistroUsuario &r, const std::string &codigo, ResumenUsuarios &resumen)
{
    // Code "62" is stored as CSB58 and "68" as CSB19; a line with any other code is skipped and
    // returns 0, which is not a failure.
    const char *orden = codigo == "62" ? "CSB58" : codigo == "68" ? "CSB19" : nullptr;
    if (!orden)
        return 0;
    const std::string codigoUsuario = Recorta(r.Cod_usuario);
    int usuario = BuscaUsuarioCodigo(codigoUsuario);
    if (usuario >= 0)
        Hallado(resumen, 0, usuario, codigoUsuario, {{"Nombre_usuario", 5, r.Nombre_usuario}});
    else
        usuario = Nuevo(resumen, 0, AltaUsuario(codigoUsuario, "", r.Nombre_usuario));
    if (usuario <= 0)
        return -1; // a user that could not be stored fails the import
    const std::string cif = Recorta(r.Cif);
    int empresa = BuscaEmpresaCif(usuario, cif);
    if (empresa >= 0)
        Hallado(resumen, 1, empresa, cif, {{"Nombre", 5, r.Nombre_empresa}});
    else
        empresa = Nuevo(resumen, 1, AltaEmpresa(usuario, cif, r.Nombre_empresa));
    // A line without a presenter NIF or suffix, or with a refused NIF, ends successfully after the
    // company.
    if (empresa < 0 || r.Nif_presentador.empty() || r.Sufijo_presentador.empty() ||
        NifRefusado(resumen, 2, r.Nif_presentador, r.Sufijo_presentador))
        return empresa;
    int presentador = BuscaPresentadorNif(empresa, r.Nif_presentador, r.Sufijo_presentador, orden);
    if (presentador >= 0)
        Hallado(resumen, 2, presentador, r.Nif_presentador + " " + r.Sufijo_presentador,
                {{"Razon_social", 5, r.Nombre_presentador}});
    else
        presentador = Nuevo(resumen, 2, AltaPresentador(empresa, r.Nif_presentador, orden, r.Sufijo_presentador,
                                                         r.Nombre_presentador));
    if (presentador < 0 || r.Nif_emisor.empty() || r.Sufijo_emisor.empty() ||
        NifRefusado(resumen, 3, r.Nif_emisor, r.Sufijo_emisor))
        return presentador;
    // The issuer is looked up by its two accounts, not by NIF, and is named in the summary by
    // Cuenta_abono.
    const int emisor = BuscaEmisorCuentas(presentador, r.Cuenta_abono, r.Cuenta_cargo);
    if (emisor < 0)
        return Nuevo(resumen, 3, AltaEmisor(presentador, r.Nif_emisor, r.Sufijo_emisor, r.Nombre_emisor,
                                            r.Cuenta_abono, r.Cuenta_cargo, r.Desc_cuenta, r.Alias));
    Hallado(resumen, 3, emisor, r.Cuenta_abono,
            {{"Id_nif", 469, r.Nif_emisor},
             {"Sufijo", 9, r.Sufijo_emisor},
             {"Razon_social", 5, r.Nombre_emisor},
             {"Desc_cuenta", 42, r.Desc_cuenta},
             {"Alias", 974, r.Alias}});
    return emisor;
}

int ImportaUsuarios(const std::string &ruta, ResumenUsuarios *resumen)
{
    ResumenUsuarios propio;
    ResumenUsuarios &cuenta = resumen ? *resumen : propio;
    std::unique_ptr<TFRMUsProgress> progreso;
    // The progress window needs a QApplication; without one, the import runs without it.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        progreso = std::make_unique<TFRMUsProgress>();
        progreso->show();
    }
    CursorEspera cursor;
    std::error_code ec;
    const auto tamano = std::filesystem::file_size(cp1252::fileName(ruta), ec);
    // A file whose size cannot be read is not opened; both cases return -1 before any transaction
    // starts.
    std::FILE *fichero = ec ? nullptr : cp1252::openFile(ruta, "rb");
    if (!fichero)
        return -1;
    // One transaction: a failure leaves the database as it was.
    Pausa pausa;
    // The pause covers the whole transaction, up to and including the commit or rollback.
    const bool enTransaccion = VASQ_BeginTrans() == 0;
    int resultado = enTransaccion ? 0 : -1;
    unsigned long long posicion = 0;
    STRRegistroUsuario registro;
    std::string orden;
    int leido = 0;
    while (resultado == 0 && (leido = LeeLineaUsuario(fichero, registro, orden)) > 0) {
        // Events are processed at each line so the window keeps painting; an empty line is skipped
        // without adding progress.
        QCoreApplication::processEvents();
        if (leido == 1)
            continue;
        posicion += unsigned(leido);
        // Progress is the length of the lines read so far over the file size. With lines of 198
        // characters in a 1000-byte file, after three lines it shows 594 * 100 / 1000 = 59.
        if (progreso && tamano > 0)
            progreso->ProgressBar1->setValue(int(posicion * 100 / tamano));
        // Keys above 0 become 0 so the loop goes on; the first negative result stops it.
        resultado = std::min(ImportaRegistroUsuario(registro, orden, cuenta), 0);
    }
    if (leido < 0)
        resultado = -1;
    std::fclose(fichero);
    // Any failure, including a failed commit, rolls everything back and returns at most -1;
    // without a transaction, resultado is already -1.
    if (enTransaccion && (resultado < 0 || VASQ_CommitTrans() != 0)) {
        VASQ_Rollback();
        resultado = std::min(resultado, -1);
    }
    return resultado;
}

bool ImportaFicheroUsuarios(const std::string &ruta)
{
    int resultado = 0;
    ResumenUsuarios resumen;
    {
        CursorEspera cursor;
        resultado = ImportaUsuarios(ruta, &resumen);
    }
    if (resultado < 0) {
        CajaMensaje(Idioma.GetTexto(912), Idioma.GetTexto(913), IconoMensaje::Informacion);
        return false;
    }
    CajaMensaje(TextoResumen(resumen), Idioma.GetTexto(972), IconoMensaje::Informacion);
    // Other users are told of the change only after a successful import.
    if (App().Multiuser)
        App().Multiuser->NotificaActualizacion(NIVEL_USUARIOS, 0);
    return true;
}

int CRCFichero(const std::string &ruta)
{
    std::FILE *fichero = cp1252::openFile(ruta, "rb");
    if (!fichero)
        return -1;
    InitCRC();
    char bloque[2049];
    size_t n;
    // The file is read in blocks of 2048 bytes, leaving one byte for the terminator that
    // str_CalcCRC reads up to.
    while ((n = std::fread(bloque, 1, 2048, fichero)) > 0) {
        bloque[n] = '\0'; // each block counts up to its first zero byte
        str_CalcCRC(bloque);
    }
    std::fclose(fichero);
    return GimmeCRC();
}
