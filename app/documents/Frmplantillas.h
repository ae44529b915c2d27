// The concept-template designer (TFormPlantillas): the modal window in which the user
// creates, edits, renames, saves and deletes concept templates on a page of 80 x 8
// character cells. Items of the plug-in's types are placed at the X and Y typed in the
// property sheet (App().FormProps) or by clicking, selected by a click or Ctrl+arrows,
// edited there, moved with the arrow keys and removed. Tab walks every control; the
// toolbar's captions carry its letters. A stored template is locked (App().Multiuser) while
// it is open here; it is written unlocked and locked again after. Main thread only.
#pragma once

#include "plantillas.h"

#include <QDialog>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TRejilla;

class TFormPlantillas : public QDialog {
    Q_OBJECT
public:
    // One button per registered item type; the names of the stored templates in CBNombre;
    // an empty new template.
    explicit TFormPlantillas(QWidget *parent = nullptr);
    ~TFormPlantillas() override;

    QFrame *PanelToolbar;
    QLabel *LblNombre;
    QComboBox *CBNombre; // editable, at most 50 characters
    QToolButton *BtnNueva, *BtnBorrar, *BtnGrabar, *BtnGuardarComo;
    QLabel *Label1, *Label2, *Label3, *Label4;
    TRejilla *Rejilla;
    QFrame *PanelItems;
    QToolButton *BtnNoItem, *BtnItemBorrar;
    QLabel *LblTeclaElegir, *LblTeclaBorrar; // the page's keys for them, under each
    std::vector<QToolButton *> BotonesTipo; // tag i: the engine's type i
    QPushButton *BottomCerrar;
    QFrame *PanelCoord;
    QLabel *LblCoord;

    void BtnNuevaClick();
    void BtnGrabarClick();
    void BtnBorrarClick();
    void BtnGuardarComoClick();
    // Any button of PanelItems: BtnNoItem selection, BtnItemBorrar delete the selected item,
    // tag i a new item of type i (its sheet first, then its cell).
    void BtnItemClick(QAbstractButton *boton);
    void CBNombreChange(int indice);
    void CBNombreEdit(const QString &texto);

    // The window's state, for the tests.
    const Plantilla &Actual() const { return m_plantilla; }
    bool Modificada() const { return m_modificada; }
    bool Colocando() const { return m_colocando; }
    B_AStr_t *Seleccionado() const { return m_seleccion; }
    int Bloqueada() const { return m_bloqueada; }

protected:
    void showEvent(QShowEvent *evento) override;
    // On the grid, Ctrl+arrows select the next or previous item, arrows move the selected
    // one, Enter edits it (or the new item that waits for its cell) and Delete deletes it.
    void keyPressEvent(QKeyEvent *evento) override;
    // The close box, Esc and BottomCerrar: the window closes only when the leaving rule lets it.
    void reject() override;

private:
    void CreaBotonesTipo();
    // Puts boton down and the other buttons of PanelItems up.
    void Baja(QAbstractButton *boton);
    void CargaNombres();
    void Vacia();
    void Abre(int id);
    // The leaving rule (preguntar: question 206 first): 0 to go on, -1 refused.
    int Abandona(bool preguntar);
    // Writes the template unlocked and locks it again: false (with its message) when refused.
    bool Guarda();
    bool NombreRepetido(const std::string &nombre) const;
    void Libera();
    void Marca(bool modificada);

    void RejillaMouseDown(Qt::MouseButton boton, int x, int y);
    void RejillaMouseMove(int x, int y);
    void RejillaDblClick();
    void RejillaPaint(TRejilla *rejilla);
    void Mueve(int dx, int dy);
    void EditaSeleccionado();
    // The new item placed at its X and Y: false (it waits for its cell) when it has none or
    // would not lie whole inside the page there.
    bool Coloca();
    // Selects item (null: none); leaving a placement asks first. False when refused.
    bool Selecciona(B_AStr_t *item, bool preguntar);
    // Selects the next (paso 1) or previous (-1) item as the page shows them, line by line
    // from the left, going round at either end.
    void Recorre(int paso);
    // LblCoord shows where the selected item starts ("X:-- - Y:--" without one).
    void MuestraLugar();
    void BorraSeleccionado();
    B_AStr_t *ItemEn(int columna, int fila) const;
    int Valida(B_AStr_t *item, const std::string &nombre, const std::string &valor);

    Plantilla m_plantilla;
    int m_bloqueada = 0;          // the stored template whose lock this window holds
    std::vector<int> m_ids;       // ids in CBNombre's order
    int m_indice = -1;            // the open template's entry of CBNombre
    B_AStr_t *m_seleccion = nullptr;
    bool m_colocando = false;     // m_seleccion is a new item waiting for its cell (and ours)
    QAbstractButton *m_boton = nullptr; // the button of PanelItems that is down
    bool m_modificada = false;
    bool m_cargando = false;      // the window itself is changing CBNombre
};
