// The send-file window, the euro reminder and the issuer selection dialog, driven
// offscreen on the program's windows and the shipped database.
#include "Exportar.h"

#include "Aplicacion.h"
#include "Cajafecha.h"
#include "Frmmain.h"
#include "General.h"
#include "Login.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "Recordeuro.h"
#include "Seleccemisor.h"
#include "arranque.h"
#include "cobros.h"
#include "profile.h"
#include "qcp1252.h"
#include "testutil.h"
#include "ventanas.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Label text converted to Windows-1252, so it compares with literals such as "\xF3".
std::string Texto(const QLabel *etiqueta)
{
    return cp1252::fromQString(etiqueta->text());
}

// One column's text for every top-level row, in display order.
std::vector<std::string> Columna(const QTreeWidget *lista, int columna)
{
    std::vector<std::string> textos;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        textos.push_back(cp1252::fromQString(lista->topLevelItem(i)->text(columna)));
    return textos;
}

// Builds a company with a CSB19 and a CSB58 presenter, their issuers, batches and bills. It then
// shows the main window without login, opens the company, selects the CSB19 presenter node and
// takes the application's export form without showing it. Tests show the form themselves, so it
// reads whichever presenter is selected at that moment.
class VentanaExportar : public ::testing::Test {
protected:
    void SetUp() override
    {
        m = ventanas.Main();
        const int empresa = cobros::Empresa();
        csb19 = cobros::Presentador(empresa, "CSB19", "B11111111", "000", "Norte");
        csb58 = cobros::Presentador(empresa, "CSB58", "B22222222", "001", "Sur");
        const int zeta = cobros::Emisor(csb19, "A11111111", "001", "Zeta", "21000418450200051332");
        const int alfa = cobros::Emisor(csb19, "A22222222", "002", "Alfa", "20590060212084518352");
        const int sur = cobros::Emisor(csb58, "C33333333", "003", "Sur uno", "20590060212084518352");
        // Both drawees are attached to CSB19 issuers: librado to Alfa, libradoZ to Zeta.
        const int librado = cobros::AltaLibrado(alfa, {"R1", "Librado", "21000418450200051332", "", "", "", "", "", ""});
        const int libradoZ = cobros::AltaLibrado(zeta, {"R2", "Otro", "21000418450200051332", "", "", "", "", "", ""});
        enero = cobros::Remesa(zeta, "EUR", "Enero");
        febrero = cobros::Remesa(alfa, "EUR", "Febrero");
        abril = cobros::Remesa(alfa, "EUR", "Abril");
        pesetas = cobros::Remesa(alfa, "ESP", "Pesetas");
        // Anticipos is the CSB58 presenter's only batch and has no bills; the first test relies on
        // it for its zero amounts.
        cobros::Remesa(sur, "EUR", "Anticipos");
        cobros::Recibo recibo;
        // Febrero gets one active and one inactive bill of 1234.5, so a listed total of exactly
        // 1234.5 proves that inactive bills are left out.
        recibo.importe = "1234.5";
        cobros::AltaRecibo(febrero, librado, recibo);
        recibo.activo = false;
        cobros::AltaRecibo(febrero, librado, recibo);
        // Together with Febrero's single active bill, the two series of 5000 give the 10001 bills
        // expected in GeneratesTheFileAndShowsTheRun.
        ASSERT_TRUE(cobros::RecibosEnSerie(abril, true, 5000, librado, 1));
        ASSERT_TRUE(cobros::RecibosEnSerie(enero, true, 5000, libradoZ, 1));
        cobros::AltaRecibo(pesetas, librado, {});
        m->SaltarLogin = true;
        m->show();
        // The company is opened only once the grids are active; the tree nodes that Selecciona
        // searches come from MuestraEmpresa.
        ASSERT_TRUE(arranque::Espera([this] { return m->GridsActivos; }));
        m->MuestraEmpresa(empresa);
        Selecciona(csb19);
        v = App().FormExportar;
    }

    void Selecciona(int presentador)
    {
        // Presenter nodes sit at level 1 of the tree and carry the presenter id as their node id.
        for (QTreeWidgetItemIterator i(m->treeInfoGlobal); *i; ++i)
            if (TFormMain::GetNivelNodo(*i) == 1 && TFormMain::IdNodo(*i) == std::to_string(presentador)) {
                m->treeInfoGlobal->setCurrentItem(*i);
                (*i)->setSelected(true);
            }
        // Fails the test if no node matched the id.
        ASSERT_NE(m->NodoSeleccionado(), nullptr);
    }

    // Selects the list's rows of the batches, in the list's order.
    void Marca(std::initializer_list<int> remesas)
    {
        // Clears first, so marks from an earlier call or case never carry over.
        v->lstRemesas->clearSelection();
        for (int i = 0; i < v->lstRemesas->topLevelItemCount(); ++i)
            for (int r : remesas)
                if (v->lstRemesas->topLevelItem(i)->text(0) == QString::number(r))
                    v->lstRemesas->topLevelItem(i)->setSelected(true);
    }

    std::vector<std::string> Proceso() const
    {
        std::vector<std::string> lineas;
        for (int i = 0; i < v->lstProceso->count(); ++i)
            lineas.push_back(cp1252::fromQString(v->lstProceso->item(i)->text()));
        return lineas;
    }

    // Fields are built before SetUp, in declaration order. m and v point at windows the
    // application owns, so the fixture never deletes them.
    arranque::Carpeta carpeta;
    arranque::Ventanas ventanas;
    TFormMain *m = nullptr;
    TFormExportar *v = nullptr;
    int csb19 = 0, csb58 = 0, enero = 0, febrero = 0, abril = 0, pesetas = 0;
};

TEST_F(VentanaExportar, ListsThePresentersBatchesWithTheirActiveAmounts)
{
    v->show();
    EXPECT_EQ(cp1252::fromQString(v->windowTitle()), "Generaci\xF3n de fichero de env\xEDo");
    EXPECT_EQ(Texto(v->lblPresentador), "(CSB19) Norte") << "the caption of the presenter node";
    EXPECT_EQ(Texto(v->lblRutaCSB), carpeta.dir().path() + "CSB19");
    EXPECT_EQ(cp1252::fromQString(v->cbtGenerar->text()), " &Generar CSB19");
    // Rows come sorted by issuer name and then by description. Enero, created first, is listed
    // last because its issuer is Zeta.
    EXPECT_EQ(Columna(v->lstRemesas, TFormExportar::ColEmisor), (std::vector<std::string>{"Alfa", "Alfa", "Alfa", "Zeta"}));
    EXPECT_EQ(Columna(v->lstRemesas, TFormExportar::ColDescripcion),
              (std::vector<std::string>{"Abril", "Febrero", "Pesetas", "Enero"}));
    // Row 1 is Febrero: one bill of 1234.5, not the 2469 that the inactive bill would add.
    EXPECT_EQ(Columna(v->lstRemesas, TFormExportar::ColImporte)[1], FormatImporte("1234.5", "EUR"))
        << "only the active bills count";
    EXPECT_TRUE(v->lstRemesas->isColumnHidden(TFormExportar::ColMoneda));
    EXPECT_TRUE(v->lstRemesas->isColumnHidden(TFormExportar::ColIdEmisor));
    // Generating stays disabled until a batch is selected.
    EXPECT_FALSE(v->cbtGenerar->isEnabled());
    EXPECT_EQ(v->datePicker->date(), QDate::currentDate());
    EXPECT_EQ(v->datePicker->minimumDate(), QDate::currentDate());
    EXPECT_TRUE(v->datePicker->isVisible());
    v->hide();

    // The form is hidden before reselecting, so the next show refills it for the CSB58 presenter.
    Selecciona(csb58);
    v->show();
    EXPECT_EQ(Columna(v->lstRemesas, TFormExportar::ColDescripcion), std::vector<std::string>{"Anticipos"});
    // A batch without bills: its zero amounts as euros show them, in the list and the totals.
    const std::string cero = FormatImporte("0", "EUR");
    // Makes sure the formatted zero differs from the bare "0" shown as the counter-value, so the
    // checks below can tell the two apart.
    ASSERT_NE(cero, "0");
    EXPECT_EQ(Columna(v->lstRemesas, TFormExportar::ColImporte)[0], cero);
    EXPECT_EQ(Texto(v->lblTotalImporte), cero);
    EXPECT_EQ(Texto(v->lblContravalor), "0");
    v->lstRemesas->topLevelItem(0)->setSelected(true);
    v->cbtGenerar->click();
    EXPECT_EQ(Texto(v->lblTotalImporte), cero) << "after a run that wrote nothing";
    EXPECT_EQ(Texto(v->lblContravalor), "0");
    // Here the generate button has been clicked for CSB58, and the date box is hidden.
    EXPECT_FALSE(v->datePicker->isVisible()) << "a CSB58 file has no charge date";
    EXPECT_EQ(cp1252::fromQString(v->cbtGenerar->text()), " &Generar CSB58");
    v->hide();
}

// The last send's day and its title whole beside the other columns, also with a vertical
// scroll bar, in a window that fits a screen of 1024x768.
TEST_F(VentanaExportar, TheListShowsEveryColumnWholeOnAScreenOf1024)
{
    v->show();
    QTreeWidget *lista = v->lstRemesas;
    EXPECT_LE(v->frameGeometry().width(), 1024);
    // Room left for the send-day column: the viewport width, less the vertical scroll bar, less
    // every visible column to its left.
    int sitio = lista->viewport()->width() - lista->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < TFormExportar::ColEnvio; ++c)
        sitio -= lista->isColumnHidden(c) ? 0 : lista->columnWidth(c);
    // A day and a month of two digits each, so the test measures a long date text.
    const QString fecha = cp1252::toQString(FechaUsuario(QDate(2026, 12, 13)));
    EXPECT_GE(sitio, std::max(lista->header()->sectionSizeHint(TFormExportar::ColEnvio),
                              lista->fontMetrics().horizontalAdvance(fecha)));
    v->hide();
}

TEST_F(VentanaExportar, TheChargeDateIsTypedOrPicked)
{
    ASSERT_TRUE(Activa(v));
    Marca({febrero});
    TCajaFecha *fecha = v->datePicker;
    // The 15th of next month always lies after today, whatever today is.
    const QDate siguiente = QDate::currentDate().addMonths(1);
    const QDate dia15(siguiente.year(), siguiente.month(), 15);
    fecha->setFocus();
    fecha->selectAll();
    Teclea(fecha, cp1252::toQString(FechaUsuario(dia15)));
    // Tab leaves the box, so the typed text is read as its date.
    QTest::keyClick(fecha, Qt::Key_Tab);
    EXPECT_EQ(fecha->date(), dia15);
    fecha->setFocus();

    // Before today: refused at the button with its reason, the text kept, no file.
    const QString ayer = cp1252::toQString(FechaUsuario(QDate::currentDate().addDays(-1)));
    fecha->selectAll();
    Teclea(fecha, ayer);
    // Records each message box shown while it lives.
    RespondeCajas cajas;
    v->cbtGenerar->click();
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    // Message 674 filled in with today's date, the earliest day accepted.
    EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto),
              FormateaTexto(Idioma.GetTexto(674), FechaUsuario(QDate::currentDate())));
    EXPECT_EQ(fecha->text(), ayer);
    // The refused text stays in the box, but the box's date stays at the last one it accepted.
    EXPECT_EQ(fecha->date(), dia15) << "the box keeps its last date";
    EXPECT_TRUE(Proceso().empty());

    // The calendar drops down with F4; Enter takes the day chosen.
    QTest::keyClick(fecha, Qt::Key_F4);
    auto *calendario = fecha->findChild<QCalendarWidget *>();
    ASSERT_NE(calendario, nullptr);
    EXPECT_TRUE(calendario->isVisible());
    EXPECT_EQ(calendario->minimumDate(), QDate::currentDate());
    calendario->setSelectedDate(dia15.addDays(1));
    // Return on the calendar's day grid takes the selected day and closes the popup.
    QTest::keyClick(calendario->findChild<QAbstractItemView *>(), Qt::Key_Return);
    EXPECT_FALSE(calendario->isVisible());
    EXPECT_EQ(fecha->date(), dia15.addDays(1));
    EXPECT_EQ(fecha->text(), cp1252::toQString(FechaUsuario(dia15.addDays(1))));
    v->hide();
}

TEST_F(VentanaExportar, AChargeDateOutsideTheBankFilesTwoDigitYearsIsRefused)
{
    ASSERT_TRUE(Activa(v));
    Marca({febrero});
    TCajaFecha *fecha = v->datePicker;
    const std::string anios =
        "El fichero del banco lleva el a\xF1o con dos cifras: escriba una fecha entre los a\xF1os 1970 y 2069.";
    const std::string anterior = FormateaTexto(Idioma.GetTexto(674), FechaUsuario(QDate::currentDate()));
    // A null reason means the date is taken. "31/12/69" reads as 2069, so both taken cases give
    // the file date 311269 (day, month, two-digit year). 01/01/1970 lies inside the two-digit
    // range but before today, so the earlier-than-today message 674 refuses it instead.
    const std::pair<const char *, const std::string *> casos[] = { // taken: the file's date is 311269
        {"20/01/0027", &anios}, {"20010027", &anios},   {"31/12/1969", &anios}, {"01/01/2070", &anios},
        {"01/01/1970", &anterior}, {"31/12/69", nullptr}, {"31/12/2069", nullptr}};
    for (const auto &[tecleado, motivo] : casos) {
        fecha->setFocus();
        fecha->selectAll();
        Teclea(fecha, QString::fromLatin1(tecleado));
        RespondeCajas cajas;
        v->cbtGenerar->click();
        // No message box counts as an empty reason, which matches a taken date.
        EXPECT_EQ(cajas.Vistas.empty() ? "" : cp1252::fromQString(cajas.Vistas[0].texto), motivo ? *motivo : "")
            << tecleado;
        EXPECT_EQ(Proceso().empty(), motivo != nullptr) << tecleado << ": a file only for a date taken";
        // After a file is written, the log is cleared and the send dates are reset. Otherwise the
        // next case would find Febrero already sent and the form would ask before resending.
        if (!motivo) {
            EXPECT_EQ(v->FechaProceso, "311269") << tecleado;
            v->lstProceso->clear();
            cobros::Ejecuta("UPDATE [Remesas()] SET F_generacion=NULL"); // as never sent, its bills too
            cobros::Ejecuta("UPDATE [Documentos()] SET F_proceso=NULL");
            Marca({febrero});
        }
    }
    v->hide();
}

TEST_F(VentanaExportar, TheMainWindowsCommandShowsItAndTellsTheOtherCopies)
{
    ASSERT_TRUE(arranque::Espera([this] { return m->mainMenuFichero->isEnabled(); }));
    EXPECT_TRUE(m->cbtExportar->isEnabled());
    int filas = -1;
    // Runs when the form appears through the menu: it counts the rows and closes the form by
    // clicking BitBtn1.
    AlMostrarse<TFormExportar>([&filas](TFormExportar *w) {
        filas = w->lstRemesas->topLevelItemCount();
        w->BitBtn1->click();
    });
    m->mainMenuFichero->trigger();
    EXPECT_EQ(filas, 4);
    // Reads the newest notice row, which should record level 2 and the CSB19 presenter's id.
    const std::string aviso = "SELECT Nivel, Id_Actualizar FROM [Actualizaciones()] ORDER BY Id_Actualizacion DESC";
    EXPECT_EQ(cobros::Valor(aviso, "Nivel"), "2");
    EXPECT_EQ(cobros::Valor(aviso, "Id_Actualizar"), std::to_string(csb19));
}

TEST_F(VentanaExportar, OtherCopiesNoticesRefillTheListAtOnce)
{
    App().FormLogin->LoginData.Id_usuario = "1"; // bills notices count from this user's copies
    v->show();
    ASSERT_EQ(v->lstRemesas->topLevelItemCount(), 4);
    // A new CSB19 issuer and batch; the batches notice must refill the list, giving 5 rows.
    cobros::Remesa(cobros::Emisor(csb19, "A55555555", "005", "Beta", ""), "EUR", "Nueva");
    m->RecibeActualizacion(1, NIVEL_REMESAS, 1);
    EXPECT_EQ(v->lstRemesas->topLevelItemCount(), 5);
    cobros::Ejecuta("DELETE FROM [Remesas()] WHERE Descripcion='Nueva'");
    // While Generando is set, a bills notice leaves the list alone: the deleted batch still shows,
    // so there are 5 rows.
    v->Generando = true;
    m->RecibeActualizacion(1, NIVEL_DOCUMENTOS, 1);
    EXPECT_EQ(v->lstRemesas->topLevelItemCount(), 5) << "not while a run writes";
    v->Generando = false;
    m->RecibeActualizacion(1, NIVEL_DOCUMENTOS, 1);
    EXPECT_EQ(v->lstRemesas->topLevelItemCount(), 4);
    v->hide();
}

TEST_F(VentanaExportar, RefusesAMixOfCurrencies)
{
    v->show();
    RespondeCajas cajas;
    Marca({febrero});
    EXPECT_TRUE(v->cbtGenerar->isEnabled());
    for (int i = 0; i < v->lstRemesas->topLevelItemCount(); ++i)
        if (v->lstRemesas->topLevelItem(i)->text(0) == QString::number(pesetas))
            v->lstRemesas->topLevelItem(i)->setSelected(true);
    // The refusal arrives after the selection change, so the test waits until a box has been
    // recorded.
    ASSERT_TRUE(arranque::Espera([&] { return !cajas.Vistas.empty(); }));
    EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), "No se pueden mezclar remesas en distintas monedas.");
    // The pesetas row is deselected again, leaving only Febrero.
    EXPECT_EQ(v->lstRemesas->selectedItems().size(), 1);
    Marca({pesetas});
    EXPECT_EQ(v->lstRemesas->selectedItems().size(), 1) << "one batch alone is never refused";
    v->hide();
}

TEST_F(VentanaExportar, GeneratesTheFileAndShowsTheRun)
{
    // The counter in the ini file sets the file name: today's bank date followed by "3.csb". A
    // copy goes to HISTORICO with the prefix "hst".
    profile::writeString(carpeta.Ini(), "FICHEROCSB", "UltimoFichero", "3");
    v->show();
    Marca({febrero, abril, enero});
    std::vector<int> avance;
    // Collects every progress value, to check that the bar passes through at least three distinct
    // values.
    QObject::connect(v->gaugeProceso, &QProgressBar::valueChanged, [&avance](int valor) { avance.push_back(valor); });
    v->cbtGenerar->click();
    const std::string nombre = FechaBanco(QDate::currentDate()) + "3.csb";
    EXPECT_TRUE(testutil::fileExists(carpeta.dir().path() + "CSB19/" + nombre));
    EXPECT_TRUE(testutil::fileExists(carpeta.dir().path() + "HISTORICO/hst" + nombre));
    const std::vector<std::string> lineas = Proceso();
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas.front(), "Creando fichero: '" + nombre + "'");
    EXPECT_EQ(lineas.back(), "CSB GENERADO CORRECTAMENTE");
    EXPECT_EQ(Texto(v->lblNRecibos), "10001");
    EXPECT_EQ(Texto(v->lblOrdenantes), "3");
    EXPECT_EQ(v->gaugeProceso->value(), v->gaugeProceso->maximum());
    EXPECT_GE(std::set<int>(avance.begin(), avance.end()).size(), 3u) << "the bar moves through the run";
    EXPECT_FALSE(v->Generando);
    // The counter moves to 4 both in the ini file and in the main window.
    EXPECT_EQ(profile::readString(carpeta.Ini(), "FICHEROCSB", "UltimoFichero", ""), "4");
    EXPECT_EQ(m->UltimoFichero, "4");
    v->hide();
}

// By keys: after a file one more Return sends nothing; the batch shows its day, and a run
// that includes it asks first, naming it, with No as the default.
TEST_F(VentanaExportar, ABatchSentGoesAgainOnlyOnTheUsersWord)
{
    ASSERT_TRUE(Activa(v));
    Marca({febrero});
    v->lstRemesas->setFocus();
    // The first Return writes file 1. The second must write nothing, so the counter stays at "1".
    for (int vez = 0; vez < 2; ++vez) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(m->UltimoFichero, "1") << "the same batches are not one key away";
    }
    const std::string hoy = FechaUsuario(QDate::currentDate());
    // Only Febrero, the second row, shows today's date as its last send.
    EXPECT_EQ(Columna(v->lstRemesas, TFormExportar::ColEnvio), (std::vector<std::string>{"", hoy, "", ""}));
    // The answers are taken in order: the first question gets NoButton, which keeps the box's
    // default (No), and the second gets Yes.
    RespondeCajas cajas({QMessageBox::NoButton, QMessageBox::Yes});
    for (const char *contador : {"1", "2"}) {
        Marca({febrero, abril});
        QTest::keyClick(v->lstRemesas, Qt::Key_Return);
        // The first pass keeps the counter at 1; the second, answered Yes, writes file 2.
        EXPECT_EQ(m->UltimoFichero, contador) << "Return on the question is No; Yes sends";
    }
    ASSERT_EQ(cajas.Vistas.size(), 2u);
    // Message 807, then the sent batch's name and date, then message 808.
    EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto),
              Idioma.GetTexto(807) + "\n'Febrero', generada el " + hoy + "\n\n" + Idioma.GetTexto(808));
    v->hide();
}

TEST_F(VentanaExportar, PesetasAfterTheEuroDateShowTheReminder)
{
    v->show();
    Marca({pesetas});
    bool visto = false;
    AlMostrarse<TFRMRecordeuro>([&visto](TFRMRecordeuro *r) {
        visto = true;
        r->BTNCerrar->click();
    });
    // Closing the reminder cancels the run: there is no log line and no CSB19 folder is created.
    v->cbtGenerar->click();
    EXPECT_TRUE(visto);
    EXPECT_TRUE(Proceso().empty());
    EXPECT_FALSE(std::filesystem::exists(carpeta.dir().path() + "CSB19"));
    v->hide();
}

TEST_F(VentanaExportar, EuroReminderKeepsTheUsersChoice)
{
    TFRMRecordeuro *r = App().FRMRecordeuro;
    struct Caso { const char *valor; bool marcado; const char *porque; };
    // Only an exact "Si" leaves "don't show" unchecked. "si" and "No" both show it checked.
    const Caso casos[] = {
        {"Si", false, "shown at start"},
        {"si", true, "its own test is exact"},
        {"No", true, "not shown at start"},
    };
    for (const Caso &c : casos) {
        profile::writeString(carpeta.Ini(), "General", "PresentarRecordatorioEuro", c.valor);
        AlMostrarse<TFRMRecordeuro>([&](TFRMRecordeuro *ventana) {
            EXPECT_EQ(ventana->CHKNoMostrar->isChecked(), c.marcado) << c.porque;
            EXPECT_NE(Texto(ventana->LBLTexto).find(m->FechaEuro.toString("dd/MM/yyyy").toStdString()),
                      std::string::npos);
            // Each case flips the box. A box left unchecked is saved as "Si" and a checked box as
            // "No".
            ventana->CHKNoMostrar->setChecked(!c.marcado);
            ventana->BTNCerrar->click();
        });
        r->exec();
        EXPECT_EQ(profile::readString(carpeta.Ini(), "General", "PresentarRecordatorioEuro", ""), c.marcado ? "Si" : "No")
            << c.porque;
    }
}

TEST_F(VentanaExportar, IssuerSelectionOffersTheUsersIssuersOfTheOrderType)
{
    TFRMSelectEmisor *s = App().FRMSelectEmisor;
    // A second issuer named Alfa under CSB19, so that duplicate names can be told apart by
    // position.
    const int otro = cobros::Emisor(csb19, "A44444444", "004", "Alfa", "");
    // indice: the position chosen, from 1 (-1 leaves the first one).
    struct Caso { std::string orden; int indice; std::vector<std::string> nombres; int elegido; };
    // Issuers are listed as Zeta, Alfa, Alfa, which is creation order rather than name order.
    // Position 3 is the new Alfa, otro. An order type with no issuers still accepts, with id 0.
    const Caso casos[] = {
        {"CSB19", 3, {"Zeta", "Alfa", "Alfa"}, otro},
        {"CSB58", 1, {"Sur uno"}, 3},
        {"XXX", -1, {}, 0},
    };
    for (const Caso &c : casos) {
        s->SetDatosSeleccion(1, c.orden);
        AlMostrarse<TFRMSelectEmisor>([&](TFRMSelectEmisor *d) {
            std::vector<std::string> nombres;
            for (int i = 0; i < d->CBEmisores->count(); ++i)
                nombres.push_back(cp1252::fromQString(d->CBEmisores->itemText(i)));
            EXPECT_EQ(nombres, c.nombres) << c.orden;
            if (c.indice >= 0)
                d->CBEmisores->setCurrentIndex(c.indice - 1);
            d->BitBtn1->click();
        });
        EXPECT_EQ(s->exec(), QDialog::Accepted);
        EXPECT_EQ(s->IdEmisorElegido, c.elegido) << c.orden << ": the id at the selected position";
    }
    s->SetDatosSeleccion(1, "CSB19");
    AlMostrarse<TFRMSelectEmisor>([](TFRMSelectEmisor *d) { d->reject(); });
    s->exec();
    // Rejecting the dialog leaves the chosen id at 0.
    EXPECT_EQ(s->IdEmisorElegido, 0) << "closed otherwise";
    // User 2 has no issuers, so accepting an empty list also gives 0.
    s->SetDatosSeleccion(2, "CSB19");
    AlMostrarse<TFRMSelectEmisor>([](TFRMSelectEmisor *d) { d->BitBtn1->click(); });
    s->exec();
    EXPECT_EQ(s->IdEmisorElegido, 0) << "another user's issuers never appear";
}

} // namespace
