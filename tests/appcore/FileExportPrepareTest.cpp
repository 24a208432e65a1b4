// The document a file export renders: the whole label cleaned of hidden objects, or one barcode
// alone on a document sized to its frame and quiet zone, with the export's numbers applied.
#include "BarcodePreflightTestSupport.h"
#include "FakeFieldNumbering.h"

#include "support/Failures.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "rendering/session/TextShaper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using namespace PreflightTests;
using namespace std::chrono;
using FileExportTests::FakeFieldNumbering;
using Orvane::Barcode::BarcodeRules;
using Orvane::Core::DocumentFields;
using Tamsel::ZiverFileExport;

// A clock that stands at 09:00 UTC of the given day with an offset of three hours, so local time
// is 12:00. UTC and local time fall on the same date, and the dates expected below do not depend
// on when or where the tests run.
class ClockAt final : public Tamsel::TimeProvider {
public:
    explicit ClockAt(sys_days day) : day_(day) {}
    system_clock::time_point UtcNow() const override { return day_ + 9h; }
    seconds LocalOffset(system_clock::time_point) const override { return 3h; }

private:
    sys_days day_;
};

const char* const CounterId = "44444444-4444-4444-8444-444444444444";

// Four digits make the expected numbers recognisable: a value of 12 is shown as 0012 and 5 as
// 0005.
Json Counter()
{
    return {{"id", CounterId}, {"name", "Номер"}, {"kind", "counter"}, {"start", 1}, {"step", 1}, {"digits", 4}};
}

// With the fixture's clock at 1 March 2025 this format gives 01.03.2025.
Json PrintDate()
{
    return {{"id", "55555555-5555-4555-8555-555555555555"}, {"name", "Дата"}, {"kind", "printDate"},
        {"format", "dd.MM.yyyy"}};
}

Json Colour(double r, double g, double b) { return {{"r", r}, {"g", g}, {"b", b}, {"a", 1}}; }

Json Fill(int n, Json colour, bool hidden = false)
{
    Json fill = Element(n, "ziverFill", "Фон макета", 0, 0, 100, 60);
    fill["fill"] = std::move(colour);
    fill["hidden"] = hidden;
    return fill;
}

// The element is taken by value, so the caller's own object stays visible.
Json Hidden(Json element)
{
    element["hidden"] = true;
    return element;
}

// Returns a reference into the document, which must outlive it. Items that are not objects are
// stepped over, because a label here may hold a bare number among its elements and that has no id
// to read.
const Json& ElementWithId(const Json& document, const std::string& id)
{
    for (const Json& element : document["elements"]) {
        if (element.is_object() && element["id"] == id) {
            return element;
        }
    }
    throw std::runtime_error("no element " + id);
}

// Keeps the order of the items. An item that is not an object is listed by its JSON text, so a
// bare 42 appears as "42" and a test can see that it survived.
std::vector<std::string> Ids(const Json& items, const char* key)
{
    std::vector<std::string> ids;
    for (const Json& item : items) {
        ids.push_back(item.is_object() ? item[key].get<std::string>() : item.dump());
    }
    return ids;
}

class FileExportPrepare : public testing::Test {
protected:
    FileExportPrepare() { DataHome(); }
    void SetUp() override { Tamsel::PrintClock::Replace(std::make_shared<ClockAt>(sys_days{2025y / March / 1})); }
    // Runs after a failed test too, so neither a changed clock nor a stored counter reaches the
    // next one. Most tests never write the counter file; removing a path that does not exist is
    // not an error.
    void TearDown() override
    {
        Tamsel::PrintClock::Replace(nullptr);
        std::filesystem::remove(CounterFile());
    }

    static std::string CounterFile() { return Tamsel::Paths::At("runtime/profile/field-counters.json"); }

    static FakeFieldNumbering Numbering(DocumentFields::CounterValues counters = {})
    {
        return FakeFieldNumbering({.counters = std::move(counters)});
    }

    // The union of the element's protected zone and frame, as the barcode rules place them.
    static std::array<double, 4> Extent(const Json& barcode)
    {
        const Tamsel::BarcodeRecord record = BarcodeRules::Encode(barcode);
        const Tamsel::BarcodeMetrics metrics = Tamsel::BarcodePolicy::Metrics(barcode, record);
        // The order is minX, minY, maxX, maxY. Starting from opposite infinities lets the first
        // point set all four: after (2, 3) and (10, 1) the box is 2, 1, 10, 3.
        std::array<double, 4> box {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        // Both outlines are needed, since either may reach beyond the other on some side.
        for (const auto& polygon : {BarcodeRules::Protected(barcode, record, metrics), BarcodeRules::FramePolygon(barcode)}) {
            for (const Tamsel::BarcodePoint& point : polygon) {
                box = {std::min(box[0], point.X()), std::min(box[1], point.Y()), std::max(box[2], point.X()),
                    std::max(box[3], point.Y())};
            }
        }
        return box;
    }

    Tamsel::TextShaper shaper;
};

// The pointers are compared, not the contents: with no fields in the label the same document comes
// back, its hidden text included, and the numbering is not called even for the placement check.
TEST_F(FileExportPrepare, AWholeLabelWithoutNumbersIsExportedAsItIs)
{
    const DocumentPtr label = Shared(Label({Code128(1, 5, 5), Hidden(Text(2, "Текст", "скрытый", 5, 30, 40, 8))}));
    FakeFieldNumbering numbering = Numbering();

    EXPECT_EQ(ZiverFileExport::Prepare(label, std::nullopt, numbering, &shaper), label);
    EXPECT_TRUE(numbering.calls.empty());
}

TEST_F(FileExportPrepare, AWholeLabelWithACounterLosesHiddenObjectsTheirBindingsAndUnusedFields)
{
    // The hidden text is the only user of the date field, so dropping that text leaves the field
    // unused as well. The bare 42 stands for an item that has no hidden flag to read.
    Json label = Label({Text(1, "Номер", "№ {Номер}", 5, 5, 40, 8), Hidden(Text(2, "Дата", "{Дата}", 5, 20, 40, 8)),
                           Code128(3, 5, 35), Json(42)},
        Json::array({Counter(), PrintDate()}));
    // One binding points at the hidden element, one at an element that stays, and one at an id no
    // element has. Only the middle one may remain.
    label["dataColumnBindings"] = Json::array({{{"elementID", Guid(2)}, {"column", "A"}},
        {{"elementID", Guid(1)}, {"column", "B"}}, {{"elementID", Guid(9)}, {"column", "C"}}});
    FakeFieldNumbering numbering = Numbering({{CounterId, 12}});

    const DocumentPtr prepared = ZiverFileExport::Prepare(Shared(label), std::nullopt, numbering, &shaper);

    EXPECT_EQ(Ids(prepared->at("elements"), "id"), (std::vector<std::string> {Guid(1), Guid(3), "42"}))
        << "items that are not objects stay";
    EXPECT_EQ(Ids(prepared->at("dataColumnBindings"), "elementID"), std::vector<std::string> {Guid(1)});
    // Stops the test here if the numbering was never asked, because the next line dereferences the
    // input it recorded.
    ASSERT_TRUE(numbering.numberedInput);
    EXPECT_EQ(Ids(numbering.numberedInput->at("variables"), "name"), std::vector<std::string> {"Номер"});
    // The text is read after the fields are resolved: counter 12 padded to four digits gives 0012.
    const DocumentPtr shown = DocumentFields::Resolve(prepared, Tamsel::PrintClock::Now());
    EXPECT_EQ(ElementWithId(*shown, Guid(1))["text"], "№ 0012");
    // Placement is checked before a number is asked for, so a label that is refused uses up none.
    EXPECT_EQ(numbering.calls, (std::vector<std::string> {"placement", "number"}));
    EXPECT_EQ(label["elements"].size(), 4u) << "the input is not changed";
}

TEST_F(FileExportPrepare, AMarkingCodeOutOfSightStopsTheWholeLabelExportFirst)
{
    const DocumentPtr label = Shared(Label({Text(1, "Номер", "{Номер}", 5, 5, 40, 8)}, Json::array({Counter()})));
    FakeFieldNumbering numbering({.counters = {{CounterId, 3}}, .misplacedMark = "Код маркировки не виден на этикетке"});

    EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>(
                  [&] { ZiverFileExport::Prepare(label, std::nullopt, numbering, &shaper); }),
        "Код маркировки не виден на этикетке");
    // The refusal comes from the placement step, and the absence of "number" shows that the
    // counter was left alone.
    EXPECT_EQ(numbering.calls, std::vector<std::string> {"placement"});
}

TEST_F(FileExportPrepare, OnlyAVisibleBarcodeCanBeSelected)
{
    const DocumentPtr label = Shared(Label({Text(1, "Текст", "текст", 5, 5, 40, 8), Hidden(Code128(2, 5, 20))}));
    struct Row {
        std::string id;
        std::string message;
    };
    // An id that no element has and the id of a text get the same message. A hidden barcode gets
    // its own, which tells the user to switch the layer on.
    const Row rows[] = {
        {Guid(7), "Выберите один штрихкод"},
        {Guid(1), "Выберите один штрихкод"},
        {Guid(2), "Скрытый штрихкод нельзя экспортировать. Включите видимость слоя."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        FakeFieldNumbering numbering = Numbering();
        EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>(
                      [&] { ZiverFileExport::Prepare(label, row.id, numbering, &shaper); }),
            row.message);
        // The selection is refused before the numbering is called at all.
        EXPECT_TRUE(numbering.calls.empty());
    }
}

TEST_F(FileExportPrepare, ABarcodeIsExportedAloneOnTheLastVisibleFillSizedToItsQuietZone)
{
    const Json red = Colour(1, 0, 0);
    const Json green = Colour(0, 1, 0);
    const Json blue = Colour(0, 0, 1);
    struct Row {
        const char* name;
        std::vector<Json> fills;
        Json labelBackground;
        Json expected;
    };
    // In the first row blue lies last but is hidden, so green wins. In the second the only fill is
    // hidden and the label's own red is used. In the third there is nothing to take a colour from,
    // and null is expected.
    const Row rows[] = {
        {"the last visible fill", {Fill(10, red), Fill(11, green), Fill(12, blue, true)}, Colour(1, 1, 1), green},
        {"a hidden fill only", {Fill(12, blue, true)}, red, red},
        {"neither", {}, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Json> elements = row.fills;
        elements.push_back(Text(1, "Текст", "текст", 5, 5, 40, 8));
        elements.push_back(Code128(2, 20, 30));
        Json label = Label(elements);
        // The third row removes the key altogether instead of setting it to null, so a label
        // without any background entry is covered.
        if (row.labelBackground.is_null()) {
            label.erase("backgroundColor");
        } else {
            label["backgroundColor"] = row.labelBackground;
        }
        FakeFieldNumbering numbering = Numbering();

        const DocumentPtr prepared = ZiverFileExport::Prepare(Shared(label), Guid(2), numbering, &shaper);

        EXPECT_TRUE(Orvane::Core::JsonEqual((*prepared)["backgroundColor"], row.expected));
        // An assertion that stops the test, since the element is indexed right after it.
        ASSERT_EQ((*prepared)["elements"].size(), 1u);
        const Json& barcode = (*prepared)["elements"][0];
        EXPECT_EQ(barcode["id"], Guid(2));
        // The barcode was placed at 20, 30 on the label. Its extent must now start at 0, 0 and end
        // exactly at the document's width and height, so nothing of the quiet zone is cut and no
        // margin is added.
        const auto [minX, minY, maxX, maxY] = Extent(barcode);
        EXPECT_NEAR(minX, 0, 1e-9);
        EXPECT_NEAR(minY, 0, 1e-9);
        EXPECT_NEAR(maxX, (*prepared)["ziver"]["widthMM"].get<double>(), 1e-9);
        EXPECT_NEAR(maxY, (*prepared)["ziver"]["heightMM"].get<double>(), 1e-9);
        EXPECT_EQ((*prepared)["ziver"]["cornerRadiusMM"], 0);
        EXPECT_NO_THROW(Orvane::Core::DocumentValues::Validate(*prepared, [](const Json&) {}));
        // The numbering is told the layout: the label kept its visible fills and the barcode.
        ASSERT_TRUE(numbering.layoutTemplate);
        // Each row with fills has exactly one hidden, so the barcode makes up for it: three fills
        // give two visible plus the barcode, 3; one hidden fill gives 0 + 1. Without fills only
        // the barcode is left, 1. The text is in none of these counts.
        EXPECT_EQ((*numbering.layoutTemplate)["elements"].size(), row.fills.empty() ? 1u : row.fills.size());
        // Unlike the whole label, a single barcode goes through no placement check, and the layout
        // is reported after the number is taken.
        EXPECT_EQ(numbering.calls, (std::vector<std::string> {"number", "layout"}));
    }
}

TEST_F(FileExportPrepare, ATurnedBarcodeGivesADocumentOfTheTurnedSize)
{
    Json turned = Code128(1, 20, 20);
    turned["rotation"] = 90;
    FakeFieldNumbering numbering = Numbering();
    const DocumentPtr upright = ZiverFileExport::Prepare(Shared(Label({Code128(1, 20, 20)})), Guid(1), numbering, &shaper);
    const DocumentPtr across = ZiverFileExport::Prepare(Shared(Label({turned})), Guid(1), numbering, &shaper);

    const Json& a = (*upright)["ziver"];
    const Json& b = (*across)["ziver"];
    // The margin of 5 proves the upright document is clearly wider than high. With a nearly square
    // one, the swapped sizes below would prove little.
    EXPECT_GT(a["widthMM"].get<double>(), a["heightMM"].get<double>() + 5);
    EXPECT_NEAR(b["widthMM"].get<double>(), a["heightMM"].get<double>(), 1e-9);
    EXPECT_NEAR(b["heightMM"].get<double>(), a["widthMM"].get<double>(), 1e-9);
}

TEST_F(FileExportPrepare, ABarcodeExportDropsThePictureAndFixesTheDateWhenPrepared)
{
    Json code = Code128(1, 10, 10);
    // One value holds both kinds of field, so the test can tell which is fixed at preparation and
    // which stays open in the remembered layout.
    code["barcodeValue"] = "{Дата}-{Номер}";
    Json label = Label({code}, Json::array({Counter(), PrintDate()}));
    label["backgroundImageBase64"] = "iVBORw0KGgo=";
    FakeFieldNumbering numbering = Numbering({{CounterId, 5}});

    const DocumentPtr prepared = ZiverFileExport::Prepare(Shared(label), Guid(1), numbering, &shaper);

    // Read directly, without resolving: the exported barcode already carries the date and counter
    // 5 as 0005.
    EXPECT_EQ((*prepared)["elements"][0]["barcodeValue"], "01.03.2025-0005");
    EXPECT_TRUE((*prepared)["backgroundImageBase64"].is_null());
    ASSERT_TRUE(numbering.layoutTemplate);
    EXPECT_FALSE(numbering.layoutTemplate->contains("backgroundImageBase64"));
    // The label the numbering remembers prints the day of preparation, whenever it is printed again.
    Tamsel::PrintClock::Replace(std::make_shared<ClockAt>(sys_days{2025y / April / 2}));
    // The clock now says 2 April, yet the date stays 01.03.2025, so it was written into the layout
    // as text. The counter is still a field there: the callback's 9 becomes 0009.
    const DocumentPtr later = DocumentFields::Resolve(
        std::make_shared<const Json>(*numbering.layoutTemplate), Tamsel::PrintClock::Now(), [](const Json&) { return 9; });
    EXPECT_EQ((*later)["elements"][0]["barcodeValue"], "01.03.2025-0009");
}

TEST_F(FileExportPrepare, TheBarcodeDocumentShowsTheStoredCounterOrTheGivenValue)
{
    // An output stream does not create missing folders, so the parent must exist before the file
    // is opened.
    std::filesystem::create_directories(std::filesystem::path(CounterFile()).parent_path());
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the counter is read below.
    std::ofstream(CounterFile()) << R"({"version":1,"counters":{")" << CounterId << R"(":42}})";
    Json code = Code128(1, 10, 10);
    code["barcodeValue"] = "{Номер}";
    const Json label = Label({code}, Json::array({Counter()}));

    // No numbering is passed here; the 42 comes from the stored file and is padded to 0042.
    EXPECT_EQ(ZiverFileExport::BarcodeDocument(code, label, &shaper)["elements"][0]["barcodeValue"], "0042");
    // The given value wins over the stored 42 and is shown as it is, its six digits not cut to the
    // counter's four.
    EXPECT_EQ(ZiverFileExport::BarcodeDocument(code, label, &shaper, "987654")["elements"][0]["barcodeValue"], "987654");
}

}
