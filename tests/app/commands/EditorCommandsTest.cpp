// The editor commands run their engine operations, each available by its own test.
#include "commands/EditorCommands.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "documents/editing/EditableDocumentServices.h"
#include "editor/DocumentSession.h"
#include "editor/EditorEngine.h"
#include "localization/R.h"
#include "rendering/scene/model/OperationBudget.h"
#include "support/EditorLabels.h"
#include "support/ShippedPolicy.h"

#include <gtest/gtest.h>

#include <map>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using TestSupport::Guid;

// An engine as the application makes it, over a label with a text (1), a rectangle (2) and a
// locked rectangle (3).
class EditorCommandsTest : public ::testing::Test {
protected:
    // The lock is set on the element's JSON before the label is loaded, so object 3 is locked from
    // the start and no undo step is spent on it. The commands are made last, over an engine that
    // already has its document.
    EditorCommandsTest()
    {
        TestSupport::InstallShippedPolicy();
        Json locked = TestSupport::Rectangle(3, 30, 5, 10, 10);
        locked["locked"] = true;
        session->New(TestSupport::Label(58, 40,
                         {TestSupport::Text(1, 2, 2, 30, 8), TestSupport::Rectangle(2, 5, 20, 10, 10), locked}),
            false);
        // The lambda reads printMode each time it is called, so a test can switch the flag after
        // the commands are made.
        for (auto& command : EditorCommands::Setup(engine, [this] { return printMode; })) {
            commands.emplace(command.Id, std::move(command));
        }
    }

    bool Can(const std::string& id) { return commands.at(id).Can(); }
    void Run(const std::string& id) { commands.at(id).Run(); }
    void Select(std::initializer_list<int> numbers)
    {
        std::vector<std::string> ids;
        for (const int n : numbers) {
            ids.push_back(Guid(n));
        }
        engine.SelectSet(ids);
    }
    // Gives an empty string both when groupID is absent and when it is not a string, so that empty
    // reads as "not in a group".
    std::string GroupOf(int n) const
    {
        const Json element = ElementOf(n);
        const auto group = element.find("groupID");
        return group != element.end() && group->is_string() ? group->get<std::string>() : "";
    }
    // Returns a copy of the element as it is now, so the tests call it again after each command.
    // An unknown number gives a null JSON value.
    Json ElementOf(int n) const
    {
        for (const Json& element : engine.Elements()) {
            if (element["id"] == Guid(n)) {
                return element;
            }
        }
        return nullptr;
    }

    // Has to stay above the engine: members are initialized in the order they are declared, and
    // the engine is given this pointer.
    std::shared_ptr<DocumentSession> session = std::make_shared<DocumentSession>(TestSupport::SharedShaper());
    Orvane::Editor::EditorEngine engine {session, [](std::string_view key) { return R::Get(key); },
        [](Json& element) { BarcodePolicy::MetricsToFrame(element); }, [] { return std::make_unique<OperationBudget>(); }};
    std::map<std::string, EditorCommand> commands;
    bool printMode = false;
};

TEST_F(EditorCommandsTest, EachCommandIsAvailableByItsOwnTest)
{
    // The map keeps one command for each id, so a repeated id would add nothing to this count.
    ASSERT_EQ(commands.size(), 17U);
    struct Row {
        std::vector<int> Selected;
        std::map<std::string, bool> Can;
    };
    // A row checks just the ids it names. Object 3 alone cannot be turned, yet 2 and 3 together
    // can: one unlocked object is enough for left90, while one locked object is enough to refuse
    // group and front.
    const Row rows[] = {
        {{}, {{"all", true}, {"group", false}, {"front", false}, {"lock", false}, {"duplicate", false},
                 {"bold", false}, {"left90", false}, {"undo", false}, {"redo", false}}},
        {{1}, {{"group", false}, {"front", true}, {"lock", true}, {"bold", true}, {"strikethrough", true},
                  {"left90", true}, {"ungroup", false}}},
        {{2}, {{"bold", false}, {"front", true}, {"visible", true}}},
        {{1, 2}, {{"group", true}, {"ungroup", false}}},
        // A locked object makes the selection not structural; it is not eligible either.
        {{2, 3}, {{"group", false}, {"front", false}, {"left90", true}, {"unlock", true}}},
        {{3}, {{"left90", false}, {"lock", true}, {"duplicate", true}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.Selected));
        std::vector<std::string> ids;
        for (const int n : row.Selected) {
            ids.push_back(Guid(n));
        }
        engine.SelectSet(ids);
        for (const auto& [id, can] : row.Can) {
            EXPECT_EQ(Can(id), can) << id;
        }
    }
}

TEST_F(EditorCommandsTest, CommandsRunTheirOperationsAsOneUndoStepEach)
{
    Select({1, 2});
    Run("group");
    EXPECT_FALSE(GroupOf(1).empty());
    EXPECT_TRUE(Can("ungroup"));
    EXPECT_TRUE(Can("undo"));
    // A single undo has to remove the whole grouping and leave it ready for redo.
    Run("undo");
    EXPECT_TRUE(GroupOf(1).empty());
    EXPECT_TRUE(Can("redo"));

    Select({1});
    Run("bold");
    EXPECT_TRUE(ElementOf(1).value("bold", false));
    // The same command hides the object and shows it again, so it is run twice.
    Run("visible");
    EXPECT_TRUE(ElementOf(1).value("hidden", false));
    Run("visible");
    EXPECT_FALSE(ElementOf(1).value("hidden", false));
    Run("right90");
    EXPECT_DOUBLE_EQ(ElementOf(1).value("rotation", 0.0), 90.0);
    // Locking comes after the turn, because a locked object selected alone cannot be turned.
    Run("lock");
    EXPECT_TRUE(ElementOf(1).value("locked", false));
    Run("all");
    // Three means that locked objects are selected too: object 3 was locked from the start and
    // object 1 has just been.
    EXPECT_EQ(engine.Selection().size(), 3U);
}

TEST_F(EditorCommandsTest, SelectingAllNeedsAnElementOrPrintMode)
{
    // Swaps the label for an empty one in the same session, so the engine and the commands made
    // earlier now answer for a document without elements.
    session->New(TestSupport::Label(58, 40, {}), false);
    EXPECT_FALSE(Can("all"));
    printMode = true;
    EXPECT_TRUE(Can("all"));
}

}
}
