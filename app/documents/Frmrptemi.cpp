// The drawees report.
#include "Frmrptemi.h"

#include "Aplicacion.h"
#include "Cfgfile.h"
#include "Controles.h"
#include "Frmmain.h"
#include "General.h"
#include "Modmas.h"

#include <cstdlib>

namespace {

// Fields of a report row, in query order.
enum { FNif, FSufijo, FNombre, FReferencia, FDireccion, FLocalidad, FProvincia, FCP, FCuenta, NumCampos };

// Full width of the bands. The right-aligned date and page labels end there too: 847 + 200 = 1047.
constexpr int kAnchoBanda = 1047;

// The shared FROM clause and the start of WHERE. Condicion appends an opening parenthesis, which
// each query closes with " )".
const char *const kSQLDesde =
    " FROM [_Emisores( Datos )]     INNER JOIN [Librados( Datos )]     ON [_Emisores( Datos )].Id_emisor = "
    "[Librados( Datos )].Id_emisor WHERE ";

QFont Negrita(double puntos = 8)
{
    return Fuente("Arial", puntos, true);
}
QFont Normal()
{
    return Fuente("Arial", 7);
}

} // namespace

TFormRptEmi::TFormRptEmi(QWidget *parent) : TFormInforme(parent, true)
{
    setObjectName(QStringLiteral("FormRptEmi"));
    // The bands are built once here. Their captions are filled later by PonCaptions and
    // SetEmisores.
    CreaBandas();
}

void TFormRptEmi::CreaBandas()
{
    // Page header, 153 high: logo, date and page number on the right, centred title, a rule, then
    // the presenter's name, NIF and suffix.
    TQRBand *cabecera = QRep.Banda(TipoBanda::CabeceraPagina, 153);
    cabecera->Imagen(0, 0, 120, 48, LogoInforme());
    QRLabel1 = cabecera->Etiqueta(847, 0, "", Fuente("Arial", 8), 200, Qt::AlignRight);
    // Expr marks these labels for the report to fill; PonCaptions gives them their captions.
    QRLabel1->Expr = Expresion::FechaInicio;
    QRLabel15 = cabecera->Etiqueta(847, 16, "", Fuente("Arial", 8), 200, Qt::AlignRight);
    QRLabel15->Expr = Expresion::NumeroPagina;
    QRLbTitulo = cabecera->Etiqueta(0, 67, "", Negrita(12), kAnchoBanda, Qt::AlignHCenter);
    cabecera->Figura(Forma::LineaHorizontal, 0, 113, kAnchoBanda, 1);
    cabecera->Etiqueta(0, 127, "Presentador :", Negrita(), 134, Qt::AlignRight);
    QRPresentador = cabecera->Etiqueta(155, 127, "", Fuente("Arial", 8), 360);
    cabecera->Etiqueta(525, 127, "N.I.F.:", Negrita());
    QRNIFPresentador = cabecera->Etiqueta(562, 127, "", Fuente("Arial", 8));
    cabecera->Etiqueta(643, 127, "Sufijo:", Negrita());
    QRSufijopres = cabecera->Etiqueta(685, 127, "", Fuente("Arial", 8));

    // Columns: left edge and width; the account is right-aligned.
    struct Columna {
        int left, ancho;
    };
    // Each column ends two units before the next one starts: for example referencia 5 + 85 = 90
    // and emisor at 92, nombre 190 + 170 = 360 and direccion at 362.
    const Columna referencia{5, 85}, emisor{92, 96}, nombre{190, 170}, direccion{362, 120}, localidad{484, 72},
        provincia{558, 99}, cp{659, 35}, cuenta{696, 119};
    // The titles and the detail band use the same Columna values, so each title sits over its
    // values.
    TQRBand *titulos = QRep.Banda(TipoBanda::CabeceraGrupo, 27);
    auto titulo = [&](const Columna &c, const char *texto = "") {
        return titulos->Etiqueta(c.left, 6, texto, Negrita(), c.ancho);
    };
    QRLabel6 = titulo(referencia);
    QRLabel2 = titulo(emisor);
    QRLabel3 = titulo(nombre);
    QRLabel4 = titulo(direccion);
    // These three titles are fixed text; the others get language texts in PonCaptions.
    titulo(localidad, "Localidad");
    titulo(provincia, "Provincia");
    titulo(cp, "CP");
    QRLabel5 = titulo(cuenta);
    QRLabel5->Alignment = Qt::AlignRight;
    titulos->Figura(Forma::LineaHorizontal, 0, 25, kAnchoBanda, 1);

    // Detail band, printed once for each row that QRNeedData supplies.
    TQRBand *detalle = QRep.Banda(TipoBanda::Detalle, 24);
    auto valor = [&](const Columna &c) { return detalle->Etiqueta(c.left, 4, "", Normal(), c.ancho); };
    QRLbRefRecibo = valor(referencia);
    QRLbEmisor = valor(emisor);
    QRLbNombre = valor(nombre);
    QRLbDireccion = valor(direccion);
    QRLocalidad = valor(localidad);
    QRProvincia = valor(provincia);
    QRCP = valor(cp);
    QRLbCuenta = valor(cuenta);
    QRLbCuenta->Alignment = Qt::AlignRight;
}

void TFormRptEmi::SetEmisores(const std::vector<int> &emisores)
{
    // Ids of 0 or below are dropped. An empty list makes HayLibrados report that there are no
    // drawees.
    Emisores.clear();
    for (int id : emisores)
        if (id > 0)
            Emisores.push_back(id);
    const TFormMain *main = App().FormMain;
    QRPresentador->Caption = main->GetNombrePresentadorSeleccionado();
    // The presenter's id is a string read with atol, so a non-numeric id becomes 0.
    const std::string fila = PrimeraFila(FormatoSQL("SELECT * FROM [_Presentadores( Datos )] WHERE Id_presentador=%ld",
                                                    std::atol(main->GetIdPresentadorSeleccionado().c_str())));
    QRNIFPresentador->Caption = ValorCelda(GetCampo("Id_nif", fila));
    QRSufijopres->Caption = ValorCelda(GetCampo("Sufijo", fila));
}

std::string TFormRptEmi::Condicion() const
{
    std::string texto;
    // For ids 3 and 7 this gives "( [Librados( Datos )].Id_emisor = 3 OR [Librados( Datos
    // )].Id_emisor = 7". No issuers give an empty string, and the query is then skipped.
    for (size_t k = 0; k < Emisores.size(); ++k)
        texto += FormatoSQL(k == 0 ? "( [Librados( Datos )].Id_emisor = %ld" : " OR [Librados( Datos )].Id_emisor = %ld",
                            long(Emisores[k]));
    return texto;
}

bool TFormRptEmi::HayLibrados()
{
    int total = 0;
    // With no issuers, the count is not run, total stays 0, and the notice below is shown.
    if (!Emisores.empty())
        DBGetData(std::string("SELECT COUNT(*) AS Total") + kSQLDesde + Condicion() + " );",
                  [&total](char *fila, char *, int) { total = Numero(GetCampo("Total", fila)); });
    if (total > 0)
        return true;
    AvisoTexto(334, 6, IconoMensaje::Informacion);
    return false;
}

void TFormRptEmi::PonCaptions()
{
    QRLbTitulo->Caption = Idioma.GetTexto(335);
    QRLabel2->Caption = Idioma.GetTexto(321);
    QRLabel3->Caption = Idioma.GetTexto(5);
    QRLabel4->Caption = Idioma.GetTexto(26);
    QRLabel5->Caption = Idioma.GetTexto(472);
    QRLabel6->Caption = Idioma.GetTexto(620);
    QRLabel1->Caption = Idioma.GetTexto(474) + " : ";
    QRLabel15->Caption = Idioma.GetTexto(473) + ": ";
}

bool TFormRptEmi::EjecutaConsulta()
{
    // The captions are set before each run, so they follow the current language.
    PonCaptions();
    const std::string sql =
        "SELECT [_Emisores( Datos )].Id_nif,        [_Emisores( Datos )].Sufijo,        " +
        ColumnasMarcadas("[Librados( Datos )]",
                         {"Razon_social", "Codigo_referencia", "Direccion", "Localidad", "Provincia", "CP"}) +
        ",        [Librados( Datos )].Cuenta" + kSQLDesde + Condicion() +
        " ) ORDER BY [Librados( Datos )].Razon_social ASC;";
    // The column order, the name list and the F* enum must agree, because QRNeedData reads fields
    // by enum index; TomaResultado is given NumCampos fields per row.
    const B_AStr_t *valores = ConsultaCampos(true,
                                             {"Id_nif", "Sufijo", "Razon_social", "Codigo_referencia", "Direccion",
                                              "Localidad", "Provincia", "CP", "Cuenta"},
                                             "%s", sql.c_str());
    if (!TomaResultado(valores, NumCampos)) {
        AvisoTexto(179, 180, IconoMensaje::Error);
        return false;
    }
    return true;
}

void TFormRptEmi::QRNeedData(bool &MoreData)
{
    MoreData = false;
    // A restart request ends the run at once and drops any remaining rows.
    if (Reiniciar) {
        FilasRestantes = 0;
        return;
    }
    // Once the rows are used up, the busy, result and restart flags are cleared and MoreData stays
    // false, which ends the detail band.
    if (!HayResultado || FilasRestantes <= 0) {
        HayResultado = false;
        Ocupado = false;
        Reiniciar = false;
        return;
    }
    // The issuer shows as nif-suffix.
    QRLbEmisor->Caption = ValorCelda(Campo(FNif)) + "-" + ValorCelda(Campo(FSufijo));
    QRLbNombre->Caption = TextoCelda(Campo(FNombre));
    QRLbRefRecibo->Caption = TextoCelda(Campo(FReferencia));
    QRLbDireccion->Caption = TextoCelda(Campo(FDireccion));
    QRLocalidad->Caption = TextoCelda(Campo(FLocalidad));
    QRProvincia->Caption = TextoCelda(Campo(FProvincia));
    QRCP->Caption = TextoCelda(Campo(FCP));
    QRLbCuenta->Caption = CuentaConGuiones(Campo(FCuenta));
    --FilasRestantes;
    // Moves Cursor on by one row of NumCampos fields, so Campo reads the next row on the following
    // call.
    Cursor += NumCampos;
    MoreData = true;
}
