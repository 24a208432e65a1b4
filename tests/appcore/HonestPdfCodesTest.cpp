// Codes of PDF code files and single pictures, read by the program's own reader: the page map, the
// picture rules (blank, threshold, the pixel cap from the header), stops, and a child that dies.
#include "support/PdfPageFixtures.h"
#include "support/SymbolMarks.h"
#include "support/TempFolder.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/codes/HonestPdfCodes.h"
#include "appcore/codes/IntegrationZiverPrint.h"
#include "appcore/pdf/PdfPages.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"
#include "platform/system/KnownFolders.h"
#include "rendering/drawing/PngWriter.h"
#include "rendering/export/JpegWriter.h"
#include "rendering/pdf/CancelledError.h"
#include "rendering/scene/pictures/RasterImage.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using PdfPageFixtures::DarkRect;
using PdfPageFixtures::MarkedPage;
using Orvane::Rendering::RasterImage;
using Tamsel::HonestPdfCodes;
using Bytes = std::vector<unsigned char>;

const std::string HonestUnreadText = "Страница PDF не прочитана.";

// A marking code the rules accept; `n` picks its serial.
std::string HonestCodeNumbered(int n)
{
    // Numbers from 0 to 899 keep the serial at 13 characters: 1 gives `5GjdOJ+X1a101`.
    std::string serial = "5GjdOJ+X1a" + std::to_string(100 + n);
    // The pieces are GS1 elements: 01 with a 14-digit GTIN, 21 with the serial, and a group
    // separator that ends the serial because its length is variable. The literal is split after
    // `\x1D` since a hex escape takes as many hex digits as follow, and `93Ab1c` consists of
    // nothing else.
    return "0104607004650642" "21" + serial + "\x1D" "93Ab1c";
}

// Each symbol given as its marks (with its top left and module size) goes onto the page as
// vectors or as a picture.
struct PlacedSymbol {
    // These are already in page coordinates, so drawing as vectors needs nothing more. The
    // position and module size below are read only when the symbol becomes a picture.
    std::vector<DarkRect> Marks;
    double X = 0;
    double Y = 0;
    double Module = 2;
};

// Pictures stay one for each symbol, while vector marks of all symbols are merged into one list.
// With no symbols the page comes out empty, which the tests use for blank pages.
MarkedPage MarkedPageOf(const std::vector<PlacedSymbol>& symbols, bool asPicture)
{
    MarkedPage page;
    for (const PlacedSymbol& symbol : symbols) {
        if (asPicture) {
            page.Pictures.push_back(PdfPageFixtures::ModulePictureOf(symbol.Marks, symbol.X, symbol.Y, symbol.Module));
        } else {
            page.Marks.insert(page.Marks.end(), symbol.Marks.begin(), symbol.Marks.end());
        }
    }
    return page;
}

PlacedSymbol CodeMarks(const std::string& code, double x, double y)
{
    // The position and the module size are given twice, once to lay out the marks and once for the
    // picture route; they must agree or the two drawings of a symbol would differ.
    return {SymbolMarks::Of("gs1DataMatrix", code, x, y, 2), x, y, 2};
}

// Pixels carry alpha in the top byte: 0xFFFFFFFF is opaque white, 0xFF000000 opaque black, and 0
// fully transparent.
RasterImage FilledRaster(std::int32_t width, std::int32_t height, std::uint32_t pixel)
{
    RasterImage raster(width, height);
    std::fill(raster.Pixels().begin(), raster.Pixels().end(), pixel);
    return raster;
}

// A white raster with the symbol at 4 pixels a module.
RasterImage SymbolRaster(const std::string& kind, const std::string& text)
{
    // The symbol starts at 20, which leaves a white margin of 5 modules above and to the left. It
    // has to fit the remaining 180 pixels, 45 modules, because the loops below do not clip.
    RasterImage raster = FilledRaster(200, 200, 0xFFFFFFFF);
    for (const DarkRect& mark : SymbolMarks::Of(kind, text, 20, 20, 4)) {
        // The end is exclusive: a mark at 20 with height 4 fills rows 20 to 23, so neighbouring
        // marks meet without a gap or an overlap.
        for (int y = static_cast<int>(mark.Y); y < static_cast<int>(mark.Y + mark.Height); ++y) {
            for (int x = static_cast<int>(mark.X); x < static_cast<int>(mark.X + mark.Width); ++x) {
                raster.Row(y)[x] = 0xFF000000;
            }
        }
    }
    return raster;
}

RasterImage CodeRaster(const std::string& code) { return SymbolRaster("gs1DataMatrix", code); }

// PNG bytes whose header claims another size than their pixels: the CRC is made again, so only
// the pixel count can tell.
Bytes PngClaiming(Bytes png, std::uint32_t width, std::uint32_t height)
{
    // In a PNG the width is at byte 16 and the height at byte 20, both with the high byte first:
    // 8192 is written as 00 00 20 00.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    // The checksum covers the 4-byte chunk type at offset 12 and the 13 bytes of header data, 17
    // in all, and is stored right after them at 29. Left as it was, it would give the picture away
    // before its size mattered.
    const std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) {
        png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    }
    return png;
}

// The same for a baseline JPEG's frame header.
Bytes JpegClaiming(Bytes jpeg, std::uint16_t width, std::uint16_t height)
{
    // The search starts after the two bytes that open a JPEG, and `i + 8` stays below the size so
    // that the last byte written is still inside.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // After the marker come two bytes of length and one of precision, then the height
            // before the width. 65000 is written as FD E8.
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// Gives an empty string when the call goes through, so a test can compare with a text or just ask
// for any refusal. Exceptions that are not `InvalidDataError` pass on to gtest.
template <typename Call>
std::string HonestRefusalOf(Call call)
{
    try {
        call();
    } catch (const Tamsel::InvalidDataError& refused) {
        return refused.what();
    }
    return "";
}

// Tests here may replace the page program or the symbol reader. Both are set through static calls
// and outlive a test, so the fixture puts them back.
class HonestPdfCodesTest : public ::testing::Test {
protected:
    std::string Marked(const std::string& name, const std::vector<MarkedPage>& pages) const
    {
        const std::string path = folder.Path(name);
        PdfPageFixtures::WriteMarkedPdf(path, pages);
        return path;
    }

    HonestPdfCodes::Contents ReadFile(const std::string& path, std::stop_token stop = {}) const
    {
        return HonestPdfCodes::Read(Tamsel::Paths::Selection(path, false), stop);
    }

    // Runs after a failed assertion too. The page program is reset whether or not it was changed;
    // the reader is put back only when `WrapReader` saved one.
    void TearDown() override
    {
        Tamsel::PdfPages::Use({});
        if (ownReader) {
            HonestPdfCodes::Use(std::move(*ownReader));
        }
    }

    // Puts a reader around the program's own one for this test.
    void WrapReader(std::function<std::vector<std::string>(const HonestPdfCodes::GreyPicture&, int,
            const HonestPdfCodes::SymbolReader&)> wrapper)
    {
        // `Use` hands back the reader it replaces, and passing an empty one is the way to get hold
        // of the program's own.
        HonestPdfCodes::SymbolReader own = HonestPdfCodes::Use({});
        // Kept as a copy, because the closure below needs the reader as well. Call this once in a
        // test: a second call would save the first wrapper as the reader to return to.
        ownReader = own;
        // Captured by value, since the closure is used long after this function has returned.
        HonestPdfCodes::Use([wrapper, own](const HonestPdfCodes::GreyPicture& picture, int threshold) {
            return wrapper(picture, threshold, own);
        });
    }

    TempFolder folder;
    std::optional<HonestPdfCodes::SymbolReader> ownReader;
};

TEST(HonestPdfCodesRules, PdfIsKnownByItsExtensionInAnyCase)
{
    // The dot is needed, and a name that is nothing but the extension still counts.
    for (const char* path : {"codes.pdf", "/a/B.PDF", "x.Pdf", ".pdf"}) {
        EXPECT_TRUE(HonestPdfCodes::IsPdf(path)) << path;
    }
    for (const char* path : {"codes.pdfx", "codes.txt", "pdf", "codes.pd", ""}) {
        EXPECT_FALSE(HonestPdfCodes::IsPdf(path)) << path;
    }
}

// The threshold is the highest value still taken as ink. A cut scores dark count times light count
// times the squared distance of their means. For 0, 20 and 255 with 100, 100 and 800 pixels,
// cutting after 0 gives about 4.7 billion and after 20 about 9.6 billion, so 20 wins. In the tie
// both cuts give 450 million. A picture of one level has no cut with pixels on both sides, and the
// result is 0.
TEST(HonestPdfCodesRules, InkThresholdIsOtsusFirstBest)
{
    const struct {
        const char* name;
        std::vector<std::pair<int, std::uint64_t>> bins;
        int threshold;
    } cases[] = {
        {"all black", {{0, 1000}}, 0},
        {"all one grey", {{128, 50}}, 0},
        {"ink and paper", {{10, 100}, {250, 900}}, 10},
        {"three levels, the dark pair apart from the paper", {{0, 100}, {20, 100}, {255, 800}}, 20},
        // Both cuts part the picture evenly: the first one wins.
        {"a tie", {{0, 100}, {100, 100}, {200, 100}}, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        HonestPdfCodes::Histogram histogram {};
        std::uint64_t sum = 0;
        std::uint64_t count = 0;
        for (const auto& [value, n] : row.bins) {
            histogram[static_cast<std::size_t>(value)] = n;
            // The sum is of grey values weighted by their pixels: ink and paper give 10 × 100 +
            // 250 × 900 = 226000 over a count of 1000.
            sum += static_cast<std::uint64_t>(value) * n;
            count += n;
        }
        EXPECT_EQ(HonestPdfCodes::InkThreshold(histogram, sum, count), row.threshold);
    }
}

TEST(HonestPdfCodesRules, PicturesAreBlankBlackOrReadAsTheirDecoderGivesThem)
{
    const std::string code = HonestCodeNumbered(1);
    const struct {
        const char* name;
        Bytes bytes;
        std::vector<std::string> texts;
        // Blank means without ink, not without codes: the black picture has no texts and is not
        // blank, while a fully transparent one counts as white paper.
        bool blank;
    } cases[] = {
        {"white", Orvane::Rendering::PngWriter::Encode(FilledRaster(40, 30, 0xFFFFFFFF), true), {}, true},
        {"fully transparent", Orvane::Rendering::PngWriter::Encode(FilledRaster(40, 30, 0), false), {}, true},
        {"black", Orvane::Rendering::PngWriter::Encode(FilledRaster(40, 30, 0xFF000000), true), {}, false},
        {"a code in a PNG", Orvane::Rendering::PngWriter::Encode(CodeRaster(code), true), {code}, false},
        {"a code in a JPEG", Orvane::Rendering::JpegWriter::Encode(CodeRaster(code), 95), {code}, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const HonestPdfCodes::PictureCodes read = HonestPdfCodes::ReadPicture(row.bytes);
        EXPECT_EQ(read.Texts, row.texts);
        EXPECT_EQ(read.Blank, row.blank);
    }
}

TEST(HonestPdfCodesRules, PicturesPastThePixelCapOrUnreadableAreRefusedBeforeDecoding)
{
    // Cut to 40 bytes, this PNG still has its whole signature and header, 33 bytes, and breaks off
    // in the next chunk. Claiming 64 × 64 it is under the cap, so that row is refused for its
    // missing pixels and not for its size.
    const Bytes small = Orvane::Rendering::PngWriter::Encode(FilledRaster(8, 8, 0xFFFFFFFF), true);
    const Bytes jpeg = Orvane::Rendering::JpegWriter::Encode(FilledRaster(8, 8, 0xFFFFFFFF), 90);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        // Bombs: a few bytes that claim a huge picture; the header alone refuses them.
        {"PNG of 8192 × 4097", PngClaiming(small, 8192, 4097)},
        {"PNG of 100000 × 100000", PngClaiming(small, 100000, 100000)},
        {"JPEG of 65000 × 65000", JpegClaiming(jpeg, 65000, 65000)},
        {"no picture", Bytes {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"nothing", Bytes {}},
        {"a PNG cut short", Bytes(small.begin(), small.begin() + 40)},
        {"a PNG whose pixels do not fill its header", PngClaiming(small, 64, 64)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows fail for different reasons but share one text, so a caller learns that the
        // picture was not read and not why.
        EXPECT_EQ(HonestRefusalOf([&] { HonestPdfCodes::ReadPicture(row.bytes); }), HonestUnreadText);
    }
}

TEST(HonestPdfCodesRules, APictureOfExactlyThePixelCapIsRead)
{
    // 8192 × 4096 is 33554432 pixels, the cap itself. One more row, as in the refused PNG above,
    // is already too many.
    const Bytes png = Orvane::Rendering::PngWriter::Encode(FilledRaster(8192, 4096, 0xFFFFFFFF), true);
    EXPECT_TRUE(HonestPdfCodes::ReadPicture(png).Blank);
}

TEST_F(HonestPdfCodesTest, PagesMapEachCodeToThePagesItStoodOnDrawnAsVectorsOrAsPictures)
{
    const std::string a = HonestCodeNumbered(1);
    const std::string b = HonestCodeNumbered(2);
    const std::string c = HonestCodeNumbered(3);
    const std::string word = "NOT-A-CODE";
    // The same pages go through both drawings and must give the same result, so a difference
    // points at how the symbols got onto the page.
    for (const bool asPicture : {false, true}) {
        SCOPED_TRACE(asPicture ? "pictures" : "vectors");
        const std::string path = Marked(asPicture ? "pictures.pdf" : "vectors.pdf",
            {MarkedPageOf({CodeMarks(a, 60, 60), CodeMarks(b, 300, 60)}, asPicture), MarkedPageOf({}, asPicture),
                MarkedPageOf({CodeMarks(c, 60, 60), CodeMarks(c, 60, 400)}, asPicture),
                MarkedPageOf({{SymbolMarks::Of("dataMatrix", word, 60, 60, 2), 60, 60, 2}}, asPicture),
                MarkedPageOf({CodeMarks(c, 300, 600)}, asPicture)});
        const HonestPdfCodes::Contents contents = ReadFile(path);
        EXPECT_EQ(contents.PageCount, 5);
        // Lines keep page order and repeats: the code standing twice on page 3 is listed twice
        // there and once more for page 5. The text that is no marking code is listed as well.
        EXPECT_EQ(contents.Lines, (std::vector<std::string> {a, b, c, c, word, c}));
        // Three codes and one page image. The empty page 2 has no entry, while page 4 has ink but
        // no marking code and gets a key made from its picture.
        ASSERT_EQ(contents.Pages.size(), 4U);
        const auto key = [](const std::string& text) { return Tamsel::HonestCodeRules::Parse(text, false).Value().Key(); };
        EXPECT_EQ(contents.Pages.at(key(a)), std::vector<std::int32_t> {1});
        EXPECT_EQ(contents.Pages.at(key(b)), std::vector<std::int32_t> {1});
        // Page numbers start at 1, and a page is named once even when the code stands on it twice.
        EXPECT_EQ(contents.Pages.at(key(c)), (std::vector<std::int32_t> {3, 5}));
        // Keys are sorted, and the page image is expected after the three codes; the ASSERT stops
        // the test if another key stands last.
        const auto image = contents.Pages.rbegin();
        ASSERT_TRUE(image->first.starts_with("page-image:"));
        // 11 is the length of the `page-image:` prefix, and 64 upper-case hex digits follow it.
        EXPECT_EQ(image->first.size(), 11U + 64U);
        EXPECT_EQ(image->first.find_first_not_of("0123456789ABCDEF", 11), std::string::npos);
        EXPECT_EQ(image->second, std::vector<std::int32_t> {4});
    }
}

TEST_F(HonestPdfCodesTest, EqualPagesWithoutCodesShareOnePageImageKeyAndUndecodablePagesAreNoFault)
{
    const std::string a = HonestCodeNumbered(4);
    PlacedSymbol broken = CodeMarks(HonestCodeNumbered(5), 60, 60);
    // Half the modules gone: still ink, never a text.
    broken.Marks.resize(broken.Marks.size() / 2);
    // Plain ink without a symbol. The page is used twice, so its two pictures are equal and must
    // fall under one key.
    const MarkedPage square = MarkedPageOf({{{DarkRect {100, 100, 80, 80}}, 100, 100, 80}}, false);
    const std::string path =
        Marked("mixed.pdf", {square, MarkedPageOf({CodeMarks(a, 60, 60)}, false), square, MarkedPageOf({broken}, false)});
    const HonestPdfCodes::Contents contents = ReadFile(path);
    EXPECT_EQ(contents.Lines, std::vector<std::string> {a});
    // The code of page 2, the square shared by pages 1 and 3, and the broken symbol of page 4.
    ASSERT_EQ(contents.Pages.size(), 3U);
    std::vector<std::vector<std::int32_t>> imagePages;
    for (const auto& [key, pages] : contents.Pages) {
        if (key.starts_with("page-image:")) {
            imagePages.push_back(pages);
        }
    }
    // Page image keys come from the picture, so their order cannot be foretold; sorting by page
    // numbers makes the comparison stable.
    std::sort(imagePages.begin(), imagePages.end());
    EXPECT_EQ(imagePages, (std::vector<std::vector<std::int32_t>> {{1, 3}, {4}}));
}

TEST_F(HonestPdfCodesTest, AStopEndsTheFileBetweenPagesOrInsideOneWithNoPartialResult)
{
    const std::string path = Marked("three.pdf",
        {MarkedPageOf({CodeMarks(HonestCodeNumbered(6), 60, 60)}, false), MarkedPageOf({CodeMarks(HonestCodeNumbered(7), 60, 60)}, false),
            MarkedPageOf({CodeMarks(HonestCodeNumbered(8), 60, 60)}, false)});
    {
        std::stop_source stop;
        // Stopped before the call, so the file must be given up without a page being asked for by
        // the test.
        stop.request_stop();
        EXPECT_THROW(ReadFile(path, stop.get_token()), Tamsel::CancelledError);
    }
    std::stop_source stop;
    std::atomic<int> pagesRead = 0;
    WrapReader([&](const HonestPdfCodes::GreyPicture& picture, int threshold, const HonestPdfCodes::SymbolReader& own) {
        // The stop comes while the second page is being read.
        if (++pagesRead == 2) {
            stop.request_stop();
        }
        // The page is still read to the end after the stop, so the stop has to be noticed once the
        // reader returns, and the finished pages are dropped with it.
        return own(picture, threshold);
    });
    EXPECT_THROW(ReadFile(path, stop.get_token()), Tamsel::CancelledError);
    // The third page never reached the reader.
    EXPECT_EQ(pagesRead, 2);
}

TEST_F(HonestPdfCodesTest, APdfThatKillsThePageProgramCostsOnlyTheChild)
{
    const std::string path = Marked("one.pdf", {MarkedPageOf({CodeMarks(HonestCodeNumbered(9), 60, 60)}, false)});
    // Facts come from the real program; the child that draws the pages dies as Poppler would on a hostile file.
    const std::string fake = folder.Write("crashing-pdf-program",
        "#!/bin/sh\nif [ \"$1\" = --grey ]; then kill -SEGV $$; fi\nexec '" + Orvane::Platform::KnownFolders::Program()
            + "/ziver-quorin-pdf' \"$@\"\n");
    ::chmod(fake.c_str(), 0700);
    // The script kills itself when its first argument is `--grey` and otherwise becomes the real
    // program with the same arguments, so opening the file works and drawing its pages does not.
    Tamsel::PdfPages::Use({fake, std::chrono::milliseconds(20000)});
    EXPECT_EQ(HonestRefusalOf([&] { ReadFile(path); }), "Не удалось обработать PDF.");
    // Back to the real program: the same file now reads well, which shows that the refusal came
    // from the dead child and that this process goes on working.
    Tamsel::PdfPages::Use({});
    EXPECT_EQ(ReadFile(path).Lines, std::vector<std::string> {HonestCodeNumbered(9)});
    // Here the file itself is at fault, and the text differs from the one for a crashed child.
    EXPECT_EQ(HonestRefusalOf([&] { ReadFile(folder.Write("broken.pdf", "%PDF-1.7\nnothing a reader could use\n")); }),
        "Не удалось открыть этот PDF. Сохраните его заново (например, «Печать → Сохранить как PDF») и попробуйте "
        "ещё раз.");
}

TEST_F(HonestPdfCodesTest, TheTwoThousandPageLimitIsBehindThePageServicesOwn)
{
    // 300 pages are over the page service's 256 but under two thousand, so the text tells which of
    // the two limits answered.
    const std::string path = Marked("long.pdf", std::vector<MarkedPage>(300, MarkedPageOf({}, false)));
    EXPECT_EQ(HonestRefusalOf([&] { ReadFile(path); }), "PDF должен содержать от 1 до 256 страниц.");
}

TEST(HonestPdfCodesMarketLabels, PageCodesMapStoreKeysToTheTextsOnTheLabelPicture)
{
    const std::string code = HonestCodeNumbered(10);
    const Bytes png = Orvane::Rendering::PngWriter::Encode(CodeRaster(code), true);
    const auto label = [](const Bytes& picture) {
        Orvane::Core::Json document;
        // The list holds one object, an image element with its bytes in Base64, so the label has a
        // single picture to search.
        document["elements"] = Orvane::Core::Json::array({{{"type", "image"}, {"imageMime", "image/png"}, {"imageBase64", Orvane::Core::Base64::Encode(picture)}}});
        return document;
    };
    const Tamsel::IntegrationZiverPrint pages;
    const auto found = pages.PageCodes(label(png), false);
    ASSERT_EQ(found.size(), 1U);
    // The map goes from the key under which a code is stored to its full text, separator and tail
    // included.
    EXPECT_EQ(found.begin()->first, Tamsel::HonestCodeRules::Parse(code, false).Value().Key());
    EXPECT_EQ(found.begin()->second, code);

    const Bytes wordPng = Orvane::Rendering::PngWriter::Encode(SymbolRaster("dataMatrix", "NOT-A-CODE"), true);
    // The flag decides what a label without a marking code means: with true the result is empty,
    // with false the call refuses.
    EXPECT_TRUE(pages.PageCodes(label(wordPng), true).empty());
    EXPECT_NE(HonestRefusalOf([&] { pages.PageCodes(label(wordPng), false); }), "");
}

}
