// The sequential import's windows driven offscreen inside the program: the main window's
// command, a run with its counts and memo, a stop, and the options dialog.
#include "rejillas.h"

#include "Aplicacion.h"
#include "General.h"
#include "Uniimportuser.h"
#include "Uniopcsimport.h"
#include "dialogos.h"
#include "testutil.h"
#include "ventanas.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The template written to sec before every test. Its [LINEAS] section names four record sections,
// and the letters P, M, L and R there are the ones the lines of Cabecera and Recibos begin with.
// Every line ends in CRLF, like the data.
constexpr const char *kPlantilla =
    "[LINEAS]\r\nPresentador=P,1,1,NULL\r\nEmisor=M,1,1,NULL\r\nLibrado=L,1,1,NULL\r\nRecibo=R,1,1,NULL\r\n"
    "[Presentador]\r\nNif=2,9,ALFANUMERICO,[_Presentadores( Datos )].Id_nif,0\r\n"
    "Sufijo=11,3,ALFANUMERICO,[_Presentadores( Datos )].Sufijo,0\r\n"
    "Razon=14,20,ALFANUMERICO,[_Presentadores( Datos )].Razon_social,0\r\n"
    "[Emisor]\r\nNif=2,9,ALFANUMERICO,[_Emisores( Datos )].Id_nif,0\r\n"
    "Sufijo=11,3,ALFANUMERICO,[_Emisores( Datos )].Sufijo,0\r\n"
    "Razon=14,20,ALFANUMERICO,[_Emisores( Datos )].Razon_social,0\r\n"
    "Cuenta=34,20,ALFANUMERICO,[_Emisores( Datos )].Cuenta_abono,0\r\n"
    "[Librado]\r\nCodigo=2,12,ALFANUMERICO,[Librados( Datos )].Codigo_referencia,0\r\n"
    "Razon=14,20,ALFANUMERICO,[Librados( Datos )].Razon_social,0\r\n"
    "Cuenta=34,20,ALFANUMERICO,[Librados( Datos )].Cuenta,0\r\n"
    "[Recibo]\r\nImporte=2,10,NUMERICO,[Documentos()].Importe,0\r\n";

// One presenter line and one issuer line. A run on them counts one issuer and one batch, and the
// presenter's "Importado" is the text the reloaded tree is searched for.
std::string Cabecera()
{
    return "PB99999999000Importado\r\n"
           "MA99999999001Emisor importado    21000418450200051332\r\n";
}

// Gives two lines for each bill i from 1 to cuantos, so cuantos bills also make cuantos payers.
// Zero gives an empty string.
std::string Recibos(int cuantos)
{
    std::string texto;
    for (int i = 1; i <= cuantos; ++i) {
        char linea[80];
        // For i=2 this gives "LR2" padded to 13 characters, "Librado 2" padded, a fixed account,
        // then "R0000000102", which is 100+i in ten zero-padded digits. The repeated-import test
        // rewrites that text. Both lines take 68 characters, within the buffer's 80.
        std::snprintf(linea, sizeof linea, "LR%-11dLibrado %-12d00491500051234567892\r\nR%010d\r\n", i, i, 100 + i);
        texto += linea;
    }
    return texto;
}

// Each test starts with the program's tables.dat copied into its folder and the template written
// at sec. It opens the window through the main window's command.
class VentanaImportacion : public rejillas::Rejillas {
protected:
    void SetUp() override
    {
        Rejillas::SetUp();
        // tables.dat comes from the program folder, so a missing copy there fails every test of
        // the fixture.
        testutil::writeFile(carpeta.Ruta("tablas.dat"), testutil::readFile(std::string(PROGRAM_DIR) + "tablas.dat"));
        testutil::writeFile(sec, kPlantilla);
    }

    // Runs the command with accion on the window when it shows; false when it did not.
    bool ConVentana(const std::function<void(TFRMImportuser *)> &accion)
    {
        bool mostrada = false;
        // The handler is registered before the trigger, because the window shows while the command
        // runs. After accion it clicks close, so the command returns with the window gone.
        AlMostrarse<TFRMImportuser>([&](TFRMImportuser *v) {
            mostrada = true;
            accion(v);
            v->BTNCerrar->click();
        });
        m->Importacin1->trigger();
        return mostrada;
    }

    // Counted after runs to see what the import stored. The count comes back as text.
    static std::string RecibosGuardados() { return arranque::Valor("SELECT COUNT(*) AS N FROM [Documentos()]", "N"); }

    // Both paths lie in the fixture's folder. sec holds the template, and each test writes its own
    // content to datos.
    std::string sec = carpeta.Ruta("cobros.sec");
    std::string datos = carpeta.Ruta("datos.txt");
};

TEST_F(VentanaImportacion, TheCommandOpensTheWindowWhichAsksForADataFileFirst)
{
    ASSERT_TRUE(m->Importacin1->isEnabled());
    // Records every message box shown while it is in scope.
    RespondeCajas cajas;
    ASSERT_TRUE(ConVentana([](TFRMImportuser *v) {
        EXPECT_EQ(cp1252::fromQString(v->windowTitle()), "Importaci\xF3n fichero de datos del usuario");
        // With no file named, the import button stays disabled and the counts show "--".
        EXPECT_FALSE(v->BTNImportar->isEnabled());
        EXPECT_EQ(v->lblRemesasRepetidas->text(), "--");
        // Any text enables the import, even a name that matches no file. The click then ends in
        // one critical message and no run.
        v->txtFichero->setText("escrito");
        ASSERT_TRUE(v->BTNImportar->isEnabled());
        v->BTNImportar->click();
    }));
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), "Debe seleccionar antes el archivo del que se va a importar");
    EXPECT_EQ(cajas.Vistas[0].icono, QMessageBox::Critical);
}

// The file dialog closed by Return with its completion list showing leaves the next key to
// the window: Escape closes it at once.
TEST_F(VentanaImportacion, AfterTheFileDialogTheNextKeyIsTheWindows)
{
    // Both names exist, so datos is the start of another entry and the dialog's completion list
    // has something to show.
    for (const std::string &fichero : {datos, datos + ".txt"})
        testutil::writeFile(fichero, "");
    bool cerrada = false;
    AlMostrarse<TFRMImportuser>([&](TFRMImportuser *v) {
        Elige(datos, true);
        v->cbtCommonDialog->click();
        EXPECT_EQ(v->txtFichero->text().toStdString(), datos);
        // The Escape goes to the import window's own handle. If the dialog still held the
        // keyboard, the window would stay visible.
        QTest::keyClick(v->windowHandle(), Qt::Key_Escape);
        cerrada = !v->isVisible();
        // Closing here keeps the command from waiting on a window that the Escape did not close.
        if (!cerrada)
            v->BTNCerrar->click();
    });
    m->Importacin1->trigger();
    EXPECT_TRUE(cerrada);
}

TEST_F(VentanaImportacion, ARunShowsItsCountsAndMessagesAndReloadsTheTree)
{
    // A header and three bills give one issuer, one batch, three bills and three payers, as the
    // labels below expect.
    testutil::writeFile(datos, Cabecera() + Recibos(3));
    std::string memo;
    ASSERT_TRUE(ConVentana([&](TFRMImportuser *v) {
        // The first choice answers the data-file dialog; the second answers the template that
        // Importar asks for.
        Elige(datos);
        v->cbtCommonDialog->click();
        EXPECT_EQ(v->txtFichero->text().toStdString(), datos);
        Elige(sec);
        v->BTNImportar->click();
        EXPECT_EQ(v->lblNEmisores->text(), "1");
        EXPECT_EQ(v->lblNRemesas->text(), "1");
        EXPECT_EQ(v->lblNRecibos->text(), "3");
        EXPECT_EQ(v->lblNLibrados->text(), "3");
        EXPECT_EQ(v->lblRecibosErroneos->text(), "0");
        EXPECT_EQ(v->CGauge1->value(), v->CGauge1->maximum());
        memo = cp1252::fromQString(v->MEMMensajes->toPlainText());
    }));
    EXPECT_NE(memo.find("Importaci\xF3n finalizada\n"), std::string::npos) << memo;
    // The log is named after the data file: datos.txt gives datos.log in the same folder.
    EXPECT_NE(memo.find("Se ha generado el archivo: " + carpeta.Ruta("datos.log")), std::string::npos);
    EXPECT_EQ(VentanaImportacion::RecibosGuardados(), "3");
    bool presentador = false;
    // Every item of the tree is searched, since the presenter from Cabecera shows only once the
    // tree is reloaded.
    for (QTreeWidgetItemIterator i(m->treeInfoGlobal); *i; ++i)
        presentador = presentador || (*i)->text(0).contains("Importado");
    EXPECT_TRUE(presentador) << "the tree was reloaded";
}

TEST_F(VentanaImportacion, ATypedDataFileAndATemplateTypedWithoutItsSuffixImport)
{
    testutil::writeFile(datos, Cabecera() + Recibos(2));
    RespondeCajas cajas;
    ASSERT_TRUE(ConVentana([&](TFRMImportuser *v) {
        // Typed into the field instead of chosen in the dialog.
        Teclea(v->txtFichero, QString::fromStdString(datos));
        Elige(carpeta.Ruta("cobros")); // the filter's ".sec" added
        v->BTNImportar->click();
        EXPECT_EQ(v->lblNRecibos->text(), "2");
    }));
    // No message box at all: neither the typed name nor the template without its suffix is
    // refused.
    EXPECT_TRUE(cajas.Vistas.empty());
    EXPECT_EQ(VentanaImportacion::RecibosGuardados(), "2");
}

TEST_F(VentanaImportacion, CloseDuringARunStopsItAndNothingStays)
{
    // 30000 bills, so the run lasts long enough for the timer to fire during it.
    testutil::writeFile(datos, Cabecera() + Recibos(30000));
    std::string memo;
    ASSERT_TRUE(ConVentana([&](TFRMImportuser *v) {
        Elige(datos);
        v->cbtCommonDialog->click();
        QTimer vigia;
        // Once the bill count leaves "0", the slot checks that only close acts, clicks it, and
        // stops itself so it clicks once.
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (v->lblNRecibos->text() != "0") {
                EXPECT_FALSE(v->BTNImportar->isEnabled()) << "only the close button acts";
                v->BTNCerrar->click();
                vigia.stop();
            }
        });
        // Started before the click, since the click returns only after the run has ended.
        vigia.start(5);
        Elige(sec);
        v->BTNImportar->click();
        memo = cp1252::fromQString(v->MEMMensajes->toPlainText());
        EXPECT_TRUE(v->isVisible()) << "the close button stopped the run only";
    }));
    EXPECT_NE(memo.find("Importaci\xF3n finalizada por el usuario.\n"
                        "No se ha importado nada: la base de datos queda como estaba."),
              std::string::npos)
        << memo;
    EXPECT_EQ(VentanaImportacion::RecibosGuardados(), "0");
    // The presenter table is expected at 2 rows, so the stopped run's presenter did not stay
    // either.
    EXPECT_EQ(arranque::Valor("SELECT COUNT(*) AS N FROM [_Presentadores( Datos )]", "N"), "2");
}

TEST_F(VentanaImportacion, AFileImportedBeforeIsNamedAndGoesInAgainOnlyOnYesNeverOnReturnOrEscape)
{
    // Four versions of the same data: as written, without CRs, with blanks before each line end,
    // and with one amount changed.
    std::string texto = Cabecera() + Recibos(2), lf = texto, blancos = texto, cambiada = texto;
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    // fin += 3 skips the two inserted blanks and the CR. So "ab\r\n" becomes "ab  \r\n", and the
    // search resumes after that CR.
    for (size_t fin = 0; (fin = blancos.find('\r', fin)) != std::string::npos; fin += 3)
        blancos.insert(fin, "  ");
    // rfind hits the second bill's amount line, changing 102 to 103, so the file carries different
    // data.
    cambiada.replace(cambiada.rfind("R0000000102"), 11, "R0000000103");
    // What carries no data makes no file new: line ends, a blank line, trailing blanks, a final
    // end-of-file mark. One line changed does.
    const struct {
        // Cases run in order in one window, and the database keeps what each imports. So recibos
        // is the running total, and preguntas is the number of boxes that case must show.
        const char *fichero;
        std::string texto;
        QMessageBox::StandardButton respuesta; // NoButton: Return; Escape: the Escape key
        size_t preguntas;
        const char *recibos;
    } casos[] = {{"datos.txt", texto, QMessageBox::NoButton, 0, "2"},
                 {"copia.txt", lf, QMessageBox::NoButton, 1, "2"},
                 {"vacia.txt", texto + "\r\n", QMessageBox::NoButton, 1, "2"},
                 {"blancos.txt", blancos, QMessageBox::NoButton, 1, "2"},
                 {"marca.txt", texto + "\x1A", QMessageBox::NoButton, 1, "2"},
                 {"datos.txt", texto, QMessageBox::Escape, 1, "2"},
                 {"datos.txt", texto, QMessageBox::Yes, 1, "4"},
                 {"cambiada.txt", cambiada, QMessageBox::NoButton, 0, "6"},
                 {"otro.txt", Cabecera() + Recibos(1), QMessageBox::NoButton, 0, "7"}};
    // The question names the day of the earlier import as the user sees dates, and every import
    // here happens today.
    const QString dia = cp1252::toQString(FechaUsuario(QDate::currentDate()));
    ASSERT_TRUE(ConVentana([&](TFRMImportuser *v) {
        for (const auto &c : casos) {
            testutil::writeFile(carpeta.Ruta(c.fichero), c.texto);
            v->txtFichero->setText(QString::fromStdString(carpeta.Ruta(c.fichero)));
            // Each case answers its boxes with its own button and counts them afresh.
            RespondeCajas cajas({c.respuesta});
            // The template is chosen again for each run, because each click of Importar asks for
            // it.
            Elige(sec);
            v->BTNImportar->click();
            EXPECT_EQ(cajas.Vistas.size(), c.preguntas) << c.fichero << " " << c.respuesta;
            // Every question must name the day and the batch of the earlier import.
            for (const CajaVista &vista : cajas.Vistas)
                EXPECT_TRUE(vista.texto.contains("el " + dia + ", en la remesa 'IMPORTACION: ")) << c.fichero;
            // Trace: datos.txt first stores 2. The four no-data variants and the Escape are
            // refused, so it stays 2. Yes imports again, giving 4. The changed file and otro.txt
            // go in unasked, giving 6, then 7.
            EXPECT_EQ(VentanaImportacion::RecibosGuardados(), c.recibos) << c.fichero << " " << c.respuesta;
        }
    }));
}

TEST(OpcionesImportacion, CSB58FixesTheInvoiceAndCancelKeepsTheOptions)
{
    TFRMOpcionImport dialogo;
    // A dialog built on its own starts with "," as the decimal separator.
    EXPECT_EQ(dialogo.Opciones.Separador_decimal, ",");
    dialogo.Opciones.Tipos_orden = "csb58";
    dialogo.Opciones.Emision_factura = "No";
    dialogo.Opciones.Moneda = "Euros";
    AlMostrarse<TFRMOpcionImport>([](TFRMOpcionImport *d) {
        EXPECT_EQ(cp1252::fromQString(d->windowTitle()), "Opciones de la importaci\xF3n");
        EXPECT_TRUE(d->RBAnticipos->isChecked());
        // With advances shown, the invoice is forced to yes and both boxes are locked.
        EXPECT_TRUE(d->CHKSi->isChecked()) << "advances are always invoiced";
        EXPECT_FALSE(d->CHKSi->isEnabled());
        EXPECT_FALSE(d->CHKNo->isEnabled());
        EXPECT_EQ(d->CBMoneda->currentText(), "Euros");
        // Switching to direct debits unlocks the invoice choice.
        d->RBDomiciliados->click();
        EXPECT_TRUE(d->CHKNo->isEnabled());
        d->CHKNo->click();
        d->CBSeparador->setCurrentIndex(2);
        d->BTNCancelar->click();
    });
    // Cancel gives Rejected and leaves Opciones as they were before exec, separator included.
    EXPECT_EQ(dialogo.exec(), QDialog::Rejected);
    EXPECT_EQ(dialogo.Opciones.Tipos_orden, "csb58") << "cancel leaves the options";
    EXPECT_EQ(dialogo.Opciones.Separador_decimal, ",");

    // The second exec shows the old options again, so the cancelled edits left nothing in the
    // widgets either.
    AlMostrarse<TFRMOpcionImport>([](TFRMOpcionImport *d) {
        EXPECT_TRUE(d->RBAnticipos->isChecked()) << "shown again as they were";
        EXPECT_EQ(d->CBSeparador->currentText(), ",");
        d->RBDomiciliados->click();
        d->CHKNo->click();
        d->CBSeparador->setCurrentIndex(1);
        d->CBMoneda->setCurrentText("Peseta");
        d->BTNAceptar->click();
    });
    EXPECT_EQ(dialogo.exec(), QDialog::Accepted);
    // Accept writes the type back in upper case. Separator index 1 is ".".
    EXPECT_EQ(dialogo.Opciones.Tipos_orden, "CSB19");
    EXPECT_EQ(dialogo.Opciones.Emision_factura, "No");
    EXPECT_EQ(dialogo.Opciones.Separador_decimal, ".");
    EXPECT_EQ(dialogo.Opciones.Moneda, "Peseta");
}

TEST(OpcionesImportacion, ANewTemplateIsInEurosAndAPesetaOneKeepsPesetas)
{
    testutil::TempDir dir;
    testutil::writeFile(dir.file("pesetas.opc"), "[Opciones]\r\nMoneda=Peseta\r\n");
    TFRMOpcionImport dialogo;
    // The first pass sees a fresh dialog's Euros. The assignment after it loads the file, so the
    // second pass must show Peseta.
    for (const char *moneda : {"Euros", "Peseta"}) {
        AlMostrarse<TFRMOpcionImport>([&](TFRMOpcionImport *d) {
            EXPECT_EQ(d->CBMoneda->currentText(), moneda);
            d->BTNAceptar->click();
        });
        EXPECT_EQ(dialogo.exec(), QDialog::Accepted);
        EXPECT_EQ(dialogo.Opciones.Moneda, moneda);
        dialogo.Opciones = LeeOpciones(dir.file("pesetas.opc")); // as a template saved with pesetas opens
    }
}

} // namespace
