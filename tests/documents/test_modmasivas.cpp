// The mass-modification engine without windows: the arithmetic of the new amounts, the
// typed formats, the concept parts, and the runs on the shipped encrypted database.
#include "General.h"
#include "Modmas.h"
#include "Modmasivas.h"
#include "entorno.h"
#include "recibos.h"

namespace {

// One typed operation applied to one stored amount, with either the amount expected back or the
// refusal code expected instead.
struct CasoImporte {
    // The operation as the user types it in Spanish notation: an optional sign, a number and an
    // optional percent sign.
    const char *tecleado;
    // The bill's current amount as stored text, with a point for decimals; "NULL" is a bill with
    // no amount, which the last case shows is taken as 0.
    const char *actual;
    // The currency code decides decimals and digit limits: ESP amounts take no decimals and up to
    // ten digits, EUR amounts two decimals and up to eight integer digits.
    const char *moneda;
    const char *nuevo; // "" when refused
    // Expected refusal, 0 when accepted; going by the cases, 424 is a result not above zero, 425
    // and 426 too many digits in pesetas and in euros, 820 a third decimal, 821 decimals in
    // pesetas, 673 points that group no thousands.
    int rechazo;
};

TEST(ModMasivas, NuevoImporte)
{
    // Spanish regional settings last for the whole test: typed amounts use a decimal comma and
    // thousands points, while results come back with a point, as "12,5%" giving "12.50" shows.
    entorno::Regional espana(true);
    // Worked rounding: 10% of 1.25 is 0.125, rounded half away from zero to 0.13; the lowered case
    // subtracts that rounded share, 1.25 - 0.13 = 1.12, instead of rounding 1.125. "+9999999999"
    // on 1 gives 10000000000, eleven digits, hence 425.
    const CasoImporte casos[] = {
        {"10%", "200", "EUR", "20.00", 0},           // ten per cent of the amount
        {"+10%", "200.00", "EUR", "220.00", 0},      // raised by ten per cent
        {"-10%", "200", "EUR", "180.00", 0},         // lowered by ten per cent
        {"100", "200", "EUR", "100.00", 0},          // set
        {"+100", "200", "EUR", "300.00", 0},         // added
        {"-100", "200", "EUR", "100.00", 0},         // subtracted
        {"-250", "200", "EUR", "", 424},             // not above zero
        {"-200", "200", "EUR", "", 424},             // zero is refused too
        {"10%", "1.25", "EUR", "0.13", 0},           // half away from zero
        {"-10%", "1.25", "EUR", "1.12", 0},          // 1.25 - 0.13
        {"12,5%", "100", "EUR", "12.50", 0},         // a percentage with decimals
        {"100,4", "200", "ESP", "", 821},            // pesetas have no decimals: never rounded
        {"1.000", "200", "ESP", "1000", 0},          // a thousands point
        {"+1.234,5", "100", "EUR", "1334.50", 0},    // a grouped amount reads whole
        {"1,234", "200", "EUR", "", 820},            // a third decimal is refused, not cut
        {"+0.500", "200", "EUR", "", 673},           // no thousands behind a lone 0
        {"10%", "0", "EUR", "", 424},                // a percentage of nothing
        {"99999999,99", "1", "EUR", "99999999.99", 0},
        {"100000000", "1", "EUR", "", 426},          // nine integer digits in euros
        {"9999999999", "1", "ESP", "9999999999", 0},
        {"+9999999999", "1", "ESP", "", 425},        // eleven digits in pesetas
        {"123456789012", "1", "ESP", "", 425},       // more digits than an amount holds
        {"-123456789012", "1", "EUR", "", 426},
        {"+10%", "NULL", "EUR", "", 424},            // a bill without amount counts as 0
    };
    // Each case is read first and computed only when the reading accepts it.
    for (const CasoImporte &c : casos) {
        OperacionImporte op;
        int rechazo = LeeOperacionImporte(c.tecleado, c.moneda, op);
        ImporteNuevo r;
        // A case refused while reading never reaches CalculaNuevoImporte, so r stays default-built
        // and the case's nuevo must match that default Importe.
        if (rechazo == 0) {
            r = CalculaNuevoImporte(op, c.actual, c.moneda);
            rechazo = r.Rechazo;
        }
        // The typed text and the stored amount go with each failure so the failing row of the
        // table can be found.
        EXPECT_EQ(r.Importe, c.nuevo) << c.tecleado << " on " << c.actual;
        EXPECT_EQ(rechazo, c.rechazo) << c.tecleado << " on " << c.actual;
    }
}

TEST(ModMasivas, LecturaDelTecleado)
{
    entorno::Regional espana(true);
    OperacionImporte op;
    // Blanks around the sign, the number and the percent sign are dropped; the minus becomes Modo
    // -1 and the number is normalised to a point with two decimals, "12,5" becoming "12.50".
    ASSERT_EQ(LeeOperacionImporte("  - 12,5 % ", "EUR", op), 0);
    EXPECT_EQ(op.Modo, -1);
    EXPECT_EQ(op.Numero, "12.50");
    EXPECT_TRUE(op.Porcentaje);
    // A point followed by two digits is read as the decimal separator, so "7.25" stays seven and a
    // quarter; a point before three digits, as in "1.000", groups thousands.
    ASSERT_EQ(LeeOperacionImporte("+7.25", "EUR", op), 0);
    EXPECT_EQ(op.Modo, 1);
    EXPECT_EQ(op.Numero, "7.25");
    // The same op is reused, so this reading must reset Porcentaje rather than keep the earlier
    // true.
    EXPECT_FALSE(op.Porcentaje);
}

TEST(ModMasivas, FormatoImporte)
{
    entorno::Regional espana(true);
    // 313 is the code for text that is no amount at all: empty, a sign or a percent sign alone,
    // two percent signs, text after the percent, a letter, or two signs; "12," with nothing after
    // the comma is accepted.
    const std::pair<const char *, int> casos[] = {
        {"100", 0}, {" + 100,5 ", 0}, {"-10%", 0}, {"10 % ", 0}, {"12,", 0},
        {"", 313}, {"+", 313}, {"  + ", 313}, {"%", 313}, {"10%%", 313}, {"10% 5", 313}, {"1a", 313},
        {"--1", 313},
        {"1.5", 0},       // a point with one decimal after it is the decimal separator
        {"1.234,5", 0},   // thousands points
        {"12.34.5", 673}, // points that group no thousands
        {"1,2,3", 672},
        {"1,234", 820},
    };
    // Only the reading is checked here, always in euros.
    for (const auto &[texto, rechazo] : casos) {
        OperacionImporte op;
        EXPECT_EQ(LeeOperacionImporte(texto, "EUR", op), rechazo) << texto;
    }
}

TEST(ModMasivas, FormatoFecha)
{
    entorno::Regional espana(true);
    // Day and month take one or two digits, the year two or four, with separators optional; the
    // day must exist in its month, so 31/02/2001 fails, and a trailing character or a letter O in
    // place of a zero fails too.
    const std::pair<const char *, bool> casos[] = {
        {"30/06/2001", true}, {"31/02/2001", false}, {"1/6/2001", true}, {"30/06/01", true}, {"30062001", true},
        {"30//06/2001", true}, // a run of separators parts two groups
        {"30/06/2001x", false}, {"3O/06/2001", false}, {"", false},
    };
    for (const auto &[texto, valido] : casos)
        EXPECT_EQ(FormatoFechaValido(texto), valido) << texto;
}

TEST(ModMasivas, Segmentos)
{
    // Segment i covers characters 40*i to 40*i+39 of the concept; an unset segment keeps the old
    // text there, a set one replaces its 40 characters padded with blanks. 40 + 40 + 560 makes the
    // full kLargoConcepto, the sixteenth segment starting at 600.
    SegmentosConcepto s;
    s[1] = "Nuevo";
    // The old text has 53 characters: its first 40 are kept, "Vieja segunda" in the second segment
    // is replaced by "Nuevo", and the rest is blanks to the full length.
    const std::string r = AplicaSegmentos("Primera parte de cuarenta caracteres....Vieja segunda", s);
    ASSERT_EQ(r.size(), size_t(kLargoConcepto));
    EXPECT_EQ(r.substr(0, 40), "Primera parte de cuarenta caracteres....");
    EXPECT_EQ(r.substr(40, 40), "Nuevo" + std::string(35, ' '));
    EXPECT_EQ(r.substr(80), std::string(560, ' '));
    // The sixteenth segment gets 50 characters; only its first 40 land, at 600 to 639.
    s[15] = std::string(50, 'x'); // cut to its 40
    EXPECT_EQ(AplicaSegmentos("NULL", s).substr(600), std::string(40, 'x'));
}

// ---- Runs on the database ----

class Masivas : public recibos::Organizacion {
protected:
    // A bill of the batch with the drawee; its key.
    static std::string Recibo(int remesa, int librado, const std::string &columnas, const std::string &valores)
    {
        // columnas and valores each begin with a comma, so empty ones insert only the batch and
        // the drawee; the new key is then read as the largest Id_documento, which relies on each
        // new bill taking a higher key.
        EXPECT_TRUE(copias::Ejecuta("INSERT INTO [Documentos()] (Id_remesa,Id_librado" + columnas + ") VALUES (" +
                                    std::to_string(remesa) + "," + std::to_string(librado) + valores + ")"));
        return copias::Valor("SELECT MAX(Id_documento) AS Ultimo FROM [Documentos()]", "Ultimo");
    }
    static std::string Campo(const std::string &id, const std::string &columna)
    {
        // columna may be any expression, such as "(Ref_interna IS NULL)", read back as text under
        // the alias V.
        return copias::Valor("SELECT " + columna + " AS V FROM [Documentos()] WHERE Id_documento=" + id, "V");
    }
    static std::string Concepto(const std::string &id)
    {
        // A bill with no Id_concepto matches no row and gives an empty string; otherwise the
        // stored text goes through ConceptoCompleto so it compares with the full-length concepts
        // the expectations spell out.
        const std::vector<std::string> filas =
            copias::Filas("SELECT [Conceptos()].Concepto AS V FROM [Conceptos()] INNER JOIN [Documentos()] ON "
                          "[Conceptos()].Id_concepto=[Documentos()].Id_concepto WHERE Id_documento=" +
                          id);
        return filas.empty() ? std::string() : ConceptoCompleto(GetCampoTexto("V", filas.front()));
    }
    static Modificacion Importe(const char *tecleado, const char *moneda = "EUR")
    {
        Modificacion m;
        m.Tipo = TipoMasiva::Importes;
        // The typed text must read without refusal; the parsed operation lands in m.Importe, ready
        // for ModificaDocumentos.
        EXPECT_EQ(LeeOperacionImporte(tecleado, moneda, m.Importe), 0) << tecleado;
        return m;
    }
    static Modificacion Fija(TipoMasiva tipo, const std::string &valor)
    {
        // For modifications that set one value as typed, such as a reference, a return code or a
        // due date.
        Modificacion m;
        m.Tipo = tipo;
        m.Valor = valor;
        return m;
    }
    static ConfirmaRetenidos Responde(bool respuesta, int *preguntas)
    {
        // The callback counts each question in *preguntas and gives the same answer every time;
        // its int argument is ignored.
        return [respuesta, preguntas](int) {
            ++*preguntas;
            return respuesta;
        };
    }

    // Spanish regional settings for each test's whole life, as the typed amounts need.
    entorno::Regional espana{true};
};

TEST_F(Masivas, ImportesConContravalorYTotales)
{
    // Both bills go to batch 1 of the fixture, which already holds a bill of 10.50.
    const std::string a = Recibo(1, 1, ",Importe", ",200");
    const std::string b = Recibo(1, 1, ",Importe", ",100");
    int preguntas = 0;
    // Neither bill is held, so no question is expected.
    const ResultadoMasiva r = ModificaDocumentos({a, b}, Importe("+10%"), Responde(true, &preguntas));
    ASSERT_TRUE(r.Escrita()) << r.Error;
    EXPECT_EQ(preguntas, 0);
    EXPECT_EQ(r.Cambiados, 2);
    // Valores lists the new amounts in the order of the ids given, with two decimals.
    EXPECT_EQ(r.Valores, (std::vector<std::string>{"220.00", "110.00"}));
    // The stored amount reads back without trailing zeros.
    EXPECT_EQ(Campo(a, "Importe"), "220");
    EXPECT_EQ(Campo(a, "Contravalor"), "36605"); // 220 x 166.386 = 36604.92
    // Bill 1 of the fixture (10.50) and the two new ones.
    EXPECT_EQ(Valor("SELECT Importe_total FROM [Remesas()] WHERE Id_remesa=1", "Importe_total"), "340.5");
}

TEST_F(Masivas, UnRechazoNoCambiaNingunRecibo)
{
    const std::string a = Recibo(1, 1, ",Importe", ",200");
    const std::string b = Recibo(1, 1, ",Importe", ",100");
    // -150 leaves the first bill at 50 but the second at -50; the refusal of the second stops the
    // whole run.
    const ResultadoMasiva r = ModificaDocumentos({a, b}, Importe("-150"), {});
    EXPECT_EQ(r.Rechazo, 424);
    EXPECT_FALSE(r.Escrita());
    EXPECT_EQ(Campo(a, "Importe"), "200"); // the bill before the refused one stays too
    EXPECT_EQ(Campo(b, "Importe"), "100");
}

TEST_F(Masivas, PesetasSinDecimales)
{
    const std::string a = Recibo(4, 1, ",Importe", ",500");
    // Batch 4's bills are in pesetas, as the contravalor computed in euros shows; "1.000" reads as
    // one thousand because a point before three digits groups thousands.
    const ResultadoMasiva r = ModificaDocumentos({a}, Importe("1.000", "ESP"), {});
    ASSERT_TRUE(r.Escrita()) << r.Error;
    EXPECT_EQ(Campo(a, "Importe"), "1000");
    EXPECT_EQ(Campo(a, "Contravalor"), "6.01"); // 1000 / 166.386 = 6.010
}

TEST_F(Masivas, ValorIgualRevalidadoYListado)
{
    // An erroneous bill of a complete drawee whose amount is already the new one.
    const std::string a = Recibo(1, 1, ",Importe,Situacion,Activo", ",200,1,0");
    // The typed amount equals the stored one, so Cambiados stays 0, yet the bill is still listed
    // in Valores and revalidated, its Situacion going from 1 to 0.
    const ResultadoMasiva r = ModificaDocumentos({a}, Importe("200"), {});
    ASSERT_TRUE(r.Escrita()) << r.Error;
    EXPECT_EQ(r.Cambiados, 0);
    EXPECT_EQ(r.Valores, std::vector<std::string>{"200.00"});
    EXPECT_EQ(Campo(a, "Situacion"), "0");
}

TEST_F(Masivas, RecibosRetenidos)
{
    // Both bills start with reference A; Block=1 holds the second one.
    const std::string libre = Recibo(1, 1, ",Importe,Ref_interna", ",200,'A'");
    const std::string retenido = Recibo(1, 1, ",Importe,Ref_interna,Block", ",100,'A',1");
    int preguntas = 0;
    // Answering no to the held-bill question declines the whole run, so even the free bill keeps
    // A; the question is asked once.
    ResultadoMasiva r =
        ModificaDocumentos({libre, retenido}, Fija(TipoMasiva::RefInterna, "B"), Responde(false, &preguntas));
    EXPECT_TRUE(r.Declinada);
    EXPECT_EQ(r.Cambiados, 0);
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(Campo(libre, "Ref_interna"), "A");

    // Answering yes skips the held bill, counted in Retenidos, and changes only the free one.
    r = ModificaDocumentos({libre, retenido}, Fija(TipoMasiva::RefInterna, "B"), Responde(true, &preguntas));
    ASSERT_TRUE(r.Escrita()) << r.Error;
    EXPECT_EQ(preguntas, 2);
    EXPECT_EQ(r.Cambiados, 1);
    EXPECT_EQ(r.Retenidos, 1);
    EXPECT_EQ(Campo(libre, "Ref_interna"), "B");
    EXPECT_EQ(Campo(retenido, "Ref_interna"), "A");

    // A held bill is not refused either: -150 only reaches the free bill of 200.
    r = ModificaDocumentos({libre, retenido}, Importe("-150"), Responde(true, &preguntas));
    ASSERT_TRUE(r.Escrita()) << r.Error;
    // 200 - 150 = 50, while the held bill's 100 is never tested against the -150 that would take
    // it below zero.
    EXPECT_EQ(Campo(libre, "Importe"), "50");
    EXPECT_EQ(Campo(retenido, "Importe"), "100");
}

TEST_F(Masivas, UnBlancoSeGuardaNuloComoEnElTextoSQL)
{
    const std::pair<TipoMasiva, const char *> casos[] = {{TipoMasiva::RefInterna, "Ref_interna"},
                                                         {TipoMasiva::CodDevolucion, "Cod_devolucion"}};
    // Each column gets a fresh bill holding 'A' and 'B', so an earlier case cannot have left it
    // NULL already.
    for (const auto &[tipo, columna] : casos) {
        const std::string a = Recibo(1, 1, ",Importe,Ref_interna,Cod_devolucion", ",200,'A','B'");
        // A single blank typed is stored as NULL, checked through the expression (column IS NULL),
        // which reads 1.
        const ResultadoMasiva r = ModificaDocumentos({a}, Fija(tipo, " "), {});
        ASSERT_TRUE(r.Escrita()) << r.Error;
        EXPECT_EQ(Campo(a, std::string("(") + columna + " IS NULL)"), "1") << columna;
    }
}

TEST_F(Masivas, Conceptos)
{
    // The concept holds "&", "=", a comma and a quote doubled for SQL, all of which must survive
    // the rewrite.
    ASSERT_TRUE(copias::Ejecuta("INSERT INTO [Conceptos()] (Concepto) VALUES ('Luz & agua = total, de O''Hara')"));
    const std::string idConcepto = Valor("SELECT MAX(Id_concepto) AS M FROM [Conceptos()]", "M");
    // con has a concept, sin none, and retenido a concept but Block=1; all three are in batch 3
    // with drawee 3.
    const std::string con = Recibo(3, 3, ",Id_concepto", "," + idConcepto);
    const std::string sin = Recibo(3, 3, "", "");
    ASSERT_TRUE(copias::Ejecuta("INSERT INTO [Conceptos()] (Concepto) VALUES ('Retenido')"));
    const std::string retenido =
        Recibo(3, 3, ",Id_concepto,Block", "," + Valor("SELECT MAX(Id_concepto) AS M FROM [Conceptos()]", "M") + ",1");
    Modificacion m;
    m.Tipo = TipoMasiva::Conceptos;
    // Only segment 1 is set, so the first 40 characters of each concept are kept.
    m.Segmentos[1] = "Segunda";
    int preguntas = 0;
    // Yes to the held-bill question: the two free bills change, the held one is counted apart.
    const ResultadoMasiva r = ModificaDocumentos({con, sin, retenido}, m, Responde(true, &preguntas));
    ASSERT_TRUE(r.Escrita()) << r.Error;
    EXPECT_EQ(r.Cambiados, 2);
    EXPECT_EQ(r.Retenidos, 1);
    const std::string segunda = "Segunda" + std::string(33, ' ');
    // The first 40 characters kept with their "&", "=" and "'"; the second part replaced.
    const std::string primero = "Luz & agua = total, de O'Hara";
    EXPECT_EQ(Concepto(con), primero + std::string(40 - primero.size(), ' ') + segunda + std::string(560, ' '));
    // A bill without a concept gets one whose first segment is blank.
    EXPECT_EQ(Concepto(sin), std::string(40, ' ') + segunda + std::string(560, ' '));
    // The held bill's concept is left as it was.
    EXPECT_EQ(Concepto(retenido), ConceptoCompleto("Retenido"));
}

// A stored text "NULL" is a text: its concept keeps it, a reference cleared goes, and a bill
// of a drawee so named revalidates.
TEST_F(Masivas, UnTextoQueDiceNULLEsUnTexto)
{
    // Drawee 1's name becomes the text 'NULL', which must count as a name.
    ASSERT_TRUE(copias::Ejecuta("UPDATE [Librados( Datos )] SET Razon_social='NULL' WHERE Id_librado=1"));
    ASSERT_TRUE(copias::Ejecuta("INSERT INTO [Conceptos()] (Concepto) VALUES ('NULL')"));
    const std::string concepto =
        Recibo(3, 3, ",Id_concepto", "," + Valor("SELECT MAX(Id_concepto) AS M FROM [Conceptos()]", "M"));
    const std::string referencia = Recibo(1, 1, ",Importe,Ref_interna", ",200,'NULL'");
    const std::string erroneo = Recibo(1, 1, ",Importe,Situacion,Activo", ",200,1,0");
    Modificacion m;
    m.Tipo = TipoMasiva::Conceptos;
    m.Segmentos[1] = "Segunda";
    // Three one-bill runs: segment 1 of a concept reading 'NULL' rewritten, a reference reading
    // 'NULL' cleared with an empty value, and 300 set on an erroneous bill of drawee 1.
    for (const auto &[modificacion, recibo] : {std::pair{m, concepto}, {Fija(TipoMasiva::RefInterna, ""), referencia},
                                               {Importe("300"), erroneo}}) {
        const ResultadoMasiva r = ModificaDocumentos({recibo}, modificacion, {});
        ASSERT_TRUE(r.Escrita()) << r.Error;
        EXPECT_EQ(r.Cambiados, 1) << recibo;
    }
    // 4 + 36 + 7 + 593 = 640: the text 'NULL' stays as the first segment instead of being taken
    // for an empty concept.
    EXPECT_EQ(Concepto(concepto), "NULL" + std::string(36, ' ') + "Segunda" + std::string(593, ' '));
    // Clearing with an empty value stores NULL, and the change from 'NULL' counts.
    EXPECT_EQ(Campo(referencia, "(Ref_interna IS NULL)"), "1");
    EXPECT_EQ(Campo(erroneo, "Situacion"), "0") << "the drawee has a name";
}

TEST_F(Masivas, FechaFallidaDevuelveTodo)
{
    // a starts with return code '1', b with none.
    const std::string a = Recibo(3, 3, ",Cod_devolucion", ",'1'");
    const std::string b = Recibo(3, 3, "", "");
    // The due date is typed as year/month/day and must be in the typed form in Valores for each
    // bill.
    ResultadoMasiva r = ModificaDocumentos({a, b}, Fija(TipoMasiva::FechaVencimiento, "2030/06/30"), {});
    ASSERT_TRUE(r.Escrita()) << r.Error;
    EXPECT_EQ(r.Valores, (std::vector<std::string>{"2030/06/30", "2030/06/30"}));
    EXPECT_EQ(Campo(b, "F_vencimiento"), "30 06 30");
    // An impossible date fails in the database: nothing of the run stays.
    ASSERT_TRUE(ModificaDocumentos({a}, Fija(TipoMasiva::CodDevolucion, "2"), {}).Escrita());
    // 31 February passes as typed and fails only when the database stores it; a keeps its June
    // date, so nothing of the failing run stays.
    r = ModificaDocumentos({a, b}, Fija(TipoMasiva::FechaVencimiento, "2030/02/31"), {});
    EXPECT_FALSE(r.Error.empty());
    EXPECT_EQ(r.Cambiados, 0);
    EXPECT_EQ(Campo(a, "F_vencimiento"), "30 06 30");
}

TEST_F(Masivas, DetenidaDevuelveTodo)
{
    std::vector<std::string> ids;
    // 300 bills of 10 in batch 1.
    for (int i = 0; i < 300; ++i)
        ids.push_back(Recibo(1, 1, ",Importe", ",10"));
    // The progress callback gets the bills done and the total, and returns false once 256 are
    // done, stopping the run partway.
    const ResultadoMasiva r = ModificaDocumentos(ids, Importe("+10%"), {}, [](size_t hechos, size_t) {
        return hechos < 256;
    });
    EXPECT_TRUE(r.Detenida);
    // The first bill, done before the stop, still holds 10.
    EXPECT_EQ(Campo(ids.front(), "Importe"), "10");
    // A recomputed total would be at least 300 x 10 + 10.50 = 3010.50, so "0" shows the stopped
    // run wrote no total either.
    EXPECT_EQ(Valor("SELECT Importe_total FROM [Remesas()] WHERE Id_remesa=1", "Importe_total"), "0");
}

TEST_F(Masivas, IdsDesconocidosYRepetidos)
{
    const std::string a = Recibo(1, 1, ",Importe", ",200");
    // An id with no bill is skipped and a repeated id acts once, so only one bill counts as
    // changed.
    const ResultadoMasiva r = ModificaDocumentos({"999999", a, a}, Importe("+100"), {});
    ASSERT_TRUE(r.Escrita()) << r.Error;
    EXPECT_EQ(r.Cambiados, 1);
    EXPECT_EQ(Campo(a, "Importe"), "300"); // raised once
}

} // namespace
