// Where the copy a history row names is, told by what the row names, never by its spelling:
// the place the copy was written (links resolved, "." and ".." taken out), this
// installation's history folder and the fingerprint of the copy's bytes.
//
// A row of this version names the copy whole, where it was written, with its fingerprint:
// the copy is the file of that fingerprint under the row's name in this installation's
// history folder (a program folder moved or copied with its history), or where the row
// says (another workstation's folder, a former history folder), or either of them still as
// the temporary ("*.tmp") of a send whose renames a crash stopped; a file where the row
// says, with other bytes, is not the copy that was sent. A row of an earlier
// version has no fingerprint and is told apart by the folder it names: its copy is there
// while that folder exists; when the folder is gone, or the row names no place of this
// system, it is looked for in the history folder by its name. Only a file that reads as a
// send file is taken for a copy, never the ini, the database or a folder; and only a copy
// under its own name in this installation's history folder is the program's to delete.
//
// Texts are Windows-1252.
#pragma once

#include <QCryptographicHash>
#include <string>
#include <string_view>
#include <vector>

// The fingerprint of a copy's bytes, fed in pieces: what its history row keeps.
class HuellaCopia {
public:
    HuellaCopia();
    void Agrega(std::string_view bytes);
    // Lower-case hexadecimal.
    std::string Texto() const;

private:
    QCryptographicHash m_suma;
};

// The fingerprint of the file at ruta; empty when it cannot be read.
std::string HuellaFichero(const std::string &ruta);
// The fingerprint of the bytes of an open file, read from its start; empty when they cannot
// be read.
std::string HuellaAbierto(int fd);

// True when registro begins as a send file's presenter header: the currency ("5" euros,
// "0" pesetas) and the data code "180" (CSB19) or "170" (CSB58).
bool EsCabeceraEnvio(std::string_view registro);

// The file name of a path written with either kind of bar.
std::string NombreFichero(std::string_view ruta);

struct CopiaHistorico {
    enum class Estado {
        Encontrada, // the copy is at Ruta
        Falta,      // written in this installation's history folder (Ruta) and not there
        Fuera,      // written elsewhere (Ruta, as the row names it) and out of this one's reach
        NoEsEnvio,  // what the row names (Ruta) is a folder or a file that is no send file
        Distinta,   // the file where the row says it was written (Ruta) has other bytes than
                    // the row's fingerprint: not the one sent (edited by hand, say)
    };
    Estado Situacion = Estado::Falta;
    std::string Ruta;
    std::vector<std::string> Buscada; // where it was looked for, in order
    bool Propia = false; // found under its own name in this installation's history folder
};

// The copy of the row holding descripcion and huella (empty for a row of an earlier
// version); carpetaHistorico is this installation's history folder.
CopiaHistorico BuscaCopiaHistorico(const std::string &descripcion, const std::string &huella,
                                   const std::string &carpetaHistorico);
