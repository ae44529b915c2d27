// The reports run from the main window on the real database: the bills report with its
// amounts, filters, titles and messages, the drawees report, the chooser, the preview and
// printing into a PDF file. Each report is read back from its PDF with pdftotext.
#include "rejillas.h"

#include "Aplicacion.h"
#include "Frmchooseinforme.h"
#include "Frmlistdocs.h"
#include "Frmlistemi.h"
#include "Frmmsg.h"
#include "Frmpreview.h"
#include "Frmrptemi.h"
#include "General.h"
#include "Login.h"
#include "Lstdocs.h"
#include "entorno.h"
#include "pdf.h"
#include "profile.h"
#include "ventanas.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScrollBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using rejillas::RespondeMensajes;

// Issuer 4 of presenter 1 (CSB19) with batch 10 "Remesa A" (pesetas: 1000 and 2500), batch 11
// "Remesa B" (euros: 10.50) and batch 12 "Estados" (a bill of each state); its drawees alba
// and zeta; issuer 1 gets the drawee Ñu. Batch 3 of the CSB58 presenter gets two bills.
const char *const kDatos[] = {
    "INSERT INTO [_Emisores( Datos )] (Id_emisor,Id_presentador,Id_nif,Sufijo,Razon_social,Cuenta_abono) "
    "VALUES (4,1,'D44444444','002','Emisor D','21000418450200051332')",
    "UPDATE [_Emisores( Datos )] SET Sufijo='001' WHERE Id_emisor=1",
    "INSERT INTO [Remesas()] (Id_remesa,Id_emisor,Id_moneda,Descripcion) VALUES (10,4,'ESP','Remesa A')",
    "INSERT INTO [Remesas()] (Id_remesa,Id_emisor,Id_moneda,Descripcion) VALUES (11,4,'EUR','Remesa B')",
    "INSERT INTO [Remesas()] (Id_remesa,Id_emisor,Id_moneda,Descripcion) VALUES (12,4,'ESP','Estados')",
    "INSERT INTO [Librados( Datos )] (Id_librado,Id_emisor,Codigo_referencia,Razon_social,Cuenta,Direccion,"
    "Localidad,Provincia,CP) VALUES (10,4,'RA','alba','20590060212084518352','Mayor 1','Lugo','Lugo','27001')",
    "INSERT INTO [Librados( Datos )] (Id_librado,Id_emisor,Codigo_referencia,Razon_social) "
    "VALUES (11,4,'RZ','zeta')",
    "INSERT INTO [Librados( Datos )] (Id_librado,Id_emisor,Codigo_referencia,Razon_social,Cuenta) "
    "VALUES (12,1,'RN','\xD1u','00491500051234567892')",
    "INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Contravalor,Ref_interna,Primer_concepto) "
    "VALUES (10,10,1000,6.01,'REF-MIL','Cuota de enero')",
    "INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Contravalor) VALUES (10,11,2500,15.03)",
    "INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Contravalor,Ref_interna) "
    "VALUES (11,10,10.5,1747,'REF-EUR')",
    "INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Ref_interna,Activo,Situacion) "
    "VALUES (12,10,1,'ACTIVO',1,0)",
    "INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Ref_interna,Activo,Situacion) "
    "VALUES (12,10,2,'DESACTIVADO',0,0)",
    "INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Ref_interna,Activo,Situacion) "
    "VALUES (12,10,4,'ERRONEO',0,1)",
    "INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Contravalor,Ref_interna,F_vencimiento) "
    "VALUES (3,3,12,1997,'ANT-1','2024/06/30')",
    "INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Contravalor,Ref_interna) VALUES (3,3,8,1331,'ANT-2')",
};

// Drives the report forms as a user would and checks what reaches their pages. The Informes
// fixture adds kDatos to the base fixture's database, sets the login user to 1 and reloads the
// tree so the new issuer and batches can be selected. Each test selects a tree node and then runs
// a report. It either goes through the options dialog via the main window's button
// (InformeRecibos, InformeLibrados) or calls the bills form directly (RecibosDe). Paginas turns
// the open preview into PDF text, which Linea searches one line at a time. TresPaginas grows batch
// 10 to three pages for the preview's paging, zoom, key, cancel and print tests.
const std::string kUtf8Nu = "\xC3\x91u", kUtf8Alvarez = "\xC3\x81lvarez";

class Informes : public rejillas::Rejillas {
protected:
    // The rows are inserted after the base setup so they land in its database. A failed
    // ASSERT_TRUE here ends SetUp, gtest then skips the test body, and the failing SQL appears in
    // the message.
    void SetUp() override
    {
        Rejillas::SetUp();
        for (const char *sql : kDatos)
            ASSERT_TRUE(arranque::Ejecuta(sql)) << sql;
        App().FormLogin->LoginData.Id_usuario = "1";
        // The tree is loaded only after the inserts, so it holds issuer 4 and batches 10 to 12,
        // which the tests select.
        m->CargaArbol("1");
    }
    // Closes any preview still open on either report form, as when a failed assertion ends a test
    // before Paginas has closed it.
    void TearDown() override
    {
        for (TFormInforme *i : std::initializer_list<TFormInforme *>{App().FormRptDocs, App().FormRptEmi})
            if (i->Preview)
                i->Preview->close();
    }

    // The text of the report's pages as a PDF, its preview closed; empty when no preview
    // opened.
    std::string Paginas(TFormInforme *informe)
    {
        // A missing preview means the run stopped before showing: options refused, no bills,
        // failed query or cancel. Callers compare the result with an empty string.
        if (!informe->Preview)
            return {};
        const std::string ruta = dir.file("informe.pdf");
        // The PDF is saved while the preview is still open, because closing it empties QRep
        // (ThePreviewPagesAndZooms sees PageCount drop to 0).
        EXPECT_TRUE(informe->QRep.GuardaPDF(ruta));
        informe->Preview->close();
        return pdf::Texto(ruta);
    }

    // Runs the bills report from the main window's button, the options accepted after
    // ajuste; the text of its pages.
    std::string InformeRecibos(const std::function<void(TFormListDocs *)> &ajuste = {})
    {
        // The answer is registered before the trigger because the dialog appears during it. If
        // Aceptar is refused, the dialog stays visible and Cancelar closes it, so the trigger can
        // return without a preview.
        AlMostrarse<TFormListDocs>([ajuste](TFormListDocs *d) {
            if (ajuste)
                ajuste(d);
            d->BtnAceptar->click();
            if (d->isVisible())
                d->BtnCancelar->click();
        });
        // By the time the trigger returns the dialog is closed, so Paginas sees whatever preview
        // the chosen options opened.
        m->cbtInformeRecibos->trigger();
        return Paginas(App().FormRptDocs);
    }

    // Runs the bills report of the batches with the state flags, as the options give them.
    std::string RecibosDe(std::vector<int> remesas, bool activos = true, bool desactivados = true,
                          bool erroneos = true)
    {
        // Skips the options dialog. It sets the three state flags on the form, prepares the query
        // for the given batch ids, and previews only when CuentaDocsRpt reports bills; otherwise
        // the result is empty.
        TFormRptDocs *informe = App().FormRptDocs;
        informe->Activos = activos;
        informe->Desactivados = desactivados;
        informe->Erroneos = erroneos;
        informe->PreparaRptDocs(remesas);
        if (!informe->CuentaDocsRpt())
            return {};
        informe->Previsualiza();
        return Paginas(informe);
    }

    // The same steps as InformeRecibos for the drawees report: the issuers dialog gets ajuste,
    // then Aceptar (Cancelar if refused), and the pages' text of FormRptEmi is returned.
    std::string InformeLibrados(const std::function<void(TFormListEmi *)> &ajuste = {})
    {
        AlMostrarse<TFormListEmi>([ajuste](TFormListEmi *d) {
            if (ajuste)
                ajuste(d);
            d->BtnAceptar->click();
            if (d->isVisible())
                d->BtnCancelar->click();
        });
        m->cbtInformeLibrados->trigger();
        return Paginas(App().FormRptEmi);
    }

    // Held for the whole fixture. The expected figures use a dot for thousands and a comma for
    // decimals, e.g. 1.000 and 6,01.
    entorno::Regional regional{true};
    // Holds informe.pdf from Paginas and the copy written by the print test.
    testutil::TempDir dir;
};

// One line of the text holding all the pieces in this order; empty when none does.
std::string Linea(const std::string &texto, const std::vector<std::string> &piezas)
{
    // Each line is tried in turn. Inside a line, every piece is searched from just after the
    // previous match, so pieces must appear in order without overlapping: in "Total remesa: 3.500
    // 21,04", {"Total remesa:", "3.500"} matches while {"3.500", "Total remesa:"} does not.
    size_t desde = 0;
    while (desde < texto.size()) {
        // For a last line with no newline, find gives npos; min clamps it to the text size, so
        // substr takes the rest of the text.
        const size_t fin = std::min(texto.find('\n', desde), texto.size());
        const std::string linea = texto.substr(desde, fin - desde);
        size_t k = 0;
        bool todas = true;
        for (const std::string &p : piezas) {
            k = linea.find(p, k);
            if (k == std::string::npos) {
                todas = false;
                break;
            }
            k += p.size();
        }
        if (todas)
            return linea;
        // After the last line fin + 1 passes the size and the loop ends. An empty text is never
        // scanned and yields an empty result.
        desde = fin + 1;
    }
    return {};
}

TEST_F(Informes, BillsReportSumsEachBatchAndBothCurrencies)
{
    // A batch node enables the bills button. In the dialog, clicking CBTodas lets the hand
    // selection of items 0 and 1, the two batches with amounts, decide.
    Selecciona(ArbolRemesa, 11);
    const std::string texto = InformeRecibos([](TFormListDocs *d) {
        // Batches 10 and 11 only.
        d->CBTodas->click();
        d->LVRemesas->clearSelection();
        d->LVRemesas->topLevelItem(0)->setSelected(true);
        d->LVRemesas->topLevelItem(1)->setSelected(true);
    });
    ASSERT_FALSE(texto.empty());
    EXPECT_NE(texto.find("ORVANTA: Informe de Recibos"), std::string::npos);
    EXPECT_NE(texto.find("Informe de Remesas"), std::string::npos);
    EXPECT_NE(Linea(texto, {"Emisor", "Emisor D", "D44444444", "002"}), "");
    EXPECT_NE(Linea(texto, {"Cuenta de abono", "2100-0418-45-0200051332"}), "");
    // Accounts print grouped 4-4-2-10: 20590060212084518352 becomes 2059-0060-21-2084518352.
    EXPECT_NE(Linea(texto, {"REF-MIL", "alba", "2059-0060-21-2084518352", "Cuota de enero", "1.000", "6,01", "ESP"}),
              "");
    EXPECT_NE(Linea(texto, {"zeta", "2.500", "15,03", "ESP"}), "");
    // Batch 10: 1000 + 2500 = 3.500 pesetas and 6,01 + 15,03 = 21,04 euros.
    EXPECT_NE(Linea(texto, {"Total remesa:", "3.500", "21,04"}), "");
    // The euro bill stores 10,50 as amount and 1747 as Contravalor, yet 1.747 prints before 10,50:
    // the pesetas column stays left of the euros column whatever the currency.
    EXPECT_NE(Linea(texto, {"REF-EUR", "alba", "1.747", "10,50", "EUR"}), "");
    EXPECT_NE(Linea(texto, {"Total remesa:", "1.747", "10,50"}), "");
    // The grand totals add by column across currencies: 3500 + 1747 = 5.247 pesetas and 21,04 +
    // 10,50 = 31,54 euros.
    EXPECT_NE(Linea(texto, {"Totales importes:", "5.247", "31,54"}), "");
    // The piece starts after the accented letter, so the match does not depend on how pdftotext
    // writes it.
    EXPECT_NE(Linea(texto, {"mero de recibos en pesetas", "2", "Total importe en pesetas:", "3.500",
                            "Contravalor euros", "21,04"}),
              "");
    EXPECT_NE(Linea(texto, {"mero de recibos en euros", "1", "Total importe en euros:", "10,50",
                            "Contravalor pesetas", "1.747"}),
              "");
    // Values never stored, such as zeta's concept and reference, must print blank rather than as
    // the word NULL.
    EXPECT_EQ(texto.find("NULL"), std::string::npos);
    // The CSB19 report has no due-date column.
    EXPECT_EQ(texto.find("Fecha Vcto"), std::string::npos);
    // Batch 10 is printed before batch 11.
    EXPECT_LT(texto.find("Remesa A"), texto.find("Remesa B"));
}

TEST_F(Informes, TheOptionsShowEachBatchsTotalAsTheGridsDo)
{
    // These stored totals differ from the bills' sums (batch 11's bills add to 10,50), so the
    // dialog's third column must be read from Importe_total.
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Remesas()] SET Importe_total=3500 WHERE Id_remesa=10"));
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Remesas()] SET Importe_total=16575.95 WHERE Id_remesa=11"));
    Selecciona(ArbolRemesa, 11);
    std::vector<QString> importes;
    AlMostrarse<TFormListDocs>([&importes](TFormListDocs *d) {
        for (int i = 0; i < 2; ++i)
            importes.push_back(d->LVRemesas->topLevelItem(i)->text(2));
        d->BtnCancelar->click();
    });
    m->cbtInformeRecibos->trigger();
    // A whole amount shows no decimals (3.500), while 16575.95 keeps two (16.575,95).
    EXPECT_EQ(importes, (std::vector<QString>{QStringLiteral("3.500"), QStringLiteral("16.575,95")}));
}

TEST_F(Informes, OneBatchIsTitledInTheSingular)
{
    Selecciona(ArbolRemesa, 10);
    const std::string texto = InformeRecibos([](TFormListDocs *d) {
        d->CBTodas->click();
        d->LVRemesas->clearSelection();
        // Only item 1, "Remesa B", stays selected.
        d->LVRemesas->topLevelItem(1)->setSelected(true);
    });
    // The plural title contains the singular one, so the zero count of the plural is what proves
    // the singular title.
    EXPECT_EQ(pdf::Veces(texto, "Informe de Remesa"), 1);
    EXPECT_EQ(pdf::Veces(texto, "Informe de Remesas"), 0);
    EXPECT_EQ(pdf::Veces(texto, "Remesa B"), 1);
    EXPECT_EQ(pdf::Veces(texto, "Remesa A"), 0);
}

TEST_F(Informes, EachStateFilterPicksItsBills)
{
    // The issuer node is only context here. RecibosDe passes batch 12 directly, whose three bills
    // are active, deactivated (Activo 0, Situacion 0) and erroneous (Situacion 1).
    Selecciona(ArbolEmisor, 4);
    const struct {
        bool activos, desactivados, erroneos;
        std::vector<std::string> vistos;
    } casos[] = {
        {true, false, false, {"ACTIVO"}},
        {false, true, false, {"DESACTIVADO"}},
        {false, false, true, {"ERRONEO"}},
        {true, true, false, {"ACTIVO", "DESACTIVADO"}},
        {true, false, true, {"ACTIVO", "ERRONEO"}},
        {false, true, true, {"DESACTIVADO", "ERRONEO"}},
        {true, true, true, {"ACTIVO", "DESACTIVADO", "ERRONEO"}},
    };
    // All seven combinations with at least one flag; the all-false case is refused by the dialog,
    // which the options test checks.
    for (const auto &c : casos) {
        const std::string texto = RecibosDe({12}, c.activos, c.desactivados, c.erroneos);
        for (const char *ref : {"ACTIVO", "DESACTIVADO", "ERRONEO"}) {
            const bool visto = std::find(c.vistos.begin(), c.vistos.end(), ref) != c.vistos.end();
            EXPECT_EQ(pdf::Veces(texto, ref), visto ? 1 : 0)
                << ref << " " << c.activos << c.desactivados << c.erroneos;
        }
        // Only the active bill is counted: it is the one a send charges.
        EXPECT_NE(Linea(texto, {"mero de recibos en pesetas", c.activos ? "1" : "0"}), "");
    }
}

TEST_F(Informes, DeactivatedAndErroneousBillsAreMarkedAndSummedApartFromWhatTheSendCharges)
{
    Selecciona(ArbolEmisor, 4);
    // Batch 10's two active bills plus batch 12's bills of 1, 2 and 4 pesetas.
    const std::string texto = RecibosDe({10, 12});
    EXPECT_EQ(Linea(texto, {"ACTIVO", "ESP", "Desactivado"}), "");
    // No Contravalor was inserted for batch 12, yet 2 and 4 pesetas show 0,01 and 0,02 euros.
    EXPECT_NE(Linea(texto, {"DESACTIVADO", "2", "0,01", "ESP", "Desactivado"}), "");
    EXPECT_NE(Linea(texto, {"ERRONEO", "4", "0,02", "ESP", "Err\xC3\xB3neo"}), "");
    EXPECT_NE(Linea(texto, {"Total remesa:", "3.500", "21,04"}), "");
    // Batch 12's own total counts only its active bill: 1 peseta, 0,01 euros.
    EXPECT_NE(Linea(texto, {"Total remesa:", "1", "0,01"}), "");
    EXPECT_EQ(pdf::Veces(texto, "(desactivados y err"), 2)
        << "once under batch 12, once in the totals";
    // The bills not sent add to 2 + 4 = 6 pesetas, shown as 0,04 euros rather than the 0,03 the
    // two rounded lines would sum to.
    EXPECT_NE(Linea(texto, {"No se env", "6", "0,04"}), "");
    // Only active bills reach the grand total: 3500 + 1 = 3.501 pesetas over 3 bills.
    EXPECT_NE(Linea(texto, {"Totales importes:", "3.501", "21,04"}), "");
    EXPECT_NE(Linea(texto, {"mero de recibos en pesetas", "3", "Total importe en pesetas:", "3.501"}), "");
}

TEST_F(Informes, TheOptionsRefuseNoBatchAndNoStateAndTheReportNoBills)
{
    Selecciona(ArbolRemesa, 10);
    // Both responders live for the whole test: messages collect the dialog refusals, boxes the
    // report's notice of no bills.
    RespondeMensajes mensajes;
    RespondeCajas cajas;
    // With no batch selected, Aceptar is refused with message 175 and no preview opens.
    EXPECT_EQ(InformeRecibos([](TFormListDocs *d) {
                  d->CBTodas->click();
                  d->LVRemesas->clearSelection();
              }),
              "");
    // With all three state boxes cleared, the dialog refuses with message 176.
    EXPECT_EQ(InformeRecibos([](TFormListDocs *d) {
                  for (QCheckBox *c : {d->CBActivos, d->CBoxDesactivados, d->CBoxErroneos})
                      c->setChecked(false);
              }),
              "");
    ASSERT_EQ(mensajes.Textos.size(), 2u);
    EXPECT_EQ(mensajes.Textos[0], Idioma.GetTexto(175));
    EXPECT_EQ(mensajes.Textos[1], Idioma.GetTexto(176));
    // Only erroneous bills of the batches of amounts: none.
    EXPECT_EQ(InformeRecibos([](TFormListDocs *d) {
                  d->CBActivos->setChecked(false);
                  d->CBoxDesactivados->setChecked(false);
                  d->CBTodas->click();
                  d->LVRemesas->clearSelection();
                  d->LVRemesas->topLevelItem(0)->setSelected(true);
              }),
              "");
    // The refusals came as messages; the empty report alone came as a box. Its QStrings are
    // converted to cp1252 before being compared with Idioma's texts.
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), Idioma.GetTexto(333));
    EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].titulo), Idioma.GetTexto(6));
    EXPECT_FALSE(App().FormRptDocs->Preview);
}

TEST_F(Informes, AdvancesShowTheirTitlesAndDueDates)
{
    // Batch 3 belongs to the CSB58 presenter, so the title names advances and a due-date column is
    // added.
    Selecciona(ArbolRemesa, 3);
    const std::string texto = InformeRecibos();
    EXPECT_NE(texto.find("ORVANTA: Informe de Anticipos"), std::string::npos);
    EXPECT_NE(Linea(texto, {"Fecha Vcto", "Ref Interna", "Nombre librado"}), "");
    // The advance stores 12 euros and 1997 pesetas; once more pesetas print left of euros.
    EXPECT_NE(Linea(texto, {"30/06/2024", "ANT-1", "Cerezo", "0000-0000-00-0000000000", "1.997", "12,00"}), "");
    // A bill without due date prints none.
    const std::string sinFecha = Linea(texto, {"ANT-2"});
    // Everything before ANT-2 on its line must be spaces, so a missing due date leaves its column
    // blank.
    EXPECT_EQ(sinFecha.substr(0, sinFecha.find("ANT-2")).find_first_not_of(' '), std::string::npos) << sinFecha;
    // Two advances: 12 + 8 = 20,00 euros.
    EXPECT_NE(Linea(texto, {"mero de anticipos en euros", "2", "Total importe anticipos en euros", "20,00"}), "");
}

TEST_F(Informes, EveryRunRaisesTheOrderNumber)
{
    Selecciona(ArbolRemesa, 12);
    const std::string ini = GetAppPath() + "Orvanta.INI";
    // Read with default 1. After two full runs it must be exactly 2 higher, one step per run.
    const int antes = profile::readInt(ini, "General", "NumOrden", 1);
    InformeRecibos();
    InformeRecibos();
    EXPECT_EQ(profile::readInt(ini, "General", "NumOrden", 1), antes + 2);
}

TEST_F(Informes, AFailedReportQueryIsShownAndOpensNoPreview)
{
    TFormRptDocs *informe = App().FormRptDocs;
    Selecciona(ArbolEmisor, 4);
    // The query is prepared before the table is dropped, so the failure surfaces inside
    // Previsualiza, which must show text 880 in a box and return false.
    informe->PreparaRptDocs({10});
    ASSERT_TRUE(arranque::Ejecuta("DROP TABLE [Documentos()]"));
    RespondeCajas cajas;
    EXPECT_FALSE(informe->Previsualiza());
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), Idioma.GetTexto(880));
    EXPECT_FALSE(informe->Preview);
}

TEST_F(Informes, DraweesOfTwoIssuersInterleaveInNameOrder)
{
    Selecciona(ArbolEmisor, 4);
    // With the dialog's own selection accepted, the drawees of issuers 4 and 1 come out in one
    // list.
    const std::string texto = InformeLibrados();
    ASSERT_FALSE(texto.empty());
    EXPECT_NE(texto.find("ORVANTA: Informe de Librados"), std::string::npos);
    EXPECT_NE(Linea(texto, {"Presentador :", "Norte", "B11111111", "000"}), "");
    EXPECT_NE(Linea(texto, {"Referencia", "Emisor", "Nombre", "Direcci", "Localidad", "Provincia", "CP", "Cuenta"}),
              "");
    // Names from both issuers, two of them not inserted here; each must appear after the previous
    // one, so they are sorted together by name.
    const std::vector<std::string> orden = {"alba", kUtf8Alvarez, "Bravo & Hijos", kUtf8Nu, "zeta"};
    size_t antes = 0;
    for (const std::string &nombre : orden) {
        const size_t k = texto.find(nombre);
        ASSERT_NE(k, std::string::npos) << nombre;
        EXPECT_GT(k, antes) << nombre;
        antes = k;
    }
    // The issuer column joins NIF and suffix: D44444444 and 002 give D44444444-002.
    EXPECT_NE(Linea(texto, {"RA", "D44444444-002", "alba", "Mayor 1", "Lugo", "Lugo", "27001", "2059-0060-21-2084518352"}),
              "");
    // Issuer 1's suffix was set to 001 in kDatos, which gives the -001 ending.
    EXPECT_NE(Linea(texto, {"RN", "A11111111-001", kUtf8Nu, "0049-1500-05-1234567892"}), "");
    EXPECT_NE(Linea(texto, {"RZ", "D44444444-002", "zeta"}), "");
    EXPECT_EQ(texto.find("NULL"), std::string::npos);
}

// Texts that read "NULL" print as stored in both reports; missing ones print nothing.
TEST_F(Informes, TextsThatReadNullPrintAsStored)
{
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Librados( Datos )] SET Razon_social='NULL',Localidad='NULL' "
                                  "WHERE Id_librado=11"));
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Remesas()] SET Descripcion='NULL' WHERE Id_remesa=10"));
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Documentos()] SET Ref_interna='NULL',Primer_concepto='NULL' "
                                  "WHERE Id_remesa=10 AND Id_librado=11"));
    Selecciona(ArbolEmisor, 4);
    const std::string librados = InformeLibrados();
    EXPECT_NE(Linea(librados, {"RZ", "D44444444-002", "NULL", "NULL"}), "") << "the name and the town";
    // Two occurrences, the name and the town; zeta's address, province and postcode were never
    // stored and print nothing.
    EXPECT_EQ(pdf::Veces(librados, "NULL"), 2) << "the drawees without address print none";
    const std::string recibos = RecibosDe({10});
    EXPECT_NE(Linea(recibos, {"NULL", "NULL", "NULL"}), "") << "the reference, the drawee and the concept";
    // Three on the bill's line plus the batch description stored as NULL make 4.
    EXPECT_EQ(pdf::Veces(recibos, "NULL"), 4) << "and the batch";
}

TEST_F(Informes, TheDraweeOptionsRefuseNoIssuerAndTheReportNoDrawees)
{
    // With issuer 2's drawees deleted, the run started from batch 3 finds none and shows text 334
    // in a box.
    ASSERT_TRUE(arranque::Ejecuta("DELETE FROM [Librados( Datos )] WHERE Id_emisor=2"));
    Selecciona(ArbolRemesa, 3);
    RespondeMensajes mensajes;
    RespondeCajas cajas;
    // With no issuer selected, the dialog refuses with message 181.
    EXPECT_EQ(InformeLibrados([](TFormListEmi *d) {
                  d->CBTodas->click();
                  d->LVEmisores->clearSelection();
              }),
              "");
    ASSERT_EQ(mensajes.Textos.size(), 1u);
    EXPECT_EQ(mensajes.Textos[0], Idioma.GetTexto(181));
    EXPECT_EQ(InformeLibrados(), "");
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), Idioma.GetTexto(334));
}

TEST_F(Informes, TheChooserMirrorsTheMainWindowAndChecksAgain)
{
    Selecciona(ArbolEmisor, 4);
    // On an issuer node the bills action is off and the drawees action on; the chooser must copy
    // both states.
    ASSERT_FALSE(m->cbtInformeRecibos->isEnabled());
    ASSERT_TRUE(m->cbtInformeLibrados->isEnabled());
    m->cbtMasterInforme->trigger();
    TFormChooseInforme *selector = App().FormChooseInforme;
    ASSERT_TRUE(selector->isVisible());
    EXPECT_EQ(selector->windowTitle(), QStringLiteral("Informes"));
    EXPECT_FALSE(selector->cbtInfRecibos->isEnabled());
    EXPECT_TRUE(selector->cbtInfLibrados->isEnabled());

    // Enabled by hand, the bills button still runs nothing while the main window's is off.
    Respondedor<TFormListDocs> docs([](TFormListDocs *d) { d->BtnCancelar->click(); });
    Respondedor<TFormListEmi> emi([](TFormListEmi *d) { d->BtnCancelar->click(); });
    // Enabling the button changes only the chooser. The click hides the chooser, but the disabled
    // main-window action opens no options dialog.
    selector->cbtInfRecibos->setEnabled(true);
    selector->cbtInfRecibos->click();
    EXPECT_FALSE(selector->isVisible());
    // Gives the event loop time in case a dialog would appear late, so the zero count means
    // something.
    QTest::qWait(50);
    EXPECT_EQ(docs.Veces(), 0);

    m->cbtMasterInforme->trigger();
    // The responder answers every time it sees the dialog; this is its first drawees dialog.
    selector->cbtInfLibrados->click();
    EXPECT_FALSE(selector->isVisible());
    EXPECT_EQ(emi.Veces(), 1);

    // On a batch both are on.
    Selecciona(ArbolRemesa, 10);
    m->cbtMasterInforme->trigger();
    EXPECT_TRUE(selector->cbtInfRecibos->isEnabled());
    selector->cbtInfRecibos->click();
    EXPECT_EQ(docs.Veces(), 1);
    // Clicking BitBtn1 hides the chooser without running anything.
    selector->BitBtn1->click();
    EXPECT_FALSE(selector->isVisible());
}

// 60 bills of batch 10: three landscape pages.
class TresPaginas : public Informes {
protected:
    void SetUp() override
    {
        Informes::SetUp();
        // Adds 58 bills to batch 10's two, 60 in all. The later total 5.211 is 3500 plus 1 + ... +
        // 58 = 1711.
        ASSERT_TRUE(arranque::Ejecuta(rejillas::RecibosEnSerie(10, 58, 10, 2)));
        Selecciona(ArbolEmisor, 4);
    }
};

TEST_F(TresPaginas, ThePreviewPagesAndZooms)
{
    TFormRptDocs *informe = App().FormRptDocs;
    informe->PreparaRptDocs({10});
    ASSERT_TRUE(informe->Previsualiza());
    // The 60 bills lay out on three pages.
    ASSERT_EQ(informe->QRep.PageCount(), 3);
    TPreviewForm *p = informe->Preview;
    ASSERT_TRUE(p && p->isVisible());
    EXPECT_TRUE(p->isMaximized());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Presentaci\u00F3n preliminar"));
    EXPECT_EQ(p->cbtZoomIn->toolTip(), QStringLiteral("Aumentar"));
    EXPECT_FALSE(p->cbtPrinterSetup->isVisible());
    TQRPreview *vista = p->QRPreview1;
    // Each step gives a button and the page and zoom expected after it. Next on the last page and
    // previous on the first stay put, and the zoom moves 10 at a time.
    const struct {
        QAbstractButton *boton;
        int pagina, zoom;
    } pasos[] = {
        {p->cbtPostPage, 2, 100}, {p->cbtPostPage, 3, 100}, {p->cbtPostPage, 3, 100}, {p->cbtFirst, 1, 100},
        {p->cbtPrePage, 1, 100},  {p->cbtLast, 3, 100},     {p->cbtPrePage, 2, 100},  {p->cbtZoomIn, 2, 110},
        {p->cbtZoomIn, 2, 120},   {p->cbtZoomOut, 2, 110},
    };
    // The width at 100 is taken before any step. Two zoom-ins and one zoom-out must leave 110/100
    // of it.
    const int ancho = vista->widget()->width();
    for (const auto &paso : pasos) {
        paso.boton->click();
        EXPECT_EQ(vista->PageNumber(), paso.pagina) << paso.boton->objectName().toStdString();
        EXPECT_EQ(vista->Zoom(), paso.zoom) << paso.boton->objectName().toStdString();
    }
    EXPECT_EQ(vista->widget()->width(), ancho * 110 / 100);
    p->cbtCerrar->click();
    // Polled because the preview pointer clears only after the close is processed; once it has,
    // the report holds no pages.
    EXPECT_TRUE(arranque::Espera([informe] { return !informe->Preview; }));
    EXPECT_EQ(informe->QRep.PageCount(), 0);
}

// The pages, the scroll and the zoom by keys, whichever button has the focus; the buttons
// are named by their hints.
TEST_F(TresPaginas, ThePreviewsKeysPageAndZoom)
{
    TFormRptDocs *informe = App().FormRptDocs;
    informe->PreparaRptDocs({10});
    ASSERT_TRUE(informe->Previsualiza());
    TPreviewForm *p = informe->Preview;
    // The preview must get the focus so the keys reach whichever child holds it.
    ASSERT_TRUE(Activa(p));
    EXPECT_EQ(p->cbtZoomOut->accessibleName(), QStringLiteral("Disminuir"));
    EXPECT_EQ(p->cbtPostPage->accessibleName(), p->cbtPostPage->toolTip());
    QScrollBar *barra = p->QRPreview1->verticalScrollBar(), *lado = p->QRPreview1->horizontalScrollBar();
    enum { Arriba, Medio, Abajo }; // where the page shows
    const Qt::KeyboardModifiers nada, control = Qt::ControlModifier;
    // Each step gives a key and modifiers, then the expected page, zoom, vertical position, and
    // whether the view is scrolled right. Home and End move within a page, or with Control jump to
    // the first and last page. Down at a page's bottom moves to the next page's top, and Up at a
    // top moves to the previous page's bottom.
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers teclas;
        int pagina, zoom, donde;
        bool aLaDerecha;
    } pasos[] = {
        {Qt::Key_PageDown, nada, 2, 100, Arriba, false}, {Qt::Key_PageDown, nada, 3, 100, Arriba, false},
        {Qt::Key_PageDown, nada, 3, 100, Arriba, false}, {Qt::Key_Home, control, 1, 100, Arriba, false},
        {Qt::Key_PageUp, nada, 1, 100, Arriba, false},   {Qt::Key_End, control, 3, 100, Arriba, false},
        {Qt::Key_PageUp, nada, 2, 100, Arriba, false},   {Qt::Key_End, nada, 2, 100, Abajo, false},
        {Qt::Key_Down, nada, 3, 100, Arriba, false},     {Qt::Key_Down, nada, 3, 100, Medio, false},
        {Qt::Key_Home, nada, 3, 100, Arriba, false},     {Qt::Key_Up, nada, 2, 100, Abajo, false},
        {Qt::Key_Up, nada, 2, 100, Medio, false},        {Qt::Key_Right, nada, 2, 100, Medio, true},
        {Qt::Key_Left, nada, 2, 100, Medio, false},      {Qt::Key_Plus, nada, 2, 110, Medio, false},
        {Qt::Key_Plus, Qt::KeypadModifier, 2, 120, Medio, false}, {Qt::Key_Minus, nada, 2, 110, Medio, false},
    };
    for (const auto &paso : pasos) {
        // Sent to the current focus widget, not the preview, so the keys must work whichever
        // button has the focus.
        QTest::keyClick(QApplication::focusWidget(), paso.tecla, paso.teclas);
        // Classifies the vertical bar as at its top, at its bottom or in between.
        const int donde =
            barra->value() == barra->minimum() ? Arriba : barra->value() == barra->maximum() ? Abajo : Medio;
        EXPECT_EQ(std::tuple(p->QRPreview1->PageNumber(), p->QRPreview1->Zoom(), donde, lado->value() > 0),
                  std::tuple(paso.pagina, paso.zoom, paso.donde, paso.aLaDerecha))
            << QKeySequence(paso.tecla | paso.teclas).toString().toStdString();
    }
    p->cbtCerrar->click();
}

TEST_F(TresPaginas, EscapeAndTheUnderlinedLetterCloseThePreview)
{
    TFormRptDocs *informe = App().FormRptDocs;
    // Escape, then Alt+E; each key gets a fresh prepare and preview.
    for (const auto &[tecla, teclas] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()},
                                        std::pair{Qt::Key_E, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        informe->PreparaRptDocs({10});
        ASSERT_TRUE(informe->Previsualiza());
        ASSERT_TRUE(Activa(informe->Preview));
        QTest::keyClick(QApplication::focusWidget(), tecla, teclas);
        // Waits up to 2000 ms for the preview pointer to clear.
        EXPECT_TRUE(arranque::Espera([informe] { return !informe->Preview; }, 2000))
            << QKeySequence(tecla | teclas).toString().toStdString();
    }
}

TEST_F(TresPaginas, CancelDuringTheLayoutAndClosingThePreviewLeaveTheNextRunWhole)
{
    TFormRptDocs *informe = App().FormRptDocs;
    informe->PreparaRptDocs({10});
    bool cancelado = false;
    // The zero-delay timer fires once Previsualiza runs the event loop while the progress dialog
    // is up, and clicks that dialog's first push button.
    QTimer::singleShot(0, informe, [&] {
        if (auto *progreso = informe->findChild<QProgressDialog *>()) {
            progreso->findChild<QPushButton *>()->click();
            cancelado = true;
        }
    });
    // A cancelled layout returns false and leaves neither a preview nor pages.
    EXPECT_FALSE(informe->Previsualiza());
    EXPECT_TRUE(cancelado);
    EXPECT_FALSE(informe->Preview);
    EXPECT_EQ(informe->QRep.PageCount(), 0);

    // Two complete runs must each give the full totals, so neither the cancel nor closing a
    // preview leaves anything behind for the next run.
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_TRUE(informe->Previsualiza());
        const std::string texto = Paginas(informe);
        // 1000 + 2500 + 1 + 2 + ... + 58 pesetas, 60 bills.
        EXPECT_NE(Linea(texto, {"Totales importes:", "5.211"}), "") << vez;
        EXPECT_NE(Linea(texto, {"mero de recibos en pesetas", "60"}), "") << vez;
        EXPECT_EQ(pdf::Veces(texto, "Remesa A"), 1) << vez;
    }
}

TEST_F(TresPaginas, WithoutPrintersPrintWritesTheChosenPdf)
{
    // With printers present Print takes another path, so the test runs only where there are none.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    TFormRptDocs *informe = App().FormRptDocs;
    informe->PreparaRptDocs({10});
    ASSERT_TRUE(informe->Previsualiza());
    // Given without an extension; the reads below expect the file at this name plus .pdf.
    const std::string ruta = dir.file("copia");
    bool enNombre = false;
    Respondedor<QFileDialog> dialogo([&](QFileDialog *d) {
        auto *nombre = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // A short wait lets the dialog settle its focus before checking that the name field has
        // it.
        QTest::qWait(20);
        enNombre = nombre && nombre->hasFocus();
        if (!nombre) {
            d->reject();
            return;
        }
        QTest::keyClicks(nombre, QString::fromStdString(ruta));
        // Return accepts the typed name and closes the dialog.
        QTest::keyClick(nombre, Qt::Key_Return);
    });
    informe->Preview->cbtImprimir->click();
    EXPECT_EQ(dialogo.Veces(), 1);
    EXPECT_TRUE(enNombre);
    // Three pages, as in the preview.
    EXPECT_EQ(pdf::Info(ruta + ".pdf", "Pages"), "3");
    EXPECT_NE(pdf::Texto(ruta + ".pdf").find("ORVANTA: Informe de Recibos"), std::string::npos);
}

} // namespace
