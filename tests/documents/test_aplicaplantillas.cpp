// The template engine's start and end, and templates laid out, composed and totalled.
#include "Aplicaplantillas.h"

#include "Cfgfile.h"
#include "copias.h"
#include "dll.h"
#include "elementos.h"
#include "entorno.h"
#include "vars.h"

#include <QLabel>
#include <QLineEdit>
#include <array>
#include <cstring>
#include <memory>
#include "plantillas.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

// Checks the template engine from start to finish: IniciaPlantillas and FinPlantillas register and
// unload the item types, and the Maqueta tests store templates with GuardaPlantilla, lay them out
// on a page widget with AplicaPlantilla, and read them back through the line edits it creates,
// GetTotalPlantilla and ComponeTextoPlantilla. A page text is a block of ITEM_CONCEPT_LEN
// characters that AplicaPlantilla fills the boxes from and ComponeTextoPlantilla writes back, each
// item's cell starting at Y*80+X. The engine keeps the laid-out template between calls until a
// compose or LiberaPlantilla releases it.
TEST(Aplicaplantillas, StartRegistersTheItemTypesAndEndUnloadsThem)
{
    testutil::TempDir dir;
    // The ini gives one item type, Etiqueta, taken from the function TestLabelFunc of the build's
    // test plug-in, so the registry holds it at index 0.
    testutil::writeFile(dir.file("items.ini"), std::string("[Elemento_0]\nNombre=Etiqueta\nDLL=") + TEST_PLUGIN +
                                                   "\nFuncion=TestLabelFunc\n");
    EXPECT_EQ(IniciaPlantillas(dir.file("items.ini")), 0);
    EXPECT_EQ(PlTipoItemByName("Etiqueta"), 0) << "the plug-in cache was started before the registry";
    // Ends the registry and closes the plug-in cache, so both lookups below report nothing: -1 for
    // the type and a null instance.
    FinPlantillas();
    EXPECT_EQ(PlTipoItemByName("Etiqueta"), -1);
    EXPECT_EQ(DLLInstance(TEST_PLUGIN), nullptr) << "the cache is closed";
}

} // namespace

namespace {

// A stored template laid out with the build's items plug-in on the shipped database, in
// euros with "," for decimals.
class Maqueta : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test stores and reads templates through this database, so nothing can run without
        // it open.
        ASSERT_TRUE(bd.Abierta());
        pagina->resize(810, 170);
    }
    // Releases whatever template the test left laid out, so the next test does not find it kept;
    // this runs before the members' destructors, while pagina still exists.
    void TearDown() override { LiberaPlantilla(); }

    // Stores a template of items (type, identifier, X, Y, up to two extra variables and their
    // values).
    static int Guarda(std::initializer_list<std::array<const char *, 8>> items)
    {
        Plantilla p;
        std::strcpy(p.acNombre, "Prueba");
        for (const auto &i : items) {
            B_AStr_t *item = p.ItemNew(i[0]);
            VarSet(item, "Identificador", i[1]);
            VarSet(item, "X", i[2]);
            VarSet(item, "Y", i[3]);
            // Each row is padded to eight entries with null pointers, so the extra pairs sit at
            // 4/5 and 6/7 and the loop stops at the first null name.
            for (size_t k = 4; k < i.size() && i[k]; k += 2)
                VarSet(item, i[k], i[k + 1]);
            EXPECT_EQ(p.ItemAdd(item), 0);
        }
        return GuardaPlantilla(p);
    }

    QLineEdit *Caja(const char *nombre) const { return pagina->findChild<QLineEdit *>(nombre); }

    // Declared first, so it is constructed before bd and pagina and destroyed after them.
    entorno::Regional coma{true};
    copias::Base bd;
    elementos::Tipos tipos;
    std::unique_ptr<QWidget> pagina = std::make_unique<QWidget>();
};

// A page of blanks with text at offset.
std::string Pagina(size_t offset, const std::string &texto)
{
    // Text running past the end would lengthen the block beyond ITEM_CONCEPT_LEN, and an offset
    // past the end throws std::out_of_range.
    std::string p(ITEM_CONCEPT_LEN, ' ');
    p.replace(offset, texto.size(), texto);
    return p;
}

TEST_F(Maqueta, AnAmountSitsInItsCellsWithTheTextUnderIt)
{
    const int id = Guarda({{"Importe", "Imp", "10", "2", "Total", "si"}});
    // X=10, Y=2 puts the amount's cell at 2*80+10 = 170; the blanks around the figure are not
    // carried into the box, which shows "120,50".
    AplicaPlantilla(pagina.get(), id, Pagina(170, "  120,50    "));
    QLineEdit *caja = Caja("Imp");
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(caja->geometry(), QRect(105, 45, 120, 20));
    EXPECT_EQ(caja->text(), "120,50");
    EXPECT_TRUE(caja->isVisibleTo(pagina.get()));
    EXPECT_EQ(GetTotalPlantilla(), "120,50");
}

TEST_F(Maqueta, TheSameIdTwiceKeepsTheLayoutAndWhatWasTyped)
{
    const int id = Guarda({{"Importe", "Imp", "0", "0", nullptr, nullptr}});
    AplicaPlantilla(pagina.get(), id, Pagina(0, "5"));
    Caja("Imp")->setText("7,25");
    // Laying out the same id again leaves the boxes alone, so the "9" in this page text is not
    // read and the typed "7,25" stays.
    AplicaPlantilla(pagina.get(), id, Pagina(0, "9"));
    EXPECT_EQ(Caja("Imp")->text(), "7,25");
    EXPECT_EQ(pagina->findChildren<QLineEdit *>().size(), 1);
}

TEST_F(Maqueta, AnotherLayoutReplacesEveryChildOfThePage)
{
    const int uno = Guarda({{"Importe", "Imp", "0", "0", nullptr, nullptr}});
    const int otro = Guarda({{"Importe", "Otro", "20", "0", nullptr, nullptr}});
    // A child the engine did not create; the next layout must remove it as well.
    new QLabel("ajeno", pagina.get());
    AplicaPlantilla(pagina.get(), uno, Pagina(0, ""));
    AplicaPlantilla(pagina.get(), otro, Pagina(0, ""));
    EXPECT_EQ(Caja("Imp"), nullptr);
    EXPECT_NE(Caja("Otro"), nullptr);
    EXPECT_EQ(pagina->findChildren<QLabel *>().size(), 0);
    // 9999 is an id no Guarda call stored here.
    AplicaPlantilla(pagina.get(), 9999, Pagina(0, ""));
    EXPECT_TRUE(pagina->children().isEmpty()) << "a template not stored lays nothing out";
}

TEST_F(Maqueta, ComposeWritesEachValueAtItsCellRunningOnAndNeverPast640)
{
    // Eti at 0*80+75 runs its ten characters over the row's end into columns 80-84; Fin at 7*80+75
    // = 635 has only 640-635 = 5 places left, so "FGHIJ" is dropped.
    const int id = Guarda({{"Etiqueta", "Eti", "75", "0", "Texto", "0123456789"},
                           {"Importe", "Imp", "10", "2", nullptr, nullptr},
                           {"Etiqueta", "Fin", "75", "7", "Texto", "ABCDEFGHIJ"}});
    AplicaPlantilla(pagina.get(), id, Pagina(170, "33,10"));
    // Composing with true returns the text and also releases the template and its controls, as the
    // last two checks show.
    const std::string texto = ComponeTextoPlantilla(true);
    ASSERT_EQ(texto.size(), size_t(ITEM_CONCEPT_LEN));
    EXPECT_EQ(texto.substr(75, 10), "0123456789") << "columns 75-79 and the next row's first 5";
    EXPECT_EQ(texto.substr(170, 6), "33,10 ");
    EXPECT_EQ(texto.substr(635), "ABCDE");
    EXPECT_EQ(GetTotalPlantilla(), "") << "the template is gone";
    EXPECT_TRUE(pagina->children().isEmpty()) << "its controls went with it";
}

TEST_F(Maqueta, ComposeWithTheFlagClearGivesNothingAndReleases)
{
    const int id = Guarda({{"Importe", "Imp", "0", "0", "Total", "SI"}});
    AplicaPlantilla(pagina.get(), id, Pagina(0, "4"));
    EXPECT_EQ(GetTotalPlantilla(), "4") << "Total compared without regard to case";
    EXPECT_EQ(ComponeTextoPlantilla(false), "");
    EXPECT_EQ(GetTotalPlantilla(), "");
    AplicaPlantilla(pagina.get(), id, Pagina(0, "8"));
    EXPECT_EQ(Caja("Imp")->text(), "8") << "the same id is laid out afresh";
}

TEST_F(Maqueta, AStoredPageTheTemplateNowComputesOtherwiseShowsAsStoredUntilAnAmountIsTyped)
{
    // IVA is 10 percent of Base and T sums Base and IVA; the stored page holds IVA 21 and a total
    // of 121,00, which the template would not compute from 100,00.
    const int id = Guarda({{"Importe", "Base", "0", "0", nullptr, nullptr},
                           {"Porcentaje", "IVA", "20", "0", "Campos", "Base", "Porcentaje", "10"},
                           {"Total", "T", "40", "0", "Campos", "Base+IVA", "Total", "si"}});
    std::string guardada = Pagina(0, "100,00");
    guardada.replace(20, 2, "21");
    guardada.replace(40, 6, "121,00");
    AplicaPlantilla(pagina.get(), id, guardada);
    EXPECT_EQ(Caja("IVA")->text(), "21");
    EXPECT_EQ(GetTotalPlantilla(), "121,00");
    EXPECT_EQ(ComponeTextoPlantilla(true), guardada) << "nothing typed, nothing changes";
    // The compose above released the template, so this lays it out afresh before typing.
    AplicaPlantilla(pagina.get(), id, guardada);
    // Typing recomputes everything: 10 percent of 200,00 gives 20, and Base+IVA gives 220,00.
    Caja("Base")->setText("200,00");
    EXPECT_EQ(Caja("IVA")->text(), "20");
    EXPECT_EQ(GetTotalPlantilla(), "220,00");
}

TEST_F(Maqueta, NoTotalItemGivesAnEmptyTotal)
{
    // Neither item says Total=si, so the template has no total item.
    const int id = Guarda({{"Importe", "Imp", "0", "0", "Total", "no"}, {"Importe", "Dos", "20", "0", nullptr, nullptr}});
    AplicaPlantilla(pagina.get(), id, Pagina(0, "4"));
    EXPECT_EQ(GetTotalPlantilla(), "");
}

} // namespace
