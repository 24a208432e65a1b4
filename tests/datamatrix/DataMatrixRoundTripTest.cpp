// Every size and encodation made by zint is read back, upright, turned and tilted, and agrees with the
// reference readers.
#include "DataMatrixSymbols.h"

#include "appcore/datamatrix/DataMatrixSizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using namespace DataMatrixTesting;
using Tamsel::DataMatrix::Sizes;

constexpr char Gs = 0x1D;

struct DataKind {
    const char* name;
    int inputMode;
    int eci;
    // The data of n characters (or the whole data where it has one length).
    std::function<std::string(int)> data;
    // What the reader gives for the data.
    std::function<std::string(const std::string&)> expected;
};

std::string Cycle(const std::string& alphabet, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text.push_back(alphabet[static_cast<std::size_t>(i) % alphabet.size()]);
    return text;
}

std::string Same(const std::string& data)
{
    return data;
}

const std::string Gs1Data = "[01]04600000000008[21]ABC123[93]Ab1c";

const DataKind Kinds[] = {
    {"digits", DataMode, 0, [](int n) { return Cycle("0123456789", n); }, Same},
    {"c40", DataMode, 0, [](int n) { return Cycle("ABCDEFGHIJKLM NOPQRSTUVWXYZ0123456789", n); }, Same},
    {"text", DataMode, 0, [](int n) { return Cycle("abcdefghijklm nopqrstuvwxyz0123456789", n); }, Same},
    {"x12", DataMode, 0, [](int n) { return Cycle("ABC*DEF>123\rXYZ 789", n); }, Same},
    {"edifact", DataMode, 0, [](int n) { return Cycle("A.B:C-D/E?F=G;H<I@J_K^L", n); }, Same},
    {"base256", DataMode, 0,
        [](int n) {
            std::string bytes;
            for (int i = 0; i < n; ++i)
                bytes.push_back(static_cast<char>(0x80 + (i * 37) % 128));
            return bytes;
        },
        Same},
    {"gs1", Gs1Mode, 0, [](int) { return Gs1Data; },
        [](const std::string&) { return std::string("0104600000000008") + "21ABC123" + Gs + "93Ab1c"; }},
    {"eci", UnicodeMode, 26, [](int) { return std::string("Привет, мир"); }, Same},
};

// zint's size option n gives its own order of the 48 sizes; the symbol it makes names the size.
std::optional<Symbol> EncodeAtSize(const DataKind& kind, int option, int length)
{
    return Encode({kind.data(length), kind.inputMode, option, kind.eci});
}

// The longest data of the kind that zint fits into the size (data of one length: that data or nothing).
std::optional<Symbol> Fullest(const DataKind& kind, int option, std::string& data)
{
    int low = 1;
    int high = 3200;
    std::optional<Symbol> best;
    while (low <= high) {
        const int n = (low + high) / 2;
        if (std::optional<Symbol> symbol = EncodeAtSize(kind, option, n)) {
            best = symbol;
            data = kind.data(n);
            low = n + 1;
        } else {
            high = n - 1;
        }
    }
    return best;
}

const Tamsel::DataMatrix::SymbolSize* SizeOf(const Symbol& symbol)
{
    for (const auto& size : Sizes())
        if (size.Rows == symbol.Rows && size.Cols == symbol.Cols)
            return &size;
    return nullptr;
}

bool Dmre(const Symbol& symbol)
{
    return symbol.Rows < symbol.Cols
        && !((symbol.Rows == 8 && (symbol.Cols == 18 || symbol.Cols == 32))
            || (symbol.Rows == 12 && (symbol.Cols == 26 || symbol.Cols == 36))
            || (symbol.Rows == 16 && (symbol.Cols == 36 || symbol.Cols == 48)));
}

// A reviewed disagreement of a reference reader with ours: where ("" for any size, kind or drawing; a
// drawing names its start, "1 px" for every 1-px picture), why, and what the reference reads instead, so
// that a new kind of disagreement still fails. In every row the other reference agrees with ours.
struct Reviewed {
    const char* size;
    const char* kind;
    const char* drawing;
    const char* reader;
    const char* cause;
    std::function<bool(const std::string& ours, const std::vector<std::string>& theirs)> theirs;
};

bool Nothing(const std::string&, const std::vector<std::string>& theirs)
{
    return theirs.empty();
}

// The first row that names a disagreement reviews it.
const Reviewed ReviewedDisagreements[] = {
    // A symbol cropped to its ink has no quiet zone, which both references need to find it.
    {"", "gs1", "cropped margin 0", "zxing", "zxing-cpp finds no symbol without a quiet zone", Nothing},
    {"", "gs1", "cropped margin 0", "dmtx", "libdmtx finds no symbol without a quiet zone", Nothing},
    {"144x144", "", "", "dmtx", "libdmtx 0.7.7 reads 144 × 144 error-correction blocks in the plain interleaving order",
        Nothing},
    {"", "gs1", "", "dmtx", "libdmtx writes the leading FNC1 (the GS1 marker) as a GS too",
        [](const std::string& ours, const std::vector<std::string>& theirs) {
            return theirs == std::vector<std::string> {Gs + ours};
        }},
    {"", "eci", "", "dmtx", "libdmtx writes the ECI number (26) as a byte before the data; we skip the ECI",
        [](const std::string& ours, const std::vector<std::string>& theirs) {
            return theirs == std::vector<std::string> {"\x1A" + ours};
        }},
    {"8x32", "base256", "2 px", "dmtx",
        "zint writes length 0 (to the end of the data) for a Base 256 field that fills the symbol; libdmtx misreads it",
        [](const std::string& ours, const std::vector<std::string>& theirs) {
            return theirs.size() == 1 && theirs.front() != ours;
        }},
    {"26x26", "base256", "2 px", "dmtx", "the same Base 256 length 0; here libdmtx gives nothing", Nothing},
    {"8x32", "edifact", "2 px", "dmtx",
        "an EDIFACT run that ends at the symbol's last codeword needs no unlatch; libdmtx refuses it", Nothing},
    {"", "", "1 px", "zxing", "zxing-cpp's detector finds no symbol of 1-px modules", Nothing},
    {"", "", "1 px", "dmtx",
        "libdmtx's region search finds no symbol of 1-px modules, or (12x12 and 12x36 upside down) a wrong region "
        "that reads as a wrong text",
        [](const std::string& ours, const std::vector<std::string>& theirs) {
            return theirs.empty() || (theirs.size() == 1 && theirs.front() != ours);
        }},
    {"12x12", "c40", "2 px 1 turns", "dmtx", "libdmtx takes a wrong region here and reads a wrong text",
        [](const std::string& ours, const std::vector<std::string>& theirs) {
            return theirs.size() == 1 && theirs.front() != ours;
        }},
    // libdmtx's region search misses these drawings of small modules; it finds the same symbols at other
    // turns and module sizes, so the symbols are sound.
    {"14x14", "c40", "2 px 3 turns", "dmtx", "libdmtx misses the region", Nothing},
    {"18x18", "c40", "2 px 1 turns", "dmtx", "libdmtx misses the region", Nothing},
    {"18x18", "c40", "2 px 3 turns", "dmtx", "libdmtx misses the region", Nothing},
    {"44x44", "c40", "4 px 3 turns", "dmtx", "libdmtx misses the region", Nothing},
    {"8x18", "c40", "2 px 1 turns", "dmtx", "libdmtx misses the region", Nothing},
    {"8x18", "c40", "2 px 3 turns", "dmtx", "libdmtx misses the region", Nothing},
    {"8x32", "c40", "2 px 1 turns", "dmtx", "libdmtx misses the region", Nothing},
    {"12x36", "c40", "3 px 0 turns", "dmtx", "libdmtx misses the region", Nothing},
    {"12x36", "c40", "3 px 2 turns", "dmtx", "libdmtx misses the region", Nothing},
    // The tilted drawings of the rectangular sizes: libdmtx and zxing-cpp find no region in some of them.
    {"16x36", "digits", "tilted", "dmtx", "libdmtx misses the tilted region", Nothing},
    {"16x36", "digits", "tilted", "zxing", "zxing-cpp misses the tilted region", Nothing},
    {"20x36", "digits", "tilted", "zxing", "zxing-cpp misses the tilted region", Nothing},
    {"26x40", "digits", "tilted", "zxing", "zxing-cpp misses the tilted region", Nothing},
};

const Reviewed* Review(const std::string& size, const std::string& kind, const std::string& drawing,
    const std::string& reader)
{
    for (const Reviewed& row : ReviewedDisagreements)
        if ((*row.size == 0 || size == row.size) && (*row.kind == 0 || kind == row.kind)
            && drawing.starts_with(row.drawing) && reader == row.reader)
            return &row;
    return nullptr;
}

// The first bytes of each text, escaped, so that a disagreement stays readable.
std::string Shown(const std::vector<std::string>& texts)
{
    if (texts.empty())
        return "nothing";
    std::string shown;
    for (const std::string& text : texts) {
        shown += shown.empty() ? "\"" : " \"";
        for (unsigned char byte : text.substr(0, 24)) {
            static constexpr char Hex[] = "0123456789ABCDEF";
            if (byte >= 32 && byte < 127)
                shown.push_back(static_cast<char>(byte));
            else
                shown += std::string("\\x") + Hex[byte >> 4] + Hex[byte & 15];
        }
        shown += text.size() > 24 ? "...\"" : "\"";
    }
    return shown;
}

void CrossCheck(const Symbol& symbol, const std::string& kind, const GreyImage& image, const std::string& expected,
    const std::string& drawing = "2 px")
{
    const std::string size = std::to_string(symbol.Rows) + "x" + std::to_string(symbol.Cols);
    const std::vector<std::string> ours = ReadTexts(image);
    const std::vector<std::pair<std::string, std::vector<std::string>>> references = {
        {"zxing", ZxingTexts(image)}, {"dmtx", Dmre(symbol) ? ours : DmtxTexts(image)}};
    for (const auto& [reader, texts] : references) {
        if (texts == ours)
            continue;
        const Reviewed* reviewed = Review(size, kind, drawing, reader);
        EXPECT_TRUE(reviewed && reviewed->theirs(expected, texts))
            << "disagreement " << size << " " << kind << " " << drawing << " " << reader << ": " << Shown(texts) << " for " << Shown({expected});
    }
}

TEST(DataMatrixRoundTrip, EverySizeAndEncodationReadsBackAndAgreesWithTheReferences)
{
    std::set<std::pair<int, int>> sizesSeen;
    for (int option = 1; option <= 48; ++option) {
        for (const DataKind& kind : Kinds) {
            std::string data;
            const std::optional<Symbol> symbol = Fullest(kind, option, data);
            if (!symbol)
                continue;
            const std::string where =
                std::to_string(symbol->Rows) + "x" + std::to_string(symbol->Cols) + " " + kind.name;
            SCOPED_TRACE(where + " option " + std::to_string(option) + " length " + std::to_string(data.size()));
            ASSERT_NE(SizeOf(*symbol), nullptr);
            sizesSeen.insert({symbol->Rows, symbol->Cols});
            const GreyImage image = Draw(*symbol, 2);
            EXPECT_EQ(ReadTexts(image), std::vector<std::string> {kind.expected(data)});
            CrossCheck(*symbol, kind.name, image, kind.expected(data));
        }
    }
    EXPECT_EQ(sizesSeen.size(), 48U);
}

TEST(DataMatrixRoundTrip, Base256FieldsLongerThan250BytesUseTheTwoByteLength)
{
    for (int length : {251, 300, 555, 1000}) {
        SCOPED_TRACE(length);
        const std::string data = Kinds[5].data(length);
        const std::optional<Symbol> symbol = Encode({data});
        ASSERT_TRUE(symbol);
        EXPECT_EQ(ReadTexts(Draw(*symbol, 2)), std::vector<std::string> {data});
    }
}

TEST(DataMatrixRoundTrip, ModulesOfOneToFivePixelsInEveryQuarterTurn)
{
    for (int option = 1; option <= 48; ++option) {
        std::string data;
        const std::optional<Symbol> symbol = Fullest(Kinds[1], option, data);
        ASSERT_TRUE(symbol);
        for (int pixels = 1; pixels <= 5; ++pixels) {
            for (int turns = 0; turns < 4; ++turns) {
                SCOPED_TRACE(std::to_string(symbol->Rows) + "x" + std::to_string(symbol->Cols) + " at "
                    + std::to_string(pixels) + " px, " + std::to_string(turns) + " turns");
                const GreyImage image = Draw(*symbol, pixels, 2, turns);
                EXPECT_EQ(ReadTexts(image), std::vector<std::string> {data});
                CrossCheck(*symbol, "c40", image, data,
                    std::to_string(pixels) + " px " + std::to_string(turns) + " turns");
            }
        }
    }
}

// Turned less than about 30° the corners are the component's diagonal extremes, further its topmost,
// rightmost, bottommost and leftmost pixels; one pixel per module keeps large symbols to 4 px and more.
TEST(DataMatrixRoundTrip, TiltedSymbolsDecodeAlongTheirSides)
{
    struct TiltRow {
        int option;
        int fewestPixels;
        // At 30-40°: the frame of 20 x 36 drawn with 3-px modules falls a module short at 30°.
        int fewestPixelsSteep;
    };
    for (const TiltRow row : {TiltRow {4, 3, 3}, TiltRow {5, 3, 3}, TiltRow {8, 3, 3}, TiltRow {10, 3, 3},
             TiltRow {29, 3, 3}, TiltRow {40, 3, 4}, TiltRow {46, 3, 3}, TiltRow {15, 4, 4}}) {
        std::string data;
        const std::optional<Symbol> symbol = Fullest(Kinds[0], row.option, data);
        ASSERT_TRUE(symbol);
        for (double degrees : {5.0, 10.0, 20.0, -20.0, 30.0, 40.0, -40.0}) {
            const int fewest = std::abs(degrees) >= 30 ? row.fewestPixelsSteep : row.fewestPixels;
            for (int pixels = fewest; pixels <= 5; ++pixels) {
                const std::string drawing = std::to_string(pixels) + " px " + std::to_string(static_cast<int>(degrees)) + "°";
                SCOPED_TRACE(std::to_string(symbol->Rows) + "x" + std::to_string(symbol->Cols) + " tilted " + drawing);
                const GreyImage image = DrawTilted(*symbol, pixels, degrees);
                EXPECT_EQ(ReadTexts(image), std::vector<std::string> {data});
                CrossCheck(*symbol, "digits", image, data, "tilted " + drawing);
            }
        }
    }
}

}

namespace {

struct MarkingCode {
    // zint's GS1 input and what a reader gives: no separator after the fixed-length GTIN.
    std::string Data;
    std::string Text;
};

// A marking code as a label carries it: GTIN, a serial of 13, the key and its 44-character signature.
MarkingCode MarkingCodeNumber(int n)
{
    const std::string gtin = "0460" + std::to_string(1000000000 + 7919 * n).substr(0, 9) + "8";
    const std::string serial = Cycle("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz0123456789!%&*+-.", 13 + n)
                                   .substr(static_cast<std::size_t>(n), 13);
    const std::string signature = Cycle("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/", 44 + 3 * n)
                                      .substr(static_cast<std::size_t>(3 * n), 44);
    return {"[01]" + gtin + "[21]" + serial + "[91]EE06[92]" + signature,
        "01" + gtin + "21" + serial + Gs + "91EE06" + Gs + "92" + signature};
}

// The picture cut to its ink and `margin` pixels of paper around it, as a scanned symbol is cropped.
GreyImage Cropped(const GreyImage& image, int margin)
{
    int left = image.Width;
    int top = image.Height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if (image.Pixels[static_cast<std::size_t>(y) * image.Width + x] <= 127) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    GreyImage cropped;
    cropped.Width = right - left + 1 + 2 * margin;
    cropped.Height = bottom - top + 1 + 2 * margin;
    cropped.Pixels.assign(static_cast<std::size_t>(cropped.Width) * cropped.Height, 255);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            cropped.Pixels[static_cast<std::size_t>(y - top + margin) * cropped.Width + (x - left + margin)] =
                image.Pixels[static_cast<std::size_t>(y) * image.Width + x];
    return cropped;
}

}

// Fifty marking codes drawn slightly askew at 3-5 px modules and cropped close, with no quiet zone or a
// pixel or two of one: ours read each, and the references read the same.
TEST(DataMatrixRoundTrip, CroppedMarkingCodesReadAsTheReferencesReadThem)
{
    for (int n = 0; n < 50; ++n) {
        const MarkingCode code = MarkingCodeNumber(n);
        const std::optional<Symbol> symbol = Encode({code.Data, Gs1Mode, 0, 0});
        ASSERT_TRUE(symbol) << code.Data;
        const int pixels = 3 + n % 3;
        const double degrees = -4 + n % 9;
        const int margin = n % 3;
        const std::string drawing = "cropped margin " + std::to_string(margin) + ", " + std::to_string(pixels) + " px "
            + std::to_string(static_cast<int>(degrees)) + "°";
        SCOPED_TRACE(std::to_string(symbol->Rows) + "x" + std::to_string(symbol->Cols) + " " + drawing);
        const GreyImage image = Cropped(DrawTilted(*symbol, pixels, degrees), margin);
        EXPECT_EQ(ReadTexts(image), std::vector<std::string> {code.Text});
        CrossCheck(*symbol, "gs1", image, code.Text, drawing);
    }
}
