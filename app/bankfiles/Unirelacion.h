// The history list of a batch: the send files generated for it, all or those of a range of
// days, each opened in the send-file viewer or deleted with its stored copy. Before it lists,
// what sends that died left is put in place or aside (RecuperaEnvios). A copy is found
// where its row says it was written (BuscaCopiaHistorico), also still as its temporary; one
// written in this installation's history folder and gone from it is removed from the list
// only on the user's Yes; one written elsewhere and out of reach is said to be so, and never
// taken for missing; a file with other bytes where the row says is said not to be the one
// sent, and stays. Only a copy under its own name in this installation's history folder is
// deleted with its row. When the batch loses its last history row, its generation date is
// cleared and Cambiado tells the caller.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

class TCajaFecha;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFRMRelacion : public QDialog {
    Q_OBJECT
public:
    explicit TFRMRelacion(QWidget *parent = nullptr);

    // Set by the caller before showing the window.
    int IdRemesa = 0;
    // Read by the caller after it closed: this window cleared the batch's generation date.
    bool Cambiado = false;

    // Run when the window shows (not when it becomes active again).
    void FormActivate();
    void LSTCsbsChange();
    void RBFechasClick();
    void BTNVertodoClick();
    void BTNFechaClick();
    void BTNVisualizarClick();
    void BTNBorrarHistoricosClick();
    void CerrarClick();

    QGroupBox *GroupBox1;
    QRadioButton *RBTodos, *RBFechas;
    TCajaFecha *Date1, *Date2;
    QLabel *Label1;
    QPushButton *BTNActualizar;
    // Columns: where the stored copy is (else where it was written, said so when that is
    // another workstation's or no send file), with the row's path and fingerprint as its
    // data; the generation date; the hidden Id_historico.
    QTreeWidget *LSTCsbs;
    QPushButton *BTNVisualizar, *Cerrar, *BTNBorrarHistoricos;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void PonTextos();
    // The dates and their Actualizar: enabled while "Ver generados entre..." is chosen.
    void ActivaFechas(bool activas);
    // Empties the list and fills it with the batch's rows, with filtro after the batch.
    void Lista(const std::string &filtro);
    // Deletes the row's history and, with borraFichero, its copy when it was found in this
    // installation's history folder and no other row names it; then clears the batch's
    // generation date when it has no history left, and posts the notice. False (the row
    // stays) when no row was deleted.
    bool BorraHistorico(QTreeWidgetItem *fila, bool borraFichero);
    // The batch's history rows; none when the count failed.
    std::optional<int> Historicos(const std::string &condicion) const;
};
