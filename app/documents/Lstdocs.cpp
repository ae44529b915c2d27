// The bills report.
#include "Lstdocs.h"

#include "Aplicacion.h"
#include "Cfgfile.h"
#include "Controles.h"
#include "Frmmain.h"
#include "General.h"
#include "Login.h"
#include "Modmas.h"
#include "Registros.h"
#include "profile.h"

#include <cstdlib>

namespace {

// Fields of a report row, in query order.
enum {
    // Each value is the offset of one column inside a row of NumCampos cells in Resultado, in the
    // same order as the SELECT list of SQLInforme and the name list that EjecutaConsulta gives to
    // ConsultaCampos.
    FIdRemesa,
    FDescripcion,
    FMoneda,
    FLibrado,
    FReferencia,
    FCuenta,
    FConcepto,
    FVencimiento,
    FImporte,
    FActivo,
    FSituacion,
    // The count of fields, 11, is the row stride: QRNeedData moves Cursor on by this much per bill
    // and reads the next row's batch at Cursor + NumCampos.
    NumCampos
};

// Full band width, used by the centred titles and the full-width rules of the header, the column
// titles and the summary.
constexpr int kAnchoBanda = 1047;
// QRShape4 gets this width only on the last bill of a batch; every other detail row sets it to 0,
// so no line prints there.
constexpr int kAnchoRaya = 849; // the batch line

// Columns: left edges, and the amounts' right-aligned boxes.
constexpr int kColVencimiento = 7, kColReferencia19 = 10, kColReferencia58 = 70, kAnchoReferencia = 68,
              kColLibrado = 140, kAnchoLibrado = 156, kColCuenta = 298, kAnchoCuenta = 140, kColConcepto = 442,
              kAnchoConcepto = 194, kColPtas = 640, kAnchoPtas = 80, kColEuros = 728, kAnchoEuros = 80,
              kColMoneda = 818, kAnchoMoneda = 40, kColEstado = 870, kAnchoEstado = 90;

// The report's rows, their texts marked (ColumnaMarcada).
std::string SQLInforme()
{
    // The select list follows the enum order, and its three text columns go through
    // ColumnaMarcada. The inner joins keep only documents that have both a batch and a drawee.
    // Condicion's WHERE text is appended after the trailing blank.
    return "SELECT [Remesas()].Id_remesa,        " + ColumnaMarcada("[Remesas()]", "Descripcion") +
           ",        [Remesas()].Id_moneda,        " + ColumnaMarcada("[Librados( Datos )]", "Razon_social") +
           ",        " + ColumnaMarcada("[Documentos()]", "Ref_interna") + ",        [Librados( Datos )].Cuenta,        " +
           ColumnaMarcada("[Documentos()]", "Primer_concepto") +
           ",        [Documentos()].F_vencimiento,        [Documentos()].Importe,        "
           "[Documentos()].Activo,        [Documentos()].Situacion FROM "
           "[Remesas()]      INNER JOIN ([Librados( Datos )]      INNER JOIN [Documentos()]      ON "
           "[Librados( Datos )].Id_librado = [Documentos()].Id_librado)      ON [Remesas()].Id_remesa = "
           "[Documentos()].Id_remesa ";
}
// Uses the same joins as SQLInforme, so with the same Condicion text the count matches the rows
// the report would fetch. The result is read back by the column name Total.
const char *const kSQLCuenta =
    "SELECT COUNT(*) AS Total FROM [Remesas()]      INNER JOIN ([Librados( Datos )]      INNER JOIN "
    "[Documentos()]      ON [Librados( Datos )].Id_librado = [Documentos()].Id_librado)      ON "
    "[Remesas()].Id_remesa = [Documentos()].Id_remesa ";

// The report uses three fonts: 12-point bold for titles, 8-point bold for labels and 8-point
// regular for values.
QFont Titulo()
{
    return Fuente("Arial", 12, true);
}
QFont Negrita()
{
    return Fuente("Arial", 8, true);
}
QFont Normal()
{
    return Fuente("Arial", 8);
}

// Cents as a stored euro amount ("1234.50").
std::string TextoCentimos(long long centimos)
{
    // Works on the absolute value so that / and % give non-negative parts. For example, -5 cents
    // gives absoluto 5, decimals "05" and the result "-0.05".
    const long long absoluto = std::llabs(centimos);
    // Adding 100 forces three digits, so dropping the first one keeps two: 7 becomes "107" and
    // then "07", and 45 becomes "145" and then "45".
    const std::string decimales = std::to_string(100 + absoluto % 100).substr(1);
    return (centimos < 0 ? "-" : "") + std::to_string(absoluto / 100) + "." + decimales;
}

// An amount in units (pesetas, or cents for "EUR"); 0 when the text is none.
long long Unidades(std::string_view texto, std::string_view moneda)
{
    // Any reading other than Correcta gives 0, so such an amount adds nothing to the sums and
    // prints as zero.
    long long unidades = 0;
    if (LeeImporteSQL(texto, DecimalesMoneda(moneda), unidades) != LecturaImporte::Correcta)
        return 0;
    return unidades;
}

// The other currency's units of an amount at 166.386, rounded half away from zero.
long long PtasEnCentimos(long long pesetas)
{
    // The conversion goes through text. The pesetas are written as an integer string, converted by
    // GetContravalorSinFormato, and the result is read back with the euro currency's decimals.
    return Unidades(GetContravalorSinFormato(std::to_string(pesetas), kMonedaPesetas), kMonedaEuros);
}
long long CentimosEnPtas(long long centimos)
{
    // This is the reverse path: cents become a "1234.50" text through TextoCentimos, are
    // converted, and are read back with the peseta currency's decimals.
    return Unidades(GetContravalorSinFormato(TextoCentimos(centimos), kMonedaEuros), kMonedaPesetas);
}

std::string Pesetas(long long pesetas)
{
    // Display forms come from FormatImporte, fed with the stored text form of the amount.
    return FormatImporte(std::to_string(pesetas), kMonedaPesetas);
}
std::string Euros(long long centimos)
{
    return FormatImporte(TextoCentimos(centimos), kMonedaEuros);
}

std::string Texto(int n)
{
    // Every caption in the report is fetched by number from the current language table through
    // this function.
    return Idioma.GetTexto(n);
}

} // namespace

TFormRptDocs::TFormRptDocs(QWidget *parent) : TFormInforme(parent, true)
{
    setObjectName(QStringLiteral("FormRptDocs"));
    // The bands are built only once, here. PreparaRptDocs and PonCaptions fill their captions
    // later, and QRNeedData moves the detail labels for each row.
    CreaBandas();
}

void TFormRptDocs::CreaBandas()
{
    // The page-header band is 187 high. It holds the logo, two right-aligned labels computed by
    // Expr, two centred titles, a rule at y 100, and the user, presenter, issuer and account block
    // below it.
    TQRBand *cabecera = QRep.Banda(TipoBanda::CabeceraPagina, 187);
    cabecera->Imagen(0, 0, 120, 48, LogoInforme());
    QRLabel3 = cabecera->Etiqueta(847, 0, "", Normal(), 200, Qt::AlignRight);
    QRLabel3->Expr = Expresion::FechaInicio;
    QRLabel15 = cabecera->Etiqueta(847, 16, "", Normal(), 200, Qt::AlignRight);
    QRLabel15->Expr = Expresion::NumeroPagina;
    QRLbTitulo = cabecera->Etiqueta(0, 40, "", Titulo(), kAnchoBanda, Qt::AlignHCenter);
    QRLbTitulo2 = cabecera->Etiqueta(0, 70, "", Titulo(), kAnchoBanda, Qt::AlignHCenter);
    cabecera->Figura(Forma::LineaHorizontal, 0, 100, kAnchoBanda, 1);
    // Label, ":" and value per line; the presenter's and issuer's NIF and suffix beside.
    auto linea = [&](int top, TQRLabel *&rotulo, TQRLabel *&valor) {
        // The label sits at x 16, the colon at x 110 and the value at x 123. The value's width of
        // 460 keeps long names left of the NIF column at x 600.
        rotulo = cabecera->Etiqueta(16, top, "", Negrita());
        cabecera->Etiqueta(110, top, ":", Negrita());
        valor = cabecera->Etiqueta(123, top, "", Normal(), 460);
    };
    auto nif = [&](int top, TQRLabel *&nif, TQRLabel *&sufijo) {
        cabecera->Etiqueta(600, top, "N.I.F.:", Negrita());
        // The offsets 627 + 16 and 749 + 12 put each value just after its "N.I.F.:" or "Sufijo:"
        // caption.
        nif = cabecera->Etiqueta(627 + 16, top, "", Normal());
        cabecera->Etiqueta(717, top, "Sufijo:", Negrita());
        sufijo = cabecera->Etiqueta(749 + 12, top, "", Normal());
    };
    // The rows sit at y 104, 121, 139 and 159. The presenter's and issuer's NIF pairs share the
    // presenter and issuer rows.
    linea(104, QRLabel27, QRUsuarios);
    linea(121, QRPres, QRPresentador);
    nif(121, QRNIFPresentador, QRSufijopres);
    linea(139, QREmis, QREmisor);
    nif(139, QRNIFEmisor, QRSufijoemi);
    linea(159, LBCAbono, QRCAbono);

    // The group-header band holds the column titles, with a rule of thickness 2 at its bottom.
    TQRBand *titulos = QRep.Banda(TipoBanda::CabeceraGrupo, 27);
    // PonCaptions later hides QRLb8 or shows it, and moves QRReferencia between x 10 and x 70,
    // according to the order type.
    QRLb8 = titulos->Etiqueta(kColVencimiento, 6, "", Negrita());
    QRReferencia = titulos->Etiqueta(kColReferencia19, 6, "", Negrita());
    QRLbNombre = titulos->Etiqueta(kColLibrado, 6, "", Negrita());
    QRLbNCuenta = titulos->Etiqueta(kColCuenta, 6, "", Negrita(), kAnchoCuenta, Qt::AlignHCenter);
    QRLbConceptoT = titulos->Etiqueta(kColConcepto, 6, "", Negrita());
    QRLbImportePtas = titulos->Etiqueta(kColPtas, 6, "", Negrita(), kAnchoPtas, Qt::AlignRight);
    QRLbImporteEuros = titulos->Etiqueta(kColEuros, 6, "", Negrita(), kAnchoEuros, Qt::AlignRight);
    QRLbMoneda = titulos->Etiqueta(kColMoneda, 6, "", Negrita(), kAnchoMoneda, Qt::AlignHCenter);
    titulos->Figura(Forma::LineaHorizontal, 0, 25, kAnchoBanda, 1)->GrosorLinea = 2;

    // One detail band prints per bill. QRNeedData resizes it and moves its labels on every row, so
    // the heights and tops set here are only starting values.
    Detalle = QRep.Banda(TipoBanda::Detalle, 37);
    // The batch description sits at y 4 and gets a caption only on the first bill of each batch.
    QRLbRemesa = Detalle->Etiqueta(27, 4, "", Negrita());
    QRLbFechaVto = Detalle->Etiqueta(kColVencimiento, 25, "", Normal());
    QRLbReferencia = Detalle->Etiqueta(kColReferencia19, 25, "", Normal(), kAnchoReferencia);
    QRLbLibrado = Detalle->Etiqueta(kColLibrado, 25, "", Normal(), kAnchoLibrado);
    QRLbCuenta = Detalle->Etiqueta(kColCuenta, 25, "", Normal(), kAnchoCuenta, Qt::AlignHCenter);
    QRLbConcepto = Detalle->Etiqueta(kColConcepto, 25, "", Normal(), kAnchoConcepto);
    QRLbImporte = Detalle->Etiqueta(kColPtas, 25, "", Normal(), kAnchoPtas, Qt::AlignRight);
    QRLImporteEuros = Detalle->Etiqueta(kColEuros, 25, "", Normal(), kAnchoEuros, Qt::AlignRight);
    QRLMoneda = Detalle->Etiqueta(kColMoneda, 25, "", Normal(), kAnchoMoneda, Qt::AlignHCenter);
    QRLbEstado = Detalle->Etiqueta(kColEstado, 25, "", Negrita(), kAnchoEstado);
    // A width of 0 hides the batch rule. CierraRemesa widens it to kAnchoRaya on the last bill of
    // a batch.
    QRShape4 = Detalle->Figura(Forma::LineaHorizontal, 0, 32, 0, 1);
    // The sent subtotal row comes first, with the not-sent subtotal row below it. QRNeedData
    // clears them on every bill and fills and places them when a batch closes.
    QRTotalRem = Detalle->Etiqueta(442, 40, "", Negrita(), 192, Qt::AlignRight);
    QRLbRemImporte = Detalle->Etiqueta(kColPtas, 40, "", Negrita(), kAnchoPtas, Qt::AlignRight);
    QRLbRemContra = Detalle->Etiqueta(kColEuros, 40, "", Negrita(), kAnchoEuros, Qt::AlignRight);
    QRNoEnviadosRem = Detalle->Etiqueta(302, 55, "", Normal(), 332, Qt::AlignRight);
    QRLbNoEnviadosImporte = Detalle->Etiqueta(kColPtas, 55, "", Normal(), kAnchoPtas, Qt::AlignRight);
    QRLbNoEnviadosContra = Detalle->Etiqueta(kColEuros, 55, "", Normal(), kAnchoEuros, Qt::AlignRight);

    // The summary band holds the grand totals of sent bills, the not-sent totals, and one row per
    // currency with its count, amount and counter-value.
    TQRBand *resumen = QRep.Banda(TipoBanda::Resumen, 107);
    resumen->Figura(Forma::LineaHorizontal, 0, 6, kAnchoBanda, 1);
    QRLTotales = resumen->Etiqueta(402, 14, "", Negrita(), 232, Qt::AlignRight);
    QRTotalPtas = resumen->Etiqueta(kColPtas, 14, "", Negrita(), kAnchoPtas, Qt::AlignRight);
    QRTotalEuros = resumen->Etiqueta(kColEuros, 14, "", Negrita(), kAnchoEuros, Qt::AlignRight);
    QRLNoEnviados = resumen->Etiqueta(302, 28, "", Normal(), 332, Qt::AlignRight);
    QRNoEnviadosPtas = resumen->Etiqueta(kColPtas, 28, "", Normal(), kAnchoPtas, Qt::AlignRight);
    QRNoEnviadosEuros = resumen->Etiqueta(kColEuros, 28, "", Normal(), kAnchoEuros, Qt::AlignRight);
    resumen->Figura(Forma::LineaHorizontal, 0, 44, kAnchoBanda, 1);
    auto fila = [&](int top, TQRLabel *&numero, TQRLabel *&cuenta, TQRLabel *&importe, TQRLabel *&total,
                    TQRLabel *&contraRotulo, TQRLabel *&contra) {
        // Each summary row places a count label and value, an amount label and value, and a
        // counter-value label and value at fixed x positions.
        numero = resumen->Etiqueta(16, top, "", Negrita());
        cuenta = resumen->Etiqueta(240, top, "", Normal(), 60, Qt::AlignRight);
        importe = resumen->Etiqueta(330, top, "", Negrita());
        total = resumen->Etiqueta(560, top, "", Normal(), 100, Qt::AlignRight);
        contraRotulo = resumen->Etiqueta(690, top, "", Negrita());
        contra = resumen->Etiqueta(830, top, "", Normal(), 100, Qt::AlignRight);
    };
    // The peseta row sits at y 67 and the euro row at y 87. Their counter-value captions are fixed
    // texts set just below, not language texts.
    fila(67, QRNumrecibosPtas, QRTotalRecibosPtas, QRImportePtas, QRPtastotal, QRLbContraEuros, QRContravaloreuros);
    fila(87, QRNumreciboseuros, QRTotalRecibosEuros, QRImporteEuros, QReurostotal, QRLbContraPtas,
         QRContravalorptas);
    QRLbContraEuros->Caption = "Contravalor euros";
    QRLbContraPtas->Caption = "Contravalor pesetas";
}

void TFormRptDocs::GetNumOrden(bool procesados)
{
    // Procesados is stored even when false. Only a false value leaves the ini counter untouched.
    Procesados = procesados;
    if (!procesados)
        return;
    // Reads [General] NumOrden from Orvanta.INI in the application path, with 1 as the default,
    // and writes it back plus one. For example, 7 is stored as "8".
    const std::string ini = GetAppPath() + "Orvanta.INI";
    const int n = profile::readInt(ini, "General", "NumOrden", 1);
    profile::writeString(ini, "General", "NumOrden", std::to_string(long(n) + 1));
}

void TFormRptDocs::PreparaRptDocs(const std::vector<int> &remesas)
{
    // Non-positive ids are dropped, so {0, 5, -1, 8} keeps {5, 8}. Duplicates stay and only repeat
    // an OR term in Condicion.
    Remesas.clear();
    for (int id : remesas)
        if (id > 0)
            Remesas.push_back(id);

    const TFormMain *main = App().FormMain;
    QRPresentador->Caption = main->GetNombrePresentadorSeleccionado();
    QREmisor->Caption = main->GetNombreEmisorSeleccionado();
    // The presenter and issuer ids come as text and are parsed with atol, which gives 0 for a text
    // that is not a number.
    const long presentador = std::atol(main->GetIdPresentadorSeleccionado().c_str());
    const long emisor = std::atol(main->GetIdEmisorSeleccionado().c_str());

    // Only the first result row is used, and GetCampo pulls its fields by name.
    std::string fila = PrimeraFila(FormatoSQL("SELECT * FROM [_Presentadores( Datos )] WHERE Id_presentador=%ld",
                                              presentador));
    QRNIFPresentador->Caption = ValorCelda(GetCampo("Id_nif", fila));
    QRSufijopres->Caption = ValorCelda(GetCampo("Sufijo", fila));
    // PonCaptions uses TipoOrden to choose between the CSB58 layout and the other one.
    TipoOrden = ValorCelda(GetCampo("Id_orden", fila));

    fila = PrimeraFila(FormatoSQL("SELECT * FROM [_Emisores( Datos )] WHERE Id_emisor=%ld", emisor));
    QRNIFEmisor->Caption = ValorCelda(GetCampo("Id_nif", fila));
    QRSufijoemi->Caption = ValorCelda(GetCampo("Sufijo", fila));
    // The issuer's credit account is shown through CuentaConGuiones.
    QRCAbono->Caption = CuentaConGuiones(GetCampo("Cuenta_abono", fila));

    const std::string &usuario = App().FormLogin->LoginData.Id_usuario;
    // With no logged-in user id the query is skipped, and the user field is read from an empty
    // row.
    fila = usuario.empty() ? std::string()
                           : PrimeraFila(FormatoSQL("SELECT * FROM [_Usuarios()] WHERE Id_usuario=%s", usuario.c_str()));
    QRUsuarios->Caption = ValorCelda(GetCampo("Cod_usuario", fila));
    // This runs last, so the TipoOrden just read chooses the titles.
    PonCaptions();
}

void TFormRptDocs::PonCaptions()
{
    // These captions are the same in both layouts.
    QRLabel3->Caption = Texto(474) + ": ";
    QRLabel15->Caption = Texto(473) + ": ";
    QRLb8->Caption = Texto(634);
    QRReferencia->Caption = Texto(635);
    QRLbNombre->Caption = Texto(126);
    QRLbNCuenta->Caption = Texto(18);
    QRLbConceptoT->Caption = Texto(622);
    QRLbImportePtas->Caption = Texto(324);
    QRLbImporteEuros->Caption = Texto(325);
    QRLbMoneda->Caption = Texto(323);
    QRLTotales->Caption = Texto(330) + ":";
    QRLabel27->Caption = Texto(77);
    QRPres->Caption = Texto(320);
    QREmis->Caption = Texto(321);
    LBCAbono->Caption = Texto(108);

    // CSB58 switches the title and the summary labels to the other text set, shows the due-date
    // column and moves the reference to x 70. Otherwise the reference sits at x 10, in the place
    // of the hidden due date.
    const bool anticipos = TipoOrden == "CSB58";
    QRLbTitulo->Caption = Texto(anticipos ? 591 : 319);
    QRNumrecibosPtas->Caption = Texto(anticipos ? 592 : 331);
    QRNumreciboseuros->Caption = Texto(anticipos ? 593 : 332);
    QRImportePtas->Caption = Texto(anticipos ? 594 : 326);
    QRImporteEuros->Caption = Texto(anticipos ? 595 : 327);
    QRLb8->Visible = QRLbFechaVto->Visible = anticipos;
    QRReferencia->Left = QRLbReferencia->Left = anticipos ? kColReferencia58 : kColReferencia19;
}

std::string TFormRptDocs::Condicion(bool conteo) const
{
    // Builds the batch filter. For example, Remesas {5, 8} gives " WHERE ([Documentos()].Id_remesa
    // = 5 OR [Documentos()].Id_remesa = 8) ".
    std::string texto;
    for (size_t k = 0; k < Remesas.size(); ++k)
        texto += FormatoSQL(k == 0 ? " WHERE ([Documentos()].Id_remesa = %ld" : " OR [Documentos()].Id_remesa = %ld",
                            long(Remesas[k]));
    // Closes the parenthesis that the first id's term opened.
    texto += ") ";
    // The count's two-state texts end without the blank.
    const char *fin = conteo ? "" : " ";
    // Each combination of the three state flags maps to one filter. Active means Activo TRUE and
    // Situacion 0, deactivated means FALSE and 0, and erroneous means FALSE and 1. With all three
    // flags set, or none, no state filter is added.
    if (Activos && !Desactivados && !Erroneos)
        texto += " AND [Documentos()].Activo = TRUE AND [Documentos()].Situacion = 0 ";
    else if (!Activos && Desactivados && !Erroneos)
        texto += " AND [Documentos()].Activo = FALSE AND [Documentos()].Situacion = 0 ";
    else if (!Activos && !Desactivados && Erroneos)
        texto += " AND [Documentos()].Activo = FALSE AND [Documentos()].Situacion = 1 ";
    else if (Activos && Desactivados && !Erroneos)
        texto += std::string(" AND ( ( [Documentos()].Activo = TRUE AND [Documentos()].Situacion = 0 ) OR ( "
                             "[Documentos()].Activo = FALSE AND [Documentos()].Situacion = 0 ) )") + fin;
    else if (Activos && !Desactivados && Erroneos)
        texto += std::string(" AND ( ( [Documentos()].Activo =  TRUE AND [Documentos()].Situacion = 0 ) OR ( "
                             "[Documentos()].Activo = FALSE AND [Documentos()].Situacion = 1 ) )") + fin;
    else if (!Activos && Desactivados && Erroneos)
        texto += " AND [Documentos()].Activo =  FALSE  ";
    return texto;
}

bool TFormRptDocs::CuentaDocsRpt()
{
    // total stays 0 when there are no batches, so the user gets the message without the count
    // being run.
    int total = 0;
    if (!Remesas.empty())
        DBGetData(kSQLCuenta + Condicion(true), [&total](char *fila, char *, int) {
            // The callback reads the Total column of the count row.
            total = Numero(GetCampo("Total", fila));
        });
    if (total > 0)
        return true;
    // Shows text 333 with the information icon. A false result tells the caller there is nothing
    // to print.
    AvisoTexto(333, 6, IconoMensaje::Informacion);
    return false;
}

bool TFormRptDocs::EjecutaConsulta()
{
    // Rows are ordered by batch and then by drawee name, so QRNeedData finds batch changes by
    // comparing a row with the previous and next rows.
    const std::string sql = SQLInforme() + Condicion(false)
                            + " ORDER BY [Documentos()].Id_remesa ASC,[Librados( Datos )].Razon_social ASC ";
    // The names repeat the SELECT columns in enum order, and TomaResultado then expects NumCampos
    // cells per row.
    const B_AStr_t *valores = ConsultaCampos(true,
                                             {"Id_remesa", "Descripcion", "Id_moneda", "Razon_social", "Ref_interna",
                                              "Cuenta", "Primer_concepto", "F_vencimiento", "Importe", "Activo",
                                              "Situacion"},
                                             "%s", sql.c_str());
    if (!TomaResultado(valores, NumCampos)) {
        // A failed read shows text 880 with the error icon, and nothing prints.
        AvisoTexto(880, 177, IconoMensaje::Error);
        return false;
    }
    // The sums are reset on each run. m_ultimaRemesa = 0 never matches a batch id, since
    // PreparaRptDocs keeps only positive ids, so the first row always prints its batch heading.
    m_enviados = m_noEnviados = Importes{};
    m_numPtas = m_numEuros = 0;
    m_ultimaRemesa = 0;
    return true;
}

void TFormRptDocs::QRNeedData(bool &MoreData)
{
    // Each call prints at most one bill. MoreData stays false when the report restarts or the rows
    // are used up.
    MoreData = false;
    // A pending restart drops the remaining rows and skips the summary.
    if (Reiniciar) {
        FilasRestantes = 0;
        return;
    }
    // After the last row, Resumen fills the summary band.
    if (!HayResultado || FilasRestantes <= 0) {
        Resumen();
        return;
    }
    // Hides the batch rule unless this bill closes its batch.
    QRShape4->Width = 0;
    const int remesa = Numero(Campo(FIdRemesa));
    // Looks one row ahead. On the last row the value -1 never equals a batch id, so that row
    // always closes its batch.
    const int siguiente = FilasRestantes > 1 ? Numero(Resultado[Cursor + NumCampos + FIdRemesa]) : -1;

    int top = 7;
    // On a new batch the description prints on top, the bill moves down to y 25 and the band is 37
    // high. Within a batch the bill sits at y 7 and the band is 18 high.
    if (remesa != m_ultimaRemesa) {
        m_ultimaRemesa = remesa;
        QRLbRemesa->Caption = TextoCelda(Campo(FDescripcion));
        top = 25;
    } else {
        QRLbRemesa->Caption.clear();
    }
    Detalle->Height = top == 25 ? 37 : 18;
    for (TQRLabel *l : {QRLbFechaVto, QRLbReferencia, QRLbLibrado, QRLbCuenta, QRLbConcepto, QRLbImporte,
                        QRLImporteEuros, QRLMoneda, QRLbEstado})
        l->Top = top;

    // Only the first three characters of the currency are compared. Anything that does not match
    // the peseta code is treated as euros.
    const bool peseta = Campo(FMoneda).substr(0, 3) == kMonedaPesetas;
    QRLMoneda->Caption = peseta ? kMonedaPesetas : kMonedaEuros;
    QRLbLibrado->Caption = TextoCelda(Campo(FLibrado));
    QRLbReferencia->Caption = TextoCelda(Campo(FReferencia));
    QRLbCuenta->Caption = CuentaConGuiones(Campo(FCuenta));
    // A stored NULL concept prints as a single blank.
    QRLbConcepto->Caption = Campo(FConcepto) == "NULL" ? " " : TextoCelda(Campo(FConcepto));
    std::string vencimiento = Campo(FVencimiento);
    // A NULL due date prints empty. Otherwise blanks are stripped and the date is formatted by
    // FechaDDMMAAToStr.
    QRLbFechaVto->Caption = vencimiento == "NULL" ? std::string() : FechaDDMMAAToStr(QuitaBlancos(vencimiento));

    // The amount is in the row's own units: pesetas, or cents for euros.
    const long long a = Unidades(Campo(FImporte), peseta ? kMonedaPesetas : kMonedaEuros);
    // Only active bills go to the bank: the others are marked and summed apart.
    const EstadoRecibo estado = GetEstadoRecibo(Campo(FActivo), Campo(FSituacion));
    // Active bills get no mark. Other bills print text 864 when erroneous and text 863 otherwise.
    QRLbEstado->Caption = estado == ReciboActivo ? std::string() : Texto(estado == ReciboErroneo ? 864 : 863);
    // Active bills go to m_enviados and also raise the per-currency counters. All other bills go
    // to m_noEnviados, which keeps no per-currency count.
    Importes &suma = estado == ReciboActivo ? m_enviados : m_noEnviados;
    if (estado == ReciboActivo)
        ++(peseta ? m_numPtas : m_numEuros);
    (peseta ? suma.SubPtas : suma.SubCent) += a;
    (peseta ? suma.TotalPtas : suma.TotalCent) += a;
    ++suma.Sub;
    ++suma.Total;
    if (peseta) {
        // Each bill shows both currencies. For example, 1000 pesetas print as themselves and as
        // PtasEnCentimos(1000) in euros.
        QRLbImporte->Caption = Pesetas(a);
        QRLImporteEuros->Caption = Euros(PtasEnCentimos(a));
    } else {
        QRLImporteEuros->Caption = Euros(a);
        QRLbImporte->Caption = Pesetas(CentimosEnPtas(a));
    }
    // Moves to the next row only after this bill's fields have been read, since the look-ahead
    // above also counts from Cursor.
    --FilasRestantes;
    Cursor += NumCampos;

    // The subtotal labels are cleared on every bill, so they show only on a batch's last bill.
    const std::vector<TQRLabel *> cierre = {QRTotalRem,      QRLbRemImporte,        QRLbRemContra,
                                            QRNoEnviadosRem, QRLbNoEnviadosImporte, QRLbNoEnviadosContra};
    for (TQRLabel *l : cierre)
        l->Caption.clear();
    if (siguiente != remesa) {
        const bool noEnviados = CierraRemesa(peseta);
        // The batch line and its subtotals go under the bill's values.
        QRShape4->Top = top + 25;
        // The sent row goes at top + 33 and the not-sent row at top + 48. A bill at y 7 puts the
        // rule at 32 and the rows at 40 and 55, the same tops as in CreaBandas.
        for (size_t k = 0; k < cierre.size(); ++k)
            cierre[k]->Top = top + (k < 3 ? 33 : 48);
        // The band is top + 68 high, or top + 83 with a not-sent row. At top 25 that gives 93 or
        // 108.
        Detalle->Height = top + (noEnviados ? 83 : 68);
    }
    MoreData = true;
}

bool TFormRptDocs::CierraRemesa(bool peseta)
{
    // Prints one subtotal in both currencies, then clears the Sub fields even when the subtotal is
    // hidden, so the next batch starts from zero.
    auto subtotal = [peseta](Importes &suma, bool mostrar, TQRLabel *rotulo, TQRLabel *ptas, TQRLabel *euros,
                             int texto) {
        if (mostrar) {
            rotulo->Caption = Texto(texto) + ":";
            // The currency comes from the batch row, so all bills of a batch share it and only one
            // of SubPtas or SubCent holds anything.
            ptas->Caption = Pesetas(peseta ? suma.SubPtas : CentimosEnPtas(suma.SubCent));
            euros->Caption = Euros(peseta ? PtasEnCentimos(suma.SubPtas) : suma.SubCent);
        }
        suma.SubPtas = suma.SubCent = suma.Sub = 0;
    };
    // Read before subtotal clears Sub.
    const bool noEnviados = m_noEnviados.Sub > 0;
    QRShape4->Width = kAnchoRaya;
    // The sent subtotal always prints, even when it is zero.
    subtotal(m_enviados, true, QRTotalRem, QRLbRemImporte, QRLbRemContra, 633);
    subtotal(m_noEnviados, noEnviados, QRNoEnviadosRem, QRLbNoEnviadosImporte, QRLbNoEnviadosContra, 865);
    return noEnviados;
}

void TFormRptDocs::Resumen()
{
    // Clearing HayResultado keeps later calls out of the detail rows.
    HayResultado = false;
    // Grand totals count only sent bills. Each currency's total is converted and added to the
    // other's. For example, 1000 pesetas and 500 cents print as Pesetas(CentimosEnPtas(500) +
    // 1000) and Euros(PtasEnCentimos(1000) + 500).
    const long long totalPtas = m_enviados.TotalPtas, totalCent = m_enviados.TotalCent;
    QRTotalPtas->Caption = Pesetas(CentimosEnPtas(totalCent) + totalPtas);
    QRTotalEuros->Caption = Euros(PtasEnCentimos(totalPtas) + totalCent);
    const bool noEnviados = m_noEnviados.Total > 0;
    // The not-sent line stays blank when no such bill was read.
    QRLNoEnviados->Caption = noEnviados ? Texto(865) + ":" : std::string();
    QRNoEnviadosPtas->Caption =
        noEnviados ? Pesetas(CentimosEnPtas(m_noEnviados.TotalCent) + m_noEnviados.TotalPtas) : std::string();
    QRNoEnviadosEuros->Caption =
        noEnviados ? Euros(PtasEnCentimos(m_noEnviados.TotalPtas) + m_noEnviados.TotalCent) : std::string();
    // These are counts of active bills per currency.
    QRTotalRecibosPtas->Caption = std::to_string(m_numPtas);
    QRTotalRecibosEuros->Caption = std::to_string(m_numEuros);
    QRPtastotal->Caption = Pesetas(totalPtas);
    QReurostotal->Caption = Euros(totalCent);
    // The counter-value of each currency's own total, converted to the other currency.
    QRContravaloreuros->Caption = Euros(PtasEnCentimos(totalPtas));
    QRContravalorptas->Caption = Pesetas(CentimosEnPtas(totalCent));
    Ocupado = false;
    Reiniciar = false;
}
