// The kind table of the encoder binding; symbology numbers and modes are zint 2.16's, which the
// barcode library maps onto the zint it is built with.
#include "barcode/ZintKinds.h"

#include <array>

namespace Orvane::Barcode {
namespace {

// zint's symbology numbers.
constexpr std::int32_t BarcodeC25Inter = 3;
// Zint.cpp trims asterisks from the edges of this kind's caption.
constexpr std::int32_t BarcodeCode39 = 8;
constexpr std::int32_t BarcodeEan8 = 10;
// Shared by ean13, which demands 13 digits, and issn, whose row leaves the length open because
// Zint::IssnToEan builds 12 digits and perhaps an add-on.
constexpr std::int32_t BarcodeEan13 = 15;
// Its value goes to the library unchanged, parentheses included, unlike that of gs1DataMatrix,
// which is rewritten first.
constexpr std::int32_t BarcodeGs1128 = 16;
constexpr std::int32_t BarcodeCodabar = 18;
// Four kinds share this number. The plain one uses DataMode, while the A, B and C rows need
// ExtraEscapeMode, without which the prefix written by ForceSet would not be read as a code-set
// choice.
constexpr std::int32_t BarcodeCode128 = 20;
constexpr std::int32_t BarcodeCode93 = 25;
constexpr std::int32_t BarcodeDbarOmn = 29;
constexpr std::int32_t BarcodeDbarLtd = 30;
// Its row must not set DigitsOnly, since the parentheses around the application identifiers would
// then be refused.
constexpr std::int32_t BarcodeDbarExp = 31;
constexpr std::int32_t BarcodeUpca = 34;
// Beyond the eight digits its row demands, CheckContent wants the first to be 0 or 1.
constexpr std::int32_t BarcodeUpce = 37;
constexpr std::int32_t BarcodePostnet = 40;
constexpr std::int32_t BarcodeMsiPlessey = 47;
// Three rows differ only in name. FimLetter sends the last letter of that name, so renaming a row
// can change the symbol.
constexpr std::int32_t BarcodeFim = 49;
constexpr std::int32_t BarcodePharma = 51;
// FullLength stays 0 so that both forms pass: 7 digits go on unchanged, 8 have the last one
// verified and removed.
constexpr std::int32_t BarcodePzn = 52;
// The only symbology whose row has an Option1 other than 0.
constexpr std::int32_t BarcodePdf417 = 55;
constexpr std::int32_t BarcodeQrCode = 58;
// DigitsOnly is off in its row because a ten-digit ISBN may end in X, which the rewriting also
// upper-cases.
constexpr std::int32_t BarcodeIsbnx = 69;
// Both of its kinds ask for square symbols; they differ in input mode and in the GS1 rewriting.
constexpr std::int32_t BarcodeDataMatrix = 71;
// Takes 17 digits as they are, or 18 with the last verified and removed; 19 or more are refused
// before the library runs.
constexpr std::int32_t BarcodeNve18 = 75;
constexpr std::int32_t BarcodeJapanPost = 76;
constexpr std::int32_t BarcodePlanet = 82;
constexpr std::int32_t BarcodeUspsImail = 85;
// FullLength and LengthWithCheckDigit are both 14, so an accepted value always loses its verified
// check digit and 13 digits reach the library.
constexpr std::int32_t BarcodeItf14 = 89;
constexpr std::int32_t BarcodeAztec = 92;
// Encode compares the name with "qr" exactly, so this symbology never gets the UTF-8 marker.
constexpr std::int32_t BarcodeMicroQr = 97;

// zint's input modes.
constexpr std::int32_t DataMode = 0;
// The input is read as UTF-8, so the kinds using it can take text beyond ASCII.
constexpr std::int32_t UnicodeMode = 1;
// Used by itself for gs1DataMatrix, whose input comes from Gs1ElementStrings::ZintInput.
constexpr std::int32_t Gs1Mode = 2;
// The mode 2 plus the flag 16 gives 18, which lets application identifiers stand in parentheses,
// as in "(01)".
constexpr std::int32_t Gs1ParensMode = Gs1Mode + 16;
// zint's escapes plus the Code 128 code-set escapes.
constexpr std::int32_t ExtraEscapeMode = 256;

// Square symbols only.
constexpr std::int32_t DmSquare = 100;
// Option 1 of PDF417 is its error-correction level, and 0 is the level that only detects errors;
// -1 lets zint choose the level the symbol's size calls for. For the other kinds 0 is their default.
constexpr std::int32_t PdfAutoEcc = -1;

using enum ValueCheck;
using enum ValueRewrite;
using enum LibraryCheckDigit;

// clang-format off
constexpr std::array<ZintKind, 36> Kinds = {{
    // name              symbology          input mode       opt1        opt3       digits check     rewrite    full  library check digit
    {"qr",               BarcodeQrCode,     UnicodeMode,     0,          0,         false, NoCheck,  Unchanged, 0,    None,        0},
    {"qrMicro",          BarcodeMicroQr,    UnicodeMode,     0,          0,         false, NoCheck,  Unchanged, 0,    None,        0},
    {"dataMatrix",       BarcodeDataMatrix, UnicodeMode,     0,          DmSquare,  false, NoCheck,  Unchanged, 0,    None,        0},
    {"gs1DataMatrix",    BarcodeDataMatrix, Gs1Mode,         0,          DmSquare,  false, NoCheck,  Gs1Input,  0,    None,        0},
    {"pdf417",           BarcodePdf417,     UnicodeMode,     PdfAutoEcc, 0,         false, NoCheck,  Unchanged, 0,    None,        0},
    {"aztec",            BarcodeAztec,      UnicodeMode,     0,          0,         false, NoCheck,  Unchanged, 0,    None,        0},
    {"code128",          BarcodeCode128,    DataMode,        0,          0,         false, Code128,  Unchanged, 0,    None,        0},
    {"code128A",         BarcodeCode128,    ExtraEscapeMode, 0,          0,         false, Code128A, Unchanged, 0,    None,        0},
    {"code128B",         BarcodeCode128,    ExtraEscapeMode, 0,          0,         false, Code128B, Unchanged, 0,    None,        0},
    {"code128C",         BarcodeCode128,    ExtraEscapeMode, 0,          0,         true,  Code128C, Unchanged, 0,    None,        0},
    {"gs1128",           BarcodeGs1128,     Gs1ParensMode,   0,          0,         false, NoCheck,  Unchanged, 0,    None,        0},
    {"sscc18",           BarcodeNve18,      DataMode,        0,          0,         true,  NoCheck,  Unchanged, 0,    Gs1Modulo10, 18},
    {"ean13",            BarcodeEan13,      DataMode,        0,          0,         true,  NoCheck,  Unchanged, 13,   None,        0},
    {"ean8",             BarcodeEan8,       DataMode,        0,          0,         true,  NoCheck,  Unchanged, 8,    None,        0},
    {"upca",             BarcodeUpca,       DataMode,        0,          0,         true,  NoCheck,  Unchanged, 12,   None,        0},
    {"upce",             BarcodeUpce,       DataMode,        0,          0,         true,  NoCheck,  Unchanged, 8,    None,        0},
    {"isbn",             BarcodeIsbnx,      DataMode,        0,          0,         false, NoCheck,  Isbn,      0,    None,        0},
    {"issn",             BarcodeEan13,      DataMode,        0,          0,         false, NoCheck,  Issn,      0,    None,        0},
    {"gtin14",           BarcodeItf14,      DataMode,        0,          0,         true,  NoCheck,  Unchanged, 14,   Gs1Modulo10, 14},
    {"interleaved2of5",BarcodeC25Inter,   DataMode,        0,          0,         true,  NoCheck,  Unchanged, 0,    None,        0},
    {"code39",           BarcodeCode39,     DataMode,        0,          0,         false, NoCheck,  Unchanged, 0,    None,        0},
    {"code93",           BarcodeCode93,     DataMode,        0,          0,         false, NoCheck,  Unchanged, 0,    None,        0},
    {"codabar",          BarcodeCodabar,    DataMode,        0,          0,         false, NoCheck,  Unchanged, 0,    None,        0},
    {"msi",              BarcodeMsiPlessey, DataMode,        0,          0,         true,  NoCheck,  Unchanged, 0,    None,        0},
    {"pzn8",             BarcodePzn,        DataMode,        0,          0,         true,  NoCheck,  Unchanged, 0,    PznModulo11, 8},
    {"pharmacode",       BarcodePharma,     DataMode,        0,          0,         true,  NoCheck,  Unchanged, 0,    None,        0},
    {"dbarOmni",         BarcodeDbarOmn,    DataMode,        0,          0,         true,  NoCheck,  Unchanged, 0,    None,        0},
    {"dbarLimited",      BarcodeDbarLtd,    DataMode,        0,          0,         true,  NoCheck,  Unchanged, 0,    None,        0},
    {"dbarExpanded",     BarcodeDbarExp,    Gs1ParensMode,   0,          0,         false, NoCheck,  Unchanged, 0,    None,        0},
    {"postnet",          BarcodePostnet,    DataMode,        0,          0,         true,  NoCheck,  Unchanged, 0,    None,        0},
    {"planet",           BarcodePlanet,     DataMode,        0,          0,         true,  NoCheck,  Unchanged, 0,    None,        0},
    {"intelligentMail",BarcodeUspsImail,  DataMode,        0,          0,         true,  NoCheck,  Unchanged, 0,    None,        0},
    {"japanPost",        BarcodeJapanPost,  DataMode,        0,          0,         false, NoCheck,  Unchanged, 0,    None,        0},
    {"fimA",             BarcodeFim,        DataMode,        0,          0,         false, NoCheck,  FimLetter, 0,    None,        0},
    {"fimB",             BarcodeFim,        DataMode,        0,          0,         false, NoCheck,  FimLetter, 0,    None,        0},
    {"fimC",             BarcodeFim,        DataMode,        0,          0,         false, NoCheck,  FimLetter, 0,    None,        0},
}};
// clang-format on

}

// The span views a table with static storage, so it stays valid for the whole run and keeps the
// order of the rows.
std::span<const ZintKind> ZintKinds() { return Kinds; }

// The result points into the constant table: callers may keep it but must not delete it. Encode
// relies on this when it holds a reference to the row throughout.
const ZintKind* FindZintKind(std::string_view name)
{
    // A linear search is enough for 36 rows. If two rows had the same name, the first would win.
    for (const ZintKind& kind : Kinds) {
        if (kind.Name == name) {
            return &kind;
        }
    }
    // Encode turns this null into a BARCODE_KIND error that carries the requested name.
    return nullptr;
}

}
