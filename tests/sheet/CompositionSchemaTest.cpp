// The strict validation of compositions: keys, pages, placements, sources and the lists around them.
#include "CompositionTestSupport.h"

#include "sheet/SheetLayout.h"

#include <functional>
#include <string>

namespace {

using namespace SheetTests;
using Orvane::SheetComposition::CompositionSchema;
using Orvane::SheetComposition::SheetLayout;

// Checks which compositions the schema accepts and with which message it refuses the others. Valid
// builds a composition that passes, Mutated applies one edit to a fresh copy, and the result goes
// through CompositionSchema::Validate, whose failure text is compared with the expected one. The
// edits reach into the JSON through small helpers that return references, so each case states only
// what it changes. Separate tests cover wrong JSON types, the embedded documents, the total number
// of placements and the category that a single placement yields. FakeValidator stands in for the
// label validator except in the last test, which runs the real one.
Json FullPlacementOf(unsigned long long id, unsigned long long source = 7)
{
    return Json {
        {"id", Guid(id)},
        {"sourceDocumentID", Guid(source)},
        {"sourceName", "Молоко"},
        {"colorHex", "#008EFF"},
        {"document", Label(58, 40)},
        {"previewPNGBase64", ""},
        {"manualRotationQuarterTurns", nullptr},
        {"resolvedRotationQuarterTurns", 0},
        {"sourceCategory", "native"},
        {"sourceWidthMM", 58},
        {"sourceHeightMM", 40},
        {"contentScale", 1},
    };
}

// One default page with a placement in cell 4 and one blocked cell, one source, every optional list.
Json Valid()
{
    // The default page has 21 cells, so indices run from 0 to 20. The blocked list below takes 20,
    // the last one, to keep the upper edge inside the passing case.
    Json page = SheetLayout::Empty();
    // The placement refers to source 7 by default, the same id that the imported list and
    // selectedSourceID use below. Its own id is 100, away from the 101 that the cases give to a
    // second placement, so the two never clash by accident.
    page["placements"]["4"] = FullPlacementOf(100);
    page["blockedIndices"] = Json::array({2, 20});
    // Hidden id 9 names no imported source on purpose: a hidden id may outlive its source.
    // selectedSourceID is stricter and has to match an entry of imported, so a case that changes
    // the source's id or removes the list must also clear the selection.
    return Json {
        {"format", "com.orvane.sheet"},
        {"version", 2},
        {"sheets", Json::array({page})},
        {"imported", Json::array({Source(7, 58, 40)})},
        {"selectedSourceID", Guid(7)},
        {"panelOrder", Json::array({"sources", "pages"})},
        {"hiddenSourceIDs", Json::array({Guid(9)})},
    };
}

std::string ValidationOf(const Json& composition)
{
    // An empty result means that validation passed, which lets one comparison serve both accepted
    // and refused compositions.
    return FailureOf([&] { CompositionSchema::Validate(composition, FakeValidator); });
}

using Mutation = std::function<void(Json&)>;

// The composition is built anew for each call, so an edit in one row can't leak into the next and
// the order of the rows doesn't matter.
Json Mutated(const Mutation& mutate)
{
    Json composition = Valid();
    mutate(composition);
    return composition;
}

// Returns a reference into the argument, so an assignment through it edits the composition itself.
// Returning by value would leave the composition valid, and the cases that expect a failure would
// stop testing anything.
Json& FirstPage(Json& c)
{
    return c["sheets"][0];
}
Json& ThePlacement(Json& c)
{
    return c["sheets"][0]["placements"]["4"];
}
Json EmptyPages(int count)
{
    // The pages carry no placements, so a case that repeats them meets the page limit and not the
    // rule against repeated placement ids.
    Json pages = Json::array();
    for (int i = 0; i < count; ++i) {
        pages.push_back(SheetLayout::Empty());
    }
    return pages;
}
Json& TheSource(Json& c)
{
    return c["imported"][0];
}

// Each row breaks one rule, and the whole message is compared, including the field name at its
// end. Limits are tested from both sides where that matters: 512 pages pass and 513 fail, cell key
// 20 passes and 21 fails, a preview of four characters passes and one of three fails. Rows with an
// empty failure record what must stay allowed, such as a placement in a blocked cell or a colour
// of eight hex digits.
TEST(CompositionSchema, FinishedMessages)
{
    const struct {
        const char* name;
        Mutation mutate;
        std::string failure;
    } cases[] = {
        {"the valid composition", [](Json&) {}, ""},
        {"unknown root key", [](Json& c) { c["extra"] = 1; }, "Неизвестное поле компоновки: extra"},
        {"missing sheets", [](Json& c) { c.erase("sheets"); }, "Отсутствует поле компоновки: sheets"},
        {"null version", [](Json& c) { c["version"] = nullptr; }, "Отсутствует поле компоновки: version"},
        {"unknown key before missing key",
            [](Json& c) {
                // Two faults at once fix the order of the checks: unknown keys are reported before
                // missing ones, so the message names zz and not format.
                c.erase("format");
                c["zz"] = 1;
            },
            "Неизвестное поле компоновки: zz"},
        {"version 3", [](Json& c) { c["version"] = 3; }, "Неподдерживаемая компоновка"},
        {"other format", [](Json& c) { c["format"] = "com.orvane.document"; }, "Неподдерживаемая компоновка"},
        {"no pages", [](Json& c) { c["sheets"] = Json::array(); }, "Неподдерживаемая компоновка"},
        {"sheets not an array", [](Json& c) { c["sheets"] = Json::object(); }, "Неподдерживаемая компоновка"},
        {"513 pages", [](Json& c) { c["sheets"] = EmptyPages(513); }, "Неподдерживаемая компоновка"},
        {"512 pages", [](Json& c) { c["sheets"] = EmptyPages(512); }, ""},
        {"page not an object", [](Json& c) { c["sheets"][0] = 5; }, "Неверный лист"},
        {"page key missing", [](Json& c) { FirstPage(c).erase("printsCutBorder"); },
            "Отсутствует поле компоновки: printsCutBorder"},
        {"page version 2", [](Json& c) { FirstPage(c)["version"] = 2; }, "Неподдерживаемый лист"},
        {"blank format name", [](Json& c) { FirstPage(c)["template"]["name"] = " \u00A0\t"; },
            "Введите название формата"},
        {"format without the optional centring flag",
            [](Json& c) { FirstPage(c)["template"].erase("automaticallyCentersGrid"); }, ""},
        {"unknown format key", [](Json& c) { FirstPage(c)["template"]["colour"] = "red"; },
            "Неизвестное поле компоновки: colour"},
        {"format numbers", [](Json& c) { FirstPage(c)["template"]["cellWidthMM"] = 0; },
            "Размер должен быть положительным"},
        {"grid too large", [](Json& c) { FirstPage(c)["template"]["columns"] = 4; }, "Сетка не помещается на листе"},
        {"blocked cell repeated",
            [](Json& c) {
                // Index 3 is free and inside the grid, so the repetition alone causes the failure.
                // The next two rows test the range with 21, one past the last cell, and with -1.
                FirstPage(c)["blockedIndices"] = Json::array({3, 3});
            },
            "Неверная блокировка ячейки"},
        {"blocked cell past the grid", [](Json& c) { FirstPage(c)["blockedIndices"] = Json::array({21}); },
            "Неверная блокировка ячейки"},
        {"blocked cell negative", [](Json& c) { FirstPage(c)["blockedIndices"] = Json::array({-1}); },
            "Неверная блокировка ячейки"},
        {"placement in a blocked cell", [](Json& c) { FirstPage(c)["blockedIndices"] = Json::array({4}); }, ""},
        {"placement key 20 of 21", [](Json& c) { FirstPage(c)["placements"]["20"] = FullPlacementOf(101); }, ""},
        {"placement key 21 of 21", [](Json& c) { FirstPage(c)["placements"]["21"] = FullPlacementOf(101); },
            "Неверная ячейка размещения"},
        {"placement key 02", [](Json& c) { FirstPage(c)["placements"]["02"] = FullPlacementOf(101); },
            "Неверная ячейка размещения"},
        {"placement key +2", [](Json& c) { FirstPage(c)["placements"]["+2"] = FullPlacementOf(101); },
            "Неверная ячейка размещения"},
        {"placement key 2.0", [](Json& c) { FirstPage(c)["placements"]["2.0"] = FullPlacementOf(101); },
            "Неверная ячейка размещения"},
        {"placement key -0", [](Json& c) { FirstPage(c)["placements"]["-0"] = FullPlacementOf(101); },
            "Неверная ячейка размещения"},
        {"null placement", [](Json& c) { FirstPage(c)["placements"]["5"] = nullptr; }, "Неверная ячейка размещения"},
        {"placement unknown key", [](Json& c) { ThePlacement(c)["x"] = 1; }, "Неизвестное поле компоновки: x"},
        {"placement without preview", [](Json& c) { ThePlacement(c).erase("previewPNGBase64"); },
            "Отсутствует поле компоновки: previewPNGBase64"},
        {"placement id in braces", [](Json& c) { ThePlacement(c)["id"] = "{" + Guid(100) + "}"; },
            "Неверный идентификатор: id"},
        {"placement source id of 32 digits",
            [](Json& c) { ThePlacement(c)["sourceDocumentID"] = "000000000000400080000000000000007"; },
            "Неверный идентификатор: sourceDocumentID"},
        {"upper-case GUID", [](Json& c) { ThePlacement(c)["id"] = "ABCDEF00-0000-4000-8000-00000000000A"; }, ""},
        {"colour with alpha", [](Json& c) { ThePlacement(c)["colorHex"] = "#008eff80"; }, ""},
        {"colour short form", [](Json& c) { ThePlacement(c)["colorHex"] = "#08F"; }, "Неверный цвет размещения"},
        {"colour without #", [](Json& c) { ThePlacement(c)["colorHex"] = "008EFF"; }, "Неверный цвет размещения"},
        {"colour with a line break", [](Json& c) { ThePlacement(c)["colorHex"] = "#008EFF\n"; },
            "Неверный цвет размещения"},
        {"preview of three characters", [](Json& c) { ThePlacement(c)["previewPNGBase64"] = "QUJ"; },
            "Неверный снимок предпросмотра"},
        {"preview of four characters", [](Json& c) { ThePlacement(c)["previewPNGBase64"] = "QUJD"; }, ""},
        {"four turns", [](Json& c) { ThePlacement(c)["resolvedRotationQuarterTurns"] = 4; }, "Неверный поворот"},
        {"one and a half turns", [](Json& c) { ThePlacement(c)["resolvedRotationQuarterTurns"] = 1.5; },
            "Неверный поворот"},
        {"negative manual turn", [](Json& c) { ThePlacement(c)["manualRotationQuarterTurns"] = -1; },
            "Неверный поворот"},
        {"null turns", [](Json& c) { ThePlacement(c)["resolvedRotationQuarterTurns"] = nullptr; }, ""},
        {"zero scale", [](Json& c) { ThePlacement(c)["contentScale"] = 0; },
            "Неверный физический размер: contentScale"},
        {"negative width", [](Json& c) { ThePlacement(c)["sourceWidthMM"] = -58; },
            "Неверный физический размер: sourceWidthMM"},
        {"same placement id on another page", [](Json& c) { c["sheets"].push_back(c["sheets"][0]); },
            "Повторный идентификатор размещения"},
        {"source not an object", [](Json& c) { c["imported"][0] = "x"; }, "Неверный источник"},
        {"imported not an array", [](Json& c) { c["imported"] = Json::object(); }, "Неверный список источников"},
        {"null imported",
            [](Json& c) {
                // A null list counts as no list. The selection has to go with it, because id 7
                // would then name a source that isn't there.
                c["imported"] = nullptr;
                c.erase("selectedSourceID");
            },
            ""},
        {"source with a scale", [](Json& c) { TheSource(c)["contentScale"] = 1; },
            "Неизвестное поле компоновки: contentScale"},
        {"source id twice", [](Json& c) { c["imported"].push_back(Source(7, 10, 10)); }, "Повторный источник"},
        {"source id twice in other letter case",
            [](Json& c) {
                // The two ids differ only in the case of their last letter, A against a. They must
                // count as the same source, so comparing ids as plain text would let this pair
                // through.
                Json s = Source(7, 10, 10);
                s["id"] = "00000000-0000-4000-8000-00000000000A";
                TheSource(c)["id"] = "00000000-0000-4000-8000-00000000000a";
                // Source 7 has just been renamed, so the old selection would point to nothing and
                // could fail for a reason other than the one under test.
                c["selectedSourceID"] = nullptr;
                c["imported"].push_back(s);
            },
            "Повторный источник"},
        {"source bad id", [](Json& c) { TheSource(c)["id"] = "7"; }, "Неверный идентификатор: id"},
        {"source zero height", [](Json& c) { TheSource(c)["sourceHeightMM"] = 0; },
            "Неверный физический размер: sourceHeightMM"},
        {"selected source null", [](Json& c) { c["selectedSourceID"] = nullptr; }, ""},
        {"selected source absent", [](Json& c) { c["selectedSourceID"] = Guid(8); }, "Выбранный источник отсутствует"},
        {"hidden not an array", [](Json& c) { c["hiddenSourceIDs"] = "x"; }, "Неверные скрытые источники"},
        {"hidden null entry", [](Json& c) { c["hiddenSourceIDs"].push_back(nullptr); }, "Неверный скрытый источник"},
        {"hidden repeated", [](Json& c) { c["hiddenSourceIDs"].push_back(Guid(9)); }, "Неверный скрытый источник"},
        {"hidden not a GUID", [](Json& c) { c["hiddenSourceIDs"].push_back("source"); }, "Неверный скрытый источник"},
        {"panel order of 17",
            [](Json& c) {
                // The names "0" to "16" are all different, so the list of 17 fails for its length
                // and not for a repeated entry, which the next row covers.
                c["panelOrder"] = Json::array();
                for (int i = 0; i < 17; ++i)
                    c["panelOrder"].push_back(std::to_string(i));
            },
            "Неверный порядок панелей"},
        {"panel order repeated", [](Json& c) { c["panelOrder"].push_back("pages"); }, "Неверный порядок панелей"},
    };
    for (const auto& row : cases) {
        // The trace adds the row's name to a failure, since every row reports from the same source
        // line.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidationOf(Mutated(row.mutate)), row.failure);
    }
}

// A value of the wrong JSON type fails in one of two ways. Some fields go through readers that
// raise a coded error with the field's name, such as "INVALID_NUMBER: version" for the text "2".
// Others end in the JSON library's own exception. No conversion is made in either case: the text
// "2" isn't read as a number, 1 isn't taken for true, and 2.0 isn't accepted as a cell index
// although it is whole.
TEST(CompositionSchema, WrongJsonTypesFailWithTheReadersErrors)
{
    const struct {
        const char* name;
        Mutation mutate;
        std::string coded; // "" when the JSON library's own type error is expected
    } cases[] = {
        {"format a number", [](Json& c) { c["format"] = 1; }, "INVALID_STRING: format"},
        {"version a text", [](Json& c) { c["version"] = "2"; }, "INVALID_NUMBER: version"},
        {"source name a number", [](Json& c) { TheSource(c)["name"] = 5; }, "INVALID_STRING: name"},
        {"turns a text", [](Json& c) { ThePlacement(c)["manualRotationQuarterTurns"] = "1"; },
            "INVALID_NUMBER: manualRotationQuarterTurns"},
        {"landscape a number", [](Json& c) { FirstPage(c)["landscape"] = 1; }, ""},
        {"blocked cell as a fraction", [](Json& c) { FirstPage(c)["blockedIndices"] = Json::array({2.0}); }, ""},
        {"template an array", [](Json& c) { FirstPage(c)["template"] = Json::array(); }, ""},
        {"hidden entry a number", [](Json& c) { c["hiddenSourceIDs"].push_back(5); }, ""},
        {"panel entry null", [](Json& c) { c["panelOrder"].push_back(nullptr); }, ""},
        {"document a text", [](Json& c) { ThePlacement(c)["document"] = "label"; }, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Built before the checked call, so an exception thrown by the edit itself can't be
        // mistaken for one from Validate.
        const Json composition = Mutated(row.mutate);
        // An empty code here doesn't mean success, as an empty failure does in the table of
        // messages: these rows must still throw, only with the library's exception type.
        if (!row.coded.empty()) {
            EXPECT_EQ(CodedFailureOf([&] { CompositionSchema::Validate(composition, FakeValidator); }), row.coded);
        } else {
            EXPECT_THROW(CompositionSchema::Validate(composition, FakeValidator), Json::exception);
        }
    }
}

TEST(CompositionSchema, EmbeddedDocumentsGoThroughTheValidator)
{
    // One edit marks the document inside a placement, the other the document inside an imported
    // source. Both must reach the validator passed in, whose own error comes out unchanged;
    // skipping either place would let a broken document into a composition.
    for (const Mutation& mutate : std::initializer_list<Mutation> {
             [](Json& c) { ThePlacement(c)["document"]["bad"] = true; },
             [](Json& c) { TheSource(c)["document"]["bad"] = true; },
         }) {
        EXPECT_EQ(
            CodedFailureOf([&] { CompositionSchema::Validate(Mutated(mutate), FakeValidator); }), "DOCUMENT: bad");
    }
}

TEST(CompositionSchema, PlacementLimit)
{
    // 100,000 placements over 10 pages of 10,000 cells pass; one more fails.
    Json format = SheetLayout::Default();
    // The grid gives 100 x 100 = 10,000 cells on a page. With cells of 2 mm the columns and rows
    // take 200 mm each, and the margins are set to zero to leave room for them, since a grid that
    // doesn't fit would fail before the limit is reached.
    format["columns"] = 100;
    format["rows"] = 100;
    format["cellWidthMM"] = 2;
    format["cellHeightMM"] = 2;
    for (const char* margin : {"marginLeftMM", "marginRightMM", "marginTopMM", "marginBottomMM"}) {
        format[margin] = 0;
    }
    Json composition = Valid();
    composition["sheets"] = Json::array();
    const Json placement = FullPlacementOf(0);
    // Ids must differ across pages, otherwise the check for repeated placement ids would fail
    // first. They run from 1 to 100,000, which leaves id at 100,001 for the extra placement.
    unsigned long long id = 1;
    for (int p = 0; p < 10; ++p) {
        Json page = SheetLayout::Empty(format);
        for (int cell = 0; cell < 10'000; ++cell) {
            // Copying a finished placement and replacing its id avoids building the embedded label
            // again for each of the 100,000 cells.
            Json copy = placement;
            copy["id"] = Guid(id++);
            page["placements"][std::to_string(cell)] = std::move(copy);
        }
        composition["sheets"].push_back(std::move(page));
    }
    EXPECT_EQ(ValidationOf(composition), "");
    // The extra placement goes on an eleventh page, so no single page is overfull: the limit
    // counts placements over the whole composition, here 10 x 10,000 + 1 = 100,001.
    Json extra = SheetLayout::Empty();
    extra["placements"]["0"] = FullPlacementOf(id);
    composition["sheets"].push_back(std::move(extra));
    EXPECT_EQ(ValidationOf(composition),
        "В раскладке больше 100 000 размещений. Уменьшите число этикеток или разделите раскладку на части.");
}

TEST(CompositionSchema, PlacementGivesItsCategory)
{
    // Placement checks one placement by itself and returns its sourceCategory. The key is
    // optional: without it the result is nullopt and not an error.
    Json placement = FullPlacementOf(1);
    EXPECT_EQ(CompositionSchema::Placement(placement, FakeValidator), std::optional<std::string>("native"));
    placement.erase("sourceCategory");
    EXPECT_EQ(CompositionSchema::Placement(placement, FakeValidator), std::nullopt);
    // Five hex digits fit neither accepted length, six or eight, so the call throws and returns no
    // category.
    placement["colorHex"] = "#12345";
    EXPECT_EQ(FailureOf([&] { CompositionSchema::Placement(placement, FakeValidator); }), "Неверный цвет размещения");
}

// Adds nothing to the base fixture; it only gives the tests with a real label and validator a
// suite name of their own.
class CompositionSchemaWithLabels : public RealLabels { };

TEST_F(CompositionSchemaWithLabels, RealLabelValidatorRunsOnPlacements)
{
    Json placement = FullPlacementOf(1);
    placement["document"] = label;
    EXPECT_EQ(CompositionSchema::Placement(placement, validator), std::optional<std::string>("native"));
    // Without its ziver object the label is refused, and the validator's TamselError leaves
    // Placement as it is. That shows the validator really runs on the embedded document.
    placement["document"].erase("ziver");
    EXPECT_THROW(CompositionSchema::Placement(placement, validator), Tamsel::TamselError);
}

}
