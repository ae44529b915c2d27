// Storage of concept templates.
#include "Cfgfile.h"

#include "General.h"
#include "plantillas.h"
#include "vars.h"
#include "vasqdb.h"

#include <cstdlib>
#include <cstring>

namespace {

// The name marked (ColumnaMarcada): a name "NULL" reads as stored.
constexpr const char *kSelectNombre = "SELECT '.'||[Plantillas( Datos )].Nombre AS Nombre FROM [Plantillas( Datos )] "
                                      "WHERE [Plantillas( Datos )].Id_plantilla = %d";

// The stored text of an item: its text form with 0xB7 after every entry.
std::string TextoElemento(const B_AStr_t *item)
{
    // The buffer holds the item's text form with two bytes to spare. After UneValores works on it
    // in place, it is cut at the first zero byte. A failed VarStr stores an empty text.
    std::string texto(item->uUsed + 2, '\0');
    if (!VarStr(item, texto.data(), texto.size()))
        return {};
    UneValores(texto.data());
    texto.resize(std::strlen(texto.c_str()));
    return texto;
}

// Runs the statements of a save; false at the first that fails or changes no row where one
// must change.
bool EscribePlantilla(Plantilla &plantilla, int &id)
{
    // The name passes through LimpiaTextoSQL before it is placed in the quoted statement.
    const std::string nombre = LimpiaTextoSQL(plantilla.acNombre);
    // A negative id makes a new template and writes the new key back through id. Otherwise only an
    // existing row with Block=0 is renamed, and a missing or blocked one fails the save.
    if (id < 0) {
        if (EjecutaSQLf("INSERT INTO [Plantillas( Datos )] (Nombre,Block) VALUES ( '%s',0 )", nombre.c_str()) < 1)
            return false;
        id = int(VASQ_GetLastInsertID());
    } else if (EjecutaSQLf("UPDATE [Plantillas( Datos )] SET [Plantillas( Datos )].Nombre = '%s' "
                           "WHERE [Plantillas( Datos )].Id_plantilla = %d AND Block=0",
                           nombre.c_str(), id) < 1) {
        return false;
    }
    // Only an error fails here: a new template has no elements, so deleting zero rows is normal.
    if (EjecutaSQLf("DELETE FROM [Plantillas( Elementos )] WHERE [Plantillas( Elementos )].Id_plantilla = %d "
                    "AND Block=0",
                    id) < 0)
        return false;
    // Elements are inserted in stack order, which the rowid ordering in CargaPlantilla gives back.
    for (size_t i = 0; i < plantilla.stkItems.used; ++i) {
        const B_AStr_t *item = static_cast<B_AStr_t *const *>(plantilla.stkItems.data)[i];
        const std::string datos = LimpiaTextoSQL(TextoElemento(item));
        if (EjecutaSQLf("INSERT INTO [Plantillas( Elementos )] (Id_plantilla, Datos,Block) VALUES ( %d, '%s',0 );",
                        id, datos.c_str()) < 1)
            return false;
    }
    return true;
}

} // namespace

std::vector<int> CargaIdsPlantillas()
{
    std::vector<int> ids;
    B_AStr_t *valores =
        ConsultaCampos(true, {"Id_plantilla"}, "SELECT [Plantillas( Datos )].Id_plantilla FROM [Plantillas( Datos )]");
    // Ids are parsed in base 10; a query with no result gives an empty list.
    for (long i = 0; valores && i < valores->nStrs; ++i)
        ids.push_back(int(std::strtol(B_AStrGet(valores, i), nullptr, 10)));
    return ids;
}

std::optional<std::string> GetNombrePlantilla(int id)
{
    B_AStr_t *valores = ConsultaCampos(true, {"Nombre"}, kSelectNombre, id);
    if (!valores || valores->nStrs < 1)
        return std::nullopt;
    std::string nombre = B_AStrGet(valores, 0);
    // Unescaping works in place and can shorten the text, hence the cut at the first zero byte.
    VASQ_Unescape(nombre.data());
    nombre.resize(std::strlen(nombre.c_str()));
    return TextoMarcado(nombre);
}

int CargaPlantilla(Plantilla &plantilla, int id)
{
    const std::optional<std::string> nombre = GetNombrePlantilla(id);
    // An unknown id returns -1 and leaves the template untouched.
    if (!nombre)
        return -1;
    plantilla.Flush();
    plantilla.nId = id;
    // A name longer than PL_NOMBRE_LEN is cut to that length and terminated.
    std::strncpy(plantilla.acNombre, nombre->c_str(), PL_NOMBRE_LEN);
    plantilla.acNombre[PL_NOMBRE_LEN] = '\0';
    B_AStr_t *valores = ConsultaCampos(true, {"Datos"},
                                       "SELECT [Plantillas( Elementos )].Datos FROM [Plantillas( Elementos )] "
                                       "WHERE [Plantillas( Elementos )].Id_plantilla = %d "
                                       "ORDER BY [Plantillas( Elementos )].rowid",
                                       id);
    for (long i = 0; valores && i < valores->nStrs; ++i) {
        std::string datos = B_AStrGet(valores, i);
        // The buffer gets one extra zero byte before it is unescaped and split in place.
        datos.push_back('\0');
        VASQ_Unescape(datos.data());
        SeparaValores(datos.data());
        B_AStr_t *item = VarCons(nullptr, datos.c_str());
        // An item refused by ItemAdd is destroyed here; one that is accepted is kept by the
        // template.
        if (plantilla.ItemAdd(item) != 0) {
            B_AStrDest(item);
        }
    }
    return 0;
}

int GuardaPlantilla(Plantilla &plantilla)
{
    if (VASQ_BeginTrans() != 0)
        return -1;
    // The template's id changes only after a commit, so a failed save leaves a new template with
    // its negative id.
    int id = plantilla.nId;
    if (!EscribePlantilla(plantilla, id)) {
        VASQ_Rollback();
        return -1;
    }
    if (VASQ_CommitTrans() != 0)
        return -1;
    plantilla.nId = id;
    return id;
}

// The Datos delete must remove a row: for a missing or blocked template it removes none, the
// transaction is rolled back and 0 is returned, with the elements kept.
int BorraPlantilla(int id)
{
    if (VASQ_BeginTrans() != 0)
        return -1;
    int resultado = EjecutaSQLf(
        "DELETE FROM [Plantillas( Elementos )] WHERE [Plantillas( Elementos )].Id_plantilla = %d AND Block=0", id);
    if (resultado >= 0)
        resultado = EjecutaSQLf(
            "DELETE FROM [Plantillas( Datos )] WHERE [Plantillas( Datos )].Id_plantilla = %d AND Block=0", id);
    if (resultado < 1)
        VASQ_Rollback();
    else if (VASQ_CommitTrans() != 0)
        resultado = -1;
    return resultado;
}
