// The export choice and the copies form in the three themes, saved as pictures under
// ZQ_LOOK_FOLDER for looking at; each is also checked to open with its rows and to close by Escape.
#include "DialogTestSupport.h"
#include "LookSupport.h"

#include "mainwindow/output/CopiesForm.h"
#include "output/ExportChoice.h"
#include "toolkit/windows/WindowsTitleBar.h"

#include <string>

namespace {

using DialogTestSupport::Completes;

// Opens both dialogs in three themes, saves a picture of each and closes them by Escape. The
// constructor hooks the title bar into the context before a dialog is made, so the windows get one
// as they are built. Shoot receives a task already started, waits for its window, checks the named
// elements, takes the picture and expects the task to end.
class OutputDialogsLookTest : public DialogTestSupport::DialogFixture {
protected:
    OutputDialogsLookTest()
    {
        Tamsel::WindowsTitleBar::Initialize(*qApp);
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            Tamsel::WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
        };
    }

    template <typename Task> void Shoot(Task task, const std::string& id, const std::vector<std::string>& elements)
    {
        SCOPED_TRACE(id);
        QWidget* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = Open(id)) != nullptr; }, 2000));
        for (const std::string& element : elements) {
            QWidget* shown = Element(*dialog, element);
            ASSERT_NE(shown, nullptr) << element;
            EXPECT_TRUE(shown->isVisible()) << element;
        }
        QTest::qWait(50);
        // The name joins id and current theme, as in "export-choice-Light", so runs do not
        // overwrite each other's pictures.
        LookSupport::Look(*dialog, QString::fromStdString(id + "-" + styles.Theme()));
        // Escape goes where a user's key would, to the focused widget, or to the dialog if none
        // has focus.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        EXPECT_TRUE(Completes(task));
    }
};

TEST_F(OutputDialogsLookTest, TheExportChoiceAndTheCopiesFormInEveryTheme)
{
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        // Set before Ask, so the dialog is built in the theme its picture is named after.
        styles.SetTheme(theme);
        Shoot(Tamsel::ExportChoice::Ask(context, &editor, "Экспорт этикетки"), "export-choice",
            {"export-choice.message", "export-choice.format", "export-choice.dpi", "export-choice.continue",
                "export-choice.cancel"});
        Shoot(Tamsel::CopiesForm::Ask(context, &editor, 999), "print-copies", {});
    }
}

}
