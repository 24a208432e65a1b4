// The list dialog of one value: the rows' element ids, the height by the number of choices, the
// keys that move along the rows, the answer of a row, and repeated ids refused before anything shows.
#include "settings/PickSetting.h"

#include "../DialogTestSupport.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QApplication>

#include <exception>
#include <optional>

namespace PickSettingTests {

using Tamsel::PickChoice;
using Tamsel::PickSetting;

// The first test checks how a choice's id becomes an element id, without any dialog. The others
// open the list dialog through the fixture's Show, which starts the pick and a second task that
// stores its outcome in result or failure. A test then answers by key or click, waits for picked
// to complete and only then reads those two members. Waiting matters because the dialog's answer
// arrives through the tasks and not as a return value.
TEST(SettingChoiceIdTest, KeepsPlainIdsAndHashesEveryOtherOne)
{
    const std::string hashed = "setting-choice.items.h";
    // The two lengths sit on either side of the limit: 128 characters are kept as they are, 129
    // are hashed.
    const std::string longest(128, 'a');
    const std::string tooLong(129, 'a');
    // "cancel" is hashed because setting-choice.cancel belongs to the closing row, and "items.x"
    // because it would fall among the ids that begin with setting-choice.items. The others have a
    // space, letters outside ASCII, too many characters or none.
    const std::vector<std::pair<std::string, std::string>> ids {
        {"Dark", "setting-choice.Dark"},
        {"58x40_v-2.1", "setting-choice.58x40_v-2.1"},
        {longest, "setting-choice." + longest},
        {"cancel", hashed + Orvane::Core::ValueRules::Hash("cancel")},
        {"items.x", hashed + Orvane::Core::ValueRules::Hash("items.x")},
        {"a b", hashed + Orvane::Core::ValueRules::Hash("a b")},
        {"мм", hashed + Orvane::Core::ValueRules::Hash("мм")},
        {tooLong, hashed + Orvane::Core::ValueRules::Hash(tooLong)},
        {"", hashed + Orvane::Core::ValueRules::Hash("")},
    };
    for (const auto& [id, element] : ids) {
        EXPECT_EQ(PickSetting::SettingChoiceID(id), element) << id;
    }
    // The hash adds 64 characters whatever the id, so element ids stay bounded in length.
    EXPECT_EQ(PickSetting::SettingChoiceID("cancel").size(), hashed.size() + 64);
}

// Holds one pick at a time. picked is declared after task and so is destroyed before it, which
// matters as it was made from it.
class PickSettingTest : public DialogTestSupport::DialogFixture {
protected:
    void TearDown() override
    {
        if (Tamsel::DialogWindow* open = Open("setting-choice")) {
            open->close();
        }
        // Empty when the test opened no dialog. Otherwise closing the dialog must have ended the
        // pick.
        if (picked) {
            EXPECT_TRUE(DialogTestSupport::Completes(*picked));
        }
    }

    // The dialog shown for the choices with its first row focused.
    Tamsel::DialogWindow* Show(std::vector<PickChoice> choices)
    {
        // Clears the last outcome, so an old answer cannot pass for the new one.
        result.reset();
        failure = nullptr;
        task.emplace(PickSetting::Pick(context, "Размер этикетки", &editor, std::move(choices)));
        picked.emplace(DialogTestSupport::Capture(*task, result, failure));
        Tamsel::DialogWindow* dialog = Open("setting-choice");
        // There is no dialog when the choices were refused; the null pointer is returned so that a
        // test can check for that.
        if (dialog) {
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        }
        return dialog;
    }

    // The id of the row button holding the focus once it settled.
    static std::string Focused()
    {
        QCoreApplication::processEvents();
        auto* button = dynamic_cast<Tamsel::UButton*>(QApplication::focusWidget());
        // Empty when the focus is on something other than a button, such as the list itself, so a
        // comparison fails instead of crashing.
        return button ? button->Binding().Descriptor().Id : std::string();
    }

    static void Key(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    }

    std::optional<QCoro::Task<std::optional<std::string>>> task;
    std::optional<QCoro::Task<>> picked;
    std::optional<std::string> result;
    std::exception_ptr failure;
};

TEST_F(PickSettingTest, TheDialogIsAsHighAsItsChoicesNeedWithinItsLimits)
{
    // One choice gets 144 and three get 168. Ten and forty both get 420, the upper limit, beyond
    // which the list has to scroll.
    const std::vector<std::pair<std::size_t, int>> heights {{1, 144}, {3, 168}, {10, 420}, {40, 420}};
    for (const auto& [count, height] : heights) {
        // Adds the number of choices to each failure message in this round.
        SCOPED_TRACE(count);
        std::vector<PickChoice> choices;
        for (std::size_t i = 0; i < count; ++i) {
            choices.push_back({"size" + std::to_string(i), "Размер " + std::to_string(i)});
        }
        Tamsel::DialogWindow* dialog = Show(std::move(choices));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->size(), QSize(460, height));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Размер этикетки"));
        EXPECT_NE(Element(*dialog, "setting-choice.root"), nullptr);
        EXPECT_NE(Element(*dialog, "setting-choice.scroll"), nullptr);
        // Escape closes the dialog without an answer. The pick must have completed before the next
        // round, because Show replaces both tasks.
        QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(DialogTestSupport::Completes(*picked));
        EXPECT_EQ(result, std::nullopt);
    }
}

TEST_F(PickSettingTest, KeysMoveAlongTheRowsWithinTheFirstAndTheClosingRow)
{
    Tamsel::DialogWindow* dialog
        = Show({{"58x40", "58 × 40 мм", false}, {"43x25", "43 × 25 мм", true}, {"30x20", "30 × 20 мм", false}});
    ASSERT_NE(dialog, nullptr);
    // The focus starts on the first row although the second is the marked one. It settles with
    // events, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([] { return Focused() == "setting-choice.58x40"; }, 2000)) << Focused();
    Tamsel::UButton* marked = Button(*dialog, "setting-choice.43x25");
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->Binding().Descriptor().Role, "contentRow");
    EXPECT_EQ(marked->height(), 32);
    EXPECT_EQ(Button(*dialog, "setting-choice.58x40")->Binding().Descriptor().Role, "");
    EXPECT_EQ(Button(*dialog, "setting-choice.cancel")->Ziver(), QStringLiteral("Отмена"));

    // Each move starts from where the one before ended. Up on the first row and Down on the
    // closing row stay put instead of wrapping round, and the last move leaves 43x25 as the
    // current row for the check with Space.
    const std::vector<std::pair<Qt::Key, std::string>> moves {
        {Qt::Key_Up, "setting-choice.58x40"},
        {Qt::Key_End, "setting-choice.cancel"},
        {Qt::Key_Down, "setting-choice.cancel"},
        {Qt::Key_Home, "setting-choice.58x40"},
        {Qt::Key_Down, "setting-choice.43x25"},
    };
    for (const auto& [key, row] : moves) {
        Key(key);
        EXPECT_EQ(Focused(), row) << QKeySequence(key).toString().toStdString();
    }
    // Space on the list itself presses the row it was on.
    auto* list = dynamic_cast<Tamsel::RecycledRowsPanel*>(marked->parentWidget());
    ASSERT_NE(list, nullptr);
    // Takes the focus off the row button. The list must remember its current row, so Space still
    // answers "43x25".
    list->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Space);
    ASSERT_TRUE(DialogTestSupport::Completes(*picked));
    EXPECT_EQ(failure, nullptr);
    EXPECT_EQ(result, "43x25");
}

TEST_F(PickSettingTest, TheClosingRowAnswersNoneAndAChoiceNamedCancelIsAChoice)
{
    Tamsel::DialogWindow* dialog = Show({{"cancel", "Отменить печать"}, {"keep", "Оставить"}});
    ASSERT_NE(dialog, nullptr);
    // This choice has a hashed element id, which keeps it apart from the closing row.
    Tamsel::UButton* choice = Button(*dialog, PickSetting::SettingChoiceID("cancel"));
    ASSERT_NE(choice, nullptr);
    QTest::mouseClick(choice, Qt::LeftButton);
    ASSERT_TRUE(DialogTestSupport::Completes(*picked));
    EXPECT_EQ(result, "cancel");

    dialog = Show({{"cancel", "Отменить печать"}, {"keep", "Оставить"}});
    ASSERT_NE(dialog, nullptr);
    // The plain id is the closing row. It gives no value, whereas the choice above gave the text
    // "cancel".
    QTest::mouseClick(Button(*dialog, "setting-choice.cancel"), Qt::LeftButton);
    ASSERT_TRUE(DialogTestSupport::Completes(*picked));
    EXPECT_EQ(failure, nullptr);
    EXPECT_EQ(result, std::nullopt);
}

TEST_F(PickSettingTest, RepeatedIdsAreRefusedBeforeAnythingShows)
{
    // The first and third ids are equal. Show finds no dialog, so the refusal came before a window
    // was made.
    EXPECT_EQ(Show({{"a", "Первый"}, {"b", "Второй"}, {"a", "Третий"}}), nullptr);
    ASSERT_TRUE(DialogTestSupport::Completes(*picked));
    ASSERT_NE(failure, nullptr);
    // Only InvalidDataError is caught; an exception of another type would leave the test body and
    // fail it.
    try {
        std::rethrow_exception(failure);
    } catch (const Tamsel::InvalidDataError& refused) {
        EXPECT_STREQ(refused.what(), "Повторные значения списка выбора");
    }

    // The shorter form marks every choice alike.
    task.emplace(PickSetting::Pick(context, "Единицы", &editor, {{"mm", "мм"}, {"cm", "см"}}, true));
    // Set up by hand because Show has no parameter for the flag passed above. TearDown closes this
    // dialog and checks that its pick ends.
    picked.emplace(DialogTestSupport::Capture(*task, result, failure));
    Tamsel::DialogWindow* dialog = Open("setting-choice");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Button(*dialog, "setting-choice.mm")->Binding().Descriptor().Role, "contentRow");
    EXPECT_EQ(Button(*dialog, "setting-choice.cm")->Binding().Descriptor().Role, "contentRow");
}

}
