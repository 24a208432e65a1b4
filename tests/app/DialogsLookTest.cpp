// Every standard dialog in the three themes, saved as pictures under ZQ_LOOK_FOLDER for looking at;
// each is also checked to open and to close by Escape.
#include "DialogTestSupport.h"
#include "LookSupport.h"

#include "toolkit/windows/AdditionalWindows.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using DialogTestSupport::Completes;
using Tamsel::Dialogs;

// Starts the dialogs one after another in each theme and hands every task to Shoot, which finds
// the window by id, optionally changes it, takes its picture and waits for the task to end. Each
// dialog has to be gone before the next starts, because "message" is used twice per theme and a
// second message would join an open box. The title bar hook is set in the constructor, which runs
// before SetUp registers the editor, so it is in place for the windows made later.
class DialogsLookTest : public DialogTestSupport::DialogFixture {
protected:
    // As the program shows them: under its own title bar.
    DialogsLookTest()
    {
        Tamsel::WindowsTitleBar::Initialize(*qApp);
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            Tamsel::WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
        };
    }

    // Opens the dialog, lets it lay out, saves its picture and closes it by Escape.
    template <typename Task>
    void Shoot(Task task, const std::string& id, const std::string& name, const std::function<void(QWidget&)>& prepare = {})
    {
        SCOPED_TRACE(name);
        // QCoro tasks start running at once, so by the time the task arrives here as an argument
        // its dialog is already on the screen.
        QWidget* dialog = Open(id);
        ASSERT_NE(dialog, nullptr);
        if (prepare) {
            prepare(*dialog);
        }
        // Time for layout and painting, including whatever prepare has just changed.
        QTest::qWait(50);
        LookSupport::Look(*dialog, QString::fromStdString("dialog-" + name + "-" + styles.Theme()));
        // Sent to the focused control, where a real key press would arrive, so the dialog has to
        // catch Escape on its way up from there.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(Completes(task));
    }
};

TEST_F(DialogsLookTest, EveryStandardDialogInEveryTheme)
{
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        // Set before the dialogs are made, so each is built in its theme; the theme also ends the
        // picture's name, as in "dialog-choice-Dark".
        styles.SetTheme(theme);
        Shoot(Dialogs::Message(context, &editor, "Готово: 12 этикеток напечатано. Принтер свободен.", std::nullopt,
                  "Понятно"),
            "message", "message");
        // The details hold two parts divided by \x1F, and the click unfolds them so that the
        // picture shows the opened state.
        Shoot(Dialogs::Failure(context, &editor, "Не удалось открыть файл. Он занят другой программой.",
                  "IO · /home/u/склад.ov\x1F" "EACCES"),
            "message", "failure", [](QWidget& box) { QTest::mouseClick(Button(box, "message.details"), Qt::LeftButton); });
        Shoot(Dialogs::Choice(context, &editor, "style-dirty", "Редактор оформления", "Сохранить изменения оформления?",
                  {{"save", "Сохранить"}, {"discard", "Не сохранять"}, {"cancel", "Отмена"}}),
            "style-dirty", "choice");
        Shoot(Dialogs::Pick(context, &editor, "export", "Экспорт", "Сохраните таблицу как XLSX, чтобы не потерять формулы.",
                  {{"xlsx", "XLSX"}, {"csv", "CSV"}}),
            "export", "pick");
        Shoot(Dialogs::Confirm(context, &editor, "delete-template", "Удалить шаблон «Коробка»? Его нельзя будет вернуть.",
                  "Удалить", true),
            "delete-template", "careful");
        Shoot(Dialogs::Input(context, &editor, "new-group", "", "Очень длинное название группы для склада"),
            "new-group", "name-entry-too-long");
        Shoot(Dialogs::Input(context, &editor, "honest-organisation", "Организация (как в личном кабинете)", "ООО Ромашка"),
            "honest-organisation", "input-hint");

        // The progress dialog is put together by hand: Create makes the window, Progress fills it
        // around the status text, and opening it takes over ownership and gives the task. Filling
        // has to come before the move, which leaves the local pointer empty.
        auto progress = Dialogs::Create(context, "printing", "Печать", 460, 220);
        Tamsel::UZiver* status = context.Ziver("printing.status", "Напечатано 3 из 10", "", std::nullopt, "caption");
        Dialogs::Progress(context, &editor, *progress, "printing", "Печать", status, {});
        Shoot(Tamsel::AdditionalWindows::OpenAdditionalDialog(std::move(progress), &editor), "printing", "progress");
    }
}

}
