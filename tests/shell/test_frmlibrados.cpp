// The drawee window over the main window, offscreen on the shipped database, with a running
// copy in another process as the other copy: what it lists, adding, searching, a reload
// while editing, and deleting drawees with their bills.
#include "rejillas.h"

#include "Aplicacion.h"
#include "Editdocumentos.h"
#include "Frmlibrados.h"
#include "Importacionusuario.h"
#include "Login.h"
#include "Multiidioma.h"
#include "Multiuser.h"
#include "copias.h"
#include "testutil.h"
#include "ventanas.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>

namespace {

// The text numbered n in the loaded language.
std::string Texto(int n)
{
    return Idioma.GetTexto(n);
}

std::string Caja(const QLineEdit *caja)
{
    // Converted to cp1252 bytes so it compares with what Valor reads from the database.
    return cp1252::fromQString(caja->text());
}

// The text of a column of the list's row whose column referencia holds codigo ("?" when no
// row or several do).
std::string TextoFila(QTreeWidget *lista, const std::string &codigo, int referencia, int columna)
{
    // Rows are found by exact text in column referencia. No row, or two, gives "?", which fails
    // any comparison with a real name.
    const auto filas = lista->findItems(cp1252::toQString(codigo), Qt::MatchExactly, referencia);
    return filas.size() == 1 ? cp1252::fromQString(filas.first()->text(columna)) : std::string("?");
}

std::string Valor(const std::string &sql, const std::string &campo)
{
    return arranque::Valor(sql, campo);
}

int Filas(const std::string &tabla)
{
    // tabla may carry a WHERE clause after the table name, as most callers pass.
    return std::stoi(arranque::Valor("SELECT COUNT(*) AS N FROM " + tabla, "N"));
}

class VentanaLibrados : public rejillas::Rejillas {
protected:
    void SetUp() override
    {
        Rejillas::SetUp();
        App().FormLogin->LoginData.Id_usuario = "1";
        // Another running copy on the same database. It sees this copy's notices and can lock rows
        // or send its own notices.
        copia = std::make_unique<copias::Copia>(carpeta.BD());
        ASSERT_EQ(copia->Pide("registra").substr(0, 1), "1");
        // The other copy acts as user 1, the same user as this copy.
        copia->Pide("usuario 1");
        // Takes the notices already waiting, so later "pasada" answers hold only what the test
        // caused.
        copia->Pide("pasada");
    }

    // Runs the main window's drawee command with accion on the window when it shows.
    void ConVentana(const std::function<void(TfrmLibrados *)> &accion)
    {
        bool mostrada = false;
        // AlMostrarse runs the handler when a TfrmLibrados shows. The handler closes the window if
        // accion left it open.
        AlMostrarse<TfrmLibrados>([&](TfrmLibrados *v) {
            mostrada = true;
            accion(v);
            if (v->isVisible())
                v->done(QDialog::Rejected);
        });
        // The command must be enabled for the current selection, or triggering it would show
        // nothing.
        ASSERT_TRUE(m->cbtMantenimientoLibrados->isEnabled());
        m->cbtMantenimientoLibrados->trigger();
        // Fails when the command did not show the window, because accion then never ran.
        EXPECT_TRUE(mostrada);
    }

    // The other copy posts a drawee notice; this copy reads it.
    void Avisa(int id)
    {
        // "ok" means the other copy posted the notice. The tests pass id 0 when they want the list
        // reloaded.
        ASSERT_EQ(copia->Pide("notifica " + std::to_string(NIVEL_LIBRADOS) + " " + std::to_string(id)), "ok");
        // Reads the pending notices at once.
        App().Multiuser->LeeActualizaciones();
    }

    static std::vector<std::string> Codigos(const TfrmLibrados *v)
    {
        std::vector<std::string> codigos;
        // Codes of the top-level rows, in the order the list shows them.
        for (int i = 0; i < v->lstLibrados->topLevelItemCount(); ++i)
            codigos.push_back(cp1252::fromQString(v->lstLibrados->topLevelItem(i)->text(TfrmLibrados::ColCodigo)));
        return codigos;
    }

    static std::string Seleccion(const TfrmLibrados *v)
    {
        std::string codigos;
        // Each selected code is followed by ";", so "R2;" means R2 alone is selected.
        for (QTreeWidgetItem *fila : v->lstLibrados->selectedItems())
            codigos += cp1252::fromQString(fila->text(TfrmLibrados::ColCodigo)) + ";";
        return codigos;
    }

    static void Elige(TfrmLibrados *v, const std::string &codigo)
    {
        const auto filas = v->lstLibrados->findItems(cp1252::toQString(codigo), Qt::MatchExactly, TfrmLibrados::ColCodigo);
        // This ASSERT only leaves Elige; the calling test goes on with the old selection.
        ASSERT_EQ(filas.size(), 1);
        // ClearAndSelect with Rows drops any earlier selection and selects the whole row.
        v->lstLibrados->setCurrentItem(filas.first(), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    static std::vector<std::string> Ordenados(std::vector<std::string> codigos)
    {
        // Sorted so that comparisons do not depend on the order the list shows.
        std::sort(codigos.begin(), codigos.end());
        return codigos;
    }

    std::unique_ptr<copias::Copia> copia;
};

TEST_F(VentanaLibrados, ListsTheUsersDraweesOfTheOrderTypeAndAddsOneToTheIssuerShown)
{
    // Issuer 4 is a further issuer of presenter 1, and its drawee R9 must be listed too.
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [_Emisores( Datos )] (Id_emisor,Id_presentador,Id_nif,Razon_social,"
                                  "Cuenta_abono) VALUES (4,1,'D44444444','Emisor D','21000418450200051332')"));
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Librados( Datos )] (Id_librado,Id_emisor,Codigo_referencia,"
                                  "Razon_social,Cuenta) VALUES (9,4,'R9','Otro emisor','21000418450200051332')"));
    Selecciona(ArbolEmisor, 1);
    ConVentana([&](TfrmLibrados *v) {
        EXPECT_EQ(cp1252::fromQString(v->windowTitle()), Texto(454));
        EXPECT_EQ(Ordenados(Codigos(v)), (std::vector<std::string>{"R1", "R2", "R9"}))
            << "every issuer of the user's CSB19 presenters, not the CSB58 drawee R3";
        // The first row is selected and shown when the window opens.
        EXPECT_EQ(Seleccion(v), Codigos(v).front() + ";") << "the first shown";
        EXPECT_EQ(Caja(v->txtCodReferencia), Codigos(v).front());
        // Estado 0: a drawee is shown and not being changed.
        EXPECT_EQ(v->Estado(), 0);
        EXPECT_TRUE(v->panelCSB19->isVisible());
        EXPECT_FALSE(v->panelCSB58->isVisible());

        // Estado 1 during a new drawee, with the list and OK disabled at its start.
        v->cbtAlta->click();
        EXPECT_EQ(v->Estado(), 1);
        EXPECT_FALSE(v->lstLibrados->isEnabled());
        EXPECT_FALSE(v->cbtOK->isEnabled());
        QTest::keyClicks(v->txtCodReferencia, "N1");
        QTest::keyClicks(v->txtLibrado, "Nuevo O'Hara");
        QTest::keyClicks(v->txtBanco, "2100");
        // Giving the focus to the next field, as Tab would, makes the field left be filled out.
        v->txtOficina->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(v->txtOficina, "418");
        v->txtCuenta->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Caja(v->txtOficina), "0418") << "zero-filled on leaving";
        QTest::keyClicks(v->txtCuenta, "200051332");
        v->txtTitularCuenta->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Caja(v->txtCuenta), "0200051332");
        // Bank 2100, branch 0418 and account 0200051332 give check digits 45, so the stored
        // account is 2100 0418 45 0200051332.
        EXPECT_EQ(Caja(v->txtDC), "45") << "blank check digits filled";
        QTest::keyClicks(v->txtCP, "28001");
        // The province follows the postal code's first two digits, 28.
        EXPECT_EQ(Caja(v->txtProvincia), m->GetProvincia("28"));
        EXPECT_FALSE(Caja(v->txtProvincia).empty());
        v->cbtOK->click();
        EXPECT_EQ(v->Estado(), 0);
        EXPECT_TRUE(v->lstLibrados->isEnabled());
        // After OK the new drawee is the selection.
        EXPECT_EQ(Seleccion(v), "N1;");
        // The other copy's pass must hold a notice with level 4 and id 0.
        EXPECT_NE(copia->Pide("pasada").find(":4:0;"), std::string::npos) << "a CSB19 drawee notice";

        v->cbtAlta->click();
        QTest::keyClicks(v->txtCodReferencia, "R2");
        // R2 already exists for this issuer, so OK shows text 302 and keeps the new drawee open.
        QTest::keyClicks(v->txtLibrado, "Repetido");
        RespondeCajas cajas;
        v->cbtOK->click();
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), Texto(302));
        EXPECT_EQ(v->Estado(), 1) << "the user corrects the fields";
    });
    const std::string nuevo = "SELECT * FROM [Librados( Datos )] WHERE Codigo_referencia='N1'";
    // The new drawee goes to issuer 1, the one selected when the window opened, not to issuer 4.
    EXPECT_EQ(Valor(nuevo, "Id_emisor"), "1") << "the issuer selected at show";
    EXPECT_EQ(Valor(nuevo, "Razon_social"), "Nuevo O'Hara");
    EXPECT_EQ(Valor(nuevo, "Cuenta"), "21000418450200051332");
    EXPECT_EQ(Valor(nuevo, "Provincia"), m->GetProvincia("28"));
    // R2 was not stored twice: closing the window dropped the refused new drawee.
    EXPECT_EQ(Filas("[Librados( Datos )] WHERE Codigo_referencia='R2'"), 1);
    // Closing the window posts a notice with level 0 and id 0.
    EXPECT_NE(copia->Pide("pasada").find(":0:0;"), std::string::npos) << "after the window: reload everything";
}

// Texts with quotes, up to a field's length and every byte from the blank on, each stored
// through the drawee window (a new drawee), the bill editor (the drawee it rewrites) and the
// sequential import, come back as typed, the bar the one byte cleaned, from the database and
// from both drawee lists.
TEST_F(VentanaLibrados, QuotesAreStoredAndShownAsTyped)
{
    // A lone quote, quotes at either end, a doubled quote, a 50-character text ending in a quote
    // (the name's length in the layout below) and a backquote.
    std::vector<std::string> textos = {"'", "'Inicio", "Final'", "O''Doble", std::string(49, 'L') + "'", "O`Antiguo"};
    // Every byte from 0x20 to 0xFF in groups of 40, each wrapped in brackets: 42 characters,
    // within the field's 50. The last group has 24 bytes.
    for (int desde = 0x20; desde < 0x100; desde += 40) {
        std::string bytes;
        for (int b = desde; b < std::min(desde + 40, 0x100); ++b)
            bytes += char(b);
        textos.push_back("[" + bytes + "]");
    }
    auto guardado = [](std::string t) {
        // The bar is the one byte not stored as typed; it comes back as byte 0xA6.
        std::replace(t.begin(), t.end(), '|', '\xA6');
        return t;
    };
    auto nombre = [](const std::string &codigo) {
        return Valor("SELECT Razon_social FROM [Librados( Datos )] WHERE Codigo_referencia='" + codigo + "'",
                     "Razon_social");
    };
    const std::string linea(80, ' ');
    // Builds an 80-character record ended by CRLF, with each value at its 1-based column: {1, "P"}
    // puts P in column 1.
    auto campos = [&linea](std::initializer_list<std::pair<size_t, std::string>> valores) {
        std::string l = linea;
        for (const auto &[desde, valor] : valores)
            l.replace(desde - 1, valor.size(), valor);
        return l + "\r\n";
    };
    // A presenter P line and an issuer M line. Then, for each text, a drawee L with code S<k> and
    // the text as its name at column 14, followed by a bill R of amount 1.
    std::string datos = campos({{1, "P"}, {2, "B11111111"}, {11, "000"}, {14, "Norte"}}) +
                        campos({{1, "M"}, {2, "A11111111"}, {14, "Emisor A"}, {34, "21000418450200051332"}});
    for (size_t k = 0; k < textos.size(); ++k)
        datos += campos({{1, "L"}, {2, "S" + std::to_string(k)}, {14, textos[k]}}) + campos({{1, "R"}, {2, "1"}});
    // The program's tablas.dat is copied into the test folder next to the layout and data files.
    testutil::writeFile(carpeta.Ruta("tablas.dat"), testutil::readFile(PROGRAM_DIR "tablas.dat"));
    // Each record type is named by its first letter. Each field is given as start, length, type
    // and target column; the drawee's name runs 50 long from column 14.
    testutil::writeFile(carpeta.Ruta("s.sec"),
                        "[LINEAS]\r\nPresentador=P,1,1,NULL\r\nEmisor=M,1,1,NULL\r\nLibrado=L,1,1,NULL\r\n"
                        "Recibo=R,1,1,NULL\r\n[Presentador]\r\n"
                        "Nif=2,9,ALFANUMERICO,[_Presentadores( Datos )].Id_nif,000200000\r\n"
                        "Sufijo=11,3,ALFANUMERICO,[_Presentadores( Datos )].Sufijo,000200000\r\n"
                        "Razon=14,30,ALFANUMERICO,[_Presentadores( Datos )].Razon_social,000200000\r\n[Emisor]\r\n"
                        "Nif=2,9,ALFANUMERICO,[_Emisores( Datos )].Id_nif,000300000\r\n"
                        "Sufijo=11,3,ALFANUMERICO,[_Emisores( Datos )].Sufijo,000300000\r\n"
                        "Razon=14,20,ALFANUMERICO,[_Emisores( Datos )].Razon_social,000300000\r\n"
                        "Cuenta=34,20,ALFANUMERICO,[_Emisores( Datos )].Cuenta_abono,000300000\r\n[Librado]\r\n"
                        "Codigo=2,12,ALFANUMERICO,[Librados( Datos )].Codigo_referencia,000400000\r\n"
                        "Razon=14,50,ALFANUMERICO,[Librados( Datos )].Razon_social,000400000\r\n[Recibo]\r\n"
                        "Importe=2,10,NUMERICO,[Documentos()].Importe,000500000\r\n");
    testutil::writeFile(carpeta.Ruta("s.txt"), datos);
    // Callbacks that do nothing; only the import's result is checked.
    _ImportacionUsuario importacion({[](const std::string &) {}, [](long long, long long, bool) {}, {}});
    ASSERT_EQ(importacion.Ejecuta(carpeta.Ruta("s.sec"), carpeta.Ruta("s.txt"), 1, 1),
              _ImportacionUsuario::Resultado::Terminada);

    Selecciona(ArbolEmisor, 1);
    ConVentana([&](TfrmLibrados *v) {
        for (size_t k = 0; k < textos.size(); ++k) {
            v->cbtAlta->click();
            // insert() places the text at the cursor in one step, with no key presses.
            v->txtCodReferencia->insert("D" + QString::number(k));
            v->txtLibrado->insert(cp1252::toQString(textos[k]));
            // A full account with check digits 45, so OK can store the drawee.
            for (const auto &[caja, texto] : {std::pair{v->txtBanco, "2100"}, {v->txtOficina, "0418"},
                                              {v->txtDC, "45"}, {v->txtCuenta, "0200051332"}})
                caja->insert(QString::fromLatin1(texto));
            v->cbtOK->click();
            const std::string d = "D" + std::to_string(k), s = "S" + std::to_string(k);
            // Each text is checked four ways: typed and imported, each in the database and in the
            // window's list.
            EXPECT_EQ(nombre(d), guardado(textos[k])) << k;
            EXPECT_EQ(nombre(s), guardado(textos[k])) << "imported " << k;
            EXPECT_EQ(TextoFila(v->lstLibrados, d, TfrmLibrados::ColCodigo, TfrmLibrados::ColNombre),
                      guardado(textos[k]))
                << k;
            EXPECT_EQ(TextoFila(v->lstLibrados, s, TfrmLibrados::ColCodigo, TfrmLibrados::ColNombre),
                      guardado(textos[k]))
                << "imported " << k;
        }
    });

    Selecciona(ArbolRemesa, 1);
    RespondeCajas cajas;
    AlMostrarse<TFormEditDocumentos>([&](TFormEditDocumentos *e) {
        for (size_t k = 0; k < textos.size(); ++k) {
            e->txtLibrado->clear();
            e->txtCodReferencia->setFocus();
            // The code R1 followed by Tab loads that drawee into the editor, and the wait lasts
            // until its name is filled.
            e->txtCodReferencia->insert(QStringLiteral("R1"));
            QTest::keyClick(e->txtCodReferencia, Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([e] { return !e->txtLibrado->text().isEmpty(); }));
            // The name is then replaced by the text, so saving the bill rewrites drawee R1's name.
            e->txtLibrado->setText(cp1252::toQString(textos[k]));
            e->txtTitularCuenta->clear(); // the holder is the name
            // An amount of 1 lets the bill be saved.
            e->txtImporte->insert(QStringLiteral("1"));
            e->cbtOK->click();
            EXPECT_EQ(nombre("R1"), guardado(textos[k])) << "rewritten by the bill editor " << k;
            e->cbtLibrado->click();
            // The editor's own drawee list must show the rewritten name in column 2 of R1's row.
            EXPECT_EQ(TextoFila(e->lstLibrados, "R1", 1, 2), guardado(textos[k])) << k;
            e->cbtCancel->click(); // closes the list
        }
        e->cbtCancel->click();
    });
    // Opens the bill editor with the handler above. None of its saves may show a box.
    m->cbtAlta->trigger();
    EXPECT_TRUE(cajas.Vistas.empty());
}

// The drawee lists' rows hold the accents of capitals: an N with tilde never reads as a plain N.
TEST_F(VentanaLibrados, AccentedCapitalsFitTheirRowsInBothDraweeLists)
{
    // An N with tilde, a u acute and an E acute in one name. fromQString turns it into cp1252 for
    // the SQL.
    const QString texto = QString::fromUtf8("\u00D1and\u00FA \u00C9bano");
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Librados( Datos )] SET Razon_social='" + cp1252::fromQString(texto) +
                                  "' WHERE Id_librado=1"));
    // As the item delegate draws it: the text's line centred in its row.
    auto cabe = [&texto](QTreeWidget *lista, int columna) {
        const auto filas = lista->findItems(texto, Qt::MatchExactly, columna);
        ASSERT_EQ(filas.size(), 1);
        const QRect fila = lista->visualItemRect(filas.first());
        const QFontMetrics fm(lista->font());
        // The baseline as the delegate places it: the row's top, plus half the row's height left
        // over by the font's line, plus the ascent.
        const int base = fila.top() + (fila.height() - fm.height()) / 2 + fm.ascent();
        const QRect letras = fm.tightBoundingRect(texto);
        // The glyphs' tight box, from the top of the accents to the lowest point, must lie within
        // the row.
        EXPECT_GE(base + letras.top(), fila.top()) << lista->objectName().toStdString();
        EXPECT_LE(base + letras.bottom(), fila.bottom());
    };
    Selecciona(ArbolEmisor, 1);
    // The drawee window's list shows names in ColNombre, the editor's list in column 2.
    ConVentana([&](TfrmLibrados *v) { cabe(v->lstLibrados, TfrmLibrados::ColNombre); });
    Selecciona(ArbolRemesa, 1);
    AlMostrarse<TFormEditDocumentos>([&](TFormEditDocumentos *e) {
        e->cbtLibrado->click();
        cabe(e->lstLibrados, 2);
        e->cbtCancel->click();
        // The first Cancel closes the list and the second the editor.
        e->cbtCancel->click();
    });
    m->cbtAlta->trigger();
}

TEST_F(VentanaLibrados, EveryColumnAndFieldShowsItsLongestValueWhole)
{
    // Capitals of the longest lengths: code 12, name and address texts 50.
    const QString codigo = QStringLiteral("MARIAGONZA12"), cuenta = QStringLiteral("21000418450200051332");
    const QString nombre = QStringLiteral("CONSTRUCCIONES Y REFORMAS DEL MEDITERRANEO S.L. 01");
    // Quoted once for SQL. The name has no quote, so each text column stores it as written.
    const std::string texto = "'" + nombre.toStdString() + "'";
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Librados( Datos )] (Id_librado,Id_emisor,Codigo_referencia,Razon_social,"
                                  "Cuenta,Titular_cuenta,Direccion,Localidad,Provincia) VALUES (9,1,'" +
                                  codigo.toStdString() + "'," + texto + ",'" + cuenta.toStdString() + "'," + texto +
                                  "," + texto + "," + texto + "," + texto + ")"));
    Selecciona(ArbolEmisor, 1);
    ConVentana([&](TfrmLibrados *v) {
        // Selecting the new drawee makes the fields show its values.
        Elige(v, codigo.toStdString());
        QTreeWidget *lista = v->lstLibrados;
        // The text margin an item view leaves on each side, counted for both sides.
        const int margen = 2 * (lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        int columnas = 0;
        for (const auto &[columna, valor] : {std::pair{int(TfrmLibrados::ColCodigo), codigo},
                                             std::pair{int(TfrmLibrados::ColNombre), nombre},
                                             std::pair{int(TfrmLibrados::ColCuenta), cuenta}}) {
            // Each column, less that margin, must be at least the width Necesita gives for its
            // longest value.
            EXPECT_GE(lista->columnWidth(columna) - margen, Necesita(lista, valor)) << columna;
            columnas += lista->columnWidth(columna);
        }
        // The three columns together must fit the visible width.
        EXPECT_GE(lista->viewport()->width(), columnas) << "the list shows the three columns";
        for (QLineEdit *caja : {v->txtCodReferencia, v->txtLibrado, v->txtTitularCuenta, v->txtDireccion,
                                v->txtLocalidad, v->txtProvincia})
            EXPECT_GE(Sitio(caja), Necesita(caja, caja->text())) << cp1252::fromQString(caja->text());
    });
}

TEST_F(VentanaLibrados, WithoutIssuerNothingCanBeAddedWithoutDraweesANewOneStarts)
{
    // With a presenter selected there is no issuer. The window is shown directly, without the main
    // window's command.
    Selecciona(ArbolPresentador, 1);
    TfrmLibrados *v = App().frmLibrados;
    v->show();
    EXPECT_EQ(v->lstLibrados->topLevelItemCount(), 0);
    EXPECT_EQ(v->Estado(), 0) << "no new drawee without an issuer";
    EXPECT_FALSE(v->cbtAlta->isEnabled());
    // Calling the add slot directly must still leave Estado 0.
    v->cbtAltaClick();
    EXPECT_EQ(v->Estado(), 0);
    v->hide();

    // Removing drawee 3 leaves issuer 2 with no CSB58 drawee.
    ASSERT_TRUE(arranque::Ejecuta("DELETE FROM [Librados( Datos )] WHERE Id_librado=3"));
    Selecciona(ArbolEmisor, 2);
    ConVentana([&](TfrmLibrados *v) {
        EXPECT_EQ(v->Estado(), 1) << "no CSB58 drawee: a new one at once";
        EXPECT_TRUE(v->panelCSB58->isVisible());
        EXPECT_FALSE(v->panelCSB19->isVisible());
        EXPECT_EQ(cp1252::fromQString(v->lblTitular->text()).rfind(Texto(307), 0), 0u);
        QTest::keyClicks(v->txtCodReferencia, "S1");
        QTest::keyClicks(v->txtLibrado, "Sin cuenta");
        QTest::keyClicks(v->txtLocalidadDeudor58, "Sabadell");
        QTest::keyClicks(v->txtDomicilioDeudor58, "Calle 1");
        QTest::keyClicks(v->txtCPDeudor58, "08208");
        QTest::keyClicks(v->txtLocalidadReceptor58, "Barcelona");
        QTest::keyClicks(v->txtCPReceptor58, "08");
        v->cbtOK->click();
        EXPECT_EQ(v->Estado(), 0);
    });
    const std::string nuevo = "SELECT * FROM [Librados( Datos )] WHERE Codigo_referencia='S1'";
    // The drawee is stored with 20 zeros as its account.
    EXPECT_EQ(Valor(nuevo, "Cuenta"), "00000000000000000000");
    EXPECT_EQ(Valor(nuevo, "Cod_provincia_ordenante"), "08");
    // It is stored under issuer 2, the one selected.
    EXPECT_EQ(Valor(nuevo, "Id_emisor"), "2");
}

// A drawee earlier builds stored with "`" for "'" is no duplicate of itself, and digits that do
// not match the account (a mistyped 0200051332) store nothing until retyped at the cursor.
TEST_F(VentanaLibrados, AChangedDraweeIsStoredOnceTheBankReadsItsReferenceAndItsDigitsMatch)
{
    // The reference as earlier builds wrote it.
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Librados( Datos )] SET Codigo_referencia='O`NEIL' WHERE Id_librado=1"));
    Selecciona(ArbolEmisor, 1);
    RespondeCajas cajas;
    ConVentana([&](TfrmLibrados *v) {
        Elige(v, "O`NEIL");
        // A reference with a quote and "!", check digits 99, and an account ending 323.
        for (const auto &[caja, texto] :
             {std::pair{v->txtCodReferencia, "'!"}, {v->txtDC, "99"}, {v->txtCuenta, "0200051323"}}) {
            caja->setFocus();
            caja->selectAll();
            QTest::keyClicks(caja, texto);
        }
        // Return in the account field asks to store the change.
        QTest::keyClick(v->txtCuenta, Qt::Key_Return);
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        // The first refusal names the signs the bank reads as blanks and sends focus to the
        // reference.
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), FormateaTexto(Texto(889), "'!"))
            << "signs the bank reads as blanks";
        ASSERT_TRUE(Activa(v));
        EXPECT_EQ(QApplication::focusWidget(), v->txtCodReferencia);
        v->txtCodReferencia->selectAll();
        // O'NEIL with a quote is not refused as a duplicate of the stored O`NEIL.
        QTest::keyClicks(v->txtCodReferencia, "O'NEIL");
        QTest::keyClick(v->txtCodReferencia, Qt::Key_Return);
        ASSERT_EQ(cajas.Vistas.size(), 2u);
        // Text 828: the digits 99 do not match bank 2100, branch 0418 and account 0200051323.
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas[1].texto), Texto(828));
        EXPECT_EQ(v->Estado(), 2) << "nothing stored";
        ASSERT_TRUE(Activa(v));
        // Focus goes to the check digits, which still read 99.
        EXPECT_EQ(QApplication::focusWidget(), v->txtDC);
        EXPECT_EQ(Caja(v->txtDC), "99") << "as typed";
        // Typing 42 there gives the matching digits, and Return then stores the drawee.
        QTest::keyClicks(v->txtDC, "42");
        QTest::keyClick(v->txtDC, Qt::Key_Return);
    });
    const std::string librado = "SELECT * FROM [Librados( Datos )] WHERE Id_librado=1";
    EXPECT_EQ(Valor(librado, "Codigo_referencia"), "O'NEIL");
    // 2100 0418 42 0200051323: the digits match the account as retyped.
    EXPECT_EQ(Valor(librado, "Cuenta"), "21000418420200051323");
}

// A drawee whose name reads "NULL" (a surname, or another program's) is shown as stored in
// the drawee window, its list and the bill editor, and goes on as it is when another of its
// fields changes and when it is billed.
TEST_F(VentanaLibrados, ANameThatReadsNullIsShownChangedAndBilledAsStored)
{
    // Stored as the four letters NULL, a text, not SQL NULL.
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Librados( Datos )] SET Razon_social='NULL' WHERE Id_librado=1"));
    RespondeCajas cajas;
    Selecciona(ArbolEmisor, 1);
    ConVentana([&](TfrmLibrados *v) {
        Elige(v, "R1");
        EXPECT_EQ(TextoFila(v->lstLibrados, "R1", TfrmLibrados::ColCodigo, TfrmLibrados::ColNombre), "NULL");
        EXPECT_EQ(Caja(v->txtLibrado), "NULL");
        // This drawee has no town, and the field shows empty.
        EXPECT_EQ(Caja(v->txtLocalidad), "") << "a missing town";
        v->txtLocalidad->setFocus();
        QTest::keyClicks(v->txtLocalidad, "Soria");
        QTest::keyClick(v->txtLocalidad, Qt::Key_Return);
        // Return on the town stores the change, and the name stays NULL.
        EXPECT_EQ(v->Estado(), 0) << "stored";
    });
    const std::string librado = "SELECT Razon_social || ' / ' || Localidad AS R FROM [Librados( Datos )] WHERE "
                                "Id_librado=1";
    // || joins the name and the town, so the row reads "NULL / Soria".
    EXPECT_EQ(Valor(librado, "R"), "NULL / Soria");

    Selecciona(ArbolRemesa, 1);
    AlMostrarse<TFormEditDocumentos>([&](TFormEditDocumentos *e) {
        e->cbtLibrado->click();
        EXPECT_EQ(TextoFila(e->lstLibrados, "R1", 1, 2), "NULL") << "the editor's drawee list";
        e->cbtCancel->click(); // closes the list
        e->txtCodReferencia->setFocus();
        QTest::keyClicks(e->txtCodReferencia, "R1");
        // Tab from the reference loads the drawee, and the wait lasts until its name shows.
        QTest::keyClick(e->txtCodReferencia, Qt::Key_Tab);
        EXPECT_TRUE(QTest::qWaitFor([e] { return !e->txtLibrado->text().isEmpty(); }));
        EXPECT_EQ(Caja(e->txtLibrado), "NULL");
        QTest::keyClicks(e->txtImporte, "5");
        // Return on the amount saves the bill. Cancel then closes the editor, and done ends it if
        // it is still visible.
        QTest::keyClick(e->txtImporte, Qt::Key_Return);
        e->cbtCancel->click();
        if (e->isVisible())
            e->done(QDialog::Rejected);
    });
    m->cbtAlta->trigger();
    // No box was shown at any step.
    EXPECT_TRUE(cajas.Vistas.empty());
    // One bill of 5 for drawee 1 in batch 1.
    EXPECT_EQ(Filas("[Documentos()] WHERE Id_remesa=1 AND Id_librado=1 AND Importe=5"), 1) << "billed";
    // Billing the drawee leaves its stored name and town as they were.
    EXPECT_EQ(Valor(librado, "R"), "NULL / Soria");
}

TEST_F(VentanaLibrados, TheListsArrowsMoveTheSelectionAndTheDraweeShown)
{
    Selecciona(ArbolEmisor, 1);
    ConVentana([&](TfrmLibrados *v) {
        const std::vector<std::string> codigos = Codigos(v);
        // The test needs issuer 1 to have exactly two drawees.
        ASSERT_EQ(codigos.size(), 2u);
        v->lstLibrados->setFocus();
        // Down from row 0 goes to row 1, Home back to 0, and End to the last row, 1.
        for (const auto &[tecla, fila] : {std::pair{Qt::Key_Down, 1}, {Qt::Key_Home, 0}, {Qt::Key_End, 1}}) {
            QTest::keyClick(v->lstLibrados, tecla);
            // Each key moves both the selection and the drawee the fields show.
            EXPECT_EQ(Seleccion(v), codigos[fila] + ";") << tecla;
            EXPECT_EQ(Caja(v->txtCodReferencia), codigos[fila]) << tecla;
        }
    });
}

// Scrolled on a screen smaller than itself, the window keeps the focus it gave itself: the
// reference of the new drawee it starts.
TEST_F(VentanaLibrados, ScrolledOnASmallScreenItKeepsItsFocus)
{
    // With no drawee for issuer 2, the window starts a new one as soon as it opens.
    ASSERT_TRUE(arranque::Ejecuta("DELETE FROM [Librados( Datos )] WHERE Id_librado=3"));
    Selecciona(ArbolEmisor, 2);
    ConVentana([](TfrmLibrados *v) {
        // A QScrollArea child is present when the window is larger than the screen.
        EXPECT_NE(v->findChild<QScrollArea *>(), nullptr) << "larger than this screen";
        EXPECT_EQ(QApplication::focusWidget(), v->txtCodReferencia);
    });
}

TEST_F(VentanaLibrados, SearchContinuesAfterItsHitAndEscapeClosesUnasked)
{
    Selecciona(ArbolEmisor, 1);
    ConVentana([&](TfrmLibrados *v) {
        // Answers in order: Ok to the first box, Ok to the second, No to any third.
        RespondeCajas cajas({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::No});
        // With nothing to search for yet, the search shows text 632.
        v->BTNBusquedaClick();
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), Texto(632));
        QTest::keyClicks(v->TXTBuscar, "R");
        // F3 finds R1, then R2. The third F3 finds nothing after R2, shows text 617 and leaves R2
        // selected. The fourth starts again from R1.
        const std::vector<std::string> esperadas = {"R1;", "R2;", "R2;", "R1;"};
        for (const std::string &esperada : esperadas) {
            QTest::keyClick(v, Qt::Key_F3);
            EXPECT_EQ(Seleccion(v), esperada);
        }
        ASSERT_EQ(cajas.Vistas.size(), 2u);
        // 617 is shown once, not at every later F3.
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas[1].texto), Texto(617)) << "after the last hit, once";

        v->lstLibrados->setFocus();
        // Escape in the list closes the window without a question, since nothing was typed.
        QTest::keyClick(v->lstLibrados, Qt::Key_Escape);
        EXPECT_EQ(cajas.Vistas.size(), 2u) << "nothing typed, nothing asked";
        EXPECT_FALSE(v->isVisible());
    });
}

// A drawee that delete keeps (No, by Return, or one of its bills held elsewhere) stays
// selected and shown, and Escape then closes the window without asking, as nothing was typed.
TEST_F(VentanaLibrados, ADraweeDeleteKeepsStaysShownAndEscapeClosesUnasked)
{
    // Adds bills so that drawee 2 has two, which makes its delete ask about them.
    ASSERT_TRUE(arranque::Ejecuta(rejillas::RecibosEnSerie(1, 2, 2, 1)));
    const struct {
        const char *porque;
        std::vector<QMessageBox::StandardButton> respuestas;
        std::vector<std::string> textos;
    } casos[] = {
        {"No, by Return", {QMessageBox::NoButton}, {Texto(306)}},
        {"Yes, a bill held", {QMessageBox::Yes, QMessageBox::Ok}, {Texto(306), Texto(651)}},
    };
    Selecciona(ArbolEmisor, 1);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porque);
        ConVentana([&](TfrmLibrados *v) {
            Elige(v, "R2");
            v->lstLibrados->setFocus();
            RespondeCajas cajas(c.respuestas);
            // Delete in the list first asks with text 306.
            QTest::keyClick(v->lstLibrados, Qt::Key_Delete);
            std::vector<std::string> textos;
            for (const CajaVista &caja : cajas.Vistas)
                textos.push_back(cp1252::fromQString(caja.texto));
            EXPECT_EQ(textos, c.textos);
            EXPECT_EQ(Seleccion(v), "R2;");
            EXPECT_EQ(Caja(v->txtCodReferencia), "R2");
            EXPECT_EQ(v->Estado(), 0);
            QTest::keyClick(v->lstLibrados, Qt::Key_Escape);
            // Escape adds no box to those already seen.
            EXPECT_EQ(cajas.Vistas.size(), c.textos.size()) << "nothing typed, nothing asked";
            EXPECT_FALSE(v->isVisible());
        });
        EXPECT_EQ(Filas("[Documentos()] WHERE Id_librado=2"), 2);
        // Holds drawee 2's bills for the second case, so Yes there must fail.
        ASSERT_TRUE(arranque::Ejecuta("UPDATE [Documentos()] SET Block=1 WHERE Id_librado=2"));
    }
    // R2 survives both cases.
    EXPECT_EQ(Filas("[Librados( Datos )] WHERE Id_librado=2"), 1);
}

// A drawee being typed goes only on the user's Yes: Escape, then Return or Escape, keep it.
TEST_F(VentanaLibrados, ReturnAndEscapeToTheQuestionKeepATypedDrawee)
{
    Selecciona(ArbolEmisor, 1);
    ConVentana([&](TfrmLibrados *v) {
        v->cbtAltaClick();
        QTest::keyClicks(v->txtCodReferencia, "N7");
        // NoButton answers the first question as Return would, and Escape the second; both keep
        // the drawee.
        RespondeCajas cajas({QMessageBox::NoButton, QMessageBox::Escape}); // Return, Escape
        for (int vez = 0; vez < 2; ++vez)
            QTest::keyClick(v->txtCodReferencia, Qt::Key_Escape);
        EXPECT_EQ(cajas.Vistas.size(), 2u);
        EXPECT_EQ(v->Estado(), 1);
        // The focus and the typed code stay as they were.
        EXPECT_EQ(v->focusWidget(), v->txtCodReferencia);
        EXPECT_EQ(Caja(v->txtCodReferencia), "N7");
    });
}

TEST_F(VentanaLibrados, AReloadKeepsSelectionAndStateAndTheChangeStaysWithItsDrawee)
{
    Selecciona(ArbolEmisor, 1);
    ConVentana([&](TfrmLibrados *v) {
        Elige(v, "R2");
        EXPECT_EQ(Caja(v->txtCodReferencia), "R2");
        v->txtLibrado->selectAll();
        QTest::keyClicks(v->txtLibrado, "Bravo SA");
        // Estado 2: R2 is being changed.
        EXPECT_EQ(v->Estado(), 2);
        // A0 is added by SQL, and a reload is then asked for.
        ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Librados( Datos )] (Id_librado,Id_emisor,Codigo_referencia,"
                                      "Razon_social,Cuenta) VALUES (8,1,'A0','Antes','21000418450200051332')"));
        Avisa(0);
        EXPECT_EQ(Codigos(v).size(), 3u) << "reloaded";
        EXPECT_EQ(v->Estado(), 2);
        EXPECT_EQ(Caja(v->txtLibrado), "Bravo SA");
        // After the reload the list stays disabled while the change runs.
        EXPECT_FALSE(v->lstLibrados->isEnabled());
        // R2 stays selected though the list now holds three drawees.
        EXPECT_EQ(Seleccion(v), "R2;");
        // OK stores the typed name on R2, the drawee the change began on.
        v->cbtOK->click();
        EXPECT_EQ(v->Estado(), 0);

        Elige(v, "R1");
        v->txtLibrado->selectAll();
        QTest::keyClicks(v->txtLibrado, "Perdido");
        // Drawee 1 is deleted under the change, and a reload is then asked for.
        ASSERT_TRUE(arranque::Ejecuta("DELETE FROM [Librados( Datos )] WHERE Id_librado=1"));
        Avisa(0);
        EXPECT_EQ(v->Estado(), 2);
        RespondeCajas cajas;
        v->cbtOK->click();
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        // Text 650, and nothing is written, because the drawee being changed is gone.
        EXPECT_EQ(cp1252::fromQString(cajas.Vistas[0].texto), Texto(650));
        EXPECT_EQ(v->Estado(), 0);
    });
    EXPECT_EQ(Valor("SELECT * FROM [Librados( Datos )] WHERE Id_librado=2", "Razon_social"), "Bravo SA");
    EXPECT_EQ(Valor("SELECT * FROM [Librados( Datos )] WHERE Id_librado=8", "Razon_social"), "Antes");
    EXPECT_EQ(Filas("[Librados( Datos )] WHERE Razon_social='Perdido'"), 0) << "a drawee gone is not written";
}

// The other copy's drawee window, as its lock and its accepted change: a change starts only
// on a drawee no other copy is changing and as it is stored, and while it runs the other copy
// cannot start its own; neither writes over what the other accepted.
TEST_F(VentanaLibrados, TwoCopiesNeverChangeOneDraweeAtOnce)
{
    const struct {
        const char *otra; // the other copy's lock, or its accepted change as SQL
        int aviso, estado;
        const char *nombre;
    } casos[] = {
        {"bloquea librado 2 0", 650, 0, "Bravo & Hijos"},
        {"UPDATE [Librados( Datos )] SET Razon_social='Bravo SA' WHERE Id_librado=2", 943, 0, "Bravo SA"},
        {"", 0, 2, "Bravo SA"},
    };
    Selecciona(ArbolEmisor, 1);
    ConVentana([&](TfrmLibrados *v) {
        for (const auto &c : casos) {
            Elige(v, "R2");
            // A case text starting with UPDATE is run as SQL. Any other non-empty text is sent to
            // the other copy, which must answer 1.
            if (std::string(c.otra).rfind("UPDATE", 0) == 0)
                ASSERT_TRUE(arranque::Ejecuta(c.otra));
            else if (*c.otra)
                ASSERT_EQ(copia->Pide(c.otra), "1");
            RespondeCajas cajas;
            // insert() stands for typing in the address, which is where a change begins.
            v->txtDireccion->insert(QStringLiteral("Calle Nueva"));
            ASSERT_EQ(cajas.Vistas.size(), c.aviso ? 1u : 0u) << c.otra;
            EXPECT_TRUE(!c.aviso || cp1252::fromQString(cajas.Vistas[0].texto) == Texto(c.aviso)) << c.otra;
            EXPECT_EQ(v->Estado(), c.estado) << c.otra;
            EXPECT_EQ(Caja(v->txtLibrado), c.nombre) << c.otra;
            // The other copy tries to take R2 and gets "0" only while this copy is changing it.
            const std::string suya = copia->Pide("bloquea librado 2 0");
            EXPECT_EQ(suya, c.estado == 2 ? "0" : "1") << c.otra << ": the other copy starts its change";
            // The other copy's lock is dropped, so the next case starts with R2 free.
            if (suya == "1")
                copia->Pide("desbloquea librado 2");
        }
        // Stores the third case's change, which began from Bravo SA.
        v->cbtOK->click();
    });
    // Bravo SA from the other copy's change, and the address typed here.
    EXPECT_EQ(Valor("SELECT Razon_social || ' / ' || Direccion AS R FROM [Librados( Datos )] WHERE Id_librado=2", "R"),
              "Bravo SA / Calle Nueva");
}

TEST_F(VentanaLibrados, DeleteTakesTheKeysAtItsStartAndEachDraweeGoesWithItsBillsOrNotAtAll)
{
    // Gives drawees 1 and 2 bills, two of them for drawee 2.
    ASSERT_TRUE(arranque::Ejecuta(rejillas::RecibosEnSerie(1, 4, 1, 2)));
    // Drawee 8 has no bills, so it raises no question about bills.
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Librados( Datos )] (Id_librado,Id_emisor,Codigo_referencia,"
                                  "Razon_social,Cuenta) VALUES (8,1,'R8','Sin recibos','21000418450200051332')"));
    // The first bill of drawee 2 is held, so drawee 2 must not be deleted, and neither must any of
    // its bills.
    const std::string retenido = Valor("SELECT MIN(Id_documento) AS D FROM [Documentos()] WHERE Id_librado=2", "D");
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Documentos()] SET Block=1 WHERE Id_documento=" + retenido));
    Selecciona(ArbolEmisor, 1);
    ConVentana([&](TfrmLibrados *v) {
        // Every drawee is selected before the delete starts.
        v->lstLibrados->selectAll();
        std::vector<std::string> vistas;
        // Records each box's text and answers Yes when the box offers more than one button, Ok
        // otherwise.
        Respondedor<QMessageBox> respuestas([&](QMessageBox *caja) {
            vistas.push_back(cp1252::fromQString(caja->text()));
            if (vistas.size() == 1) {
                // R7 is added while the first question is open.
                ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Librados( Datos )] (Id_librado,Id_emisor,"
                                              "Codigo_referencia,Razon_social,Cuenta) VALUES (7,1,'R7','Nuevo',"
                                              "'21000418450200051332')"));
                Avisa(0); // selects all of the reloaded list again
            }
            caja->button(caja->buttons().size() > 1 ? QMessageBox::Yes : QMessageBox::Ok)->click();
        });
        v->cbtBaja->click();
        // Questions for R1 and R2, which have bills, and one 651 for R2's held bill. R8 raises
        // none.
        EXPECT_EQ(vistas, (std::vector<std::string>{Texto(306), Texto(306), Texto(651)}))
            << "two drawees with bills asked, one failure said once";
        // R7 came after the delete began and is left, because the drawees to delete were taken at
        // its start.
        EXPECT_EQ(Ordenados(Codigos(v)), (std::vector<std::string>{"R2", "R7"}));
        // R2 stays listed but is no longer selected.
        EXPECT_EQ(Seleccion(v).find("R2"), std::string::npos) << "the one kept is deselected";
    });
    EXPECT_EQ(Filas("[Librados( Datos )] WHERE Id_librado IN (1,8)"), 0);
    EXPECT_EQ(Filas("[Documentos()] WHERE Id_librado=1"), 0) << "its bills went with it";
    EXPECT_EQ(Filas("[Librados( Datos )] WHERE Id_librado IN (2,7)"), 2) << "R7 came during the question";
    EXPECT_EQ(Filas("[Documentos()] WHERE Id_librado=2"), 2) << "a held bill keeps its drawee and the others";
}

} // namespace
