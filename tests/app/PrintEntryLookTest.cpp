// The print entry's questions, its page-range form, the copies form and the export choice in the
// three themes, saved as pictures under ZQ_LOOK_FOLDER for looking at; each is closed by Escape and
// ends the print or export with nothing done.
#include "LookSupport.h"
#include "PrintEntryTestSupport.h"

#include "output/ExportChoice.h"
#include "printentry/PrintRangeForm.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>

namespace PrintEntryLookTesting {

using DialogTestSupport::Completes;
using ZiverPrinterRouteTestSupport::Printer;
using ZiverPrinterRouteTestSupport::Profile;

// Opens each dialog of the print entry and the export choice in turn, saves its picture and closes
// it. Shoot does this for one task: it waits for the window by id, lets the caller prepare it,
// takes the picture, sends Escape and expects the task to complete. The theme set on the fixture's
// styles before a dialog opens also goes into the picture's name. The constructor hooks title bars
// into the context, so it must run before any window is made.
class PrintEntryLookTest : public DialogTestSupport::DialogFixture {
protected:
    PrintEntryLookTest()
    {
        Tamsel::WindowsTitleBar::Initialize(*qApp);
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            Tamsel::WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
        };
    }

    // The task must already be running, as its window is looked up by id. The id finds the window,
    // while name tells apart pictures of the same window, such as range and range-refused.
    template <typename Task>
    void Shoot(Task& task, const std::string& id, const std::string& name,
        const std::function<void(QWidget&)>& prepare = {})
    {
        SCOPED_TRACE(name);
        // A fatal failure leaves Shoot alone, so the calling test goes on to its next dialog.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Open(id) != nullptr; }, 2000));
        QWidget* dialog = Open(id);
        if (prepare) {
            prepare(*dialog);
        }
        // Gives the event loop 50 ms to lay out and paint what prepare changed before the picture
        // is taken.
        QTest::qWait(50);
        LookSupport::Look(*dialog, QString::fromStdString("print-entry-" + name + "-" + styles.Theme()));
        // Sent to the focused child, as a real key press would be; focusWidget() is null when
        // nothing in the dialog has focus, so each dialog must give one of its widgets the focus.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(Completes(task));
    }
};

TEST_F(PrintEntryLookTest, TheQuestionsAndTheRangeFormInEveryTheme)
{
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        styles.SetTheme(theme);
        // A new stage for each theme, since the catalog is changed further down and the next pass
        // needs the label printer back.
        PrintEntryTestSupport::Stage stage;
        stage.settings.store.Update("XP-365B", Profile(58, 40));
        stage.settings.store.SetZiverPrinter("XP-365B");
        stage.catalog->printers = {Printer("XP-365B", "Xprinter XP-365B")};
        Tamsel::PrintEntry entry(context, stage.Wiring());
        auto direct = entry.Show(&editor, PrintEntryTestSupport::Labels(120), stage.Pages(), {}, {}, true, {});
        Shoot(direct, "ziver-print", "direct");

        // The label printer chosen in the settings is no longer in the catalog, so the same entry
        // now asks the system print question. The entry was built before this change and still
        // sees it, because it reads the stage's catalog.
        stage.catalog->printers = {Printer("Office", "Офис")};
        auto system = entry.Show(&editor, PrintEntryTestSupport::Labels(120), stage.Pages(), {}, {}, true, {});
        Shoot(system, "ziver-print-system", "system");

        auto range = Tamsel::PrintRangeForm::Ask(context, &editor, 70'000);
        Shoot(range, "print-range", "range");
        auto refused = Tamsel::PrintRangeForm::Ask(context, &editor, 70'000);
        // Puts first at 5 and last at 3, a range that runs backwards. Selecting all first makes
        // the typed digit replace the field's text instead of being added to it.
        Shoot(refused, "print-range", "range-refused", [](QWidget& form) {
            auto* first = dynamic_cast<QLineEdit*>(Element(form, "print-range.fields.first"));
            first->selectAll();
            QTest::keyClicks(first, "5");
            auto* last = dynamic_cast<QLineEdit*>(Element(form, "print-range.fields.last"));
            last->selectAll();
            QTest::keyClicks(last, "3");
        });
    }
}

TEST_F(PrintEntryLookTest, TheExportChoiceInEveryTheme)
{
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        styles.SetTheme(theme);
        auto choice = Tamsel::ExportChoice::Ask(context, &editor, "Экспорт этикетки");
        Shoot(choice, "export-choice", "export-choice", [](QWidget& dialog) {
            for (const char* id : {"export-choice.message", "export-choice.format", "export-choice.dpi",
                     "export-choice.continue", "export-choice.cancel"}) {
                // Fatal, because the next line dereferences the element; the id in the message
                // tells which part of the dialog is absent.
                ASSERT_NE(Element(dialog, id), nullptr) << id;
                EXPECT_TRUE(Element(dialog, id)->isVisible()) << id;
            }
        });
    }
}

}
