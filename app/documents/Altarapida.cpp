// The quick batch entry.
#include "Altarapida.h"

#include "Cfgfile.h"
#include "Controles.h"
#include "General.h"
#include "Modmas.h"
#include "Registros.h"
#include "qcp1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Key of the last batch this dialog inserted; -1 until an insert succeeds. Only InsertaRemesa
// writes it, and only after the database returns a positive key.
int g_ultimaRemesa = -1;

// The maximum length of the description field, applied to TxtDescripcion.
constexpr int kLargoDescripcion = 50;

// Adds a row's name (marked, ColumnaMarcada) to the list and its key to the keys.
void Agrega(QComboBox *lista, std::vector<std::string> &ids, const char *nombre, const char *clave, const char *fila)
{
    // The list item and its key are appended together, so index i of the list always matches
    // ids[i]. Clave relies on that.
    lista->addItem(cp1252::toQString(CampoMarcado(nombre, fila)));
    ids.push_back(GetCampo(clave, fila));
}

// The key at the list's current item; -1 when none.
int Clave(const QComboBox *lista, const std::vector<std::string> &ids)
{
    const int i = lista->currentIndex();
    // currentIndex is -1 on an empty list. That case, and an index past the keys, both give -1.
    return i >= 0 && size_t(i) < ids.size() ? Numero(ids[size_t(i)]) : -1;
}

} // namespace

// Returns -1 if no batch has been inserted since start-up.
int GetUltimaRemesa()
{
    return g_ultimaRemesa;
}

// Every widget is parented to the dialog or its group boxes, so Qt frees them. Texts are set in
// FormActive on each show, not here.
TFRMAltaRapida::TFRMAltaRapida(QWidget *parent)
    : QDialog(parent),
      RButtomCSB19(new QRadioButton(this)),
      RButtomCSB58(new QRadioButton(this)),
      LblPresentador(new QLabel(this)),
      CBoxPresentador(new QComboBox(this)),
      LblEmisor(new QLabel(this)),
      CBoxEmisores(new QComboBox(this)),
      CBoxDatosRemesa(new QGroupBox(this)),
      LblDescripcion(new QLabel(CBoxDatosRemesa)),
      TxtDescripcion(new QLineEdit(CBoxDatosRemesa)),
      LblMoneda(new QLabel(CBoxDatosRemesa)),
      CBoxMoneda(new QComboBox(CBoxDatosRemesa)),
      GBoxPlantilla(new QGroupBox(CBoxDatosRemesa)),
      CBoxPlantilla(new QComboBox(GBoxPlantilla)),
      CheckBoxEmisionRecibo(new QCheckBox(CBoxDatosRemesa)),
      BottomAceptar(new QPushButton(this)),
      BottomCancelar(new QPushButton(this))
{
    setObjectName(QStringLiteral("FRMAltaRapida"));
    // Starting on CSB19 means the first FormActive tries CSB19 presenters before CSB58 ones.
    RButtomCSB19->setChecked(true);
    ListaMonedas(CBoxMoneda);
    TxtDescripcion->setMaxLength(kLargoDescripcion);
    for (QComboBox *lista : {CBoxPresentador, CBoxEmisores, CBoxPlantilla})
        AnchoParaCaracteres(lista, 30);
    BottomAceptar->setDefault(true);

    auto *formato = new QHBoxLayout;
    formato->addWidget(RButtomCSB19);
    formato->addWidget(RButtomCSB58);
    auto *origen = new QFormLayout;
    origen->addRow(LblPresentador, CBoxPresentador);
    origen->addRow(LblEmisor, CBoxEmisores);
    auto *plantilla = new QVBoxLayout(GBoxPlantilla);
    plantilla->addWidget(CBoxPlantilla);
    auto *datos = new QFormLayout(CBoxDatosRemesa);
    datos->addRow(LblDescripcion, TxtDescripcion);
    datos->addRow(LblMoneda, CBoxMoneda);
    datos->addRow(CheckBoxEmisionRecibo);
    datos->addRow(GBoxPlantilla);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BottomAceptar);
    botones->addWidget(BottomCancelar);
    auto *capas = new QVBoxLayout(this);
    capas->addLayout(formato);
    capas->addLayout(origen);
    capas->addWidget(CBoxDatosRemesa);
    capas->addLayout(botones);
    // A fixed size constraint sizes the dialog to its contents and keeps the user from resizing
    // it.
    capas->setSizeConstraint(QLayout::SetFixedSize);
    OrdenTabulacion({RButtomCSB19, RButtomCSB58, CBoxPresentador, CBoxEmisores, TxtDescripcion, CBoxMoneda,
                     CheckBoxEmisionRecibo, CBoxPlantilla, BottomAceptar, BottomCancelar});

    connect(RButtomCSB19, &QRadioButton::clicked, this, &TFRMAltaRapida::CSB19Click);
    connect(RButtomCSB58, &QRadioButton::clicked, this, &TFRMAltaRapida::CSB58Click);
    // activated is emitted only for the user's choice. The setCurrentIndex in RellenaPresentadores
    // therefore does not trigger a second emitter fill.
    connect(CBoxPresentador, &QComboBox::activated, this, &TFRMAltaRapida::CBoxPresentadorChange);
    connect(CheckBoxEmisionRecibo, &QCheckBox::clicked, this, &TFRMAltaRapida::CheckBoxEmisionReciboClick);
    connect(BottomAceptar, &QPushButton::clicked, this, &TFRMAltaRapida::BottomAceptarClick);
    // Cancel closes the dialog without inserting, so g_ultimaRemesa keeps its previous value.
    connect(BottomCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFRMAltaRapida::showEvent(QShowEvent *evento)
{
    // Only shows asked for by the program reset the form. A window-system show, such as restoring
    // the window, keeps what was typed.
    if (!evento->spontaneous())
        FormActive();
    QDialog::showEvent(evento);
}

void TFRMAltaRapida::FormActive()
{
    setWindowTitle(Rotulo(204));
    RButtomCSB19->setText(Rotulo(398) + QStringLiteral(" CSB19"));
    RButtomCSB58->setText(Rotulo(399) + QStringLiteral(" CSB58"));
    LblPresentador->setText(Rotulo(320));
    LblEmisor->setText(Rotulo(321));
    LblDescripcion->setText(Rotulo(188));
    LblMoneda->setText(Rotulo(323));
    GBoxPlantilla->setTitle(Rotulo(444));
    CheckBoxEmisionRecibo->setText(Rotulo(450));
    BottomAceptar->setText(Rotulo(2));
    BottomCancelar->setText(Rotulo(3));
    // Each show starts with the first currency and an empty description. The format radio buttons
    // keep their last state.
    CBoxMoneda->setCurrentIndex(0);
    TxtDescripcion->clear();
    // The format checked last, unless the company has presenters of the other one only.
    RellenaFormato();
    // Example: CSB19 was checked last and the company has only CSB58 presenters. The first pass
    // checks CSB58 and refills, and the second pass breaks. With no presenters of either format,
    // the second pass checks CSB19 again and both lists stay empty. setChecked does not emit
    // clicked, so RellenaFormato is called explicitly.
    QRadioButton *marcado = RButtomCSB19->isChecked() ? RButtomCSB19 : RButtomCSB58;
    for (QRadioButton *formato : {marcado == RButtomCSB19 ? RButtomCSB58 : RButtomCSB19, marcado}) {
        if (CBoxPresentador->count() > 0)
            break;
        formato->setChecked(true);
        RellenaFormato();
    }
    RellenaPlantillas();
    // CSB58Click already syncs the template box through CheckBoxEmisionReciboClick; CSB19 needs it
    // done here.
    if (RButtomCSB19->isChecked())
        CheckBoxEmisionReciboClick();
    TxtDescripcion->setFocus();
}

void TFRMAltaRapida::RellenaFormato()
{
    if (RButtomCSB19->isChecked())
        CSB19Click();
    else
        CSB58Click();
}

void TFRMAltaRapida::CSB19Click()
{
    RellenaPresentadores("CSB19");
    CheckBoxEmisionRecibo->setEnabled(true);
}

void TFRMAltaRapida::CSB58Click()
{
    RellenaPresentadores("CSB58");
    // CSB58 always issues receipts. The box is forced on and locked, and the handler is called by
    // hand because setChecked emits no clicked.
    CheckBoxEmisionRecibo->setChecked(true);
    CheckBoxEmisionRecibo->setEnabled(false);
    CheckBoxEmisionReciboClick();
}

void TFRMAltaRapida::RellenaPresentadores(const char *orden)
{
    // Emitters belong to a presenter, so both lists and their key vectors are emptied together.
    CBoxPresentador->clear();
    IdsPresentadores.clear();
    CBoxEmisores->clear();
    IdsEmisores.clear();
    // The company key goes through Numero, so the query always gets a number rather than the raw
    // text.
    const std::string empresa = std::to_string(Numero(IdEmpresa ? IdEmpresa() : std::string()));
    DBGetData(FormatoSQL("SELECT Id_presentador, %s FROM [_Presentadores( Datos )] WHERE Id_orden='%s' AND "
                         "Id_empresa=%s;",
                         ColumnaMarcada("[_Presentadores( Datos )]", "Razon_social").c_str(), orden, empresa.c_str()),
              [this](char *fila, char *, int) {
                  Agrega(CBoxPresentador, IdsPresentadores, "Razon_social", "Id_presentador", fila);
              });
    // Emitters are loaded only when a presenter exists. Otherwise both lists stay empty and Accept
    // reports error 598.
    if (CBoxPresentador->count() > 0) {
        CBoxPresentador->setCurrentIndex(0);
        RellenaComboEmisores();
    }
}

void TFRMAltaRapida::CBoxPresentadorChange()
{
    CBoxEmisores->clear();
    IdsEmisores.clear();
    RellenaComboEmisores();
}

void TFRMAltaRapida::RellenaComboEmisores()
{
    // With no presenter selected, Clave yields -1 and the query filters on Id_presentador=-1.
    DBGetData(FormatoSQL("SELECT Id_emisor, %s FROM [_Emisores( Datos )] WHERE [_Emisores( Datos )].Id_presentador=%d;",
                         ColumnaMarcada("[_Emisores( Datos )]", "Razon_social").c_str(),
                         Clave(CBoxPresentador, IdsPresentadores)),
              [this](char *fila, char *, int) {
                  Agrega(CBoxEmisores, IdsEmisores, "Razon_social", "Id_emisor", fila);
              });
    if (CBoxEmisores->count() > 0)
        CBoxEmisores->setCurrentIndex(0);
}

void TFRMAltaRapida::RellenaPlantillas()
{
    CBoxPlantilla->clear();
    IdsPlantillas.clear();
    // The first entry stands for no template. Its key "-1" makes Clave return -1, and
    // InsertaRemesa then leaves Id_plantilla out.
    CBoxPlantilla->addItem(QStringLiteral("Sin plantilla"));
    IdsPlantillas.push_back("-1");
    DBGetData("SELECT Id_plantilla, " + ColumnaMarcada("[Plantillas( Datos )]", "Nombre") + " FROM [Plantillas( Datos )];",
              [this](char *fila, char *, int) {
        Agrega(CBoxPlantilla, IdsPlantillas, "Nombre", "Id_plantilla", fila);
    });
    CBoxPlantilla->setCurrentIndex(0);
}

void TFRMAltaRapida::CheckBoxEmisionReciboClick()
{
    // Every change of the issue box re-enables Accept.
    BottomAceptar->setEnabled(true);
    const bool con = CheckBoxEmisionRecibo->isChecked();
    GBoxPlantilla->setEnabled(con);
    QPalette paleta = CBoxPlantilla->palette();
    // When disabled, the template list gets a grey base; when enabled, it gets the dialog's own
    // base colour back.
    paleta.setColor(QPalette::Base, con ? palette().color(QPalette::Base) : QColor(192, 192, 192));
    CBoxPlantilla->setPalette(paleta);
}

void TFRMAltaRapida::BottomAceptarClick()
{
    // The displayed presenter and emitter texts are checked after trimming, so a list that is
    // empty or blank blocks the insert.
    if (Recorta(cp1252::fromQString(CBoxPresentador->currentText())).empty()
        || Recorta(cp1252::fromQString(CBoxEmisores->currentText())).empty()) {
        AvisoTexto(598, 1, IconoMensaje::Error);
        return;
    }
    if (Recorta(TextoCaja(TxtDescripcion)).empty()) {
        // The message joins text 597 with the description label 188.
        CajaMensaje(Idioma.GetTexto(597) + Idioma.GetTexto(188) + " ,", Idioma.GetTexto(1), IconoMensaje::Error);
        return;
    }
    bool insertada = false;
    {
        // The wait cursor lives only for this block, so it is gone before any message box appears.
        CursorEspera espera;
        insertada = InsertaRemesa();
    }
    if (!insertada) {
        AvisoTexto(997, 1, IconoMensaje::Error);
        return;
    }
    // The dialog is accepted only after a successful insert, so a caller seeing Accepted can read
    // GetUltimaRemesa.
    done(QDialog::Accepted);
}

bool TFRMAltaRapida::InsertaRemesa()
{
    const std::string moneda = CBoxMoneda->currentData().toString().toStdString();
    const bool conEmision = CheckBoxEmisionRecibo->isChecked();
    const char *emision = conEmision ? "TRUE" : "FALSE";
    // The template key is -1 both when no receipt is issued and when the no-template entry is
    // chosen.
    const int plantilla = conEmision ? Clave(CBoxPlantilla, IdsPlantillas) : -1; // no issue, no template
    const int emisor = Clave(CBoxEmisores, IdsEmisores);
    const std::string fecha = FechaSQL(QDate::currentDate());
    const std::string descripcion = LimpiaTextoSQL(TextoCaja(TxtDescripcion));
    // Two statements differ only in Id_plantilla. The new batch always starts with zero total
    // amounts and Block 0, dated today.
    const std::string sql =
        plantilla != -1
            ? FormatoSQL("INSERT INTO [Remesas()] ( Id_moneda,Id_emisor,Id_plantilla,Con_emision,F_alta,Importe_total,"
                         "Contravalor_total,Descripcion,Block) VALUES ( '%s',%d,%d,%s,'%s',%d,%d,'%s',0 );",
                         moneda.c_str(), emisor, plantilla, emision, fecha.c_str(), 0, 0, descripcion.c_str())
            : FormatoSQL("INSERT INTO [Remesas()] ( Id_moneda,Id_emisor,Con_emision,F_alta,Importe_total,"
                         "Contravalor_total,Descripcion,Block) VALUES ( '%s',%d,%s,'%s',%d,%d,'%s',0 );",
                         moneda.c_str(), emisor, emision, fecha.c_str(), 0, 0, descripcion.c_str());
    int clave = 0;
    // Non-empty text returned by DBInsertSQL, or a key that is not positive, counts as failure. In
    // either case g_ultimaRemesa is left untouched.
    if (!DBInsertSQL(sql, clave).empty() || clave <= 0)
        return false;
    g_ultimaRemesa = clave;
    return true;
}
