// The batch currency switch without windows, on the shipped database with the build's
// items plug-in and "," for decimals.
#include "Cambiomoneda.h"

#include "Aplicaplantillas.h"
#include "Cfgfile.h"
#include "General.h"
#include "basedatos.h"
#include "copias.h"
#include "elementos.h"
#include "entorno.h"
#include "vars.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// Each case is a counter value with "." for thousands and "," for decimals. 99.999.999,49 rounds
// to 99999999 pesetas and stays under the limit. 99.999.999,50 rounds up to 100000000 and goes
// over it, so rounding comes before the comparison. The euro pair sits on either side of
// 10.000.000.000. Empty and unreadable text are expected not to count as over.
TEST(Cambiomoneda, TheLimitIsCheckedOnTheCounterValueRoundedToTheBatchCurrency)
{
    entorno::Regional coma(true);
    const struct {
        const char *contravalor, *moneda;
        bool supera;
    } casos[] = {
        {"99.999.999,49", "ESP", false}, {"99.999.999,50", "ESP", true}, {"9.999.999.999", "EUR", false},
        {"10.000.000.000", "EUR", true}, {"", "ESP", false},             {"nada", "EUR", false},
    };
    // Each case is checked and reported on its own, so one wrong boundary does not hide the
    // others.
    for (const auto &c : casos)
        EXPECT_EQ(SuperaLimiteCambio(c.contravalor, c.moneda), c.supera) << c.contravalor << " " << c.moneda;
}

// Fixture for the batch switch. Each test builds batches, bills and templates through SQL and the
// template API, runs CambiaMonedaRemesa, then reads the stored rows back as text.
class Cambio : public ::testing::Test {
protected:
    // Stops the test at once when the database is not open, since every helper below runs its SQL
    // through it.
    void SetUp() override { ASSERT_TRUE(bd.Abierta()); }
    // Runs LiberaPlantilla after each test, whatever templates the test built.
    void TearDown() override { LiberaPlantilla(); }

    // A batch of issuer 1 in moneda naming the template (0: none).
    static int Remesa(const char *moneda, int plantilla)
    {
        // The template goes in as SQL NULL when plantilla is 0, and as its number otherwise.
        EXPECT_TRUE(copias::Ejecuta(std::string("INSERT INTO [Remesas()] (Id_emisor,Id_moneda,Id_plantilla) VALUES (1,'") +
                                    moneda + "'," + (plantilla ? std::to_string(plantilla) : "NULL") + ")"));
        // The new id is read back as the table's highest Id_remesa. This holds only while rows are
        // added one at a time with increasing ids.
        return Ultima("Remesas()", "Id_remesa");
    }
    static int Ultima(const std::string &tabla, const std::string &clave)
    {
        // Used after each insert to get the id it was just given.
        return std::stoi(copias::Valor("SELECT MAX(" + clave + ") AS N FROM [" + tabla + "]", "N"));
    }
    // A bill of the batch; with a concept row when concepto is given.
    static int Recibo(int remesa, const char *importe, const char *contravalor, const char *concepto = nullptr)
    {
        // Without concepto the bill's Id_concepto stays SQL NULL. A concepto of "NULL" is still
        // inserted quoted, as four letters of text.
        std::string idConcepto = "NULL";
        if (concepto) {
            EXPECT_TRUE(copias::Ejecuta(std::string("INSERT INTO [Conceptos()] (Concepto) VALUES ('") + concepto + "')"));
            idConcepto = std::to_string(Ultima("Conceptos()", "Id_concepto"));
        }
        // Amounts go in as quoted SQL text with "." for decimals, exactly as given. The drawee is
        // always 1.
        EXPECT_TRUE(copias::Ejecuta("INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Contravalor,Id_concepto) "
                                    "VALUES (" + std::to_string(remesa) + ",1,'" + importe + "','" + contravalor + "'," +
                                    idConcepto + ")"));
        return Ultima("Documentos()", "Id_documento");
    }
    // The unescaped field of the query's only row.
    static std::string Unico(const std::string &sql, const std::string &campo)
    {
        const std::vector<std::string> filas = copias::Filas(sql);
        // More or fewer than one row gives a marker such as "<filas: 0>". It fails any comparison
        // and shows the row count in the message.
        return filas.size() == 1 ? basedatos::field(filas.front(), campo) : "<filas: " + std::to_string(filas.size()) + ">";
    }
    static std::string Campo(int recibo, const char *campo)
    {
        return copias::Valor("SELECT " + std::string(campo) + " FROM [Documentos()] WHERE Id_documento=" +
                                 std::to_string(recibo),
                             campo);
    }
    static std::string Concepto(int recibo)
    {
        // Passes the stored concept through ConceptoCompleto, the same function the tests apply to
        // short expected texts.
        return ConceptoCompleto(Unico("SELECT Concepto FROM [Conceptos()] INNER JOIN [Documentos()] ON "
                                      "[Conceptos()].Id_concepto=[Documentos()].Id_concepto WHERE Id_documento=" +
                                          std::to_string(recibo),
                                      "Concepto"));
    }
    static std::string Moneda(int remesa)
    {
        return copias::Valor("SELECT Id_moneda FROM [Remesas()] WHERE Id_remesa=" + std::to_string(remesa), "Id_moneda");
    }
    static std::string Total(int remesa)
    {
        return copias::Valor("SELECT Importe_total FROM [Remesas()] WHERE Id_remesa=" + std::to_string(remesa),
                             "Importe_total");
    }

    // A template: label "Cuota" at 0,0; amounts A at 10,1 and B at 30,1; with conTotal their
    // total T at 50,1 marked as the bill's.
    static int Plantilla_(bool conTotal)
    {
        Plantilla p;
        std::strcpy(p.acNombre, conTotal ? "Con total" : "Sin total");
        // Items are given as type, name, X and Y. The offsets Pagina uses match Y*80+X: A at 10,1
        // is offset 90, B at 30,1 is 110 and T at 50,1 is 130.
        const std::array<const char *, 4> items[] = {
            {"Etiqueta", "Cuota", "0", "0"}, {"Importe", "A", "10", "1"}, {"Importe", "B", "30", "1"}};
        for (const auto &i : items) {
            B_AStr_t *item = p.ItemNew(i[0]);
            VarSet(item, "Identificador", i[1]);
            VarSet(item, "X", i[2]);
            VarSet(item, "Y", i[3]);
            // Only the label item gets a Texto.
            if (i[0] == std::string("Etiqueta"))
                VarSet(item, "Texto", "Cuota");
            EXPECT_EQ(p.ItemAdd(item), 0);
        }
        if (conTotal) {
            B_AStr_t *t = p.ItemNew("Total");
            VarSet(t, "Identificador", "T");
            VarSet(t, "X", "50");
            VarSet(t, "Y", "1");
            // T adds A and B, and the "si" in Total marks it as the bill's total.
            VarSet(t, "Campos", "A+B");
            VarSet(t, "Total", "si");
            EXPECT_EQ(p.ItemAdd(t), 0);
        }
        // Returns the id GuardaPlantilla gives; Remesa stores it as the batch's template.
        return GuardaPlantilla(p);
    }

    // A concept with a and b in the fields of A and B, 640 characters unless corto.
    static std::string Pagina(const std::string &a, const std::string &b, bool corto = false)
    {
        // A concept is 640 characters, eight rows of 80, blank wherever no field is written.
        std::string p(640, ' ');
        // Row 0 starts with the label and text that is no field. The tests expect both to come
        // back unchanged.
        p.replace(0, 9, "Cuota&a=b");
        p.replace(90, a.size(), a);
        p.replace(110, b.size(), b);
        // corto keeps 122 characters, up to the end of B's 12-character field (110+12).
        return corto ? p.substr(0, 122) : p;
    }

    // Member initialisers run before SetUp, so the setting is in force from the first query.
    entorno::Regional coma{true};
    copias::Base bd;
    elementos::Tipos tipos;
};

TEST_F(Cambio, WithoutTemplateEveryBillExchangesAndTheWayBackRestoresIt)
{
    // A batch in pesetas with no template: each bill's amount and counter value trade places.
    const int remesa = Remesa("ESP", 0);
    const int uno = Recibo(remesa, "1000", "6.01");
    const int dos = Recibo(remesa, "2500", "15.03", "libre");
    // 1000 pesetas is 6.01 euros (1000 / 166.386 = 6.0101). The stored counter value becomes the
    // amount, and the old amount becomes the counter value.
    ASSERT_EQ(CambiaMonedaRemesa(remesa, "EUR"), CambioMoneda::Cambiada);
    EXPECT_EQ(Moneda(remesa), "EUR");
    EXPECT_EQ(Campo(uno, "Importe"), "6.01");
    EXPECT_EQ(Campo(uno, "Contravalor"), "1000");
    EXPECT_EQ(Campo(dos, "Importe"), "15.03");
    // 6.01 + 15.03 = 21.04, the batch total summed from the switched amounts.
    EXPECT_EQ(Total(remesa), "21.04");
    ASSERT_EQ(CambiaMonedaRemesa(remesa, "ESP"), CambioMoneda::Cambiada);
    EXPECT_EQ(Moneda(remesa), "ESP");
    EXPECT_EQ(Campo(uno, "Importe"), "1000");
    EXPECT_EQ(Campo(uno, "Contravalor"), "6.01");
    EXPECT_EQ(Campo(dos, "Contravalor"), "15.03");
    // 1000 + 2500 = 3500 pesetas again, because the counter values kept by the first switch come
    // back unchanged.
    EXPECT_EQ(Total(remesa), "3500");
    // A concept not laid out by a template is left alone both ways.
    EXPECT_EQ(Concepto(dos), ConceptoCompleto("libre"));
}

TEST_F(Cambio, WithATemplateTheFieldsAreConvertedAndTheAmountIsTheTotal)
{
    const int plantilla = Plantilla_(true);
    const int remesa = Remesa("EUR", plantilla);
    // A holds 6,01 euros and B holds 0. T's place at offset 130 is blank in this concept.
    const int uno = Recibo(remesa, "6.01", "1000", Pagina("6,01", "0").c_str());
    const int corto = Recibo(remesa, "6.01", "1000", Pagina("6,01", "", true).c_str());
    // A bill with no concept at all: 3.00 euros with 499 as its counter value.
    const int sinConcepto = Recibo(remesa, "3.00", "499");
    const int otra = Remesa("EUR", plantilla);
    // A concept reading NULL, kept in its own batch so it does not change the totals checked
    // below.
    const int nulo = Recibo(otra, "6.01", "1000", "NULL");
    ASSERT_EQ(CambiaMonedaRemesa(otra, "ESP"), CambioMoneda::Cambiada);
    EXPECT_EQ(Concepto(nulo).substr(0, 90), "NULL" + std::string(86, ' ')) << "a concept that reads NULL is a text";
    ASSERT_EQ(CambiaMonedaRemesa(remesa, "ESP"), CambioMoneda::Cambiada);
    // 6,01 euros becomes 1000 pesetas (6.01 × 166.386 = 999.98, rounded), written left-aligned in
    // 12 characters. The 0 in B is not rewritten.
    EXPECT_EQ(Concepto(uno), Pagina("1000        ", "0")) << "labels, 0 and what is not a field untouched";
    EXPECT_EQ(Concepto(corto), Pagina("1000        ", "")) << "blank-padded to 640 first";
    EXPECT_EQ(Campo(uno, "Importe"), "1000");
    EXPECT_EQ(Campo(uno, "Contravalor"), "6.01");
    EXPECT_EQ(Campo(sinConcepto, "Importe"), "499") << "a bill without concept exchanges";
    // The engine gives 3.00 back as 3.
    EXPECT_EQ(Campo(sinConcepto, "Contravalor"), "3");
    // 1000 + 1000 + 499: the two concept bills take A+B, and the bill without a concept takes its
    // counter value.
    EXPECT_EQ(Total(remesa), "2499");
    ASSERT_EQ(CambiaMonedaRemesa(remesa, "EUR"), CambioMoneda::Cambiada);
    // Switched back, the field reads 6,01 with the comma, padded to 12.
    EXPECT_EQ(Concepto(uno), Pagina("6,01        ", "0"));
    EXPECT_EQ(Campo(uno, "Importe"), "6.01");
    EXPECT_EQ(Campo(uno, "Contravalor"), "1000");
}

TEST_F(Cambio, ANegativePercentageCountsInTheSwitchedAmount)
{
    // Built by hand because the percentage and total items need values Plantilla_ does not set.
    Plantilla p;
    std::strcpy(p.acNombre, "Descuento");
    const std::array<const char *, 4> items[] = {
        {"Importe", "A", "10", ""}, {"Porcentaje", "Dto", "30", "A"}, {"Total", "T", "50", "A + Dto"}};
    for (const auto &i : items) {
        B_AStr_t *item = p.ItemNew(i[0]);
        VarSet(item, "Identificador", i[1]);
        VarSet(item, "X", i[2]);
        VarSet(item, "Y", "1");
        if (*i[3])
            VarSet(item, "Campos", i[3]);
        EXPECT_EQ(p.ItemAdd(item), 0);
    }
    // Items are reached in the order ItemAdd stored them: 1 is Dto and 2 is T.
    VarSet(static_cast<B_AStr_t **>(p.stkItems.data)[1], "Porcentaje", "-10");
    VarSet(static_cast<B_AStr_t **>(p.stkItems.data)[2], "Total", "si");
    const int remesa = Remesa("ESP", GuardaPlantilla(p));
    // 166386 pesetas less 16639 gives the amount 149747. In euros, 166386 is 1000,00 and -16639 is
    // -100,00 (-100.0024).
    const int uno = Recibo(remesa, "149747", "900.00", Pagina("166386", "-16639").c_str());
    ASSERT_EQ(CambiaMonedaRemesa(remesa, "EUR"), CambioMoneda::Cambiada);
    EXPECT_EQ(Concepto(uno), Pagina("1000,00     ", "-100,00     "));
    // 1000 - 100 = 900 becomes the amount, and the old 149747 becomes the counter value.
    EXPECT_EQ(Campo(uno, "Importe"), "900");
    EXPECT_EQ(Campo(uno, "Contravalor"), "149747");
}

TEST_F(Cambio, ATemplateWithoutTotalExchangesTheAmounts)
{
    // Without a total item the amount still becomes the counter value 1000, and A is rewritten in
    // pesetas.
    const int remesa = Remesa("EUR", Plantilla_(false));
    const int uno = Recibo(remesa, "6.01", "1000", Pagina("6,01", "").c_str());
    ASSERT_EQ(CambiaMonedaRemesa(remesa, "ESP"), CambioMoneda::Cambiada);
    EXPECT_EQ(Concepto(uno), Pagina("1000        ", ""));
    EXPECT_EQ(Campo(uno, "Importe"), "1000");
    EXPECT_EQ(Campo(uno, "Contravalor"), "6.01");
}

TEST_F(Cambio, TemplateBillsSwitchedThereAndBackKeepEveryAmountThoughTheTemplateChanged)
{
    const int plantilla = Plantilla_(true);
    // With editada the total leaves B out between the switches.
    const struct {
        const char *moneda, *otra, *importe, *contravalor, *a, *b, *total, *totalOtra;
        bool editada;
    } casos[] = {
        {"EUR", "ESP", "39.33", "6544", "37,83", "1,50", "39,33", "6544", true},
        {"EUR", "ESP", "1505.92", "250564", "1505,36", "0,56", "1505,92", "250564", true},
        {"ESP", "EUR", "5501", "33.06", "5500", "1", "5501", "33,06", false},
        {"ESP", "EUR", "5501", "33.06", "5500", "1", "5501", "33,06", true},
    };
    // Rewrites the template's stored Campos text with SQL, so the template changes between the two
    // switches without the template API.
    auto campos = [plantilla](const char *de, const char *a) {
        ASSERT_TRUE(copias::Ejecuta(std::string("UPDATE [Plantillas( Elementos )] SET Datos=replace(Datos,'Campos=") +
                                    de + "','Campos=" + a + "') WHERE Id_plantilla=" + std::to_string(plantilla)));
    };
    for (const auto &c : casos) {
        const int remesa = Remesa(c.moneda, plantilla);
        // The total is written at offset 130, T's place.
        const std::string pagina = Pagina(c.a, c.b).replace(130, std::strlen(c.total), c.total);
        const int recibo = Recibo(remesa, c.importe, c.contravalor, pagina.c_str());
        // Case 1: 37,83 → 6294 and 1,50 → 250 pesetas sum to 6544, the counter value. Case 3: 5500
        // → 33,06 and 1 → 0,01 would sum to 33,07, yet the total is expected to read 33,06, the
        // counter value.
        ASSERT_EQ(CambiaMonedaRemesa(remesa, c.otra), CambioMoneda::Cambiada);
        EXPECT_EQ(Campo(recibo, "Importe"), c.contravalor) << c.importe;
        EXPECT_EQ(Recorta(Concepto(recibo).substr(130, 12)), c.totalOtra) << "the total shows what the bill charges";
        if (c.editada)
            campos("A+B", "A");
        ASSERT_EQ(CambiaMonedaRemesa(remesa, c.moneda), CambioMoneda::Cambiada);
        EXPECT_EQ(Campo(recibo, "Importe"), c.importe);
        EXPECT_EQ(Campo(recibo, "Contravalor"), c.contravalor);
        EXPECT_EQ(Total(remesa), c.importe);
        // Back in the first currency the concept must match byte for byte. This holds even where
        // converting 33,06 and 0,01 back would give 5501 and 2, and even after T dropped B.
        EXPECT_EQ(Concepto(recibo), pagina) << c.importe;
        campos("A", "A+B");
    }
}

TEST_F(Cambio, AConceptEditedAfterASwitchIsConvertedFromWhatItSays)
{
    const int remesa = Remesa("ESP", Plantilla_(true));
    // 5500 + 1 with 5501 at T's place. 5501 pesetas is 33.06 euros.
    const int recibo = Recibo(remesa, "5501", "33.06", Pagina("5500", "1").replace(130, 4, "5501").c_str());
    ASSERT_EQ(CambiaMonedaRemesa(remesa, "EUR"), CambioMoneda::Cambiada);
    // The statement has no WHERE, so every concept row becomes one whose fields read 33,06 and
    // 0,02, with T's place blank.
    ASSERT_TRUE(copias::Ejecuta("UPDATE [Conceptos()] SET Concepto='" + Pagina("33,06", "0,02") + "'"));
    ASSERT_EQ(CambiaMonedaRemesa(remesa, "ESP"), CambioMoneda::Cambiada);
    // 33.06 × 166.386 = 5500.72 gives 5501, and 0.02 × 166.386 = 3.33 gives 3; both come from the
    // edited page.
    EXPECT_EQ(Concepto(recibo), Pagina("5501", "3")) << "not the page kept from before the switch";
}

TEST_F(Cambio, ABillHeldByAnotherCopyRollsTheWholeSwitchBack)
{
    const int remesa = Remesa("EUR", Plantilla_(true));
    const int uno = Recibo(remesa, "6.01", "1000", Pagina("6,01", "").c_str());
    const int dos = Recibo(remesa, "6.01", "1000", Pagina("6,01", "").c_str());
    // Block=1 marks bill dos as held, and the switch is expected to answer Retenida.
    ASSERT_TRUE(copias::Ejecuta("UPDATE [Documentos()] SET Block=1 WHERE Id_documento=" + std::to_string(dos)));
    EXPECT_EQ(CambiaMonedaRemesa(remesa, "ESP"), CambioMoneda::Retenida);
    // Nothing of the batch changes. Bill uno, which is not held, also keeps its concept and
    // amount.
    EXPECT_EQ(Moneda(remesa), "EUR");
    EXPECT_EQ(Concepto(uno), Pagina("6,01", ""));
    EXPECT_EQ(Campo(uno, "Importe"), "6.01");
}

} // namespace
