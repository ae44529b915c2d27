// User administration, driven offscreen: the list, permissions, the administrator's
// protection, activation, deletion and the locks of users logged in elsewhere.
#include "Trunpass.h"

#include "Imagenes.h"
#include "qcp1252.h"
#include "ventanasusuarios.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Each test starts from the base fixture's window and database and adds two users. ANA takes
// bd.Usuario's default permissions and activity. BETO gets twenty cleared flags and is inactive.
// The list test counts three rows, so the base fixture's database holds one more user, ADMIN,
// whose id is admin.
class Usuarios : public VentanasUsuarios {
protected:
    void SetUp() override
    {
        // Runs first, since bd and the usuarios window it prepares are used on the next lines.
        VentanasUsuarios::SetUp();
        ana = bd.Usuario("ANA", "a");
        beto = bd.Usuario("BETO", "b", "00000000000000000000", false);
        // ANA becomes the administering user, passed by her id as text, with the first three flags
        // set; the button test maps those flag positions, in order, to add, delete and modify.
        usuarios.SetUsuarioActual(std::to_string(ana), "11100000000000000000");
    }

    // Linear search by the code in column 1, compared as Latin-1 text. It returns -1 when no row
    // has that code, which the deletion tests use to tell a removed row from a kept one.
    int Fila(const char *codigo) const
    {
        for (int i = 0; i < usuarios.STGridUsers->rowCount(); ++i)
            if (usuarios.STGridUsers->item(i, 1)->text() == QString::fromLatin1(codigo))
                return i;
        return -1;
    }
    // The commands act on the current row, so this is how a test picks the user they apply to; an
    // unknown code passes -1 and leaves no valid cell current.
    void Selecciona(const char *codigo) { usuarios.STGridUsers->setCurrentCell(Fila(codigo), 1); }
    // Double-clicks a cell of the user's row.
    void DobleClic(const char *codigo, int columna)
    {
        // visualRect gives viewport coordinates, which is where QTest sends the clicks; the window
        // must be shown for the cell to have a place on screen.
        QTableWidget *g = usuarios.STGridUsers;
        const QRect celda = g->visualRect(g->model()->index(Fila(codigo), columna));
        // A single click first makes the cell current, then the double-click reaches it as a
        // user's would.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celda.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celda.center());
    }
    // The stored flag reads back as the text "TRUE" when set; any other text counts as inactive.
    bool Activo(int id) const
    {
        return bd.Valor("SELECT Activo FROM [_Usuarios()] WHERE Id_usuario=" + std::to_string(id), "Activo") == "TRUE";
    }

    // Ids as bd.Usuario returns them, set in SetUp and used both in SQL and, as text, in
    // SetUsuarioActual.
    int ana = 0, beto = 0;
};

TEST_F(Usuarios, ListsEveryUserWithItsActivityIcon)
{
    usuarios.show();
    // ADMIN from the base fixture plus ANA and BETO.
    ASSERT_EQ(usuarios.STGridUsers->rowCount(), 3);
    EXPECT_EQ(usuarios.windowTitle(), QStringLiteral("Gesti\u00f3n de usuarios"));
    EXPECT_EQ(usuarios.STGridUsers->horizontalHeaderItem(1)->text(), QStringLiteral("Usuario"));
    // On showing, the grid selects the administering user's row.
    EXPECT_EQ(usuarios.STGridUsers->currentRow(), Fila("ANA")) << "the current user's row";
    // QIcon has no equality, so icons are compared as 16-pixel images; the inequality below makes
    // sure the two states really render differently, so the two matches are not trivially true.
    const QImage activo = ImagenActivo(true).pixmap(16).toImage();
    const QImage inactivo = ImagenActivo(false).pixmap(16).toImage();
    EXPECT_EQ(usuarios.STGridUsers->item(Fila("ANA"), 0)->icon().pixmap(16).toImage(), activo);
    EXPECT_EQ(usuarios.STGridUsers->item(Fila("BETO"), 0)->icon().pixmap(16).toImage(), inactivo);
    EXPECT_NE(activo, inactivo);
    EXPECT_TRUE(usuarios.STGridUsers->isColumnHidden(3)) << "the key is kept, never shown";
}

TEST_F(Usuarios, ButtonsFollowTheAdministeringUsersPermissions)
{
    // Each case sets one flag position, or none. The third case gives a three-character string and
    // the last an empty one, so a short permission string still enables by position and missing
    // flags count as cleared.
    struct Caso {
        const char *permisos;
        bool alta, baja, modificacion;
    } casos[] = {
        {"10000000000000000000", true, false, false},
        {"01000000000000000000", false, true, false},
        {"001", false, false, true},
        {"", false, false, false},
    };
    for (const Caso &c : casos) {
        // The administering id stays "2" in every case and only the flags change; the window is
        // never shown, so the buttons follow SetUsuarioActual alone.
        usuarios.SetUsuarioActual("2", c.permisos);
        EXPECT_EQ(usuarios.BTNAlta->isEnabled(), c.alta) << c.permisos;
        EXPECT_EQ(usuarios.BTNBaja->isEnabled(), c.baja) << c.permisos;
        EXPECT_EQ(usuarios.BTNModificacion->isEnabled(), c.modificacion) << c.permisos;
    }
}

TEST_F(Usuarios, MoreThanOneAdministratorIsReported)
{
    // A second user with the fourth flag set gives two administrators.
    bd.Usuario("OTRO", "x", "11110000000000000000");
    RespondeCajas cajas;
    usuarios.show();
    // Exactly one box, a plain one without an icon, and it does not stop the window from opening.
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cajas.Vistas[0].texto, QStringLiteral("Hay m\u00e1s de un usuario administrador en la base de datos"));
    EXPECT_EQ(cajas.Vistas[0].icono, QMessageBox::NoIcon);
    EXPECT_TRUE(usuarios.isVisible());
}

TEST_F(Usuarios, DeletionRefusals)
{
    // CARLA is created here so the fourth case can give her a company.
    const int carla = bd.Usuario("CARLA", "c");
    struct Caso {
        const char *codigo;
        std::function<void()> prepara;
        const char *mensaje;
        bool borrado;
        const char *porque;
    } casos[] = {
        {"ANA", [] {}, "No se puede borrar este usuario ya que es el seleccionado actualmente en la aplicaci\xF3n.",
         false, "the administering user's own row"},
        {"ADMIN", [] {}, "El usuario administrador no se puede borrar.", false, "the administrator"},
        {"BETO", [&] { bd.Bloquea("[_Usuarios()]", "Id_usuario", beto); },
         "No se puede borrar el usuario porque ya esta abierto por otro usuario", false,
         "logged in in another running copy"},
        {"CARLA", [&] { bd.Empresa(carla, "B1", "Suya"); },
         "No se puede borrar el usuario porque tiene empresas. Borre antes su organizaci\xF3n (emisores, "
         "presentadores y empresas) desde Modificaci\xF3n.",
         false, "a user who owns a company: it would stay where no window reaches it"},
    };
    usuarios.show();
    for (const Caso &c : casos) {
        // Adds the case's lock or company just before the attempt; the first two cases need
        // nothing.
        c.prepara();
        Selecciona(c.codigo);
        // Yes answers a confirmation if one were asked, and Ok the refusal; since only one box may
        // appear, the refusal must come before any question.
        RespondeCajas cajas({QMessageBox::Yes, QMessageBox::Ok});
        QTest::mouseClick(usuarios.BTNBaja, Qt::LeftButton);
        ASSERT_EQ(cajas.Vistas.size(), 1u) << c.porque;
        // The expected texts are cp1252 bytes, converted with cp1252::toQString before comparing
        // with the box's text.
        EXPECT_EQ(cajas.Vistas[0].texto, cp1252::toQString(c.mensaje)) << c.porque;
        EXPECT_NE(Fila(c.codigo), -1) << c.porque;
    }
    // ADMIN, ANA, BETO and CARLA all remain, and CARLA's company too.
    EXPECT_EQ(bd.Cuenta("[_Usuarios()]"), 4);
    EXPECT_EQ(bd.Cuenta("[_Empresas( Datos )]"), 1);
}

TEST_F(Usuarios, DeletionAsksThenDeletesAndTellsTheOtherCopies)
{
    const int carla = bd.Usuario("CARLA", "c");
    usuarios.show();
    Selecciona("CARLA");
    {
        // Scoped so that the No answer and its record end before the Yes below. The Delete key on
        // the grid must ask the same question as the delete button.
        RespondeCajas no({QMessageBox::No});
        QTest::keyClick(usuarios.STGridUsers, Qt::Key_Delete);
        ASSERT_EQ(no.Vistas.size(), 1u);
        EXPECT_EQ(no.Vistas[0].texto, QStringLiteral("\u00bfDesea borrar este usuario?"));
        EXPECT_EQ(no.Vistas[0].icono, QMessageBox::Question);
    }
    // Answering No leaves the row in place.
    EXPECT_NE(Fila("CARLA"), -1);
    RespondeCajas si({QMessageBox::Yes});
    QTest::mouseClick(usuarios.BTNBaja, Qt::LeftButton);
    EXPECT_EQ(Fila("CARLA"), -1);
    EXPECT_EQ(bd.Cuenta("[_Usuarios()] WHERE Id_usuario=" + std::to_string(carla)), 0);
    // The grid is in code order, ADMIN, ANA, BETO, CARLA, so after the last row goes the selection
    // moves up one, to BETO.
    EXPECT_EQ(usuarios.STGridUsers->currentRow(), Fila("BETO")) << "the row above the deleted one";
    // One change notice at the users' level is posted for other running copies.
    EXPECT_EQ(Avisos(NIVEL_USUARIOS), 1);
}

TEST_F(Usuarios, DoubleClickOnTheIconSwitchesActivity)
{
    usuarios.show();
    // BETO starts inactive, so one double-click on the icon column activates him, both in the
    // database and in the item's UserRole data.
    DobleClic("BETO", 0);
    EXPECT_TRUE(Activo(beto));
    EXPECT_TRUE(usuarios.STGridUsers->item(Fila("BETO"), 0)->data(Qt::UserRole).toBool());
    EXPECT_EQ(Avisos(NIVEL_USUARIOS), 1);

    // The administrator, administering itself with all four flags, tries to switch its own row
    // off.
    usuarios.SetUsuarioActual(std::to_string(admin), "11110000000000000000");
    DobleClic("ADMIN", 0);
    EXPECT_TRUE(Activo(admin)) << "the administrator is never deactivated, even by itself";
    // Back to ANA for the remaining steps.
    usuarios.SetUsuarioActual(std::to_string(ana), "11100000000000000000");

    // A lock such as another running copy would hold.
    bd.Bloquea("[_Usuarios()]", "Id_usuario", beto);
    RespondeCajas cajas;
    DobleClic("BETO", 0);
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cajas.Vistas[0].texto,
              QStringLiteral("No se puede modificar el usuario porque ya esta abierto por otro usuario"));
    // BETO stays as the first step left him.
    EXPECT_TRUE(Activo(beto)) << "a user open elsewhere keeps its state";

    // ANA's own row holds a lock too, as her login here would.
    bd.Bloquea("[_Usuarios()]", "Id_usuario", ana); // logged in here
    DobleClic("ANA", 0);
    EXPECT_FALSE(Activo(ana)) << "one's own row switches without the lock test";

    // The third flag, modify, is now cleared. ANA is still inactive from the step before, so an
    // unchanged value shows that nothing ran.
    usuarios.SetUsuarioActual(std::to_string(ana), "11000000000000000000");
    DobleClic("ANA", 0);
    EXPECT_FALSE(Activo(ana)) << "without the modify permission nothing happens";
}

TEST_F(Usuarios, OnlyAnAdministratorModifiesTheAdministrator)
{
    usuarios.show();
    Selecciona("ADMIN");
    RespondeCajas cajas;
    // ANA is not an administrator, so she is refused with a box instead of the edit dialog.
    QTest::mouseClick(usuarios.BTNModificacion, Qt::LeftButton);
    ASSERT_EQ(cajas.Vistas.size(), 1u);
    EXPECT_EQ(cajas.Vistas[0].texto, QStringLiteral("El usuario administrador no se puede modificar por otro usuario"));

    // The administrator opens it, in maintenance mode too, with activity and permissions fixed.
    for (bool mantenimiento : {false, true}) {
        // Each round the administrator administers, once without and once with maintenance mode.
        usuarios.SetUsuarioActual(std::to_string(admin), "11110000000000000000");
        usuarios.Mantenimiento = mantenimiento;
        // Hiding and showing again makes the window go through its showing with the new
        // administering user and mode.
        usuarios.hide();
        usuarios.show();
        Selecciona("ADMIN");
        bool abierto = false;
        // The callback checks and closes the dialog when it appears; abierto tells afterwards that
        // it did appear, and reject closes it without saving.
        AlMostrarse<TFRMNuevoUsuario>([&](TFRMNuevoUsuario *e) {
            abierto = true;
            // The base fixture's administrator password, decoded for display.
            EXPECT_EQ(e->TXTPassword->text(), QStringLiteral("cambiame")) << "shown in clear for editing";
            EXPECT_TRUE(e->CHKActivo->isChecked());
            EXPECT_FALSE(e->CHKActivo->isEnabled());
            EXPECT_FALSE(e->CHKAlta->isEnabled());
            e->reject();
        });
        QTest::mouseClick(usuarios.BTNModificacion, Qt::LeftButton);
        // The mode is printed so a failure names its round.
        EXPECT_TRUE(abierto) << mantenimiento;
    }
}

TEST_F(Usuarios, KeysRunTheEnabledCommandsOnly)
{
    // Only the third flag, modify, is set.
    usuarios.SetUsuarioActual(std::to_string(ana), "00100000000000000000");
    usuarios.show();
    Selecciona("BETO");
    // Yes would confirm a deletion if one were asked, so an empty record proves that Delete and
    // Insert opened nothing at all.
    RespondeCajas cajas({QMessageBox::Yes});
    QTest::keyClick(usuarios.STGridUsers, Qt::Key_Delete);
    QTest::keyClick(usuarios.STGridUsers, Qt::Key_Insert);
    EXPECT_TRUE(cajas.Vistas.empty()) << "delete and add are not permitted";
    bool abierto = false;
    AlMostrarse<TFRMNuevoUsuario>([&](TFRMNuevoUsuario *e) {
        abierto = true;
        EXPECT_EQ(e->TXTCodUser->text(), QStringLiteral("BETO"));
        // Checked while the dialog is open: editing holds exactly one lock on BETO.
        EXPECT_EQ(BlockUsuario(beto), 1) << "locked while edited";
        e->reject();
    });
    // Space opens the selected user for modifying.
    QTest::keyClick(usuarios.STGridUsers, Qt::Key_Space);
    EXPECT_TRUE(abierto);
    EXPECT_EQ(BlockUsuario(beto), 0) << "the edited user's lock is released on close";

    // The buttons' underlined letters, the disabled ones doing nothing.
    ASSERT_TRUE(Activa(&usuarios));
    abierto = false;
    AlMostrarse<TFRMNuevoUsuario>([&](TFRMNuevoUsuario *e) {
        abierto = true;
        e->reject();
    });
    // Alt+B and Alt+A hit disabled buttons; Alt+M opens the dialog, and qWaitFor keeps the event
    // loop running until it has been shown.
    QTest::keyClick(usuarios.STGridUsers, Qt::Key_B, Qt::AltModifier);
    QTest::keyClick(usuarios.STGridUsers, Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(usuarios.STGridUsers, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return abierto; })) << "Alt+M";
    // Still no box, so the disabled delete did nothing.
    EXPECT_TRUE(cajas.Vistas.empty());
    ASSERT_TRUE(Activa(&usuarios));
    // Alt+C closes the window.
    QTest::keyClick(usuarios.STGridUsers, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !usuarios.isVisible(); })) << "Alt+C: Cerrar";
}

} // namespace
