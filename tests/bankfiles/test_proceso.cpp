// The CSB import window over the main window, offscreen on the shipped database, with a
// running copy in another process as the other user.
#include "Proceso.h"
#include "Unithistoricos.h"

#include "Multiidioma.h"
#include "copias.h"
#include "csb.h"
#include "rejillas.h"
#include "ventanas.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// Looks the message up by number in the loaded language table, so the expectations compare against
// the same text the window shows, whatever language is loaded.
std::string Texto(int n)
{
    return Idioma.GetTexto(n);
}

class Proceso : public rejillas::Rejillas {
protected:
    // The base setup runs first, then both layout files are copied from PROGRAM_DIR into the test
    // folder so the import reads them there. A test may overwrite one of them afterwards, as the
    // id-length test does with CSB19.INI.
    void SetUp() override
    {
        Rejillas::SetUp();
        for (const char *layout : {"CSB19.INI", "CSB58.INI"})
            testutil::writeFile(carpeta.Ruta(layout), testutil::readFile(std::string(PROGRAM_DIR) + layout));
    }

    // Runs the main window's command with accion on the import window when it shows.
    void ConVentana(QAction *comando, const std::function<void(TfrmProceso *)> &accion)
    {
        // The handler is registered before the command is triggered so it is in place when the
        // window appears. If the command never opens the window, mostrada stays false and the last
        // check fails.
        bool mostrada = false;
        AlMostrarse<TfrmProceso>([&](TfrmProceso *v) {
            mostrada = true;
            accion(v);
            // Cancel closes the window when accion left it open, so control can return from the
            // trigger.
            if (v->isVisible())
                v->cbtCancel->click();
        });
        // An ASSERT inside a helper returns from ConVentana only, not from the calling test.
        ASSERT_TRUE(comando->isEnabled());
        comando->trigger();
        EXPECT_TRUE(mostrada);
    }

    static std::vector<std::string> Mensajes(const TfrmProceso *v)
    {
        std::vector<std::string> lineas;
        // Each log line is converted to a cp1252 string so it can be compared with Texto(n). An
        // empty log still yields one empty line.
        for (const QString &l : v->lstProceso->toPlainText().split('\n'))
            lineas.push_back(cp1252::fromQString(l));
        return lineas;
    }

    static std::string Cuenta(const QLabel *etiqueta) { return cp1252::fromQString(etiqueta->text()); }

    // tabla may carry a WHERE clause, as in "[Documentos()] WHERE Id_remesa>3". std::stoi throws
    // if N is not numeric.
    int Filas(const std::string &tabla) { return std::stoi(arranque::Valor("SELECT COUNT(*) AS N FROM " + tabla, "N")); }

    // A CSB58 file of cuantos bills of one issuer, its totals right.
    std::string FicheroGrande(int cuantos)
    {
        // A presenter header and one issuer header, both for the same 12-character code, come
        // first. The bills follow, each worth 100 units and each with its own reference "R<i>".
        std::vector<std::string> f = {
            csb::Registro("5170", {{5, "B99999999000"}, {29, "GRANDE"}}),
            csb::Registro("5370", {{5, "B99999999000"}, {29, "EMISOR"}, {69, "00751454450500007790"}, {97, "06"}})};
        for (int i = 0; i < cuantos; ++i)
            f.push_back(csb::Registro("5670", {{5, "B99999999000"}, {17, "R" + std::to_string(i)}, {29, "DEUDOR"},
                                               {69, "01822376180101507859"}, {89, "0000000100"},
                                               {105, "        X1"}, {155, "300630"}}));
        // The 30 characters hold the total amount, the bill count and the record count, ten digits
        // each. With 60000 bills that is 0006000000, 0000060000 and 0000060002. The 2 counts the
        // issuer header and the issuer total.
        char t[64];
        std::snprintf(t, sizeof t, "%010lld%010d%010d", 100LL * cuantos, cuantos, cuantos + 2);
        // The first ten digits go to column 89 and the other twenty to column 105, leaving the
        // blanks between them that the total records need.
        f.push_back(csb::Registro("5870", {{89, std::string(t).substr(0, 10)}, {105, std::string(t).substr(10)}}));
        // The general total counts every record in the file: both headers, the bills and both
        // totals, so cuantos + 4.
        std::snprintf(t, sizeof t, "%010lld%010d%010d", 100LL * cuantos, cuantos, cuantos + 4);
        f.push_back(csb::Registro("5970", {{69, "0001"}, {89, std::string(t).substr(0, 10)}, {105, std::string(t).substr(10)}}));
        const std::string ruta = carpeta.Ruta("grande.csb");
        testutil::writeFile(ruta, csb::Fichero(f));
        return ruta;
    }
};

TEST_F(Proceso, ImportsTheSampleAndRebuildsTheTree)
{
    auto copia = std::make_unique<copias::Copia>(carpeta.BD());
    // The other process must answer "1" to registra before it can stand in as the second user of
    // the database.
    ASSERT_EQ(copia->Pide("registra").substr(0, 1), "1");
    copia->Pide("pasada");
    // Selecting the tree's second node presets the window to that presenter's format, which the
    // CSB19 check below relies on.
    Selecciona(ArbolPresentador, 1);
    ConVentana(m->cbtImportar, [&](TfrmProceso *v) {
        EXPECT_EQ(cp1252::fromQString(v->windowTitle()), Texto(392));
        EXPECT_TRUE(v->rbtCSB19->isChecked()) << "the tree's CSB19 presenter";
        EXPECT_FALSE(v->cbtOK->isEnabled());
        EXPECT_FALSE(v->BTNPrevisualizacion->isEnabled());
        EXPECT_EQ(Cuenta(v->lblRemesasRepetidas), "-- ");
        const std::string muestra = carpeta.Ruta("retrofix-c58.txt");
        testutil::writeFile(muestra, testutil::readFile(DATOS_CSB "retrofix-c58.txt"));
        // Typing the path, rather than setting it, goes through the field's key handling; a
        // non-empty path enables OK.
        QTest::keyClicks(v->txtFichero, cp1252::toQString(muestra));
        EXPECT_TRUE(v->cbtOK->isEnabled());
        v->cbtOK->click();
        // After the run, the format radio follows the file read, not the node chosen in the tree.
        EXPECT_TRUE(v->rbtCSB58->isChecked()) << "the file's format";
        EXPECT_EQ(Cuenta(v->lblNEmisores), "1");
        EXPECT_EQ(Cuenta(v->lblNRemesas), "1");
        EXPECT_EQ(Cuenta(v->lblNRecibos), "16");
        // The 16 bills split into 6 debtors seen for the first time and 10 repeats, 6 + 10 = 16.
        EXPECT_EQ(Cuenta(v->lblNLibrados), "6");
        EXPECT_EQ(Cuenta(v->lblLibradosRepetidos), "10");
        EXPECT_EQ(Cuenta(v->lblRecibosErroneos), "0");
        EXPECT_EQ(Cuenta(v->lblRemesasRepetidas), "-- ");
        EXPECT_EQ(v->gaugeProgreso->value(), v->gaugeProgreso->maximum());
        const std::vector<std::string> mensajes = Mensajes(v);
        EXPECT_NE(std::find(mensajes.begin(), mensajes.end(), Texto(277)), mensajes.end());
        // A successful run clears the path and disables OK, so a second click cannot import the
        // same file again.
        EXPECT_TRUE(v->txtFichero->text().isEmpty());
        EXPECT_FALSE(v->cbtOK->isEnabled());
    });
    EXPECT_EQ(Filas("[Documentos()] WHERE Id_remesa>3"), 16);
    ASSERT_NE(m->treeInfoGlobal->currentItem(), nullptr);
    // After the import the tree is rebuilt and the selection is put back on the item just below
    // the first top-level one.
    EXPECT_EQ(m->treeInfoGlobal->currentItem(), m->treeInfoGlobal->itemBelow(m->treeInfoGlobal->topLevelItem(0)))
        << "the second node selected";
    bool nuevo = false;
    for (QTreeWidgetItemIterator i(m->treeInfoGlobal); *i; ++i)
        nuevo = nuevo || (*i)->text(0).contains(QStringLiteral("NaN Projectes"));
    EXPECT_TRUE(nuevo) << "the tree shows the imported presenter";
    // The other copy's pass must report a full reload after the import.
    EXPECT_NE(copia->Pide("pasada").find(":0:0;"), std::string::npos) << "the other copy reloads everything";
}

TEST_F(Proceso, AFileOfNoKnownFormatIsRefusedBeforeAnythingIsRead)
{
    testutil::writeFile(carpeta.Ruta("otro.csb"), "XYZ no es CSB\r\n");
    // This test goes through the menu entry instead of the toolbar button.
    ConVentana(m->mainMenuImportar, [&](TfrmProceso *v) {
        v->lstProceso->setPlainText(QStringLiteral("anterior"));
        v->txtFichero->setText(cp1252::toQString(carpeta.Ruta("otro.csb")));
        // The recorder is created just before the click, so it catches only the boxes the click
        // opens.
        RespondeCajas cajas;
        v->cbtOK->click();
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), Texto(316));
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].titulo), Texto(317));
        // The refusal comes before the log is reset, so text written earlier survives.
        EXPECT_EQ(v->lstProceso->toPlainText(), QStringLiteral("anterior")) << "the previous run's messages stay";
    });
}

TEST_F(Proceso, ALayoutWithAnIdLongerThanALineIsRefusedNamingItAndTheBarStaysStill)
{
    testutil::writeFile(carpeta.Ruta("CSB19.INI"), testutil::readFile(DATOS_CSB "F1_CSB19_longitud_id_2e9.INI"));
    const std::string fichero = carpeta.Ruta("f2.csb");
    testutil::writeFile(fichero, testutil::readFile(DATOS_CSB "F2_nul_en_nombre.csb"));
    const int antes = Filas("[Documentos()]");
    ConVentana(m->cbtImportar, [&](TfrmProceso *v) {
        v->txtFichero->setText(cp1252::toQString(fichero));
        v->cbtOK->click();
        const std::vector<std::string> mensajes = Mensajes(v);
        EXPECT_NE(std::find(mensajes.begin(), mensajes.end(), Texto(274)), mensajes.end());
        EXPECT_NE(std::find(mensajes.begin(), mensajes.end(), FormateaTexto(Texto(730), "Presentador")),
                  mensajes.end());
        // A QProgressBar whose minimum equals its maximum shows a busy indicator. So the range
        // must stay non-empty while the bar sits at its minimum.
        EXPECT_LT(v->gaugeProgreso->minimum(), v->gaugeProgreso->maximum()) << "an empty range is a busy bar";
        EXPECT_EQ(v->gaugeProgreso->value(), v->gaugeProgreso->minimum());
    });
    // No document may be stored when the layout is refused.
    EXPECT_EQ(Filas("[Documentos()]"), antes);
}

// A CSB19 file imported again (under another name, with a blank line more) is named before
// anything is stored and goes in again only on Yes; once its batches are deleted, without a
// question.
TEST_F(Proceso, AFileImportedBeforeIsNamedAndGoesInAgainOnlyOnYes)
{
    // Each bill has the same issuer and debtor, and differs only in its reference.
    auto individual = [](const std::string &referencia) {
        return csb::Registro("5680", {{5, "B65247983000"}, {17, referencia}, {29, "DEUDOR"},
                                      {69, "01822376180101507859"}, {89, "0000000100"}, {105, "        X1"}});
    };
    const std::string texto = csb::Fichero(csb::Completa("5180", {individual("R1"), individual("R2")}));
    const struct {
        const char *fichero;
        std::string texto;
        QMessageBox::StandardButton respuesta; // NoButton: Return; Escape: the Escape key
        bool borradas;                         // the batches deleted before
        size_t preguntas;
        int recibos;
    } casos[] = {{"f.csb", texto, QMessageBox::NoButton, false, 0, 2},
                 {"f.csb", texto, QMessageBox::NoButton, false, 1, 2},
                 {"copia.csb", texto + "\r\n", QMessageBox::Escape, false, 1, 2},
                 {"f.csb", texto, QMessageBox::Yes, false, 1, 4},
                 {"f.csb", texto, QMessageBox::NoButton, true, 0, 2}};
    // Each question must name the day of the earlier import in the user's date format, together
    // with the batch it went into.
    const QString dia = cp1252::toQString(FechaUsuario(QDate::currentDate()));
    const int antes = Filas("[Documentos()]");
    ConVentana(m->cbtImportar, [&](TfrmProceso *v) {
        for (const auto &c : casos) {
            // Documents are deleted before their batches. Both statements read the ids from
            // Importaciones, which is left untouched, so they delete the same set.
            for (const char *tabla : {"[Documentos()]", "[Remesas()]"})
                if (c.borradas)
                    ASSERT_TRUE(arranque::Ejecuta(std::string("DELETE FROM ") + tabla +
                                                  " WHERE Id_remesa IN (SELECT Id_remesa FROM [Importaciones()]);"));
            testutil::writeFile(carpeta.Ruta(c.fichero), c.texto);
            v->txtFichero->setText(cp1252::toQString(carpeta.Ruta(c.fichero)));
            // With one answer per case, the recorder answers the box if one appears.
            RespondeCajas cajas({c.respuesta});
            v->cbtOK->click();
            EXPECT_EQ(cajas.Vistas.size(), c.preguntas) << c.fichero << " " << c.respuesta;
            for (const CajaVista &vista : cajas.Vistas)
                EXPECT_TRUE(vista.texto.contains("el " + dia + ", en la remesa 'IMPORTACION: ")) << c.fichero;
            EXPECT_EQ(Filas("[Documentos()]") - antes, c.recibos) << c.fichero << " " << c.respuesta;
        }
    });
}

TEST_F(Proceso, StopMidRunRollsBackAndTheWindowWaitsForTheRun)
{
    const int antes = Filas("[Remesas()]");
    // 60000 bills make the run long enough for the timer to fire while it is still going.
    const std::string fichero = FicheroGrande(60000);
    ConVentana(m->cbtImportar, [&](TfrmProceso *v) {
        v->txtFichero->setText(cp1252::toQString(fichero));
        bool visibleAlParar = false, importandoAlParar = false;
        // The timer fires inside the click on OK, while the import is still handling events. It
        // stops the run, then tries to close the window and to start again, all while the run is
        // still on. Parenting it to v drops the timer if the window goes away first.
        QTimer::singleShot(150, v, [&] {
            importandoAlParar = v->Importando();
            v->cbtCancel->click();
            v->close();
            v->cbtOK->click();
            visibleAlParar = v->isVisible();
        });
        v->cbtOK->click();
        EXPECT_TRUE(importandoAlParar) << "the stop came during the run";
        EXPECT_TRUE(visibleAlParar) << "neither Close nor closing ends the window while the run goes on";
        EXPECT_TRUE(v->isVisible());
        const std::vector<std::string> mensajes = Mensajes(v);
        // The log must show the stopped-run message, and no bill is counted.
        EXPECT_NE(std::find(mensajes.begin(), mensajes.end(), Texto(276)), mensajes.end());
        EXPECT_EQ(Cuenta(v->lblNRecibos), "0");
    });
    EXPECT_EQ(Filas("[Remesas()]"), antes) << "rolled back";
    // The big file's presenter is rolled back along with its batch, leaving the shipped database's
    // two.
    EXPECT_EQ(Filas("[_Presentadores( Datos )]"), 2);
}

} // namespace

namespace {

TEST_F(Proceso, ThePreviewShowsTheChosenFileInTheViewer)
{
    ConVentana(m->cbtImportar, [&](TfrmProceso *v) {
        EXPECT_FALSE(v->BTNPrevisualizacion->isEnabled());
        // Any non-empty path enables the preview, even one for a missing file.
        v->txtFichero->setText(cp1252::toQString(carpeta.Ruta("no-existe.csb")));
        ASSERT_TRUE(v->BTNPrevisualizacion->isEnabled());
        v->BTNPrevisualizacion->click();
        // With the file missing, no viewer opens, so the import window stays the active modal one.
        EXPECT_EQ(QApplication::activeModalWidget(), v) << "a missing file shows nothing";

        v->txtFichero->setText(QStringLiteral(DATOS_CSB "retrofix-c58.txt"));
        QString raiz;
        AlMostrarse<TFRMHistoricos>([&](TFRMHistoricos *visor) {
            if (visor->TREEHistor->topLevelItem(0))
                raiz = visor->TREEHistor->topLevelItem(0)->text(0).trimmed();
            visor->SpeedButton1->click();
        });
        v->BTNPrevisualizacion->click();
        EXPECT_EQ(raiz, QStringLiteral("NaN Projectes de Programari Lliure, S.L."));

        // By keys: Tab reaches it before "Importar CSB", and its letter opens it.
        ASSERT_TRUE(Activa(v));
        v->txtFichero->setFocus();
        std::vector<QWidget *> cadena;
        // Each Tab moves focus from the current widget; three of them from the path field record
        // the focus order.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            cadena.push_back(QApplication::focusWidget());
        }
        EXPECT_EQ(cadena, (std::vector<QWidget *>{v->cbtCommonDialog, v->BTNPrevisualizacion, v->cbtOK}));
        // raiz is cleared so the wait below sees only this opening of the viewer.
        raiz.clear();
        AlMostrarse<TFRMHistoricos>([&](TFRMHistoricos *visor) {
            raiz = QStringLiteral("visto");
            visor->SpeedButton1->click();
        });
        QTest::keyClick(v->txtFichero, Qt::Key_P, Qt::AltModifier);
        // qWaitFor keeps the event loop running, so the shortcut can open the viewer before the
        // check.
        EXPECT_TRUE(QTest::qWaitFor([&raiz] { return !raiz.isEmpty(); })) << "Alt+P";
        v->txtFichero->clear();
        // Clearing the path disables the preview again.
        EXPECT_FALSE(v->BTNPrevisualizacion->isEnabled());
    });
}

} // namespace
