// What the bank reads of a send file: its records cleaned, drawee references and accounts.
#include "General.h"

#include <array>

namespace {

// What each byte of Windows-1252 becomes before the bank's table, which reads the bytes 0x80
// to 0xAA as another code page: a letter its plain letter of the same case ("\xF1" n, "\xC1"
// A, "\x8C" O), a sign the nearest character the bank takes, else a blank. The other bytes
// stay for the bank's table.
constexpr std::array<char, 256> TablaWindows1252()
{
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<char>(b);
    auto pon = [&t](std::initializer_list<int> bytes, char a) {
        for (int b : bytes)
            t[b] = a;
    };
    // 0xC0 to 0xFF; "-" for the ligatures, signs, eth, thorn and sharp s, which stay.
    constexpr std::string_view letras = "AAAAAA-CEEEEIIII-NOOOOO-OUUUUY--aaaaaa-ceeeeiiii-nooooo-ouuuuy-y";
    for (size_t i = 0; i < letras.size(); ++i)
        if (letras[i] != '-')
            t[0xC0 + i] = letras[i];
    pon({0x83}, 'f');
    pon({0x8A}, 'S');
    pon({0x8C}, 'O');
    pon({0x8E}, 'Z');
    pon({0x9A}, 's');
    pon({0x9C}, 'o');
    pon({0x9E}, 'z');
    pon({0x9F}, 'Y');
    pon({0xAA}, 'a'); // ordinal indicators
    pon({0xBA}, 'o');
    // Dashes and the soft hyphen; ellipsis and middle dot; bullet; per mille as "%" goes.
    pon({0x96, 0x97, 0xAD}, '-');
    pon({0x85, 0xB7}, '.');
    pon({0x95}, '*');
    pon({0x89}, '/');
    pon({0xB1}, '+');
    pon({0xB9}, '1');
    pon({0xB2}, '2');
    pon({0xB3}, '3');
    // Currency signs, quotes, the no-break space, the unused bytes and the rest up to 0xA3.
    pon({0x80, 0x81, 0x82, 0x84, 0x86, 0x87, 0x88, 0x8B, 0x8D, 0x8F, 0x90, 0x91, 0x92,
         0x93, 0x94, 0x98, 0x99, 0x9B, 0x9D, 0xA0, 0xA1, 0xA2, 0xA3},
        ' ');
    return t;
}

constexpr std::array<char, 256> kWindows1252 = TablaWindows1252();

} // namespace

std::string &LimpiaRegistroCSB(std::string &registro)
{
    for (char &c : registro)
        c = kWindows1252[static_cast<unsigned char>(c)];
    LimpiaTextoCSB(registro);
    for (char &c : registro)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = ' ';
    return registro;
}

std::string TextoBanco(std::string_view texto, size_t largo)
{
    std::string escrito(texto.substr(0, largo));
    return Recorta(LimpiaRegistroCSB(escrito));
}

std::string ReferenciaBanco(std::string_view codigo)
{
    // Small letters a to z as capitals, as a NIF's.
    return NifMayusculas(TextoBanco(codigo, 12));
}

bool SinCuentaCSB(std::string_view cuenta)
{
    return cuenta.find_first_not_of(' ') == std::string_view::npos || cuenta == "00000000000000000000";
}

bool CuentaEnviable(std::string_view cuenta, int tipoOrden)
{
    if (tipoOrden == 2 && SinCuentaCSB(cuenta))
        return true;
    return cuenta.size() == 20 &&
           !ValidaCCC(cuenta.substr(0, 4), cuenta.substr(4, 4), cuenta.substr(8, 2), cuenta.substr(10), true).empty();
}
