// Thousands of random engine operations on one label: after each, the document still validates,
// and when it made a step, undo gives back exactly the text before it and redo the text after.
#include "EditorTestLabels.h"

#include "core/document/CompleteValues.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace EditorTests;
using Orvane::Core::CompactText;
using Orvane::Editor::AlignMode;

// Drives one engine through 1500 pseudo-random operations and compares the document's compact text
// around each. RandomOperations draws the operation and its arguments from a single seeded
// generator and reports whether an undo check applies. The test takes the text before, runs one
// operation, then follows one of three paths: a refusal must leave the text as it was, an
// unchanged text or a history move ends the round after validation, and a real edit is undone and
// redone. The document carries over from round to round.
Json Fixture()
{
    Json code = Element(20, "code128", 2, 20, 40, 12);
    code["barcodeValue"] = "ZQ-0001";
    Json line = Element(21, "line", 5, 35, 30, 0);
    Json oval = Element(22, "oval", 40, 2, 12, 8);
    oval["groupID"] = Guid(600);
    Json grouped = Rectangle(23, 40, 12, 12, 4);
    grouped["groupID"] = Guid(600);
    return Label(58, 40,
        {Text(10, 2, 2, 30, 6, "Молоко 3,2 %"), Text(11, 2, 9, 30, 5, "{Дата}"), Rectangle(12, 36, 30, 18, 8), code,
            line, oval, grouped});
}

// The draws share one generator, so an added case or an extra Pick shifts the choices after it for
// the same seed.
class RandomOperations {
public:
    explicit RandomOperations(unsigned seed) : random_(seed) { }

    // One operation chosen at random, with random arguments; false for undo and redo.
    bool Run(TestEngine& engine)
    {
        EditorEngine& e = *engine;
        switch (Pick(17)) {
        case 0: case 1: SelectSome(engine); break;
        case 2: e.Property("name", Json("Имя " + std::to_string(Pick(100)))); break;
        // The limit is tested before the call, so a duplicate made at 39 elements may still pass
        // 40. A skipped call returns true like an edit; the test then sees equal texts and moves
        // on.
        case 3: if (e.Elements().size() < 40) { e.Duplicate(); } break;
        case 4: if (e.Elements().size() > 3) { e.Delete(); } break;
        case 5: e.Group(Pick(2) == 0); break;
        case 6: e.Flag(Pick(2) == 0 ? "hidden" : "locked"); break;
        case 7: e.Stack(Pick(2) == 0); break;
        case 8: Reorder(e); break;
        case 9: e.Align(static_cast<AlignMode>(Pick(8))); break;
        case 10: e.Distribute(Pick(2) == 0); break;
        // Pick gives 0 to 20, and subtracting the double 10.0 makes the arithmetic signed, so each
        // shift lies between -1.0 and 1.0. An integer 10 would wrap round below zero.
        case 11: e.Nudge(0.1 * (Pick(21) - 10.0), 0.1 * (Pick(21) - 10.0)); break;
        case 12: e.Rotate(15.0 * Pick(24), Pick(2) == 0); break;
        case 13: Drag(e); break;
        case 14: e.ToggleText(Pick(2) == 0 ? "bold" : "italic"); break;
        // False keeps the test from undoing once more after a history move, which would compare a
        // different step.
        case 15: e.History(false); return false;
        case 16: e.History(true); return false;
        }
        return true;
    }

private:
    // The range is inclusive and a count of zero would wrap to the largest size_t, so callers must
    // pass at least 1.
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

    void SelectSome(TestEngine& engine)
    {
        std::vector<std::string> ids;
        for (const std::string& id : engine.ElementIds()) {
            if (Pick(3) == 0) {
                ids.push_back(id);
            }
        }
        engine->SelectSet(ids);
    }

    void Reorder(EditorEngine& e)
    {
        const std::vector<std::string> selected = e.Selection().Ids();
        const std::vector<std::string> all = e.Elements().Ids();
        if (!selected.empty() && !all.empty()) {
            e.Reorder(selected[Pick(selected.size())], all[Pick(all.size())]);
        }
    }

    void Drag(EditorEngine& e)
    {
        if (e.Eligible().empty()) {
            return;
        }
        // Zero to three previews of -4 to 4 follow; one drag in four is then cancelled instead of
        // ended.
        const std::uint64_t token = e.BeginGesture();
        for (int i = 0, moves = int(Pick(4)); i < moves; ++i) {
            e.PreviewMove(token, double(Pick(9)) - 4, double(Pick(9)) - 4);
        }
        if (Pick(4) == 0) {
            e.CancelGesture(true);
        } else {
            e.EndGesture(token);
        }
    }

    std::mt19937 random_;
};

TEST(EditorRandomSequence, EveryStepValidatesAndUndoesToTheExactTextBeforeIt)
{
    TestEngine engine(Fixture());
    RandomOperations operations(20261217);
    for (int i = 0; i < 1500; ++i) {
        SCOPED_TRACE(i);
        // Far enough apart that no two nudges merge: each step stands for one operation.
        engine.clock->now += 2000;
        const std::string before = CompactText(*engine.session->CurrentShared());
        bool edited = false;
        try {
            edited = operations.Run(engine);
        } catch (const Tamsel::TamselError& failure) {
            // A refusal (a barcode pushed off its frame, say) must leave the document as it was.
            ASSERT_EQ(CompactText(*engine.session->CurrentShared()), before) << failure.what();
            continue;
        }
        const std::string after = CompactText(*engine.session->CurrentShared());
        ASSERT_NO_THROW(Tamsel::CompleteValues::Validate(*engine.session->CurrentShared()));
        if (!edited || after == before) {
            continue;
        }
        engine->History(false);
        ASSERT_EQ(CompactText(*engine.session->CurrentShared()), before);
        // Redo brings back the operation's result, so the next round goes on from there.
        engine->History(true);
        ASSERT_EQ(CompactText(*engine.session->CurrentShared()), after);
    }
}

}
