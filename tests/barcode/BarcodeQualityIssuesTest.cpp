// The findings of the barcode quality checks on labels with known problems, and on the same labels
// with the problems fixed.
#include "barcode/BarcodeRules.h"

#include "BarcodeQualityFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace BarcodeQualityFixtures;
using Tamsel::BarcodeRuleKind;

// Runs the whole barcode check over small label documents and compares the findings, in order,
// with literal ones. The fixtures build the elements, and ExpectFindings matches element, rule,
// level, message and measured value. Table tests cover labels with a problem beside their repaired
// twin and content refused before encoding. The remaining tests cover encoder failures, label
// shapes, overlaps found through a fake ink probe or left undecided without one, skipped elements,
// issue codes and missing callbacks.
struct Expected {
    BarcodeRuleKind rule;
    std::string level;
    std::string message;
    std::optional<double> value = std::nullopt;
};

// Compares position by position, so the order of findings is part of the expectation. All findings
// must belong to one element, "b" unless told otherwise; an empty expected list demands a label
// without findings.
void ExpectFindings(const std::vector<Tamsel::BarcodeIssue>& actual, const std::vector<Expected>& expected,
    const std::string& elementId = "b")
{
    // Ends only this helper, not the calling test, so later table rows still run; it also keeps
    // the indexing below in range.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("finding " + std::to_string(i));
        EXPECT_EQ(actual[i].ElementId(), elementId);
        EXPECT_EQ(actual[i].Rule(), expected[i].rule);
        EXPECT_EQ(actual[i].Level(), expected[i].level);
        EXPECT_EQ(actual[i].Message(), expected[i].message);
        // A value must be present exactly when one is expected, so leaving it out of a row asserts
        // that the finding carries none. Being fatal, the check also protects the dereference
        // below.
        ASSERT_EQ(actual[i].PhysicalValue().has_value(), expected[i].value.has_value());
        if (expected[i].value) {
            EXPECT_NEAR(*actual[i].PhysicalValue(), *expected[i].value, 1e-9);
        }
    }
}

// One label in two states, both checked at the same dpi: the first must give exactly the listed
// findings, the second none.
struct LabelCase {
    const char* name;
    int dpi;
    Json problem;
    Json fixed;
    std::vector<Expected> findings;
};

const std::string LeftQuietZone = "У штрихкода нет пустого поля у левого края: сканер может не прочитать";
const std::string RightQuietZone = "У штрихкода нет пустого поля у правого края: сканер может не прочитать";

// Barcode encodes the value to size the frame, so a value the encoder refuses cannot be passed to
// it. The GS1 128 row therefore sizes a Code 128 first and switches the kind afterwards. PZN, SSCC
// and POSTNET values of the wrong length still encode and end in warnings.
std::vector<LabelCase> LabelCases()
{
    // Edge rows, at module 0.33: the symbol is 29.04 mm wide with bars from 3.3 to 25.74. At x =
    // -2 the bars start at 1.3, so only the quiet zone is lost; at x = -5 they start at -1.7, an
    // error whose value is still the zone's 5 mm. Module rows: a dot at 203 dpi is 25.4 / 203 =
    // 0.1251 mm, so 0.25 falls just short of two dots although the message rounds it to 2,0. At
    // 600 dpi 0.09 exceeds two dots, so the kind's own minimum decides.
    return {
        {"quiet zone over the left edge, bars on the label", 203, Code128("b", -2, 20, 0.33),
            Code128("b", 0, 20, 0.33),
            {{BarcodeRuleKind::LeftEdge, "warning", LeftQuietZone, 2},
                {BarcodeRuleKind::LeftEdge, "warning", LeftQuietZone, 0}}},
        {"bars cut by the left edge", 203, Code128("b", -5, 20, 0.33), Code128("b", 5, 20, 0.33),
            {{BarcodeRuleKind::LeftEdge, "error", "Штрихкод обрезан левым краем этикетки", 5}}},
        {"quiet zone over the right edge", 203, Code128("b", 72, 20, 0.33), Code128("b", 70, 20, 0.33),
            {{BarcodeRuleKind::RightEdge, "warning", RightQuietZone, 72 + 88 * 0.33 - 100},
                {BarcodeRuleKind::RightEdge, "warning", RightQuietZone, 0}}},
        {"bars cut by the bottom edge", 203, Code128("b", 30, 45, 0.33), Code128("b", 30, 40, 0.33),
            {{BarcodeRuleKind::BottomEdge, "error", "Штрихкод обрезан нижним краем этикетки", 5}}},
        {"module below one printer dot", 203, Code128("b", 30, 20, 0.1), Code128("b", 30, 20, 0.33),
            {{BarcodeRuleKind::ModuleTooSmall, "error", "Модуль 0,1 мм тоньше одной точки принтера при 203 dpi",
                0.1}}},
        {"module of two dots, just under", 203, Code128("b", 30, 20, 0.25), Code128("b", 30, 20, 0.26),
            {{BarcodeRuleKind::ModuleSmall, "warning",
                "Модуль 0,25 мм — 2,0 точки принтера при 203 dpi, надёжно от 2 точек (0,251 мм)", 0.25}}},
        {"module under the kind's recommendation", 600, Code128("b", 30, 20, 0.15), Code128("b", 30, 20, 0.19),
            {{BarcodeRuleKind::ModuleSmall, "warning", "Модуль 0,15 мм: рекомендуется не менее 0,19 мм", 0.15}}},
        {"module under half the recommendation", 600, Code128("b", 30, 20, 0.09), Code128("b", 30, 20, 0.2),
            {{BarcodeRuleKind::ModuleTooSmall, "error", "Модуль 0,09 мм слишком мал: для этого вида минимум 0,095 мм",
                0.09}}},
        {"bars too low under a caption", 203, With(Code128("b", 30, 20, 0.33, 5), "showHumanReadable", true),
            With(Code128("b", 30, 20, 0.33, 12), "showHumanReadable", true),
            {{BarcodeRuleKind::BarsTooLow, "warning", "Недостаточная высота штрихов", 5 - 11 / 2.834645669291339}}},
        {"EAN-13 above 200 %", 203, Barcode("b", "ean13", "5901234123457", 10, 2, 0.7, 55),
            Barcode("b", "ean13", "5901234123457", 10, 5, 0.33, 50),
            {{BarcodeRuleKind::RetailMagnification, "warning", "Масштаб EAN/UPC вне 80–200%", 0.7 / 0.33}}},
        {"GS1 128 without identifiers", 203, With(Code128("b", 30, 20, 0.33), "kind", "gs1128"),
            Barcode("b", "gs1128", "(01)09501101530003", 10, 20, 0.33),
            {{BarcodeRuleKind::InvalidValue, "error",
                "Нужны идентификаторы GS1 в скобках, например (01)04600000000008"}}},
        {"GS1 DataMatrix that lost its separator", 203,
            Barcode("b", "gs1DataMatrix", "010460000000000821ABC12391Ab1c", 30, 20, 0.4),
            Barcode("b", "gs1DataMatrix", "(01)04600000000008(21)ABC123(91)Ab1c", 30, 20, 0.4),
            {{BarcodeRuleKind::Gs1SeparatorLost, "warning",
                "Возможно, потерян разделитель GS после (21). Вставьте код заново из файла или со сканера"}}},
        {"PZN of six digits", 203, Barcode("b", "pzn8", "123456", 10, 20, 0.33),
            Barcode("b", "pzn8", "1234567", 10, 20, 0.33),
            {{BarcodeRuleKind::PznLength, "warning", "Проверьте длину содержимого «pzn8»"}}},
        {"SSCC of sixteen digits", 203, Barcode("b", "sscc18", "1234567890123456", 10, 20, 0.33),
            Barcode("b", "sscc18", "12345678901234567", 10, 20, 0.33),
            {{BarcodeRuleKind::SsccLength, "warning", "Проверьте длину содержимого «sscc18»"}}},
        {"POSTNET of four digits", 203, Barcode("b", "postnet", "1234", 10, 20, 0.4),
            Barcode("b", "postnet", "12345", 10, 20, 0.4),
            {{BarcodeRuleKind::EncoderWarning, "warning",
                 "Код отступает от стандарта: проверьте сканером, читается ли он"},
                {BarcodeRuleKind::PostnetLength, "warning", "Проверьте длину содержимого «postnet»"}}},
    };
}

TEST(BarcodeQualityIssuesTest, LabelsWithKnownProblemsGiveTheirFindingsAndNoneWhenFixed)
{
    for (const LabelCase& row : LabelCases()) {
        SCOPED_TRACE(row.name);
        {
            // The inner block ends this trace before the next one starts; otherwise a failure in
            // the repaired label would be reported under both words.
            SCOPED_TRACE("problem");
            ExpectFindings(Issues(Document({row.problem}), row.dpi), row.findings);
        }
        SCOPED_TRACE("fixed");
        ExpectFindings(Issues(Document({row.fixed}), row.dpi), {});
    }
}

// The elements are written out by hand because the Barcode fixture would encode the value first,
// and these values are meant to be stopped before that.
TEST(BarcodeQualityIssuesTest, ContentThatTheKindCannotTakeEndsTheElementBeforeEncoding)
{
    struct Row {
        const char* kind;
        const char* value;
        std::vector<Expected> findings;
    };
    // Content rules can add up: "12a" is both non-numeric and of odd length, so it gives two
    // findings, while "123" gives only the second. Lowercase letters lie above ASCII 95, which
    // Code 128 A refuses, and a tab is 9, below the 32 where Code 128 B starts.
    const std::vector<Row> rows = {
        {"opc", "123456", {{BarcodeRuleKind::UnsupportedOPC, "error", "OPC: кодирование не поддерживается"}}},
        {"code128", "", {{BarcodeRuleKind::EmptyValue, "error", "Введите содержимое штрихкода"}}},
        {"code128C", "12a",
            {{BarcodeRuleKind::NumericOnly, "error", "Для «code128C» допустимы только цифры"},
                {BarcodeRuleKind::Code128CEvenDigits, "error", "Code 128 C: нужно чётное количество цифр"}}},
        {"code128C", "123", {{BarcodeRuleKind::Code128CEvenDigits, "error", "Code 128 C: нужно чётное количество цифр"}}},
        {"code128", "Привет",
            {{BarcodeRuleKind::Code128Characters, "error",
                "Code 128 не поддерживает русские буквы. Используйте QR или Data Matrix"}}},
        {"code128A", "abc",
            {{BarcodeRuleKind::Code128ACharacters, "error", "Code 128 A: допустимы только символы ASCII 0–95"}}},
        {"code128B", "a\tb",
            {{BarcodeRuleKind::Code128BCharacters, "error", "Code 128 B: допустимы только символы ASCII 32–127"}}},
        {"ean13", "59012341234x", {{BarcodeRuleKind::NumericOnly, "error", "Для «ean13» допустимы только цифры"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.value);
        // The frame is far too small for any symbol: had the element been laid out, that would show.
        const Json element = {{"id", "b"}, {"kind", row.kind}, {"barcodeValue", row.value}, {"xMM", 0}, {"yMM", 0},
            {"widthMM", 0.5}, {"heightMM", 0.5}};
        ExpectFindings(Issues(Document({element})), row.findings);
    }
}

TEST(BarcodeQualityIssuesTest, EncodingFailuresBecomeOneErrorWithTheEncodersText)
{
    // The frame is sized with the valid number, then the last digit is changed. For 590123412345
    // the weighted sum is 17 + 3 × 22 = 83, so the check digit is 7 and the 8 is refused.
    const Json badDigit = With(Barcode("b", "ean13", "5901234123457", 10, 5, 0.33, 30), "barcodeValue", "5901234123458");
    ExpectFindings(Issues(Document({badDigit})),
        {{BarcodeRuleKind::BadChecksum, "error", "Неверная контрольная цифра: должна быть 7"}});

    // Only the kind is switched here, keeping the frame of the short Code 128; the 200 letters go
    // in below and exceed the limit of 85 named in the message.
    const Json tooLong = With(Code128("b", 10, 20, 0.33), "kind", "code39");
    ExpectFindings(Issues(Document({With(tooLong, "barcodeValue", std::string(200, 'A'))})),
        {{BarcodeRuleKind::TooLong, "error", "Слишком длинное содержимое: не больше 85"}});

    // A frame that leaves no room for the bars: the layout's refusal names the kind.
    const Json noRoom = With(Code128("b", 10, 20, 0.33), "barcodeBottomOffsetMM", 20);
    // The bottom offset of 20 mm equals the frame height. The failure becomes a finding whose
    // message is just the kind.
    ExpectFindings(Issues(Document({noRoom})), {{BarcodeRuleKind::InvalidValue, "error", "code128"}});
}

TEST(BarcodeQualityIssuesTest, FindingsBeforeAFailureStayAndTheNextElementIsStillChecked)
{
    // POSTNET warns from the encoder; the overlap check then meets an object without a name.
    Json nameless = Text("t", "");
    // The name is needed only to word the overlap finding, so its absence shows up once ink is
    // found in the barcode.
    nameless.erase("name");
    // This ink starts at the barcode's own corner, 10, 20, and ends at x = 20, clear of the second
    // barcode, which starts at 30. The failure therefore hits "b" alone.
    RectangleInk ink;
    ink.Put("t", {10, 20, 20, 30});
    const Json document = Document({Barcode("b", "postnet", "1234", 10, 20, 0.4), nameless,
        With(Code128("c", 30, 40, 0.1), "showHumanReadable", false)});

    const auto issues = Issues(document, 203, &ink);
    ASSERT_EQ(issues.size(), 4U);
    EXPECT_EQ(issues[0].Rule(), BarcodeRuleKind::EncoderWarning);
    EXPECT_EQ(issues[1].Rule(), BarcodeRuleKind::PostnetLength);
    EXPECT_EQ(issues[2].Rule(), BarcodeRuleKind::InvalidValue);
    // The failure's message is the missing key itself. It comes after the two length warnings,
    // which shows that findings already collected are kept.
    EXPECT_EQ(issues[2].Message(), "name");
    EXPECT_EQ(issues[3].ElementId(), "c");
    EXPECT_EQ(issues[3].Rule(), BarcodeRuleKind::ModuleTooSmall);
}

// A null shape makes the fixture leave the key out, so the corner radius alone rounds the label.
// The findings carry the value 0 because no straight edge is crossed.
TEST(BarcodeQualityIssuesTest, LabelShapeCutsCornersThatTheEdgesMiss)
{
    // The quiet zone reaches into a rounded corner of radius 1.5 mm; the bars stay clear of it.
    ExpectFindings(Issues(Document({Code128("b", 0.2, 0.2, 0.33)}, Json(nullptr), 1.5)),
        {{BarcodeRuleKind::LeftEdge, "warning", LeftQuietZone, 0}});
    // The corner at 1, 1 lies 0.71 mm from the arc's centre at 1.5, 1.5, inside the radius; at
    // 0.2, 0.2 the distance was 1.84 mm.
    ExpectFindings(Issues(Document({Code128("b", 1, 1, 0.33)}, Json(nullptr), 1.5)), {});

    // On an ellipse the top-left corner of the bars lies outside.
    ExpectFindings(Issues(Document({Code128("b", 2, 5, 0.33)}, "ellipse")),
        {{BarcodeRuleKind::LeftEdge, "error", "Штрихкод обрезан левым краем этикетки", 0}});
    // Measured from the centre, the farthest corner gives (20 / 50)² + (10 / 30)² = 0.27, well
    // below 1. The bars' corner above, at 5.3, 5, gave about 1.49.
    ExpectFindings(Issues(Document({Code128("b", 30, 20, 0.33)}, "ellipse")), {});
}

TEST(BarcodeQualityIssuesTest, ObjectsInTheBarsOrTheQuietZoneAreFoundThroughTheProbe)
{
    // Bars of b from x = 33.3 to 55.74, its quiet zone from 30 to 59.04; y from 20 to 40.
    const Json document = Document({Text("under", "Надпись"), Code128("b", 30, 20, 0.33), Text("over", "Цена")});
    RectangleInk ink;
    // From 40 to 45 the ink lies within the bars, which makes it an error; the other, from 57 to
    // 58, lies past the bars' end at 55.74 but before 59.04, which makes it a warning.
    ink.Put("under", {40, 25, 45, 30});
    ink.Put("over", {57, 25, 58, 30});

    ExpectFindings(Issues(document, 203, &ink),
        {{BarcodeRuleKind::Overlap, "error", "Штрихкод пересекается с объектом «Надпись». Передвиньте один из них."},
            {BarcodeRuleKind::Overlap, "warning", "«Цена» заходит в свободную зону штрихкода. Отодвиньте объект"}});
    // The object drawn before the barcode is asked about with the barcode covering it; the other
    // without. Each pair takes two questions at most.
    ASSERT_EQ(ink.questions.size(), 4U);
    // Both objects are asked about twice, so indexes 0 and 2 are the first question about each.
    EXPECT_EQ(ink.questions[0].id, "under");
    EXPECT_EQ(ink.questions[0].covering, std::optional<std::string>("b"));
    EXPECT_EQ(ink.questions[2].id, "over");
    EXPECT_EQ(ink.questions[2].covering, std::nullopt);

    RectangleInk clear;
    clear.Put("under", {0, 0, 5, 5});
    clear.Put("over", {70, 50, 80, 55});
    ExpectFindings(Issues(document, 203, &clear), {});
}

TEST(BarcodeQualityIssuesTest, ObjectsWhoseReachMissesTheQuietZoneAreNotAskedAbout)
{
    // The quiet zone of b spans x 30 to 59.04 and y 20 to 40, as above.
    const Json document = Document({Text("under", "Надпись"), Code128("b", 30, 20, 0.33), Text("over", "Цена"),
        Text("beside", "Рядом"), Text("far", "Далеко"), Text("blank", "Пусто")});
    // This probe also reports where ink can be. "beside" starts 0.46 mm past the quiet zone, "far"
    // lies well below it, and "blank" has no ink at all, so its reach is nowhere.
    ReachingRectangleInk ink;
    ink.Put("under", {40, 25, 45, 30});
    ink.Put("over", {57, 25, 58, 30});
    ink.Put("beside", {59.5, 25, 65, 30});
    ink.Put("far", {70, 50, 80, 55});

    ExpectFindings(Issues(document, 203, &ink),
        {{BarcodeRuleKind::Overlap, "error", "Штрихкод пересекается с объектом «Надпись». Передвиньте один из них."},
            {BarcodeRuleKind::Overlap, "warning", "«Цена» заходит в свободную зону штрихкода. Отодвиньте объект"}});
    std::vector<std::string> asked;
    for (const RectangleInk::Question& question : ink.questions) {
        asked.push_back(question.id);
    }
    // The exact list proves that the three objects out of reach cost no question, and that those
    // in reach are still asked about twice.
    EXPECT_EQ(asked, (std::vector<std::string> {"under", "under", "over", "over"}));
}

// The finding does not depend on a real overlap: the two barcodes are 5 mm apart, yet both get it.
// It is given once per barcode, however many other objects there are, and the text gets none.
TEST(BarcodeQualityIssuesTest, WithoutAProbeEachBarcodeWithOtherVisibleObjectsGetsOneGeometryFinding)
{
    const std::string unavailable = "Не удалось проверить, перекрывают ли другие объекты штрихкод или его свободную "
                                    "зону. Проверьте их расположение на этикетке.";
    const auto issues = Issues(Document({Code128("a", 5, 5, 0.33), Text("t", "Надпись"), Code128("b", 5, 30, 0.33)}));
    ASSERT_EQ(issues.size(), 2U);
    EXPECT_EQ(issues[0].ElementId(), "a");
    EXPECT_EQ(issues[1].ElementId(), "b");
    for (const auto& issue : issues) {
        EXPECT_EQ(issue.Rule(), BarcodeRuleKind::GeometryUnavailable);
        EXPECT_EQ(issue.Code(), "geometryUnavailable");
        EXPECT_EQ(issue.Message(), unavailable);
    }

    // Hidden objects, the label fill and empty texts draw nothing over the barcode.
    const Json hidden = With(Text("h", "Скрытая"), "hidden", true);
    // The fill has no frame at all, so it must be skipped before any position is read.
    const Json fill = {{"id", "f"}, {"kind", "ziverFill"}};
    const Json quiet = Document({Code128("b", 5, 5, 0.33), hidden, fill, Text("e", "Пустая", "")});
    EXPECT_TRUE(Issues(quiet).empty());
}

TEST(BarcodeQualityIssuesTest, HiddenBarcodesAndOtherKindsAreNotChecked)
{
    // Visible, this barcode would lie wholly left of the label with a module far below one dot.
    const Json hidden = With(Code128("b", -20, 20, 0.05), "hidden", true);
    // An empty barcode value is an error on a barcode, so silence here shows that the kind is
    // looked at first.
    const Json text = With(Text("t", "Надпись"), "barcodeValue", "");
    EXPECT_TRUE(Issues(Document({hidden, text})).empty());
}

TEST(BarcodeQualityIssuesTest, CodesFollowTheRuleNames)
{
    // Without position or size keys this element still gives its single finding, so the refusal
    // comes before the frame is needed. Its code is a fixed word, unlike the next one, which is
    // the rule's name with a small first letter.
    const auto opc = Issues(Document({Json{{"id", "b"}, {"kind", "opc"}, {"barcodeValue", "1"}}}));
    ASSERT_EQ(opc.size(), 1U);
    EXPECT_EQ(opc[0].Code(), "BARCODE_UNSUPPORTED");
    const auto gs1 = Issues(Document({Barcode("b", "gs1DataMatrix", "010460000000000821ABC12391Ab1c", 30, 20, 0.4)}));
    ASSERT_EQ(gs1.size(), 1U);
    EXPECT_EQ(gs1[0].Code(), "gs1SeparatorLost");
}

TEST(BarcodeQualityIssuesTest, MissingFunctionsAreArgumentErrors)
{
    // With no elements neither function would ever be called, so the errors show that the
    // arguments are checked up front.
    const Json document = Document({});
    try {
        BarcodeRules::Issues(document, 203, nullptr, Caption, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "title");
    }
    try {
        BarcodeRules::Issues(document, 203, Title, nullptr, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "measureCaption");
    }
}

}
