// The report forms' shared run.
#include "Frminforme.h"

#include "Controles.h"
#include "Frmpreview.h"
#include "General.h"
#include "Modmas.h"
#include "b_astr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <cstring>

namespace {

// Milliseconds between progress-dialog updates.
constexpr int kMsProgreso = 50; // the progress dialog's pace

} // namespace

TFormInforme::TFormInforme(QWidget *parent, bool apaisado) : QWidget(parent), QRep(apaisado)
{
    hide();
    // The report's row requests go to the subclass's QRNeedData, and its MoreData becomes the
    // callback's result.
    QRep.OnNeedData = [this] {
        bool mas = false;
        QRNeedData(mas);
        return mas;
    };
}

// valores holds nStrs NUL-terminated strings laid end to end. Each one becomes a value, and the
// rows are counted as values divided by campos: 10 values with 3 fields give 3 rows. A null list
// leaves the result empty and HayResultado false.
bool TFormInforme::TomaResultado(const B_AStr_t *valores, int campos)
{
    Resultado.clear();
    Cursor = 0;
    CamposPorFila = campos;
    HayResultado = valores != nullptr;
    if (!valores)
        return false;
    Resultado.reserve(size_t(valores->nStrs));
    const char *v = valores->pcData;
    for (long k = 0; k < valores->nStrs; ++k, v += std::strlen(v) + 1)
        Resultado.emplace_back(v);
    FilasRestantes = int(Resultado.size()) / campos;
    return true;
}

bool TFormInforme::Previsualiza()
{
    // The previous run is dropped first. Reiniciar is then cleared so that row requests are not
    // ended at once.
    Reinicia();
    Reiniciar = false;
    bool completo = false;
    {
        CursorEspera espera;
        if (!EjecutaConsulta()) {
            Reinicia();
            return false;
        }
        Ocupado = true;
        // The maximum is at least 1, so a query that gives no rows still has a range to show.
        QProgressDialog progreso(Rotulo(885), Rotulo(3), 0, std::max(1, FilasRestantes), this);
        progreso.setWindowModality(Qt::ApplicationModal);
        progreso.setMinimumDuration(500);
        QElapsedTimer reloj;
        reloj.start();
        completo = QRep.Prepara([&](int filas) {
            // Progress is shown for row 0 and then at most every 50 ms. Processing events lets
            // Cancel be clicked, and a cancelled dialog makes Prepara stop.
            if (filas == 0 || reloj.elapsed() >= kMsProgreso) {
                progreso.setValue(filas);
                QCoreApplication::processEvents();
                reloj.restart();
            }
            return !progreso.wasCanceled();
        });
        Ocupado = false;
    }
    if (!completo) {
        Reinicia();
        return false;
    }
    QRPreview();
    return true;
}

void TFormInforme::QRPreview()
{
    Preview = new TPreviewForm(&QRep, this);
    // Closing the preview drops the run's rows and pages.
    Preview->AlCerrar = [this] { Reinicia(); };
}

void TFormInforme::Reinicia()
{
    FilasRestantes = 0;
    Reiniciar = true;
    Ocupado = false;
    HayResultado = false;
    Resultado.clear();
    Resultado.shrink_to_fit();
    Cursor = 0;
    QRep.Vacia();
}

std::string PrimeraFila(const std::string &sql)
{
    std::string fila;
    // Setting *seguir to 0 stops the read after the first row.
    DBGetData(sql, [&fila](char *texto, char *seguir, int) {
        fila = texto;
        *seguir = 0;
    });
    return fila;
}

std::string ValorCelda(std::string_view valor)
{
    if (valor == "NULL")
        return {};
    std::string texto(valor);
    CambiaCaracterLen(texto, '\x01', '&');
    CambiaCaracterLen(texto, '\x02', '=');
    return texto;
}

std::string TextoCelda(std::string_view valor)
{
    return TextoMarcado(ValorCelda(valor));
}

std::string CuentaConGuiones(std::string_view cuenta)
{
    if (cuenta == "NULL")
        return {};
    std::string texto;
    size_t desde = 0;
    // The account is cut into groups of 4, 4, 2 and 10 characters: "12345678901234567890" gives
    // "1234-5678-90-1234567890", and "123456" gives "1234-56".
    for (size_t largo : {4, 4, 2, 10}) {
        if (desde >= cuenta.size())
            break;
        if (desde > 0)
            texto += '-';
        texto += cuenta.substr(desde, largo);
        desde += largo;
    }
    return texto;
}
