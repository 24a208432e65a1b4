// The barcode preflight: findings of every visible barcode at the printer's resolution, cached per
// text shaper for the document, the values its variables show, and the dpi.
#include "BarcodePreflightTestSupport.h"

#include "appcore/datapanel/RowDocuments.h"
#include "appcore/preflight/BarcodePreflight.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"
#include "data/TableData.h"
#include "documents/paths/Paths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace PreflightTests;
using namespace std::chrono;
using Tamsel::BarcodeIssue;
using Tamsel::BarcodePreflight;
using Tamsel::BarcodeRuleKind;

// The element is the number from which Guid makes the id. An empty value means that the finding
// must carry no physical value, not that it is left unchecked.
struct Expected {
    int element;
    const char* level;
    BarcodeRuleKind rule;
    std::string message;
    std::optional<double> value;
};

void ExpectFindings(const std::vector<BarcodeIssue>& found, const std::vector<Expected>& expected)
{
    // Stops before the loop, which would otherwise index past the end of the shorter list. An
    // assertion in a helper leaves just the helper, so the calling test goes on with its next
    // check.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(found[i].ToString());
        EXPECT_EQ(found[i].ElementId(), Guid(expected[i].element));
        EXPECT_EQ(found[i].Level(), expected[i].level);
        EXPECT_EQ(found[i].Rule(), expected[i].rule);
        EXPECT_EQ(found[i].Message(), expected[i].message);
        // Must be an assertion, because the next lines dereference both optionals once the
        // expected one is set.
        ASSERT_EQ(found[i].PhysicalValue().has_value(), expected[i].value.has_value());
        if (expected[i].value) {
            // Physical values come from floating point sums such as 75 + 29.04, so they are
            // compared with a tolerance.
            EXPECT_NEAR(*found[i].PhysicalValue(), *expected[i].value, 1e-9);
        }
    }
}

// A rectangle outline of 0.2 mm.
Json Frame(int n, const std::string& name, double x, double y, double width, double height)
{
    return Element(n, "rectangle", name, x, y, width, height);
}

// A clock that stands still until the test replaces it. The fixed offset of three hours puts local
// midnight at 21:00 UTC whatever the time zone of the machine, and the date test counts on that.
class PreflightFixedTime final : public Tamsel::TimeProvider {
public:
    explicit PreflightFixedTime(sys_seconds instant) : instant_(instant) {}
    system_clock::time_point UtcNow() const override { return instant_; }
    seconds LocalOffset(system_clock::time_point) const override { return 3h; }

private:
    sys_seconds instant_;
};

class BarcodePreflightTest : public testing::Test {
protected:
    BarcodePreflightTest() { DataHome(); }
    // 09:00 UTC is noon local time on 1 March, far enough from midnight for the printed date to be
    // certain.
    void SetUp() override { SetTime(sys_days{2025y / March / 1} + 9h); }
    // The clock and the counter file live outside the fixture and would otherwise reach the next
    // test. Removing the file is no error when the test never wrote one.
    void TearDown() override
    {
        Tamsel::PrintClock::Replace(nullptr);
        std::filesystem::remove(CounterFile());
    }

    static void SetTime(sys_seconds instant) { Tamsel::PrintClock::Replace(std::make_shared<PreflightFixedTime>(instant)); }
    static std::string CounterFile() { return Tamsel::Paths::At("runtime/profile/field-counters.json"); }

    // Each test gets a new fixture and so a new shaper. As answers are kept per shaper, no test
    // can be given an answer computed by another.
    std::shared_ptr<Tamsel::TextShaper> shaper = std::make_shared<Tamsel::TextShaper>();
};

// Code 128 "123456" at 0.33 mm: 29.04 mm wide, its bars from 3.3 to 25.74 mm of the frame.
TEST_F(BarcodePreflightTest, LabelsWithKnownProblemsGiveExactlyTheirFindingsAndTheFixedLabelsNone)
{
    // Each row pairs a label that has one problem with a corrected one, so a check that reports
    // too much fails as surely as one that reports too little.
    struct Row {
        const char* problem;
        std::vector<Json> elements;
        std::vector<Expected> findings;
        std::vector<Json> fixed;
    };
    // At x = 75 the code ends at 75 + 29.04 = 104.04 mm, so the expected overshoot of 4.04 is
    // measured from 100 mm and includes the quiet zone. The last bar ends at 100.74 mm, which
    // makes it an error. At x = -2 the first bar starts at 1.3 mm, still on the label: only 2 mm
    // of quiet zone are lost, which is a warning.
    const Row rows[] = {
        {"bars cut by the right edge", {Code128(1, 75, 10)},
            {{1, "error", BarcodeRuleKind::RightEdge, "Штрихкод обрезан правым краем этикетки", 4.04}},
            {Code128(1, 65, 10)}},
        // The edge gives the overshoot; the shape test, which the bars pass, names the side again with 0.
        {"quiet zone cut by the left edge", {Code128(1, -2, 10)},
            {{1, "warning", BarcodeRuleKind::LeftEdge,
                 "У штрихкода нет пустого поля у левого края: сканер может не прочитать", 2},
                {1, "warning", BarcodeRuleKind::LeftEdge,
                    "У штрихкода нет пустого поля у левого края: сканер может не прочитать", 0}},
            {Code128(1, 0, 10)}},
        {"module below one printer dot at 203 dpi", {Code128(1, 10, 10, 0.1)},
            {{1, "error", BarcodeRuleKind::ModuleTooSmall, "Модуль 0,1 мм тоньше одной точки принтера при 203 dpi",
                0.1}},
            {Code128(1, 10, 10, 0.33)}},
        {"a text over the bars", {Code128(1, 10, 10), Text(2, "Цена", "89,90 ₽", 16, 14, 20, 6)},
            {{1, "error", BarcodeRuleKind::Overlap, "Штрихкод пересекается с объектом «Цена». Передвиньте один из них.",
                std::nullopt}},
            {Code128(1, 10, 10), Text(2, "Цена", "89,90 ₽", 16, 30, 20, 6)}},
        {"a frame in the quiet zone", {Code128(1, 10, 10), Frame(2, "Рамка", 10.5, 12, 2, 5)},
            {{1, "warning", BarcodeRuleKind::Overlap, "«Рамка» заходит в свободную зону штрихкода. Отодвиньте объект",
                std::nullopt}},
            {Code128(1, 10, 10), Frame(2, "Рамка", 10.5, 30, 2, 5)}},
    };
    // In the overlap rows the code stands at x = 10, so its bars run from 13.3 to 35.74 mm. The
    // text from 16 to 36 mm crosses them and gives an error. The frame from 10.5 to 12.5 mm
    // touches just the quiet zone before 13.3 mm and gives a warning. The corrected labels move
    // the object down to y = 30 and leave its x alone.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.problem);
        ExpectFindings(*BarcodePreflight::Issues(Shared(Label(row.elements)), 203, shaper), row.findings);
        EXPECT_TRUE(BarcodePreflight::Issues(Shared(Label(row.fixed)), 203, shaper)->empty());
    }
}

TEST_F(BarcodePreflightTest, OverlapsAreJudgedOnTheLabelAsDesignedNotAsMirroredOrInverted)
{
    // Mirrored, the text would land far from the bars; inverted, the bars would be white.
    Json label = Label({Code128(1, 10, 10), Text(2, "Цена", "89,90 ₽", 16, 14, 20, 6)});
    label["mirrorsOutput"] = true;
    label["invertsOutput"] = true;
    // The same single finding as for the plain label in the table of problems, so neither flag
    // changes the verdict.
    ExpectFindings(*BarcodePreflight::Issues(Shared(label), 203, shaper),
        {{1, "error", BarcodeRuleKind::Overlap, "Штрихкод пересекается с объектом «Цена». Передвиньте один из них.",
            std::nullopt}});
}

TEST_F(BarcodePreflightTest, TheModuleIsJudgedAtThePrintersResolution)
{
    // A dot is 25.4 / 300, about 0.085 mm, at this resolution, so a module of 0.1 mm can be
    // printed and only earns a warning. At 203 dpi, where a dot is about 0.125 mm, the same module
    // is an error.
    const DocumentPtr label = Shared(Label({Code128(1, 10, 10, 0.1)}));
    ExpectFindings(*BarcodePreflight::Issues(label, 300, shaper),
        {{1, "warning", BarcodeRuleKind::ModuleSmall, "Модуль 0,1 мм: рекомендуется не менее 0,19 мм", 0.1}});
}

TEST_F(BarcodePreflightTest, WithoutVisibleBarcodesTheListIsEmptyAndTheCachedAnswerStays)
{
    // An answer with a finding is cached first, so that the end of the test can tell whether the
    // empty answers pushed it out.
    const DocumentPtr label = Shared(Label({Code128(1, 75, 10)}));
    const auto cached = BarcodePreflight::Issues(label, 203, shaper);
    ASSERT_EQ(cached->size(), 1u);

    // Visible, this barcode would be cut by the right edge, so an empty list shows that hidden
    // elements are left out.
    Json hidden = Code128(2, 75, 10);
    hidden["hidden"] = true;
    for (const Json& document : {Label({Text(1, "Название", "Молоко", 2, 2, 50, 8)}), Label({hidden}), Label({})}) {
        EXPECT_TRUE(BarcodePreflight::Issues(Shared(document), 203, shaper)->empty());
        EXPECT_TRUE(BarcodePreflight::Issues(Shared(document), 203)->empty());
    }
    // Compares the pointers: a recomputed list would have equal findings but would be another
    // object. A label without visible barcodes therefore does not take the shaper's one place in
    // the cache.
    EXPECT_EQ(BarcodePreflight::Issues(label, 203, shaper), cached) << "nothing replaced the shaper's answer";
}

TEST_F(BarcodePreflightTest, TheSameKeyGivesTheSameListAndAnotherDpiRecomputes)
{
    const DocumentPtr label = Shared(Label({Code128(1, 75, 10)}));
    // The comparisons without a star are between pointers and tell a cache hit from a new
    // computation. Only the last one, with stars, compares the findings.
    const auto first = BarcodePreflight::Issues(label, 203, shaper);
    EXPECT_EQ(BarcodePreflight::Issues(label, 203, shaper), first) << "cache hit";
    // Copies the label into a new document, so a key made from the document's address would miss
    // here.
    EXPECT_EQ(BarcodePreflight::Issues(Shared(*label), 203, shaper), first) << "an equal document has the same digest";

    const auto other = BarcodePreflight::Issues(label, 300, shaper);
    EXPECT_NE(other, first);
    EXPECT_EQ(BarcodePreflight::Issues(label, 300, shaper), other);
    // One answer per shaper: going back recomputes the same findings into a new list.
    const auto again = BarcodePreflight::Issues(label, 203, shaper);
    EXPECT_NE(again, first);
    EXPECT_EQ(*again, *first);
}

TEST_F(BarcodePreflightTest, AnEditedLabelIsCheckedAgain)
{
    // At 75 mm the code runs past the label's right edge; moved to 10 mm it fits.
    const DocumentPtr outside = Shared(Label({Code128(1, 75, 10)}));
    const auto first = BarcodePreflight::Issues(outside, 203, shaper);
    ASSERT_EQ(first->size(), 1u);
    // Edits a copy, because the original label is needed again for the last check.
    Json moved = *outside;
    moved["elements"][0]["xMM"] = 10;
    EXPECT_TRUE(BarcodePreflight::Issues(Shared(moved), 203, shaper)->empty());
    // Going back to the first label must bring its finding back, not the empty list just computed
    // for the moved one.
    EXPECT_EQ(*BarcodePreflight::Issues(outside, 203, shaper), *first);
}

// The label filled row after row, each row let go before the next as the canvas does: the filler
// may then write its last document again in place, which must not pass for the row before.
TEST_F(BarcodePreflightTest, EachTableRowIsCheckedWithItsOwnValue)
{
    const Json column = {{"id", "55555555-5555-4555-8555-555555555555"}, {"name", "Номер"}, {"kind", "column"},
        {"column", "Номер"}, {"sample", "0007"}};
    // Code 128C takes only an even count of digits.
    Json code = Barcode(1, "code128C", "0007", 10, 10, 0.5);
    // The token is filled from the row's cell: "0007" and "0008" have four digits and encode,
    // "00007" has five and does not.
    code["barcodeValue"] = "{Номер}";
    const DocumentPtr label = Shared(Label({code}, Json::array({column})));
    Tamsel::TableData::Fields fields;
    fields.Columns = std::make_shared<const Tamsel::TableData::Names>(Tamsel::TableData::Names {"Номер"});
    fields.Rows = std::make_shared<const std::vector<Tamsel::TableData::Row>>(
        std::vector<Tamsel::TableData::Row> {{"0007"}, {"00007"}, {"0008"}});
    fields.SourceRows = std::make_shared<const Tamsel::TableData::Numbers>(3, 2);
    const Tamsel::TableData table(std::move(fields));

    Tamsel::RowDocuments rows;
    // Good and bad rows alternate, so an answer carried over from the row before has the wrong
    // number of findings. Row 1 comes twice, the second time after row 2, to check the step from a
    // good row to a bad one again.
    for (const auto& [row, odd] : std::vector<std::pair<std::int32_t, bool>> {{0, false}, {1, true}, {2, false}, {1, true}}) {
        SCOPED_TRACE(row);
        // The filled document is a temporary that dies with this statement. Keeping it in a
        // variable outside the loop would hold it over to the next row, and the reuse in place
        // would no longer be tested.
        const auto findings = BarcodePreflight::Issues(rows.WithRow(label, table, row), 203, shaper);
        ASSERT_EQ(findings->size(), odd ? 1u : 0u);
        if (odd) {
            EXPECT_EQ(findings->front().Rule(), BarcodeRuleKind::Code128CEvenDigits);
        }
    }
}

TEST_F(BarcodePreflightTest, EachShaperKeepsItsOwnAnswer)
{
    const DocumentPtr label = Shared(Label({Code128(1, 75, 10)}));
    // The two shapers ask at different resolutions, in turns. With one place shared by both, the
    // second request would have replaced the first answer and the pointers below would differ.
    const auto second = std::make_shared<Tamsel::TextShaper>();
    const auto mine = BarcodePreflight::Issues(label, 203, shaper);
    const auto theirs = BarcodePreflight::Issues(label, 300, second);
    EXPECT_EQ(BarcodePreflight::Issues(label, 203, shaper), mine);
    EXPECT_EQ(BarcodePreflight::Issues(label, 300, second), theirs);

    // Without a shaper there is nothing to keep the answer with, so each call computes a new list.
    // The findings are equal, the pointers are not.
    const auto uncached = BarcodePreflight::Issues(label, 203);
    EXPECT_EQ(*uncached, *mine) << "a temporary shaper finds the same";
    EXPECT_NE(uncached, BarcodePreflight::Issues(label, 203)) << "and keeps nothing";
}

TEST_F(BarcodePreflightTest, ADateFieldMissesTheCacheOnlyWhenThePrintedDateChanges)
{
    const Json date = {{"id", "11111111-1111-4111-8111-111111111111"}, {"name", "Дата"}, {"kind", "printDate"},
        {"format", "dd.MM.yyyy"}};
    Json code = Code128(1, 75, 10, 0.33, "01.03.2025");
    // The key has to follow the text the token shows. The document itself stays the same through
    // the whole test.
    code["barcodeValue"] = "{Дата}";
    const DocumentPtr label = Shared(Label({code}, Json::array({date})));
    const auto morning = BarcodePreflight::Issues(label, 203, shaper);
    // 20:59 UTC plus three hours is 23:59 on 1 March. One minute later it is 00:00 on 2 March, and
    // the token shows 02.03.2025. The pointers show whether the list was computed anew, even if
    // the findings were equal.
    SetTime(sys_days{2025y / March / 1} + 20h + 59min);
    EXPECT_EQ(BarcodePreflight::Issues(label, 203, shaper), morning) << "23:59 local, the same date";
    SetTime(sys_days{2025y / March / 1} + 21h);
    EXPECT_NE(BarcodePreflight::Issues(label, 203, shaper), morning) << "midnight local: the next date";
}

TEST_F(BarcodePreflightTest, ACounterFieldShowsTheStoredNextNumber)
{
    const Json counter = {{"id", "44444444-4444-4444-8444-444444444444"}, {"name", "Номер"}, {"kind", "counter"},
        {"start", 7}, {"step", 1}, {"digits", 4}};
    // Code 128C takes only an even count of digits: 4 digits encode, 5 do not.
    Json code = Barcode(1, "code128C", "0007", 10, 10, 0.5);
    code["barcodeValue"] = "{Номер}";
    const DocumentPtr label = Shared(Label({code}, Json::array({counter})));
    // With no counter file the number comes from the field's start: 7 padded to four digits is
    // "0007", an even count, so there is no finding.
    const auto fromStart = BarcodePreflight::Issues(label, 203, shaper);
    EXPECT_TRUE(fromStart->empty());

    // An output stream creates the file but not its folders, so these must exist first.
    std::filesystem::create_directories(std::filesystem::path(CounterFile()).parent_path());
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before the next check reads it. The id must match the field's. 12345 does not fit
    // into four digits and is shown with all five, an odd count.
    std::ofstream(CounterFile()) << R"({"version":1,"counters":{"44444444-4444-4444-8444-444444444444":12345}})";
    const auto stored = BarcodePreflight::Issues(label, 203, shaper);
    EXPECT_NE(stored, fromStart);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front().Rule(), BarcodeRuleKind::Code128CEvenDigits);
    EXPECT_EQ(BarcodePreflight::Issues(label, 203, shaper), stored) << "the same number, the same key";
}

TEST_F(BarcodePreflightTest, AFailingComputationPassesItsErrorAndKeepsThePreviousAnswer)
{
    const DocumentPtr sound = Shared(Label({Code128(1, 75, 10)}));
    const auto cached = BarcodePreflight::Issues(sound, 203, shaper);

    Json broken = Label({Code128(1, 75, 10)});
    // Text in place of a number for the width makes the computation throw instead of returning
    // findings.
    broken["ziver"]["widthMM"] = "wide";
    EXPECT_ANY_THROW(BarcodePreflight::Issues(Shared(broken), 203, shaper));
    // The same pointer as before: a failed computation stores nothing and does not clear what the
    // shaper already had.
    EXPECT_EQ(BarcodePreflight::Issues(sound, 203, shaper), cached);
}

}
