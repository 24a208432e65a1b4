// The sheet export's windows in the three themes, saved as pictures under ZQ_LOOK_FOLDER for
// looking at: the format choice with its four formats, the replace question over existing sheet
// pictures, and the progress window of a long export.
#include "SheetExportFixture.h"

#include "../LookSupport.h"
#include "core/services/TamselError.h"
#include "mainwindow/output/OutputProgress.h"

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stop_token>

namespace {

using namespace SheetExportTests;

// Each test goes through the themes one after another over the same fixture, so every round has to
// close its windows and finish its task before the next looks for windows with the same ids.
// Beside the pictures, the tests check captions, the question's text and that a refused
// replacement leaves the files alone.
class SheetExportLookTest : public SheetExportFixture {
protected:
    // Opens the format menu of the choice and shoots it with the dialog, then picks `format`.
    void ShootFormats(QWidget& choice, const std::string& format, const std::string& theme) const
    {
        Tamsel::UButton* button = Element::Button(choice, "export-choice.format");
        ASSERT_NE(button, nullptr);
        // The steps of PickFrom() are repeated here because it clicks the item as soon as the menu
        // shows, leaving no moment to take the pictures.
        DialogTestSupport::ClickCentre(button);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = button->findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000));
        QStringList captions;
        for (const QAction* action : menu->actions()) {
            captions << action->text();
        }
        EXPECT_EQ(captions, (QStringList {"PDF (.pdf)", "PNG (.png)", "JPEG (.jpg)", "Компоновка листов (.ovsheet)"}));
        // Gives the menu time to be painted before its picture is taken.
        QTest::qWait(50);
        LookSupport::Look(choice, QString::fromStdString("sheet-export-choice-" + theme));
        LookSupport::Look(*menu, QString::fromStdString("sheet-export-formats-" + theme));
        QAction* item = menu->findChild<QAction*>(QString::fromStdString("export-choice.formats." + format));
        ASSERT_NE(item, nullptr);
        // Comes after both pictures, since picking the item closes the menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->findChild<QMenu*>() == nullptr; }, 2000));
        DialogTestSupport::Settle();
    }
};

TEST_F(SheetExportLookTest, TheFormatChoiceAndTheReplaceQuestionInEveryTheme)
{
    Fill(3, 1, TestSupport::Label(58, 40, {TestSupport::Text(2, 2, 4, 50, 10, "Сыр")}));
    // The names the export gives its three sheets, so all three collide. The text inside is no
    // picture, so any overwriting shows in the check at the end.
    for (const char* name : {"Лист 1.png", "Лист 2.png", "Лист 3.png"}) {
        files.Write(name, "старый");
    }
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        styles.SetTheme(theme);
        auto running = Export(true);
        QWidget* choice = WaitForWindow("export-choice");
        ASSERT_NE(choice, nullptr);
        ShootFormats(*choice, "png", theme);
        // The resolution is only checked to be there; the export goes on with the one already set.
        EXPECT_TRUE(DialogTestSupport::DialogFixture::Element(*choice, "export-choice.dpi")->isVisible()) << "PNG asks its resolution";
        ClickAndWaitClosed(*choice, "export-choice.continue", "export-choice");
        QFileDialog* picker = Picker(QStringLiteral("Папка для листов"));
        ASSERT_NE(picker, nullptr);
        PickFolder(*picker, files.Path());
        QWidget* replace = WaitForWindow("sheet-output-conflicts");
        ASSERT_NE(replace, nullptr);
        QTest::qWait(50);
        LookSupport::Look(*replace, QString::fromStdString("sheet-export-replace-" + theme));
        EXPECT_EQ(Element::Text(*replace, "sheet-output-conflicts.message"),
            QStringLiteral("Заменить файлы с такими же именами?\nЛист 1.png\nЛист 2.png\nЛист 3.png"));
        // Cancelling keeps the old files, so the next theme meets the same three conflicts.
        ClickAndWaitClosed(*replace, "sheet-output-conflicts.actions.cancel", "sheet-output-conflicts");
        ASSERT_TRUE(Ends(running));
        // Declining the replacement ends the export quietly, without an exception. The task is
        // moved away here, so Ends() has to come first.
        EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
        EXPECT_EQ(TempFolder::Read(files.Path("Лист 1.png")), "старый") << "kept when not replaced";
    }
}

TEST_F(SheetExportLookTest, TheProgressWindowInEveryTheme)
{
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        styles.SetTheme(theme);
        Tamsel::OutputProgress::Work<bool> work = [](Tamsel::OutputProgress::Report report, std::stop_token stop) -> QCoro::Task<bool> {
            // Four of the nine steps given below, so the window is pictured part way through.
            report(4);
            while (!stop.stop_requested()) {
                // Each pause returns to the event loop, where the window is painted and the click
                // on cancel arrives; a plain busy loop would block both. The stop is noticed
                // within about 5 ms.
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            }
            // The work never returns a value: it ends only by the stop, and reports that as a
            // cancellation.
            throw Tamsel::CancelledError();
        };
        auto running = Tamsel::OutputProgress::WithOutputProgress<bool>(
            context, &editor, "Экспорт листов", 9, std::move(work), {}, [](const QString&) {});
        QWidget* progress = WaitForWindow("output-progress");
        ASSERT_NE(progress, nullptr);
        QTest::qWait(50);
        LookSupport::Look(*progress, QString::fromStdString("sheet-export-progress-" + theme));
        ClickAndWaitClosed(*progress, "output-progress.cancel", "output-progress");
        // The window is closed by now, but the task must also have ended before the next theme
        // starts its own.
        EXPECT_TRUE(DialogTestSupport::Completes(running));
    }
}

}
