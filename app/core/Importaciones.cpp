// The record of imported data files: fingerprints, notes and the question.
#include "Importaciones.h"

#include "Frmmsg.h"
#include "Modmas.h"
#include "Multiidioma.h"

#include <QGuiApplication>

namespace {

// What the imports say of a data file imported before.
constexpr int kTextoYaImportado = 870, kTextoImportadoEn = 871, kTextoOtraVez = 872, kTextoNoOtraVez = 873;
constexpr int kTextoAvisoImportacion = 525;

constexpr char kFinFichero = '\x1A';

void SumaTexto(QCryptographicHash &suma, std::string_view texto)
{
    // The bytes are added without any terminator.
    suma.addData(QByteArrayView(texto.data(), qsizetype(texto.size())));
}

std::string Hexadecimal(const QCryptographicHash &suma)
{
    // QByteArray::toHex gives lowercase hexadecimal digits.
    return suma.result().toHex().toStdString();
}

// The batches stored from a data file of this content that are still in the database, each
// as a line naming its day, batch and issuer.
std::vector<std::string> ImportacionesAnteriores(const HuellaDatos &huella)
{
    std::vector<std::string> remesas;
    // A note matches by rule 2 on the content fingerprint or by rule 1 on the earlier one; the
    // joins keep only notes whose batch and issuer still exist.
    SentenciaSQL consulta("SELECT I.F_importacion, " + ColumnaMarcada("R", "Descripcion") + ", " +
                          ColumnaMarcada("E", "Razon_social") + " FROM ([Importaciones()] I "
                          "INNER JOIN [Remesas()] R ON I.Id_remesa=R.Id_remesa) INNER JOIN [_Emisores( Datos )] E "
                          "ON R.Id_emisor=E.Id_emisor WHERE (I.Regla=2 AND I.Huella=?) OR (I.Regla=1 AND I.Huella=?) "
                          "ORDER BY I.Id_importacion;");
    // Bound in placeholder order: Contenido first, Anterior second.
    consulta.Texto(huella.Contenido).Texto(huella.Anterior).Consulta([&remesas](char *fila, char *, int) {
        const std::string dia = FechaUsuario(LeeFechaFila(GetCampo("F_importacion", fila)));
        remesas.push_back(FormateaTexto(Idioma.GetTexto(kTextoImportadoEn), dia, CampoMarcado("Descripcion", fila),
                                        CampoMarcado("Razon_social", fila)));
    });
    return remesas;
}

} // namespace

// Both fingerprints are updated as lines come in, and the earlier rule's only when asked for.
SumaHuella::SumaHuella(bool anterior) : m_contenido(QCryptographicHash::Blake2b_256)
{
    if (anterior)
        m_anterior.emplace(QCryptographicHash::Sha256);
}

void SumaHuella::Suma(std::string_view linea)
{
    // A line feed follows each line, so line boundaries count: "AB","C" differs from "A","BC".
    SumaTexto(m_contenido, linea);
    SumaTexto(m_contenido, "\n");
}

void SumaHuella::Agrega(std::string_view linea)
{
    // The earlier rule takes every line as read, blank lines and trailing blanks included.
    if (m_anterior) {
        SumaTexto(*m_anterior, linea);
        SumaTexto(*m_anterior, "\n");
    }
    const size_t fin = linea.find_last_not_of(' ');
    // A line of only blanks, or an empty one, adds nothing to the content fingerprint.
    if (fin == std::string_view::npos)
        return;
    linea = linea.substr(0, fin + 1);
    // A held line followed by data was not the last, so it is added with its 0x1A.
    if (!m_marcada.empty()) {
        Suma(m_marcada);
        m_marcada.clear();
    }
    if (linea.back() == kFinFichero)
        m_marcada = linea;
    else
        Suma(linea);
}

HuellaDatos SumaHuella::Termina()
{
    // The end-of-file mark after the last data, and the blanks before it, are no data.
    const size_t fin = m_marcada.find_last_not_of(std::string{kFinFichero, ' '});
    if (fin != std::string::npos)
        Suma(std::string_view(m_marcada).substr(0, fin + 1));
    m_marcada.clear();
    return {Hexadecimal(m_contenido), m_anterior ? Hexadecimal(*m_anterior) : std::string()};
}

bool NotasAnteriores()
{
    bool hay = false;
    // Counts rule-1 notes whose batch still exists, through the join with the batches.
    DBGetData("SELECT COUNT(*) AS N FROM [Importaciones()] I INNER JOIN [Remesas()] R ON I.Id_remesa=R.Id_remesa "
              "WHERE I.Regla=1;",
              [&hay](char *fila, char *, int) { hay = Numero(GetCampo("N", fila)) > 0; });
    return hay;
}

std::string NotasImportacion::Anota(int idRemesa, const std::string &contenido, int &filas)
{
    // The id and the fingerprint are bound in placeholder order; the same prepared statement is
    // reused on every call.
    return m_anota.Entero(idRemesa).Texto(contenido).Ejecuta(filas);
}

bool ImportarOtraVez(const HuellaDatos &huella, const std::function<void(const std::string &)> &mensaje,
                     const std::function<bool(const std::string &)> &confirma)
{
    const std::vector<std::string> remesas = ImportacionesAnteriores(huella);
    // Nothing imported before means true with no message at all.
    if (remesas.empty())
        return true;
    std::string pregunta = Idioma.GetTexto(kTextoYaImportado);
    mensaje(pregunta);
    for (const std::string &remesa : remesas) {
        mensaje(remesa);
        pregunta += "\n" + remesa;
    }
    // Without confirma, or on its no, the refusal text follows and false is returned.
    if (confirma && confirma(pregunta + "\n\n" + Idioma.GetTexto(kTextoOtraVez)))
        return true;
    mensaje(Idioma.GetTexto(kTextoNoOtraVez));
    return false;
}

bool ConfirmaImportarOtraVez(const std::string &pregunta, QWidget *padre)
{
    // The arrow cursor is pushed over the override cursor stack and removed after the box closes,
    // leaving the earlier cursor in place.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const RespuestaMensaje respuesta = CajaMensaje(pregunta, Idioma.GetTexto(kTextoAvisoImportacion),
                                                   IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo, padre);
    QGuiApplication::restoreOverrideCursor();
    return respuesta == RespuestaSi;
}
