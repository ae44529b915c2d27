// The import template editor: its window, the two trees, the kinds, fields and links, and
// the template commands. The sample grid is in UnidefinirimportRejilla.cpp.
#include "Unidefinirimport.h"

#include "Aplicacion.h"
#include "Controles.h"
#include "Lineas.h"
#include "ModeloMuestra.h"
#include "Unialtacampo.h"
#include "Unialtalinea.h"
#include "Uniopcsimport.h"
#include "cp1252.h"
#include "progdir.h"
#include "qcp1252.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Edits an import template. Tree1 shows the catalogue of tables and columns read from tablas.dat,
// and Tree2 shows the template's record kinds with their fields. A field is linked to a column by
// storing the column's node number in its Enlace. m_plantilla mirrors Tree2 by position (a kind is
// a top-level index, a field a child index) and m_catalogo mirrors Tree1 the same way, so every
// change to one side must be made to the other in step. The shared add and change dialogs work
// through this window's boxes and call back into AltaTabla, AltaCampo and ModificarNodo. m_ocupado
// is raised around programmatic tree changes so the selection handlers do nothing meanwhile, and
// m_modificado drives the save prompts.
constexpr int kMaxDescriptor = 20;
// Stored field type texts are cut to this many characters. kMaxDescriptor bounds both the value
// box and the size a kind's descriptor may have.
constexpr size_t kMaxTipo = 49;

// The images of the trees: 0 an unlinked column or field, 1 a linked one, 2 a table or kind.
QIcon Imagen(const QWidget *ventana, int imagen)
{
    static constexpr QStyle::StandardPixmap kImagenes[] = {QStyle::SP_FileIcon, QStyle::SP_DialogApplyButton,
                                                           QStyle::SP_DirIcon};
    return ventana->style()->standardIcon(kImagenes[imagen]);
}

// The value box in the normal colour or grey.
void Gris(QLineEdit *caja, bool gris)
{
    // Starts from the style's standard palette on every call, so turning grey off restores the
    // normal base colour.
    QPalette paleta = caja->style()->standardPalette();
    if (gris)
        paleta.setColor(QPalette::Base, QColor(Qt::lightGray));
    caja->setPalette(paleta);
}

} // namespace

TFRMDefinirimport::TFRMDefinirimport(QWidget *parent)
    : QDialog(parent), LBLArchivo(new QLabel(this)), Grid(new QTableView(this)), Muestra(new ModeloMuestra(this)),
      GroupBox1(new QGroupBox(this)), GroupBox2(new QGroupBox(this)), Tree1(new QTreeWidget(GroupBox1)),
      Tree2(new QTreeWidget(this)), Label1(new QLabel(GroupBox2)), Label2(new QLabel(GroupBox2)),
      Label3(new QLabel(GroupBox2)), Label4(new QLabel(GroupBox2)), Label5(new QLabel(GroupBox2)),
      Label6(new QLabel(GroupBox2)), Label7(new QLabel(GroupBox1)), Label8(new QLabel(GroupBox1)),
      TXTLinea(new QLineEdit(GroupBox2)), TXTDesde(new QLineEdit(GroupBox2)), TXTTam(new QLineEdit(GroupBox2)),
      TXTValor(new QLineEdit(GroupBox2)), TXTDescripcion(new QLineEdit(GroupBox2)), TXTTipo(new QLineEdit(GroupBox2)),
      TXTTamtv(new QLineEdit(GroupBox1)), TXTTipotv(new QLineEdit(GroupBox1)), BTNAbrir(new QPushButton(this)),
      BTNAbrirusuario(new QPushButton(this)), BTNOpciones(new QPushButton(this)), BTNAceptar(new QPushButton(this)),
      BTNCancelar(new QPushButton(this)), BTNNuevatabla(new QPushButton(this)), BTNMas(new QPushButton(this)),
      BTNModif(new QPushButton(this)), BTNBorrar(new QPushButton(this)), BTNAsociar(new QPushButton(">:<", this)),
      BTNDespejar(new QPushButton("<:>", this)), OpenDialog1(new QFileDialog(this)), SaveDiag1(new QFileDialog(this))
{
    setObjectName("FRMDefinirimport");
    Construye();
}

TFRMDefinirimport::~TFRMDefinirimport()
{
    // The shared kind and field dialogs are handed back through Suelta only when this window is
    // their parent.
    SoltarDialogos();
}

void TFRMDefinirimport::Construye()
{
    Grid->setModel(Muestra);
    PreparaRejilla();
    for (QTreeWidget *arbol : {Tree1, Tree2}) {
        arbol->setHeaderHidden(true);
        arbol->setColumnCount(1);
    }
    // These boxes only display values: the dialogs and selection handlers write them, and
    // TipoDialogo, AltaCampo and ModificarCampo read the line, start and size back from them.
    for (QLineEdit *caja : {TXTLinea, TXTDesde, TXTTam, TXTValor, TXTDescripcion, TXTTipo, TXTTamtv, TXTTipotv})
        caja->setReadOnly(true);
    SoloDigitos({TXTLinea, TXTDesde, TXTTam, TXTTamtv});
    TXTValor->setMaxLength(kMaxDescriptor);
    TXTDescripcion->setMaxLength(79);
    TXTTipo->setMaxLength(int(kMaxTipo));
    // Of the command buttons, only Abrir and Cancelar start enabled.
    for (QPushButton *b : {BTNAbrirusuario, BTNNuevatabla, BTNAceptar, BTNOpciones, BTNMas, BTNModif, BTNBorrar,
                           BTNAsociar, BTNDespejar})
        b->setEnabled(false);
    for (QFileDialog *d : {OpenDialog1, SaveDiag1})
        d->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    SaveDiag1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDiag1->setWindowTitle(cp1252::toQString("Salvar archivo importaci\xF3n"));
    SaveDiag1->setDefaultSuffix(QStringLiteral("sec"));
    SaveDiag1->setNameFilters({QStringLiteral("Archivos importacion secuencial (*.sec)"),
                               QStringLiteral("Todos los archivos (*.*)")});

    auto *comandos = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{BTNAbrir, BTNAbrirusuario, BTNOpciones})
        comandos->addWidget(w);
    comandos->addWidget(LBLArchivo, 1);

    auto *catalogo = new QGridLayout(GroupBox1);
    catalogo->addWidget(Tree1, 0, 0, 1, 4);
    catalogo->addWidget(Label7, 1, 0);
    catalogo->addWidget(TXTTamtv, 1, 1);
    catalogo->addWidget(Label8, 1, 2);
    catalogo->addWidget(TXTTipotv, 1, 3);
    auto *enlaces = new QVBoxLayout;
    enlaces->addStretch();
    enlaces->addWidget(BTNAsociar);
    enlaces->addWidget(BTNDespejar);
    enlaces->addStretch();
    auto *tipos = new QVBoxLayout;
    tipos->addWidget(Tree2, 1);
    auto *botonesTipos = new QGridLayout;
    botonesTipos->addWidget(BTNNuevatabla, 0, 0);
    botonesTipos->addWidget(BTNMas, 0, 1);
    botonesTipos->addWidget(BTNModif, 1, 0);
    botonesTipos->addWidget(BTNBorrar, 1, 1);
    tipos->addLayout(botonesTipos);
    auto *datos = new QGridLayout(GroupBox2);
    const std::pair<QLabel *, QLineEdit *> filas[] = {{Label1, TXTLinea}, {Label2, TXTDesde}, {Label3, TXTTam},
                                                      {Label4, TXTValor}, {Label5, TXTDescripcion}, {Label6, TXTTipo}};
    for (int f = 0; f < 6; ++f) {
        datos->addWidget(filas[f].first, f, 0);
        datos->addWidget(filas[f].second, f, 1);
    }
    datos->setRowStretch(6, 1);
    auto *abajo = new QHBoxLayout;
    abajo->addWidget(GroupBox1, 3);
    abajo->addLayout(enlaces);
    abajo->addLayout(tipos, 2);
    abajo->addWidget(GroupBox2, 2);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BTNAceptar);
    botones->addWidget(BTNCancelar);
    auto *vertical = new QVBoxLayout(this);
    vertical->addLayout(comandos);
    vertical->addWidget(Grid, 3);
    vertical->addLayout(abajo, 2);
    vertical->addLayout(botones);
    resize(900, 640);
    OrdenTabulacion({BTNAbrir, BTNAbrirusuario, BTNOpciones, Grid, Tree1, TXTTamtv, TXTTipotv, BTNAsociar,
                     BTNDespejar, Tree2, BTNNuevatabla, BTNMas, BTNModif, BTNBorrar, TXTLinea, TXTDesde, TXTTam,
                     TXTValor, TXTDescripcion, TXTTipo, BTNAceptar, BTNCancelar});

    connect(BTNAbrir, &QPushButton::clicked, this, &TFRMDefinirimport::BTNAbrirClick);
    connect(BTNAbrirusuario, &QPushButton::clicked, this, &TFRMDefinirimport::BTNAbrirusuarioClick);
    connect(BTNOpciones, &QPushButton::clicked, this, &TFRMDefinirimport::BTNOpcionesClick);
    connect(BTNAceptar, &QPushButton::clicked, this, &TFRMDefinirimport::BTNAceptarClick);
    connect(BTNCancelar, &QPushButton::clicked, this, &TFRMDefinirimport::BTNCancelarClick);
    connect(BTNNuevatabla, &QPushButton::clicked, this, &TFRMDefinirimport::BTNNuevatablaClick);
    connect(BTNMas, &QPushButton::clicked, this, &TFRMDefinirimport::BTNMasClick);
    connect(BTNModif, &QPushButton::clicked, this, &TFRMDefinirimport::BTNModifClick);
    connect(BTNBorrar, &QPushButton::clicked, this, &TFRMDefinirimport::BTNBorrarClick);
    connect(BTNAsociar, &QPushButton::clicked, this, &TFRMDefinirimport::BTNAsociarClick);
    connect(BTNDespejar, &QPushButton::clicked, this, &TFRMDefinirimport::BTNDespejarClick);
    connect(Tree1, &QTreeWidget::currentItemChanged, this, &TFRMDefinirimport::Tree1Change);
    connect(Tree2, &QTreeWidget::currentItemChanged, this, &TFRMDefinirimport::Tree2Change);
    connect(Tree2, &QTreeWidget::itemClicked, this, &TFRMDefinirimport::Tree2Change);
    connect(TXTValor, &QLineEdit::textChanged, this, &TFRMDefinirimport::TXTValorChange);
    connect(TXTDescripcion, &QLineEdit::editingFinished, this, &TFRMDefinirimport::TXTDescripcionExit);
    // The line, start and size boxes all feed TXTLineaChange, which is told which box changed.
    for (QLineEdit *caja : {TXTLinea, TXTDesde, TXTTam})
        connect(caja, &QLineEdit::textChanged, this, [this, caja] { TXTLineaChange(caja); });
}

void TFRMDefinirimport::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Only a show requested by the program resets the editor. A spontaneous show from the window
    // system leaves the work in progress alone.
    if (!evento->spontaneous())
        FormShow();
}

void TFRMDefinirimport::AplicarTextosEditor()
{
    setWindowTitle(Rotulo(357));
    GroupBox1->setTitle(Rotulo(514));
    GroupBox2->setTitle(Rotulo(585));
    Label1->setText(Rotulo(511));
    Label2->setText(Rotulo(512));
    Label3->setText(Rotulo(587) + ":");
    Label4->setText(Rotulo(586) + ":");
    Label5->setText(Rotulo(188) + ":");
    Label6->setText(Rotulo(515));
    Label7->setText(Rotulo(587) + ":");
    Label8->setText(Rotulo(515) + ":");
    BTNAbrir->setText("&" + Rotulo(539));
    BTNAbrirusuario->setText(Rotulo(614));
    BTNOpciones->setText("&" + Rotulo(588));
    BTNAceptar->setText(Rotulo(556));
    BTNCancelar->setText(Rotulo(3));
    // The C, the B and the O are Cancelar's, Abrir plantilla's and Opciones'.
    BTNNuevatabla->setText(Rotulo(517, u'N'));
    BTNMas->setText(Rotulo(563, u'd'));
    BTNModif->setText(Rotulo(38, u'M'));
    BTNBorrar->setText(Rotulo(37, u'r'));
}

void TFRMDefinirimport::FormShow()
{
    AplicarTextosEditor();
    // m_ocupado stays raised through the reset, so clearing and reloading the trees cannot run the
    // selection handlers.
    m_ocupado = true;
    m_arrastrando = false;
    m_teclas = false;
    m_linea = 1;
    m_modificado = false;
    Muestra->Vacia();
    TXTTipo->setText(QStringLiteral("0"));
    // The catalogue is read from disk again, so the Requerido flags come back as the file has
    // them.
    CargaCatalogo();
    Grid->scrollToTop();
    VaciaTipos();
    for (QPushButton *b : {BTNAbrirusuario, BTNMas, BTNBorrar, BTNModif, BTNNuevatabla})
        b->setEnabled(false);
    LBLArchivo->setText(Rotulo(496));
    TXTDescripcion->clear();
    SaveDiag1->selectFile(QString());
    TXTValor->setText(QStringLiteral("0"));
    PonZona(1, 1, 1);
    m_ocupado = false;
}

// ---- The model behind the trees ----

TipoRegistro &TFRMDefinirimport::Tipo(QTreeWidgetItem *item)
{
    // A field's kind is its parent. The kind's top-level position in Tree2 is its index in
    // m_plantilla, so the two must always hold the same order.
    QTreeWidgetItem *tipo = item->parent() ? item->parent() : item;
    return m_plantilla[size_t(Tree2->indexOfTopLevelItem(tipo))];
}

CampoPlantilla &TFRMDefinirimport::Campo(QTreeWidgetItem *campo)
{
    // The same scheme one level down: the field's position among its siblings is its index in the
    // kind's Campos.
    return Tipo(campo).Campos[size_t(campo->parent()->indexOfChild(campo))];
}

ColumnaCatalogo *TFRMDefinirimport::Columna(int nodo)
{
    // Node numbers count the catalogue from 1 in tree order, a table and then its columns. With
    // tables of 3 and 2 columns, table one is 1 and its columns are 2 to 4, and table two is 5
    // with columns 6 and 7. A table's own number, 0 or a number past the end gives nullptr.
    int n = 0;
    for (TablaCatalogo &t : m_catalogo.Tablas) {
        ++n;
        if (nodo > n && nodo <= n + int(t.Columnas.size()))
            return &t.Columnas[size_t(nodo - n - 1)];
        n += int(t.Columnas.size());
    }
    return nullptr;
}

int TFRMDefinirimport::NodoColumna(QTreeWidgetItem *columna) const
{
    // The inverse of Columna: each earlier table adds itself plus its columns, then 2 counts this
    // table's own number and the start from 1. After a 3-column table, the next table's first
    // column is 4 + 2 + 0 = 6.
    const int tabla = Tree1->indexOfTopLevelItem(columna->parent());
    int n = 0;
    for (int t = 0; t < tabla; ++t)
        n += 1 + int(m_catalogo.Tablas[size_t(t)].Columnas.size());
    return n + 2 + columna->parent()->indexOfChild(columna);
}

QTreeWidgetItem *TFRMDefinirimport::ItemColumna(int nodo) const
{
    // This matches Columna only because CargaCatalogo makes exactly one child item per catalogue
    // column.
    int n = 0;
    for (int t = 0; t < Tree1->topLevelItemCount(); ++t) {
        QTreeWidgetItem *tabla = Tree1->topLevelItem(t);
        ++n;
        if (nodo > n && nodo <= n + tabla->childCount())
            return tabla->child(nodo - n - 1);
        n += tabla->childCount();
    }
    return nullptr;
}

QTreeWidgetItem *TFRMDefinirimport::ItemCampoEnlazado(int nodo) const
{
    // 0 means unlinked, so it never matches. The first field holding that link is returned;
    // BTNAsociarClick and BTNAbrirusuarioClick keep each column to one field.
    if (nodo <= 0)
        return nullptr;
    for (size_t t = 0; t < m_plantilla.size(); ++t)
        for (size_t c = 0; c < m_plantilla[t].Campos.size(); ++c)
            if (m_plantilla[t].Campos[c].Enlace == nodo)
                return Tree2->topLevelItem(int(t))->child(int(c));
    return nullptr;
}

void TFRMDefinirimport::PintaColumna(QTreeWidgetItem *columna)
{
    const ColumnaCatalogo *c = Columna(NodoColumna(columna));
    const QTreeWidgetItem *campo = ItemCampoEnlazado(NodoColumna(columna));
    // The column shows its description, then " : " and the linked field's name, and bold marks a
    // column the template must link.
    QString texto = cp1252::toQString(c->Descripcion);
    if (campo)
        texto += " : " + campo->text(0);
    columna->setText(0, texto);
    columna->setIcon(0, Imagen(this, campo ? 1 : 0));
    QFont letra = Tree1->font();
    letra.setBold(c->Requerido);
    columna->setFont(0, letra);
}

void TFRMDefinirimport::PintaCampo(QTreeWidgetItem *campo)
{
    const CampoPlantilla &c = Campo(campo);
    campo->setText(0, cp1252::toQString(c.Nombre));
    campo->setIcon(0, Imagen(this, c.Enlace ? 1 : 0));
}

void TFRMDefinirimport::CargaCatalogo()
{
    // exchange keeps the caller's m_ocupado, so a caller that already raised it, such as
    // BTNAbrirusuarioClick, is not lowered on return.
    const bool ocupado = std::exchange(m_ocupado, true);
    Tree1->clear();
    m_catalogo = CargarCamposPrograma(progdir::file("tablas.dat"));
    for (const TablaCatalogo &t : m_catalogo.Tablas) {
        auto *tabla = new QTreeWidgetItem(Tree1, {cp1252::toQString(t.NombreVisible())});
        tabla->setIcon(0, Imagen(this, 2));
        for (size_t c = 0; c < t.Columnas.size(); ++c)
            new QTreeWidgetItem(tabla);
    }
    PintaRequeridos();
    m_ocupado = ocupado;
}

void TFRMDefinirimport::PintaRequeridos()
{
    for (int t = 0; t < Tree1->topLevelItemCount(); ++t)
        for (int c = 0; c < Tree1->topLevelItem(t)->childCount(); ++c)
            PintaColumna(Tree1->topLevelItem(t)->child(c));
}

void TFRMDefinirimport::AplicaTipoOrden(bool conNIE)
{
    // Under the CSB58 order type, compared ignoring case, the due-date column becomes required,
    // and so does the NIE column when conNIE is set. Any other type clears the due-date
    // requirement, and with conNIE false the NIE flag is left as it was.
    const bool csb58 = cp1252::equalNoCase(App().FRMOpcionImport->Opciones.Tipos_orden, "CSB58");
    if (ColumnaCatalogo *c = Columna(m_catalogo.NodoVencimiento))
        c->Requerido = csb58;
    if (ColumnaCatalogo *c = conNIE ? Columna(m_catalogo.NodoNIE) : nullptr)
        c->Requerido = csb58;
    PintaRequeridos();
}

bool TFRMDefinirimport::FaltanRequeridos() const
{
    // Walks the same numbering as Columna; the ++nodo inside the condition moves to the column's
    // number before it is tested.
    int nodo = 0;
    for (const TablaCatalogo &t : m_catalogo.Tablas) {
        ++nodo;
        for (const ColumnaCatalogo &c : t.Columnas)
            if (++nodo, c.Requerido && !ItemCampoEnlazado(nodo))
                return true;
    }
    return false;
}

void TFRMDefinirimport::VaciaTipos()
{
    const bool ocupado = std::exchange(m_ocupado, true);
    Tree2->clear();
    m_plantilla.clear();
    m_ocupado = ocupado;
}

QTreeWidgetItem *TFRMDefinirimport::AnadeTipo(const TipoRegistro &tipo)
{
    // The model entry goes in without fields; AnadeCampo adds them one by one, so each field gets
    // its tree item at the same index.
    m_plantilla.push_back(tipo);
    m_plantilla.back().Campos.clear();
    auto *item = new QTreeWidgetItem(Tree2, {cp1252::toQString(tipo.Nombre)});
    item->setIcon(0, Imagen(this, 2));
    return item;
}

QTreeWidgetItem *TFRMDefinirimport::AnadeCampo(QTreeWidgetItem *tipo, const CampoPlantilla &campo)
{
    // The model entry has to exist before the item is created, because PintaCampo finds the field
    // through Campo, which reads the model at the item's index.
    Tipo(tipo).Campos.push_back(campo);
    auto *item = new QTreeWidgetItem(tipo);
    PintaCampo(item);
    tipo->setExpanded(true);
    return item;
}

// ---- Selections ----

void TFRMDefinirimport::Habilita(bool asociar, bool despejar)
{
    BTNAsociar->setEnabled(asociar);
    BTNDespejar->setEnabled(despejar);
}

void TFRMDefinirimport::Tree1Change()
{
    QTreeWidgetItem *item = Tree1->currentItem();
    if (m_ocupado || !item)
        return;
    // A table has no size or type of its own and cannot be linked.
    if (!item->parent()) {
        TXTTamtv->clear();
        TXTTipotv->clear();
        Habilita(false, false);
        return;
    }
    const int nodo = NodoColumna(item);
    const ColumnaCatalogo *c = Columna(nodo);
    PonNumeroCaja(TXTTamtv, c->Tamano);
    TXTTipotv->setText(cp1252::toQString(c->Tipo));
    // Selecting the linked field runs Tree2Change, which shows that field's zone in the sample.
    if (QTreeWidgetItem *campo = ItemCampoEnlazado(nodo)) {
        Tree2->setCurrentItem(campo);
        Habilita(false, true);
        return;
    }
    QTreeWidgetItem *seleccion = Tree2->currentItem();
    // Asociar is offered only when Tree2 has an unlinked field selected; this column is already
    // known to be unlinked.
    Habilita(seleccion && seleccion->parent() && Campo(seleccion).Enlace == 0, false);
}

QTreeWidgetItem *TFRMDefinirimport::MuestraSeleccion()
{
    QTreeWidgetItem *item = Tree2->currentItem();
    TXTDescripcion->setText(item ? item->text(0) : QString());
    TXTTipo->clear();
    TXTValor->clear();
    BTNBorrar->setEnabled(item != nullptr);
    BTNModif->setEnabled(item != nullptr);
    if (!item) {
        for (QPushButton *b : {BTNMas, BTNAsociar, BTNDespejar})
            b->setEnabled(false);
    } else if (!item->parent()) {
        Gris(TXTValor, false);
        Gris(TXTTipo, true);
        BTNMas->setEnabled(true);
        TXTValor->setText(cp1252::toQString(Tipo(item).Descriptor));
    } else {
        Gris(TXTValor, true);
        Gris(TXTTipo, false);
        TXTTipo->setText(cp1252::toQString(Campo(item).Tipo));
    }
    return item;
}

void TFRMDefinirimport::Tree2Change()
{
    if (m_ocupado)
        return;
    QTreeWidgetItem *item = MuestraSeleccion();
    if (!item)
        return;
    if (!item->parent()) {
        const TipoRegistro &t = Tipo(item);
        Habilita(false, false);
        // PonZona takes the sample line, start and size: the descriptor zone for a kind, the data
        // zone for a field.
        PonZona(t.LineaMuestra, t.Desde, t.Tamano);
        return;
    }
    const CampoPlantilla &c = Campo(item);
    PonZona(c.LineaMuestra, c.Desde, c.Tamano);
    if (c.Enlace) {
        // Selecting the linked column runs Tree1Change, which shows the column's size and type.
        Tree1->setCurrentItem(ItemColumna(c.Enlace));
        Habilita(false, true);
        return;
    }
    QTreeWidgetItem *columna = Tree1->currentItem();
    Habilita(columna && (!columna->parent() || !ItemCampoEnlazado(NodoColumna(columna))), false);
}

void TFRMDefinirimport::TXTValorChange()
{
    // The box is never left empty: a cleared value reads as "0".
    if (TXTValor->text().isEmpty())
        TXTValor->setText(QStringLiteral("0"));
}

void TFRMDefinirimport::TXTDescripcionExit()
{
    // Every space is removed, not only leading and trailing ones.
    TXTDescripcion->setText(TXTDescripcion->text().remove(QLatin1Char(' ')));
}

// ---- Kinds and fields ----

bool TFRMDefinirimport::DialogoAbierto() const
{
    // The kind and field dialogs are shared and shown modeless, so while either is visible, the
    // commands that would open one do nothing.
    return App().FRMAltaLinea->isVisible() || App().FRMAltaCampo->isVisible();
}

void TFRMDefinirimport::SoltarDialogos()
{
    if (App().FRMAltaLinea && App().FRMAltaLinea->parentWidget() == this)
        App().FRMAltaLinea->Suelta();
    if (App().FRMAltaCampo && App().FRMAltaCampo->parentWidget() == this)
        App().FRMAltaCampo->Suelta();
}

bool TFRMDefinirimport::NombreValido(const std::string &nombre, const TipoRegistro *tipo, const void *propio,
                                     std::string &error) const
{
    // NombreRechazado gives a message number, or 0 when the name is accepted.
    const int texto = NombreRechazado(nombre, m_plantilla, tipo, propio);
    if (texto)
        error = Idioma.GetTexto(texto);
    return texto == 0;
}

void TFRMDefinirimport::BTNNuevatablaClick()
{
    if (DialogoAbierto())
        return;
    App().FRMAltaLinea->PrepararLinea(this, 0, nullptr);
    App().FRMAltaLinea->show();
}

TipoRegistro TFRMDefinirimport::TipoDialogo() const
{
    const TFRMAltaLinea *dialogo = App().FRMAltaLinea;
    TipoRegistro tipo;
    tipo.Nombre = NombrePlantilla(TextoCaja(dialogo->TXTDescripcion), false);
    tipo.Descriptor = TextoCaja(dialogo->TXTValor);
    tipo.Desde = NumeroCaja(TXTDesde, 0);
    // The size is held to 0..20, so a size box of 25 becomes 20; DescriptorValido then requires
    // the descriptor to have exactly that length.
    tipo.Tamano = std::clamp(NumeroCaja(TXTTam, 0), 0, kMaxDescriptor);
    tipo.LineaMuestra = m_linea;
    return tipo;
}

bool TFRMDefinirimport::TipoValido(const TipoRegistro &tipo, const TipoRegistro *propio, std::string &error) const
{
    // propio is the kind being changed; it is left out so it can keep its own descriptor.
    const bool repetido = std::any_of(m_plantilla.begin(), m_plantilla.end(), [&](const TipoRegistro &t) {
        return &t != propio && t.Descriptor == tipo.Descriptor;
    });
    // The checks run in this order: empty name (500), empty descriptor (501), descriptor used by
    // another kind (520). Only then come the name rules and the descriptor's form.
    if (const int texto = tipo.Nombre.empty() ? 500 : tipo.Descriptor.empty() ? 501 : repetido ? 520 : 0) {
        error = Idioma.GetTexto(texto);
        return false;
    }
    return NombreValido(tipo.Nombre, nullptr, propio, error) && DescriptorValido(tipo.Descriptor, tipo.Tamano, error);
}

bool TFRMDefinirimport::AltaTabla(std::string &error)
{
    const TipoRegistro tipo = TipoDialogo();
    if (!TipoValido(tipo, nullptr, error))
        return false;
    m_ocupado = true;
    // With m_ocupado raised, selecting the new kind does not run Tree2Change.
    Tree2->setCurrentItem(AnadeTipo(tipo));
    m_modificado = true;
    m_ocupado = false;
    return true;
}

bool TFRMDefinirimport::CabeEnLinea(QTreeWidgetItem *nodo, const std::string &nombre, std::string &error)
{
    // Reads the size from this window's TXTTam; the message names the field as kind.field.
    if (NumeroCaja(TXTTam, 0) <= kMaxLinea)
        return true;
    error = FormateaTexto(Idioma.GetTexto(730), Tipo(nodo).Nombre + "." + nombre);
    return false;
}

bool TFRMDefinirimport::DescriptorValido(const std::string &descriptor, int tamano, std::string &error) const
{
    // The first failing rule wins: a comma, a line break, a leading space, or a length other than
    // the size. For example, "01" with size 3 fails on length with 897, and the size is put into
    // whichever message is chosen.
    const int texto = descriptor.find(',') != std::string::npos    ? 1000
                      : descriptor.find('\n') != std::string::npos ? 735
                      : descriptor.starts_with(' ')                 ? 736
                      : int(descriptor.size()) != tamano            ? 897
                                                                    : 0;
    if (texto)
        error = FormateaTexto(Idioma.GetTexto(texto), std::to_string(tamano));
    return texto == 0;
}

void TFRMDefinirimport::BTNMasClick()
{
    if (DialogoAbierto())
        return;
    App().FRMAltaCampo->PrepararCampo(this, 0, Tree2->currentItem());
    App().FRMAltaCampo->show();
}

bool TFRMDefinirimport::AltaCampo(QTreeWidgetItem *nodo, std::string &error)
{
    if (!nodo)
        return false;
    const TFRMAltaCampo *dialogo = App().FRMAltaCampo;
    // The name is normalised by NombrePlantilla before it is tested for being empty.
    if (NombrePlantilla(TextoCaja(dialogo->TXTDescripcion), true).empty() ||
        dialogo->TXTTipo->currentText().isEmpty()) {
        error = Idioma.GetTexto(503);
        return false;
    }
    // The description and type are written into this window's boxes and read back from them below,
    // even if a later check refuses the field.
    TXTDescripcion->setText(dialogo->TXTDescripcion->text());
    TXTTipo->setText(dialogo->TXTTipo->currentText());
    QTreeWidgetItem *tipo = nodo->parent() ? nodo->parent() : nodo;
    CampoPlantilla campo;
    campo.Nombre = NombrePlantilla(TextoCaja(TXTDescripcion), true);
    campo.LineaMuestra = NumeroCaja(TXTLinea, 1);
    // A field must come from the same sample line as its kind; any other line is refused with 521.
    if (campo.LineaMuestra != Tipo(tipo).LineaMuestra) {
        error = Idioma.GetTexto(521);
        return false;
    }
    if (!NombreValido(campo.Nombre, &Tipo(tipo), nullptr, error) || !CabeEnLinea(tipo, campo.Nombre, error))
        return false;
    campo.Tamano = NumeroCaja(TXTTam, 0);
    campo.Tipo = TextoCaja(TXTTipo).substr(0, kMaxTipo);
    campo.Desde = NumeroCaja(TXTDesde, 0);
    m_ocupado = true;
    Tree2->setCurrentItem(AnadeCampo(tipo, campo));
    m_modificado = true;
    m_ocupado = false;
    return true;
}

void TFRMDefinirimport::BTNModifClick()
{
    QTreeWidgetItem *item = Tree2->currentItem();
    if (!item || DialogoAbierto())
        return;
    if (!item->parent()) {
        App().FRMAltaLinea->PrepararLinea(this, 1, item);
        App().FRMAltaLinea->show();
    } else {
        App().FRMAltaCampo->PrepararCampo(this, 1, item);
        App().FRMAltaCampo->show();
    }
}

bool TFRMDefinirimport::ModificarNodo(QTreeWidgetItem *nodo, std::string &error)
{
    if (!nodo)
        return false;
    if (!nodo->parent()) {
        if (!ModificarTipo(nodo, error))
            return false;
    } else if (!ModificarCampo(nodo, error)) {
        return false;
    }
    m_modificado = true;
    return true;
}

bool TFRMDefinirimport::ModificarTipo(QTreeWidgetItem *nodo, std::string &error)
{
    const TFRMAltaLinea *dialogo = App().FRMAltaLinea;
    TipoRegistro &tipo = Tipo(nodo);
    const TipoRegistro nuevo = TipoDialogo();
    if (!TipoValido(nuevo, &tipo, error))
        return false;
    TXTDescripcion->setText(dialogo->TXTDescripcion->text());
    TXTValor->setText(dialogo->TXTValor->text());
    tipo.Nombre = nuevo.Nombre;
    nodo->setText(0, cp1252::toQString(nuevo.Nombre));
    tipo.Desde = nuevo.Desde;
    tipo.Tamano = nuevo.Tamano;
    // The sample line moves only while the kind has no fields, because AltaCampo requires every
    // field to share it.
    if (tipo.Campos.empty())
        tipo.LineaMuestra = NumeroCaja(TXTLinea, 1);
    tipo.Descriptor = nuevo.Descriptor;
    return true;
}

// A refused change leaves the field as it was, its link included.
bool TFRMDefinirimport::ModificarCampo(QTreeWidgetItem *nodo, std::string &error)
{
    TFRMAltaCampo *dialogo = App().FRMAltaCampo;
    CampoPlantilla &campo = Campo(nodo);
    const std::string nombre = NombrePlantilla(TextoCaja(dialogo->TXTDescripcion), true);
    if (nombre.empty()) {
        error = Idioma.GetTexto(500);
        return false;
    }
    // A line change is refused, and the dialog's line box is put back to the field's own line.
    if (NumeroCaja(TXTLinea, 1) != campo.LineaMuestra) {
        PonNumeroCaja(dialogo->TXTLinea, campo.LineaMuestra);
        error = Idioma.GetTexto(521);
        return false;
    }
    if (!NombreValido(nombre, &Tipo(nodo), &campo, error) || !CabeEnLinea(nodo, nombre, error))
        return false;
    // An accepted change always drops the link, since the new size has not passed
    // BTNAsociarClick's check against the column.
    if (campo.Enlace)
        Desenlaza(nodo);
    TXTDescripcion->setText(dialogo->TXTDescripcion->text());
    TXTTipo->setText(dialogo->TXTTipo->currentText());
    campo.Nombre = nombre;
    campo.Tamano = NumeroCaja(TXTTam, 0);
    campo.Tipo = TextoCaja(TXTTipo).substr(0, kMaxTipo);
    campo.Desde = NumeroCaja(TXTDesde, 0);
    campo.Marca = 0;
    PintaCampo(nodo);
    return true;
}

void TFRMDefinirimport::BTNBorrarClick()
{
    QTreeWidgetItem *item = Tree2->currentItem();
    if (!item)
        return;
    if (item->parent()) {
        // A field is deleted only on an explicit Yes. A kind, in the branch below, is deleted on
        // any answer other than No.
        if (AvisoTexto(502, 6, IconoMensaje::Ninguno, BotonesMensaje::SiNoPorDefectoNo) != RespuestaSi)
            return;
        BorrarCampo(item);
    } else {
        if (AvisoTexto(495, 6, IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo) == RespuestaNo)
            return;
        // Fields go from last to first so the indices of those still to delete do not shift;
        // BorrarCampo unlinks each one first.
        for (int c = item->childCount() - 1; c >= 0; --c)
            BorrarCampo(item->child(c));
        // The model entry and the tree item go together, with m_ocupado raised, so the selection
        // change caused by delete cannot run Tree2Change while the two differ.
        m_ocupado = true;
        m_plantilla.erase(m_plantilla.begin() + Tree2->indexOfTopLevelItem(item));
        delete item;
        m_modificado = true;
        m_ocupado = false;
    }
    // The node that took the selection, once the model matches the tree again.
    Tree2Change();
}

void TFRMDefinirimport::BorrarCampo(QTreeWidgetItem *campo)
{
    // Unlinking happens first because repainting the column reads the field through both the model
    // and the tree.
    if (Campo(campo).Enlace)
        Desenlaza(campo);
    m_ocupado = true;
    std::vector<CampoPlantilla> &campos = Tipo(campo).Campos;
    // The index is taken from the item, so the model entry is erased before the item is deleted.
    campos.erase(campos.begin() + campo->parent()->indexOfChild(campo));
    delete campo;
    m_modificado = true;
    m_ocupado = false;
}

// ---- Links ----

void TFRMDefinirimport::BTNAsociarClick()
{
    QTreeWidgetItem *columna = Tree1->currentItem();
    QTreeWidgetItem *campo = Tree2->currentItem();
    // Needs a column (not a table) and a field (not a kind), and neither may already be linked.
    if (!columna || !columna->parent() || !campo || !campo->parent())
        return;
    const int nodo = NodoColumna(columna);
    if (ItemCampoEnlazado(nodo) || Campo(campo).Enlace)
        return;
    const ColumnaCatalogo *c = Columna(nodo);
    // The field must fit the column: a 12-character field cannot go to a 10-character column, and
    // the message gives the column's size.
    if (c->Tamano < Campo(campo).Tamano) {
        CajaMensaje(Idioma.GetTexto(506) + std::to_string(c->Tamano), Idioma.GetTexto(1), IconoMensaje::Error);
        return;
    }
    Campo(campo).Enlace = nodo;
    PintaCampo(campo);
    PintaColumna(columna);
    m_modificado = true;
    Habilita(false, true);
}

void TFRMDefinirimport::Desenlaza(QTreeWidgetItem *campo)
{
    // The column is looked up before the link is cleared, so both sides can be repainted.
    QTreeWidgetItem *columna = ItemColumna(Campo(campo).Enlace);
    Campo(campo).Enlace = 0;
    PintaCampo(campo);
    if (columna)
        PintaColumna(columna);
}

void TFRMDefinirimport::BTNDespejarClick()
{
    QTreeWidgetItem *columna = Tree1->currentItem();
    // Despejar works from the column selected in Tree1, through the field linked to it.
    QTreeWidgetItem *campo = columna && columna->parent() ? ItemCampoEnlazado(NodoColumna(columna)) : nullptr;
    if (!campo)
        return;
    Desenlaza(campo);
    m_modificado = true;
    // Both sides are free again, so Asociar is offered.
    Habilita(true, false);
}

// ---- Template commands ----

void TFRMDefinirimport::BTNOpcionesClick()
{
    App().FRMOpcionImport->exec();
    // The options may change the order type, so the due-date requirement is applied again; the NIE
    // column is not touched here.
    AplicaTipoOrden(false);
}

void TFRMDefinirimport::BTNAceptarClick()
{
    // Missing required links only warn; the template is saved anyway.
    if (FaltanRequeridos())
        AvisoTexto(497, 6, IconoMensaje::Informacion);
    if (SaveDiag1->exec() != QDialog::Accepted || SaveDiag1->selectedFiles().isEmpty())
        return;
    const std::string fichero = cp1252::fromQString(SaveDiag1->selectedFiles().front());
    if (!EscribirPlantilla(fichero, m_catalogo, m_plantilla, App().FRMOpcionImport->Opciones)) {
        AvisoTexto(988, 1, IconoMensaje::Error);
        return;
    }
    // Cleared only after a successful write, so a failed save still asks before closing.
    m_modificado = false;
}

void TFRMDefinirimport::BTNAbrirusuarioClick()
{
    if (m_modificado && AvisoTexto(505, 6, IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo) == RespuestaNo)
        return;
    m_modificado = true;
    const std::string fichero = EligeFichero(527, "*.sec");
    if (fichero.empty())
        return;
    m_ocupado = true;
    // Reloading the catalogue clears the Requerido flags set for the previous template before
    // AplicaTipoOrden applies the options as LeerPlantilla leaves them.
    CargaCatalogo();
    VaciaTipos();
    SaveDiag1->selectFile(cp1252::toQString(fichero));
    PlantillaImportacion plantilla;
    std::string motivo;
    const bool leida = LeerPlantilla(fichero, m_catalogo, plantilla, App().FRMOpcionImport->Opciones, &motivo);
    AplicaTipoOrden(true);
    // Whatever was read is loaded even when LeerPlantilla reports a failure; the error message
    // comes afterwards.
    for (const TipoRegistro &t : plantilla) {
        QTreeWidgetItem *tipo = AnadeTipo(t);
        // c is a copy, so clearing a duplicate link leaves plantilla as read.
        for (CampoPlantilla c : t.Campos) {
            // A column takes one field: a second field naming it stays unlinked.
            if (ItemCampoEnlazado(c.Enlace))
                c.Enlace = 0;
            AnadeCampo(tipo, c);
        }
    }
    PintaRequeridos();
    m_ocupado = false;
    if (!leida)
        CajaMensaje(Idioma.GetTexto(498) + (motivo.empty() ? "" : "\n" + motivo), Idioma.GetTexto(1),
                    IconoMensaje::Error);
}

std::string TFRMDefinirimport::EligeFichero(int filtro, const char *nombre)
{
    OpenDialog1->setNameFilters(FiltrosTexto(filtro));
    OpenDialog1->selectFile(QString::fromLatin1(nombre));
    // An empty string means the user cancelled or chose nothing.
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return {};
    return cp1252::fromQString(OpenDialog1->selectedFiles().front());
}

bool TFRMDefinirimport::PuedeCerrar()
{
    // True without asking when nothing has changed; otherwise true only on Yes.
    return !m_modificado || AvisoTexto(499, 6, IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo) == RespuestaSi;
}

void TFRMDefinirimport::BTNCancelarClick()
{
    reject();
}

void TFRMDefinirimport::reject()
{
    // Escape and Cancelar both come here. The shared dialogs are released before the window
    // closes.
    if (!PuedeCerrar())
        return;
    SoltarDialogos();
    QDialog::reject();
}
