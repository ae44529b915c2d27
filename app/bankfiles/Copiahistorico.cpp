// Where the copy of a history row is.
#include "Copiahistorico.h"

#include "General.h"
#include "Registroscsb.h"
#include "cp1252.h"
#include "progdir.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBloque = 1 << 16;

bool EsFichero(const std::string &ruta)
{
    struct stat st;
    return ::stat(cp1252::fileName(ruta).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Its first record is a send file's presenter header (EsCabeceraEnvio) of 162 bytes, then
// the line's end.
bool PareceEnvio(const std::string &ruta)
{
    std::FILE *fichero = cp1252::openFile(ruta, "rb");
    if (!fichero)
        return false;
    char linea[kLargoRegistroCSB + 1];
    const size_t leidos = std::fread(linea, 1, sizeof linea, fichero);
    std::fclose(fichero);
    const std::string_view registro(linea, leidos);
    return leidos >= kLargoRegistroCSB && EsCabeceraEnvio(registro) &&
           (leidos == kLargoRegistroCSB || registro.back() == '\r' || registro.back() == '\n');
}

// The folder a resolved path lies in.
std::string Carpeta(const std::string &ruta)
{
    const size_t barra = ruta.rfind('/');
    return barra == 0 ? "/" : ruta.substr(0, barra);
}

// The place a row names, resolved; empty when it names none of this system (a path of
// another system, with its back bars or drive letter).
std::string Escrita(const std::string &descripcion)
{
    const bool otroSistema =
        descripcion.find('\\') != std::string::npos || (descripcion.size() > 1 && descripcion[1] == ':');
    return descripcion.empty() || otroSistema ? std::string() : progdir::normal(descripcion);
}

} // namespace

HuellaCopia::HuellaCopia() : m_suma(QCryptographicHash::Sha256) {}

void HuellaCopia::Agrega(std::string_view bytes)
{
    m_suma.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string HuellaCopia::Texto() const
{
    return m_suma.result().toHex().toStdString();
}

bool EsCabeceraEnvio(std::string_view registro)
{
    return registro.size() >= 4 && (registro[0] == '5' || registro[0] == '0') &&
           (registro.substr(1, 3) == "180" || registro.substr(1, 3) == "170");
}

std::string HuellaAbierto(int fd)
{
    HuellaCopia huella;
    std::string bloque(kBloque, '\0');
    off_t desde = 0;
    for (ssize_t n; (n = ::pread(fd, bloque.data(), bloque.size(), desde)) != 0; desde += n) {
        if (n < 0)
            return {};
        huella.Agrega(std::string_view(bloque.data(), size_t(n)));
    }
    return huella.Texto();
}

std::string HuellaFichero(const std::string &ruta)
{
    const int fd = ::open(cp1252::fileName(ruta).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const std::string huella = HuellaAbierto(fd);
    ::close(fd);
    return huella;
}

std::string NombreFichero(std::string_view ruta)
{
    const size_t barra = ruta.find_last_of("/\\");
    return std::string(barra == std::string_view::npos ? ruta : ruta.substr(barra + 1));
}

CopiaHistorico BuscaCopiaHistorico(const std::string &descripcion, const std::string &huella,
                                   const std::string &carpetaHistorico)
{
    CopiaHistorico copia;
    const std::string carpeta = progdir::normal(carpetaHistorico);
    const std::string nombre = NombreFichero(descripcion), escrita = Escrita(descripcion);
    const bool sinNombre = nombre.empty() || nombre == "." || nombre == "..";
    const std::string propia = sinNombre ? std::string() : progdir::normal(carpeta + "/" + nombre);
    const bool escritaAqui = !escrita.empty() && Carpeta(escrita) == carpeta;
    if (!huella.empty())
        copia.Buscada = {propia, escrita};
    else if (!escrita.empty() && (escritaAqui || Existe(Carpeta(escrita))))
        copia.Buscada = {escrita};
    else
        copia.Buscada = {propia};
    copia.Buscada.erase(std::remove(copia.Buscada.begin(), copia.Buscada.end(), std::string()), copia.Buscada.end());
    copia.Buscada.erase(std::unique(copia.Buscada.begin(), copia.Buscada.end()), copia.Buscada.end());
    // A committed send whose renames did not happen yet has its copy whole as a temporary.
    for (const std::string &lugar : copia.Buscada)
        for (const std::string &fichero : {lugar, huella.empty() ? std::string() : lugar + ".tmp"})
            if (!fichero.empty() && EsFichero(fichero) &&
                (huella.empty() ? PareceEnvio(fichero) : HuellaFichero(fichero) == huella)) {
                copia.Situacion = CopiaHistorico::Estado::Encontrada;
                copia.Ruta = fichero;
                copia.Propia = fichero == lugar && Carpeta(lugar) == carpeta;
                return copia;
            }
    // A file where the row says the copy was written, with other bytes: not the one sent.
    if (!huella.empty() && EsFichero(escrita)) {
        copia.Situacion = CopiaHistorico::Estado::Distinta;
        copia.Ruta = escrita;
        return copia;
    }
    // What the row names where it names it; a row of an earlier version whose folder is gone
    // names the history folder's file of its name.
    const std::string nombrada = huella.empty() && !copia.Buscada.empty() ? copia.Buscada.front() : escrita;
    if (!nombrada.empty() && Existe(nombrada) && !(EsFichero(nombrada) && PareceEnvio(nombrada))) {
        copia.Situacion = CopiaHistorico::Estado::NoEsEnvio;
        copia.Ruta = nombrada;
    } else {
        copia.Situacion = escritaAqui ? CopiaHistorico::Estado::Falta : CopiaHistorico::Estado::Fuera;
        copia.Ruta = escrita.empty() ? descripcion : escrita;
    }
    return copia;
}
