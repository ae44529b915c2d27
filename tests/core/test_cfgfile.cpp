// Template storage and the find-or-insert helpers on the shipped database.
#include "Cfgfile.h"

#include "bdusuarios.h"
#include "elementos.h"
#include "vars.h"

#include <gtest/gtest.h>

namespace {

// Tests template storage and the find-or-insert helpers against the user database the fixture
// opens for each test. The fixture builds items, reads back their text forms and lists the raw
// item rows. The tests then check these rows against what GuardaPlantilla, CargaPlantilla,
// GetNombrePlantilla, CargaIdsPlantillas and BorraPlantilla do, and the Alta/Busca pairs for
// users, companies, presenters and issuers. A template's name is a row of [Plantillas( Datos )],
// and its items are rows of [Plantillas( Elementos )] tied to it by Id_plantilla. A Block column
// set straight in the tables stands for rows that another running copy holds.
class Plantillas : public ::testing::Test {
protected:
    // Every test needs the opened database, so a failed open stops the test before any call
    // reaches it.
    void SetUp() override { ASSERT_TRUE(bd.Abierta()); }

    // Builds an item of type tipo at column x, row 1, adds it to p and expects ItemAdd to report
    // 0.
    static B_AStr_t *Elemento(Plantilla &p, const char *tipo, const char *x, const char *texto)
    {
        B_AStr_t *item = p.ItemNew(tipo);
        VarSet(item, "X", x);
        VarSet(item, "Y", "1");
        // A null texto leaves the item with no Texto variable at all, as with the Importe item of
        // the first test.
        if (texto)
            VarSet(item, "Texto", texto);
        EXPECT_EQ(p.ItemAdd(item), 0);
        return item;
    }

    // The text forms of the template's items, in order.
    static std::vector<std::string> Textos(const Plantilla &p)
    {
        std::vector<std::string> textos;
        for (size_t i = 0; i < p.stkItems.used; ++i) {
            // stkItems.data is a bare array of item pointers, so it is cast to index the i-th one.
            const B_AStr_t *item = static_cast<B_AStr_t *const *>(p.stkItems.data)[i];
            // Sized uUsed + 1 so VarStr has room for its terminator. The string keeps that whole
            // length, so two lists compare equal only when these sizes match too.
            std::string t(item->uUsed + 1, '\0');
            VarStr(item, t.data(), t.size());
            textos.push_back(t);
        }
        return textos;
    }

    // The stored Datos text of each item of template id, unparsed and in rowid order, so the order
    // of insertion can be checked.
    std::vector<std::string> Datos(int id)
    {
        std::vector<std::string> datos;
        for (const std::string &fila : bd.Filas("SELECT Datos FROM [Plantillas( Elementos )] WHERE Id_plantilla=" +
                                                std::to_string(id) + " ORDER BY rowid"))
            datos.push_back(basedatos::field(fila, "Datos"));
        return datos;
    }

    bdusuarios::BaseUsuarios bd;
    elementos::Tipos tipos;
};

TEST_F(Plantillas, SaveTwiceAndLoadBack)
{
    Plantilla p;
    // The apostrophe checks that the name reaches the database unaltered through the SQL that
    // writes it.
    std::strcpy(p.acNombre, "Cuota de O'Neill");
    // "&" and "=" are the characters the stored form must keep inside a value.
    Elemento(p, "Etiqueta", "0", "a&b=c");
    Elemento(p, "Importe", "40", nullptr);
    Elemento(p, "Etiqueta", "10", "tercera");
    // p has no key yet, so the save inserts, and the new key must also land in p.nId.
    const int id = GuardaPlantilla(p);
    ASSERT_GT(id, 0);
    EXPECT_EQ(p.nId, id);
    EXPECT_EQ(GetNombrePlantilla(id), "Cuota de O'Neill") << "the name goes in as typed";
    const std::vector<std::string> datos = Datos(id);
    ASSERT_EQ(datos.size(), 3u);
    // Each row is a run of entries, each closed by 0xB7, as the hand-written row of the loading
    // test shows.
    for (const std::string &d : datos) {
        EXPECT_EQ(d.back(), '\xB7') << "every entry, the last one too, ends in 0xB7";
        EXPECT_EQ(d.find('\0'), std::string::npos);
    }

    Plantilla leida;
    ASSERT_EQ(CargaPlantilla(leida, id), 0);
    EXPECT_EQ(leida.nId, id);
    EXPECT_STREQ(leida.acNombre, "Cuota de O'Neill");
    EXPECT_EQ(Textos(leida), Textos(p)) << "\"&\" and \"=\" kept, items in order";

    // A loaded template keeps nId, so saving it again must update the same header and replace its
    // items.
    std::strcpy(leida.acNombre, "Otra");
    B_AStr_t *primero = static_cast<B_AStr_t **>(leida.stkItems.data)[0];
    VarSet(primero, "Texto", "cambiado");
    EXPECT_EQ(GuardaPlantilla(leida), id);
    EXPECT_EQ(bd.Cuenta("[Plantillas( Datos )]"), 1) << "a second save updates";
    EXPECT_EQ(GetNombrePlantilla(id), "Otra");
    Plantilla otra;
    ASSERT_EQ(CargaPlantilla(otra, id), 0);
    EXPECT_EQ(Textos(otra), Textos(leida)) << "the items replaced, not added";
    EXPECT_EQ(CargaIdsPlantillas(), std::vector<int>{id});
    // The text NULL must be stored as a name, not turned into an SQL null.
    std::strcpy(leida.acNombre, "NULL");
    EXPECT_EQ(GuardaPlantilla(leida), id);
    EXPECT_EQ(GetNombrePlantilla(id), "NULL") << "a name that reads NULL is a name";
}

TEST_F(Plantillas, ALockedTemplateIsNeitherSavedNorDuplicatedNorDeleted)
{
    Plantilla p;
    std::strcpy(p.acNombre, "Bloqueada");
    Elemento(p, "Etiqueta", "0", "uno");
    const int id = GuardaPlantilla(p);
    ASSERT_GT(id, 0);
    // A dump from before the lock, compared below to show that the dumps do see the Block change.
    const std::vector<std::string> antes = basedatos::dump();
    // Both tables are locked, because a save or a delete touches the header and the items alike.
    bd.Exec("UPDATE [Plantillas( Datos )] SET Block=1 WHERE Id_plantilla=" + std::to_string(id));
    bd.Exec("UPDATE [Plantillas( Elementos )] SET Block=1 WHERE Id_plantilla=" + std::to_string(id));
    const std::vector<std::string> bloqueada = basedatos::dump();

    std::strcpy(p.acNombre, "Cambiada");
    Elemento(p, "Etiqueta", "20", "dos");
    // The refused save must return a negative value, keep p.nId and write neither the new name nor
    // the item added to p.
    EXPECT_LT(GuardaPlantilla(p), 0);
    EXPECT_EQ(p.nId, id);
    EXPECT_EQ(basedatos::dump(), bloqueada) << "nothing written, no item added";

    // A delete refused by the lock returns less than 1 and leaves the items in place along with
    // the header.
    EXPECT_LT(BorraPlantilla(id), 1);
    EXPECT_EQ(basedatos::dump(), bloqueada) << "the items stay with their header";
    // Without this, equal dumps above could mean the dumps miss the Block column.
    EXPECT_NE(antes, bloqueada);

    bd.Exec("UPDATE [Plantillas( Datos )] SET Block=0");
    bd.Exec("UPDATE [Plantillas( Elementos )] SET Block=0");
    // Once unlocked, the delete reports 1 and both tables end up empty.
    EXPECT_EQ(BorraPlantilla(id), 1);
    EXPECT_EQ(bd.Cuenta("[Plantillas( Elementos )]"), 0);
    EXPECT_EQ(bd.Cuenta("[Plantillas( Datos )]"), 0);
}

TEST_F(Plantillas, LoadingWhatIsNotThere)
{
    Plantilla p;
    std::strcpy(p.acNombre, "Intacta");
    Elemento(p, "Etiqueta", "0", "uno");
    // 999 names no template. The load returns -1 and must leave p's name and its one item
    // untouched.
    EXPECT_EQ(CargaPlantilla(p, 999), -1);
    EXPECT_STREQ(p.acNombre, "Intacta");
    EXPECT_EQ(p.stkItems.used, 1u);
    EXPECT_EQ(GetNombrePlantilla(999), std::nullopt);

    // A header written by hand, so that its one item can carry a type the program does not know.
    const int vacia = bd.Inserta("INSERT INTO [Plantillas( Datos )] (Nombre,Block) VALUES ('Vacia',0)");
    bd.Exec("INSERT INTO [Plantillas( Elementos )] (Id_plantilla,Datos,Block) VALUES (" + std::to_string(vacia) +
            ",'Tipo=Desconocido\xB7X=1\xB7Y=1\xB7Identificador=D1\xB7',0)");
    EXPECT_EQ(CargaPlantilla(p, vacia), 0);
    EXPECT_STREQ(p.acNombre, "Vacia");
    EXPECT_EQ(p.stkItems.used, 0u) << "an item of a type not registered is dropped";
    // Deleting a key that is not there is no error, just 0.
    EXPECT_EQ(BorraPlantilla(999), 0);
}

class Altas : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bd.Abierta()); }
    bdusuarios::BaseUsuarios bd;
};

TEST_F(Altas, FindsWhatItInserted)
{
    // A null second argument is accepted.
    const int usuario = AltaUsuario("NUEVO", nullptr, "Nuevo usuario");
    ASSERT_GT(usuario, 0);
    EXPECT_EQ(BuscaUsuarioCodigo("NUEVO"), usuario);
    EXPECT_EQ(BuscaUsuarioCodigo("OTRO"), -1);
    // A repeated code makes the insert fail, and AltaUsuario then returns 0 rather than a negative
    // value.
    EXPECT_EQ(AltaUsuario("NUEVO", "x", "Repetido"), 0) << "the code is unique: the INSERT fails";

    const int empresa = AltaEmpresa(usuario, "A0001", "Empresa");
    ASSERT_GT(empresa, 0);
    EXPECT_EQ(BuscaEmpresaCif(usuario, "A0001"), empresa);
    // A company is found only under its own user, so the same CIF under another user key gives -1.
    EXPECT_EQ(BuscaEmpresaCif(usuario + 1, "A0001"), -1);

    // The NIF is given with a dash. It is stored as B65247983, and Clave_presentador is that NIF
    // followed by the suffix: "B65247983" + "000" = "B65247983000".
    const int presentador = AltaPresentador(empresa, "B-65247983", "CSB19", "000", "Presentador");
    ASSERT_GT(presentador, 0);
    const std::string fila = bd.Filas("SELECT Id_nif, Clave_presentador FROM [_Presentadores( Datos )] "
                                      "WHERE Id_presentador=" + std::to_string(presentador))
                                 .front();
    EXPECT_EQ(basedatos::field(fila, "Id_nif"), "B65247983");
    EXPECT_EQ(basedatos::field(fila, "Clave_presentador"), "B65247983000");
    // The search strips the dash too, and it also matches on the order type, so CSB58 finds
    // nothing.
    EXPECT_EQ(BuscaPresentadorNif(empresa, "B-65247983", "000", "CSB19"), presentador);
    EXPECT_EQ(BuscaPresentadorNif(empresa, "B65247983", "000", "CSB58"), -1);

    const int sinSufijo = AltaPresentador(empresa, "X1", "CSB58", "", "Sin sufijo");
    ASSERT_GT(sinSufijo, 0);
    EXPECT_EQ(BuscaPresentadorNif(empresa, "X1", "", "CSB58"), sinSufijo) << "an empty suffix is found again";

    // An issuer stored with an empty charge account. Its NIF "B-1" is stored as "B1", as the last
    // check shows.
    const int emisor = AltaEmisor(presentador, "B-1", "001", "Emisor", "21000418450200051332", "", "Desc", "Alias");
    ASSERT_GT(emisor, 0);
    EXPECT_EQ(BuscaEmisorCuentas(presentador, "21000418450200051332", ""), emisor)
        << "no charge account finds the issuer stored without one";
    // A charge account that was given does not match the empty one stored.
    EXPECT_EQ(BuscaEmisorCuentas(presentador, "21000418450200051332", "20590060212084518352"), -1);
    EXPECT_EQ(bd.Valor("SELECT Id_nif FROM [_Emisores( Datos )] WHERE Id_emisor=" + std::to_string(emisor), "Id_nif"),
              "B1");
}

} // namespace
