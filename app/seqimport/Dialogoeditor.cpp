// What the template editor's kind and field dialogs share.
#include "Dialogoeditor.h"

#include "Frmmsg.h"
#include "Multiidioma.h"
#include "Unidefinirimport.h"

#include <QLineEdit>
#include <QTreeWidget>

// The first parent is kept so that Suelta can hand the dialog back to it after an editor has
// borrowed it.
TDialogoEditor::TDialogoEditor(QWidget *parent) : QDialog(parent), m_dueno(parent)
{
}

void TDialogoEditor::Toma(TFRMDefinirimport *editor, int modo, QTreeWidgetItem *nodo)
{
    m_listo = false;
    m_editor = editor;
    m_nodo = nodo;
    m_modo = modo;
    // The dialog becomes a tool window of the editor that stays above it; the tree is disabled so
    // that its selection cannot change while this dialog works on nodo.
    if (parentWidget() != editor)
        setParent(editor, Qt::Tool | Qt::WindowStaysOnTopHint);
    editor->Tree2->setEnabled(false);
}

void TDialogoEditor::Suelta()
{
    // The editor is cleared before hide(), so the hideEvent this triggers skips re-enabling the
    // tree and redisplaying the selection.
    m_editor = nullptr;
    m_nodo = nullptr;
    hide();
    setParent(m_dueno, Qt::Dialog);
}

bool TDialogoEditor::ZonaValida(QLineEdit *caja)
{
    if (!m_listo || !m_editor)
        return false;
    // Text that is not a number also reads 0, so "0" or "abc" is replaced by "1" and selected for
    // retyping.
    if (caja->text().toInt() == 0) {
        caja->setText(QStringLiteral("1"));
        caja->selectAll();
        return false;
    }
    return true;
}

void TDialogoEditor::Respuesta(bool aceptada, const std::string &error)
{
    if (aceptada) {
        close();
        m_editor->Tree2Change(); // the new or changed node, as selecting it shows it
    } else if (!error.empty())
        CajaMensaje(error, Idioma.GetTexto(1), IconoMensaje::Error, BotonesMensaje::Ok, this);
}

void TDialogoEditor::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The base handler runs first; the dialog is then placed 300 pixels right of and 200 below the
    // editor's position.
    if (m_editor)
        move(m_editor->pos() + QPoint(300, 200));
    FormShow();
}

void TDialogoEditor::hideEvent(QHideEvent *evento)
{
    if (m_editor) {
        m_editor->Tree2->setEnabled(true);
        m_editor->MuestraSeleccion(); // nothing of what was typed here, unless it was taken
        m_editor->activateWindow();
    }
    QDialog::hideEvent(evento);
}
