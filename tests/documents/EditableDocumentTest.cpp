// The editing session in memory: edits and their merging, undo and redo, the dirty flag, the
// barcode check, failed edits and the state digest.
#include "documents/editing/EditableDocument.h"

#include "EditableDocumentFakes.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "support/ShippedPolicy.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using EditableDocumentFakes::FakeScenes;
using EditableDocumentFakes::ManualClock;
using EditableDocumentFakes::SceneDocument;
using Orvane::Core::Json;
using Tamsel::EditableDocument;

// The tests address the elements by position: 0 is a plain text and 1 is the barcode. Neither has
// `xMM` or `yMM`, so setting one of those adds a member that has nothing to do with the barcode.
Json SmallDocument()
{
    return Json::parse(R"({
        "format": "com.orvane.document", "version": 1, "id": "3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a60",
        "title": "Молоко", "elements": [
            {"id": "e-text", "kind": "text", "text": "Молоко", "barcodeValue": ""},
            {"id": "e-code", "kind": "code128", "text": "", "barcodeValue": "12345", "barcodeBarWidthMM": 0.3}
        ]})");
}

// The shipped sample label, whose QR code holds the token {Дата}, with that variable declared.
Json LabelWithVariables()
{
    Json document = Orvane::Core::StrictJson::ParseDocument(
        TestSupport::ReadFile(ZQ_TEST_DATA_DIR "/../../core/data/documents/valid-label.json"));
    document["variables"] = Json::parse(R"([{"id": "11111111-1111-4111-8111-111111111111", "name": "Дата",
        "kind": "printDate", "format": "dd.MM.yyyy"}])");
    return document;
}

EditableDocument::Mutator SetTitle(const std::string& title)
{
    return [title](Json& document) { document["title"] = title; };
}

EditableDocument::Mutator SetElement(std::size_t index, const std::string& key, Json value)
{
    // Captures everything by value, since the mutator outlives this call. A key that the element
    // lacks is added, and one it has is overwritten.
    return [=](Json& document) { document["elements"][index][key] = value; };
}

using TestSupport::CodeAndFieldOf;

class EditableDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::InstallShippedPolicy();
        // Passing `false` makes the opened document the clean baseline, so each test starts not
        // dirty and with an empty history.
        session.New(SmallDocument(), false);
    }

    std::shared_ptr<FakeScenes> scenes = std::make_shared<FakeScenes>();
    // Kept by the fixture as well as the session, so a test can move the time between two edits.
    // It stands still otherwise.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    EditableDocument session{scenes, clock};
};

TEST_F(EditableDocumentTest, EditsMergeUnderOneKeyWithinTheWindow)
{
    struct Row {
        std::optional<std::string> firstKey;
        std::optional<std::string> secondKey;
        std::int64_t gapMs;
        std::size_t undoSteps;
    };
    // The window includes 1500 ms and has ended by 1600 ms. Inside it only two equal keys merge:
    // an edit without a key stays a step of its own, even after another edit without one.
    const Row rows[] = {
        {"title", "title", 1000, 1},
        {"title", "title", 1500, 1},
        {"title", "title", 1600, 2},
        {"title", "name", 100, 2},
        {std::nullopt, std::nullopt, 100, 2},
        {"title", std::nullopt, 100, 2},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        // Opening the document again empties the history, so the step count of one row does not
        // carry over into the next.
        session.New(SmallDocument(), false);
        session.Edit(SetTitle("М"), row.firstKey);
        clock->now += row.gapMs;
        session.Edit(SetTitle("Мо"), row.secondKey);
        EXPECT_EQ(session.UndoCount(), row.undoSteps);
        session.Undo();
        // One undo tells the two outcomes apart. Merged edits form a single step from "Молоко" to
        // "Мо", so undo goes back to "Молоко"; separate steps stop at "М" between them.
        EXPECT_EQ(session.DocumentTitle(), row.undoSteps == 1 ? "Молоко" : "М");
    }
}

TEST_F(EditableDocumentTest, AnotherEditBetweenBreaksMerging)
{
    // The clock does not move in this test, so the window is never what prevents merging. The
    // first and third edits share a key, and only the edit between them keeps them apart.
    session.Edit(SetTitle("М"), "title");
    session.Edit(SetElement(0, "text", "Кефир"), "text");
    session.Edit(SetTitle("Мо"), "title");
    EXPECT_EQ(session.UndoCount(), 3u);

    // An undo in between: the current document is no longer the one the last edit produced.
    session.Undo();
    // Undo left two steps, so a count of three means that this edit made its own step. It also
    // discards the undone edit, which leaves nothing to redo.
    session.Edit(SetTitle("Мол"), "title");
    EXPECT_EQ(session.UndoCount(), 3u);
    EXPECT_FALSE(session.CanRedo());
}

TEST_F(EditableDocumentTest, AnEditThatChangesNothingLeavesTheStateAlone)
{
    const auto version = session.Version();
    const auto digest = session.StateDigest();
    // Sets the title it already has. The result is compared with the current document, so calling
    // `Edit` alone does not create a step, raise the version or mark the session dirty.
    session.Edit(SetTitle("Молоко"), "title");
    EXPECT_EQ(session.UndoCount(), 0u);
    EXPECT_EQ(session.Version(), version);
    EXPECT_FALSE(session.Dirty());
    EXPECT_EQ(session.StateDigest(), digest);
    EXPECT_EQ(scenes->live, 1);
}

TEST_F(EditableDocumentTest, UndoAndRedoFollowTheBaselineForDirty)
{
    session.Edit(SetTitle("Кефир"));
    EXPECT_TRUE(session.Dirty());
    const auto afterEdit = session.StateDigest();

    session.Undo();
    // Dirty is judged against the baseline and not by whether edits were made: going back to the
    // opened document makes the session clean again.
    EXPECT_FALSE(session.Dirty());
    EXPECT_EQ(session.DocumentTitle(), "Молоко");
    EXPECT_EQ(SceneDocument(session.Scene())["title"], "Молоко");
    EXPECT_NE(session.StateDigest(), afterEdit);
    EXPECT_TRUE(session.CanRedo());

    session.Redo();
    EXPECT_TRUE(session.Dirty());
    EXPECT_EQ(session.DocumentTitle(), "Кефир");
    EXPECT_EQ(SceneDocument(session.Scene())["title"], "Кефир");
    // The digest returns to its earlier value, so it describes the state reached and not the
    // number of operations that led there.
    EXPECT_EQ(session.StateDigest(), afterEdit);
    EXPECT_EQ(scenes->live, 1);

    // Nothing to undo or redo: nothing happens.
    session.Redo();
    EXPECT_EQ(session.DocumentTitle(), "Кефир");
}

// Snapshots share the current document instead of copying it, so undo and redo bring back the
// very documents they replaced; an edit after an undo still starts from a copy.
TEST_F(EditableDocumentTest, UndoAndRedoBringBackTheDocumentsTheyReplaced)
{
    // `DocumentPtr` values are compared as pointers, so the checks below require the very same
    // object and not just equal content.
    const EditableDocument::DocumentPtr original = session.CurrentShared();
    session.Edit(SetTitle("Кефир"));
    const EditableDocument::DocumentPtr edited = session.CurrentShared();
    session.Undo();
    EXPECT_EQ(session.CurrentShared(), original);
    session.Redo();
    EXPECT_EQ(session.CurrentShared(), edited);
    session.Undo();
    // At this point `original` is the session's current document and also held by the test. A
    // mutator working on it in place would change both, so the checks after this edit would find
    // "Ряженка" in `original`.
    session.Edit(SetTitle("Ряженка"));
    EXPECT_EQ((*original)["title"], "Молоко");
    EXPECT_EQ((*edited)["title"], "Кефир");
    EXPECT_EQ(SceneDocument(session.Scene())["title"], "Ряженка");
}

TEST_F(EditableDocumentTest, AnUnsavedDocumentStaysDirtyAfterUndo)
{
    // Passing `true` opens a document that was never saved. It has no clean baseline, so undoing
    // every edit still leaves it dirty.
    session.New(SmallDocument(), true);
    EXPECT_TRUE(session.Dirty());
    session.Edit(SetTitle("Кефир"));
    session.Undo();
    EXPECT_TRUE(session.Dirty());
}

TEST_F(EditableDocumentTest, FailedEditsChangeNothing)
{
    session.Edit(SetTitle("Кефир"));
    const auto digest = session.StateDigest();
    const auto version = session.Version();
    // Counts scene builds before the failures, to show below how far each of the three edits got.
    const auto builds = scenes->builds;

    EXPECT_EQ(CodeAndFieldOf([&] { session.Edit(SetTitle(EditableDocumentFakes::UnrenderableTitle)); }),
        "TEST_UNRENDERABLE|title");
    // The barcode check runs before the scene is built: this edit is refused without adding to
    // `builds`. With the order reversed the count below would be two higher, not one.
    EXPECT_EQ(CodeAndFieldOf([&] { session.Edit(SetElement(1, "barcodeValue", EditableDocumentFakes::UnencodableValue)); }),
        "TEST_UNENCODABLE|barcodeValue");
    // An exception from the mutator itself reaches the caller with its own type, and the half-made
    // document is dropped.
    EXPECT_THROW(session.Edit([](Json&) { throw std::runtime_error("mutator"); }), std::runtime_error);

    EXPECT_EQ(session.StateDigest(), digest);
    EXPECT_EQ(session.Version(), version);
    EXPECT_EQ(session.DocumentTitle(), "Кефир");
    EXPECT_EQ(scenes->builds, builds + 1); // only the unrenderable title got as far as the scene
    EXPECT_EQ(scenes->live, 1);
}

TEST_F(EditableDocumentTest, OnlyChangedBarcodesOfExistingElementsAreChecked)
{
    // Neither edit touches what a barcode is made from: one changes the text of a plain element,
    // the other the position of the barcode. So nothing is sent to the check.
    session.Edit(SetElement(0, "text", "Кефир"));
    session.Edit(SetElement(1, "xMM", 4));
    EXPECT_TRUE(scenes->checked.empty());

    session.Edit(SetElement(1, "barcodeBarWidthMM", 0.4));
    // Removing a member that affects the barcode counts as a change, just as setting it does.
    // Together with the edit before it this gives the two checks expected below.
    session.Edit([](Json& document) { document["elements"][1].erase("barcodeBarWidthMM"); });
    session.Edit([](Json& document) {
        // This element has no earlier version to compare with, so it is not checked even though it
        // holds a barcode value.
        document["elements"].push_back({{"id", "e-new"}, {"kind", "qr"}, {"barcodeValue", "новый"}});
    });
    ASSERT_EQ(scenes->checked.size(), 2u);
    EXPECT_EQ(scenes->checked[0]["id"], "e-code");
    // The check receives the element as it is after the edit, here already without the bar width.
    EXPECT_FALSE(scenes->checked[1].contains("barcodeBarWidthMM"));
}

TEST_F(EditableDocumentTest, AnEditOfTheItemsItTouchedBuildsOnlyThoseWhileEverythingElseStays)
{
    // `touched` is the caller's claim about which items the mutator changed. `toldAsChange` says
    // whether the scene source is given that claim through `BuildChanged`, and `stepMade` whether
    // the edit lands in the history.
    struct Case {
        const char* name;
        EditableDocument::Mutator mutator;
        std::vector<std::size_t> touched;
        bool toldAsChange;
        bool stepMade;
    };
    // The claim is used only while it can be true. A changed title, a different number of items,
    // or position 5 in a list of two each lead to an ordinary full build, and the edit still
    // succeeds. An item that is touched but left equal does reach `BuildChanged`, yet makes no
    // undo step.
    const std::vector<Case> cases {
        {"one item changed", SetElement(1, "xMM", 4), {1}, true, true},
        {"touched but left as it was", SetElement(0, "text", "Молоко"), {0}, true, false},
        {"another member changed too", [](Json& document) {
             document["title"] = "Кефир";
             document["elements"][0]["text"] = "Кефир";
         }, {0}, false, true},
        {"an item added", [](Json& document) { document["elements"].push_back({{"id", "e-new"}, {"kind", "text"}}); },
            {}, false, true},
        {"a position beyond the items", SetElement(1, "yMM", 2), {5}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.New(SmallDocument(), false);
        // The fake collects changes across all cases, so they are cleared to leave only those of
        // the edit under test.
        scenes->changes.clear();
        const auto before = session.CurrentShared();
        const std::size_t steps = session.UndoCount();
        // Passes a pointer to the list even when the list is empty, as for the added item. That
        // claims no item was touched, which is different from passing no list at all.
        session.Edit(c.mutator, std::nullopt, &c.touched);
        EXPECT_EQ(session.UndoCount(), steps + (c.stepMade ? 1 : 0));
        ASSERT_EQ(scenes->changes.size(), c.toldAsChange ? 1u : 0u);
        if (c.toldAsChange) {
            // Compared as pointers: the scene source must receive the document that was current
            // before the edit, since the changed positions are relative to it.
            EXPECT_EQ(scenes->changes[0].base, before);
            EXPECT_EQ(scenes->changes[0].changed, c.touched);
        }
    }
}

TEST_F(EditableDocumentTest, OnlyTheTouchedChangedBarcodesAreChecked)
{
    const std::vector<std::size_t> code {1};
    // Being listed as touched is not enough for a check: only the position changes here, so the
    // barcode is left alone.
    session.Edit(SetElement(1, "xMM", 4), std::nullopt, &code);
    EXPECT_TRUE(scenes->checked.empty());
    session.Edit(SetElement(1, "barcodeValue", "777"), std::nullopt, &code);
    ASSERT_EQ(scenes->checked.size(), 1u);
    EXPECT_EQ(scenes->checked[0]["barcodeValue"], "777");
    EXPECT_EQ(CodeAndFieldOf([&] {
        session.Edit(SetElement(1, "barcodeValue", EditableDocumentFakes::UnencodableValue), std::nullopt, &code);
    }),
        "TEST_UNENCODABLE|barcodeValue");
    // The refused value was not kept; the document still holds the one from the edit before.
    EXPECT_EQ(session.CurrentShared()->at("elements")[1]["barcodeValue"], "777");
}

TEST_F(EditableDocumentTest, ABarcodeIsComparedWithTheFirstElementOfItsId)
{
    // Two barcodes share an id: both are measured against the first, so making the second equal
    // to it is no barcode change. An id that is not a text is matched by its JSON value.
    Json document = SmallDocument();
    document["elements"] = Json::parse(R"([
        {"id": "dup", "kind": "code128", "barcodeValue": "1"},
        {"id": "dup", "kind": "code128", "barcodeValue": "2"},
        {"id": 7, "kind": "code128", "barcodeValue": "3"}])");
    session.New(document, false);
    // The second "dup" goes from "2" to "1". Compared with its own earlier value that would be a
    // change, but the first "dup" already holds "1", so nothing is checked.
    session.Edit(SetElement(1, "barcodeValue", "1"));
    EXPECT_TRUE(scenes->checked.empty());

    // The numeric id 7 finds its earlier element, whose "3" differs from "4", so this one is
    // checked.
    session.Edit(SetElement(2, "barcodeValue", "4"));
    ASSERT_EQ(scenes->checked.size(), 1u);
    EXPECT_EQ(scenes->checked[0]["id"], 7);
}

TEST_F(EditableDocumentTest, ATemplatedBarcodeIsCheckedAsShown)
{
    session.New(LabelWithVariables(), false);
    const Json document = *session.Current();
    std::size_t qr = 0;
    // Finds the first QR element by its kind, so the test does not depend on its position in the
    // sample. The loop relies on the sample holding one.
    while (document["elements"][qr]["kind"] != "qr") {
        ++qr;
    }
    // Changes the bar width and not the value, so the check is triggered while the stored value
    // keeps its token.
    session.Edit(SetElement(qr, "barcodeBarWidthMM", 0.6));
    ASSERT_EQ(scenes->checked.size(), 1u);
    const std::string shown = scenes->checked[0]["barcodeValue"];
    EXPECT_EQ(shown.find("{Дата}"), std::string::npos) << shown;
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // shown value begins with the address. The token is filled in for the check alone: the
    // document itself still holds `{Дата}`.
    EXPECT_EQ(shown.rfind("https://example.org/", 0), 0u) << shown;
    EXPECT_EQ(session.Current()->at("elements")[qr]["barcodeValue"], "https://example.org/{Дата}");
}

TEST_F(EditableDocumentTest, WithoutADocumentEditFailsAndUndoDoesNothing)
{
    session.Close();
    // The text is the code, a bar and the field. The field is empty because no document member is
    // at fault.
    EXPECT_EQ(CodeAndFieldOf([&] { session.Edit(SetTitle("Кефир")); }), "NO_DOCUMENT|");
    session.Undo();
    EXPECT_FALSE(session.Current());
    EXPECT_FALSE(session.DocumentID());
    EXPECT_EQ(session.Scene(), nullptr);
    // Closing also destroys the scene, so none of the fake's scenes remains alive.
    EXPECT_EQ(scenes->live, 0);
}

TEST_F(EditableDocumentTest, CloseAndNewStartAnotherLifetime)
{
    session.Edit(SetTitle("Кефир"));
    const auto generation = session.LoadGeneration();
    const auto version = session.Version();
    session.Close();
    // `Close` and `New` each raise the generation by one, which gives +1 here and +2 after the
    // next `New`. The failed `New` at the end leaves it at +2, together with the open document.
    EXPECT_EQ(session.LoadGeneration(), generation + 1);
    EXPECT_GT(session.Version(), version);
    // The unsaved edit does not outlive its document: a closed session is neither dirty nor able
    // to undo.
    EXPECT_FALSE(session.Dirty());
    EXPECT_FALSE(session.CanUndo());

    session.New(SmallDocument(), false);
    EXPECT_EQ(session.LoadGeneration(), generation + 2);
    EXPECT_EQ(session.DocumentID(), "3f2b8c1e-6a4d-4e0f-9b7a-2c5d8e1f4a60");
    EXPECT_FALSE(session.CanUndo());

    // A document that cannot be rendered does not replace the open one.
    Json broken = SmallDocument();
    broken["title"] = EditableDocumentFakes::UnrenderableTitle;
    EXPECT_THROW(session.New(broken, false), Tamsel::TamselError);
    EXPECT_EQ(session.DocumentTitle(), "Молоко");
    EXPECT_EQ(session.LoadGeneration(), generation + 2);
}

TEST_F(EditableDocumentTest, CurrentIsACopy)
{
    // Unlike `CurrentShared`, which hands out the session's own object, `Current` returns a
    // separate document, so a caller may change it without going round the history.
    auto copy = session.Current();
    (*copy)["title"] = "Чужое";
    EXPECT_EQ(session.DocumentTitle(), "Молоко");
}

TEST_F(EditableDocumentTest, RefreshSceneReplacesTheScene)
{
    const auto* before = session.Scene();
    session.RefreshScene();
    // `before` may point to a destroyed scene by now, so it is only compared and never read. The
    // live count of one shows that the old scene was released.
    EXPECT_NE(session.Scene(), before);
    EXPECT_EQ(scenes->live, 1);
}

TEST_F(EditableDocumentTest, SubscribersHearWhenAnEditForcesOlderStepsOut)
{
    // Each snapshot costs four times its text: two of these do not fit the 64 MiB budget.
    Json large = SmallDocument();
    // Nine million characters cost about 36,000,000 bytes per snapshot. One fits into 67,108,864
    // bytes; two need about 72,000,000 and do not.
    large["notes"] = std::string(9'000'000, 'x');
    session.New(large, false);
    std::vector<std::size_t> told;
    const auto subscription = session.SubscribeHistoryShortened([&](std::size_t steps) { told.push_back(steps); });

    session.Edit(SetTitle("1"));
    EXPECT_TRUE(told.empty());
    session.Edit(SetTitle("2"));
    // The first edit stored one snapshot within the budget. The second pushed that one out, so the
    // subscriber is told of a single lost step.
    EXPECT_EQ(told, std::vector<std::size_t>{1});

    session.UnsubscribeHistoryShortened(subscription);
    // This edit exceeds the budget again, so the unchanged count shows that the subscription has
    // ended.
    session.Edit(SetTitle("3"));
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(EditableDocumentTest, SubscribersAreToldOnceTheEditIsMade)
{
    // The old document moves into the history without a copy; a subscriber never sees it half gone.
    Json large = SmallDocument();
    large["notes"] = std::string(9'000'000, 'x');
    session.New(large, false);
    std::vector<std::optional<std::string>> titles;
    session.SubscribeHistoryShortened([&](std::size_t) { titles.push_back(session.DocumentTitle()); });

    session.Edit(SetTitle("1"));
    session.Edit(SetTitle("2"));
    // The subscriber reads the session from inside the notification and already finds the title of
    // the edit that caused it, not "1" and not an empty document.
    EXPECT_EQ(titles, std::vector<std::optional<std::string>>{"2"});
    session.Undo();
    EXPECT_EQ(session.DocumentTitle(), "1");
    // Checks the large member as well as the title, so a document that lost part of its content on
    // the way through the history would be noticed.
    EXPECT_EQ(session.Current()->at("notes"), large["notes"]);
}

}
