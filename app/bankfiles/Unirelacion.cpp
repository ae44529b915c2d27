// The history list of a batch.
#include "Unirelacion.h"

#include "Aplicacion.h"
#include "Cajafecha.h"
#include "Controles.h"
#include "Copiahistorico.h"
#include "Exportar.h"
#include "Frmmain.h"
#include "Frmmsg.h"
#include "General.h"
#include "Generacsb.h"
#include "Modmas.h"
#include "Multiuser.h"
#include "Unithistoricos.h"
#include "qcp1252.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column order of LSTCsbs; kId is hidden and holds Id_historico.
enum Columnas { kArchivo, kFecha, kId };

const char *const kTabla = "[Historicos( Remesas )]";

QPushButton *Boton(QWidget *padre, const char *nombre, const char *texto)
{
    // Not auto-default, so Enter goes to BTNVisualizar, the one button made default.
    auto *boton = new QPushButton(QString::fromLatin1(texto), padre);
    boton->setObjectName(QLatin1String(nombre));
    boton->setAutoDefault(false);
    return boton;
}

TCajaFecha *Fecha(QWidget *padre, const char *nombre)
{
    auto *fecha = new TCajaFecha(padre);
    fecha->setObjectName(QLatin1String(nombre));
    // Starts disabled; ActivaFechas enables it while RBFechas is chosen.
    fecha->setEnabled(false);
    return fecha;
}

constexpr int kTextoEnOtroPuesto = 830, kTextoNoEsEnvio = 831, kTextoFueraDeAlcance = 832, kTextoNoSeAbre = 833;
constexpr int kTextoNoEsElEnviado = 680, kTextoCambiada = 681;
// Second data role of the file column: the fingerprint, next to the path kept in Qt::UserRole.
constexpr int kHuella = Qt::UserRole + 1;

// Where the copy of a row of the list is, from the path and fingerprint its history row holds.
CopiaHistorico Copia(const QTreeWidgetItem *fila)
{
    // Built anew from the row's stored path and fingerprint at each call, so it reflects the files
    // as they are at that moment.
    return BuscaCopiaHistorico(cp1252::fromQString(fila->data(kArchivo, Qt::UserRole).toString()),
                               cp1252::fromQString(fila->data(kArchivo, kHuella).toString()), CarpetaHistorico());
}

// The list's text of a copy: where it is, or where it was written and why it is not shown.
std::string Donde(const CopiaHistorico &copia)
{
    // Only the cases that are not a plain path get a message; a found or missing copy shows its
    // path as is.
    switch (copia.Situacion) {
    case CopiaHistorico::Estado::Fuera:
        return FormateaTexto(Idioma.GetTexto(kTextoEnOtroPuesto), copia.Ruta);
    case CopiaHistorico::Estado::NoEsEnvio:
        return FormateaTexto(Idioma.GetTexto(kTextoNoEsEnvio), copia.Ruta);
    case CopiaHistorico::Estado::Distinta:
        return FormateaTexto(Idioma.GetTexto(kTextoNoEsElEnviado), copia.Ruta);
    default:
        return copia.Ruta;
    }
}

const QTreeWidgetItem *NodoPrincipal()
{
    const TFormMain *principal = App().FormMain;
    // Null when there is no main form, so each caller checks it.
    return principal ? principal->NodoSeleccionado() : nullptr;
}

} // namespace

TFRMRelacion::TFRMRelacion(QWidget *parent)
    : QDialog(parent),
      GroupBox1(new QGroupBox(this)),
      RBTodos(new QRadioButton(GroupBox1)),
      RBFechas(new QRadioButton(GroupBox1)),
      Date1(Fecha(GroupBox1, "Date1")),
      Date2(Fecha(GroupBox1, "Date2")),
      Label1(new QLabel(QStringLiteral("y"), GroupBox1)),
      BTNActualizar(Boton(GroupBox1, "BTNActualizar", "Actualizar &datos...")),
      LSTCsbs(new QTreeWidget(this)),
      BTNVisualizar(Boton(this, "BTNVisualizar", "&Aceptar")),
      Cerrar(Boton(this, "Cerrar", "&Cancelar")),
      BTNBorrarHistoricos(Boton(this, "BTNBorrarHistoricos", "&Borrar Historico"))
{
    setObjectName(QStringLiteral("FRMRelacion"));
    setWindowTitle(cp1252::toQString("Relaci\xF3n de historicos"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RBTodos->setObjectName(QStringLiteral("RBTodos"));
    RBFechas->setObjectName(QStringLiteral("RBFechas"));
    RBTodos->setChecked(true);
    BTNActualizar->setFlat(true);
    BTNActualizar->setEnabled(false);
    BTNVisualizar->setDefault(true);
    BTNVisualizar->setEnabled(false);
    LSTCsbs->setObjectName(QStringLiteral("LSTCsbs"));
    LSTCsbs->setColumnCount(3);
    LSTCsbs->setRootIsDecorated(false);
    LSTCsbs->setUniformRowHeights(true);
    LSTCsbs->setSelectionMode(QAbstractItemView::SingleSelection);
    // The hidden column keeps Id_historico for BorraHistorico.
    LSTCsbs->setColumnHidden(kId, true);
    LSTCsbs->header()->setStretchLastSection(false);
    LSTCsbs->header()->setSectionResizeMode(kArchivo, QHeaderView::Stretch);
    LSTCsbs->headerItem()->setTextAlignment(kFecha, Qt::AlignRight | Qt::AlignVCenter);

    auto *parametros = new QGridLayout(GroupBox1);
    parametros->addWidget(RBTodos, 0, 0, 1, 4);
    parametros->addWidget(RBFechas, 1, 0, 1, 4);
    parametros->addWidget(Date1, 2, 0);
    parametros->addWidget(Label1, 2, 1);
    parametros->addWidget(Date2, 2, 2);
    parametros->addWidget(BTNActualizar, 2, 3);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BTNBorrarHistoricos);
    botones->addStretch(1);
    botones->addWidget(BTNVisualizar);
    botones->addWidget(Cerrar);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(GroupBox1);
    todo->addWidget(LSTCsbs, 1);
    todo->addLayout(botones);
    resize(560, 400);

    connect(LSTCsbs, &QTreeWidget::itemSelectionChanged, this, [this] { LSTCsbsChange(); });
    // A double click acts as Aceptar.
    connect(LSTCsbs, &QTreeWidget::itemDoubleClicked, this, [this] { BTNVisualizarClick(); });
    connect(RBFechas, &QRadioButton::clicked, this, [this] { RBFechasClick(); });
    connect(RBTodos, &QRadioButton::clicked, this, [this] { BTNVertodoClick(); });
    connect(BTNActualizar, &QPushButton::clicked, this, [this] { BTNFechaClick(); });
    connect(BTNVisualizar, &QPushButton::clicked, this, [this] { BTNVisualizarClick(); });
    connect(Cerrar, &QPushButton::clicked, this, [this] { CerrarClick(); });
    connect(BTNBorrarHistoricos, &QPushButton::clicked, this, [this] { BTNBorrarHistoricosClick(); });
}

void TFRMRelacion::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The base show runs first; the list is rebuilt only for shows the program asked for.
    if (!evento->spontaneous())
        FormActivate();
}

void TFRMRelacion::PonTextos()
{
    BTNBorrarHistoricos->setText(Rotulo(64));
    BTNVisualizar->setText(Rotulo(2));
    Cerrar->setText(Rotulo(3));
    RBTodos->setText(Rotulo(435));
    RBFechas->setText(Rotulo(436));
    GroupBox1->setTitle(Rotulo(434));
    LSTCsbs->setHeaderLabels({Rotulo(496), Rotulo(507), QString()});
    // The title takes the text of the parent of the main form's selected node, when that node has
    // a parent.
    if (const QTreeWidgetItem *nodo = NodoPrincipal())
        setWindowTitle(Rotulo(68) + (nodo->parent() ? nodo->parent()->text(0) : QString()));
}

void TFRMRelacion::FormActivate()
{
    // Leftovers of interrupted sends are recovered before the list looks for copies, so their rows
    // find the files in place.
    if (const TFormMain *principal = App().FormMain)
        RecuperaEnvios(*principal);
    PonTextos();
    // Reset on each showing; only BorraHistorico sets it.
    Cambiado = false;
    Date1->setDate(QDate::currentDate());
    Date2->setDate(QDate::currentDate());
    // An empty filter lists all the batch's rows.
    Lista({});
}

void TFRMRelacion::Lista(const std::string &filtro)
{
    LSTCsbs->clear();
    // Clearing empties the selection, so Aceptar is disabled again here.
    LSTCsbsChange();
    // filtro goes between the batch condition and ORDER BY, so it must start with AND and end with
    // a blank, as BTNFechaClick's filter does.
    const std::string sql = std::string("SELECT * FROM ") + kTabla + " WHERE Id_remesa=" + std::to_string(IdRemesa) +
                            " " + filtro + "ORDER BY F_generacion, Id_historico;";
    DBGetData(sql, [this](char *fila, char *, int) {
        auto *item = new QTreeWidgetItem(LSTCsbs);
        // Path and fingerprint are stored before Copia reads them back from the item.
        item->setData(kArchivo, Qt::UserRole, cp1252::toQString(NullToEmpty(GetCampoTexto("Descripcion", fila))));
        item->setData(kArchivo, kHuella, cp1252::toQString(NullToEmpty(GetCampoTexto("Huella", fila))));
        item->setText(kArchivo, cp1252::toQString(Donde(Copia(item))));
        item->setText(kFecha, cp1252::toQString(FechaGeneracion(fila)));
        item->setTextAlignment(kFecha, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(kId, cp1252::toQString(GetCampo("Id_historico", fila)));
    });
    LSTCsbs->resizeColumnToContents(kFecha);
}

void TFRMRelacion::LSTCsbsChange()
{
    BTNVisualizar->setEnabled(!LSTCsbs->selectedItems().isEmpty());
}

void TFRMRelacion::RBFechasClick()
{
    ActivaFechas(true);
}

void TFRMRelacion::BTNVertodoClick()
{
    ActivaFechas(false);
    Lista({});
}

void TFRMRelacion::ActivaFechas(bool activas)
{
    // The three controls follow the radio choice together.
    for (QWidget *control : {static_cast<QWidget *>(BTNActualizar), static_cast<QWidget *>(Date1),
                             static_cast<QWidget *>(Date2)})
        control->setEnabled(activas);
}

void TFRMRelacion::BTNFechaClick()
{
    // Both boxes must hold a valid date; otherwise the list is left as it is.
    if (!Date1->Comprueba() || !Date2->Comprueba())
        return;
    // BETWEEN includes both days; the dates go in as #...# literals.
    Lista("AND F_generacion BETWEEN #" + FechaSQL(Date1->date()) + "# AND #" + FechaSQL(Date2->date()) + "# ");
}

void TFRMRelacion::BTNVisualizarClick()
{
    const QList<QTreeWidgetItem *> seleccion = LSTCsbs->selectedItems();
    if (seleccion.isEmpty()) {
        // With nothing selected only an error notice is shown.
        AvisoTexto(66, 6, IconoMensaje::Error);
        return;
    }
    QTreeWidgetItem *fila = seleccion.front();
    const CopiaHistorico copia = Copia(fila);
    switch (copia.Situacion) {
    // Only a found copy opens in the viewer; the other cases explain and return, and a missing
    // copy falls through to the removal offer.
    case CopiaHistorico::Estado::Encontrada: {
        TFRMHistoricos *visor = App().FRMHistoricos;
        visor->SetFichero(copia.Ruta);
        visor->exec();
        return;
    }
    case CopiaHistorico::Estado::Fuera:
        CajaMensaje(FormateaTexto(Idioma.GetTexto(kTextoFueraDeAlcance), copia.Ruta), Idioma.GetTexto(6),
                    IconoMensaje::Informacion);
        return;
    case CopiaHistorico::Estado::NoEsEnvio:
        CajaMensaje(FormateaTexto(Idioma.GetTexto(kTextoNoSeAbre), copia.Ruta), Idioma.GetTexto(1),
                    IconoMensaje::Error);
        return;
    case CopiaHistorico::Estado::Distinta:
        CajaMensaje(FormateaTexto(Idioma.GetTexto(kTextoCambiada), copia.Ruta), Idioma.GetTexto(6),
                    IconoMensaje::Aviso);
        return;
    case CopiaHistorico::Estado::Falta:
        break;
    }
    // Only the user's Yes removes the entry.
    std::string texto = Idioma.GetTexto(67) + "\n\n" + Idioma.GetTexto(812);
    // The places searched are listed under the message, so the user sees where the copy was looked
    // for.
    for (const std::string &lugar : copia.Buscada)
        texto += "\n" + lugar;
    if (CajaMensaje(texto, Idioma.GetTexto(1), IconoMensaje::Error, BotonesMensaje::SiNoPorDefectoNo) == RespuestaSi)
        BorraHistorico(fila, false);
}

void TFRMRelacion::BTNBorrarHistoricosClick()
{
    const QList<QTreeWidgetItem *> seleccion = LSTCsbs->selectedItems();
    if (seleccion.isEmpty())
        return;
    // Default answer No; on Yes the copy's file may go with the row.
    if (AvisoTexto(575, 6, IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo) != RespuestaSi)
        return;
    BorraHistorico(seleccion.front(), true);
}

std::optional<int> TFRMRelacion::Historicos(const std::string &condicion) const
{
    int veces = 0;
    const std::string error =
        DBGetData(std::string("SELECT COUNT(*) AS Veces FROM ") + kTabla + " WHERE " + condicion + ";",
                  [&veces](char *fila, char *, int) { veces = Numero(GetCampo("Veces", fila)); });
    // A failed query gives nullopt instead of a count of 0, so callers can tell none from unknown.
    return error.empty() ? std::optional<int>(veces) : std::nullopt;
}

bool TFRMRelacion::BorraHistorico(QTreeWidgetItem *fila, bool borraFichero)
{
    // Id_historico comes from the hidden column, passed through Numero and back to text before it
    // enters the SQL.
    const std::string id = std::to_string(Numero(cp1252::fromQString(fila->text(kId))));
    const CopiaHistorico copia = Copia(fila);
    // The copy of a send file of several batches is named by a row of each.
    const std::optional<int> otros =
        Historicos(CondicionHistorico(cp1252::fromQString(fila->data(kArchivo, Qt::UserRole).toString())) +
                   " AND Id_historico<>" + id);
    int borradas = 0;
    DBExecSQL(std::string("DELETE * FROM ") + kTabla + " WHERE Id_historico =" + id + ";", borradas);
    // Nothing was deleted: the row stays in the list and the copy is left alone.
    if (borradas == 0) {
        AvisoTexto(994, 1, IconoMensaje::Error);
        return false;
    }
    // otros == 0 is false for a failed count, so the file is kept when that count is unknown; only
    // a found copy marked Propia is deleted.
    if (borraFichero && otros == 0 && copia.Situacion == CopiaHistorico::Estado::Encontrada && copia.Propia)
        BorraFichero(copia.Ruta);
    // Deleting the item takes it out of the tree; LSTCsbsChange then updates Aceptar for the new
    // selection.
    delete fila;
    LSTCsbsChange();
    const std::string remesa = std::to_string(IdRemesa);
    // True only when the count succeeded and gave 0; then the batch's generation date is emptied.
    Cambiado = Historicos("Id_remesa=" + remesa) == 0;
    if (Cambiado) {
        int filas = 0;
        DBExecSQL("UPDATE OR FAIL [Remesas()] SET [F_generacion]='' WHERE Id_remesa=" + remesa + ";", filas);
    }
    const QTreeWidgetItem *nodo = NodoPrincipal();
    // Other users are notified only when there is a multiuser object and a selected node.
    if (_multiuser *m = App().Multiuser; m && nodo)
        m->NotificaActualizacion(2, Numero(TFormMain::IdNodo(nodo)));
    return true;
}

void TFRMRelacion::CerrarClick()
{
    reject();
}
