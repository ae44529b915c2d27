// The concept-template designer.
#include "Frmplantillas.h"

#include "Aplicacion.h"
#include "Cfgfile.h"
#include "Controles.h"
#include "Frmmsg.h"
#include "General.h"
#include "Guardarcomo.h"
#include "Multiuser.h"
#include "Propiedades.h"
#include "Trejilla.h"
#include "b_str.h"
#include "itemproto.h"
#include "qcp1252.h"
#include "vars.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Upper bound on what the user can type into CBNombre's edit line; CBNombreEdit and Abandona
// separately cut the stored name to PL_NOMBRE_LEN.
constexpr int kLargoNombre = 50;

// Gets text n from Idioma as a std::string, the form that ShowMsg's title and body take in this
// file.
std::string Texto(int n)
{
    return Idioma.GetTexto(n);
}

// The caption under a toolbar button, whose letter presses it.
void PonPie(QLabel *pie, QToolButton *boton, int texto, QChar letra)
{
    // The caption marks letra, and the buddy link lets that letter act on boton while focus stays
    // wherever it is.
    pie->setText(Rotulo(texto, letra));
    pie->setBuddy(boton);
    // The accessible name takes the caption from the one-argument Rotulo, so it carries no marked
    // letter.
    boton->setAccessibleName(Rotulo(texto));
}

// The product's message dialog: a notice (one button) or a question (accept, cancel);
// true for the first button. A question that deletes or drops puts Enter on "Cancelar".
bool Aviso(int titulo, const std::string &texto)
{
    // Flags 0 gives a single-button notice, so the result is only used to tell the first button
    // from anything else.
    return ShowMsg(Texto(titulo), "%s", 0, texto) == 1;
}
bool Pregunta(int titulo, int texto, int flags = MsgPorDefectoNo)
{
    // MsgPorDefectoNo is the default, and callers that pass 0 (as Abandona does for the total
    // question) keep ShowMsg's own default button.
    return ShowMsg(Texto(titulo), "%s", MsgAceptar | MsgDosBotones | flags, Texto(texto)) == 1;
}

bool Si(int texto)
{
    // Only RespuestaSi counts as yes; any other answer, including closing the box, returns false.
    return AvisoTexto(texto, 6, IconoMensaje::Pregunta, BotonesMensaje::SiNo) == RespuestaSi;
}

B_AStr_t *Item(const Plantilla &plantilla, size_t i)
{
    // stkItems.data holds B_AStr_t pointers; there is no bounds check, so i must be below
    // stkItems.used.
    return static_cast<B_AStr_t *const *>(plantilla.stkItems.data)[i];
}

bool EsTotal(B_AStr_t *item)
{
    // Compares without regard to case; a missing variable reads as "" and so is not a total.
    return B_stricmp(PlItemVar(item, ITEM_VAR_TOTAL, ""), "si") == 0;
}

int Entero(B_AStr_t *item, const char *variable)
{
    // A missing variable reads as "0"; atoi also gives 0 for text that is not a number.
    return std::atoi(PlItemVar(item, variable, "0"));
}

ItemRect_t Limites(B_AStr_t *item, Plantilla *plantilla)
{
    // Preset to -1 so that a rectangle the item's type leaves unfilled reads as "no cell"; callers
    // test nX1 < 0 for that.
    ItemRect_t r{-1, -1, -1, -1};
    PlItemCallFn(item, ITEM_MSG_RECT, plantilla, &r);
    return r;
}

bool EnPagina(const ItemRect_t &r)
{
    // The X2 and Y2 ends are exclusive (ItemEn tests columna < nX2). On the 80-column page, an
    // item at X 77 that is three cells wide has nX2 80 and fits; at X 78 it has nX2 81 and is
    // refused.
    return r.nX1 >= 0 && r.nY1 >= 0 && r.nX2 <= ITEM_CONCEPT_COLS && r.nY2 <= ITEM_CONCEPT_ROWS;
}

// The cells item would take with its variable nombre set to valor.
ItemRect_t LimitesCon(B_AStr_t *item, const std::string &nombre, const std::string &valor, Plantilla *plantilla)
{
    // Serialises item into a buffer of uUsed + 2 bytes and rebuilds a separate copy from that
    // text. The variable is then set on the copy only, so Valida can measure a value before the
    // property sheet commits it to the real item.
    std::string texto(item->uUsed + 2, '\0');
    VarStr(item, texto.data(), texto.size());
    B_AStr_t *copia = VarCons(nullptr, texto.c_str());
    VarSet(copia, nombre.c_str(), valor.c_str());
    const ItemRect_t r = Limites(copia, plantilla);
    // The copy is destroyed once its rectangle has been read; only r leaves this function.
    B_AStrDest(copia);
    return r;
}

// A cell as the box under the page shows it.
QString Lugar(int x, int y)
{
    // Two digits with zero padding: cell 5, 3 shows as "X:05 - Y:03".
    return QString::asprintf("X:%02d - Y:%02d", x, y);
}

void PonPosicion(B_AStr_t *item, int x, int y)
{
    // 16 bytes is enough for any int in decimal with its sign and terminator.
    char numero[16];
    std::snprintf(numero, sizeof numero, "%d", x);
    VarSet(item, ITEM_VAR_X, numero);
    std::snprintf(numero, sizeof numero, "%d", y);
    VarSet(item, ITEM_VAR_Y, numero);
}

_multiuser *Multiuser()
{
    // May be null; every caller in this file tests it before use, and without it no template is
    // locked.
    return App().Multiuser;
}

QToolButton *Boton(QWidget *padre, const char *nombre, QStyle::StandardPixmap icono)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(padre->style()->standardIcon(icono));
    b->setFixedSize(32, 23);
    b->setAutoRaise(true);
    // TabFocus: a click on the button does not take focus away, so the grid keeps the arrow keys
    // after a toolbar click.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QToolButton *BotonElemento(QWidget *padre, const char *nombre)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setFixedSize(25, 25);
    b->setIconSize(QSize(18, 18));
    // Checkable so that Baja can show exactly one button of PanelItems as down.
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel *Pie(QWidget *padre)
{
    auto *l = new QLabel(padre);
    QFont letra = l->font();
    letra.setPointSize(7);
    l->setFont(letra);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

TFormPlantillas::TFormPlantillas(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      PanelToolbar(new QFrame(this)),
      LblNombre(new QLabel(PanelToolbar)),
      CBNombre(new QComboBox(PanelToolbar)),
      BtnNueva(Boton(PanelToolbar, "BtnNueva", QStyle::SP_FileIcon)),
      BtnBorrar(Boton(PanelToolbar, "BtnBorrar", QStyle::SP_TrashIcon)),
      BtnGrabar(Boton(PanelToolbar, "BtnGrabar", QStyle::SP_DialogSaveButton)),
      BtnGuardarComo(Boton(PanelToolbar, "BtnGuardarComo", QStyle::SP_DriveFDIcon)),
      Label1(Pie(PanelToolbar)),
      Label2(Pie(PanelToolbar)),
      Label3(Pie(PanelToolbar)),
      Label4(Pie(PanelToolbar)),
      Rejilla(new TRejilla(this)),
      PanelItems(new QFrame(this)),
      BtnNoItem(BotonElemento(PanelItems, "BtnNoItem")),
      BtnItemBorrar(BotonElemento(PanelItems, "BtnItemBorrar")),
      LblTeclaElegir(Pie(PanelItems)),
      LblTeclaBorrar(Pie(PanelItems)),
      BottomCerrar(new QPushButton(PanelItems)),
      PanelCoord(new QFrame(PanelItems)),
      LblCoord(new QLabel(PanelCoord))
{
    setObjectName(QStringLiteral("FormPlantillas"));
    resize(651, 227);

    CBNombre->setObjectName(QStringLiteral("CBNombre"));
    CBNombre->setEditable(true);
    // NoInsert: typed text never adds an entry; the list changes only through CargaNombres, Abre
    // and Guarda, which keeps it aligned with m_ids.
    CBNombre->setInsertPolicy(QComboBox::NoInsert);
    CBNombre->lineEdit()->setMaxLength(kLargoNombre);
    CBNombre->setFixedWidth(365);
    // Row 0 holds the buttons and row 1 their captions; the stretch in column 2 pushes the buttons
    // to the right of the name box.
    auto *herramientas = new QGridLayout(PanelToolbar);
    herramientas->setContentsMargins(4, 2, 4, 0);
    herramientas->setVerticalSpacing(0);
    herramientas->addWidget(LblNombre, 0, 0);
    herramientas->addWidget(CBNombre, 0, 1);
    herramientas->setColumnStretch(2, 1);
    int columna = 3;
    // Layout order is Nueva, Grabar, Borrar, GuardarComo, which is also the tab order set below,
    // and differs from the order the members are declared in.
    for (auto [boton, pie] : {std::pair{BtnNueva, Label1}, {BtnGrabar, Label2}, {BtnBorrar, Label3},
                              {BtnGuardarComo, Label4}}) {
        herramientas->addWidget(boton, 0, columna, Qt::AlignHCenter);
        herramientas->addWidget(pie, 1, columna++, Qt::AlignHCenter);
    }

    Rejilla->setObjectName(QStringLiteral("Rejilla"));
    // The page is ITEM_CONCEPT_COLS by ITEM_CONCEPT_ROWS cells, and the minimum size gives each
    // cell 8 by 14 pixels plus one pixel for the closing grid line.
    Rejilla->SetColumns(ITEM_CONCEPT_COLS);
    Rejilla->SetRows(ITEM_CONCEPT_ROWS);
    QFont courier(QStringLiteral("Courier New"), 8);
    courier.setStyleHint(QFont::Monospace);
    Rejilla->setFont(courier);
    Rejilla->SetBackColor(palette().color(QPalette::Base));
    Rejilla->SetLineColor(Qt::gray);
    Rejilla->setFocusPolicy(Qt::StrongFocus);
    Rejilla->setMinimumSize(ITEM_CONCEPT_COLS * 8 + 1, ITEM_CONCEPT_ROWS * 14 + 1);

    BtnNoItem->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    BtnItemBorrar->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    // Stays disabled until Selecciona receives an item.
    BtnItemBorrar->setEnabled(false);
    BottomCerrar->setObjectName(QStringLiteral("BottomCerrar"));
    // Not auto-default, so Enter on the grid reaches keyPressEvent to edit the item instead of
    // pressing Cerrar.
    BottomCerrar->setAutoDefault(false);
    BottomCerrar->setFocusPolicy(Qt::TabFocus);
    PanelCoord->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont negrita(QStringLiteral("Courier New"), 9, QFont::Bold);
    negrita.setStyleHint(QFont::Monospace);
    LblCoord->setFont(negrita);
    (new QHBoxLayout(PanelCoord))->addWidget(LblCoord);
    // The page's keys for items under the arrow and the bin, as the toolbar's captions.
    auto *elementos = new QGridLayout(PanelItems);
    elementos->setContentsMargins(4, 2, 4, 0);
    elementos->setVerticalSpacing(0);
    elementos->addWidget(BtnNoItem, 0, 0, Qt::AlignHCenter);
    elementos->addWidget(LblTeclaElegir, 1, 0, Qt::AlignHCenter);
    elementos->addWidget(BtnItemBorrar, 0, 1, Qt::AlignHCenter);
    elementos->addWidget(LblTeclaBorrar, 1, 1, Qt::AlignHCenter);
    // Must run before the layout loop, the tab-order chain and the connect loop below, all of
    // which walk BotonesTipo or the buttons of PanelItems.
    CreaBotonesTipo();
    int lugar = 2;
    for (QToolButton *b : BotonesTipo)
        elementos->addWidget(b, 0, lugar++);
    // The stretch after the type buttons pushes Cerrar and the coordinate box to the right edge.
    elementos->setColumnStretch(lugar++, 1);
    elementos->addWidget(BottomCerrar, 0, lugar++, 2, 1);
    elementos->addWidget(PanelCoord, 0, lugar, 2, 1);

    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(2);
    todo->addWidget(PanelToolbar);
    todo->addWidget(Rejilla, 1);
    todo->addWidget(PanelItems);
    OrdenTabulacion({CBNombre, BtnNueva, BtnGrabar, BtnBorrar, BtnGuardarComo, Rejilla, BtnNoItem, BtnItemBorrar});
    QWidget *anterior = BtnItemBorrar;
    for (QToolButton *b : BotonesTipo)
        QWidget::setTabOrder(std::exchange(anterior, b), b);
    QWidget::setTabOrder(anterior, BottomCerrar);

    connect(BtnNueva, &QToolButton::clicked, this, &TFormPlantillas::BtnNuevaClick);
    connect(BtnGrabar, &QToolButton::clicked, this, &TFormPlantillas::BtnGrabarClick);
    connect(BtnBorrar, &QToolButton::clicked, this, &TFormPlantillas::BtnBorrarClick);
    connect(BtnGuardarComo, &QToolButton::clicked, this, &TFormPlantillas::BtnGuardarComoClick);
    connect(BottomCerrar, &QPushButton::clicked, this, &TFormPlantillas::reject);
    // Each a stop of Tab of its own: no button group, which Tab would take as one.
    for (QToolButton *b : PanelItems->findChildren<QToolButton *>())
        connect(b, &QToolButton::clicked, this, [this, b] { BtnItemClick(b); });
    // activated fires only on a user's pick, not on setCurrentIndex; m_cargando also guards the
    // programmatic changes.
    connect(CBNombre, &QComboBox::activated, this, &TFormPlantillas::CBNombreChange);
    // textEdited fires for typing only, so the window's own setEditText calls do not mark the
    // template as changed.
    connect(CBNombre->lineEdit(), &QLineEdit::textEdited, this, &TFormPlantillas::CBNombreEdit);
    connect(Rejilla, &TRejilla::OnPaint, this, &TFormPlantillas::RejillaPaint);
    connect(Rejilla, &TRejilla::OnMouseDown, this, &TFormPlantillas::RejillaMouseDown);
    connect(Rejilla, &TRejilla::OnMouseMove, this, &TFormPlantillas::RejillaMouseMove);
    connect(Rejilla, &TRejilla::OnDblClick, this, &TFormPlantillas::RejillaDblClick);

    // The names are loaded first, then an empty new template with no entry selected.
    CargaNombres();
    Vacia();
}

TFormPlantillas::~TFormPlantillas()
{
    // Releases the lock before Selecciona; Selecciona, without asking, destroys a new item that
    // still waits for its cell, since no template owns that item yet.
    Libera();
    Selecciona(nullptr, false);
}

void TFormPlantillas::CreaBotonesTipo()
{
    // A null type stack gives no type buttons. Button i stands for type i of PlTiposItem, and
    // BtnItemClick depends on that order.
    const Stack *tipos = PlTiposItem();
    for (size_t i = 0; tipos && i < tipos->used; ++i) {
        B_AStr_t *tipo = static_cast<B_AStr_t *const *>(tipos->data)[i];
        QToolButton *b = BotonElemento(PanelItems, "BtnItem");
        // Replaces the temporary object name with "BtnItem" followed by the type's name.
        b->setObjectName(QStringLiteral("BtnItem") + cp1252::toQString(PlItemVar(tipo, ITEM_TYPE_NOMBRE, "")));
        b->setIcon(ImagenTipoItem(PlItemVar(tipo, ITEM_TYPE_DLL, nullptr), PlItemVar(tipo, "Icono", nullptr)));
        b->setToolTip(
            cp1252::toQString(PlTipoItemStr(tipo, std::atoi(PlItemVar(tipo, "Hint", "-1")), "\xBF?")));
        b->setAccessibleName(b->toolTip());
        BotonesTipo.push_back(b);
    }
}

void TFormPlantillas::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Texts are set on every show, so they follow the Idioma in effect at that moment.
    setWindowTitle(Rotulo(337));
    BottomCerrar->setText(Rotulo(8));
    LblNombre->setText(Rotulo(354) + QLatin1Char(':'));
    // The G is Grabar's, the E Cerrar's.
    PonPie(Label1, BtnNueva, 122, u'N');
    PonPie(Label2, BtnGrabar, 114, u'G');
    PonPie(Label3, BtnBorrar, 37, u'B');
    PonPie(Label4, BtnGuardarComo, 115, u'o');
    BtnNueva->setToolTip(Rotulo(221));
    BtnGrabar->setToolTip(Rotulo(222));
    BtnBorrar->setToolTip(Rotulo(223));
    BtnNoItem->setToolTip(Rotulo(224));
    BtnItemBorrar->setToolTip(Rotulo(225));
    BtnNoItem->setAccessibleName(BtnNoItem->toolTip());
    BtnItemBorrar->setAccessibleName(BtnItemBorrar->toolTip());
    LblTeclaElegir->setText(Rotulo(678));
    LblTeclaBorrar->setText(Rotulo(679));
}

// ---- Templates ----

void TFormPlantillas::CargaNombres()
{
    // Holds m_cargando true until the end of scope and then restores the old value, so any
    // CBNombreChange raised meanwhile returns at once.
    const QScopedValueRollback<bool> cargando(m_cargando, true);
    // From here on, entry k of CBNombre is template m_ids[k].
    m_ids = CargaIdsPlantillas();
    CBNombre->clear();
    for (int id : m_ids)
        CBNombre->addItem(cp1252::toQString(GetNombrePlantilla(id).value_or("<sin nombre>")));
}

void TFormPlantillas::Vacia()
{
    // Selecciona runs before Flush so a pending new item is destroyed first. Vacia keeps the lock;
    // BtnNuevaClick releases it, and Abre keeps the lock it has just taken.
    Selecciona(nullptr, false);
    m_plantilla.Flush();
    m_indice = -1;
    Marca(false);
    // The arrow button goes down: with no type chosen, clicks on the page select.
    Baja(BtnNoItem);
    const QScopedValueRollback<bool> cargando(m_cargando, true);
    CBNombre->setCurrentIndex(-1);
    CBNombre->setEditText(QString());
    Rejilla->update();
}

void TFormPlantillas::Marca(bool modificada)
{
    m_modificada = modificada;
}

void TFormPlantillas::Libera()
{
    // Only a positive id is unlocked, and m_bloqueada is cleared even when there is no Multiuser.
    if (m_bloqueada > 0 && Multiuser())
        Multiuser()->DesbloqueaPlantilla(m_bloqueada);
    m_bloqueada = 0;
}

void TFormPlantillas::CBNombreChange(int indice)
{
    // Ignores the window's own changes and a pick of the entry already open.
    if (m_cargando || indice == m_indice)
        return;
    // Puts CBNombre back on the open template's entry and name when switching is refused.
    const auto vuelve = [this] {
        const QScopedValueRollback<bool> cargando(m_cargando, true);
        CBNombre->setCurrentIndex(m_indice);
        CBNombre->setEditText(cp1252::toQString(m_plantilla.acNombre));
    };
    // Abandona may ask to save; -1 means the user stays on the current template.
    if (Abandona(true) < 0) {
        vuelve();
        return;
    }
    if (indice < 0 || indice >= int(m_ids.size()))
        return;
    const int id = m_ids[size_t(indice)];
    // Ids below 1 are never opened.
    if (id < 1)
        return;
    // The old lock is remembered, because a failed attempt on the new id is followed by a try to
    // take the old one back.
    const int anterior = m_bloqueada;
    if (!Multiuser() || !Multiuser()->BloqueaPlantilla(id)) {
        // Locking let the previous template go: it is taken back.
        m_bloqueada = anterior > 0 && Multiuser() && Multiuser()->BloqueaPlantilla(anterior) ? anterior : 0;
        AvisoTexto(649, 6, IconoMensaje::Error);
        vuelve();
        return;
    }
    // The lock is held before Abre loads, so the template is locked for as long as it is shown.
    m_bloqueada = id;
    Abre(id);
}

void TFormPlantillas::Abre(int id)
{
    // Vacia leaves m_indice at -1, which stays if CargaPlantilla fails; the combo then shows no
    // entry.
    Vacia();
    if (CargaPlantilla(m_plantilla, id) == 0) {
        // A template stored after the list was loaded is not in m_ids yet, so it is appended to
        // both m_ids and CBNombre.
        auto it = std::find(m_ids.begin(), m_ids.end(), id);
        if (it == m_ids.end()) {
            m_ids.push_back(id);
            const QScopedValueRollback<bool> cargando(m_cargando, true);
            CBNombre->addItem(cp1252::toQString(m_plantilla.acNombre));
            it = m_ids.end() - 1;
        }
        m_indice = int(it - m_ids.begin());
    }
    const QScopedValueRollback<bool> cargando(m_cargando, true);
    CBNombre->setCurrentIndex(m_indice);
    CBNombre->setEditText(cp1252::toQString(m_plantilla.acNombre));
    Rejilla->update();
}

void TFormPlantillas::CBNombreEdit(const QString &texto)
{
    // Converted to cp1252 and cut to PL_NOMBRE_LEN before comparing with the stored name.
    const std::string nombre = cp1252::fromQString(texto).substr(0, PL_NOMBRE_LEN);
    // Typing that leaves the name as it was does not mark the template.
    if (nombre == m_plantilla.acNombre)
        return;
    std::strncpy(m_plantilla.acNombre, nombre.c_str(), PL_NOMBRE_LEN);
    Marca(true);
}

int TFormPlantillas::Abandona(bool preguntar)
{
    // A new item waiting for its cell is dropped first (after a question); refusing keeps the
    // window as it is.
    if (m_colocando && !Selecciona(nullptr, true))
        return -1;
    // An unchanged template leaves without any question or save.
    if (!m_modificada)
        return 0;
    if (preguntar) {
        // Enter saves; only "Cancelar" drops the changes, Escape keeps them on screen.
        const int guardar = ShowMsg(Texto(207), "%s", MsgAceptar | MsgDosBotones, Texto(206));
        // Result 0 refuses; a negative one goes on without saving; any other value falls through
        // to the checks and the save.
        if (guardar == 0)
            return -1;
        if (guardar < 0)
            return 0;
    }
    // The name is read from CBNombre, which is why BtnGuardarComoClick puts the new name there
    // before calling.
    const std::string nombre = cp1252::fromQString(CBNombre->currentText()).substr(0, PL_NOMBRE_LEN);
    if (nombre.empty()) {
        Aviso(14, Texto(208));
        return -1;
    }
    if (NombreRepetido(nombre)) {
        Aviso(14, Texto(147));
        return -1;
    }
    // A template with no items is refused once and unmarked, so the next attempt to leave goes
    // through without saving it.
    if (m_plantilla.stkItems.used == 0) {
        Aviso(14, Texto(220));
        Marca(false);
        return -1;
    }
    // Counts the templates with a total item; with none, the user must confirm question 209 before
    // saving.
    bool conTotal = false;
    for (size_t i = 0; i < m_plantilla.stkItems.used; ++i)
        conTotal = conTotal || EsTotal(Item(m_plantilla, i));
    if (!conTotal && !Pregunta(14, 209, 0))
        return -1;
    // Zeroing first means every byte past the name is 0 when it is stored.
    std::memset(m_plantilla.acNombre, 0, sizeof m_plantilla.acNombre);
    std::strncpy(m_plantilla.acNombre, nombre.c_str(), PL_NOMBRE_LEN);
    return Guarda() ? 0 : -1;
}

bool TFormPlantillas::NombreRepetido(const std::string &nombre) const
{
    // Reads the ids fresh from storage rather than m_ids, so names stored since the list loaded
    // count too. The open template's own id is skipped, and the comparison ignores case.
    const std::string guardado = LimpiaTexto(nombre);
    for (int id : CargaIdsPlantillas())
        if (id != m_plantilla.nId && B_stricmp(GetNombrePlantilla(id).value_or("").c_str(), guardado.c_str()) == 0)
            return true;
    return false;
}

bool TFormPlantillas::Guarda()
{
    // The id is taken before saving, since a new template (id below 0) gets its nId from
    // GuardaPlantilla.
    const int id = m_plantilla.nId;
    Libera();
    if (GuardaPlantilla(m_plantilla) < 0) {
        // If the old lock cannot be retaken after a failed save, another copy holds the template
        // (message 649, as on a failed open); otherwise the lock is kept and message 985 is shown.
        // A new template always gets 985.
        const bool otraCopia = id > 0 && !(Multiuser() && Multiuser()->BloqueaPlantilla(id));
        if (!otraCopia && id > 0)
            m_bloqueada = id;
        if (otraCopia)
            AvisoTexto(649, 6, IconoMensaje::Error);
        else
            AvisoTexto(985, 1, IconoMensaje::Error);
        return false;
    }
    Marca(false);
    const QScopedValueRollback<bool> cargando(m_cargando, true);
    const QString nombre = cp1252::toQString(m_plantilla.acNombre);
    // A newly stored template is appended; a stored one has its entry renamed.
    if (id < 0) {
        m_ids.push_back(m_plantilla.nId);
        CBNombre->addItem(nombre);
        m_indice = int(m_ids.size()) - 1;
    } else if (m_indice >= 0) {
        CBNombre->setItemText(m_indice, nombre);
    }
    CBNombre->setCurrentIndex(m_indice);
    CBNombre->setEditText(nombre);
    // If relocking fails, m_bloqueada stays 0 from Libera.
    if (Multiuser() && Multiuser()->BloqueaPlantilla(m_plantilla.nId))
        m_bloqueada = m_plantilla.nId;
    return true;
}

// ---- Buttons ----

void TFormPlantillas::BtnNuevaClick()
{
    if (Abandona(true) < 0)
        return;
    // Vacia does not release the lock, so it is released here.
    Libera();
    Vacia();
}

void TFormPlantillas::BtnGrabarClick()
{
    // Abandona(false) skips question 206 and goes straight to the checks and the save; an
    // unchanged template is not written.
    if (Si(218))
        Abandona(false);
}

void TFormPlantillas::BtnBorrarClick()
{
    // Pregunta's default flag puts the default on "no" for this deletion.
    if (!Pregunta(37, 210))
        return;
    // Only a stored template (id above 0) is deleted from storage; an unsaved one is just cleared.
    if (const int id = m_plantilla.nId; id > 0) {
        Libera();
        // A result below 1 is a failure: the lock is taken back and the template stays open.
        if (BorraPlantilla(id) < 1) {
            if (Multiuser() && Multiuser()->BloqueaPlantilla(id))
                m_bloqueada = id;
            Aviso(211, Texto(212));
            return;
        }
    }
    CargaNombres();
    Vacia();
}

void TFormPlantillas::BtnGuardarComoClick()
{
    TFRMGuardarComo *dialogo = App().FRMGuardarComo;
    // Cancelling the shared name dialog closes the designer through reject, which runs the leaving
    // rule itself.
    if (dialogo->exec() == TFRMGuardarComo::ResultadoCancelar) {
        reject();
        return;
    }
    if (!Si(219))
        return;
    Libera();
    // An nId of -1 makes Guarda store a new template and append it. The mark keeps Abandona from
    // returning early at its "unchanged" check.
    m_plantilla.nId = -1;
    m_indice = -1;
    Marca(true);
    {
        const QScopedValueRollback<bool> cargando(m_cargando, true);
        CBNombre->setCurrentIndex(-1);
        CBNombre->setEditText(dialogo->TxtPlantilla->text());
    }
    Abandona(false);
}

void TFormPlantillas::reject()
{
    // Any refusal in the leaving rule keeps the window open.
    if (Abandona(true) < 0)
        return;
    Libera();
    Vacia();
    QDialog::reject();
}

void TFormPlantillas::Baja(QAbstractButton *boton)
{
    // Remembered so BtnItemClick can put the right button back down after a refusal.
    m_boton = boton;
    for (QToolButton *b : PanelItems->findChildren<QToolButton *>())
        b->setChecked(b == boton);
}

void TFormPlantillas::BtnItemClick(QAbstractButton *boton)
{
    // Any pending placement is dropped first, after a question; otherwise the current selection is
    // kept. On refusal the earlier button is set down again, undoing the click's own toggle.
    if (!Selecciona(m_colocando ? nullptr : m_seleccion, true)) {
        Baja(m_boton);
        return;
    }
    if (boton == BtnNoItem) {
        Baja(BtnNoItem);
        return;
    }
    if (boton == BtnItemBorrar) {
        // Deletion needs a selected item and a yes to question 213.
        const bool borrado = m_seleccion && Pregunta(37, 213);
        if (borrado)
            BorraSeleccionado();
        Baja(borrado ? BtnNoItem : m_boton);
        return;
    }
    // The button's position in BotonesTipo is the index of its type in PlTiposItem, as
    // CreaBotonesTipo built them.
    const auto orden = std::find(BotonesTipo.begin(), BotonesTipo.end(), boton) - BotonesTipo.begin();
    B_AStr_t *tipo = static_cast<B_AStr_t *const *>(PlTiposItem()->data)[orden];
    B_AStr_t *item = m_plantilla.ItemNew(PlItemVar(tipo, ITEM_TYPE_NOMBRE, ""));
    // The sheet checks each property change through Valida. Coloca adds the item to the template
    // with ItemAdd; until then this window owns it.
    const bool aceptado = item && App().FormProps->Edita(item, [this](B_AStr_t *i, const std::string &n,
                                                                      const std::string &v) { return Valida(i, n, v); });
    if (!aceptado) {
        // A cancelled sheet destroys the item, which was never added.
        if (item)
            B_AStrDest(item);
        Baja(BtnNoItem);
        return;
    }
    // With no placement pending this clears the selection without asking; it must run before
    // m_seleccion is overwritten.
    Selecciona(nullptr, false);
    m_seleccion = item;
    m_colocando = true;
    Baja(boton);
    BtnItemBorrar->setEnabled(false);
    Rejilla->setCursor(Qt::CrossCursor);
    // Tries the X and Y typed in the sheet; if they do not fit, the item waits for a click on the
    // page under the cross cursor.
    Coloca();
}

bool TFormPlantillas::Coloca()
{
    // Fails when the item has no cell (-1), would reach past the page, or ItemAdd refuses;
    // m_colocando then stays true.
    if (!EnPagina(Limites(m_seleccion, &m_plantilla)) || m_plantilla.ItemAdd(m_seleccion) != 0)
        return false;
    m_colocando = false;
    Selecciona(m_seleccion, false);
    Marca(true);
    Baja(BtnNoItem);
    // Focus goes to the grid so the arrow keys act on the item just placed.
    Rejilla->setFocus();
    return true;
}

// ---- Items ----

bool TFormPlantillas::Selecciona(B_AStr_t *item, bool preguntar)
{
    // Only a pending new item that is not the target is destroyed; placed items belong to the
    // template.
    if (m_colocando && item != m_seleccion) {
        if (preguntar && !Pregunta(15, 214))
            return false;
        B_AStrDest(m_seleccion);
        m_seleccion = nullptr;
    }
    m_colocando = false;
    m_seleccion = item;
    BtnItemBorrar->setEnabled(item != nullptr);
    Rejilla->unsetCursor();
    Rejilla->update();
    MuestraLugar();
    return true;
}

void TFormPlantillas::Recorre(int paso)
{
    std::vector<B_AStr_t *> items;
    for (size_t i = 0; i < m_plantilla.stkItems.used; ++i)
        items.push_back(Item(m_plantilla, i));
    if (items.empty())
        return;
    // Sorted by Y and then X; stable_sort keeps items on the same cell in stack order.
    std::stable_sort(items.begin(), items.end(), [](B_AStr_t *a, B_AStr_t *b) {
        return std::pair(Entero(a, ITEM_VAR_Y), Entero(a, ITEM_VAR_X)) <
               std::pair(Entero(b, ITEM_VAR_Y), Entero(b, ITEM_VAR_X));
    });
    const int cuantos = int(items.size());
    const auto actual = std::find(items.begin(), items.end(), m_seleccion);
    // With no selected item in the list, going forward starts at the first item and going back at
    // the last. Otherwise the step wraps around: with 4 items, index 0 and paso -1 gives (0 - 1 +
    // 4) % 4 = 3.
    const int i = actual == items.end() ? (paso > 0 ? 0 : cuantos - 1)
                                        : (int(actual - items.begin()) + paso + cuantos) % cuantos;
    if (Selecciona(items[size_t(i)], true))
        Baja(BtnNoItem);
}

void TFormPlantillas::MuestraLugar()
{
    if (!m_seleccion || m_colocando)
        LblCoord->setText(QStringLiteral("X:-- - Y:--"));
    else
        LblCoord->setText(Lugar(Entero(m_seleccion, ITEM_VAR_X), Entero(m_seleccion, ITEM_VAR_Y)));
}

void TFormPlantillas::BorraSeleccionado()
{
    // Found by identifier rather than by pointer; an item the template does not hold is left
    // alone.
    const int i = m_plantilla.ItemByName(PlItemVar(m_seleccion, ITEM_VAR_IDENTIFICADOR, ""));
    if (i < 0)
        return;
    // The pointer is taken before removal so the item can be destroyed after it leaves the stack.
    B_AStr_t *item = Item(m_plantilla, size_t(i));
    RemoveElement(&m_plantilla.stkItems, i);
    B_AStrDest(item);
    m_seleccion = nullptr;
    BtnItemBorrar->setEnabled(false);
    Marca(true);
    Rejilla->update();
    MuestraLugar();
}

B_AStr_t *TFormPlantillas::ItemEn(int columna, int fila) const
{
    // Limites takes a non-const Plantilla, hence the cast.
    auto *plantilla = const_cast<Plantilla *>(&m_plantilla);
    for (size_t i = 0; i < m_plantilla.stkItems.used; ++i) {
        B_AStr_t *item = Item(m_plantilla, i);
        const ItemRect_t r = Limites(item, plantilla);
        // Returns the first item in stack order whose cells cover the cell, with exclusive ends:
        // X1 10 and X2 14 cover columns 10 to 13. Items with no cell are skipped.
        if (r.nX1 >= 0 && r.nY1 >= 0 && r.nX1 <= columna && columna < r.nX2 && r.nY1 <= fila && fila < r.nY2)
            return item;
    }
    return nullptr;
}

int TFormPlantillas::Valida(B_AStr_t *item, const std::string &nombre, const std::string &valor)
{
    // The item's type checks first and may supply its own message; 0 accepts and -1 refuses.
    ItemValidate_t pregunta{nombre.c_str(), valor.c_str(), nullptr};
    if (PlItemCallFn(item, ITEM_MSG_VALIDATE, &m_plantilla, &pregunta) < 0) {
        Aviso(1, pregunta.pcMessage && *pregunta.pcMessage ? pregunta.pcMessage : Texto(215));
        return -1;
    }
    // The separator of stored items, or a name no item can be found by, would split or
    // lose the item when the template is stored and read back.
    const bool esNombre = B_stricmp(nombre.c_str(), ITEM_VAR_IDENTIFICADOR) == 0;
    if (valor.find('\xB7') != std::string::npos || (esNombre && valor.empty())) {
        Aviso(1, Texto(215));
        return -1;
    }
    if (esNombre) {
        // A name is refused when TestItemName reports more than 1 or another item already holds
        // it.
        const int portador = m_plantilla.ItemByName(valor.c_str());
        if (m_plantilla.TestItemName(valor.c_str()) > 1 || (portador >= 0 && Item(m_plantilla, size_t(portador)) != item)) {
            Aviso(1, Texto(216));
            return -1;
        }
    }
    // Only one item of the template may be the total.
    if (B_stricmp(nombre.c_str(), ITEM_VAR_TOTAL) == 0 && B_stricmp(valor.c_str(), "si") == 0)
        for (size_t i = 0; i < m_plantilla.stkItems.used; ++i)
            if (Item(m_plantilla, i) != item && EsTotal(Item(m_plantilla, i))) {
                Aviso(1, Texto(217));
                return -1;
            }
    // A placed item, or one whose cell is typed, stays whole inside the page.
    bool colocado = false;
    for (size_t i = 0; i < m_plantilla.stkItems.used; ++i)
        colocado = colocado || Item(m_plantilla, i) == item;
    // The rectangle is measured with the proposed value, on a copy of the item.
    const ItemRect_t r = LimitesCon(item, nombre, valor, &m_plantilla);
    // A new item with no cell yet (nX1 below 0) may stay off the page, so it can wait for a click.
    if ((colocado || r.nX1 >= 0) && !EnPagina(r)) {
        Aviso(1, Texto(215));
        return -1;
    }
    return 0;
}

void TFormPlantillas::EditaSeleccionado()
{
    if (!m_seleccion)
        return;
    const bool aceptado =
        App().FormProps->Edita(m_seleccion, [this](B_AStr_t *i, const std::string &n, const std::string &v) {
            return Valida(i, n, v);
        });
    // Accepting the sheet for a pending item tries to place it (Coloca marks the template); for a
    // placed item it just marks it. Both cases repaint.
    if (aceptado && m_colocando)
        Coloca();
    else if (aceptado)
        Marca(true);
    Rejilla->update();
    MuestraLugar();
}

void TFormPlantillas::Mueve(int dx, int dy)
{
    if (!m_seleccion || m_colocando)
        return;
    // An item with no cell cannot be moved.
    ItemRect_t r = Limites(m_seleccion, &m_plantilla);
    if (r.nX1 < 0)
        return;
    r = {r.nX1 + dx, r.nY1 + dy, r.nX2 + dx, r.nY2 + dy};
    // Any step that would leave the page is ignored: at X1 0, dx -1 gives -1 and the item stays
    // put.
    if (!EnPagina(r))
        return;
    // Only X and Y are written; the type works out the far ends again from them.
    PonPosicion(m_seleccion, r.nX1, r.nY1);
    Marca(true);
    Rejilla->update();
    MuestraLugar();
}

// ---- Grid ----

void TFormPlantillas::RejillaMouseDown(Qt::MouseButton, int x, int y)
{
    int fila = 0, columna = 0;
    // A nonzero result means the point is off the cells.
    if (Rejilla->PointToCell(x, y, &fila, &columna) != 0)
        return;
    B_AStr_t *item = ItemEn(columna, fila);
    // While placing, a click on a free cell moves the new item there and tries again; if it does
    // not fit, it keeps waiting.
    if (!item && m_colocando) {
        PonPosicion(m_seleccion, columna, fila);
        Coloca();
        return;
    }
    // A click on an item, or on an empty cell, while placing asks before dropping the new item.
    if (!Selecciona(item, true))
        return;
    Baja(BtnNoItem);
}

void TFormPlantillas::RejillaMouseMove(int x, int y)
{
    int fila = 0, columna = 0;
    // Off the cells, the box goes back to the selected item's start.
    if (Rejilla->PointToCell(x, y, &fila, &columna) != 0)
        MuestraLugar();
    else
        LblCoord->setText(Lugar(columna, fila));
}

void TFormPlantillas::RejillaDblClick()
{
    EditaSeleccionado();
}

void TFormPlantillas::RejillaPaint(TRejilla *rejilla)
{
    for (size_t i = 0; i < m_plantilla.stkItems.used; ++i) {
        B_AStr_t *item = Item(m_plantilla, i);
        // The buffer is zeroed, so an item whose type writes nothing prints an empty string.
        char texto[ITEM_VALUE_LEN] = {};
        ItemText_t celdas{texto, sizeof texto};
        PlItemCallFn(item, ITEM_MSG_CELLTEXT, &m_plantilla, &celdas);
        rejilla->Print(Entero(item, ITEM_VAR_X), Entero(item, ITEM_VAR_Y), texto);
    }
    // A pending new item is not in the stack, so it is neither printed nor framed.
    if (!m_seleccion || m_colocando)
        return;
    const ItemRect_t r = Limites(m_seleccion, &m_plantilla);
    if (r.nX1 < 0)
        return;
    const int ancho = rejilla->GetCellWidth(), alto = rejilla->GetCellHeight();
    QPainter *lienzo = rejilla->Canvas();
    lienzo->save();
    lienzo->setPen(QPen(Qt::black, 1, Qt::DotLine));
    lienzo->setBrush(Qt::NoBrush);
    // The dotted frame sits one pixel inside the item's cells: with 8 by 14 cells, (2,1)-(5,2)
    // gives x 17, y 15, width 22, height 12.
    lienzo->drawRect(r.nX1 * ancho + 1, r.nY1 * alto + 1, (r.nX2 - r.nX1) * ancho - 2, (r.nY2 - r.nY1) * alto - 2);
    lienzo->restore();
}

void TFormPlantillas::keyPressEvent(QKeyEvent *evento)
{
    // When TeclaDeControl reports a focus-moving key, adelante gives the direction.
    if (bool adelante = true; TeclaDeControl(evento, adelante)) {
        focusNextPrevChild(adelante);
        return;
    }
    // The page's keys apply only while the grid has focus.
    if (focusWidget() != Rejilla) {
        QDialog::keyPressEvent(evento);
        return;
    }
    // With Ctrl the arrows walk the items instead.
    const bool recorre = evento->modifiers() & Qt::ControlModifier;
    switch (evento->key()) {
    case Qt::Key_Left: recorre ? Recorre(-1) : Mueve(-1, 0); break;
    case Qt::Key_Right: recorre ? Recorre(1) : Mueve(1, 0); break;
    case Qt::Key_Up: recorre ? Recorre(-1) : Mueve(0, -1); break;
    case Qt::Key_Down: recorre ? Recorre(1) : Mueve(0, 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: EditaSeleccionado(); break;
    case Qt::Key_Delete:
        if (BtnItemBorrar->isEnabled())
            BtnItemClick(BtnItemBorrar);
        break;
    // Other keys go to QDialog unaccepted, so Esc still reaches reject.
    default: QDialog::keyPressEvent(evento); return;
    }
    evento->accept();
}
