// The batch history command of the main window and the history list on the real encrypted
// database: order and day filter, opening a copy in the viewer, and the deletes that keep
// what other rows still name, with a running copy in another process as the other user.
#include "rejillas.h"

#include "../bankfiles/csb.h"
#include "Aplicacion.h"
#include "Cajafecha.h"
#include "Copiahistorico.h"
#include "General.h"
#include "Multiidioma.h"
#include "Unirelacion.h"
#include "Unithistoricos.h"
#include "copias.h"
#include "progdir.h"
#include "ventanas.h"

#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

namespace {

using csb::Registro;

// A well formed CSB19 file of one bill.
std::string FicheroCSB(const std::string &presentador)
{
    const std::string total = "0000000100";
    return csb::Fichero({Registro("5180", {{5, "B11111111000"}, {17, "200224"}, {29, presentador}}),
                         Registro("5380", {{5, "A11111111000"}, {23, "230224"}, {29, "Emisor A"}, {97, "01"}}),
                         Registro("5680", {{5, "A11111111000"}, {17, "R1"}, {29, "Alvarez"}, {89, total}}),
                         Registro("5880", {{89, total}, {105, "0000000001"}, {115, "0000000003"}}),
                         Registro("5980", {{69, "0001"}, {89, total}, {105, "0000000001"}, {115, "0000000005"}})});
}

class Historicos : public rejillas::Rejillas {
protected:
    void SetUp() override
    {
        Rejillas::SetUp();
        std::filesystem::create_directories(carpeta.Ruta("HISTORICO"));
        // Batch 2 generated three times, twice on one day; the last send file also held
        // batch 1, so its copy is named twice.
        const struct {
            int id, remesa;
            const char *fichero, *fecha;
        } filas[] = {{1, 2, "hst200224.csb", "2024/02/20"},
                     {2, 2, "hst2102241.csb", "2024/02/21"},
                     {3, 2, "hst2102242.csb", "2024/02/21"},
                     {4, 1, "hst2102242.csb", "2024/02/21"}};
        for (const auto &f : filas) {
            const std::string ruta = carpeta.Ruta(std::string("HISTORICO/") + f.fichero);
            testutil::writeFile(ruta, FicheroCSB(f.fichero));
            ASSERT_TRUE(arranque::Ejecuta(
                "INSERT INTO [Historicos( Remesas )] (Id_historico,Id_remesa,Descripcion,F_generacion) VALUES (" +
                std::to_string(f.id) + "," + std::to_string(f.remesa) + ",'" + ruta + "','" + f.fecha + "')"));
        }
        ASSERT_TRUE(arranque::Ejecuta("UPDATE [Remesas()] SET F_generacion='2024/02/21' WHERE Id_remesa=1"));
        Selecciona(ArbolEmisor, 1);
        relacion = App().FRMRelacion;
        ASSERT_NE(relacion, nullptr);
    }

    std::string Ruta(const char *fichero) const { return carpeta.Ruta(std::string("HISTORICO/") + fichero); }

    // The batches grid row (0-based) of the batch.
    int Fila(int remesa) const
    {
        for (int f = 0; f < m->lstGridRemesas->rowCount(); ++f)
            if (m->lstGridRemesas->item(f, 0) && m->lstGridRemesas->item(f, 0)->text() == QString::number(remesa))
                return f;
        return -1;
    }

    // Runs the history command on the batch with accion on the list when it shows; false
    // when it did not show.
    bool ConRelacion(int remesa, const std::function<void(TFRMRelacion *)> &accion)
    {
        m->lstGridRemesas->setCurrentCell(Fila(remesa), 3);
        bool mostrada = false;
        AlMostrarse<TFRMRelacion>([&](TFRMRelacion *r) {
            mostrada = true;
            accion(r);
            r->reject();
        });
        m->cbtHistorico->trigger();
        return mostrada;
    }

    static std::vector<std::string> Archivos(const TFRMRelacion *r)
    {
        std::vector<std::string> archivos;
        for (int i = 0; i < r->LSTCsbs->topLevelItemCount(); ++i)
            archivos.push_back(std::filesystem::path(r->LSTCsbs->topLevelItem(i)->text(0).toStdString()).filename());
        return archivos;
    }

    static void Elige(TFRMRelacion *r, int fila) { r->LSTCsbs->setCurrentItem(r->LSTCsbs->topLevelItem(fila)); }

    static void Filtra(TFRMRelacion *r, QDate desde, QDate hasta)
    {
        r->RBFechas->click();
        r->Date1->setDate(desde);
        r->Date2->setDate(hasta);
        r->BTNActualizar->click();
    }

    std::string Generacion(int remesa) const
    {
        return arranque::Valor("SELECT F_generacion FROM [Remesas()] WHERE Id_remesa=" + std::to_string(remesa),
                               "F_generacion");
    }

    TFRMRelacion *relacion = nullptr;
};

TEST_F(Historicos, ListsInOrderFiltersByDayAndOpensTheViewer)
{
    const bool mostrada = ConRelacion(2, [&](TFRMRelacion *r) {
        EXPECT_EQ(r->windowTitle(), cp1252::toQString("Relaci\xF3n de Hist\xF3ricos ") +
                                        Nodo(ArbolPresentador, 1)->text(0))
            << "the caption names the selected node's parent";
        EXPECT_EQ(Archivos(r), (std::vector<std::string>{"hst200224.csb", "hst2102241.csb", "hst2102242.csb"}))
            << "by day, and in generation order within a day";
        EXPECT_EQ(r->LSTCsbs->topLevelItem(0)->text(1), cp1252::toQString(FechaUsuario(QDate(2024, 2, 20))));
        EXPECT_TRUE(r->LSTCsbs->isColumnHidden(2));
        EXPECT_FALSE(r->BTNVisualizar->isEnabled());
        EXPECT_FALSE(r->BTNActualizar->isEnabled());

        Filtra(r, QDate(2024, 2, 21), QDate(2024, 2, 21));
        EXPECT_EQ(Archivos(r), (std::vector<std::string>{"hst2102241.csb", "hst2102242.csb"})) << "one day";
        Filtra(r, QDate(2024, 2, 19), QDate(2024, 2, 20));
        EXPECT_EQ(Archivos(r), std::vector<std::string>{"hst200224.csb"}) << "both ends included";
        r->RBTodos->click();
        EXPECT_EQ(Archivos(r).size(), 3u);
        // Down on the choices enables the dates, Up back to "Ver todos" disables them again.
        r->RBTodos->setFocus();
        for (const auto &[tecla, fechas] : {std::pair{Qt::Key_Down, true}, std::pair{Qt::Key_Up, false}}) {
            QTest::keyClick(QApplication::focusWidget(), tecla);
            for (const QWidget *control : std::initializer_list<const QWidget *>{r->Date1, r->Date2, r->BTNActualizar})
                EXPECT_EQ(control->isEnabled(), fechas) << tecla << " " << control->objectName().toStdString();
        }

        Elige(r, 1);
        EXPECT_TRUE(r->BTNVisualizar->isEnabled());
        QString raiz;
        AlMostrarse<TFRMHistoricos>([&](TFRMHistoricos *visor) {
            if (visor->TREEHistor->topLevelItem(0))
                raiz = visor->TREEHistor->topLevelItem(0)->text(0).trimmed();
            visor->SpeedButton1->click();
        });
        r->BTNVisualizar->click();
        EXPECT_EQ(raiz, QStringLiteral("hst2102241.csb")) << "the viewer showed the chosen copy";
        EXPECT_EQ(Archivos(r).size(), 3u) << "coming back from the viewer keeps the list";
        EXPECT_FALSE(r->Cambiado);
    });
    EXPECT_TRUE(mostrada);
}

TEST_F(Historicos, DeletesKeepWhatOtherRowsNameAndTheLastClearsTheGeneration)
{
    auto otra = std::make_unique<copias::Copia>(carpeta.BD());
    ASSERT_EQ(otra->Pide("registra").substr(0, 1), "1");
    otra->Pide("pasada");
    BorraFichero(Ruta("hst2102241.csb"));
    RespondeCajas cajas({QMessageBox::Yes});
    const bool mostrada = ConRelacion(2, [&](TFRMRelacion *r) {
        Elige(r, 1);
        r->BTNVisualizar->click();
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto),
                  Idioma.GetTexto(67) + "\n\n" + Idioma.GetTexto(812) + "\n" + Ruta("hst2102241.csb"));
        EXPECT_EQ(Archivos(r), (std::vector<std::string>{"hst200224.csb", "hst2102242.csb"}))
            << "a missing copy: Yes removes only its row";
        EXPECT_FALSE(r->Cambiado);

        Filtra(r, QDate(2024, 2, 21), QDate(2024, 2, 21));
        Elige(r, 0);
        r->BTNBorrarHistoricos->click();
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas.back().texto), Idioma.GetTexto(575));
        EXPECT_TRUE(Archivos(r).empty());
        EXPECT_TRUE(std::filesystem::exists(Ruta("hst2102242.csb"))) << "batch 1 still names the copy";
        EXPECT_FALSE(r->Cambiado) << "the filtered list is empty, the batch is not";
        EXPECT_NE(Generacion(2), "NULL");

        r->RBTodos->click();
        Elige(r, 0);
        r->BTNBorrarHistoricos->click();
        EXPECT_TRUE(Archivos(r).empty());
        EXPECT_FALSE(std::filesystem::exists(Ruta("hst200224.csb")));
        EXPECT_TRUE(r->Cambiado);
        EXPECT_EQ(Generacion(2), "NULL");
    });
    ASSERT_TRUE(mostrada);
    EXPECT_EQ(m->lstGridRemesas->item(Fila(2), 2)->text(), QStringLiteral("NULL"));
    EXPECT_EQ(arranque::Valor("SELECT COUNT(*) AS N FROM [Historicos( Remesas )]", "N"), "1");
    EXPECT_NE(otra->Pide("pasada").find(":2:1;"), std::string::npos) << "the notice for the issuer";

    cajas.Vistas.clear();
    m->lstGridRemesas->setCurrentCell(Fila(2), 3);
    m->cbtHistorico->trigger();
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), Idioma.GetTexto(198));

    // Batch 1 through a double click on its generation date: its row was the copy's last.
    bool mostrada1 = false;
    AlMostrarse<TFRMRelacion>([&](TFRMRelacion *r) {
        mostrada1 = true;
        Elige(r, 0);
        r->BTNBorrarHistoricos->click();
        r->reject();
    });
    const QRect celda = m->lstGridRemesas->visualItemRect(m->lstGridRemesas->item(Fila(1), 2));
    QTest::mouseDClick(m->lstGridRemesas->viewport(), Qt::LeftButton, {}, celda.center());
    ASSERT_TRUE(mostrada1);
    EXPECT_FALSE(std::filesystem::exists(Ruta("hst2102242.csb")));
    EXPECT_EQ(m->lstGridRemesas->item(Fila(1), 2)->text(), QStringLiteral("NULL"));
}

// Return to the delete question keeps the row; so does a delete that removes no row.
TEST_F(Historicos, ADeleteThatRemovesNoRowKeepsTheRowAndTheFile)
{
    RespondeCajas cajas({QMessageBox::NoButton, QMessageBox::Yes, QMessageBox::Ok}); // the first by Return
    ConRelacion(2, [&](TFRMRelacion *r) {
        Elige(r, 0);
        r->BTNBorrarHistoricos->click();
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_TRUE(cajas.Vistas[0].texto.startsWith(QStringLiteral("\u00BFEst\u00E1 seguro")));
        EXPECT_EQ(Archivos(r).size(), 3u) << "Return keeps the history";
        ASSERT_TRUE(arranque::Ejecuta("DELETE FROM [Historicos( Remesas )] WHERE Id_historico=1"));
        r->BTNBorrarHistoricos->click();
        ASSERT_EQ(cajas.Vistas.size(), 3u);
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas[2].texto), Idioma.GetTexto(994));
        EXPECT_EQ(Archivos(r).size(), 3u);
        EXPECT_TRUE(std::filesystem::exists(Ruta("hst200224.csb")));
        EXPECT_FALSE(r->Cambiado);
    });
    EXPECT_NE(Generacion(2), "NULL");
}

// Rows written before the folder was moved or copied name the old one, in whatever form;
// the copy is found in this folder's history by its name. One found nowhere stays listed on
// Return, the question's default. The list holds its batch until it closes.
TEST_F(Historicos, CopiesOfAMovedFolderAreFoundOnlyYesRemovesAMissingOneAndClosingReleasesTheBatch)
{
    const char *const antes[] = {"/antes/HISTORICO/", "HISTORICO/", "C:\\Orvanta\\HISTORICO\\"};
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(arranque::Ejecuta("UPDATE [Historicos( Remesas )] SET Descripcion=replace(Descripcion,'" + Ruta("") +
                                      "','" + antes[id - 1] + "') WHERE Id_historico=" + std::to_string(id)));
    const std::string block = "SELECT Block FROM [Remesas()] WHERE Id_remesa=2";
    std::string durante;
    std::vector<std::string> vistos;
    RespondeCajas cajas({QMessageBox::NoButton});
    ConRelacion(2, [&](TFRMRelacion *r) {
        durante = arranque::Valor(block, "Block");
        for (int fila = 0; fila < 3; ++fila) {
            AlMostrarse<TFRMHistoricos>([&vistos](TFRMHistoricos *h) {
                vistos.push_back(h->Fichero());
                QTest::keyClick(h, Qt::Key_Escape);
            });
            Elige(r, fila);
            QTest::keyClick(r->LSTCsbs, Qt::Key_Return);
        }
        BorraFichero(Ruta("hst2102241.csb"));
        Elige(r, 1);
        QTest::keyClick(r->LSTCsbs, Qt::Key_Return);
        QTest::keyClick(r->LSTCsbs, Qt::Key_Escape);
    });
    EXPECT_EQ(vistos,
              (std::vector<std::string>{Ruta("hst200224.csb"), Ruta("hst2102241.csb"), Ruta("hst2102242.csb")}));
    EXPECT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(arranque::Valor("SELECT COUNT(*) AS N FROM [Historicos( Remesas )]", "N"), "4");
    EXPECT_EQ(durante + arranque::Valor(block, "Block"), "10") << "held while shown, released on Escape";
}

// A send killed between its commit and the renaming of its files left its row with its
// fingerprint, its bills stamped and its files only as whole temporaries. The history list,
// opened first, puts them in place and opens the copy: nothing called missing or deleted.
TEST_F(Historicos, ACommittedSendLeftAsTemporariesIsPutInPlaceAndNeverCalledMissing)
{
    const std::string envio = carpeta.Ruta("CSB19/2202243.csb"), copia = progdir::normal(Ruta("hst2202243.csb"));
    const std::string bytes = FicheroCSB("Norte");
    std::filesystem::create_directories(carpeta.Ruta("CSB19"));
    for (const std::string &f : {envio, copia})
        testutil::writeFile(f + ".tmp", bytes);
    ASSERT_TRUE(arranque::Ejecuta(rejillas::RecibosEnSerie(2, 3)));
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Documentos()] SET F_proceso='2024/02/22' WHERE Id_remesa=2"));
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Historicos( Remesas )] (Id_remesa,Descripcion,Huella,F_generacion) "
                                  "VALUES (2,'" + copia + "','" + HuellaFichero(copia + ".tmp") + "','2024/02/22')"));
    RespondeCajas cajas({QMessageBox::Yes});
    std::string abierto;
    ConRelacion(2, [&](TFRMRelacion *r) {
        EXPECT_EQ(cp1252::fromQString(r->LSTCsbs->topLevelItem(3)->text(0)), copia);
        AlMostrarse<TFRMHistoricos>([&abierto](TFRMHistoricos *h) {
            abierto = h->Fichero();
            QTest::keyClick(h, Qt::Key_Escape);
        });
        Elige(r, 3);
        QTest::keyClick(r->LSTCsbs, Qt::Key_Return);
    });
    EXPECT_TRUE(cajas.Vistas.empty()) << "no question";
    EXPECT_EQ(abierto, copia);
    for (const std::string &f : {envio, copia})
        EXPECT_EQ(testutil::readFile(f) + std::to_string(testutil::fileExists(f + ".tmp")), bytes + "0") << f;
    EXPECT_EQ(arranque::Valor("SELECT COUNT(*) AS N FROM [Historicos( Remesas )] WHERE Id_remesa=2", "N"), "4");
}

// A copy edited by hand lies where its row says with other bytes: the list and the message say
// it is not the file sent, and nothing removes it or its row.
TEST_F(Historicos, ACopyEditedByHandIsNotTheOneSentAndStays)
{
    const std::string copia = Ruta("hst200224.csb"), editado = FicheroCSB("editado");
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Historicos( Remesas )] SET Huella='" + HuellaFichero(copia) +
                                  "' WHERE Id_historico=1"));
    testutil::writeFile(copia, editado);
    RespondeCajas cajas({QMessageBox::Yes});
    ConRelacion(2, [&](TFRMRelacion *r) {
        EXPECT_EQ(cp1252::fromQString(r->LSTCsbs->topLevelItem(0)->text(0)),
                  FormateaTexto(Idioma.GetTexto(680), copia));
        Elige(r, 0);
        QTest::keyClick(r->LSTCsbs, Qt::Key_Return);
        EXPECT_EQ(Archivos(r).size(), 3u) << "the row stays";
    });
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), FormateaTexto(Idioma.GetTexto(681), copia));
    EXPECT_EQ(cajas.Vistas[0].botones.size(), 1u) << "nothing to answer Yes to";
    EXPECT_EQ(testutil::readFile(copia), editado);
    EXPECT_EQ(arranque::Valor("SELECT COUNT(*) AS N FROM [Historicos( Remesas )] WHERE Id_historico=1", "N"), "1");
}

// Rows of another workstation on the database, of an earlier version or damaged: each opens
// only its own copy, where its row names it, or says why it cannot; Borrar removes the row
// and never a file outside this installation's history folder.
TEST_F(Historicos, EachRowOpensOnlyItsOwnCopyAndNoFileOutsideTheHistoryFolderIsDeleted)
{
    testutil::TempDir fuera; // another workstation's program folder, a former history folder
    const std::string lejos = "../" + std::filesystem::path(fuera.path()).parent_path().filename().string() + "/";
    const std::string b1 = fuera.file("B/hstB1.csb"), c1 = fuera.file("C/hst2102242.csb"), a1 = fuera.file("hstA1.csb");
    const std::string otro = fuera.file("otro.csb"), mcr = carpeta.Ruta("BD/Orvanta.mcr"), ini = carpeta.Ini();
    const std::string propia = Ruta("hst200224.csb"), historico = carpeta.Ruta("HISTORICO");
    std::filesystem::create_directories(fuera.file("B"));
    for (const std::string &copia : {b1, a1})
        testutil::writeFile(copia, FicheroCSB(copia));
    testutil::writeFile(otro, "no es un envio");
    auto texto = [](int n, const std::string &ruta) { return FormateaTexto(Idioma.GetTexto(n), ruta); };
    // Why; the row's path and fingerprint; what the list shows; the viewer's file or the
    // message; a file that stays after Borrar and Si.
    const struct {
        const char *que;
        std::string descripcion, huella, lista, abre, queda;
    } casos[] = {
        {"another workstation's copy", b1, HuellaFichero(b1), b1, b1, b1},
        {"another's out of reach, a file of its name here", c1, HuellaFichero(b1), texto(830, c1), texto(832, c1),
         Ruta("hst2102242.csb")},
        {"this folder's copy, the folder moved", "/antes/HISTORICO/hst200224.csb", HuellaFichero(propia), propia,
         propia, propia},
        {"an earlier version's, in a former history folder", a1, "", a1, a1, a1},
        {"out of the program folder by ..", "HISTORICO/../" + lejos + "hstA1.csb", "", a1, a1, a1},
        {"no send file", lejos + "otro.csb", "", texto(831, otro), texto(833, otro), otro},
        {"the ini", "Orvanta.INI", "", texto(831, ini), texto(833, ini), ini},
        {"the database's copy", "BD/Orvanta.mcr", "", texto(831, mcr), texto(833, mcr), mcr},
        {"a folder", "HISTORICO/", "", texto(831, historico), texto(833, historico), historico},
    };
    for (size_t i = 0; i < std::size(casos); ++i)
        ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Historicos( Remesas )] (Id_historico,Id_remesa,Descripcion,Huella,"
                                      "F_generacion) VALUES (" + std::to_string(10 + i) + ",2,'" +
                                      DoblaComillas(casos[i].descripcion) + "','" + casos[i].huella +
                                      "','2024/03/01')"));
    RespondeCajas cajas({QMessageBox::Yes});
    ConRelacion(2, [&](TFRMRelacion *r) {
        for (size_t i = 0; i < std::size(casos); ++i) {
            const auto &c = casos[i];
            const auto filas = r->LSTCsbs->findItems(QString::number(10 + i), Qt::MatchExactly, 2);
            ASSERT_EQ(filas.size(), 1) << c.que;
            EXPECT_EQ(cp1252::fromQString(filas[0]->text(0)), c.lista) << c.que;
            std::string abierto;
            if (c.abre == c.lista) // a copy found: the viewer
                AlMostrarse<TFRMHistoricos>([&abierto](TFRMHistoricos *h) {
                    abierto = h->Fichero();
                    QTest::keyClick(h, Qt::Key_Escape);
                });
            r->LSTCsbs->setCurrentItem(filas[0]);
            const size_t vistas = cajas.Vistas.size();
            r->BTNVisualizar->click();
            if (cajas.Vistas.size() > vistas)
                abierto = cp1252::fromQString(cajas.Vistas.back().texto);
            EXPECT_EQ(abierto, c.abre) << c.que;
            r->BTNBorrarHistoricos->click();
            EXPECT_TRUE(r->LSTCsbs->findItems(QString::number(10 + i), Qt::MatchExactly, 2).isEmpty()) << c.que;
            EXPECT_TRUE(testutil::fileExists(c.queda)) << c.que;
        }
    });
}

} // namespace
