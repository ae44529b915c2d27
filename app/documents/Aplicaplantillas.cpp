// Laying concept templates out on a window page and composing concepts from them.
#include "Aplicaplantillas.h"

#include "Cfgfile.h"
#include "Frmplantillas.h"
#include "General.h"
#include "dll.h"
#include "itemproto.h"
#include "plantillas.h"
#include "qcp1252.h"
#include "regional.h"
#include "vars.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <strings.h>
#include <vector>

namespace {

// Height of an item's control in pixels.
constexpr int kAltoControl = 20;

struct Actual {
    std::unique_ptr<Plantilla> Plantilla_;
    QPointer<QWidget> Padre;
    // Each item's cells and control (null without one): they follow its place and its
    // message 6, which no fill changes.
    std::vector<ItemRect_t> Celdas;
    std::vector<QPointer<QObject>> Controles;
    // The index of the item that is the total, once asked; -1 for none.
    std::optional<int> Total;
    // The page laid out; whether computed boxes show its values, which the template would
    // now compute otherwise, and nothing was typed since.
    std::string Pagina;
    bool Guardado = false;
};

Actual &Actual_()
{
    static Actual actual;
    return actual;
}

B_AStr_t *Item(Plantilla &p, int i)
{
    return static_cast<B_AStr_t **>(p.stkItems.data)[i];
}

int Items(const Plantilla &p)
{
    return static_cast<int>(p.stkItems.used);
}

// Clears every item's control and destroys every child of padre (the plug-in's owner of
// the controls with them).
void VaciaPadre(Plantilla *plantilla, QWidget *padre)
{
    if (plantilla)
        for (int i = 0; i < Items(*plantilla); ++i)
            PlItemSetCtrl(Item(*plantilla, i), nullptr);
    if (!padre)
        return;
    while (!padre->children().isEmpty())
        delete padre->children().first();
}

// The controls hold the template they were made for: they go with it.
void BorraActual()
{
    Actual &a = Actual_();
    VaciaPadre(a.Plantilla_.get(), a.Padre);
    a.Plantilla_.reset();
    a.Padre.clear();
    a.Celdas.clear();
    a.Controles.clear();
    a.Total.reset();
    a.Pagina.clear();
    a.Guardado = false;
}

std::string Valor(Plantilla &p, B_AStr_t *item)
{
    char buffer[ITEM_VALUE_LEN] = {};
    ItemText_t texto{buffer, sizeof buffer};
    PlItemCallFn(item, ITEM_MSG_VALUE, &p, &texto);
    return buffer;
}

ItemRect_t Celdas(Plantilla &p, B_AStr_t *item)
{
    ItemRect_t r{-1, -1, -1, -1};
    PlItemCallFn(item, ITEM_MSG_RECT, &p, &r);
    return r;
}

// The characters of pagina under the cells r.
std::string Trozo(const ItemRect_t &r, const std::string &pagina)
{
    char trozo[ITEM_CONCEPT_LEN + 1] = {};
    PlConceptSlice(pagina.c_str(), &r, trozo, sizeof trozo);
    return trozo;
}

// Message 5 with the characters of pagina under the cells r.
void DaTexto(Plantilla &p, B_AStr_t *item, const ItemRect_t &r, const std::string &pagina)
{
    PlItemCallFn(item, ITEM_MSG_SETVALUE, &p, Trozo(r, pagina).data());
}

// A total's or a percentage's box: disabled, the plug-in fills it.
QLineEdit *CajaCalculada(QObject *control)
{
    auto *caja = qobject_cast<QLineEdit *>(control);
    return caja && !caja->isEnabled() ? caja : nullptr;
}

// A number as a total or a percentage writes it ("39,33", "-3,5", "6544").
bool EsResultado(std::string_view guardado)
{
    std::string texto(guardado);
    std::replace(texto.begin(), texto.end(), regional::decimalSeparator(), '.');
    long long unidades = 0;
    return LeeImporteSQL(texto, 8, unidades) == LecturaImporte::Correcta;
}

// A stored bill shows its stored values: each computed box whose cells hold a number shows
// it, whatever the template computes now, until an amount is typed.
void MuestraGuardado(Actual &a)
{
    for (size_t i = 0; i < a.Controles.size(); ++i) {
        QLineEdit *caja = CajaCalculada(a.Controles[i]);
        const std::string guardado = caja ? Recorta(Trozo(a.Celdas[i], a.Pagina)) : std::string();
        if (guardado.empty() || !EsResultado(guardado) || cp1252::toQString(guardado) == caja->text())
            continue;
        caja->setText(cp1252::toQString(guardado));
        a.Guardado = true;
    }
    if (!a.Guardado)
        return;
    for (const QPointer<QObject> &control : a.Controles)
        if (auto *caja = qobject_cast<QLineEdit *>(control.data()); caja && caja->isEnabled())
            QObject::connect(caja, &QLineEdit::textChanged, caja, [] { Actual_().Guardado = false; });
}

void Recalcula(Plantilla &p)
{
    for (int i = 0; i < Items(p); ++i)
        PlItemCallFn(Item(p, i), ITEM_MSG_RECALC, &p, nullptr);
}

// The item's control, placed and given its text; null when message 6 makes none.
QWidget *Coloca(Plantilla &p, B_AStr_t *item, const ItemRect_t &r, QWidget *padre, const std::string &pagina,
                int ancho, int alto)
{
    ItemCreate_t creacion{padre, nullptr};
    PlItemCallFn(item, ITEM_MSG_CREATE, &p, &creacion);
    if (!creacion.pCtrl)
        return nullptr;
    auto *control = static_cast<QWidget *>(creacion.pCtrl);
    control->setGeometry(r.nX1 * ancho + 5, r.nY1 * alto + 5, (r.nX2 - r.nX1) * ancho, kAltoControl);
    DaTexto(p, item, r, pagina);
    control->setVisible(true);
    return control;
}

} // namespace

int IniciaPlantillas(std::string_view ruta)
{
    DLLInit();
    IniciaCfgfile();
    PlInit(std::string(ruta).c_str());
    Actual_().Plantilla_.reset();
    return 0;
}

void FinPlantillas()
{
    BorraActual();
    PlClose();
    FinCfgfile();
    DLLClose();
}

void AplicaPlantilla(QWidget *padre, int id, std::string_view pagina)
{
    Actual &a = Actual_();
    if (a.Plantilla_ && a.Plantilla_->nId == id && a.Padre == padre)
        return;
    VaciaPadre(a.Plantilla_.get(), padre);
    BorraActual();
    a.Plantilla_ = std::make_unique<Plantilla>();
    a.Padre = padre;
    Plantilla &p = *a.Plantilla_;
    if (CargaPlantilla(p, id) != 0)
        return;
    const int ancho = (padre->width() - 10) / ITEM_CONCEPT_COLS;
    const int alto = (padre->height() - 10) / ITEM_CONCEPT_ROWS;
    const std::string texto(pagina);
    for (int i = 0; i < Items(p); ++i) {
        a.Celdas.push_back(Celdas(p, Item(p, i)));
        a.Controles.emplace_back(Coloca(p, Item(p, i), a.Celdas.back(), padre, texto, ancho, alto));
    }
    Recalcula(p);
    a.Pagina = texto;
    MuestraGuardado(a);
}

std::string ComponeTextoPlantilla(bool componer)
{
    std::string pagina;
    Actual &a = Actual_();
    if (componer && a.Guardado) {
        pagina = a.Pagina;
        pagina.resize(ITEM_CONCEPT_LEN, ' ');
    } else if (componer) {
        pagina.assign(ITEM_CONCEPT_LEN, ' ');
        for (int i = 0; a.Plantilla_ && i < Items(*a.Plantilla_); ++i) {
            B_AStr_t *item = Item(*a.Plantilla_, i);
            const std::string valor = Valor(*a.Plantilla_, item);
            if (!valor.empty())
                PlConceptPut(pagina.data(), std::atoi(VarGet(item, ITEM_VAR_X, "0")),
                             std::atoi(VarGet(item, ITEM_VAR_Y, "0")), valor.c_str());
        }
    }
    BorraActual();
    return pagina;
}

std::string GetTotalPlantilla()
{
    Actual &a = Actual_();
    Plantilla *p = a.Plantilla_.get();
    if (!p)
        return {};
    if (!a.Total) {
        a.Total = -1;
        for (int i = 0; i < Items(*p) && a.Total < 0; ++i)
            if (strcasecmp(VarGet(Item(*p, i), ITEM_VAR_TOTAL, ""), "si") == 0)
                a.Total = i;
    }
    if (*a.Total < 0)
        return {};
    if (QLineEdit *caja = a.Guardado ? CajaCalculada(a.Controles[size_t(*a.Total)]) : nullptr)
        return cp1252::fromQString(caja->text());
    return Valor(*p, Item(*p, *a.Total));
}

void LiberaPlantilla()
{
    BorraActual();
}

void SetEuroPlantillas(bool euro)
{
    DLLHandle_t dll = DLLInstance("Items.dll");
    if (auto fn = dll ? reinterpret_cast<ItemSetEuroFn_t>(dlsym(dll, ITEM_EXPORT_SETEURO)) : nullptr)
        fn(euro);
}

void MuestraPlantillas()
{
    TFormPlantillas disenador;
    disenador.exec();
}
