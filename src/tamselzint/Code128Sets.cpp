// zint 2.11 encodes the read text with code sets of its own choice, which gives the symbol its height, quiet zones
// and human-readable text; where the input chose code sets, the bar row is then rebuilt from codewords that keep them.
#include "Code128Sets.h"

#include "Code128Input.h"
#include "ErrorText.h"
#include "ZintCompat.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace TamselZint {

namespace {

enum Set { SetA, SetB, SetC, SetCount };

// As zint 2.16; (102 + 1 check) * 11 + 13 stop = 1146 modules, within zint 2.11's row of 144 * 8 = 1152.
constexpr int kMaxSymbolCharacters = 102;
static_assert((kMaxSymbolCharacters + 1) * 11 + 13 <= 8 * static_cast<int>(sizeof zint_symbol::encoded_data[0]));

constexpr int kFnc3 = 96;
constexpr int kShift = 98;
constexpr int kFnc1 = 102;
constexpr int kStop = 106;
// The codeword that latches to each set from another; inside A or B the one of its own letter is FNC4.
constexpr int kLatch[SetCount] = {101, 100, 99};

struct Start {
    int length;
    std::array<int, 3> codewords;
};
// With reader initialisation an FNC3 follows the start; set C has none, so it is reached through B.
constexpr Start kStarts[2][SetCount] = {
    {{1, {103}}, {1, {104}}, {1, {105}}},
    {{2, {103, kFnc3}}, {2, {104, kFnc3}}, {3, {104, kFnc3, 99}}},
};

// Bar and space widths of each symbol character (ISO/IEC 15417 table 1); the last is Stop.
constexpr std::string_view kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", // 0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", // 10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", // 20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313", // 30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331", // 40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111", // 50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214", // 60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", // 70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141", // 80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141", // 90
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",                               // 100
};

std::size_t At(int i) { return static_cast<std::size_t>(i); }

bool IsDigit(const Code128Text& text, int i)
{
    return i < text.length && !text.fnc1[At(i)] && text.bytes[At(i)] >= '0' && text.bytes[At(i)] <= '9';
}

bool FitsSetC(const Code128Text& text, int i)
{
    return text.fnc1[At(i)] || (IsDigit(text, i) && IsDigit(text, i + 1));
}

// A character asked for in C that C cannot take goes to A or B, as in zint 2.16.
bool Allowed(const Code128Text& text, int i, Set set)
{
    const char chosen = text.sets[At(i)];
    if (set == SetC)
        return FitsSetC(text, i) && (chosen == 0 || chosen == 'C');
    return chosen == 0 || chosen == "AB"[set] || (chosen == 'C' && !FitsSetC(text, i));
}

int Step(const Code128Text& text, int i, Set set)
{
    return set == SetC && !text.fnc1[At(i)] ? 2 : 1;
}

// A has no lower case, B no control characters: one character of the other set takes a SHIFT.
bool NeedsShift(unsigned char ascii, Set set)
{
    return set == SetA ? ascii >= 96 : ascii < 32;
}

int CharacterCost(const Code128Text& text, int i, Set set)
{
    if (set == SetC || text.fnc1[At(i)])
        return 1;
    const unsigned char c = text.bytes[At(i)];
    return 1 + (c >= 128) + NeedsShift(c & 0x7F, set);
}

// Fewest symbol characters by dynamic programming over (position, current set), within the chosen sets.
struct Plan {
    std::array<std::array<int, SetCount>, Code128Text::kCapacity + 1> cost{};
    std::array<std::array<Set, SetCount>, Code128Text::kCapacity + 1> next{};
    Set first = SetA;
    int total = 0;
};

void MakePlan(const Code128Text& text, const Start (&starts)[SetCount], Plan& plan)
{
    constexpr int kUnreachable = 1 << 20;
    for (int i = text.length - 1; i >= 0; --i) {
        for (int current = 0; current < SetCount; ++current) {
            int best = kUnreachable;
            for (int s = 0; s < SetCount; ++s) {
                const Set set = static_cast<Set>(s);
                if (!Allowed(text, i, set))
                    continue;
                const int after = i + Step(text, i, set);
                const int cost = (s != current) + CharacterCost(text, i, set) + plan.cost[At(after)][At(s)];
                if (cost < best) {
                    best = cost;
                    plan.next[At(i)][At(current)] = set;
                }
            }
            plan.cost[At(i)][At(current)] = best;
        }
    }
    plan.total = kUnreachable;
    for (int s = 0; s < SetCount; ++s) {
        const Set set = static_cast<Set>(s);
        if (!Allowed(text, 0, set))
            continue;
        const int cost = starts[s].length + CharacterCost(text, 0, set) + plan.cost[At(Step(text, 0, set))][At(s)];
        if (cost < plan.total) {
            plan.total = cost;
            plan.first = set;
        }
    }
}

struct Codewords {
    std::array<int, kMaxSymbolCharacters> values{};
    int count = 0;

    void Put(int value) { values[At(count++)] = value; }
};

void PutCharacter(const Code128Text& text, int i, Set set, Codewords& out)
{
    const unsigned char c = text.bytes[At(i)];
    if (text.fnc1[At(i)]) {
        out.Put(kFnc1);
    } else if (set == SetC) {
        out.Put((c - '0') * 10 + (text.bytes[At(i + 1)] - '0'));
    } else {
        const unsigned char ascii = c & 0x7F;
        if (c >= 128)
            out.Put(kLatch[set]); // FNC4
        if (NeedsShift(ascii, set))
            out.Put(kShift);
        out.Put(ascii < 32 ? ascii + 64 : ascii - 32);
    }
}

void PutCodewords(const Code128Text& text, const Start& start, const Plan& plan, Codewords& out)
{
    for (int k = 0; k < start.length; ++k)
        out.Put(start.codewords[At(k)]);
    Set current = plan.first;
    for (int i = 0; i < text.length; i += Step(text, i, current)) {
        const Set set = i == 0 ? plan.first : plan.next[At(i)][At(current)];
        if (set != current)
            out.Put(kLatch[set]);
        current = set;
        PutCharacter(text, i, set, out);
    }
}

// zint 2.11 keeps each row as a bit array, lowest bit first.
void DrawRow(zint_symbol& symbol, const Codewords& codewords)
{
    std::memset(symbol.encoded_data[0], 0, sizeof symbol.encoded_data[0]);
    int x = 0;
    const auto draw = [&](std::string_view widths) {
        bool bar = true;
        for (const char width : widths) {
            for (int k = 0; k < width - '0'; ++k, ++x) {
                if (bar)
                    symbol.encoded_data[0][x >> 3] |= static_cast<unsigned char>(1 << (x & 7));
            }
            bar = !bar;
        }
    };
    int checksum = codewords.values[0];
    for (int k = 0; k < codewords.count; ++k) {
        checksum += k * codewords.values[At(k)];
        draw(kPatterns[codewords.values[At(k)]]);
    }
    draw(kPatterns[checksum % 103]);
    draw(kPatterns[kStop]);
    symbol.width = x;
}

// zint has refused text that is not Latin-1, so every byte from 0x80 on begins a two-byte sequence.
void ToLatin1(Code128Text& text)
{
    int out = 0;
    for (int i = 0; i < text.length; ++i, ++out) {
        text.sets[At(out)] = text.sets[At(i)];
        text.fnc1[At(out)] = text.fnc1[At(i)];
        const unsigned char c = text.bytes[At(i)];
        if (c < 0x80) {
            text.bytes[At(out)] = c;
        } else {
            ++i;
            text.bytes[At(out)] = static_cast<unsigned char>((c & 0x1F) << 6 | (text.bytes[At(i)] & 0x3F));
        }
    }
    text.length = out;
}

}

int EncodeCode128Sets(zint_symbol& symbol, std::span<const unsigned char> data) noexcept
{
    Code128Text text;
    if (const int status = ReadCode128Input(symbol, data, text); status != 0)
        return status;

    // The escapes are read already; zint 2.11 would take them for data or refuse them.
    symbol.input_mode &= ~(ESCAPE_MODE | kExtraEscapeMode);
    const int status = ZintEncode(symbol, std::span(text.bytes).first(At(text.length)));
    if (status >= ZINT_ERROR || !text.chosen)
        return status;

    if ((symbol.input_mode & 0x07) == UNICODE_MODE)
        ToLatin1(text);
    const Start(&starts)[SetCount] = kStarts[(symbol.output_options & READER_INIT) ? 1 : 0];
    Plan plan;
    MakePlan(text, starts, plan);
    if (plan.total > kMaxSymbolCharacters) {
        ZBarcode_Clear(&symbol);
        return Refuse(symbol, ZINT_ERROR_TOO_LONG, "Input too long, requires %d symbol characters (maximum %d)",
            plan.total, kMaxSymbolCharacters);
    }
    Codewords codewords;
    PutCodewords(text, starts[plan.first], plan, codewords);
    DrawRow(symbol, codewords);
    return status;
}

}
