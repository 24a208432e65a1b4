// Every scene of the test corpus against the digest and SVG bytes recorded in data/golden (a page's
// SVG by its SHA-256): how the
// scenes are built may change, what they are may not. After a change that is meant to alter scenes,
// rewrite the files with ZQ_WRITE_GOLDEN=1 build/bin/test_rendering --gtest_filter='SceneGoldenTest.*'
// and review the difference before committing it.
#include "SceneConstructionLabels.h"
#include "SheetLabelPages.h"
#include "support/Files.h"

#include "core/digests/Sha256.h"
#include "core/json/StrictJson.h"
#include "rendering/export/SceneExport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ConstructionTests;
using Orvane::Rendering::SceneExport;

// ZQ_TEST_DATA_DIR has to be a string literal macro, because it is joined to "/golden/" at compile
// time. The closing slash lets ExpectGolden append a bare file name.
const std::string GoldenFolder = ZQ_TEST_DATA_DIR "/golden/";

bool WritingGolden()
{
    // The null test must come first, since building a std::string from a null pointer is
    // undefined. Just the exact value "1" turns recording on: "0", "true" or an empty value leaves
    // the tests comparing.
    const char* value = std::getenv("ZQ_WRITE_GOLDEN");
    return value != nullptr && std::string(value) == "1";
}

void WriteGoldenFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line ends as they are given, so the bytes read back can equal the bytes
    // compared on every platform. Truncating drops the tail of a longer earlier recording.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

// Compares with the recorded bytes, or records them when asked to.
void ExpectGolden(const std::string& fileName, const std::string& bytes)
{
    const std::string path = GoldenFolder + fileName;
    // In this mode nothing is compared, so a passing run says only that the files could be
    // written. Run again without the variable to check them.
    if (WritingGolden()) {
        WriteGoldenFile(path, bytes);
        return;
    }
    // An empty result counts as no recording, so a golden file can never be empty on purpose. The
    // assertion returns from this helper alone, and the caller goes on to its next file.
    const std::string recorded = TestSupport::ReadFileOrEmpty(path);
    ASSERT_FALSE(recorded.empty()) << "no golden file " << path;
    // Not EXPECT_EQ: a page's SVG is too long to print usefully.
    EXPECT_TRUE(recorded == bytes) << fileName << " differs from its golden file (" << bytes.size() << " bytes, "
                                   << recorded.size() << " recorded)";
}

// Drawing takes the numbers a path keeps, the files show its text: both must be the same geometry.
void ExpectKeptAsTextReads(const Geometry::Path& kept, const std::string& svg, bool evenOdd, const std::string& what)
{
    // The text carries no fill rule, so the reader is given the one that belongs to the path;
    // otherwise the last check below could fail for identical points.
    const Geometry::Path read
        = Geometry::ReadSvgPathData(svg, evenOdd ? Geometry::FillRule::EvenOdd : Geometry::FillRule::NonZero);
    EXPECT_EQ(kept.Verbs(), read.Verbs()) << what;
    // This must be an assertion: memcmp below reads as many points from both arrays as the parsed
    // path has, and would run past the end of a shorter kept one.
    ASSERT_EQ(kept.Points().size(), read.Points().size()) << what;
    // Compares bit patterns rather than values, so 0 and -0 count as different although == would
    // call them equal.
    EXPECT_EQ(std::memcmp(kept.Points().data(), read.Points().data(), read.Points().size() * sizeof(Geometry::PointF)), 0)
        << what;
    EXPECT_EQ(kept.GetFillRule(), read.GetFillRule()) << what;
}

void ExpectOutlinesAsTheirTextReads(const Tamsel::Scene& scene)
{
    for (const Tamsel::ScenePath& path : *scene.Paths()) {
        ExpectKeptAsTextReads(*path.Outline(), path.Svg, path.EvenOdd, path.ElementId);
    }
    // A scene may have no paper. The paper comes without an even-odd flag, so its outline is
    // expected to use the nonzero rule.
    if (scene.PaperSvg()) {
        ExpectKeptAsTextReads(*scene.PaperOutline(), *scene.PaperSvg(), false, "paper");
    }
}

// Checks the outlines first, then the digest, then the SVG. None of these stops the others: a
// failed assertion in a helper ends that helper only, so one run reports every difference, each
// traced with the scene's name.
void ExpectGoldenScene(const std::string& name, const Tamsel::Scene& scene)
{
    SCOPED_TRACE(name);
    ExpectOutlinesAsTheirTextReads(scene);
    // The added line end is part of the recording. The comparison is exact, so a golden digest
    // saved without it would fail.
    ExpectGolden(name + ".digest", scene.Digest() + "\n");
    const std::vector<unsigned char> svg = SceneExport::SVG(scene);
    ExpectGolden(name + ".svg", std::string(svg.begin(), svg.end()));
}

Json DocumentFile(const std::string& path) { return Orvane::Core::StrictJson::ParseDocument(TestSupport::ReadFile(path)); }

// Shapes in every style, rotated and mirrored elements, and captions beside their symbols.
Json ShapesAndTurns()
{
    Json oval = Element(1, "oval", 3, 3, 20, 12);
    oval["lineWidthMM"] = 0.4;
    oval["fill"] = Colour(0.9, 0.2, 0.1, 1);
    Json dotted = Element(2, "rectangle", 26, 3, 30, 12);
    dotted["strokeStyle"] = "dashed";
    dotted["lineCap"] = "round";
    dotted["lineWidthMM"] = 0.8;
    // Two opposite corners get unequal radii and the other two are left unset, so an exchange of
    // corners can show in the recorded scene.
    dotted["cornerTopLeftMM"] = 3;
    dotted["cornerBottomRightMM"] = 1;
    Json slanted = Element(3, "line", 3, 18, 50, 0);
    slanted["rotation"] = 12;
    slanted["lineWidthMM"] = 0.5;
    Json turned = Labels::Styled(TextElement(4, "Партия 7 · Lot 7", 40, 17, 20, 6), 8, "Inter-Medium", "right");
    turned["rotation"] = 90;
    Json code = BarcodeElement(5, "code128", "ZQ-0042", 3, 22, 30, 14);
    code["rotation"] = 180;
    return With(Document(64, 40), {oval, dotted, slanted, turned, code});
}

// Every barcode kind the program draws, captions included, three of them turned.
Json BarcodeKinds()
{
    struct Code {
        const char* kind;
        const char* value;
        double widthMM;
        double heightMM;
    };
    // The index of a row decides its element number, its place and whether it is turned. Add new
    // kinds at the end: a row inserted earlier moves all that follow and changes far more of the
    // recording than the new symbol.
    const std::vector<Code> codes{
        {"ean13", "4607001234562", 34, 20},
        {"ean8", "46012340", 24, 18},
        {"upca", "036000291452", 34, 20},
        {"upce", "01234565", 24, 18},
        {"isbn", "978-0-306-40615-7", 34, 20},
        {"issn", "0317-8471", 34, 20},
        {"code128", "ZQ-0001 abc", 40, 14},
        {"code128A", "ZQ-0001", 40, 14},
        {"code128B", "Ziver 42", 40, 14},
        {"code128C", "123456", 24, 12},
        {"gs1128", "(01)04600000000008(10)ABC", 60, 15},
        {"sscc18", "376104250021234569", 60, 15},
        {"gtin14", "00012345600012", 60, 18},
        {"interleaved2of5", "1234567890", 40, 14},
        {"code39", "ABC-123", 40, 14},
        {"code93", "CODE93", 34, 14},
        {"codabar", "A123456B", 34, 14},
        {"msi", "123456", 34, 14},
        {"pzn8", "12345678", 40, 14},
        {"pharmacode", "1234", 24, 12},
        {"dbarOmni", "09501101530003", 34, 14},
        {"dbarLimited", "00012345678905", 34, 12},
        {"dbarExpanded", "(01)04600000000008(21)ABC", 50, 14},
        {"qr", "Привет, мир", 18, 18},
        {"qrMicro", "12345", 12, 12},
        {"dataMatrix", "Ziver Quorin", 14, 14},
        {"gs1DataMatrix", "(01)04600000000008(21)ABC123(93)Ab1c", 14, 14},
        {"pdf417", "Label 42", 40, 16},
        {"aztec", "Aztec 123", 14, 14},
        {"postnet", "12345", 40, 6},
        {"planet", "12345678901", 50, 6},
        {"intelligentMail", "01234567094987654321", 60, 6},
        {"japanPost", "15400233-16-4-205", 60, 6},
        {"fimA", "A", 12, 16},
    };
    std::vector<Json> elements;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const Code& code = codes[i];
        // Lays the symbols out three to a row, with columns 70 mm and rows 28 mm apart after a 4
        // mm margin. The division i / 3 is done on whole numbers before the conversion, which
        // gives the row: i = 7 becomes element 8 in column 1 of row 2, at x = 74 and y = 60.
        Json element = BarcodeElement(static_cast<int>(i) + 1, code.kind, code.value, 4 + 70 * double(i % 3),
                                      4 + 28 * double(i / 3), code.widthMM, code.heightMM);
        // With 34 rows this picks the indices 5, 13, 21 and 29: issn is turned by 270 degrees,
        // interleaved2of5 by 180, dbarLimited by 90 and postnet by 270.
        if (i % 8 == 5) {
            element["rotation"] = 90 * double(i % 3 + 1);
        }
        elements.push_back(element);
    }
    // Adding 2 before the division rounds the number of rows up, so a last row that is not full
    // still gets its height: 34 symbols make 12 rows and a label 4 + 28 × 12 = 340 mm high. The
    // width is 4 + 3 × 70 = 214 mm.
    return With(Document(214, 4 + 28 * double((codes.size() + 2) / 3)), elements);
}

// Text in each style the engine draws itself: synthetic bold and italic, lines under and through,
// letter spacing, line spacing, shrinking to the frame, no wrapping, the vertical alignments.
Json TextStyles()
{
    Json bold = Labels::Styled(TextElement(1, "Синтетический полужирный", 2, 2, 60, 6), 9, "Inter-Regular");
    bold["bold"] = true;
    Json italic = Labels::Styled(TextElement(2, "Наклонный Italic 123", 2, 9, 60, 6), 9, "Inter-Regular");
    italic["italic"] = true;
    Json lines = Labels::Styled(TextElement(3, "Подчёркнутый и зачёркнутый", 2, 16, 60, 6), 9, "Inter-Medium");
    lines["underline"] = true;
    lines["strikethrough"] = true;
    lines["foreground"] = Colour(0.1, 0.3, 0.8, 1);
    Json spaced = Labels::Styled(TextElement(4, "Р А З Р Я Д К А", 2, 23, 60, 6), 8, "Inter-Regular", "right");
    spaced["kerningPt"] = 1.5;
    // The line feeds give three lines whatever the frame's width, so the line spacing and the
    // bottom alignment have something to act on.
    Json leading
        = Labels::Styled(TextElement(5, "Первая строка\nВторая строка\nТретья", 64, 2, 40, 20), 7, "Inter-Regular");
    leading["lineSpacing"] = 2.0;
    leading["verticalAlignment"] = "bottom";
    Json shrunk = Labels::Styled(
        TextElement(6, "Длинное название товара, которое не помещается в рамку", 64, 24, 40, 8), 14, "Inter-SemiBold");
    shrunk["shrinkToFit"] = true;
    Json single = Labels::Styled(TextElement(7, "Одна строка без переноса слов", 2, 31, 30, 6), 8, "Inter-Regular");
    single["wraps"] = false;
    single["verticalAlignment"] = "middle";
    return With(Document(106, 40), {bold, italic, lines, spaced, leading, shrunk, single});
}

using SceneGoldenTest = ConstructionTest;

TEST_F(SceneGoldenTest, LabelScenesKeepTheirRecordedDigestsAndSvg)
{
    // Both documents lie outside this test's data folder, in the data of the core and the
    // application, so editing either of them changes a recording here.
    const std::string core = ZQ_TEST_DATA_DIR "/../../core/data/documents/valid-label.json";
    const std::string app = ZQ_TEST_DATA_DIR "/../../app/data/label.ov";
    // The first member is also the stem of the two golden files, so renaming an entry means
    // renaming its .digest and .svg. The second is a function, so a document is built or read only
    // when its turn comes; the lambdas refer to the two paths above, which outlive the list.
    const std::vector<std::pair<std::string, std::function<Json()>>> corpus{
        {"product", Labels::Product},
        {"shipping", Labels::Shipping},
        {"chinese", Labels::Chinese},
        {"shapes-and-turns", ShapesAndTurns},
        {"barcode-kinds", BarcodeKinds},
        {"text-styles", TextStyles},
        {"valid-label", [&] { return DocumentFile(core); }},
        {"app-label", [&] { return DocumentFile(app); }},
    };
    for (const auto& [name, document] : corpus) {
        // The pointer that Scene returns is a temporary, but it lives until the whole call has
        // ended, so the reference passed on stays valid.
        ExpectGoldenScene(name, *Scene(document()));
    }
}

TEST_F(SceneGoldenTest, SheetPagesKeepTheirRecordedDigestsAndSvg)
{
    using namespace SheetLabelPages;
    Builder builder;
    std::vector<std::unique_ptr<Tamsel::Scene>> labels;
    // Even numbers carry an EAN-13 and odd ones a Data Matrix, which is why labels 0 and 1 stand
    // for the two kinds below.
    for (int i = 0; i < PerPage; ++i) {
        labels.push_back(builder.Label(ValuesOf(i, i % 2 == 0 ? Code::Ean13 : Code::DataMatrix)));
    }
    ExpectGoldenScene("sheet-label-ean13", *labels[0]);
    ExpectGoldenScene("sheet-label-datamatrix", *labels[1]);
    // A page's SVG runs to megabytes: its SHA-256 stands for it.
    const auto page = Builder::Page([&](int i) -> const Tamsel::Scene& { return *labels[i]; });
    Orvane::Core::Sha256 svg;
    svg.Update(SceneExport::SVG(*page));
    ExpectGolden("sheet-page.svg.sha256", svg.Final() + "\n");
    // The hash cannot say which path went wrong, so the page's outlines are compared with their
    // texts one by one as well.
    ExpectOutlinesAsTheirTextReads(*page);
}

}
