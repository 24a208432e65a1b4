// Edits made on the composition's kept working copy: whatever a failed, empty or undone edit left
// in it never reaches a later edit; unchanged placements and sources are trusted only while they
// are exactly as committed; the size limit is counted exactly from the replaced parts.
#include "CompositionTestSupport.h"

#include "core/json/CautiousJson.h"
#include "sheet/SheetLayout.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace SheetTests;
using Orvane::Core::CautiousJson;

// Each test starts from one committed edit, over a validator that refuses a document only when it
// holds "bad". The tests then change the value through Edit or the shorter Set and compare Text()
// with a value built by hand, so anything left over from an earlier edit shows as a difference.
class CompositionWorkingCopy : public testing::Test {
protected:
    // Two pages with three placements each, and two sources.
    void SetUp() override
    {
        // Pages and their ids are kept side by side: the new page needs its new id, and an edit
        // that leaves the two lists uneven is refused.
        composition.Edit([](Json& value, std::vector<std::string>& ids) {
            value["sheets"].push_back(Orvane::SheetComposition::SheetLayout::Empty());
            ids.push_back(Guid(900));
            for (std::size_t page = 0; page < 2; ++page) {
                for (int cell = 0; cell < 3; ++cell) {
                    // Cells are string keys of an object. The ids come out as 1, 2, 3 on the first
                    // page and 11, 12, 13 on the second; the duplicate-id cases below rely on
                    // these numbers.
                    value["sheets"][page]["placements"][std::to_string(cell)] = PlacementOf(page * 10 + cell + 1);
                }
            }
            value["imported"] = Json::array({Source(7, 58, 40), Source(8, 30, 20)});
        });
    }

    // The value as the file would hold it: any difference in content or key order shows.
    std::string Text() const { return CautiousJson::Compact(composition.Value()); }

    using Change = Composition::Change;
    // Commits one key of a page as an edit of its own, so that it can be undone alone. Without a
    // page number it changes the second page.
    void Set(const char* key, Json value, std::size_t page = 1)
    {
        composition.Edit([&](Json& composed, std::vector<std::string>&) { composed["sheets"][page][key] = value; });
    }

    Composition composition {FakeValidator};
};

// Each row first makes a change that would be acceptable alone and then fails at a different
// stage. The acceptable part is the leftover that a later edit must not commit.
TEST_F(CompositionWorkingCopy, WhatAFailedEditLeftBehindIsNotCommittedLater)
{
    const Json before = composition.Value();
    const struct {
        const char* name;
        Change change;
    } failures[] = {
        {"the change function throws", [](Json& value, std::vector<std::string>&) {
             value["sheets"][0]["placements"]["1"]["sourceName"] = "Кефир";
             throw std::runtime_error("stopped");
         }},
        {"the schema refuses", [](Json& value, std::vector<std::string>&) {
             value["sheets"][0]["placements"]["2"]["sourceName"] = "Кефир";
             value["sheets"][1]["placements"]["0"]["colorHex"] = "red";
         }},
        {"the label validator refuses", [](Json& value, std::vector<std::string>&) {
             value["sheets"][0]["landscape"] = true;
             value["sheets"][1]["placements"]["2"]["document"]["bad"] = true;
         }},
        {"the identities do not fit", [](Json& value, std::vector<std::string>& ids) {
             value["sheets"][1]["printsCutBorder"] = true;
             ids.pop_back();
         }},
    };
    // The rows run on one composition without a reset, so leftovers of all four failures would
    // pile up for the last edit to reveal.
    for (const auto& row : failures) {
        SCOPED_TRACE(row.name);
        EXPECT_ANY_THROW(composition.Edit(row.change));
        EXPECT_EQ(CautiousJson::Compact(composition.Value()), CautiousJson::Compact(before));
    }
    // This edit touches nothing but the second page's orientation. A "Кефир" name, a landscape
    // first page or a cut border in the result could come only from a failed edit.
    composition.Edit([](Json& value, std::vector<std::string>&) { value["sheets"][1]["landscape"] = true; });
    Json expected = before;
    expected["sheets"][1]["landscape"] = true;
    EXPECT_EQ(Text(), CautiousJson::Compact(expected));
}

TEST_F(CompositionWorkingCopy, AnEditThatOnlyReordersKeysChangesNothingAfterwards)
{
    const std::string before = Text();
    const auto revision = composition.Revision();
    composition.Edit([](Json& value, std::vector<std::string>&) {
        Json& page = value["sheets"][0];
        Json reordered = Json::object();
        // The object keeps insertion order, so walking the page backwards gives equal content with
        // a different text.
        for (auto item = page.rbegin(); item != page.rend(); ++item) {
            reordered[item.key()] = *item;
        }
        page = reordered;
    });
    // Equal content is not a change: no new revision, and the committed text keeps its old key
    // order.
    EXPECT_EQ(composition.Revision(), revision);
    EXPECT_EQ(Text(), before);

    // The first page is the one that was reordered, so a working copy still holding the reversed
    // keys would bring them into this commit.
    Set("landscape", true, 0);
    Json expected = Orvane::Core::Json::parse(before);
    expected["sheets"][0]["landscape"] = true;
    EXPECT_EQ(Text(), CautiousJson::Compact(expected));
}

// The undone edits changed the second page and the next one changes the first, so a value kept
// from before the undo would show. Undo(false) steps back and Undo(true) steps forward again.
TEST_F(CompositionWorkingCopy, TheEditAfterAnUndoStartsFromTheRestoredValue)
{
    const std::string start = Text();
    Set("landscape", true);
    Set("printsCutBorder", true);
    composition.Undo(false);
    composition.Undo(false);
    EXPECT_EQ(Text(), start);
    Set("printsCutBorder", true, 0);
    Json expected = Json::parse(start);
    expected["sheets"][0]["printsCutBorder"] = true;
    EXPECT_EQ(Text(), CautiousJson::Compact(expected));
    composition.Undo(false);
    composition.Undo(true);
    EXPECT_EQ(Text(), CautiousJson::Compact(expected));
}

TEST_F(CompositionWorkingCopy, ChangedPlacementsAndSourcesAreCheckedAgain)
{
    const struct {
        const char* name;
        Change change;
        std::string message; // empty: a coded or type failure
    } cases[] = {
        {"a placement's document", [](Json& value, std::vector<std::string>&) {
             value["sheets"][1]["placements"]["1"]["document"]["bad"] = true;
         }, ""},
        {"a source's document", [](Json& value, std::vector<std::string>&) {
             value["imported"][1]["document"]["bad"] = true;
         }, ""},
        {"a placement id taken by an unchanged placement", [](Json& value, std::vector<std::string>&) {
             // Id 1 belongs to cell 0 of the first page, which this edit leaves alone; ids of
             // unchanged placements must still take part in the duplicate check.
             value["sheets"][1]["placements"]["2"]["id"] = Guid(1);
         }, "Повторный идентификатор размещения"},
        {"an unchanged placement after a changed one with its id", [](Json& value, std::vector<std::string>&) {
             // The reverse order: the changed placement comes first with id 12, and the unchanged
             // cell 1 of the second page repeats it.
             value["sheets"][0]["placements"]["0"]["id"] = Guid(12);
         }, "Повторный идентификатор размещения"},
        {"a placement moved out of a smaller grid", [](Json& value, std::vector<std::string>&) {
             // One column by two rows leaves cells 0 and 1, so the placement in cell 2 falls
             // outside although it did not change itself.
             value["sheets"][0]["template"]["columns"] = 1;
             value["sheets"][0]["template"]["rows"] = 2;
         }, "Неверная ячейка размещения"},
        {"a placement's turn", [](Json& value, std::vector<std::string>&) {
             value["sheets"][1]["placements"]["0"]["resolvedRotationQuarterTurns"] = 1.5;
         }, "Неверный поворот"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string before = Text();
        // The fake validator throws a TamselError, not the failure that FailureOf reads, so rows
        // without a message ask only for some exception.
        if (row.message.empty()) {
            EXPECT_ANY_THROW(composition.Edit(row.change));
        } else {
            EXPECT_EQ(FailureOf([&] { composition.Edit(row.change); }), row.message);
        }
        EXPECT_EQ(Text(), before);
    }
}

TEST_F(CompositionWorkingCopy, ABlockedCellWrittenAsAFloatIsRefusedThoughDeeplyEqual)
{
    Set("blockedIndices", Json::array({4}));
    const std::string before = Text();
    // The JSON library compares 4 and 4.0 as equal. A plain equality check would pass this edit
    // over as no change, so the number's type has to be checked as well.
    EXPECT_THROW(Set("blockedIndices", Json::array({4.0})), Json::type_error);
    EXPECT_EQ(Text(), before);
}

// A growing edit, a shrinking one and an undo come before the measurement, so a size carried along
// wrongly through any of them would move the limit.
TEST_F(CompositionWorkingCopy, TheSizeLimitIsExactAfterEditsAndUndo)
{
    Set("landscape", true);
    composition.Edit([](Json& value, std::vector<std::string>&) { value["sheets"][0]["placements"].erase("1"); });
    composition.Undo(false);
    // A file path on the first source fills the composition to the limit exactly; one byte more fails.
    const auto withPath = [&](std::size_t length) {
        Json value = composition.Value();
        value["imported"][0]["sourceFilePath"] = std::string(length, 'x');
        return value;
    };
    // The measured value already holds the key with an empty path, and each "x" adds exactly one
    // byte, so the remainder is the longest path that fits.
    const std::size_t length = Composition::MaxBytes - CautiousJson::CompactSize(withPath(0));
    const auto setPath = [&](std::size_t pathLength) {
        composition.Edit([&](Json& value, std::vector<std::string>&) {
            value["imported"][0]["sourceFilePath"] = std::string(pathLength, 'x');
        });
    };
    // The refused path goes first: its size must not stay in the count, or the exact fit after it
    // would fail too.
    EXPECT_EQ(FailureOf([&] { setPath(length + 1); }), "Слишком много данных");
    EXPECT_EQ(FailureOf([&] { setPath(length); }), "");
    EXPECT_EQ(CautiousJson::CompactSize(composition.Value()), Composition::MaxBytes);
    // "true" to "false" is one byte more, "false" to "true" one less.
    EXPECT_EQ(FailureOf([&] { Set("landscape", false); }), "Слишком много данных");
    // The second page is landscape since the first edit. Turning the border on frees one byte, and
    // the landscape change just refused then takes it, ending at the limit again.
    EXPECT_EQ(FailureOf([&] { Set("printsCutBorder", true); }), "");
    EXPECT_EQ(FailureOf([&] { Set("landscape", false); }), "");
    EXPECT_EQ(CautiousJson::CompactSize(composition.Value()), Composition::MaxBytes);
}

TEST_F(CompositionWorkingCopy, AnEditCannotStartInsideAnotherOne)
{
    const std::string before = Text();
    // The inner call throws inside the outer change function, so the outer edit fails with it and
    // its landscape change is dropped.
    EXPECT_THROW(composition.Edit([&](Json& value, std::vector<std::string>&) {
        value["sheets"][0]["landscape"] = true;
        composition.Edit([](Json&, std::vector<std::string>&) { });
    }),
        std::logic_error);
    EXPECT_EQ(Text(), before);
    // The same change passes on its own afterwards: the failed nesting must not leave the
    // composition locked.
    Set("landscape", true, 0);
    EXPECT_EQ(composition.Value()["sheets"][0]["landscape"], true);
}

}
