// The send-file window.
#include "Exportar.h"

#include "Aplicacion.h"
#include "Cajafecha.h"
#include "Controles.h"
#include "Frmmain.h"
#include "Frmmsg.h"
#include "General.h"
#include "Modmas.h"
#include "Recordeuro.h"
#include "profile.h"
#include "progdir.h"
#include "qcp1252.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The application's main window, whose settings (folders, euro date, order type, ini counter) and
// tree selection this window reads each time it needs them.
TFormMain *Main()
{
    return App().FormMain;
}

// A value label with an object name, unlike the caption labels beside it; its text is filled in
// FormShow or Totales.
QLabel *Valor(QWidget *padre, const char *nombre)
{
    auto *etiqueta = new QLabel(padre);
    etiqueta->setObjectName(QLatin1String(nombre));
    return etiqueta;
}

// A folder as the window shows it: past 55 characters, "..." and the text from its 30th
// character on.
QString Corta(const std::string &carpeta)
{
    // Example: a 60-character folder shows as "..." and its last 31 characters (substr(29) drops
    // the first 29), 34 in all; one of 55 characters or fewer shows whole.
    return cp1252::toQString(carpeta.size() > 55 ? "..." + carpeta.substr(29) : carpeta);
}

// The user's word on the batches that went out before, named with their days; true to
// send them again. No is the default.
bool ConfirmaReenvio(const std::vector<EnvioAnterior> &enviadas)
{
    // The text is message 807, then one line of message 809 per batch filled with its description
    // and day, then message 808 after a blank line.
    std::string texto = Idioma.GetTexto(807);
    for (const EnvioAnterior &e : enviadas)
        texto += "\n" + FormateaTexto(Idioma.GetTexto(809), e.Descripcion, e.Fecha);
    texto += "\n\n" + Idioma.GetTexto(808);
    // Only RespuestaSi confirms; any other answer returns false and nothing is generated.
    return CajaMensaje(texto, Idioma.GetTexto(6), IconoMensaje::Pregunta, BotonesMensaje::SiNoPorDefectoNo) ==
           RespuestaSi;
}

} // namespace

std::string CarpetaAjuste(const std::string &ruta)
{
    // The trailing separator matters: the generator builds its paths as folder plus file name,
    // with no separator of its own.
    return ruta.empty() ? GetAppPath() : AddBackslash(ruta);
}

std::string CarpetaHistorico()
{
    return CarpetaAjuste(Main()->RutaHistorico);
}

void RecuperaEnvios(const TFormMain &principal)
{
    // Both formats' folders are passed whatever order type is in use, so a leftover temporary in
    // either is handled; RecuperaFicherosCSB scans a folder named by two settings only once.
    RecuperaFicherosCSB({CarpetaAjuste(principal.RutaCSB19), CarpetaAjuste(principal.RutaCSB58)},
                        CarpetaAjuste(principal.RutaHistorico));
}

// Every widget is created here with empty text; captions, folders and the list are filled by
// FormShow each time the program shows the window.
TFormExportar::TFormExportar(QWidget *parent)
    : QDialog(parent),
      lbl1(new QLabel(this)), lbl2(new QLabel(this)), Label1(new QLabel(this)), Label2(new QLabel(this)),
      Label3(new QLabel(this)), Label4(new QLabel(this)), Label5(new QLabel(this)), Label6(new QLabel(this)),
      lblPresentador(Valor(this, "lblPresentador")), lblClienteOrdenante(Valor(this, "lblClienteOrdenante")),
      lblRutaCSB(Valor(this, "lblRutaCSB")), lblHistorico(Valor(this, "lblHistorico")),
      lblOrdenantes(Valor(this, "lblOrdenantes")), lblNRecibos(Valor(this, "lblNRecibos")),
      lblTotalImporte(Valor(this, "lblTotalImporte")), lblContravalor(Valor(this, "lblContravalor")),
      lblFechaProceso(new QLabel(this)),
      lstRemesas(new QTreeWidget(this)),
      datePicker(new TCajaFecha(this)),
      lstProceso(new QListWidget(this)),
      gaugeProceso(new QProgressBar(this)),
      cbtGenerar(new QPushButton(this)),
      BitBtn1(new QPushButton(this))
{
    setObjectName(QStringLiteral("FormExportar"));
    lstRemesas->setObjectName(QStringLiteral("lstRemesas"));
    // Seven columns in the order of Columna; in the labels below the description column is headed
    // "Remesa", and ColEnvio's title comes from FormShow.
    lstRemesas->setColumnCount(7);
    lstRemesas->setRootIsDecorated(false);
    // Several batches may be selected at once; lstRemesasSelectItem keeps them in one currency.
    lstRemesas->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstRemesas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRemesas->setHeaderLabels({QString(), QString(), QStringLiteral("Emisor"), QStringLiteral("Remesa"),
                                 QStringLiteral("Importe"), QString(), QString()});
    lstRemesas->headerItem()->setTextAlignment(ColImporte, Qt::AlignRight | Qt::AlignVCenter);
    // The hidden columns hold data read back from the items: the currency for the one-currency
    // rule and the request, the issuer id for the request.
    lstRemesas->setColumnHidden(ColMoneda, true);
    lstRemesas->setColumnHidden(ColIdEmisor, true);
    lstRemesas->setColumnWidth(ColRemesa, 60);
    lstRemesas->setColumnWidth(ColEmisor, 180);
    lstRemesas->setColumnWidth(ColDescripcion, 220);
    lstRemesas->setMinimumSize(620, 180);
    datePicker->setObjectName(QStringLiteral("datePicker"));
    datePicker->LimitaAFicheroBanco();
    lstProceso->setObjectName(QStringLiteral("lstProceso"));
    lstProceso->setMinimumHeight(120);
    gaugeProceso->setObjectName(QStringLiteral("gaugeProceso"));
    gaugeProceso->setTextVisible(false);
    // The issuer's name row stays hidden; FormShow still fills its text.
    lblClienteOrdenante->setVisible(false);
    lbl2->setVisible(false);
    cbtGenerar->setObjectName(QStringLiteral("cbtGenerar"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto *datos = new QGridLayout;
    int fila = 0;
    // Each caption goes in column 0 and its value spans columns 1 to 3; column 3 stretches, giving
    // long folder names the spare width.
    for (auto [etiqueta, valor] : {std::pair{lbl1, lblPresentador}, std::pair{lbl2, lblClienteOrdenante},
                                   std::pair{Label1, lblRutaCSB}, std::pair{Label5, lblHistorico}}) {
        datos->addWidget(etiqueta, fila, 0);
        datos->addWidget(valor, fila++, 1, 1, 3);
    }
    // The charge-date row ends the grid; FormShow hides it for CSB58.
    datos->addWidget(lblFechaProceso, fila, 0);
    datos->addWidget(datePicker, fila++, 1);
    datos->setColumnStretch(3, 1);
    auto *totales = new QGridLayout;
    fila = 0;
    for (auto [etiqueta, valor] : {std::pair{Label6, lblOrdenantes}, std::pair{Label2, lblNRecibos},
                                   std::pair{Label3, lblTotalImporte}, std::pair{Label4, lblContravalor}}) {
        totales->addWidget(etiqueta, fila, 0);
        // Totals are right-aligned with a minimum width of 110 pixels, so amounts of different
        // lengths end in the same place.
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setMinimumWidth(110);
        totales->addWidget(valor, fila++, 1);
    }
    auto *proceso = new QHBoxLayout;
    proceso->addWidget(lstProceso, 1);
    proceso->addLayout(totales);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cbtGenerar);
    botones->addWidget(BitBtn1);
    auto *capas = new QVBoxLayout(this);
    capas->addLayout(datos);
    capas->addWidget(lstRemesas, 1);
    capas->addLayout(proceso);
    capas->addWidget(gaugeProceso);
    capas->addLayout(botones);

    // Qt reports each selected or deselected row once per column; filtering on column 0 handles
    // each row once, the removed ones before the added ones.
    connect(lstRemesas->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &nuevas, const QItemSelection &quitadas) {
                for (const QModelIndex &i : quitadas.indexes())
                    if (i.column() == 0)
                        lstRemesasSelectItem(lstRemesas->topLevelItem(i.row()), false);
                for (const QModelIndex &i : nuevas.indexes())
                    if (i.column() == 0)
                        lstRemesasSelectItem(lstRemesas->topLevelItem(i.row()), true);
            });
    connect(cbtGenerar, &QPushButton::clicked, this, &TFormExportar::cbtGenerarClick);
    // BitBtn1 closes the window with reject; nothing is saved or undone by it.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormExportar::showEvent(QShowEvent *evento)
{
    // Only a show the program asks for refreshes the window; a spontaneous one from the window
    // system keeps the list and the last run's output as they were.
    if (!evento->spontaneous())
        FormShow();
    QDialog::showEvent(evento);
}

std::string TFormExportar::CarpetaCSB() const
{
    // Order type 1 reads the CSB19 folder and 2 the CSB58 one; any other type falls back to the
    // program folder through the empty setting.
    return CarpetaAjuste(TipoOrden == 1 ? Main()->RutaCSB19 : TipoOrden == 2 ? Main()->RutaCSB58 : "");
}

void TFormExportar::FormShow()
{
    setWindowTitle(Rotulo(366));
    lbl1->setText(Rotulo(320));
    lbl2->setText(Rotulo(321));
    Label1->setText(Rotulo(367));
    Label5->setText(Rotulo(368));
    Label2->setText(Rotulo(370));
    Label3->setText(Rotulo(369));
    Label4->setText(Rotulo(16));
    lblFechaProceso->setText(Rotulo(451));
    cbtGenerar->setText(Rotulo(151));
    BitBtn1->setText(Rotulo(8));
    Label6->setText(cp1252::toQString("N\xBA ") + Rotulo(41));
    lstRemesas->headerItem()->setText(ColEnvio, Rotulo(806));
    // Measured after the captions above, since the header's size hint for ColEnvio depends on its
    // title.
    AnchoColumnas();

    TipoOrden = GetTipoOrden(Main()->GetTipoOrden());
    // Cleared so that CargaRemesasPresentador below, which does nothing while Generando, fills the
    // list.
    Generando = false;
    if (TipoOrden == 0)
        WriteLog("[ TFormExportar::FormShow ] Tipo de Orden desconocida (no CSB19 o CSB58)");
    // The label shows the setting as written, or the program folder for an empty one, with the
    // full text as its tooltip.
    const std::string carpeta = TipoOrden == 1 ? Main()->RutaCSB19 : TipoOrden == 2 ? Main()->RutaCSB58 : "";
    lblRutaCSB->setText(Corta(carpeta.empty() ? GetAppPath() : carpeta));
    lblRutaCSB->setToolTip(cp1252::toQString(carpeta.empty() ? GetAppPath() : carpeta));
    // CSB58 gets text 152 and no charge date: cbtGenerarClick checks the date only for the other
    // types.
    cbtGenerar->setText(Rotulo(TipoOrden == 2 ? 152 : 151));
    lblFechaProceso->setVisible(TipoOrden != 2);
    datePicker->setVisible(TipoOrden != 2);
    for (auto [etiqueta, texto] : {std::pair{lblPresentador, Main()->GetNombrePresentadorSeleccionado()},
                                   std::pair{lblClienteOrdenante, Main()->GetNombreEmisorSeleccionado()}}) {
        etiqueta->setText(cp1252::toQString(texto));
        etiqueta->setToolTip(etiqueta->text());
    }
    const std::string historico = Main()->RutaHistorico.empty() ? GetAppPath() : Main()->RutaHistorico;
    lblHistorico->setText(Corta(historico));
    lblHistorico->setToolTip(lblHistorico->text());
    // Totales with no generator leaves the issuers' count alone, so it is zeroed here.
    lblOrdenantes->setText(QStringLiteral("0"));
    // Zero totals are shown in euros until a run reports in its own currency.
    Totales(nullptr, kMonedaEuros);
    gaugeProceso->setValue(0);
    lstProceso->clear();
    RecuperaEnvios(*Main());
    CargaRemesasPresentador();
    // Today is both the earliest charge date the picker allows and its starting value.
    datePicker->setMinimumDate(QDate::currentDate());
    datePicker->setDate(QDate::currentDate());
}

void TFormExportar::AnchoColumnas()
{
    // Twice the focus frame's margin plus 8 pixels is added to each sample text's width.
    const int margen = 2 * lstRemesas->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    // A column gets the wider of its sample text and the header's own size hint, so neither the
    // title nor a value is cut.
    auto ancho = [this, margen](int columna, const std::string &muestra) {
        return std::max(lstRemesas->fontMetrics().horizontalAdvance(cp1252::toQString(muestra)) + margen,
                        lstRemesas->header()->sectionSizeHint(columna));
    };
    // A ten-digit amount formatted in pesetas is the sample for the amount column, and a fixed day
    // in the user's date format the one for the last-send column.
    lstRemesas->setColumnWidth(ColImporte, ancho(ColImporte, FormatImporte("9999999999", kMonedaPesetas)));
    lstRemesas->setColumnWidth(ColEnvio, ancho(ColEnvio, FechaUsuario(QDate(2000, 12, 28))));
    // The minimum counts both frame borders, one scroll bar's extent and every visible column;
    // hidden columns add nothing.
    int total = 2 * lstRemesas->frameWidth() + lstRemesas->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < lstRemesas->columnCount(); ++c)
        if (!lstRemesas->isColumnHidden(c))
            total += lstRemesas->columnWidth(c);
    lstRemesas->setMinimumWidth(total);
}

void TFormExportar::CargaRemesasPresentador()
{
    if (Generando)
        return;
    // The selection and the current item are kept by batch id, since clear() deletes the items.
    std::set<QString> seleccionadas;
    for (const QTreeWidgetItem *item : lstRemesas->selectedItems())
        seleccionadas.insert(item->text(ColRemesa));
    const QString actual = lstRemesas->currentItem() ? lstRemesas->currentItem()->text(ColRemesa) : QString();
    lstRemesas->clear();
    // Disabled until something is selected again; Reselecciona's setSelected re-enables it through
    // lstRemesasSelectItem.
    cbtGenerar->setEnabled(false);
    std::string presentador = Main()->GetIdPresentadorSeleccionado();
    QuitaBlancos(presentador);
    // A presenter id made only of blanks counts as none: the list stays empty.
    if (presentador.empty())
        return;
    // One row per batch of the presenter, ordered by issuer name then description; the amounts are
    // filled afterwards by one query per batch.
    DBGetData("SELECT [Remesas()].Id_remesa, [Remesas()].Id_moneda, [Remesas()].Id_emisor, [Remesas()].F_generacion, " +
                  ColumnaMarcada("[_Emisores( Datos )]", "Razon_social") + ", " +
                  ColumnaMarcada("[Remesas()]", "Descripcion") +
                  " FROM [Remesas()] INNER JOIN [_Emisores( Datos )] ON [_Emisores( Datos )].Id_emisor="
                  "[Remesas()].Id_emisor WHERE Id_presentador=" + LimpiaTextoSQL(presentador) +
                  " ORDER BY [_Emisores( Datos )].[Razon_social] ASC,[Remesas()].Descripcion ASC;",
              [this](char *fila, char *, int) {
                  auto *item = new QTreeWidgetItem(lstRemesas);
                  const std::string moneda = GetCampo("Id_moneda", fila);
                  item->setText(ColRemesa, cp1252::toQString(GetCampo("Id_remesa", fila)));
                  item->setIcon(ColRemesa, TFormMain::ImagenLista(moneda == kMonedaEuros ? kImagenEuros : kImagenPesetas));
                  item->setText(ColMoneda, cp1252::toQString(moneda));
                  item->setText(ColEmisor, cp1252::toQString(CampoMarcado("Razon_social", fila)));
                  item->setText(ColDescripcion, cp1252::toQString(CampoMarcado("Descripcion", fila)));
                  item->setText(ColEnvio, cp1252::toQString(FechaGeneracion(fila)));
                  item->setText(ColIdEmisor, cp1252::toQString(GetCampo("Id_emisor", fila)));
                  item->setTextAlignment(ColImporte, Qt::AlignRight | Qt::AlignVCenter);
              });
    // Each batch's amount sums its active bills in Situacion 0; with none, SUM gives NULL, shown
    // as 0.
    for (int i = 0; i < lstRemesas->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstRemesas->topLevelItem(i);
        const std::string moneda = cp1252::fromQString(item->text(ColMoneda));
        std::string suma = "NULL";
        DBGetData("SELECT SUM([Documentos()].Importe) AS ImporteActivos FROM [Documentos()] WHERE Id_remesa=" +
                      cp1252::fromQString(item->text(ColRemesa)) +
                      " AND [Documentos()].Situacion=0 AND [Documentos()].Activo=true;",
                  [&suma](char *fila, char *, int) { suma = GetCampo("ImporteActivos", fila); });
        item->setText(ColImporte, cp1252::toQString(FormatImporte(suma == "NULL" ? "0" : suma, moneda)));
    }
    Reselecciona(seleccionadas, actual);
}

void TFormExportar::Reselecciona(const std::set<QString> &ids, const QString &actual)
{
    // Set by the first batch selected again; a remembered batch in another currency is then
    // skipped, as lstRemesasSelectItem would do for a click.
    QString moneda;
    for (int i = 0; i < lstRemesas->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstRemesas->topLevelItem(i);
        if (item->text(ColRemesa) == actual)
            lstRemesas->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        if (!ids.count(item->text(ColRemesa)) || (!moneda.isEmpty() && item->text(ColMoneda) != moneda))
            continue;
        moneda = item->text(ColMoneda);
        // Each setSelected emits selectionChanged, so the generate button and the currency rule
        // run as for a user's click.
        item->setSelected(true);
    }
}

void TFormExportar::lstRemesasSelectItem(QTreeWidgetItem *item, bool seleccionado)
{
    const QList<QTreeWidgetItem *> seleccion = lstRemesas->selectedItems();
    // The button follows every change, deselections included, and is off when nothing is selected.
    cbtGenerar->setEnabled(!seleccion.isEmpty());
    // Only an item just added to a selection of two or more needs the currency check.
    if (!item || !seleccionado || seleccion.size() < 2)
        return;
    // The item equals itself, so any mismatch is another currency among the rest; the newcomer is
    // the one dropped, with messages 153 and 154.
    for (const QTreeWidgetItem *otro : seleccion)
        if (otro->text(ColMoneda) != item->text(ColMoneda)) {
            AvisoTexto(153, 154, IconoMensaje::Aviso);
            item->setSelected(false);
            return;
        }
}

void TFormExportar::cbtGenerarClick()
{
    // The run still goes on; CarpetaCSB then falls back to the program folder.
    if (TipoOrden == 0)
        WriteLog("[ TFormExportar::cbtGenerarClick ] Tipo de Orden desconocida (no CSB19 o CSB58)");
    const QList<QTreeWidgetItem *> seleccion = lstRemesas->selectedItems();
    // Nothing happens without a selection or, for types other than CSB58, when the picker's date
    // fails Comprueba.
    if (seleccion.isEmpty() || (TipoOrden != 2 && !datePicker->Comprueba()))
        return;
    // The list stays as the user chose it while the question waits.
    Generando = true;
    std::vector<int> ids;
    for (const QTreeWidgetItem *item : seleccion)
        ids.push_back(Numero(cp1252::fromQString(item->text(ColRemesa))));
    // Batches the user accepts here are passed as reenvios; the generator refuses any other batch
    // it finds sent under its lock. Example: batches 4 and 9 selected, 4 sent before and
    // confirmed: reenvios is {4}, and 9 is still checked during the run.
    const std::vector<EnvioAnterior> enviadas = EnviosAnteriores(ids);
    std::set<int> reenvios;
    for (const EnvioAnterior &e : enviadas)
        reenvios.insert(e.IdRemesa);
    bool generado = false;
    if (enviadas.empty() || ConfirmaReenvio(enviadas)) {
        CursorEspera cursor;
        // The first selected item's currency is the run's: the one-currency rule makes it that of
        // them all.
        generado = GeneraFicheroCSB(CarpetaCSB(), cp1252::fromQString(seleccion.front()->text(ColMoneda)), reenvios);
    }
    // Cleared before the refill, which would otherwise return at once.
    Generando = false;
    if (generado) {
        lstRemesas->clearSelection();
        CargaRemesasPresentador();
        lstRemesas->setFocus();
    }
}

// repaint() draws at once: the run happens inside this call without returning to the event loop,
// so a deferred update would show only at its end.
void TFormExportar::Linea(const std::string &texto)
{
    lstProceso->addItem(cp1252::toQString(texto));
    lstProceso->scrollToBottom();
    lstProceso->repaint();
}

bool TFormExportar::GeneraFicheroCSB(const std::string &carpeta, const std::string &moneda,
                                     const std::set<int> &reenvios)
{
    // Today is read once, so the file name's date and the bills' stamps agree.
    PeticionCSB peticion;
    peticion.TipoOrden = TipoOrden;
    peticion.Moneda = moneda;
    peticion.Hoy = QDate::currentDate();
    peticion.FechaCargo = datePicker->date();
    peticion.FechaEuro = Main()->FechaEuro;
    peticion.CarpetaCSB = carpeta;
    peticion.CarpetaHistorico = CarpetaHistorico();
    // The counter UltimoFichero that the run reads and raises is kept in this ini.
    peticion.Ini = progdir::file("Orvanta.INI");
    // Selected batches go in list order; the generator reads an issuer's data once for each run of
    // consecutive batches of that issuer.
    for (int i = 0; i < lstRemesas->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem *item = lstRemesas->topLevelItem(i); item->isSelected()) {
            const int id = Numero(cp1252::fromQString(item->text(ColRemesa)));
            const int emisor = Numero(cp1252::fromQString(item->text(ColIdEmisor)));
            peticion.Remesas.push_back({id, emisor, reenvios.count(id) > 0});
        }
    // Set even when the run fails.
    FechaProceso = FechaBanco(peticion.FechaCargo);

    lstProceso->clear();
    // A range of 0 to 1 shows an empty bar until the first report.
    gaugeProceso->setRange(0, 1);
    gaugeProceso->setValue(0);
    ProgresoCSB progreso;
    progreso.Linea = [this](const std::string &linea) { Linea(linea); };
    progreso.Avance = [this](long long hechos, long long total) {
        // A total of zero still gives a range of 1, and done is capped at the total so the value
        // stays within the range.
        gaugeProceso->setRange(0, int(std::max(1LL, total)));
        gaugeProceso->setValue(int(std::min(hechos, total)));
        gaugeProceso->repaint();
    };
    _GeneradorCSB generador(peticion, progreso);
    ResultadoCSB resultado = ResultadoCSB::Fallido;
    // Without a selected presenter nothing runs and the result stays Fallido; messages 159 and 156
    // are those the generator gives when it cannot read a presenter and when a run fails.
    if (Main()->GetIdPresentadorSeleccionado().empty()) {
        Linea(Idioma.GetTexto(159));
        Linea(Idioma.GetTexto(156));
    } else {
        resultado = generador.Genera();
    }
    // Totals show only for a file generated; any failure shows zeros.
    Totales(resultado == ResultadoCSB::Generado ? &generador : nullptr, moneda);
    if (resultado == ResultadoCSB::Generado) {
        // The counter read back is the one the run raised past its file's number.
        Main()->UltimoFichero = profile::readString(peticion.Ini, "FICHEROCSB", "UltimoFichero", "0");
        RefrescaMain();
    } else if (resultado == ResultadoCSB::Euro || resultado == ResultadoCSB::FechaErronea) {
        if (App().FRMRecordeuro)
            App().FRMRecordeuro->exec();
    } else if (generador.ErrorHistorico) {
        // ErrorHistorico means the history copy could not be created or written; messages 164 and
        // 165 report it.
        AvisoTexto(164, 165, IconoMensaje::Aviso);
    }
    return resultado == ResultadoCSB::Generado;
}

void TFormExportar::Totales(const _GeneradorCSB *generador, const std::string &moneda)
{
    if (!generador) {
        lblNRecibos->setText(QStringLiteral("0"));
        lblTotalImporte->setText(cp1252::toQString(FormatImporte("0", moneda)));
        lblContravalor->setText(cp1252::toQString(FormatContravalor("0", moneda)));
        return;
    }
    // The generator's integer total is turned into text once; both labels format that same text.
    const std::string importe = TextoImporteCSB(generador->Importe, moneda == kMonedaEuros);
    lblNRecibos->setText(QString::number(generador->Documentos));
    lblOrdenantes->setText(QString::number(generador->Ordenantes));
    lblContravalor->setText(cp1252::toQString(FormatContravalor(importe, moneda)));
    lblTotalImporte->setText(cp1252::toQString(FormatImporte(importe, moneda)));
}

void TFormExportar::RefrescaMain()
{
    // Only a node with children has a grid to show again.
    QTreeWidgetItem *nodo = Main()->NodoSeleccionado();
    if (nodo && nodo->childCount() > 0)
        Main()->MuestraNivel(nodo);
}
