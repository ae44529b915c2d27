// User administration.
#include "Uniusuarios.h"

#include "Aplicacion.h"
#include "Controles.h"
#include "General.h"
#include "Imagenes.h"
#include "Modmas.h"
#include "Multiuser.h"
#include "Trunpass.h"
#include "Uninuevouser.h"
#include "cp1252.h"
#include "qcp1252.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// ColId is hidden. Its item holds the id as text and the permission string in Qt::UserRole.
enum Columna { ColActivo = 0, ColCodigo = 1, ColNombre = 2, ColId = 3 };

// Permission flags are 1-based character positions, and '1' grants the flag. Example: permisos
// "1101" gives n=2 true, n=3 false, and n=0 or n=5 false because they fall outside the string.
bool Flag(const std::string &permisos, size_t n)
{
    return n >= 1 && n <= permisos.size() && permisos[n - 1] == '1';
}

// The user's row as the editor takes it, password in clear; false when there is no row.
bool LeeUsuario(int id, STRUsuario &u)
{
    bool leido = false;
    // The lambda clears *seguir after the first row, so at most one row is read.
    DBGetData(FormateaTexto("SELECT [Id_usuario], %s, [Password], [Permisos], [Activo] FROM [_Usuarios()] WHERE "
                            "[Id_Usuario]=%d;",
                            ColumnasMarcadas("[_Usuarios()]", {"Cod_usuario", "Nombre_usuario"}), id),
              [&](char *fila, char *seguir, int) {
                  // Fields are cut to 9, 15, 30 and 20 characters. The password is stored decoded.
                  u.Id_usuario = GetCampo("Id_usuario", fila).substr(0, 9);
                  u.Cod_usuario = CampoMarcado("Cod_usuario", fila).substr(0, 15);
                  u.Password = DecodificaPassword(NullToEmpty(GetCampo("Password", fila)));
                  u.Nombre_usuario = CampoMarcado("Nombre_usuario", fila).substr(0, 30);
                  u.Permisos = NullToEmpty(GetCampo("Permisos", fila)).substr(0, 20);
                  // Any value other than "False" (case-insensitive) counts as active, including an
                  // empty field.
                  u.Activo = !cp1252::equalNoCase(GetCampo("Activo", fila), "False");
                  leido = true;
                  *seguir = 0;
              });
    return leido;
}

// The user still owns a company: its organisation would stay where no window reaches it.
bool TieneEmpresas(int id)
{
    bool alguna = false;
    // Stops at the first company found: one is enough to answer.
    DBGetData(FormateaTexto("SELECT Id_empresa FROM [_Empresas( Datos )] WHERE Id_usuario=%d;", id),
              [&alguna](char *, char *seguir, int) {
                  alguna = true;
                  *seguir = 0;
              });
    return alguna;
}

} // namespace

TFRMGestionusers::TFRMGestionusers(QWidget *parent)
    : QDialog(parent),
      STGridUsers(new QTableWidget(this)),
      BTNAlta(new QPushButton(this)),
      BTNBaja(new QPushButton(this)),
      BTNModificacion(new QPushButton(this)),
      BTNCerrar(new QPushButton(this))
{
    // Code, name, an icon column and a hidden id column.
    STGridUsers->setColumnCount(4);
    STGridUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    STGridUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    STGridUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    STGridUsers->setTabKeyNavigation(false); // Tab leaves the grid for the buttons
    STGridUsers->verticalHeader()->hide();
    STGridUsers->verticalHeader()->setDefaultSectionSize(18);
    // The icon, then a code of 15 characters and a name of 30 shown whole.
    const int margen = 2 * STGridUsers->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    STGridUsers->setColumnWidth(ColActivo, 18 + margen);
    STGridUsers->setColumnWidth(ColCodigo, AnchoCaracteres(STGridUsers, 15) + margen);
    STGridUsers->setColumnWidth(ColNombre, AnchoCaracteres(STGridUsers, 30) + margen);
    STGridUsers->setColumnHidden(ColId, true);
    STGridUsers->horizontalHeader()->setStretchLastSection(true);
    int columnas = 0;
    for (int c : {ColActivo, ColCodigo, ColNombre})
        columnas += STGridUsers->columnWidth(c);
    // The minimum width fits the three visible columns, both frame edges and a vertical scroll
    // bar, so no horizontal scrolling is needed.
    STGridUsers->setMinimumWidth(columnas + 2 * STGridUsers->frameWidth() +
                                 STGridUsers->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The filter turns Delete, Insert and Space on the grid into button clicks.
    STGridUsers->installEventFilter(this);
    // Close is the default button, so Enter closes the dialog.
    BTNCerrar->setDefault(true);

    auto *botones = new QHBoxLayout;
    for (QPushButton *boton : {BTNAlta, BTNBaja, BTNModificacion})
        botones->addWidget(boton);
    botones->addStretch();
    botones->addWidget(BTNCerrar);
    auto *vertical = new QVBoxLayout(this);
    vertical->addWidget(STGridUsers);
    vertical->addLayout(botones);
    resize(420, 320);
    OrdenTabulacion({STGridUsers, BTNAlta, BTNBaja, BTNModificacion, BTNCerrar});
    DescartaTeclasAlt(this);

    connect(BTNAlta, &QPushButton::clicked, this, &TFRMGestionusers::BTNAltaClick);
    connect(BTNBaja, &QPushButton::clicked, this, &TFRMGestionusers::BTNBajaClick);
    connect(BTNModificacion, &QPushButton::clicked, this, &TFRMGestionusers::BTNModificacionClick);
    connect(BTNCerrar, &QPushButton::clicked, this, &TFRMGestionusers::BTNCerrarClick);
    connect(STGridUsers, &QTableWidget::cellDoubleClicked, this, &TFRMGestionusers::STGridUsersDblClick);
    // An empty permission string makes every Flag false.
    SetUsuarioActual("", ""); // nothing is permitted until a user is given
}

void TFRMGestionusers::SetUsuarioActual(const std::string &idUsuario, const std::string &permisos)
{
    // The id is cut to 9 characters and the permissions to 20. Flags 1, 2 and 3 enable add, delete
    // and modify. Flag 4 marks an administrator everywhere else in this file.
    m_idActual = idUsuario.substr(0, 9);
    m_permisosActual = permisos.substr(0, 20);
    BTNAlta->setEnabled(Permiso(1));
    BTNBaja->setEnabled(Permiso(2));
    BTNModificacion->setEnabled(Permiso(3));
}

bool TFRMGestionusers::Permiso(int flag) const
{
    return Flag(m_permisosActual, static_cast<size_t>(flag));
}

bool TFRMGestionusers::EsPropio(int idUsuario) const
{
    // The current user's id is compared as a number with the row's id.
    return idUsuario == Numero(m_idActual);
}

void TFRMGestionusers::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Runs on every showing: captions, the current user and the grid are set again each time the
    // dialog opens.
    FormShow();
}

void TFRMGestionusers::FormShow()
{
    // The leading '&' makes the caption's first letter the mnemonic.
    BTNAlta->setText(QStringLiteral("&") + Rotulo(21));
    BTNBaja->setText(QStringLiteral("&") + Rotulo(22));
    BTNModificacion->setText(QStringLiteral("&") + Rotulo(23));
    BTNCerrar->setText(Rotulo(8, u'C'));
    setWindowTitle(Rotulo(75));
    STGridUsers->setHorizontalHeaderLabels({QString(), Rotulo(77), Rotulo(76), QString()});
    // In maintenance mode the maintenance user replaces whatever user was given.
    if (Mantenimiento)
        SetUsuarioActual(kUsuarioMantenimiento, kPermisosMantenimiento);
    CargaUsuarios();
    int fila = 0;
    // Selects the current user's row. If no row matches, row 0 is selected; if several match, the
    // last one wins.
    for (int i = 0; i < STGridUsers->rowCount(); ++i)
        if (EsPropio(IdFila(i)))
            fila = i;
    SeleccionaFila(fila);
    STGridUsers->setFocus();
    // m_administradores is counted by CargaUsuarios.
    if (m_administradores > 1)
        CajaMensaje("Hay m\xE1s de un usuario administrador en la base de datos", Idioma.GetTexto(1),
                    IconoMensaje::Ninguno);
}

void TFRMGestionusers::CargaUsuarios()
{
    // The rows and the administrator count are rebuilt from scratch, ordered by code, then name.
    STGridUsers->setRowCount(0);
    m_administradores = 0;
    DBGetData("SELECT [Id_usuario]," + ColumnasMarcadas("[_Usuarios()]", {"Cod_usuario", "Nombre_usuario"}) +
                  ",[Permisos],[Activo] FROM [_Usuarios()] ORDER BY [_Usuarios()].[Cod_usuario], "
                  "[_Usuarios()].[Nombre_usuario];",
              [this](char *fila, char *, int) {
                  const int r = STGridUsers->rowCount();
                  STGridUsers->insertRow(r);
                  auto *codigo = new QTableWidgetItem(cp1252::toQString(CampoMarcado("Cod_usuario", fila)));
                  auto *nombre = new QTableWidgetItem(cp1252::toQString(CampoMarcado("Nombre_usuario", fila)));
                  auto *id = new QTableWidgetItem(cp1252::toQString(GetCampo("Id_usuario", fila)));
                  const std::string permisos = NullToEmpty(GetCampo("Permisos", fila));
                  // The raw permission string travels with the hidden id item, so later checks
                  // need no new query.
                  id->setData(Qt::UserRole, cp1252::toQString(permisos));
                  STGridUsers->setItem(r, ColActivo, new QTableWidgetItem);
                  STGridUsers->setItem(r, ColCodigo, codigo);
                  STGridUsers->setItem(r, ColNombre, nombre);
                  STGridUsers->setItem(r, ColId, id);
                  // Only "TRUE" (case-insensitive) shows a row as active here.
                  PonActivo(r, cp1252::equalNoCase(GetCampo("Activo", fila), "TRUE"));
                  if (Flag(permisos, 4))
                      ++m_administradores;
              });
}

void TFRMGestionusers::PonActivo(int fila, bool activo)
{
    QTableWidgetItem *celda = STGridUsers->item(fila, ColActivo);
    // The state is kept in the item's data role so ActivoFila can read it back without parsing the
    // icon.
    celda->setData(Qt::UserRole, activo);
    celda->setIcon(ImagenActivo(activo));
}

void TFRMGestionusers::RefreshUsersGrid()
{
    // The same row index is kept, not the same user. If nothing was selected, the index is -1,
    // which SeleccionaFila ignores.
    const int fila = FilaSeleccionada();
    CargaUsuarios();
    if (fila < STGridUsers->rowCount())
        SeleccionaFila(fila);
}

void TFRMGestionusers::SeleccionaFila(int fila)
{
    // Out-of-range rows, including -1, are ignored, and the selection stays as it was.
    if (fila >= 0 && fila < STGridUsers->rowCount())
        STGridUsers->setCurrentCell(fila, ColCodigo);
}

int TFRMGestionusers::FilaSeleccionada() const
{
    const QList<QTableWidgetItem *> seleccion = STGridUsers->selectedItems();
    // The grid allows a single row, so its first selected item gives the row.
    return seleccion.isEmpty() ? -1 : seleccion.first()->row();
}

int TFRMGestionusers::IdFila(int fila) const
{
    const QTableWidgetItem *id = STGridUsers->item(fila, ColId);
    // A row without an id item yields 0.
    return id ? id->text().toInt() : 0;
}

bool TFRMGestionusers::AdministradorFila(int fila) const
{
    const QTableWidgetItem *id = STGridUsers->item(fila, ColId);
    return id && Flag(cp1252::fromQString(id->data(Qt::UserRole).toString()), 4);
}

bool TFRMGestionusers::ActivoFila(int fila) const
{
    const QTableWidgetItem *celda = STGridUsers->item(fila, ColActivo);
    return celda && celda->data(Qt::UserRole).toBool();
}

void TFRMGestionusers::BTNAltaClick()
{
    TFRMNuevoUsuario *editor = App().FRMNuevoUsuario;
    editor->PreparaAlta(m_idActual);
    editor->setWindowTitle(Rotulo(82));
    editor->exec();
    // Whatever the editor locked is released once it closes, whatever the result.
    App().Multiuser->LiberaSeleccion();
    RefreshUsersGrid();
}

void TFRMGestionusers::BTNModificacionClick()
{
    const int fila = FilaSeleccionada();
    if (fila < 0)
        return;
    const int id = IdFila(fila);
    // Only a user with flag 4, or maintenance mode, may edit an administrator's row.
    if (!Permiso(4) && AdministradorFila(fila) && !Mantenimiento) {
        AvisoTexto(86, 6, IconoMensaje::Error);
        return;
    }
    // Editing one's own record only shows a notice; the editor still opens.
    if (EsPropio(id))
        AvisoTexto(84, 6, IconoMensaje::Informacion);
    STRUsuario usuario;
    // If the row is gone from the database, nothing opens.
    if (!LeeUsuario(id, usuario))
        return;
    // The editor opens whether the lock was taken or not: the save then tells.
    BloqueaUsuarioEditado(id);
    TFRMNuevoUsuario *editor = App().FRMNuevoUsuario;
    editor->setWindowTitle(Rotulo(83));
    editor->PreparaModificacion(usuario, m_idActual);
    editor->exec();
    App().Multiuser->LiberaSeleccion();
    // The reload keeps the row index, which may now hold another user if the order changed.
    CargaUsuarios();
    SeleccionaFila(fila);
}

void TFRMGestionusers::BTNBajaClick()
{
    const int fila = FilaSeleccionada();
    if (fila < 0)
        return;
    const int id = IdFila(fila);
    // The checks run in order: own user, administrator, locked, owns companies, then confirmation.
    // The first one that fails stops the deletion.
    if (EsPropio(id)) {
        AvisoTexto(78, 6, IconoMensaje::Error);
        return;
    }
    if (AdministradorFila(fila)) {
        AvisoTexto(79, 6, IconoMensaje::Error);
        return;
    }
    if (App().Multiuser->GetBloqueoUsuario(id) > 0) {
        AvisoTexto(652, 6, IconoMensaje::Informacion);
        return;
    }
    if (TieneEmpresas(id)) {
        AvisoTexto(710, 6, IconoMensaje::Informacion);
        return;
    }
    if (AvisoTexto(80, 6, IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo) != RespuestaSi)
        return;
    int filas = 0;
    // The lock and company conditions are checked again in the DELETE itself, since either can
    // change while the question is open. filas receives the number of rows deleted.
    DBExecSQL(FormateaTexto("DELETE FROM [_Usuarios()] WHERE [Id_Usuario]=%d AND Block=0 AND NOT EXISTS (SELECT "
                            "Id_empresa FROM [_Empresas( Datos )] WHERE Id_usuario=%d);",
                            id, id),
              filas);
    // Only a deletion of exactly one row is announced to other sessions.
    if (filas == 1)
        App().Multiuser->NotificaActualizacion(NIVEL_USUARIOS, 0);
    else // locked, or given a company, since it was asked
        AvisoTexto(TieneEmpresas(id) ? 710 : 652, 6, IconoMensaje::Informacion);
    CargaUsuarios();
    // After a deletion the row above is selected. Example: deleting row 3 selects row 2; deleting
    // row 0 keeps row 0, which is now the next user.
    SeleccionaFila(filas == 1 && fila >= 1 ? fila - 1 : fila);
}

void TFRMGestionusers::BTNCerrarClick()
{
    accept();
}

void TFRMGestionusers::done(int resultado)
{
    // Every way of closing the dialog (Close, Escape, the window button) comes through done, so
    // the locks are always released.
    App().Multiuser->LiberaSeleccion();
    QDialog::done(resultado);
}

void TFRMGestionusers::STGridUsersDblClick(int fila, int columna)
{
    // Double-clicking needs the modify permission, and administrator rows also need flag 4.
    if (!Permiso(3) || fila < 0 || fila >= STGridUsers->rowCount())
        return;
    const bool administrador = AdministradorFila(fila);
    if (administrador && !Permiso(4))
        return;
    // Any column except the icon column opens the editor, like the modify button.
    if (columna != ColActivo) {
        BTNModificacionClick();
        return;
    }
    if (administrador)
        return; // the administrator is never deactivated
    const int id = IdFila(fila);
    // The new state is the opposite of the one shown.
    const bool activo = !ActivoFila(fila);
    int filas = 0;
    // For the user's own row the Block column is not tested. For other users the update applies
    // only while Block is 0.
    DBExecSQL(FormateaTexto(EsPropio(id) ? "UPDATE [_Usuarios()] SET [Activo]=%s WHERE [Id_Usuario]=%d;"
                                         : "UPDATE [_Usuarios()] SET [Activo]=%s WHERE [Id_Usuario]=%d AND Block=0;",
                            activo ? "true" : "false", id),
              filas);
    // One updated row changes the icon and notifies other sessions. Otherwise only a notice is
    // shown and the icon stays as it was.
    if (filas == 1) {
        App().Multiuser->NotificaActualizacion(NIVEL_USUARIOS, 0);
        PonActivo(fila, activo);
    } else {
        AvisoTexto(653, 6, IconoMensaje::Informacion);
    }
}

bool TFRMGestionusers::STGridUsersKeyDown(int tecla)
{
    // Delete, Insert and Space map to delete, add and modify.
    QPushButton *boton = tecla == Qt::Key_Delete   ? BTNBaja
                         : tecla == Qt::Key_Insert ? BTNAlta
                         : tecla == Qt::Key_Space  ? BTNModificacion
                                                   : nullptr;
    if (!boton)
        return false;
    if (boton->isEnabled())
        boton->click();
    // A mapped key is consumed even when its button is disabled, so the grid never handles it
    // itself.
    return true;
}

bool TFRMGestionusers::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only key presses on the grid that STGridUsersKeyDown handles stop here; everything else
    // passes on.
    if (objeto == STGridUsers && evento->type() == QEvent::KeyPress &&
        STGridUsersKeyDown(static_cast<QKeyEvent *>(evento)->key()))
        return true;
    return QDialog::eventFilter(objeto, evento);
}
