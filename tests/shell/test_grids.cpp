// The main window's grids on the real database: what each level shows, the display forms,
// the question before a large load, title-click sorting, the totals panel, the batch totals
// writer, the multi-user selection of a batch and the records of the editors.
#include "rejillas.h"

#include "Frmmsg.h"
#include "Totalesremesa.h"
#include "entorno.h"
#include "ventanas.h"

#include <QLabel>
#include <QScrollBar>

namespace {

using rejillas::Rejillas;
using rejillas::Texto;

// The four bills of batch 1: an active one, a deactivated one without due date, one refused
// by an import and another active one.
const char *const kRecibos[] = {
    "INSERT INTO [Documentos()] (Id_documento,Id_remesa,Id_librado,Importe,Contravalor,F_vencimiento,Activo) "
    "VALUES (1,1,2,1234.5,205399,'2024/03/31',1)",
    "INSERT INTO [Documentos()] (Id_documento,Id_remesa,Id_librado,Importe,Contravalor,Activo) "
    "VALUES (2,1,1,10,1664,0)",
    "INSERT INTO [Documentos()] (Id_documento,Id_remesa,Id_librado,Importe,Contravalor,F_vencimiento,Activo,"
    "Situacion) VALUES (3,1,1,99,16472,'2024/04/30',0,1)",
    "INSERT INTO [Documentos()] (Id_documento,Id_remesa,Id_librado,Importe,Contravalor,F_vencimiento,Activo) "
    "VALUES (4,1,2,0.5,83,'2024/05/31',1)",
};

// Fixture for every test below: it runs the base setup, then inserts the four bills of batch 1
// described above. Each test therefore starts from the same rows.
class Grids : public Rejillas {
protected:
    void SetUp() override
    {
        // The base setup runs first. If an insert fails, ASSERT_TRUE ends SetUp with a fatal
        // failure and the statement in the message, so gtest skips the test body.
        Rejillas::SetUp();
        for (const char *sql : kRecibos)
            ASSERT_TRUE(arranque::Ejecuta(sql)) << sql;
    }
    // A member, so it is built before SetUp and lives until the fixture is destroyed.
    entorno::Regional regional{true};
};

// Collects row 0 of each column through Texto. The tests read row 0 as the titles and rows 1 and
// on as data.
std::vector<std::string> Titulos(const QTableView *grid)
{
    std::vector<std::string> t;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        t.push_back(Texto(grid, 0, c));
    return t;
}

// Indices of hidden columns in ascending order. It is empty when all are shown, as the first three
// cases expect.
std::vector<int> Ocultas(const QTableView *grid)
{
    std::vector<int> c;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        if (grid->isColumnHidden(i))
            c.push_back(i);
    return c;
}

// For each tree level it selects one node and checks that only that level's panel is shown, along
// with its titles, hidden columns and caption. The totals panel shows only from the batch level
// down. Batches 1 and 3 differ only in column 2, hidden for the CSB19 batch and shown for the
// CSB58 one.
TEST_F(Grids, EachLevelShowsItsGridTitlesAndColumns)
{
    const struct {
        int nivel, id;
        QWidget *panel;
        QTableView *grid;
        std::vector<std::string> titulos;
        std::vector<int> ocultas;
        const char *titulo;
        bool totales;
    } casos[] = {
        {ArbolEmpresa, 1, m->panelGrdEmpresas, m->lstGridPresentadores,
         {" ", "Nif", "Sufijo", "Presentador", "Tipo de orden"}, {},
         "       [-----]Presentadores de Empresa", false},
        {ArbolPresentador, 1, m->panelGrdEmisores, m->lstGridEmisores, {" ", "Nif", "Cuenta de abono", "Emisor"}, {},
         "       [CSB19] Emisores de (CSB19) Norte", false},
        {ArbolEmisor, 1, m->panelGrdRemesas, m->lstGridRemesas,
         {" ", " ", " ", "Descripci\xF3n", "F. Alta", "Emisi\xF3n", "Importe", "Contravalor"}, {},
         "       [CSB19] Remesas de Emisor A", true},
        {ArbolRemesa, 1, m->panelGrdDocumentos, m->lstGridDocumentos,
         {" ", " ", "Vencimiento", "Librado", "Cuenta", "Importe", " ", "Contravalor", ""}, {2, 6, 8},
         "             [CSB19] Recibos de Enero", true},
        {ArbolRemesa, 3, m->panelGrdDocumentos, m->lstGridDocumentos,
         {" ", " ", "Vencimiento", "Librado", "Cuenta", "Importe", " ", "Contravalor", ""}, {6, 8},
         "             [CSB58] Recibos de Marzo", true},
    };
    for (const auto &c : casos) {
        Selecciona(c.nivel, c.id);
        const std::string que = c.titulo;
        // Exactly one of the four panels may be visible: the one the case names.
        for (QWidget *panel : {m->panelGrdEmpresas, m->panelGrdEmisores, m->panelGrdRemesas, m->panelGrdDocumentos})
            EXPECT_EQ(panel->isHidden(), panel != c.panel) << que;
        EXPECT_EQ(Titulos(c.grid), c.titulos) << que;
        EXPECT_EQ(Ocultas(c.grid), c.ocultas) << que;
        // The first QLabel found in the panel is taken as its caption, and its leading spaces are
        // compared exactly.
        const QLabel *titulo = c.panel->findChild<QLabel *>();
        EXPECT_EQ(cp1252::fromQString(titulo->text()), c.titulo);
        EXPECT_EQ(m->panelBottom->isHidden(), !c.totales) << que;
    }
    // Showing the company anew hides the totals, whatever level was selected before.
    m->MuestraEmpresa(1);
    EXPECT_TRUE(m->panelBottom->isHidden()) << "a new login shows no grid and no totals";
    EXPECT_EQ(cp1252::fromQString(m->LBNumDesactivos->text()), "N\xBA Desactivadas");
}

TEST_F(Grids, CellsShowTheDisplayForms)
{
    Selecciona(ArbolEmisor, 1);
    const QTableView *remesas = m->lstGridRemesas;
    // Data rows are 1 and 2 through Texto. Row 0 holds the titles.
    ASSERT_EQ(remesas->model()->rowCount(), 2);
    // The currency decides the number form. The EUR batch shows "1.234,50" with decimals and its
    // counter-value "205.399" without them. The ESP batch shows "1.000" without decimals and its
    // counter-value "6,01" with two. "NULL" in column 2 marks a batch not yet generated.
    const std::vector<std::string> enero = {"1", "EUR", "NULL", "Enero", "15/01/2024", "TRUE", "1.234,50", "205.399"};
    const std::vector<std::string> febrero = {"2",          "ESP",   "20/02/2024", "Febrero",
                                              "01/02/2024", "FALSE", "1.000",      "6,01"};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(Texto(remesas, 1, c), enero[size_t(c)]) << "column " << c;
        EXPECT_EQ(Texto(remesas, 2, c), febrero[size_t(c)]) << "column " << c;
    }
    // How the batch grid draws its coded cells.
    const struct {
        int columna;
        const char *valor;
        int imagen;
        const char *texto;
    } aspectos[] = {
        {1, "ESP", ImagenGridPesetas, " "},        {1, "EUR", ImagenGridEuros, " "},
        {2, "NULL", ImagenRemesaSinGenerar, " "},  {2, "20/02/2024", ImagenRemesaGenerada, " "},
        {5, "TRUE", -1, "Con emisi\xF3n"},         {5, "FALSE", -1, "Sin emisi\xF3n"},
        {3, "Enero", -1, " Enero"},
    };
    for (const auto &a : aspectos) {
        // Maps a stored value of a column to an image and a replacement text. An image of -1 means
        // text only, as for the issue flag and the description, which gains a leading space.
        const AspectoCelda aspecto = GetAspectoCelda(GridRemesas, a.columna, QString::fromLatin1(a.valor));
        EXPECT_EQ(aspecto.imagen, a.imagen) << a.valor;
        EXPECT_EQ(cp1252::fromQString(aspecto.texto), a.texto) << a.valor;
    }

    Selecciona(ArbolRemesa, 1);
    // The count includes the refused bill, though the totals later leave it out.
    ASSERT_EQ(m->NumFilasRecibos, 4);
    // By drawee name: the accented A among the A's, then by key.
    const std::vector<std::vector<std::string>> filas = {
        {"2", "FALSE", "", "\xC1lvarez", "2100-0418-45-0200051332", "10,00", "EUR", "1.664", ""},
        {"3", "Err", "30/04/2024", "\xC1lvarez", "2100-0418-45-0200051332", "99,00", "EUR", "16.472", ""},
        {"1", "TRUE", "31/03/2024", "Bravo & Hijos", "2059-0060-21-2084518352", "1.234,50", "EUR", "205.399", ""},
        {"4", "TRUE", "31/05/2024", "Bravo & Hijos", "2059-0060-21-2084518352", "0,50", "EUR", "83", ""},
    };
    // Row 1 alone carries "SEL" after its column 8 text: the first row is marked as selected. Bill
    // 2 has no due date, so its cell is empty. Bill 3 shows "Err" in the state column.
    for (int f = 1; f <= 4; ++f)
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(Texto(m->lstGridDocumentos, f, c), filas[size_t(f - 1)][size_t(c)] + (f == 1 && c == 8 ? "SEL" : ""))
                << "row " << f << " column " << c;
    // The state column draws each of the three state texts with its own image.
    const struct {
        const char *valor;
        int imagen;
    } estados[] = {{"TRUE", ImagenReciboActivo}, {"FALSE", ImagenReciboInactivo}, {"Err", ImagenReciboErroneo}};
    for (const auto &e : estados)
        EXPECT_EQ(GetAspectoCelda(GridRecibos, 1, QString::fromLatin1(e.valor)).imagen, e.imagen) << e.valor;

    // Batch 3 is the CSB58 one. The new bill points at drawee 3, and RefrescaRecibos reloads the
    // grid so the row appears in row 1.
    Selecciona(ArbolRemesa, 3);
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Contravalor) "
                                  "VALUES (3,3,1,166)"));
    m->RefrescaRecibos();
    EXPECT_EQ(Texto(m->lstGridDocumentos, 1, 4), "0000-0000-00-0000000000") << "a CSB58 drawee without account";
}

// A company's two presenters alike but for their order type (the CSB58 one stored in lower
// case by an older build): the grid tells them apart as the tree does.
TEST_F(Grids, ThePresentersGridShowsEachOnesOrderType)
{
    // Makes presenter 2 equal to presenter 1 in NIF, suffix and name, leaving only the lower-case
    // order type as a difference. The tree is then reloaded for company 1 before selecting it.
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [_Presentadores( Datos )] SET Id_nif='B11111111', Sufijo='000', "
                                  "Razon_social='Norte', Id_orden='csb58' WHERE Id_presentador=2"));
    m->CargaArbol("1");
    Selecciona(ArbolEmpresa, 1);
    std::vector<std::string> filas;
    for (int f = 1; f <= m->lstGridPresentadores->rowCount(); ++f)
        filas.push_back(Texto(m->lstGridPresentadores, f, 0) + " " + Texto(m->lstGridPresentadores, f, 4));
    // Sorted so the check does not depend on the grid's row order. Column 4 shows the lower-case
    // "csb58" as "CSB58".
    std::sort(filas.begin(), filas.end());
    EXPECT_EQ(filas, (std::vector<std::string>{"1 CSB19", "2 CSB58"}));
    EXPECT_FALSE(m->lstGridPresentadores->isColumnHidden(4));
}

// The threshold is strict. Issuer 1 with 1000 batches loads without a question. Issuer 2 with 1001
// asks once: No leaves the grid empty, and Yes loads all 1001 rows.
TEST_F(Grids, MoreThanAThousandRowsAskOnceBeforeTheFirstRow)
{
    // Builds one INSERT that uses a recursive CTE to generate 1 to cuantas rows for the issuer,
    // each described as 'R' followed by its number.
    auto remesas = [](int emisor, int cuantas) {
        return "INSERT INTO [Remesas()] (Id_emisor,Id_moneda,Descripcion) WITH RECURSIVE n(i) AS (SELECT 1 "
               "UNION ALL SELECT i+1 FROM n WHERE i<" +
               std::to_string(cuantas) + ") SELECT " + std::to_string(emisor) + ",'EUR','R' || i FROM n";
    };
    // Issuer 1 has 2 batches already: 998 more make 1000; issuer 2 has 1 and gets 1000 more.
    ASSERT_TRUE(arranque::Ejecuta(remesas(1, 998)));
    ASSERT_TRUE(arranque::Ejecuta(remesas(2, 1000)));
    m->MuestraEmpresa(1);
    const struct {
        int emisor;
        QMessageBox::StandardButton respuesta;
        int preguntas, filas;
    } casos[] = {
        {1, QMessageBox::Yes, 0, 1000},
        {2, QMessageBox::No, 1, 0},
        {2, QMessageBox::Yes, 1, 1001},
    };
    for (const auto &c : casos) {
        Selecciona(ArbolPresentador, c.emisor); // elsewhere first, so that the issuer loads anew
        int filasAlPreguntar = -1;
        std::string titulo;
        // The answerer counts the boxes shown. For each one it records the grid's row count and
        // the title at that moment, then clicks the case's button.
        Respondedor<QMessageBox> respondedor([&](QMessageBox *caja) {
            filasAlPreguntar = m->lstGridRemesas->rowCount();
            titulo = cp1252::fromQString(caja->windowTitle());
            caja->button(c.respuesta)->click();
        });
        Selecciona(ArbolEmisor, c.emisor);
        EXPECT_EQ(respondedor.Veces(), c.preguntas) << "issuer " << c.emisor;
        EXPECT_EQ(m->lstGridRemesas->rowCount(), c.filas) << "issuer " << c.emisor;
        if (c.preguntas) {
            EXPECT_EQ(filasAlPreguntar, 0) << "asked before the first row";
            // The count is joined to the text without a space, as the window title shows it.
            EXPECT_EQ(titulo, "Dispuesto a pintar1001 Registros en grid");
        }
    }
}

// Clicking a title sorts ascending, and each further click on the same column flips the direction.
// ColumnaAsc and ColumnaDesc hold the sorted column for the current direction, with -1 for the
// other.
TEST_F(Grids, TitleClicksSortAscendingDescendingAscending)
{
    // Batch 4 adds an EUR amount of 1000 to tie with batch 2's 1000 pesetas.
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Remesas()] (Id_remesa,Id_emisor,Id_moneda,Descripcion,"
                                  "Importe_total) VALUES (4,1,'EUR','Abril',1000)"));
    m->MuestraEmpresa(1);
    Selecciona(ArbolEmisor, 1);
    auto columna = [this](int c) {
        std::vector<std::string> v;
        for (int f = 1; f <= m->lstGridRemesas->rowCount(); ++f)
            v.push_back(Texto(m->lstGridRemesas, f, c));
        return v;
    };
    const std::vector<std::string> asc = {"Abril", "Enero", "Febrero"}, desc = {"Febrero", "Enero", "Abril"};
    const std::vector<std::string> esperadas[] = {asc, desc, asc};
    for (const auto &esperada : esperadas) {
        ClicTitulo(m->lstGridRemesas, 3);
        EXPECT_EQ(columna(3), esperada);
    }
    EXPECT_EQ(m->ColumnaAsc[GridRemesas], 3);
    EXPECT_EQ(m->ColumnaDesc[GridRemesas], -1);
    // 1000 pesetas and 1000.00 euros: equal amounts, then by currency in the same direction.
    ClicTitulo(m->lstGridRemesas, 6);
    // Ascending by amount gives 2 (1000 ESP), 4 (1000 EUR), then 1 (1234,50). Descending reverses
    // all three, the currency tie included.
    EXPECT_EQ(columna(0), (std::vector<std::string>{"2", "4", "1"}));
    ClicTitulo(m->lstGridRemesas, 6);
    EXPECT_EQ(columna(0), (std::vector<std::string>{"1", "4", "2"}));
    EXPECT_EQ(m->ColumnaDesc[GridRemesas], 6);

    Selecciona(ArbolRemesa, 1);
    // Column 5 is the bill amount. Ascending puts bill 4 (0,50) first, and the second click puts
    // bill 1 (1234,50) first.
    ClicTitulo(m->lstGridDocumentos, 5);
    EXPECT_EQ(Texto(m->lstGridDocumentos, 1, 0), "4") << "smallest amount first";
    EXPECT_EQ(Marcadas(), std::vector<int>{1}) << "a re-sort marks the first row";
    ClicTitulo(m->lstGridDocumentos, 5);
    EXPECT_EQ(Texto(m->lstGridDocumentos, 1, 0), "1");
    const std::string sql = m->SQLRecibos;
    // Column 6 is hidden. Ordering on it changes neither the SQL nor the recorded descending
    // column.
    m->OrdenaGrid(GridRecibos, 6);
    EXPECT_EQ(m->SQLRecibos, sql) << "the hidden currency column does not sort";
    EXPECT_EQ(m->ColumnaDesc[GridRecibos], 5);
    Selecciona(ArbolRemesa, 3);
    ClicTitulo(m->lstGridDocumentos, 3);
    // Batch 3 has no bills here, so the click records no ascending column.
    EXPECT_EQ(m->ColumnaAsc[GridRecibos], -1) << "a batch without bills does not sort";
}

// The totals cover bills 1, 2 and 4 only. The sum is 1234,50+10,00+0,50=1245,00; the two active
// ones give 1235,00; deactivated bill 2 gives 10,00. Refused bill 3 (99) counts in no total.
TEST_F(Grids, TotalsCountNormalBillsByState)
{
    Selecciona(ArbolRemesa, 1);
    auto etiquetas = [this] {
        std::vector<std::string> v;
        for (QLabel *l : {m->lblTotalRecibos, m->lblTotalImporte, m->lblTotalActivos, m->lblImporteActivos,
                          m->lblOrdDesac, m->lblImportOrdDesac})
            v.push_back(cp1252::fromQString(l->text()));
        return v;
    };
    EXPECT_EQ(etiquetas(), (std::vector<std::string>{"3", "1.245,00", "2", "1.235,00", "1", "10,00"}))
        << "the refused bill counts nowhere";
    EXPECT_TRUE(m->ImageEuro->isVisibleTo(m->panelBottom));
    EXPECT_FALSE(m->ImagePta->isVisibleTo(m->panelBottom));

    // In the batches grid the totals follow the selected batch.
    Selecciona(ArbolEmisor, 1);
    EXPECT_EQ(etiquetas()[0], "3");
    // Row index 1 of the view is the second batch, Febrero in pesetas with no bills. Every label
    // shows a bare "0" because pesetas carry no decimals.
    m->lstGridRemesas->setCurrentCell(1, 1);
    EXPECT_EQ(etiquetas(), (std::vector<std::string>(6, "0"))) << "a batch without bills, in pesetas";
    EXPECT_EQ(m->MonedaRemesa, "ESP");
    // Its only batch in euros, without bills; then no batch chosen.
    Selecciona(ArbolEmisor, 2);
    // Issuer 2's only batch is in euros, so the zeros take two decimals.
    const std::vector<std::string> cero = {"0", "0,00", "0", "0,00", "0", "0,00"};
    EXPECT_EQ(etiquetas(), cero);
    // With no current cell, the labels keep the euro form of the currency last in view.
    m->lstGridRemesas->setCurrentCell(-1, -1);
    EXPECT_EQ(etiquetas(), cero) << "as the currency in view shows them";

    // The writer: the normal bills' sum and its counter-value; 0 when only a refused one is left.
    EXPECT_EQ(ActualizaTotalesRemesa("1"), "");
    EXPECT_EQ(arranque::Valor("SELECT Importe_total, Contravalor_total FROM [Remesas()] WHERE Id_remesa=1",
                              "Importe_total"),
              "1245");
    // 207151 differs from the stored counter-values' sum, 205399+1664+83=207146, so the writer
    // does not simply add those.
    EXPECT_EQ(arranque::Valor("SELECT Importe_total, Contravalor_total FROM [Remesas()] WHERE Id_remesa=1",
                              "Contravalor_total"),
              "207151");
    // Only refused bill 3 remains, so the member writer stores 0 in both totals.
    ASSERT_TRUE(arranque::Ejecuta("DELETE FROM [Documentos()] WHERE Id_documento<>3"));
    m->ActualizaTotalesRemesa(1);
    EXPECT_EQ(arranque::Valor("SELECT Importe_total FROM [Remesas()] WHERE Id_remesa=1", "Importe_total"), "0");
    EXPECT_EQ(arranque::Valor("SELECT Contravalor_total FROM [Remesas()] WHERE Id_remesa=1", "Contravalor_total"),
              "0");
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Documentos()] (Id_remesa,Id_librado,Importe,Contravalor) "
                                  "VALUES (2,1,1000,6.01)"));
    // For a batch in ESP, the inserted bill of 1000 gives a counter-value total of 6.01. This
    // matches the "6,01" the batch grid showed.
    EXPECT_EQ(ActualizaTotalesRemesa("2", "ESP"), "");
    EXPECT_EQ(arranque::Valor("SELECT Contravalor_total FROM [Remesas()] WHERE Id_remesa=2", "Contravalor_total"),
              "6.01");
}

// Clicks alternate between rows 2, 1 and 2, so the labels must change on every click, not only the
// first. visualRect takes the model's zero-based row, hence fila - 1.
TEST_F(Grids, TheBatchTotalsFollowTheRowClicked)
{
    Selecciona(ArbolEmisor, 1);
    for (const int fila : {2, 1, 2}) {
        const QRect celda = m->lstGridRemesas->visualRect(m->lstGridRemesas->model()->index(fila - 1, 3));
        QTest::mouseClick(m->lstGridRemesas->viewport(), Qt::LeftButton, {}, celda.center());
        // Row 1 is Enero with the fixture's bills. Row 2 is Febrero in pesetas with none.
        EXPECT_EQ(cp1252::fromQString(m->lblTotalImporte->text()), fila == 1 ? "1.245,00" : "0") << "row " << fila;
    }
}

// From the batches grid to the tree and back, then on to a batch's bills, by keys alone.
TEST_F(Grids, F6AndCtrlTabGoBetweenTheTreeAndTheGridInView)
{
    Selecciona(ArbolEmisor, 1);
    // The window is activated first so that key presses reach the focused widget.
    ASSERT_TRUE(Activa(m));
    m->lstGridRemesas->setFocus();
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers teclas;
        QWidget *destino;
    } pasos[] = {
        {Qt::Key_Tab, Qt::ControlModifier, m->treeInfoGlobal},
        {Qt::Key_Tab, Qt::ControlModifier, m->lstGridRemesas},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, m->treeInfoGlobal},
        {Qt::Key_F6, {}, m->lstGridRemesas},
        {Qt::Key_Tab, {}, m->lstGridRemesas}, // Tab stays in the grid, cell to cell
        {Qt::Key_F6, Qt::ShiftModifier, m->treeInfoGlobal},
        {Qt::Key_Down, {}, m->treeInfoGlobal}, // batch 1
    };
    for (const auto &p : pasos) {
        const QModelIndex antes = m->lstGridRemesas->currentIndex();
        // Each key goes to whichever widget holds focus after the previous step, so the steps
        // depend on their order.
        QTest::keyClick(QApplication::focusWidget(), p.tecla, p.teclas);
        EXPECT_EQ(QApplication::focusWidget(), p.destino) << QKeySequence(p.tecla | p.teclas).toString().toStdString();
        // A plain Tab moves the current cell one column to the right, and focus stays in the grid.
        if (p.tecla == Qt::Key_Tab && !p.teclas)
            EXPECT_EQ(m->lstGridRemesas->currentIndex(), antes.siblingAtColumn(antes.column() + 1));
    }
    // The last Down selected batch 1 in the tree. Waiting for the bills panel ensures that F6 from
    // the tree then targets the bills grid rather than the batches grid.
    ASSERT_TRUE(arranque::Espera([this] { return m->panelGrdDocumentos->isVisible(); }));
    QTest::keyClick(m->treeInfoGlobal, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), m->lstGridDocumentos);
}

// A narrow window keeps the name columns readable (the grid scrolls sideways instead); at
// 1024x768 the bills grid shows every column whole beside it, a vertical scroll bar's room kept.
TEST_F(Grids, NameColumnsStayReadableInANarrowWindow)
{
    const std::tuple<int, int, QTableView *> grids[] = {
        {ArbolPresentador, 1, m->lstGridEmisores}, {ArbolEmisor, 1, m->lstGridRemesas},
        {ArbolRemesa, 1, m->lstGridDocumentos}, {ArbolRemesa, 3, m->lstGridDocumentos}};
    // Leaves any maximized state so the sizes below apply.
    m->showNormal();
    for (const QSize tamano : {QSize(1024, 768), QSize(640, 480)}) {
        m->resize(tamano);
        for (const auto &[nivel, id, grid] : grids) {
            Selecciona(nivel, id);
            // Lets the layout handle the resize and selection before widths are measured.
            QCoreApplication::processEvents();
            // Column 3 must fit a sample company name at both sizes. At 640 wide this holds
            // because the grid scrolls sideways.
            EXPECT_GE(grid->columnWidth(3),
                      grid->fontMetrics().horizontalAdvance(QStringLiteral("Ferreteria Martinez SL")))
                << tamano.width() << " level " << nivel << " id " << id;
            if (grid != m->lstGridDocumentos || tamano.width() < 1024)
                continue;
            const QScrollBar *barra = grid->verticalScrollBar();
            // The room excludes a vertical scroll bar's width even when none is shown, so adding
            // rows later does not push column 7 out of sight.
            const int sitio = grid->viewport()->width() - (barra->isVisible() ? 0 : barra->sizeHint().width());
            EXPECT_LE(grid->columnViewportPosition(7) + grid->columnWidth(7), sitio) << "batch " << id;
            // Each visible value of columns 2, 4, 5 and 7 must fit with 5 pixels to spare. A
            // hidden column, such as column 2 for batch 1, ends its inner loop at once.
            for (const int columna : {2, 4, 5, 7})
                for (int fila = 0; fila < grid->model()->rowCount() && !grid->isColumnHidden(columna); ++fila) {
                    const QString texto = grid->model()->index(fila, columna).data().toString();
                    EXPECT_GE(grid->columnWidth(columna) - 5, grid->fontMetrics().horizontalAdvance(texto))
                        << "batch " << id << " column " << columna;
                }
        }
    }
}

TEST_F(Grids, ABatchNodeHoldsItsLockChainWhileSelected)
{
    // Reads the Block field of the row with key 1 in the given table.
    auto bloqueo = [](const char *tabla, const char *clave) {
        return arranque::Valor(std::string("SELECT Block FROM ") + tabla + " WHERE " + clave + "=1", "Block");
    };
    const std::pair<const char *, const char *> cadena[] = {
        {"[Remesas()]", "Id_remesa"},
        {"[_Emisores( Datos )]", "Id_emisor"},
        {"[_Presentadores( Datos )]", "Id_presentador"},
        {"[_Empresas( Datos )]", "Id_empresa"},
    };
    // Selecting batch 1 holds its whole chain, from batch up to company, each row with Block 1.
    Selecciona(ArbolRemesa, 1);
    for (const auto &[tabla, clave] : cadena)
        EXPECT_EQ(bloqueo(tabla, clave), "1") << tabla;
    // Presenter 2 belongs to company 1. Moving there releases batch 1, issuer 1 and presenter 1,
    // while company 1 stays held.
    Selecciona(ArbolPresentador, 2);
    // The company stays held: it is in the new selection's chain too.
    for (const auto &[tabla, clave] : cadena)
        EXPECT_EQ(bloqueo(tabla, clave), std::string(tabla) == "[_Empresas( Datos )]" ? "1" : "0") << tabla;
}

TEST_F(Grids, EditorRecordsLoadBatchAndBill)
{
    // Gives bill 1 a concept, a formalization date and an internal reference with an ampersand.
    // The ampersand is kept as stored.
    ASSERT_TRUE(arranque::Ejecuta("INSERT INTO [Conceptos()] (Id_concepto,Concepto) VALUES (7,'Cuota de enero')"));
    ASSERT_TRUE(arranque::Ejecuta("UPDATE [Documentos()] SET Id_concepto=7, F_formalizacion='2024/01/10', "
                                  "Ref_interna='RI&1' WHERE Id_documento=1"));
    // An existing batch loads in modify mode. A missing template reads as the text "NULL".
    m->CargaRemesa("1");
    EXPECT_EQ(m->DatosRemesa.Modo, RegistroModificar);
    EXPECT_EQ(m->DatosRemesa.Id_moneda, "EUR");
    EXPECT_EQ(m->DatosRemesa.Con_emision, "TRUE");
    EXPECT_EQ(m->DatosRemesa.Descripcion, "Enero");
    EXPECT_EQ(m->DatosRemesa.Id_plantilla, "NULL");
    // The stored text 'NULL' reads back as "NULL", while an SQL NULL reads back as an empty
    // string.
    for (const auto &[guardada, leida] : {std::pair{"'NULL'", "NULL"}, {"NULL", ""}}) {
        ASSERT_TRUE(arranque::Ejecuta(std::string("UPDATE [Remesas()] SET Descripcion=") + guardada +
                                      " WHERE Id_remesa=2"));
        m->CargaRemesa("2");
        EXPECT_EQ(m->DatosRemesa.Descripcion, leida) << "a text as stored, none empty";
    }

    m->CargaDocumento("1");
    const STRDocumento &d = m->DatosDocumento;
    EXPECT_EQ(d.Modo, RegistroModificar);
    EXPECT_EQ(d.Razon_social, "Bravo & Hijos");
    EXPECT_EQ(d.Importe, "1234.5");
    EXPECT_EQ(d.Ref_interna, "RI&1");
    // The 14-letter concept comes back padded with spaces to 640 characters.
    EXPECT_EQ(d.Concepto, "Cuota de enero" + std::string(626, ' ')) << "a short row reads as the whole page";
    EXPECT_EQ(d.F_vencimiento, QDate(2024, 3, 31));
    EXPECT_EQ(d.F_formalizacion, QDate(2024, 1, 10));
    EXPECT_EQ(d.Id_moneda, "EUR");

    // Bill 2 has no concept and no due date. It still loads, with an empty concept and an invalid
    // QDate.
    m->CargaDocumento("2");
    EXPECT_EQ(m->DatosDocumento.Concepto, "") << "a bill without concept still loads";
    EXPECT_EQ(m->DatosDocumento.Razon_social, "\xC1lvarez");
    EXPECT_FALSE(m->DatosDocumento.F_vencimiento.isValid());
    // No bill has key 99, so the record falls to the empty mode.
    m->CargaDocumento("99");
    EXPECT_EQ(m->DatosDocumento.Modo, RegistroVacio);
    // Works from the active flag and the situation. A situation of 1 gives a refused bill even
    // though it is inactive. With situation 0, the flag alone picks active or deactivated.
    EXPECT_EQ(GetEstadoRecibo("FALSE", "1"), ReciboErroneo);
    EXPECT_EQ(GetEstadoRecibo("TRUE", "0"), ReciboActivo);
    EXPECT_EQ(GetEstadoRecibo("FALSE", "0"), ReciboDesactivado);
}

} // namespace
