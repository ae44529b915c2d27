// The record of the data files the imports stored batches from ([Importaciones()]): what
// makes two files the same, the note of each batch kept, and the question asked before a
// file goes in a second time. The sequential import and the CSB import share all of it, so
// a file is the same file for both.
//
// A note keeps the file's fingerprint and the rule it was made by (column Regla): 2, this
// build's (HuellaDatos::Contenido); 1, the earlier builds' (HuellaDatos::Anterior), which
// the notes made before this build keep. Texts are Windows-1252.
#pragma once

#include "General.h"

#include <QCryptographicHash>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

// A data file's content as the imports compare files, in hexadecimal. Contenido: its lines
// as the import reads them (line ends gone), each without its trailing blanks, leaving out
// the blank lines and an end-of-file mark (0x1A) after the last data. A copy under another
// name, with other line ends, trailing blanks, blank lines or a final 0x1A is the same
// file; a line changed is another file. Anterior: the earlier builds' rule, the lines as
// read, each followed by a line feed; made only when asked for (NotasAnteriores), else
// empty.
struct HuellaDatos {
    std::string Contenido, Anterior;
};

// A HuellaDatos made of a file's lines, fed one after another as the import reads them.
class SumaHuella {
public:
    explicit SumaHuella(bool anterior);
    void Agrega(std::string_view linea);
    // After the file's last line.
    HuellaDatos Termina();

private:
    void Suma(std::string_view linea);

    QCryptographicHash m_contenido;
    std::optional<QCryptographicHash> m_anterior;
    // A line that ends in 0x1A, kept until the next line with data says it was not the last.
    std::string m_marcada;
};

// True when the database notes a batch still stored by the earlier builds' rule: only
// then must an import make that fingerprint too.
bool NotasAnteriores();

// The notes of one run, its statement prepared at its first use.
class NotasImportacion {
public:
    // Notes the batch idRemesa as stored from the file of the fingerprint contenido
    // (HuellaDatos::Contenido), inside the run's transaction. As SentenciaSQL::Ejecuta.
    std::string Anota(int idRemesa, const std::string &contenido, int &filas);

private:
    SentenciaSQL m_anota{"INSERT INTO [Importaciones()] (Id_remesa,Huella,Regla) VALUES (?,?,2);"};
};

// Before a run stores anything, with no transaction open: true when no batch still stored
// came from a file of this content. Else mensaje names the file as imported before (text
// 870) and each batch it went into (871: the day, the batch and its issuer), and confirma
// is asked the same lines with the question (872): true on its yes; false, after text
// 873, on its no or without confirma.
bool ImportarOtraVez(const HuellaDatos &huella, const std::function<void(const std::string &)> &mensaje,
                     const std::function<bool(const std::string &)> &confirma);

// The question of ImportarOtraVez asked in a box over padre, with the arrow cursor over a
// run's wait cursor: "No" under Return and Escape. True on "Sí".
bool ConfirmaImportarOtraVez(const std::string &pregunta, QWidget *padre);
