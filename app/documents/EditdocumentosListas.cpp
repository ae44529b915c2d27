// The bill editor's lists: the banks of each panel and the user's drawees with their search.
#include "Editdocumentos.h"

#include "Controles.h"
#include "General.h"
#include "Modmas.h"
#include "Pantalla.h"
#include "qcp1252.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Columns of lstLibrados.
enum ColumnaLibrado {
    // The order of these values is the order of the columns array in CargaLibrados. That loop
    // writes every column up to ColCPReceptor, so ColCPReceptor must stay last and the array must
    // keep one entry per value.
    ColId, ColReferencia, ColNombre, ColCuenta, ColTitular, ColDireccion, ColCP, ColLocalidad, ColProvincia,
    ColLocReceptor, ColCPReceptor,
};

// The row highlighted, current in a column shown: from the hidden key column the arrows would
// move the current row without the highlight.
void Resalta(QTreeWidget *lista, QTreeWidgetItem *fila)
{
    lista->setCurrentItem(fila, ColReferencia);
}

// Returns the cell's text in CP1252, the reverse of the cp1252::toQString that CargaLibrados used
// to write it.
std::string Celda(const QTreeWidgetItem *fila, int columna)
{
    return cp1252::fromQString(fila->text(columna));
}

} // namespace

void TFormEditDocumentos::CargaBancos()
{
    // Each bank row gives one entry of the form "[N_Banco] - Nombre_banco", sorted by name. The
    // same entry goes into both lists, and CopiaBanco later reads the code back from between the
    // brackets.
    DBGetData("SELECT * FROM [Bancos()] ORDER BY [Nombre_banco] ASC;", [this](char *fila, char *, int) {
        const QString banco = cp1252::toQString("[" + GetCampoTexto("N_Banco", fila) + "] - " +
                                                NullToEmpty(GetCampoTexto("Nombre_banco", fila)));
        LBBancos->addItem(banco);
        LabelBancos->addItem(banco);
    });
}

void TFormEditDocumentos::AbreBancos(QListWidget *lista)
{
    lista->show();
    lista->setFocus(Qt::OtherFocusReason);
    MantenEnPantalla(this);
}

// Copies the current bank's code into the bank box of the list's own panel: LBBancos fills
// txtBanco and the other list fills txtBanco58. Nothing happens when no row is current.
void TFormEditDocumentos::CopiaBanco(QListWidget *lista)
{
    const QListWidgetItem *item = lista->currentItem();
    if (!item)
        return;
    const QString texto = item->text();
    // The four characters after the first '[' are the code, so "[0049] - Name" gives "0049". An
    // entry without '[' copies nothing.
    const qsizetype corchete = texto.indexOf(QLatin1Char('['));
    if (corchete >= 0)
        (lista == LBBancos ? txtBanco : txtBanco58)->setText(texto.mid(corchete + 1, 4).trimmed());
}

void TFormEditDocumentos::CargaLibrados()
{
    // The list is read from the database only once. RefreshLibrados clears this flag to force a
    // new read.
    if (m_libradosCargados)
        return;
    CursorEspera espera;
    // Clearing first stops a reload from appending duplicate rows.
    lstLibrados->clear();
    DBGetData(ConsultaLibradosUsuario(m_destino.IdUsuario, m_destino.TipoOrden,
                                      " ORDER BY [Librados( Datos )].[Razon_social]"),
              [this](char *texto, char *, int) {
                  const STRLibrado l = LeeFilaLibrado(texto);
                  // The key Id_librado goes into the hidden ColId column. The other fields follow
                  // in ColumnaLibrado order, and CopiaLibrado reads them back in that order.
                  const std::string columnas[] = {
                      GetCampo("Id_librado", texto), l.Codigo_referencia, l.Razon_social, l.CuentaCompleta(),
                      l.Titular_cuenta, l.Direccion, l.CP, l.Localidad, l.Provincia, l.Loc_ordenante,
                      l.Cod_provincia_ordenante};
                  auto *fila = new QTreeWidgetItem(lstLibrados);
                  for (int c = 0; c <= ColCPReceptor; ++c)
                      fila->setText(c, cp1252::toQString(columnas[c]));
              });
    m_libradosCargados = true;
}

void TFormEditDocumentos::RefreshLibrados(const std::string &orden)
{
    // A change to drawees of another order type leaves this form's list as it is.
    if (GetTipoOrden(orden) != m_destino.TipoOrden)
        return;
    m_libradosCargados = false;
    CargaLibrados();
}

void TFormEditDocumentos::cbtLibradoClick()
{
    CargaLibrados();
    // The OK button's state is saved here so that CierraLista(false) can restore it. It is then
    // enabled so that Return can accept a drawee.
    m_okAntesDeLista = cbtOK->isEnabled();
    cbtOK->setEnabled(true);
    PanelCSB19->hide();
    panelCSB58->hide();
    panelImporte->hide();
    panelLibrados->show();
    TXTBuscar->show();
    BTNBuscar->show();
    BTNImprimir->hide();
    TXTBuscar->clear();
    // Resetting this flag makes the next search start from the first row.
    m_buscando = false;
    // The first row is highlighted only when nothing is selected, so reopening the list keeps the
    // earlier choice.
    if (lstLibrados->topLevelItemCount() > 0 && lstLibrados->selectedItems().isEmpty())
        Resalta(lstLibrados, lstLibrados->topLevelItem(0));
    lstLibrados->setFocus(Qt::OtherFocusReason);
    MantenEnPantalla(this);
}

// Only the first selected row is copied. The account cell, which holds the full account text, goes
// back through PonCuenta.
void TFormEditDocumentos::CopiaLibrado()
{
    const QList<QTreeWidgetItem *> elegidos = lstLibrados->selectedItems();
    if (elegidos.isEmpty())
        return;
    const QTreeWidgetItem *fila = elegidos.front();
    STRLibrado l;
    l.Codigo_referencia = Celda(fila, ColReferencia);
    l.Razon_social = Celda(fila, ColNombre);
    l.PonCuenta(Celda(fila, ColCuenta));
    l.Titular_cuenta = Celda(fila, ColTitular);
    l.Direccion = Celda(fila, ColDireccion);
    l.CP = Celda(fila, ColCP);
    l.Localidad = Celda(fila, ColLocalidad);
    l.Provincia = Celda(fila, ColProvincia);
    l.Loc_ordenante = Celda(fila, ColLocReceptor);
    l.Cod_provincia_ordenante = Celda(fila, ColCPReceptor);
    PonLibrado(l);
    // In CSB58 the receptor's province name comes from the first two characters of the receptor
    // postcode cell.
    if (Es58() && Host.GetProvincia)
        PonTextoCaja(txtProvincia58, Host.GetProvincia(l.Cod_provincia_ordenante.substr(0, 2)));
    // Clearing the flag stops the reference box's exit from looking the drawee up again and
    // overwriting what was just copied.
    m_referenciaEditada = false;
}

void TFormEditDocumentos::CierraLista(bool copia)
{
    // The row is copied before the panels switch back, so the boxes are filled when they show.
    if (copia)
        CopiaLibrado();
    panelLibrados->hide();
    TXTBuscar->hide();
    BTNBuscar->hide();
    BTNImprimir->show();
    panelImporte->show();
    (Es58() ? panelCSB58 : PanelCSB19)->show();
    const Panel p = PanelActual();
    // Cancelling restores the OK state saved by cbtLibradoClick and focuses the reference box.
    if (!copia) {
        cbtOK->setEnabled(m_okAntesDeLista);
        SafeSetFocus(p.referencia);
        return;
    }
    cbtOK->setEnabled(true);
    // After a copy the cursor goes to the amount when it is still empty, and to the reference box
    // otherwise.
    SafeSetFocus(txtImporte->text().isEmpty() ? static_cast<QWidget *>(txtImporte) : p.referencia);
    // The boxes are read, passed through LimpiaCampos and written back, so the copied values get
    // the same treatment as typed ones.
    STRRecibo r = LeeCajas();
    LimpiaCampos(r);
    PonCajas(r);
}

void TFormEditDocumentos::BTNBuscarClick()
{
    const QString buscado = TXTBuscar->text();
    if (buscado.isEmpty()) {
        AvisoTexto(632, 6, IconoMensaje::Error);
        return;
    }
    const int total = lstLibrados->topLevelItemCount();
    QTreeWidgetItem *actual = lstLibrados->currentItem();
    int desde = 0;
    // A repeated search starts just after the current row, but only while the last search found
    // something and that row is still selected. With rows A, B and C all matching, the first
    // search highlights A and the next one highlights B.
    if (m_buscando && actual && actual->isSelected())
        desde = lstLibrados->indexOfTopLevelItem(actual) + 1;
    for (int i = desde; i < total; ++i) {
        QTreeWidgetItem *fila = lstLibrados->topLevelItem(i);
        // The match is a case-sensitive substring test on the reference, name and account columns
        // only.
        for (int c : {ColReferencia, ColNombre, ColCuenta}) {
            if (fila->text(c).contains(buscado, Qt::CaseSensitive)) {
                Resalta(lstLibrados, fila);
                lstLibrados->scrollToItem(fila);
                m_buscando = true;
                return;
            }
        }
    }
    // When no match is found, the highlight returns to the first row and the next search starts
    // from the top again.
    if (total > 0)
        Resalta(lstLibrados, lstLibrados->topLevelItem(0));
    m_buscando = false;
    AvisoTexto(617, 6, IconoMensaje::Ninguno);
}
