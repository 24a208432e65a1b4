// The export choice offscreen with real clicks: its own formats with and without SVG, the start at
// PDF and 300 dpi, a format and a resolution picked from the buttons' menus, "Отмена" and the
// title bar's close giving nothing, and a given list of formats showing the resolution only for
// pictures.
#include "DialogTestSupport.h"

#include "output/ExportChoice.h"
#include "toolkit/buttons/UButton.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ExportChoiceTesting {

using Tamsel::ExportChoice;
using Choice = std::optional<ExportChoice::Choice>;

// Each test starts ExportChoice::Ask on the fixture's window and holds the returned task while it
// works the dialog with clicks. Dialog waits for the dialog to appear, MenuOf, Pick and Dismiss
// work the menus of its two buttons, and after the last click Result runs the task to its end and
// hands over the choice or nullopt. The order matters: a menu has to be gone before its button is
// clicked again, and Result can finish only once something has closed the dialog. The tests share
// nothing beyond the fixture, so each one opens its own dialog.
class ExportChoiceTest : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // A fatal failure here makes the test framework skip the test body, so no click is sent to
        // a window that never showed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    Tamsel::DialogWindow* Dialog()
    {
        Tamsel::DialogWindow* dialog = nullptr;
        // The predicate stores what it finds, so the last look is what gets returned: null after
        // two seconds without a dialog. ASSERT can't be used in a function that returns a value,
        // so callers check for null themselves.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = Open("export-choice")) != nullptr; }, 2000));
        return dialog;
    }

    // The menu the button opens when clicked, once it shows.
    static QMenu* MenuOf(Tamsel::UButton& button)
    {
        DialogTestSupport::ClickCentre(&button);
        QMenu* menu = nullptr;
        // Finding the menu isn't enough, it must be visible too, since item positions are clicked
        // next. A menu that exists but never shows is still returned, with the failure already
        // recorded.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = button.findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000));
        return menu;
    }

    // The captions of the menu's items and their ids.
    static std::vector<std::pair<std::string, std::string>> Items(QMenu& menu)
    {
        std::vector<std::pair<std::string, std::string>> items;
        for (QAction* action : menu.actions()) {
            // The id comes first and the caption second, the same order as in the expected lists.
            items.emplace_back(action->objectName().toStdString(), action->text().toStdString());
        }
        return items;
    }

    // Opens the button's menu and clicks its item with the id.
    static void Pick(Tamsel::UButton& button, const std::string& itemId)
    {
        QMenu* menu = MenuOf(button);
        ASSERT_NE(menu, nullptr) << itemId;
        QAction* item = menu->findChild<QAction*>(QString::fromStdString(itemId));
        ASSERT_NE(item, nullptr) << itemId;
        // actionGeometry is in the menu's own coordinates, which is what mouseClick expects, so
        // the click lands on the middle of the item.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        // Waits until the menu is no longer a child of the button, not just hidden, because MenuOf
        // would find a leftover one on the next opening. A failed ASSERT leaves only this helper;
        // the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return button.findChild<QMenu*>() == nullptr; }, 2000)) << itemId;
        DialogTestSupport::Settle();
        // A click on the same button just after its menu closed is taken as closing it again.
        QTest::qWait(300);
    }

    // Escape on the button's open menu; the menu goes, the dialog stays.
    static void Dismiss(Tamsel::UButton& button, QMenu& menu)
    {
        QTest::keyClick(&menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button.findChild<QMenu*>() == nullptr; }, 2000));
        EXPECT_TRUE(button.window()->isVisible());
        QTest::qWait(300);
    }

    // Takes the task by reference, so the caller's task has to outlive the call. Cancelling and
    // failing would both leave the result empty; the two checks tell them apart, as an exception
    // ends up in failure and a task that never ends fails Completes.
    static Choice Result(QCoro::Task<Choice>& task)
    {
        Choice result;
        std::exception_ptr failure;
        // Capture gets references to both locals. They are declared before waiting and are
        // therefore destroyed after it.
        auto waiting = DialogTestSupport::Capture(task, result, failure);
        EXPECT_TRUE(DialogTestSupport::Completes(waiting));
        EXPECT_FALSE(failure);
        return result;
    }

    static bool Shown(QWidget& dialog, const std::string& id)
    {
        QWidget* element = Element(dialog, id);
        // A missing element and a hidden one both count as not shown, so the tests don't depend on
        // which of the two the dialog uses.
        return element != nullptr && element->isVisible();
    }
};

TEST_F(ExportChoiceTest, OffersItsOwnFormatsWithSvgOnlyWhenAllowed)
{
    const std::vector<std::pair<std::string, std::string>> four {{"export-choice.formats.pdf", "PDF (.pdf)"},
        {"export-choice.formats.png", "PNG (.png)"}, {"export-choice.formats.jpeg", "JPEG (.jpg)"},
        {"export-choice.formats.svg", "SVG (.svg)"}};
    for (const bool svg : {true, false}) {
        SCOPED_TRACE(svg);
        auto task = ExportChoice::Ask(context, &editor, "Экспорт этикетки", svg);
        Tamsel::DialogWindow* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Экспорт этикетки"));
        Tamsel::UButton* format = Button(*dialog, "export-choice.format");
        QMenu* menu = MenuOf(*format);
        ASSERT_NE(menu, nullptr);
        // Without SVG the range stops one short of the end: pdf, png and jpeg. The round brackets
        // matter, since braces would make a vector of two iterators.
        EXPECT_EQ(Items(*menu), std::vector(four.begin(), four.end() - (svg ? 0 : 1)));
        // Closing the menu without a pick leaves the starting values in place for the check of the
        // result below.
        Dismiss(*format, *menu);
        DialogTestSupport::ClickCentre(Button(*dialog, "export-choice.continue"));
        // Finishing the task inside the loop also ends this dialog before the next round asks for
        // another.
        EXPECT_EQ(Result(task), (ExportChoice::Choice {.Format = "pdf", .Dpi = 300})) << "nothing picked";
    }
}

TEST_F(ExportChoiceTest, AFormatAndAResolutionPickedFromTheMenusAreTheChoice)
{
    auto task = ExportChoice::Ask(context, &editor, "Экспорт этикетки");
    Tamsel::DialogWindow* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    Tamsel::UButton* format = Button(*dialog, "export-choice.format");
    Tamsel::UButton* dpi = Button(*dialog, "export-choice.dpi");
    ASSERT_NE(format, nullptr);
    ASSERT_NE(dpi, nullptr);
    EXPECT_EQ(format->Ziver(), QStringLiteral("PDF (.pdf)"));
    EXPECT_EQ(dpi->Ziver(), QStringLiteral("300 dpi"));
    EXPECT_TRUE(dpi->isVisible()) << "its own formats always show the resolution";

    QMenu* resolutions = MenuOf(*dpi);
    ASSERT_NE(resolutions, nullptr);
    EXPECT_EQ(Items(*resolutions), (std::vector<std::pair<std::string, std::string>> {
        {"export-choice.resolutions.203", "203 dpi"}, {"export-choice.resolutions.300", "300 dpi"},
        {"export-choice.resolutions.600", "600 dpi"}}));
    // The menu was opened only to read it; it must go before Pick, whose first step is a click to
    // open a menu.
    Dismiss(*dpi, *resolutions);

    Pick(*format, "export-choice.formats.png");
    EXPECT_EQ(format->Ziver(), QStringLiteral("PNG (.png)"));
    Pick(*dpi, "export-choice.resolutions.600");
    EXPECT_EQ(dpi->Ziver(), QStringLiteral("600 dpi"));
    // A second pick of the same button replaces the first.
    Pick(*format, "export-choice.formats.jpeg");
    Pick(*format, "export-choice.formats.png");
    EXPECT_TRUE(dpi->isVisible());

    DialogTestSupport::ClickCentre(Button(*dialog, "export-choice.continue"));
    // The result holds the last pick from each button: png after png and jpeg, and 600 in place of
    // the starting 300.
    EXPECT_EQ(Result(task), (ExportChoice::Choice {.Format = "png", .Dpi = 600}));
    EXPECT_EQ(Open("export-choice"), nullptr);
}

TEST_F(ExportChoiceTest, CancelAndTheCloseButtonGiveNoChoice)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        auto task = ExportChoice::Ask(context, &editor, "Экспорт этикетки");
        Tamsel::DialogWindow* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        // Picking first makes the empty result mean something: a changed format is dropped as
        // well. It also shows that SVG is on offer when Ask isn't told about it, as Pick fails on
        // a missing item.
        Pick(*Button(*dialog, "export-choice.format"), "export-choice.formats.svg");
        if (cancel) {
            Tamsel::UButton* button = Button(*dialog, "export-choice.cancel");
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->Ziver(), QStringLiteral("Отмена"));
            DialogTestSupport::ClickCentre(button);
        } else {
            CloseButton(*dialog);
        }
        EXPECT_EQ(Result(task), std::nullopt);
    }
}

TEST_F(ExportChoiceTest, AGivenListShowsTheResolutionOnlyWhileAPictureFormatIsChosen)
{
    const ExportChoice::Formats given {{"pdf", "PDF"}, {"png", "PNG"}, {"jpeg", "JPEG"}, {"svg", "SVG"}};
    auto task = ExportChoice::Ask(context, &editor, "Экспорт листов", true, given);
    Tamsel::DialogWindow* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    Tamsel::UButton* format = Button(*dialog, "export-choice.format");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->Ziver(), QStringLiteral("PDF"));
    // The list starts on PDF, so the button and its label are both hidden before anything is
    // picked.
    EXPECT_FALSE(Shown(*dialog, "export-choice.dpi"));
    EXPECT_FALSE(Shown(*dialog, "export-choice.labels.dpi"));

    struct Step {
        const char* format;
        bool resolution;
    };
    // Starting from hidden, each step flips the resolution: shown, hidden, shown, hidden, shown. A
    // step that changed nothing would therefore fail. Ending on jpeg leaves the resolution button
    // visible for the pick after the loop.
    for (const Step& step : {Step {"png", true}, Step {"svg", false}, Step {"jpeg", true}, Step {"pdf", false},
             Step {"jpeg", true}}) {
        SCOPED_TRACE(step.format);
        Pick(*format, std::string("export-choice.formats.") + step.format);
        EXPECT_EQ(Shown(*dialog, "export-choice.dpi"), step.resolution);
        EXPECT_EQ(Shown(*dialog, "export-choice.labels.dpi"), step.resolution);
    }
    Pick(*Button(*dialog, "export-choice.dpi"), "export-choice.resolutions.203");
    DialogTestSupport::ClickCentre(Button(*dialog, "export-choice.continue"));
    EXPECT_EQ(Result(task), (ExportChoice::Choice {.Format = "jpeg", .Dpi = 203}));
}

TEST_F(ExportChoiceTest, AGivenListStartsOnItsFirstFormat)
{
    // The button shows the first format, and that is what goes on when nothing else is picked.
    auto task = ExportChoice::Ask(context, &editor, "Экспорт листов", true, ExportChoice::Formats {{"png", "PNG"}, {"svg", "SVG"}});
    Tamsel::DialogWindow* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Button(*dialog, "export-choice.format")->Ziver(), QStringLiteral("PNG"));
    // PNG is a picture format, so the resolution shows from the start and not only after a pick.
    EXPECT_TRUE(Shown(*dialog, "export-choice.dpi"));
    DialogTestSupport::ClickCentre(Button(*dialog, "export-choice.continue"));
    EXPECT_EQ(Result(task), (ExportChoice::Choice {.Format = "png", .Dpi = 300}));
}

}
