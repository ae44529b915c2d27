// The concept-template designer and its save-as dialog, driven offscreen on the shipped
// database with the build's items plug-in, with a running copy in another process as the
// other user.
#include "Frmplantillas.h"

#include "Frmmsg.h"
#include "Guardarcomo.h"
#include "Propiedades.h"
#include "Trejilla.h"
#include "basedatos.h"
#include "elementos.h"
#include "entorno.h"
#include "recibos.h"
#include "vars.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <utility>

namespace {

using recibos::Texto;

// Answers every message dialog (TFormMsg) with its first button, or with the second where
// aceptar says false (the last answer again when they run out); keeps title and text.
class RespondeMsg {
public:
    // The handler records the dialog's title and text, then picks its answer by how many dialogs
    // it has seen so far. With aceptar {true, false}, the first dialog takes index 0 and clicks
    // OK. The second takes index 1 and clicks Cancel. A third reuses index 1. A false answer still
    // clicks OK when the dialog hides its Cancel button.
    explicit RespondeMsg(std::vector<bool> aceptar = {true})
        : m_aceptar(std::move(aceptar)), m_respondedor([this](TFormMsg *f) {
              Vistos.emplace_back(f->LblTitulo->text(), f->LblText->text());
              // Worked example: with Vistos.size() 3 and two answers, min(3, 2) - 1 = 1, so the
              // last answer is repeated.
              const bool si = m_aceptar[std::min(Vistos.size(), m_aceptar.size()) - 1];
              (si || !f->BtnCancel->isVisible() ? f->BtnOk : f->BtnCancel)->click();
          })
    {
    }
    // One entry per dialog answered, in the order the dialogs appeared. Tests compare these
    // entries against recibos::Texto numbers.
    std::vector<std::pair<QString, QString>> Vistos; // title, text

private:
    std::vector<bool> m_aceptar;
    // Declared last, so it is constructed after, and destroyed before, Vistos and m_aceptar, which
    // its callback reads and writes.
    Respondedor<TFormMsg> m_respondedor;
};

// Types texto into the value of row fila of the property sheet.
void Escribe(TFormProps *hoja, int fila, const QString &texto)
{
    // Column 1 holds the value. If the row already has an open editor, editItem is skipped and
    // that editor is reused.
    hoja->SG->setCurrentCell(fila, 1);
    if (!hoja->SG->indexWidget(hoja->SG->currentIndex()))
        hoja->SG->editItem(hoja->SG->item(fila, 1));
    // The editor is found again through indexWidget, because editItem opens it in place of the
    // cell.
    auto *editor = qobject_cast<QLineEdit *>(hoja->SG->indexWidget(hoja->SG->currentIndex()));
    // Being in a void helper, a failed ASSERT only returns from Escribe. The calling test goes on
    // with the row left unchanged.
    ASSERT_NE(editor, nullptr);
    // Selecting all makes the typed text replace the old value rather than append to it.
    editor->selectAll();
    // Typing an empty string sends no keys, so Backspace is what clears the selected value.
    if (texto.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    Teclea(editor, texto);
}

using Filas = std::vector<std::pair<int, QString>>; // property row, value

// The table name goes inside brackets because the table names used here contain spaces and
// parentheses. std::stoi throws if the query's N is not a number.
int Cuenta(const std::string &tabla, int id)
{
    return std::stoi(copias::Valor("SELECT COUNT(*) AS N FROM [" + tabla + "] WHERE Id_plantilla=" +
                                       std::to_string(id),
                                   "N"));
}

class Disenador : public recibos::Organizacion {
protected:
    // The fixture's own sheet and save-as dialog are registered in App() before the window is
    // opened. The designer shows these instances, and AlMostrarse handlers can reach them.
    void SetUp() override
    {
        recibos::Organizacion::SetUp();
        App().FormProps = &hoja;
        App().FRMGuardarComo = &guardar;
        Abre();
    }
    // This runs in the reverse order of SetUp. The window is destroyed while the sheet and dialog
    // it may use are still registered, and only then are the App() pointers cleared.
    void TearDown() override
    {
        ventana.reset();
        App().FormProps = nullptr;
        App().FRMGuardarComo = nullptr;
        recibos::Organizacion::TearDown();
    }

    // Assigning a new window destroys the previous one first. The tests rely on that to release
    // its lock before reopening.
    void Abre()
    {
        ventana = std::make_unique<TFormPlantillas>();
        ASSERT_TRUE(Activa(ventana.get()));
    }

    // PlTipoItemByName turns the type name into an index into BotonesTipo. at() throws for a type
    // with no button.
    QToolButton *Boton(const char *tipo) const { return ventana->BotonesTipo.at(size_t(PlTipoItemByName(tipo))); }

    // Clicks the centre of the cell.
    void Clic(int x, int y, bool doble = false) const
    {
        // Every tool here works on the designer's page grid.
        TRejilla *r = ventana->Rejilla;
        int px = 0, py = 0;
        // CellToPoint fills its third argument with the y pixel and its fourth with the x pixel,
        // hence &py before &px.
        r->CellToPoint(x, y, &py, &px);
        // Half a cell is added in each direction to aim at the centre. For example, cell (10, 2)
        // with 8×16 cells, starting at (80, 32), is clicked at (84, 40).
        const QPoint punto(px + r->GetCellWidth() / 2, py + r->GetCellHeight() / 2);
        // The pointer is moved onto the cell before clicking, so the grid sees the hover first.
        QTest::mouseMove(r, punto);
        if (doble)
            QTest::mouseDClick(r, Qt::LeftButton, {}, punto);
        else
            QTest::mouseClick(r, Qt::LeftButton, {}, punto);
    }

    // A new item of the type, its sheet filled and accepted, placed at the cell.
    void Coloca(const char *tipo, int x, int y, const Filas &filas = {})
    {
        // The handler is registered before the type button is clicked, because that click shows
        // the sheet. The filas reference stays valid while the click runs.
        AlMostrarse<TFormProps>([&filas](TFormProps *h) {
            for (const auto &[fila, texto] : filas)
                Escribe(h, fila, texto);
            h->BtnAceptar->click();
        });
        // Once the sheet is accepted, the window should be in placing mode. The cell click then
        // drops the item there.
        Boton(tipo)->click();
        ASSERT_TRUE(ventana->Colocando());
        Clic(x, y);
    }

    // Nombra types into the editable combo's line edit, so the name becomes the combo's current
    // text.
    void Nombra(const QString &nombre) const
    {
        QLineEdit *caja = ventana->CBNombre->lineEdit();
        caja->setFocus();
        // Selecting all first makes the new name replace the current one.
        caja->selectAll();
        Teclea(caja, nombre);
    }

    // Grabar, answered Yes.
    void Graba() const
    {
        // The save's confirmation box is answered Yes. Any TFormMsg it raises is left to whatever
        // RespondeMsg the caller has alive.
        RespondeCajas si({QMessageBox::Yes});
        ventana->BtnGrabar->click();
    }

    // The items of the open template as text forms.
    std::vector<std::string> Items() const
    {
        std::vector<std::string> textos;
        const Plantilla &p = ventana->Actual();
        // stkItems.data is read as an array of stkItems.used pointers to B_AStr_t.
        for (size_t i = 0; i < p.stkItems.used; ++i) {
            const B_AStr_t *item = static_cast<B_AStr_t *const *>(p.stkItems.data)[i];
            // The buffer is uUsed + 2 bytes, pre-filled with NULs. Any byte VarStr leaves
            // unwritten is still NUL and also becomes '|'.
            std::string texto(item->uUsed + 2, '\0');
            VarStr(item, texto.data(), texto.size());
            // Turning each NUL into '|' makes the entries visible and comparable as one string,
            // e.g. "Texto=Cuota d'Enero & =|".
            for (char &c : texto)
                if (c == '\0')
                    c = '|';
            textos.push_back(texto);
        }
        return textos;
    }

    // The highest template id. The tests read it as the id the last save created.
    int Ultima() const { return std::stoi(copias::Valor("SELECT MAX(Id_plantilla) AS N FROM [Plantillas( Datos )]", "N")); }

    // The Block column as text. The tests read "1" as locked and "0" as free.
    std::string Bloqueo(int id) const
    {
        return copias::Valor("SELECT Block FROM [Plantillas( Datos )] WHERE Id_plantilla=" + std::to_string(id), "Block");
    }

    // Constructed before hoja and guardar and destroyed after them. The window, declared last, is
    // destroyed first.
    entorno::Regional coma{true};
    elementos::Tipos tipos;
    TFormProps hoja;
    TFRMGuardarComo guardar;
    std::unique_ptr<TFormPlantillas> ventana;
};

TEST_F(Disenador, ATemplateDesignedIsStoredWholeAndReadsBackIdentical)
{
    // The window title is compared in cp1252 against the language text 337.
    EXPECT_EQ(cp1252::fromQString(ventana->windowTitle()), Idioma.GetTexto(337));
    EXPECT_EQ(ventana->BotonesTipo.size(), 4u);
    // Before any save, the combo holds only the template already stored in the base.
    EXPECT_EQ(ventana->CBNombre->count(), 1) << "the stored template of the base";
    // The label's text mixes a quote, an ampersand and '=', to check that storing and reading back
    // keep them as typed.
    Coloca("Etiqueta", 0, 0, {{3, QStringLiteral("Cuota d'Enero & =")}});
    Coloca("Importe", 10, 2);
    // In a Total's sheet, row 3 sets Total and row 4 names the fields it adds up.
    Coloca("Total", 30, 2, {{3, QStringLiteral("si")}, {4, QStringLiteral("Importe1")}});
    Nombra(QStringLiteral("Cuotas"));
    // The coordinate label shows the last item placed, with Y padded to two digits.
    EXPECT_EQ(cp1252::fromQString(ventana->LblCoord->text()), "X:30 - Y:02");
    const std::vector<std::string> hechos = Items();
    ASSERT_EQ(hechos.size(), 3u);
    EXPECT_NE(hechos[0].find("Texto=Cuota d'Enero & =|"), std::string::npos);
    EXPECT_TRUE(ventana->Modificada());
    {
        // No TFormMsg may appear during this save. RespondeCajas inside Graba answers the save's
        // own box.
        RespondeMsg ninguno;
        Graba();
        EXPECT_TRUE(ninguno.Vistos.empty());
    }
    const int id = Ultima();
    EXPECT_FALSE(ventana->Modificada());
    // Bloqueada returns the id the window holds locked, and the Block column must agree with it.
    EXPECT_EQ(ventana->Bloqueada(), id) << "the window takes the lock again after the save";
    EXPECT_EQ(Bloqueo(id), "1");
    EXPECT_EQ(copias::Valor("SELECT Nombre FROM [Plantillas( Datos )] WHERE Id_plantilla=" + std::to_string(id),
                            "Nombre"),
              "Cuotas");
    const std::vector<std::string> filas =
        copias::Filas("SELECT Datos FROM [Plantillas( Elementos )] WHERE Id_plantilla=" + std::to_string(id));
    ASSERT_EQ(filas.size(), 3u);
    for (const std::string &fila : filas) {
        // Each stored Datos is a run of name=value entries, each ended by '\xB7'.
        const std::string datos = basedatos::field(fila, "Datos");
        ASSERT_FALSE(datos.empty());
        // The string must end in the separator, or the loop below, which only counts text followed
        // by '\xB7', would miss the last entry.
        EXPECT_EQ(datos.back(), '\xB7') << datos;
        size_t entradas = 0;
        // Worked example: for "a=1\xB7b=2\xB7" the loop finds separators at 3 and 7, checks "a=1"
        // and "b=2", and counts 2 entries.
        for (size_t i = 0, fin; (fin = datos.find('\xB7', i)) != std::string::npos; i = fin + 1, ++entradas)
            EXPECT_NE(datos.substr(i, fin - i).find('='), std::string::npos) << "every entry is name=value: " << datos;
        EXPECT_GE(entradas, 4u);
    }
    EXPECT_NE(basedatos::field(filas[0], "Datos").find("Cuota d'Enero & ="), std::string::npos) << "the quote kept";

    // Read back in another window once this one has gone.
    ventana.reset();
    // Destroying the window releases its lock in the database.
    EXPECT_EQ(Bloqueo(id), "0") << "closing releases the lock";
    Abre();
    // Two entries now: the base's template and "Cuotas". CBNombreChange(1) opens the second
    // directly, without clicking the combo.
    ASSERT_EQ(ventana->CBNombre->count(), 2);
    ventana->CBNombreChange(1);
    EXPECT_EQ(ventana->Bloqueada(), id);
    EXPECT_EQ(Items(), hechos);
    EXPECT_EQ(ventana->CBNombre->currentText(), QStringLiteral("Cuotas"));
    EXPECT_FALSE(ventana->Modificada());
}

TEST_F(Disenador, SavingRefusesWhatCouldNotBeUsedAndSavesWithoutTotalWhenTold)
{
    // Each call answers the TFormMsg dialogs with the given choices, saves, and returns what was
    // shown.
    const auto grabaCon = [this](std::vector<bool> respuestas) {
        RespondeMsg msg(std::move(respuestas));
        Graba();
        return msg.Vistos;
    };
    Coloca("Importe", 0, 0);
    // With an item but no name, the save stops at message 208.
    auto vistos = grabaCon({true});
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0], std::make_pair(Texto(14), Texto(208))) << "no name";

    Nombra(QStringLiteral("PLANTILLA"));
    vistos = grabaCon({true});
    ASSERT_EQ(vistos.size(), 1u);
    // The name differs only in letter case from the base's template, and it is refused with 147.
    EXPECT_EQ(vistos[0], std::make_pair(Texto(14), Texto(147))) << "the base's template in other case";

    Nombra(QStringLiteral("Sin total"));
    // No item is a total, so question 209 is asked. Answering false clicks the second button and
    // refuses the save.
    vistos = grabaCon({false});
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0], std::make_pair(Texto(14), Texto(209)));
    EXPECT_EQ(Cuenta("Plantillas( Datos )", 2), 0) << "refused: nothing stored";
    EXPECT_TRUE(ventana->Modificada());
    // The same question answered with the first button saves the template with its single item.
    vistos = grabaCon({true});
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(Cuenta("Plantillas( Elementos )", Ultima()), 1) << "accepted without a total";

    // A new template without items: 220, and closing asks nothing.
    {
        // BtnNueva right after a save asks nothing, since nothing is left unsaved.
        RespondeMsg msg;
        ventana->BtnNueva->click();
        EXPECT_TRUE(msg.Vistos.empty()) << "the saved template leaves without asking";
    }
    Nombra(QStringLiteral("Vac\u00eda"));
    // A named template with no items stops at message 220.
    vistos = grabaCon({true});
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0], std::make_pair(Texto(14), Texto(220)));
    // Closing an unmodified, item-less template asks nothing and hides the window.
    RespondeMsg cierre;
    ventana->BottomCerrar->click();
    EXPECT_TRUE(cierre.Vistos.empty());
    EXPECT_FALSE(ventana->isVisible());
}

TEST_F(Disenador, PropertiesAreCheckedBeforeAnItemTakesThem)
{
    // The amount is placed with Total set to "si", so a later second total can be refused.
    Coloca("Importe", 0, 0, {{3, QStringLiteral("si")}});
    Coloca("Etiqueta", 0, 1);
    ASSERT_EQ(Items().size(), 2u);
    // Each case double-clicks the label at (0, 1), writes one bad value into its sheet, and
    // expects one TFormMsg with title 1 and the given text. Row 0 is the name, row 1 is X, row 3
    // is the label's text.
    const struct {
        const char *porque;
        int fila;
        QString valor;
        int texto;
    } casos[] = {
        {"the name of another item", 0, QStringLiteral("importe1"), 216},
        {"refused by the plug-in", 0, QStringLiteral("Con blanco"), 215},
        {"an empty name", 0, QString(), 215},
        {"the stored separator", 3, QStringLiteral("a\u00b7b"), 215},
        {"the label would run past its row", 1, QStringLiteral("75"), 215},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porque);
        RespondeMsg msg;
        AlMostrarse<TFormProps>([&c](TFormProps *h) {
            Escribe(h, c.fila, c.valor);
            // Moving to row 2 commits the edited row, which raises the check. Cancel then closes
            // the sheet without taking anything.
            h->SG->setCurrentCell(2, 1); // leaving the row commits it
            h->BtnCancelar->click();
        });
        Clic(0, 1, true);
        ASSERT_EQ(msg.Vistos.size(), 1u);
        EXPECT_EQ(msg.Vistos[0], std::make_pair(Texto(1), Texto(c.texto)));
    }
    // A second total, on a new amount's sheet: refused there; the sheet's OK then takes the
    // item without it.
    RespondeMsg msg;
    // "SI" in row 3 asks for a second total, and message 217 refuses it. If the sheet is still up
    // after OK, Cancel closes it.
    AlMostrarse<TFormProps>([](TFormProps *h) {
        Escribe(h, 3, QStringLiteral("SI"));
        h->BtnAceptar->click();
        if (h->isVisible())
            h->BtnCancelar->click();
    });
    Boton("Importe")->click();
    ASSERT_EQ(msg.Vistos.size(), 1u);
    EXPECT_EQ(msg.Vistos[0], std::make_pair(Texto(1), Texto(217)));
    // The new amount's sheet opened from its button, so the window stays in placing mode. The item
    // is not yet placed, and the count stays 2.
    ASSERT_TRUE(ventana->Colocando());
    // The refused value is not kept: the selected new item reads Total as "no".
    EXPECT_STREQ(PlItemVar(ventana->Seleccionado(), "Total", ""), "no");
    EXPECT_EQ(Items().size(), 2u);
}

TEST_F(Disenador, ItemsArePlacedAndMovedOnlyWholeInsideThePage)
{
    // Reads the selected item's X as text.
    const auto x = [this] { return std::string(PlItemVar(ventana->Seleccionado(), "X", "")); };
    // An amount is 12 cells wide: at X 75 it would not fit, so the click does nothing.
    Coloca("Importe", 75, 3);
    EXPECT_TRUE(ventana->Colocando());
    EXPECT_EQ(Items().size(), 0u);
    // With placing mode still on, the click at X 68 places the amount there.
    Clic(68, 3);
    ASSERT_FALSE(ventana->Colocando());
    ASSERT_EQ(x(), "68");
    // From 68, Right is refused, showing 68 as the largest X an amount can take.
    QTest::keyClick(ventana->Rejilla, Qt::Key_Right);
    EXPECT_EQ(x(), "68") << "its right edge is the page's";
    // From X 67, the first Right reaches 68 and the second is refused.
    Coloca("Importe", 67, 5);
    QTest::keyClick(ventana->Rejilla, Qt::Key_Right);
    EXPECT_EQ(x(), "68");
    QTest::keyClick(ventana->Rejilla, Qt::Key_Right);
    EXPECT_EQ(x(), "68");
    // Starting at Y 5, the three Downs leave Y at 7, so the third one is refused.
    QTest::keyClick(ventana->Rejilla, Qt::Key_Down);
    QTest::keyClick(ventana->Rejilla, Qt::Key_Down);
    QTest::keyClick(ventana->Rejilla, Qt::Key_Down);
    EXPECT_STREQ(PlItemVar(ventana->Seleccionado(), "Y", ""), "7");

    // In the name box the keys are the box's.
    ventana->CBNombre->lineEdit()->setFocus();
    // With the focus in the name box, Left moves its cursor and not the item.
    QTest::keyClick(ventana->CBNombre->lineEdit(), Qt::Key_Left);
    EXPECT_EQ(x(), "68");
    int hojas = 0;
    AlMostrarse<TFormProps>([&hojas](TFormProps *h) {
        ++hojas;
        h->BtnCancelar->click();
    });
    // Return in the name box opens no sheet. qWait gives any queued event time to run before
    // counting.
    QTest::keyClick(ventana->CBNombre->lineEdit(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(hojas, 0);
    ventana->Rejilla->setFocus();
    // Return on the page opens the selected item's sheet once. The handler above cancels it.
    QTest::keyClick(ventana->Rejilla, Qt::Key_Return);
    EXPECT_EQ(hojas, 1) << "Enter edits the selected item";
    // After the cancelled sheet, the page takes the arrows again: X goes from 68 to 67.
    QTest::keyClick(ventana->Rejilla, Qt::Key_Left);
    EXPECT_EQ(x(), "67");
}

// Presses Tab until the control has the keys.
void Tabula(QWidget *control)
{
    // At most 20 Tabs are sent, each to whichever widget has focus. A control outside the chain
    // ends the loop instead of spinning forever.
    for (int i = 0; i < 20 && QApplication::focusWidget() != control; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// At the keyboard: Tab walks every control, the sheet's X and Y place the new item and the
// page takes the arrows, the arrow button keeps the item, Alt+G saves.
TEST_F(Disenador, ATemplateIsMadeAndSavedFromTheKeys)
{
    // The expected Tab chain is the name box, the four template buttons, the page, the arrow
    // button, every type button, and Close.
    std::vector<QWidget *> orden = {ventana->CBNombre, ventana->BtnNueva, ventana->BtnGrabar, ventana->BtnBorrar,
                                    ventana->BtnGuardarComo, ventana->Rejilla, ventana->BtnNoItem};
    orden.insert(orden.end(), ventana->BotonesTipo.begin(), ventana->BotonesTipo.end());
    orden.push_back(ventana->BottomCerrar);
    EXPECT_EQ(CadenaTabulacion(), orden);
    // Each combination is sent from the name box, and Shift+F6 brings the focus back, so both
    // start from the same place.
    for (const QKeyCombination tecla : {Qt::ControlModifier | Qt::Key_Tab, QKeyCombination(Qt::Key_F6)}) {
        QTest::keyClick(QApplication::focusWidget(), tecla.key(), tecla.keyboardModifiers());
        EXPECT_EQ(QApplication::focusWidget(), ventana->BtnNueva) << "Ctrl+Tab and F6 go on as Tab";
        QTest::keyClick(ventana->BtnNueva, Qt::Key_F6, Qt::ShiftModifier);
    }
    // The focus is back in the name box, so the name is typed there.
    Teclea(QApplication::focusWidget(), QStringLiteral("Cuotas"));
    AlMostrarse<TFormProps>([](TFormProps *h) {
        // The sheet opens on the name row. Each Tab moves one row down, and Ctrl+A selects the old
        // value so typing replaces it.
        for (const char *valor : {"10", "2", "si"}) { // X, Y and Total, after the name
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            Teclea(QApplication::focusWidget(), QString::fromLatin1(valor));
        }
        Tabula(h->BtnAceptar);
        QTest::keyClick(h->BtnAceptar, Qt::Key_Return);
    });
    Tabula(Boton("Importe"));
    // Space on the type button opens the sheet. Its X and Y place the item without any page click.
    QTest::keyClick(Boton("Importe"), Qt::Key_Space);
    ASSERT_EQ(Items().size(), 1u) << "placed at its typed cell";
    ASSERT_TRUE(Activa(ventana.get())); // the window manager's, once the sheet has gone
    // Right moves the new item one cell, from X 10 to 11, as the stored X=11 below shows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    RespondeMsg msg;
    RespondeCajas si({QMessageBox::Yes});
    Tabula(ventana->BtnNoItem);
    QTest::keyClick(ventana->BtnNoItem, Qt::Key_Space);
    // Alt+G saves. qWaitFor waits until the save's Yes box has been answered.
    QTest::keyClick(ventana->BtnNoItem, Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&si] { return !si.Vistas.empty(); }));
    EXPECT_TRUE(msg.Vistos.empty()) << "the arrow button asks nothing";
    const std::vector<std::string> filas =
        copias::Filas("SELECT Datos FROM [Plantillas( Elementos )] WHERE Id_plantilla=" + std::to_string(Ultima()));
    ASSERT_EQ(filas.size(), 1u);
    // The stored entries must include Total, X and Y in this order, each ended by the separator.
    EXPECT_NE(basedatos::field(filas[0], "Datos").find("Total=si\xB7X=11\xB7Y=2\xB7"), std::string::npos);
}

// A saved template at the keys: on the page Ctrl+arrows walk its items as the page shows
// them, going round, the one selected with its place in the box; the arrows move it and
// Delete deletes it after the question, Return keeping it.
TEST_F(Disenador, ASavedTemplatesItemIsSelectedMovedAndDeletedByKeys)
{
    // Template 2 is stored directly with three items, the Total listed first. Page order is
    // Etiqueta1 at (0, 0), Importe1 at (10, 2), then Total1 at (30, 2).
    ASSERT_TRUE(copias::Ejecuta("INSERT INTO [Plantillas( Datos )] (Id_plantilla,Nombre) VALUES (2,'Cuotas')"));
    ASSERT_TRUE(copias::Ejecuta(
        "INSERT INTO [Plantillas( Elementos )] (Id_plantilla,Datos) VALUES "
        "(2,'Tipo=Total\xB7Identificador=Total1\xB7X=30\xB7Y=2\xB7Total=si\xB7" "Campos=Importe1\xB7'),"
        "(2,'Tipo=Etiqueta\xB7Identificador=Etiqueta1\xB7X=0\xB7Y=0\xB7Texto=Cuota\xB7'),"
        "(2,'Tipo=Importe\xB7Identificador=Importe1\xB7X=10\xB7Y=2\xB7')"));
    Abre();
    ventana->CBNombreChange(1);
    ASSERT_EQ(Items().size(), 3u);
    EXPECT_EQ(ventana->Seleccionado(), nullptr);
    // Ctrl is the default modifier, and {} sends a plain key.
    const auto pulsa = [this](Qt::Key tecla, Qt::KeyboardModifiers con = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), tecla, con);
    };
    const auto elegido = [this] { return std::string(PlItemVar(ventana->Seleccionado(), "Identificador", "")); };
    Tabula(ventana->Rejilla);
    std::vector<std::string> recorrido;
    // Ctrl+Right and Ctrl+Down go forward in page order, and Ctrl+Left and Ctrl+Up go back,
    // wrapping at both ends. From no selection the walk is Etiqueta1, Importe1, Total1, round to
    // Etiqueta1, back to Total1, back to Importe1.
    for (const Qt::Key tecla : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up}) {
        pulsa(tecla);
        recorrido.push_back(elegido());
    }
    EXPECT_EQ(recorrido,
              (std::vector<std::string>{"Etiqueta1", "Importe1", "Total1", "Etiqueta1", "Total1", "Importe1"}));
    EXPECT_EQ(ventana->LblCoord->text(), QStringLiteral("X:10 - Y:02"));
    // Plain arrows move Importe1 from (10, 2) to (11, 3), and the coordinate label follows.
    pulsa(Qt::Key_Right, {});
    pulsa(Qt::Key_Down, {});
    EXPECT_EQ(ventana->LblCoord->text(), QStringLiteral("X:11 - Y:03"));
    EXPECT_STREQ(PlItemVar(ventana->Seleccionado(), "X", ""), "11");

    std::vector<QString> preguntas;
    // The first delete question is answered with Return, which keeps the item. The second is
    // answered with OK, which deletes it.
    Respondedor<TFormMsg> respuestas([&preguntas](TFormMsg *f) {
        preguntas.push_back(f->LblText->text());
        if (preguntas.size() == 1)
            QTest::keyClick(f, Qt::Key_Return);
        else
            f->BtnOk->click();
    });
    // Activa is checked before each Delete so the key reaches the page.
    for (const size_t quedan : {3u, 2u}) {
        ASSERT_TRUE(Activa(ventana.get()));
        pulsa(Qt::Key_Delete, {});
        EXPECT_EQ(Items().size(), quedan);
    }
    EXPECT_EQ(preguntas, (std::vector<QString>{Texto(213), Texto(213)}));
    // The Total still names Importe1 in its Campos, so the check looks for the identifier followed
    // by the X entry.
    for (const std::string &item : Items())
        EXPECT_EQ(item.find("Importe1|X"), std::string::npos) << item;
    EXPECT_EQ(ventana->Seleccionado(), nullptr);
    EXPECT_EQ(ventana->LblCoord->text(), QStringLiteral("X:-- - Y:--"));
    EXPECT_TRUE(ventana->Modificada());
}

TEST_F(Disenador, AnotherCopysTemplateIsNeitherOpenedNorOverwritten)
{
    // A running copy in another process, opened on the same base file.
    auto copia = std::make_unique<copias::Copia>(base.Ruta());
    ASSERT_EQ(copia->Pide("registra").substr(0, 1), "1");
    // The other copy holds the lock on template 1.
    ASSERT_EQ(copia->Pide("bloquea plantilla 1"), "1");
    {
        RespondeCajas cajas;
        // Opening the locked template shows critical box 649, titled 6, and leaves the new
        // template open with no combo entry selected.
        ventana->CBNombreChange(0);
        ASSERT_EQ(cajas.Vistas.size(), 1u);
        EXPECT_EQ(cajas.Vistas[0].texto, Texto(649));
        EXPECT_EQ(cajas.Vistas[0].titulo, Texto(6));
        EXPECT_EQ(cajas.Vistas[0].icono, QMessageBox::Critical);
    }
    EXPECT_EQ(ventana->Actual().nId, -1) << "the new template stays";
    EXPECT_EQ(ventana->CBNombre->currentIndex(), -1);
    ASSERT_EQ(copia->Pide("desbloquea plantilla 1"), "1");

    // Saved, but taken by another copy before this window could lock it again (the other
    // copy's lock set from inside the save): the next save is refused and writes nothing.
    ASSERT_TRUE(copias::Ejecuta("CREATE TRIGGER [Toma] AFTER INSERT ON [Plantillas( Elementos )] BEGIN UPDATE "
                                "[Plantillas( Datos )] SET Block=1 WHERE Id_plantilla=NEW.Id_plantilla; END"));
    Coloca("Importe", 0, 0, {{3, QStringLiteral("si")}});
    Nombra(QStringLiteral("Compartida"));
    Graba();
    ASSERT_TRUE(copias::Ejecuta("DROP TRIGGER [Toma]"));
    const int id = Ultima();
    ASSERT_EQ(Cuenta("Plantillas( Elementos )", id), 1);
    EXPECT_EQ(ventana->Bloqueada(), 0);
    Coloca("Importe", 0, 1);
    {
        // Yes answers the save question, and OK answers the 649 refusal that follows.
        RespondeCajas cajas({QMessageBox::Yes, QMessageBox::Ok});
        ventana->BtnGrabar->click();
        ASSERT_EQ(cajas.Vistas.size(), 2u);
        EXPECT_EQ(cajas.Vistas[1].texto, Texto(649));
    }
    EXPECT_EQ(Cuenta("Plantillas( Elementos )", id), 1) << "nothing written";
    EXPECT_TRUE(ventana->Modificada()) << "the changes are kept";
    EXPECT_EQ(Items().size(), 2u);
    // Every lock is cleared, so the next save writes both items once and takes the lock.
    ASSERT_TRUE(copias::Ejecuta("UPDATE [Plantillas( Datos )] SET Block=0"));
    Graba();
    EXPECT_EQ(Cuenta("Plantillas( Elementos )", id), 2) << "once free, saved once";
    EXPECT_EQ(ventana->Bloqueada(), id);
}

TEST_F(Disenador, LeavingAModifiedTemplateAsksAndCancellingDiscards)
{
    Coloca("Importe", 0, 0, {{3, QStringLiteral("si")}});
    Nombra(QStringLiteral("Descartada"));
    // False picks the second button of question 206, which drops the changes and opens the other
    // template.
    RespondeMsg msg({false});
    ventana->CBNombreChange(0);
    ASSERT_EQ(msg.Vistos.size(), 1u);
    EXPECT_EQ(msg.Vistos[0], std::make_pair(Texto(207), Texto(206)));
    EXPECT_EQ(ventana->Actual().nId, 1) << "the other template opened";
    EXPECT_EQ(Bloqueo(1), "1");
    // Only the base's template row remains, so nothing was stored for "Descartada".
    EXPECT_EQ(copias::Valor("SELECT COUNT(*) AS N FROM [Plantillas( Datos )]", "N"), "1") << "nothing saved";
}

// Enter on a question that deletes, and Escape on the one that would drop the changes, keep
// the work on screen.
TEST_F(Disenador, EnterAndEscapeOnItsQuestionsKeepTheWork)
{
    Coloca("Importe", 0, 0, {{3, QStringLiteral("si")}});
    Nombra(QStringLiteral("Sin grabar"));
    std::vector<QString> vistos;
    // Question 206 is answered with Escape, and every other question with Return.
    Respondedor<TFormMsg> teclas([&vistos](TFormMsg *f) {
        vistos.push_back(f->LblText->text());
        QTest::keyClick(f, vistos.back() == Texto(206) ? Qt::Key_Escape : Qt::Key_Return);
    });
    // The item delete (213) and the template delete (210), each answered with Return, keep
    // everything. Leaving (206), answered with Escape, stays on this template.
    ventana->BtnItemBorrar->click();
    ventana->BtnBorrar->click();
    ventana->CBNombreChange(0);
    EXPECT_EQ(vistos, (std::vector<QString>{Texto(213), Texto(210), Texto(206)}));
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_TRUE(ventana->Modificada());
    EXPECT_NE(ventana->Actual().nId, 1) << "the other template is not opened";
}

TEST_F(Disenador, ATemplateABatchNamesIsNotDeleted)
{
    // Batch 1 now names template 1.
    ASSERT_TRUE(copias::Ejecuta("UPDATE [Remesas()] SET Id_plantilla=1 WHERE Id_remesa=1"));
    ventana->CBNombreChange(0);
    ASSERT_EQ(ventana->Actual().nId, 1);
    {
        RespondeMsg msg;
        // The delete is confirmed with OK on question 210 (title 37), then refused with message
        // 212 (title 211).
        ventana->BtnBorrar->click();
        ASSERT_EQ(msg.Vistos.size(), 2u);
        EXPECT_EQ(msg.Vistos[0], std::make_pair(Texto(37), Texto(210)));
        EXPECT_EQ(msg.Vistos[1], std::make_pair(Texto(211), Texto(212)));
    }
    EXPECT_EQ(Cuenta("Plantillas( Datos )", 1), 1);
    EXPECT_EQ(Cuenta("Plantillas( Elementos )", 1), 2);
    EXPECT_EQ(ventana->Actual().nId, 1) << "it stays open";

    // With no batch naming it, the confirmed delete removes both tables' rows and empties the
    // combo.
    ASSERT_TRUE(copias::Ejecuta("UPDATE [Remesas()] SET Id_plantilla=NULL"));
    RespondeMsg msg;
    ventana->BtnBorrar->click();
    EXPECT_EQ(Cuenta("Plantillas( Datos )", 1), 0);
    EXPECT_EQ(Cuenta("Plantillas( Elementos )", 1), 0);
    EXPECT_EQ(ventana->CBNombre->count(), 0);
    EXPECT_EQ(ventana->Actual().nId, -1);
}

TEST_F(Disenador, SaveAsStoresACopyUnderTheNewName)
{
    Coloca("Importe", 0, 0, {{3, QStringLiteral("si")}});
    Nombra(QStringLiteral("Original"));
    Graba();
    const int original = Ultima();
    // The dialog handler types the new name and accepts. Question 219 that follows is answered
    // Yes.
    AlMostrarse<TFRMGuardarComo>([](TFRMGuardarComo *d) {
        Teclea(d->TxtPlantilla, QStringLiteral("Copia"));
        d->BTNAceptar->click();
    });
    {
        RespondeCajas si({QMessageBox::Yes});
        ventana->BtnGuardarComo->click();
        ASSERT_EQ(si.Vistas.size(), 1u);
        EXPECT_EQ(si.Vistas[0].texto, Texto(219));
    }
    const int copia = Ultima();
    EXPECT_NE(copia, original);
    EXPECT_EQ(Cuenta("Plantillas( Elementos )", original), 1);
    EXPECT_EQ(Cuenta("Plantillas( Elementos )", copia), 1);
    // The copy takes the lock, and the original's lock is released.
    EXPECT_EQ(Bloqueo(original), "0");
    EXPECT_EQ(ventana->Bloqueada(), copia);
    EXPECT_EQ(ventana->CBNombre->currentText(), QStringLiteral("Copia"));

    // Cancel closes the designer.
    AlMostrarse<TFRMGuardarComo>([](TFRMGuardarComo *d) { d->BTNCancelar->click(); });
    ventana->BtnGuardarComo->click();
    EXPECT_FALSE(ventana->isVisible());
}

TEST(Guardarcomo, AnEmptyNameIsRefusedBlanksAndFiftyCharactersAreNames)
{
    TFRMGuardarComo dialogo;
    const struct {
        QString tecleado, nombre;
        int resultado;
    } casos[] = {
        {QString(), QString(), 0},
        {QStringLiteral("   "), QStringLiteral("   "), TFRMGuardarComo::ResultadoAceptar},
        {QString(51, QLatin1Char('n')), QString(50, QLatin1Char('n')), TFRMGuardarComo::ResultadoAceptar},
    };
    for (const auto &c : casos) {
        RespondeCajas cajas;
        AlMostrarse<TFRMGuardarComo>([&c](TFRMGuardarComo *d) {
            // On each showing the box is emptied and has the focus.
            EXPECT_TRUE(d->TxtPlantilla->hasFocus());
            EXPECT_TRUE(d->TxtPlantilla->text().isEmpty()) << "emptied on every showing";
            Teclea(d->TxtPlantilla, c.tecleado);
            d->BTNAceptar->click();
            if (d->isVisible())
                d->BTNCancelar->click();
        });
        // exec runs until the handler closes the dialog, so it returns the button that ended it.
        const int resultado = dialogo.exec();
        if (c.resultado == 0) {
            EXPECT_EQ(resultado, TFRMGuardarComo::ResultadoCancelar);
            ASSERT_EQ(cajas.Vistas.size(), 1u);
            EXPECT_EQ(cajas.Vistas[0].texto, QStringLiteral("La plantilla debe tener un nombre"));
        } else {
            EXPECT_EQ(resultado, c.resultado);
            EXPECT_EQ(dialogo.TxtPlantilla->text(), c.nombre);
            EXPECT_TRUE(cajas.Vistas.empty());
        }
    }
}

} // namespace
