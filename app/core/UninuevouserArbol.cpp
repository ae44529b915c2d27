// The user editor's organisation tree: the user at the root, then companies, presenters and
// issuers, edited through their dialogs.
#include "Uninuevouser.h"

#include "Aplicacion.h"
#include "Controles.h"
#include "Imagenes.h"
#include "Modmas.h"
#include "Multiuser.h"
#include "Uniemisor.h"
#include "Uniempresa.h"
#include "Unipresentador.h"
#include "cp1252.h"
#include "qcp1252.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A node's key and image index.
constexpr int kRolClave = Qt::UserRole;
// Keeps a node's image index next to its icon, so the index can be read back from the node.
constexpr int kRolImagen = Qt::UserRole + 1;

// Captions by level of the selected node: add, modify, delete.
struct RotulosNivel {
    // Caption text numbers for the add, modify and delete buttons at this level.
    int mas, modificar, borrar;
    // masActivo enables the add button; restoActivo enables both the modify and the delete
    // buttons.
    bool masActivo, restoActivo;
};
// Indexed by node depth. Row 0 is the user root, where only adding is allowed. The last row is an
// issuer, where adding is off because issuers get no children in this tree.
const RotulosNivel kRotulos[] = {
    {91, 38, 37, true, false},
    {93, 94, 98, true, true},
    {92, 96, 97, true, true},
    {10, 95, 99, false, true},
};

// Refusals by level: locked for a change, confirmation, locked for a removal.
const int kTextoBloqueado[] = {0, 656, 658, 657};
// Index 0 is never read: the modify and delete handlers return early for the root before these
// tables are indexed.
const int kTextoConfirma[] = {0, 88, 89, 90};
const int kTextoBloqueadoBaja[] = {0, 654, 655, 662};

// Presenters get one of two images, chosen by a case-insensitive comparison of their order id with
// "CSB19". Every other element gets the company image at company level and the issuer image
// otherwise.
int ImagenDe(const ElementoOrganizacion &e)
{
    if (const auto *p = std::get_if<STRPresentador>(&e.Datos))
        return cp1252::equalNoCase(p->Id_orden, "CSB19") ? ImagenCSB19 : ImagenCSB58;
    return e.Nivel() == NivelEmpresa ? ImagenEmpresa : ImagenEmisor;
}

// Companies show their name, presenters and issuers their company name. std::get throws
// std::bad_variant_access if Datos holds none of the three types.
std::string NombreDe(const ElementoOrganizacion &e)
{
    if (const auto *c = std::get_if<STREmpresa>(&e.Datos))
        return c->Nombre;
    if (const auto *p = std::get_if<STRPresentador>(&e.Datos))
        return p->Razon_social;
    return std::get<STREmisor>(e.Datos).Razon_social;
}

void PonImagen(QTreeWidgetItem *nodo, int imagen)
{
    nodo->setIcon(0, ImagenArbol(imagen));
    nodo->setData(0, kRolImagen, imagen);
}

// The width a push button needs for any of these captions.
int AnchoBoton(const QPushButton *boton, const std::vector<int> &textos)
{
    // Only the widest caption counts. The '&' mnemonic markers are stripped because they take no
    // width on screen.
    int texto = 0;
    for (int n : textos)
        texto = std::max(texto, boton->fontMetrics().horizontalAdvance(Rotulo(n).remove(QLatin1Char('&'))));
    QStyleOptionButton opcion;
    opcion.initFrom(boton);
    const QSize contenido(texto, boton->fontMetrics().height());
    // The style adds its own padding and frame around the text size, so the result is the full
    // button width.
    return boton->style()->sizeFromContents(QStyle::CT_PushButton, &opcion, contenido, boton).width();
}

} // namespace

// The three buttons as wide as their longest caption, so that the tree keeps its width
// whatever the selected level.
void TFRMNuevoUsuario::AnchoBotonesArbol()
{
    // All twelve caption numbers: four levels times three buttons.
    std::vector<int> textos;
    for (const RotulosNivel &r : kRotulos)
        textos.insert(textos.end(), {r.mas, r.modificar, r.borrar});
    const int ancho = AnchoBoton(BTNMas, textos);
    for (QPushButton *boton : {BTNMas, BTNModificar, BTNBorrar})
        boton->setMinimumWidth(ancho);
}

// Entering the tree by keyboard selects its current node (or the first), as a click does.
bool TFRMNuevoUsuario::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only acts while nothing is selected, so an existing selection is left alone when focus comes
    // back.
    if (objeto == TREEEmpresas && evento->type() == QEvent::FocusIn && TREEEmpresas->selectedItems().isEmpty()) {
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
        // Mouse focus is left out because the click itself already selects the node it lands on.
        const bool teclado =
            razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason || razon == Qt::ShortcutFocusReason;
        QTreeWidgetItem *nodo = TREEEmpresas->currentItem();
        if (!nodo)
            nodo = TREEEmpresas->topLevelItem(0);
        // setCurrentItem also selects the node. The tree then looks the same as after a click.
        if (teclado && nodo)
            TREEEmpresas->setCurrentItem(nodo);
    }
    // The event is never consumed; the tree still gets its focus-in.
    return QDialog::eventFilter(objeto, evento);
}

// Depth by counting ancestors: root 0, company 1, presenter 2, issuer 3. A null node gives 0. The
// handlers compare this depth directly with the NivelOrganizacion values.
int TFRMNuevoUsuario::Nivel(const QTreeWidgetItem *nodo) const
{
    int nivel = 0;
    for (; nodo && nodo->parent(); nodo = nodo->parent())
        ++nivel;
    return nivel;
}

int TFRMNuevoUsuario::Clave(const QTreeWidgetItem *nodo) const
{
    // The root never gets a key, so its invalid QVariant also yields 0, the same as a null node.
    return nodo ? nodo->data(0, kRolClave).toInt() : 0;
}

// Used both for new nodes and to refresh a node after it is modified, since a presenter's image
// can change with its order id.
void TFRMNuevoUsuario::PonNodo(QTreeWidgetItem *nodo, const ElementoOrganizacion &elemento)
{
    nodo->setText(0, cp1252::toQString(NombreDe(elemento)));
    nodo->setData(0, kRolClave, elemento.Clave);
    PonImagen(nodo, ImagenDe(elemento));
}

QTreeWidgetItem *TFRMNuevoUsuario::AnadeNodo(QTreeWidgetItem *padre, const ElementoOrganizacion &elemento)
{
    // Giving the parent at construction hands ownership of the item to the tree.
    auto *nodo = new QTreeWidgetItem(padre);
    PonNodo(nodo, elemento);
    return nodo;
}

void TFRMNuevoUsuario::AnadeRaiz()
{
    // clear() deletes every item, so any item pointer held from before is invalid afterwards.
    TREEEmpresas->clear();
    auto *raiz = new QTreeWidgetItem(TREEEmpresas);
    raiz->setText(0, TXTCodUser->text());
    PonImagen(raiz, ImagenUsuario);
}

void TFRMNuevoUsuario::CargaArbolUsuario()
{
    const int usuario = Numero(m_idUsuario);
    // The organisation must be loaded before Hijos is asked for the children below.
    Organizacion.Carga(usuario);
    AnadeRaiz();
    QTreeWidgetItem *raiz = TREEEmpresas->topLevelItem(0);
    // Three nested levels: each element's children are looked up by the key of the element above.
    for (const ElementoOrganizacion *empresa : Organizacion.Hijos(NivelEmpresa, usuario)) {
        QTreeWidgetItem *nodoEmpresa = AnadeNodo(raiz, *empresa);
        for (const ElementoOrganizacion *presentador : Organizacion.Hijos(NivelPresentador, empresa->Clave)) {
            QTreeWidgetItem *nodoPresentador = AnadeNodo(nodoEmpresa, *presentador);
            for (const ElementoOrganizacion *emisor : Organizacion.Hijos(NivelEmisor, presentador->Clave))
                AnadeNodo(nodoPresentador, *emisor);
        }
    }
    TREEEmpresas->expandAll();
}

QTreeWidgetItem *TFRMNuevoUsuario::NodoElegido() const
{
    // At most the first selected node is used.
    const QList<QTreeWidgetItem *> seleccion = TREEEmpresas->selectedItems();
    return seleccion.isEmpty() ? nullptr : seleccion.first();
}

void TFRMNuevoUsuario::TREEEmpresasChange()
{
    const QTreeWidgetItem *nodo = NodoElegido();
    // With no selection all three buttons are disabled.
    if (!nodo) {
        for (QPushButton *boton : {BTNMas, BTNModificar, BTNBorrar})
            boton->setEnabled(false);
        return;
    }
    // The node's depth picks the captions and enabled states.
    const RotulosNivel &r = kRotulos[Nivel(nodo)];
    BTNMas->setText(Rotulo(r.mas, u'd'));
    BTNModificar->setText(Rotulo(r.modificar, u'M'));
    BTNBorrar->setText(Rotulo(r.borrar, u'B'));
    BTNMas->setEnabled(r.masActivo);
    BTNModificar->setEnabled(r.restoActivo);
    BTNBorrar->setEnabled(r.restoActivo);
}

bool TFRMNuevoUsuario::Bloqueado(NivelOrganizacion nivel, int clave) const
{
    // Element not written yet: nobody else can hold it.
    if (clave <= 0)
        return false; // not written yet: nobody else can hold it
    // A positive answer from the multiuser lock query means another session holds the element. The
    // default branch covers issuers.
    _multiuser *multiuser = App().Multiuser;
    switch (nivel) {
    case NivelEmpresa: return multiuser->GetBloqueoEmpresa(clave) > 0;
    case NivelPresentador: return multiuser->GetBloqueoPresentador(clave) > 0;
    default: return multiuser->GetBloqueoEmisor(clave) > 0;
    }
}

void TFRMNuevoUsuario::BTNMasClick()
{
    QTreeWidgetItem *nodo = NodoElegido();
    if (!nodo)
        return;
    // Depth picks what is added below the node. An issuer node adds nothing.
    switch (Nivel(nodo)) {
    case NivelUsuario: AnadeEmpresa(nodo); break;
    case NivelEmpresa: AnadePresentador(nodo); break;
    case NivelPresentador: AnadeEmisor(nodo); break;
    default: break;
    }
}

void TFRMNuevoUsuario::AnadeEmpresa(QTreeWidgetItem *nodo)
{
    TFRMEmpresa *dialogo = App().FRMEmpresa;
    dialogo->setWindowTitle(Rotulo(91));
    dialogo->PreparaAlta(Organizacion);
    if (dialogo->exec() != QDialog::Accepted)
        return;
    // The parent key is the user id held by Organizacion, not Clave(nodo), which is 0 for the
    // root.
    const int clave = Organizacion.Alta(Organizacion.IdUsuario(), dialogo->Lee());
    // The new node is built from the stored element, not from the dialog's data.
    AnadeNodo(nodo, *Organizacion.Busca(NivelEmpresa, clave));
    // Expanding keeps the new node visible under its parent.
    TREEEmpresas->expandAll();
}

void TFRMNuevoUsuario::AnadePresentador(QTreeWidgetItem *nodo)
{
    TFRMPresentador *dialogo = App().FRMPresentador;
    dialogo->setWindowTitle(Rotulo(93));
    dialogo->PreparaAlta(Organizacion, Clave(nodo), 0);
    if (dialogo->exec() != QDialog::Accepted)
        return;
    // The parent key of a presenter is the selected company's key.
    const int clave = Organizacion.Alta(Clave(nodo), dialogo->Lee());
    AnadeNodo(nodo, *Organizacion.Busca(NivelPresentador, clave));
    TREEEmpresas->expandAll();
}

void TFRMNuevoUsuario::AnadeEmisor(QTreeWidgetItem *nodo)
{
    TFRMEmisores *dialogo = App().FRMEmisores;
    dialogo->setWindowTitle(Rotulo(92));
    dialogo->PreparaAlta(Organizacion, Clave(nodo));
    if (dialogo->exec() != QDialog::Accepted)
        return;
    // The parent key of an issuer is the selected presenter's key.
    const int clave = Organizacion.Alta(Clave(nodo), dialogo->Lee());
    AnadeNodo(nodo, *Organizacion.Busca(NivelEmisor, clave));
    TREEEmpresas->expandAll();
}

void TFRMNuevoUsuario::BTNModificarClick()
{
    QTreeWidgetItem *nodo = NodoElegido();
    // The user root has no dialog to modify it.
    if (!nodo || Nivel(nodo) == NivelUsuario)
        return;
    const auto nivel = NivelOrganizacion(Nivel(nodo));
    const int clave = Clave(nodo);
    // Locked by another session: the user is told and no dialog opens.
    if (Bloqueado(nivel, clave)) {
        AvisoTexto(kTextoBloqueado[nivel], 6, IconoMensaje::Informacion);
        return;
    }
    // The element is reread so the dialog starts from the stored values, not from what was loaded
    // with the tree.
    Organizacion.Relee(nivel, clave);
    const ElementoOrganizacion *elemento = Organizacion.Busca(nivel, clave);
    // If the element can no longer be found, nothing is shown.
    if (!elemento)
        return;
    // The parent's key goes to the presenter and issuer dialogs.
    const int padre = Clave(nodo->parent());
    bool aceptado = false;
    DatosOrganizacion datos;
    if (nivel == NivelEmpresa) {
        TFRMEmpresa *dialogo = App().FRMEmpresa;
        dialogo->setWindowTitle(Rotulo(94));
        dialogo->PreparaModificacion(Organizacion, clave, std::get<STREmpresa>(elemento->Datos));
        // The assignment inside the condition records acceptance, and the data is read only when
        // the dialog was accepted.
        if ((aceptado = dialogo->exec() == QDialog::Accepted))
            datos = dialogo->Lee();
    } else if (nivel == NivelPresentador) {
        TFRMPresentador *dialogo = App().FRMPresentador;
        dialogo->setWindowTitle(Rotulo(96));
        dialogo->PreparaModificacion(Organizacion, padre, clave, std::get<STRPresentador>(elemento->Datos),
                                     nodo->childCount() > 0);
        if ((aceptado = dialogo->exec() == QDialog::Accepted))
            datos = dialogo->Lee();
    } else {
        TFRMEmisores *dialogo = App().FRMEmisores;
        dialogo->setWindowTitle(Rotulo(95));
        dialogo->PreparaModificacion(Organizacion, padre, clave, std::get<STREmisor>(elemento->Datos));
        if ((aceptado = dialogo->exec() == QDialog::Accepted))
            datos = dialogo->Lee();
    }
    if (!aceptado)
        return;
    Organizacion.Modifica(nivel, clave, datos);
    // The node's text and image are refreshed from the stored element after the change.
    PonNodo(nodo, *Organizacion.Busca(nivel, clave));
}

void TFRMNuevoUsuario::BTNBorrarClick()
{
    QTreeWidgetItem *nodo = NodoElegido();
    if (!nodo || Nivel(nodo) == NivelUsuario)
        return;
    const auto nivel = NivelOrganizacion(Nivel(nodo));
    const int clave = Clave(nodo);
    // What forbids the deletion is said first, without the question.
    if (const int texto = Organizacion.TextoDependientes(nivel, clave)) {
        // Only refusals at issuer level carry the information icon.
        AvisoTexto(texto, 6, nivel == NivelEmisor ? IconoMensaje::Informacion : IconoMensaje::Ninguno);
        return;
    }
    if (Bloqueado(nivel, clave)) {
        AvisoTexto(kTextoBloqueadoBaja[nivel], 6, IconoMensaje::Informacion);
        return;
    }
    // "No" is the default answer, so Enter does not delete.
    if (AvisoTexto(kTextoConfirma[nivel], 6, IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo) != RespuestaSi)
        return;
    Organizacion.Baja(nivel, clave);
    // Deleting the item also removes it from the tree.
    delete nodo;
}
