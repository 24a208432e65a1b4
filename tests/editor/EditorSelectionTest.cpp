// The engine's selection, reads and edit path: the click rule, the primary element, the context
// key, and every change one undo step.
#include "EditorTestLabels.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace EditorTests;

// Checks how one engine keeps its selection and edits its document, mostly on the same
// five-element label. Grouped and Flagged build that label by marking plain rectangles, and the
// tests compare ids, the primary element, the selection version and the undo count around a call.
// Guid and Ids turn small numbers into element ids, so 5 stands for the fifth element, which is
// last in the list and topmost. Counters such as the version and changed are read first and
// compared as differences, since setting up may already move them.
Json Grouped(Json element, const std::string& group)
{
    element["groupID"] = group;
    return element;
}

// The element is taken by value, so calls can be nested, as for the group member that is also
// hidden.
Json Flagged(Json element, const char* key)
{
    element[key] = true;
    return element;
}

// Five elements: 1 and 2 a group whose member 3 is hidden, 4 locked, 5 alone.
Json FiveElements()
{
    const std::string group = Guid(500);
    return Label(58, 40,
        {Grouped(Rectangle(1, 1, 1, 5, 5), group), Grouped(Rectangle(2, 10, 1, 5, 5), group),
            Flagged(Grouped(Rectangle(3, 20, 1, 5, 5), group), "hidden"), Flagged(Rectangle(4, 1, 10, 5, 5), "locked"),
            Rectangle(5, 10, 10, 5, 5)});
}

TEST(EditorSelection, ConstructionNamesTheMissingCollaborator)
{
    // The temporary engine dies at the end of this line; the session lives on through its shared
    // pointer.
    const auto session = TestEngine().session;
    const EditorEngine::GetText text = [](std::string_view) { return std::string(); };
    const EditorEngine::ElementMutation metrics = [](Json&) {};
    const EditorEngine::BudgetFactory budget = [] { return nullptr; };
    // Gives the text of the invalid_argument thrown by make, or a sentence no line below expects
    // when construction goes through. Another exception type would escape and fail the test.
    const auto missing = [](auto make) {
        try {
            make();
        } catch (const std::invalid_argument& failure) {
            return std::string(failure.what());
        }
        return std::string("nothing missing");
    };
    EXPECT_EQ(missing([&] { const EditorEngine engine(nullptr, text, metrics, budget); }), "document");
    EXPECT_EQ(missing([&] { const EditorEngine engine(session, nullptr, metrics, budget); }), "getText");
    EXPECT_EQ(missing([&] { const EditorEngine engine(session, text, nullptr, budget); }), "metricsToFrame");
    EXPECT_EQ(missing([&] { const EditorEngine engine(session, text, metrics, nullptr); }), "createRasterBudget");
}

TEST(EditorSelection, SelectSetKeepsExistingIdsAndPicksTheTopmostAsPrimary)
{
    TestEngine engine(FiveElements());
    const std::uint64_t version = engine->SelectionVersion();
    engine->SelectSet(Ids({99, 98}));
    EXPECT_TRUE(engine.SelectedIds().empty());
    EXPECT_FALSE(engine->PrimaryId());
    EXPECT_EQ(engine->SelectionVersion(), version + 1);

    // The repeated 5 and the unknown 99 drop out and the rest come back in document order, so {5,
    // 1, 5, 99} gives {1, 5} with 5, the topmost, as primary.
    engine->SelectSet(Ids({5, 1, 5, 99}));
    EXPECT_EQ(engine.SelectedIds(), Ids({1, 5}));
    EXPECT_EQ(engine->PrimaryId(), Guid(5));
    EXPECT_EQ(engine->Element()->at("id"), Guid(5));

    engine->SelectSet(Ids({5, 1}), Guid(1));
    EXPECT_EQ(engine->PrimaryId(), Guid(1));
    // A requested primary outside the new selection is passed over and the topmost takes its
    // place.
    engine->SelectSet(Ids({5}), Guid(1));
    EXPECT_EQ(engine->PrimaryId(), Guid(5));
}

TEST(EditorSelection, TheClickRule)
{
    struct Row {
        const char* name;
        std::vector<std::string> before;
        std::optional<int> clicked;
        bool additive;
        bool single;
        std::vector<std::string> after;
        std::optional<int> primary;
    } rows[] = {
        {"a group member selects the visible group", {}, 2, false, false, Ids({1, 2}), 2},
        {"with the single flag only the member", {}, 2, false, true, Ids({2}), 2},
        {"an element outside groups alone", Ids({1}), 5, false, false, Ids({5}), 5},
        {"an already selected element only becomes primary", Ids({1, 5}), 1, false, false, Ids({1, 5}), 1},
        {"additive adds", Ids({5}), 4, true, false, Ids({4, 5}), 4},
        {"additive on the primary removes it", Ids({4, 5}), 5, true, false, Ids({4}), 4},
        {"nothing clicked clears", Ids({4, 5}), std::nullopt, false, false, {}, std::nullopt},
        {"nothing clicked with Shift keeps", Ids({4, 5}), std::nullopt, true, false, Ids({4, 5}), 5},
        {"an unknown id changes nothing", Ids({4}), 77, false, false, Ids({4}), 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestEngine engine(FiveElements());
        // No primary is passed, so rows that start from {4, 5} have 5 as primary; the additive
        // click on 5 is therefore a click on the primary and leaves {4}.
        engine->SelectSet(row.before);
        engine->Choose(row.clicked ? std::optional(Guid(*row.clicked)) : std::nullopt, row.additive, row.single);
        EXPECT_EQ(engine.SelectedIds(), row.after);
        EXPECT_EQ(engine->PrimaryId(), row.primary ? std::optional(Guid(*row.primary)) : std::nullopt);
    }
}

TEST(EditorSelection, SelectAllSkipsHiddenElementsAndEligibleSkipsLockedOnes)
{
    TestEngine engine(FiveElements());
    engine->SelectAll();
    EXPECT_EQ(engine.SelectedIds(), Ids({1, 2, 4, 5}));
    EXPECT_EQ(engine->Eligible().Ids(), Ids({1, 2, 5}));
    EXPECT_FALSE(engine->Structural());
    engine->SelectSet(Ids({1, 3}));
    // This selection holds the hidden 3 while the one above held the locked 4, so being hidden
    // does not by itself turn Structural off.
    EXPECT_TRUE(engine->Structural());

    TestEngine hiddenOnly(Label(30, 20, {Flagged(Rectangle(1, 0, 0, 5, 5), "hidden")}));
    hiddenOnly->SelectAll();
    EXPECT_TRUE(hiddenOnly.SelectedIds().empty());
}

TEST(EditorSelection, TheContextKeyFollowsTheSelectionAndTheLoadedDocumentNotEdits)
{
    TestEngine engine(FiveElements());
    engine->SelectSet(Ids({5, 1}));
    const std::string context = engine->Context();
    // The key joins load generation, document id, selection version and the selected ids with
    // bars. The ids stand in document order, so 1 comes before 5 although 5 was passed first.
    EXPECT_EQ(context, std::to_string(engine.session->LoadGeneration()) + "|" + Guid(900) + "|"
            + std::to_string(engine->SelectionVersion()) + "|" + Guid(1) + "|" + Guid(5));
    engine->Property("name", Json("Новое имя"));
    EXPECT_EQ(engine->Context(), context);
    // The ids are unchanged, but the version has gone up and the key holds the version.
    engine->SelectSet(Ids({5, 1}));
    EXPECT_NE(engine->Context(), context) << "the same elements selected again";
    engine->SelectSet(Ids({5}));
    EXPECT_NE(engine->Context(), context);
    const std::string single = engine->Context();
    engine.session->New(FiveElements(), false);
    EXPECT_NE(engine->Context(), single);
}

TEST(EditorSelection, ReadsAreSharedSnapshotsThatNoEditChanges)
{
    TestEngine engine(FiveElements());
    const auto before = engine->Elements();
    // A copy held apart from the shared read, so the comparison does not rest on the data it is
    // checking.
    const Json first = before[0];
    engine->SelectSet(Ids({1}));
    engine->Property("name", Json("Другое"));
    // The earlier read still shows the document it was taken from.
    EXPECT_EQ(before[0], first);
    EXPECT_EQ(engine->Elements()[0]["name"], "Другое");
    // A copy of a read is the caller's own.
    Json copy = engine->Elements()[0];
    copy["name"] = "копия";
    EXPECT_EQ(engine->Elements()[0]["name"], "Другое");
}

TEST(EditorSelection, EveryEditIsOneUndoStepAndANoOpRaisesChangedWithoutOne)
{
    TestEngine engine(FiveElements());
    engine->SelectSet(Ids({5}));
    const int changed = engine.changed;
    engine->Edit([](Json&) {});
    EXPECT_EQ(engine.changed, changed + 1);
    EXPECT_EQ(engine.session->UndoCount(), 0U);

    // The clock stands still between these two edits to one field, and they still make two steps.
    // Index 4 is the element numbered 5.
    engine->Edit([](Json& document) { document["elements"][4]["xMM"] = 11; });
    engine->Edit([](Json& document) { document["elements"][4]["xMM"] = 12; });
    EXPECT_EQ(engine.session->UndoCount(), 2U);
    engine->History(false);
    EXPECT_EQ(engine.ElementOf(5)["xMM"], 11);
    engine->History(true);
    EXPECT_EQ(engine.ElementOf(5)["xMM"], 12);
}

TEST(EditorSelection, AFailedEditChangesNothingAndRaisesNothing)
{
    TestEngine engine(FiveElements());
    engine->SelectSet(Ids({5}));
    // Read after SelectSet, so a notice raised by selecting cannot pass for one from the failed
    // edit.
    const int changed = engine.changed;
    const std::string text = Orvane::Core::CompactText(*engine.session->CurrentShared());
    // Text in a numeric field makes the changed document invalid, so the edit is refused as a
    // whole and the text stays the same.
    EXPECT_THROW(engine->Edit([](Json& document) { document["elements"][4]["widthMM"] = "широкий"; }),
        Tamsel::TamselError);
    EXPECT_EQ(engine.changed, changed);
    EXPECT_EQ(Orvane::Core::CompactText(*engine.session->CurrentShared()), text);

    TestEngine empty;
    try {
        empty->Edit([](Json&) {});
        FAIL() << "an edit without a document";
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "NO_DOCUMENT");
    }
}

TEST(EditorSelection, UndoAfterDeletingThePrimaryRestoresItUnselected)
{
    TestEngine engine(FiveElements());
    engine->SelectSet(Ids({5}));
    engine->Delete();
    EXPECT_TRUE(engine.ElementOf(5).is_null());
    engine->History(false);
    EXPECT_FALSE(engine.ElementOf(5).is_null());
    // Undo brings back the document alone; the deleted id does not return to the selection.
    EXPECT_TRUE(engine.SelectedIds().empty());
}

TEST(EditorSelection, TheAfterEditStepRunsInsideTheStepWithTheDocumentBefore)
{
    TestEngine engine(FiveElements());
    // The callback may change next and reads the old name from before. Its change lands in the
    // same step as the edit, so the undo count below is 1.
    engine->SetAfterEdit([](Json& next, const Json& before) {
        next["elements"][0]["name"] = "было " + before["elements"][0]["name"].get<std::string>();
    });
    engine->Edit([](Json& document) { document["elements"][0]["xMM"] = 2; });
    EXPECT_EQ(engine.ElementOf(1)["name"], "было 1");
    EXPECT_EQ(engine.session->UndoCount(), 1U);
}

TEST(EditorSelection, ActivateMovesToAnotherSessionWithNothingSelected)
{
    TestEngine engine(FiveElements());
    engine->SelectSet(Ids({5}));
    const auto other = std::make_shared<Tamsel::DocumentSession>(SharedShaper());
    other->New(Label(30, 20, {Rectangle(7, 0, 0, 5, 5)}), false);
    const std::uint64_t version = engine->SelectionVersion();
    engine->Activate(other);
    EXPECT_EQ(engine.ElementIds(), Ids({7}));
    EXPECT_TRUE(engine.SelectedIds().empty());
    // The version belongs to the engine and counts on across sessions, so a change of session
    // shows as a new selection.
    EXPECT_EQ(engine->SelectionVersion(), version + 1);
}

TEST(EditorSelection, BackAndForthBetweenSessionsReadsEachAsItIsNow)
{
    TestEngine engine(FiveElements());
    const auto other = std::make_shared<Tamsel::DocumentSession>(SharedShaper());
    other->New(Label(30, 20, {Rectangle(7, 0, 0, 5, 5)}), false);
    engine->Activate(other);
    engine->Activate(engine.session, Ids({5}));
    EXPECT_EQ(engine.ElementIds(), Ids({1, 2, 3, 4, 5}));
    // The tab set aside changes behind the engine: its index of the snapshot before is never read.
    other->Edit([](Json& document) { document["elements"].push_back(Rectangle(8, 6, 0, 5, 5)); });
    // Element 8 exists only since the edit above, so selecting it needs a fresh reading of the
    // other session.
    engine->Activate(other, Ids({8}));
    EXPECT_EQ(engine.ElementIds(), Ids({7, 8}));
    EXPECT_EQ(engine.SelectedIds(), Ids({8}));
    engine->Activate(engine.session, Ids({5}));
    EXPECT_EQ(engine.SelectedIds(), Ids({5}));
}

}
