// The pick, the careful question, the confirmation, the name entry and the unsaved-appearance
// question offscreen, answered by real key and mouse events; stacked dialogs and a vanishing owner.
#include "DialogTestSupport.h"

#include "toolkit/windows/AdditionalWindows.h"
#include "localization/CountWords.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/controls/UZiver.h"

#include <QInputMethodEvent>
#include <QPointer>

#include <filesystem>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using DialogTestSupport::Capture;
using DialogTestSupport::Completes;
using Tamsel::DialogAnswer;
using Tamsel::Dialogs;
using Tamsel::UButton;
using Tamsel::UField;

// Drives each dialog as a user would and checks the answer its task gives. A call to Dialogs shows
// the window and returns a pending task; Open finds that window by its id, key or mouse events
// answer it, Completes waits for the task, and QCoro::waitFor reads the result. Buttons and fields
// are found by ids that begin with the dialog's id, such as "export.actions.csv", so those ids are
// part of what is tested. Two tests need no window: they check the wording tables for name forms
// and count words.
class StandardDialogsTest : public DialogTestSupport::DialogFixture {
protected:
    static UField* Field(QWidget& window, const std::string& id) { return dynamic_cast<UField*>(Element(window, id)); }
    // Left to right as laid out.
    static bool LeftOf(QWidget* left, QWidget* right)
    {
        // Compares the left widget's right edge with the right widget's left edge in window
        // coordinates, so widgets in different containers can be compared. Touching passes,
        // overlapping fails. Both must be in the same window for the result to mean anything.
        return left->mapTo(left->window(), QPoint()).x() + left->width() <= right->mapTo(right->window(), QPoint()).x();
    }
};

TEST_F(StandardDialogsTest, PickPutsTheItemsLeftAndCancelRightAndFocusesTheFirstItem)
{
    auto task = Dialogs::Pick(context, &editor, "export", "Экспорт", "Сохранить таблицу как?",
        {{"xlsx", "Таблица Excel"}, {"csv", "Текст CSV"}, {"ods", "Таблица OpenDocument"}});
    auto* dialog = Open("export");
    ASSERT_NE(dialog, nullptr);
    UButton* xlsx = Button(*dialog, "export.actions.xlsx");
    UButton* csv = Button(*dialog, "export.actions.csv");
    UButton* ods = Button(*dialog, "export.actions.ods");
    UButton* cancel = Button(*dialog, "export.actions.cancel");
    ASSERT_TRUE(xlsx && csv && ods && cancel);
    EXPECT_EQ(cancel->Ziver(), "Отмена");
    EXPECT_EQ(dialog->focusWidget(), xlsx);
    EXPECT_TRUE(LeftOf(xlsx, csv) && LeftOf(csv, ods) && LeftOf(ods, cancel));
    EXPECT_EQ(xlsx->mapTo(dialog, QPoint()).y(), cancel->mapTo(dialog, QPoint()).y()) << "never stacked";

    // Tab moves from the first item to the second and Space presses it, so the answer is the id
    // "csv" and not the caption.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(Completes(task));
    EXPECT_EQ(QCoro::waitFor(task), "csv");
}

TEST_F(StandardDialogsTest, CarefulOpensOnCancelSoEnterAtOnceCancels)
{
    // The last argument asks for the careful form, which moves focus and the primary mark from the
    // confirming button to Cancel.
    auto task = Dialogs::Confirm(context, &editor, "delete-template", "Удалить шаблон «Коробка»?", "Удалить", true);
    auto* dialog = Open("delete-template");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Подтверждение");
    UButton* yes = Button(*dialog, "delete-template.actions.yes");
    UButton* cancel = Button(*dialog, "delete-template.actions.cancel");
    ASSERT_TRUE(yes && cancel);
    // Role and Primary are separate: the confirming button keeps the role "primary" in its
    // descriptor, while the Primary flag goes to Cancel.
    EXPECT_EQ(yes->Descriptor().Role, "primary");
    EXPECT_FALSE(yes->Primary);
    EXPECT_TRUE(cancel->Primary);
    EXPECT_TRUE(LeftOf(yes, cancel));
    EXPECT_EQ(dialog->focusWidget(), cancel);
    // The warning is recognised by the widget property "kind", so renaming that property or its
    // value breaks this check.
    const auto bodies = dialog->findChildren<QWidget*>();
    EXPECT_TRUE(std::ranges::any_of(bodies, [](QWidget* w) { return w->property("kind") == "warning"; }));

    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(Completes(task));
    EXPECT_FALSE(QCoro::waitFor(task));
}

TEST_F(StandardDialogsTest, ConfirmAnswersYesOnlyForItsYesButton)
{
    // Each row is one way to answer. The plain form says yes to Enter at once, the careful one
    // only to a click on the button; Escape and the title bar's close button mean no.
    const struct {
        bool careful;
        std::string how;
        bool answer;
    } cases[] = {
        {false, "enter", true},
        {false, "escape", false},
        {false, "close-button", false},
        {true, "click-yes", true},
        {true, "close-button", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.how + (row.careful ? " careful" : ""));
        // The optional title replaces the default "Подтверждение" seen in the test above.
        auto task = Dialogs::Confirm(context, &editor, "overwrite", "Перезаписать файл?", "Перезаписать", row.careful,
            std::string("Сохранение"));
        auto* dialog = Open("overwrite");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Сохранение");
        if (row.how == "enter") {
            EXPECT_EQ(dialog->focusWidget(), Button(*dialog, "overwrite.actions.yes"));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        } else if (row.how == "escape") {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        } else if (row.how == "click-yes") {
            QTest::mouseClick(Button(*dialog, "overwrite.actions.yes"), Qt::LeftButton);
        } else {
            CloseButton(*dialog);
        }
        // The task has to finish before the next row, which opens a dialog with the same id and
        // looks it up again.
        ASSERT_TRUE(Completes(task));
        EXPECT_EQ(QCoro::waitFor(task), row.answer);
    }
}

TEST_F(StandardDialogsTest, AQuietScopeAnswersWithoutShowing)
{
    // With a quiet scope the question's text is recorded and the task is ready on return, so no
    // event is needed. The built-in answers differ: Confirm gives false, Careful gives "yes" and
    // Pick gives "cancel".
    Tamsel::QuietMessages quiet;
    auto plain = Dialogs::Confirm(context, &editor, "overwrite", "Перезаписать?", "Да", false, std::nullopt, &quiet);
    auto careful = Dialogs::Careful(
        context, &editor, "output-warnings", "Печать", "Часть ячеек пуста.", {"print", "Печатать"}, "Отмена", &quiet);
    auto pick = Dialogs::Pick(context, &editor, "export", "Экспорт", "Как?", {{"csv", "CSV"}}, &quiet);
    ASSERT_TRUE(plain.isReady() && careful.isReady() && pick.isReady());
    EXPECT_FALSE(QCoro::waitFor(plain));
    EXPECT_EQ(QCoro::waitFor(careful), "yes");
    EXPECT_EQ(QCoro::waitFor(pick), "cancel");
    // Texts are kept in the order of the calls, and only the question itself is recorded, not its
    // title.
    EXPECT_EQ(quiet.Texts, (std::vector<std::string> {"Перезаписать?", "Часть ячеек пуста.", "Как?"}));
    EXPECT_TRUE(context.Windows().size() == 1) << "nothing was made";
}

TEST_F(StandardDialogsTest, StackedDialogsCloseFromTheTop)
{
    auto below = Dialogs::Choice(context, &editor, "replace", "Замена", "Заменить файл?", {{"replace", "Заменить"}, {"cancel", "Отмена"}});
    auto* first = Open("replace");
    ASSERT_NE(first, nullptr);
    // The editor is passed as owner again, yet the new dialog's parent is the one already open.
    // That keeps it above the first.
    auto above = Dialogs::Confirm(context, &editor, "overwrite", "Точно?", "Да", true);
    auto* second = Open("overwrite");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parentWidget(), first);

    QTest::keyClick(second->focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(Completes(above));
    EXPECT_FALSE(QCoro::waitFor(above));
    EXPECT_TRUE(first->isVisible()) << "Escape closes the top dialog only";
    EXPECT_FALSE(below.isReady());

    // The lower dialog must still work once the upper one is gone, and its task was pending all
    // the while.
    QTest::mouseClick(Button(*first, "replace.actions.replace"), Qt::LeftButton);
    ASSERT_TRUE(Completes(below));
    EXPECT_EQ(QCoro::waitFor(below), "replace");
}

TEST_F(StandardDialogsTest, AQuestionWhoseOwnerGoesAwayIsCancel)
{
    auto owner = std::make_unique<QWidget>();
    owner->resize(400, 300);
    context.Window(*owner, "templates");
    owner->show();
    // The only choice offered is "replace", so the "cancel" expected below cannot come from a
    // button in this list.
    auto question = Dialogs::Choice(context, owner.get(), "replace", "Замена", "Заменить?", {{"replace", "Заменить"}});
    // The name entry is owned by the first dialog, which makes a chain of owner, question and
    // entry. Destroying the owner has to end both tasks.
    auto entry = Dialogs::Input(context, Open("replace"), "tab-rename", "", "Этикетка 1");
    ASSERT_NE(Open("tab-rename"), nullptr);
    // Destroys the owner while both tasks are pending. Each must still complete, otherwise the
    // code awaiting it would hang. A question then answers "cancel" and an entry answers nullopt,
    // the same as when the user cancels.
    owner.reset();
    ASSERT_TRUE(Completes(question));
    EXPECT_EQ(QCoro::waitFor(question), "cancel");
    ASSERT_TRUE(Completes(entry));
    EXPECT_EQ(QCoro::waitFor(entry), std::nullopt);
}

TEST_F(StandardDialogsTest, NameEntryTellsWhatIsTooLongAndHoldsBackTheConfirmButton)
{
    // The limit applies to the trimmed text: two spaces, 32 letters and two spaces are 36
    // characters typed but pass a limit of 32. A maximum of 0 means no limit, so 300 letters pass.
    // An empty note stands for valid input.
    const struct {
        int maximum;
        QString typed;
        QString note;
    } cases[] = {
        {32, QString(33, u'z'), "Не длиннее 32 знаков"},
        {32, "  " + QString(32, u'z') + "  ", ""},
        {1, "ab", "Не длиннее 1 знака"},
        {5, "abcdefg", "Не длиннее 5 знаков"},
        {0, QString(300, u'x'), ""},
    };
    // QTest types ASCII only.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.typed.toStdString());
        Dialogs::NameForm form = Dialogs::InputForm("new-group", "");
        // InputForm fills in the wording and defaults for the id; the limit is then overridden for
        // this row.
        form.MaximumLength = row.maximum;
        auto task = Dialogs::NameEntry(context, &editor, "new-group", form, "");
        auto* dialog = Open("new-group");
        ASSERT_NE(dialog, nullptr);
        UField* field = Field(*dialog, "new-group.value");
        UButton* save = Button(*dialog, "new-group.save");
        ASSERT_TRUE(field && save);
        EXPECT_EQ(dialog->focusWidget(), field);
        // An empty field disables the button without a complaint, since this form does not allow
        // empty text. The note appears only for a real error.
        EXPECT_FALSE(save->isEnabled()) << "nothing typed yet";
        QTest::keyClicks(field, row.typed);
        EXPECT_EQ(Text(*dialog, "new-group.note"), row.note);
        // Note, red state and button must agree: a note marks the field invalid and disables the
        // button, and without one the text can be confirmed.
        EXPECT_EQ(field->Invalid(), !row.note.isEmpty());
        EXPECT_EQ(save->isEnabled(), row.note.isEmpty());
        // Closes the dialog before the next row opens one with the same id. Cancelling gives
        // nullopt whatever was typed.
        QTest::keyClick(field, Qt::Key_Escape);
        ASSERT_TRUE(Completes(task));
        EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
    }
}

TEST_F(StandardDialogsTest, NameEntryGivesTheTextAsTypedByEnter)
{
    Dialogs::NameForm form = Dialogs::InputForm("symbol-name", "Символ");
    form.MaximumLength = 128;
    // The check sees the trimmed text and returns the message to show, or nullopt to accept.
    form.Check = [](const QString& trimmed) -> std::optional<std::string> {
        if (trimmed == "Стрелка") {
            return "Такой символ уже есть";
        }
        return std::nullopt;
    };
    // The starting text is one the check refuses, so the note must be there before anything is
    // typed.
    auto task = Dialogs::NameEntry(context, &editor, "symbol-name", form, "Стрелка");
    auto* dialog = Open("symbol-name");
    ASSERT_NE(dialog, nullptr);
    // Enter presses the primary button of the active window only.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    UField* field = Field(*dialog, "symbol-name.value");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->selectedText(), "Стрелка") << "the whole text is selected on opening";
    EXPECT_EQ(Text(*dialog, "symbol-name.note"), "Такой символ уже есть");
    EXPECT_TRUE(field->Invalid());

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << "Enter leaves a disabled confirm button alone";
    // The whole text is still selected, so the three spaces replace it instead of being added to
    // it.
    QTest::keyClicks(field, "   ");
    EXPECT_FALSE(Button(*dialog, "symbol-name.save")->isEnabled()) << "spaces alone are no name";
    // Typed after the three spaces, so the field holds four spaces, "Star" and one space.
    QTest::keyClicks(field, " Star ");
    EXPECT_FALSE(field->Invalid());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(Completes(task));
    // Trimming serves only the checks; the caller gets the raw text and has to trim it if it needs
    // to.
    EXPECT_EQ(QCoro::waitFor(task), std::optional<std::string>("    Star "));
}

TEST_F(StandardDialogsTest, NameEntryWithEmptyAllowedAcceptsAnEmptyField)
{
    auto task = Dialogs::Input(context, &editor, "honest-organisation", "Организация (как в личном кабинете)", "ООО Ромашка");
    auto* dialog = Open("honest-organisation");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Организация");
    // The bracketed end of the title becomes a hint, with a capital letter and a full stop, and
    // the window title keeps the rest.
    EXPECT_EQ(Text(*dialog, "honest-organisation.hint"), "Как в личном кабинете.");
    UField* field = Field(*dialog, "honest-organisation.value");
    // One Delete clears the field because the starting text is selected on opening.
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "");
    UButton* apply = Button(*dialog, "honest-organisation.save");
    EXPECT_EQ(apply->Ziver(), "Применить");
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(Completes(task));
    // An empty string means the user confirmed an empty value; nullopt would mean a cancelled
    // entry. Callers must keep the two apart.
    EXPECT_EQ(QCoro::waitFor(task), std::optional<std::string>(""));
}

TEST_F(StandardDialogsTest, EscapeStaysWithAnInputMethodThatComposes)
{
    auto task = Dialogs::Input(context, &editor, "tab-rename", "", "Этикетка");
    auto* dialog = Open("tab-rename");
    ASSERT_NE(dialog, nullptr);
    UField* field = Field(*dialog, "tab-rename.value");
    // Sets pre-edit text without committing it, the state an input method is in halfway through a
    // word.
    QInputMethodEvent composing("ни", {});
    QApplication::sendEvent(field, &composing);
    ASSERT_TRUE(UField::Composing(field));
    // While text is being composed, Escape belongs to the input method. If the dialog took it, a
    // user who only wanted to drop the unfinished word would lose the whole entry.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    // An event with no pre-edit text ends the composition, so the next Escape cancels the dialog
    // as usual.
    QInputMethodEvent done({}, {});
    QApplication::sendEvent(field, &done);
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(Completes(task));
    EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
}

TEST_F(StandardDialogsTest, ResolveDraftTellsAFailedSaveAndAnswersFalse)
{
    // The path is optional and is dereferenced below.
    ASSERT_TRUE(styles.ProfilePath());
    // Changes a setting so that there is something unsaved; without it ResolveDraft answers true
    // and shows nothing.
    styles.SetReplaceConfirmed(true);
    // A folder where the profile file goes: the save cannot write it.
    std::filesystem::create_directories(*styles.ProfilePath());
    auto task = Dialogs::ResolveDraft(context, &editor);
    auto* dialog = Open("style-dirty");
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(Button(*dialog, "style-dirty.actions.save"), Qt::LeftButton);
    Tamsel::DialogWindow* box = nullptr;
    // The message opens only after the click has been handled and the save has failed, so the test
    // waits for it. The lambda also stores the window it found in box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = Open("message")) != nullptr; }, 2000));
    EXPECT_FALSE(Text(*box, "message.text").isEmpty());
    EXPECT_FALSE(task.isReady()) << "answered once the message is closed";
    QTest::mouseClick(Button(*box, "message.close"), Qt::LeftButton);
    ASSERT_TRUE(Completes(task));
    // False tells the caller not to go on, because the changes are still unsaved.
    EXPECT_FALSE(QCoro::waitFor(task));
    styles.SetReplaceConfirmed(false);
    std::filesystem::remove_all(*styles.ProfilePath());
}

TEST(DialogInputForm, WordingFollowsTheDialogId)
{
    // A title of "x" marks ids whose window title is fixed, so the given one is ignored. For
    // "template-category-name" the title picks the wording: "Добавить категорию" creates, any
    // other title here renames. A title that is nothing but brackets stays whole, because
    // splitting it would leave the window without a title.
    const struct {
        std::string id;
        std::string title;
        std::string shownTitle;
        std::string label;
        std::string confirm;
        int maximum;
        int width;
        bool emptyAllowed;
        std::string hint;
    } cases[] = {
        {"data-new-category", "x", "Новая категория", "Название", "Создать", 32, 360, false, ""},
        {"tab-rename", "x", "Переименовать этикетку", "Название", "Переименовать", 0, 360, false, ""},
        {"rename-group", "Группа «Склад»", "Группа «Склад»", "Название", "Переименовать", 32, 360, false, ""},
        {"template-category-name", "Добавить категорию", "Новая категория", "Название", "Создать", 32, 360, false, ""},
        {"template-category-name", "Категория «Еда»", "Категория «Еда»", "Название", "Переименовать", 32, 360, false, ""},
        {"honest-organisation", "Организация (как в личном кабинете)", "Организация", "Название", "Применить", 0, 460,
            true, "Как в личном кабинете."},
        {"honest-organisation", "Организация", "Организация", "Название", "Применить", 0, 460, true, ""},
        {"honest-organisation", "(только скобки)", "(только скобки)", "Название", "Применить", 0, 460, true, ""},
        {"printer-name", "Имя принтера", "Имя принтера", "Значение", "Применить", 0, 360, false, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id + " " + row.title);
        const Dialogs::NameForm form = Dialogs::InputForm(row.id, row.title);
        EXPECT_EQ(form.Title, row.shownTitle);
        EXPECT_EQ(form.Label, row.label);
        EXPECT_EQ(form.ConfirmCaption, row.confirm);
        EXPECT_EQ(form.MaximumLength, row.maximum);
        EXPECT_EQ(form.Width, row.width);
        EXPECT_EQ(form.EmptyAllowed, row.emptyAllowed);
        EXPECT_EQ(form.Hint, row.hint);
    }
}

TEST(CountWords, TheWordAgreesWithTheCount)
{
    // The last two digits are looked at before the last one: 11, 12, 14 and 111 take "знаков",
    // though 1, 2 and 4 do not, while 21 and 101 follow the 1. The sign is ignored, so -1 goes
    // with 1 and -12 with 12.
    const struct {
        long long count;
        std::string word;
    } cases[] = {{0, "знаков"}, {1, "знак"}, {2, "знака"}, {4, "знака"}, {5, "знаков"}, {11, "знаков"},
        {12, "знаков"}, {14, "знаков"}, {21, "знак"}, {22, "знака"}, {32, "знака"}, {111, "знаков"}, {101, "знак"},
        {-1, "знак"}, {-12, "знаков"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(Tamsel::CountWords::Word(row.count, "знак", "знака", "знаков"), row.word);
    }
}

TEST_F(StandardDialogsTest, ResolveDraftSavesDiscardsOrKeepsTheChanges)
{
    // With no unsaved changes the answer is true at once. If a dialog opened here, nothing would
    // answer it and waitFor would not return.
    EXPECT_TRUE(QCoro::waitFor(Dialogs::ResolveDraft(context, &editor))) << "nothing to resolve";

    for (const std::string answer : {"cancel", "discard", "save"}) {
        SCOPED_TRACE(answer);
        styles.SetReplaceConfirmed(true);
        ASSERT_TRUE(styles.Dirty());
        auto task = Dialogs::ResolveDraft(context, &editor);
        auto* dialog = Open("style-dirty");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Редактор оформления");
        UButton* discard = Button(*dialog, "style-dirty.actions.discard");
        UButton* save = Button(*dialog, "style-dirty.actions.save");
        UButton* cancel = Button(*dialog, "style-dirty.actions.cancel");
        ASSERT_TRUE(discard && save && cancel);
        EXPECT_TRUE(LeftOf(discard, save) && LeftOf(save, cancel));
        EXPECT_EQ(dialog->focusWidget(), save);
        QTest::mouseClick(Button(*dialog, "style-dirty.actions." + answer), Qt::LeftButton);
        ASSERT_TRUE(Completes(task));
        // True means the caller may go on: the changes were either saved or dropped. Only cancel
        // holds it back.
        EXPECT_EQ(QCoro::waitFor(task), answer != "cancel");
        // A save that works is silent; the message window is for failures.
        EXPECT_EQ(Open("message"), nullptr);
        styles.SetReplaceConfirmed(false);
    }
}

}

namespace {

TEST_F(StandardDialogsTest, ProgressShowsItsBarWhileTheStatusCounts)
{
    auto window = Dialogs::Create(context, "printing", "Печать", 460, 220);
    // The caller makes the status text and keeps the pointer, since changing that text is how
    // progress is reported. The dialog reads the count out of the words.
    Tamsel::UZiver* status = context.Ziver("printing.status", "Подготовка…", "", std::nullopt, "caption");
    int cancels = 0;
    Dialogs::Progress(context, &editor, *window, "printing", "Печать", status, [&cancels] { ++cancels; });
    // The plain pointer is taken before the window is moved into OpenAdditionalDialog, because the
    // unique_ptr is empty afterwards.
    Tamsel::DialogWindow* dialog = window.get();
    auto shown = Tamsel::AdditionalWindows::OpenAdditionalDialog(std::move(window), &editor);
    ASSERT_EQ(Open("printing"), dialog);
    const auto widgets = dialog->findChildren<QWidget*>();
    // The bar is found by its fixed height of 6, so another widget of that height, or a new bar
    // height, would upset this search. The result is an iterator into widgets, which must stay
    // alive as long as it is used.
    const auto bar = std::ranges::find_if(widgets, [](QWidget* w) { return w->minimumHeight() == 6 && w->maximumHeight() == 6; });
    ASSERT_NE(bar, widgets.end());
    EXPECT_FALSE((*bar)->isVisible()) << "no count yet";

    status->SetText("Напечатано 3 из 10");
    // The bar may follow the text a little later, hence the waiting. "3 из 10" is read as 3 / 10 =
    // 0.3.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (*bar)->isVisible(); }, 2000));
    EXPECT_DOUBLE_EQ(Tamsel::DesignKit::Progress(*bar), 0.3);
    // A slash separates the numbers just as "из" does, and a total of 0 must not lead to a
    // division.
    status->SetText("Страница 1/0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tamsel::DesignKit::Progress(*bar) == 0; }, 2000));
    EXPECT_TRUE((*bar)->isVisible()) << "a total of 0 shows an empty bar";
    // A status without a count hides the bar again, so it does not stay at an old value.
    status->SetText("Завершение…");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(*bar)->isVisible(); }, 2000));

    // Cancel only calls the callback, once per click. The task in shown ends when the window is
    // really closed, here by close().
    QTest::mouseClick(Button(*dialog, "printing.cancel"), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(dialog->isVisible()) << "the caller closes the window when the work ends";
    dialog->close();
    EXPECT_TRUE(Completes(shown));
}

}
