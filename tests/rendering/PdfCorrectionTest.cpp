// The page-box correction: the update it appends to the document writer's output and to hand-written files,
// and its refusals of damaged, foreign and over-large files.
#include "PdfCorrectionTestFiles.h"

#include "support/TextBytes.h"

#include "rendering/geometry/WriterNumber.h"
#include "rendering/pdf/CancelledError.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using namespace PdfCorrectionTestFiles;
using namespace SceneDrawingTestScenes;
using PdfTestSupport::CodeOf;
using Tamsel::ControlledPdfFile;
using Tamsel::PdfPageSize;

// Neither side is a whole number of points (about 164.41 by 113.39), so the writer's rounded page
// differs from this size and the correction has something to change.
const PdfPageSize LabelPage {58 * Mm, 40 * Mm};

std::unique_ptr<Tamsel::Scene> BoxScene(double widthPt, double heightPt)
{
    return MakeScene({.WidthPt = widthPt,
        .HeightPt = heightPt,
        .Paths = {Fill("box", RectSvg(10, 10, 30, 20))},
        .Order = {"box"}});
}

std::string WrittenLabel()
{
    const auto scene = BoxScene(LabelPage.Width, LabelPage.Height);
    return FromWriter({scene.get()});
}

// Three pages, the page tree and a content stream that mentions "/Type /Page"; /Size 10.
std::vector<std::string> ThreePages()
{
    // Objects are numbered by position from 1: the catalog is 1, the page tree 2, the pages 3 to
    // 5, their streams 6 to 8 and the creator entry 9. Counting object 0 makes ten, so the first
    // new object gets number 10.
    return {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        PageBody(6), PageBody(7), PageBody(8), Stream("% /Type /Page\n0 0 0 rg"), Stream("0 0 1 rg"),
        Stream("1 0 0 rg"), "<< /Creator (hand) >>"};
}

TEST(PdfCorrection, WrittenPagesGetTheExactBoxAndAShiftByTheChangeInHeight)
{
    const std::string original = WrittenLabel();
    // The written page is the label rounded up to whole points.
    const std::string writtenHeight = Find(original, R"(/MediaBox \[0 0 [\d.]+ ([\d.]+)\])");
    ASSERT_EQ(writtenHeight, "114");
    const std::string corrected = Corrected(original, {LabelPage});

    ASSERT_EQ(corrected.substr(0, original.size()), original) << "the written bytes stay as they are";
    const std::string update = corrected.substr(original.size());
    // The y axis of a PDF page starts at the bottom edge, so a page that loses height needs its
    // content moved down by the same amount to keep its distance from the top: 113.385826772 - 114
    // = -0.614173228.
    EXPECT_NE(update.find("/MediaBox [0 0 164.409448819 113.385826772]"), std::string::npos) << update;
    const std::string shift
        = "q\n1 0 0 1 0 " + Orvane::Rendering::Geometry::WriterNumber(LabelPage.Height - std::stod(writtenHeight)) + " cm\n";
    EXPECT_NE(update.find("<< /Length " + std::to_string(shift.size()) + " >>\nstream\n" + shift + "endstream\n"),
        std::string::npos)
        << update;

    const PdfTestSupport::OpenedPdf pdf = PdfTestSupport::Open(TestSupport::BytesOf(corrected));
    ASSERT_EQ(pdf.Pages(), 1);
    // In PDF a page that states no crop, bleed or trim box takes them from its media box. The
    // tolerance is half a unit of the ninth decimal, the most that the number text can be off.
    for (const auto box : {poppler::media_box, poppler::crop_box, poppler::bleed_box, poppler::trim_box}) {
        const PdfTestSupport::Box read = pdf.PageBox(0, box);
        EXPECT_NEAR(read.Width, LabelPage.Width, 5e-10) << box;
        EXPECT_NEAR(read.Height, LabelPage.Height, 5e-10) << box;
    }
}

// Each page keeps its object number and gets two new streams around its old one: "q" with the
// shift before it and "Q" after it, so the saved graphics state is restored. Three pages thus use
// 10 to 15. The old height is 50, so 60.5 gives a shift of 10.5 and a stream of 20 bytes: 2 for
// "q" and its line feed, 10 for "1 0 0 1 0 ", 4 for the number and 4 for " cm" and its line feed.
TEST(PdfCorrection, ThreePagesGetNewObjectsFromSizeOnAndATrailerThatLinksBack)
{
    const std::string original = HandWritten(ThreePages());
    const std::string oldXref = Find(original, R"(startxref\n(\d+)\n%%EOF\n$)");
    const std::string corrected = Corrected(original, {{100, 60.5}, {200, 50}, {100, 49.25}});
    const std::string update = corrected.substr(original.size());

    EXPECT_EQ(update.substr(0, 1), "\n");
    EXPECT_NE(update.find("3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 60.5] /Contents [10 0 R 6 0 R 11 0 "
                          "R] >>\nendobj\n10 0 obj\n<< /Length 20 >>\nstream\nq\n1 0 0 1 0 10.5 cm\nendstream\nendobj\n"
                          "11 0 obj\n<< /Length 2 >>\nstream\nQ\nendstream\nendobj\n"),
        std::string::npos)
        << update;
    EXPECT_NE(update.find("/MediaBox [0 0 200 50] /Contents [12 0 R 7 0 R 13 0 R]"), std::string::npos);
    EXPECT_NE(update.find("/MediaBox [0 0 100 49.25] /Contents [14 0 R 8 0 R 15 0 R]"), std::string::npos);
    EXPECT_NE(update.find("14 0 obj\n<< /Length 21 >>\nstream\nq\n1 0 0 1 0 -0.75 cm\n"), std::string::npos);

    // One subsection of one entry per new object, in ascending number, each pointing at its object.
    const std::size_t xrefAt = corrected.rfind("\nxref\n") + 1;
    // The search above cannot stop at "startxref", where no line feed stands before the x. Five
    // bytes step over the keyword and its line feed.
    std::size_t at = xrefAt + 5;
    for (const int object : {3, 4, 5, 10, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE(object);
        ASSERT_EQ(corrected.substr(at, std::to_string(object).size() + 3), std::to_string(object) + " 1\n");
        at += std::to_string(object).size() + 3;
        // An entry is 20 bytes wide, ten digits of offset and these ten. PDF readers rely on that
        // fixed width to find an entry by its number.
        ASSERT_EQ(corrected.substr(at + 10, 10), " 00000 n \n");
        const std::size_t offset = std::stoul(corrected.substr(at, 10));
        EXPECT_EQ(corrected.substr(offset, std::to_string(object).size() + 6), std::to_string(object) + " 0 obj");
        at += 20;
    }
    // /Size is one above the highest object number, 15. /Prev names the old table, through which a
    // reader finds the objects that were not written anew.
    EXPECT_EQ(corrected.substr(at), "trailer\n<< /Size 16 /Root 1 0 R  /Prev " + oldXref + " >>\nstartxref\n"
            + std::to_string(xrefAt) + "\n%%EOF\n");

    const PdfTestSupport::OpenedPdf pdf = PdfTestSupport::Open(TestSupport::BytesOf(corrected));
    ASSERT_EQ(pdf.Pages(), 3);
    EXPECT_DOUBLE_EQ(pdf.PageBox(1, poppler::media_box).Width, 200);
    EXPECT_DOUBLE_EQ(pdf.PageBox(2, poppler::trim_box).Height, 49.25);
}

TEST(PdfCorrection, AnUnchangedHeightShiftsByZero)
{
    const std::string corrected = Corrected(HandWritten({"<< /Type /Catalog /Pages 2 0 R >>",
                                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", PageBody(4), Stream("")}),
        {{100, 50}});
    // The shift is written even when it is zero; with its one-digit number the stream has 17
    // bytes.
    EXPECT_NE(corrected.find("<< /Length 17 >>\nstream\nq\n1 0 0 1 0 0 cm\nendstream"), std::string::npos);
}

TEST(PdfCorrection, TheDrawingKeepsItsPlaceAtTheTopLeftCorner)
{
    // A band over the top 10 points of a page 90 points high, corrected to 100 points.
    const std::string corrected = Corrected(HandWritten({"<< /Type /Catalog /Pages 2 0 R >>",
                                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                PageBody(4, "[0 0 100 90]"), Stream("0 0 0 rg 0 80 100 10 re f")}),
        {{100, 100}});
    // At 72 dots per inch one pixel is one point. The band lies at y 80 to 90, and the shift of
    // 100 - 90 = 10 takes it to 90 to 100, the top ten rows of the image. Without the shift it
    // would fill rows 10 to 19, and the checks at 1, 8 and 12 would fail.
    const poppler::image page = PdfTestSupport::Open(TestSupport::BytesOf(corrected)).Render(0, 72);
    ASSERT_EQ(page.height(), 100);
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 50, 1), 0xff000000u);
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 50, 8), 0xff000000u);
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 50, 12), 0xffffffffu);
    EXPECT_EQ(PdfTestSupport::PixelAt(page, 50, 95), 0xffffffffu);
}

TEST(PdfCorrection, PagesAndSizesMustAgreeInNumber)
{
    const std::string original = HandWritten(ThreePages());
    EXPECT_EQ(CodeOf([&] { Corrected(original, {{1, 1}, {1, 1}}); }), "PDF_CONTROLLED_STRUCTURE");
    EXPECT_EQ(CodeOf([&] { Corrected(original, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}); }), "PDF_CONTROLLED_STRUCTURE");
    // An empty list of sizes is refused with a different code from a list of the wrong length.
    EXPECT_EQ(CodeOf([&] { Corrected(original, {}); }), "OUTPUT_LIMIT");
}

TEST(PdfCorrection, PagesWithoutAPlainBoxOrASingleContentsAreRefused)
{
    // The shift is the new height less the old one, which needs a readable box with its corner at
    // 0 0 and a positive size. The new contents array is built around one stream reference, so a
    // page that already has an array, or has no contents, is refused too.
    for (const std::string& page : {
             std::string("<< /Type /Page /MediaBox [0 0 100 50] /Contents [4 0 R 5 0 R] >>"),
             PageBody(4, "[10 0 100 50]"),
             PageBody(4, "[0 0 -100 50]"),
             PageBody(4, "[0 0 100 1.2.3]"),
             std::string("<< /Type /Page /Contents 4 0 R >>"),
             std::string("<< /Type /Page /MediaBox [0 0 100 50] >>"),
         }) {
        SCOPED_TRACE(page);
        const std::string pdf = HandWritten({"<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page, Stream(""), Stream("")});
        EXPECT_EQ(CodeOf([&] { Corrected(pdf, {{100, 50}}); }), "PDF_CONTROLLED_PAGE_STRUCTURE");
    }
}

// One way to spoil a good file: Apply gets the intact bytes and returns the spoilt ones, and Code
// is the refusal they must lead to.
struct Damage {
    const char* Name;
    std::function<std::string(const std::string&)> Apply;
    const char* Code;
    // Objects are looked at once the update has begun: its first line feed is written then.
    std::int64_t Written = 0;
};

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    // Throwing here keeps a row whose text is not found from quietly testing an undamaged file.
    if (at == std::string::npos) {
        throw std::runtime_error("not in the file: " + from);
    }
    return text.replace(at, from.size(), to);
}

std::string WithStartXref(const std::string& pdf, const std::string& value)
{
    // The number stands behind the table and the objects, so replacing it moves none of the
    // offsets they are found by.
    return ReplaceFirst(pdf, "startxref\n" + Find(pdf, R"(startxref\n(\d+)\n)"), "startxref\n" + value);
}

TEST(PdfCorrection, DamagedFilesAreRefused)
{
    const std::string original = WrittenLabel();
    // The position of the table and the count of its entries are taken from the file itself, so
    // the replacements below do not depend on how many objects the writer emits.
    const std::size_t table = original.rfind("\nxref\n") + 1;
    const std::string size = "/Size " + Find(original, R"(/Size (\d+))");
    const std::string subsection = "xref\n0 " + Find(original, R"(/Size (\d+))");
    const Damage damages[] = {
        {"cut inside %%EOF", [](const std::string& pdf) { return pdf.substr(0, pdf.size() - 3); },
            "PDF_CONTROLLED_STRUCTURE"},
        {"cut before startxref", [](const std::string& pdf) { return pdf.substr(0, pdf.rfind("startxref")); },
            "PDF_CONTROLLED_STRUCTURE"},
        {"cut in half", [](const std::string& pdf) { return pdf.substr(0, pdf.size() / 2); },
            "PDF_CONTROLLED_STRUCTURE"},
        {"bytes after %%EOF", [](const std::string& pdf) { return pdf + "% more\n"; }, "PDF_CONTROLLED_STRUCTURE"},
        {"startxref at the header", [](const std::string& pdf) { return WithStartXref(pdf, "0"); },
            "PDF_CONTROLLED_STRUCTURE"},
        {"startxref one byte off", [table](const std::string& pdf) { return WithStartXref(pdf, std::to_string(table + 1)); },
            "PDF_CONTROLLED_STRUCTURE"},
        {"startxref beyond the end", [](const std::string& pdf) { return WithStartXref(pdf, "99999999"); },
            "PDF_CONTROLLED_STRUCTURE"},
        {"trailer without /Size", [](const std::string& pdf) { return ReplaceFirst(pdf, "/Size", "/Sise"); },
            "PDF_CONTROLLED_STRUCTURE"},
        {"garbage for the trailer",
            [](const std::string& pdf) { return ReplaceFirst(pdf, "trailer\n<<", "trailer\n(("); },
            "PDF_CONTROLLED_STRUCTURE"},
        {"/Size too large", [size](const std::string& pdf) { return ReplaceFirst(pdf, size, "/Size 1000001"); },
            "OPERATION_STAGING_CAP"},
        {"/Size below the table", [size](const std::string& pdf) {
                return ReplaceFirst(pdf, size, "/Size " + std::to_string(std::stoi(size.substr(6)) - 1));
            },
            "PDF_CONTROLLED_STRUCTURE"},
        {"malformed subsection", [subsection](const std::string& pdf) { return ReplaceFirst(pdf, subsection, "xref\n0  7"); },
            "PDF_CONTROLLED_STRUCTURE"},
        {"malformed entry", [](const std::string& pdf) { return ReplaceFirst(pdf, " 00000 n \n", " 0000x n \n"); },
            "PDF_CONTROLLED_STRUCTURE"},
        {"entry at the table",
            [table](const std::string& pdf) {
                // Ten digits with leading zeros keep the width of the entry, so nothing after it
                // moves and only the offset is wrong. The first " 00000 n \n" belongs to the first
                // entry in use, and the ten bytes before it are its offset.
                char entry[16];
                std::snprintf(entry, sizeof entry, "%010zu", table);
                return ReplaceFirst(pdf, pdf.substr(pdf.find(" 00000 n \n") - 10, 10), entry);
            },
            "PDF_CONTROLLED_STRUCTURE"},
        {"entry at another object",
            [](const std::string& pdf) {
                // This offset is accepted while the table is read; the mismatch shows only when
                // the object itself is looked at. By then the first line feed of the update is in
                // the file, hence the 1 in this row.
                return ReplaceFirst(pdf, pdf.substr(pdf.find(" 00000 n \n") - 10, 10), "0000000015");
            },
            "PDF_CONTROLLED_STRUCTURE", 1},
        {"over-long line in the table",
            [subsection](const std::string& pdf) {
                return ReplaceFirst(pdf, subsection, subsection + std::string(1100, ' '));
            },
            "PDF_CONTROLLED_STRUCTURE"},
        {"empty file", [](const std::string&) { return std::string(); }, "OUTPUT_LIMIT"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        const std::string damaged = damage.Apply(original);
        TempFolder folder;
        auto file = Orvane::Platform::ReadWriteFile::CreateNew(folder.Path("in.pdf"));
        file.Write(damaged);
        // Append is called on the file directly so that its length can be checked afterwards:
        // apart from the bytes counted in Written, a refused file must not have grown.
        EXPECT_EQ(CodeOf([&] { ControlledPdfFile::Append(file, std::vector {LabelPage}, {}); }), damage.Code);
        EXPECT_EQ(file.Length(), std::int64_t(damaged.size()) + damage.Written);
    }
}

TEST(PdfCorrection, NumbersBeyondTheirTypesOverflow)
{
    const std::string original = WrittenLabel();
    // This number is above what 64 bits can hold, and 4294967296 below is 2^32, one more than 32
    // bits can. Both end in std::overflow_error, whereas 99999999 and 1000001 in the damage table
    // are representable and are refused with a code.
    EXPECT_THROW(Corrected(WithStartXref(original, "99999999999999999999"), {LabelPage}), std::overflow_error);
    const std::string size = "/Size " + Find(original, R"(/Size (\d+))");
    EXPECT_THROW(Corrected(ReplaceFirst(original, size, "/Size 4294967296"), {LabelPage}), std::overflow_error);
}

TEST(PdfCorrection, TrailingWhiteSpaceAfterTheEndIsAccepted)
{
    EXPECT_NO_THROW(Corrected(WrittenLabel() + "\r\n \n", {LabelPage}));
}

TEST(PdfCorrection, AFileOfExactly64MiBIsReadButNotExtended)
{
    const std::vector<std::string> objects {"<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", PageBody(4), Stream("")};
    // The table's offset gains digits with the padding: pad once, then take the excess off.
    const std::size_t limit = std::size_t(ControlledPdfFile::Limit);
    // Padding worked out from the short file comes out slightly too long. If the offset of the
    // table grows from three digits to eight, the file ends up five bytes over the limit, and
    // those are taken off on the next line.
    const std::size_t padding = limit - HandWritten(objects).size();
    const std::string full = HandWritten(objects, padding - (HandWritten(objects, padding).size() - limit));
    ASSERT_EQ(full.size(), std::size_t(ControlledPdfFile::Limit));
    // A file at the limit has no room for an update. White space after the end is accepted in
    // smaller files, so the extra byte in the second check is refused for the size it brings.
    EXPECT_EQ(CodeOf([&] { Corrected(full, {{100, 50}}); }), "OUTPUT_LIMIT");
    EXPECT_EQ(CodeOf([&] { Corrected(full + " ", {{100, 50}}); }), "OUTPUT_LIMIT");
}

TEST(PdfCorrection, CancellationStopsBeforeTheFirstObject)
{
    std::stop_source stop;
    // The stop is requested before the call, so the outcome does not depend on timing.
    stop.request_stop();
    EXPECT_THROW(Corrected(WrittenLabel(), {LabelPage}, stop.get_token()), Tamsel::CancelledError);
}

TEST(PdfCorrection, LinesAreBoundedAndLoseTheirCarriageReturns)
{
    struct Case {
        std::string Text;
        std::string Line;
    };
    // The bound of 8 counts the line feed: "1234567" with one is exactly 8 bytes and passes,
    // "12345678" with one is refused. All carriage returns before the line feed are dropped, and
    // the end of the file ends a line too.
    const Case cases[] = {
        {"abc\nrest", "abc"},
        {"abc\r\r\nrest", "abc"},
        {"1234567\nrest", "1234567"},
        {"abc", "abc"},
        {"", ""},
        {"12345678\n", "refused"},
        {"123456789", "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TempFolder folder;
        auto file = Orvane::Platform::ReadWriteFile::CreateNew(folder.Path("lines"));
        file.Write(c.Text);
        file.Seek(0);
        // If Line throws, the assignment is never made and this text stays, which is what the
        // refused rows expect to find.
        std::string line = "refused";
        EXPECT_EQ(CodeOf([&] { line = ControlledPdfFile::Line(file, 8); }), c.Line == "refused" ? "PDF_CONTROLLED_STRUCTURE" : "none");
        EXPECT_EQ(line, c.Line);
    }
}

}
