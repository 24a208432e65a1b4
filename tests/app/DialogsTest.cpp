// The message and choice dialogs offscreen, driven by real key and mouse events: kinds and titles,
// the message split, joining an open message box, answers and their order, Escape and the close
// button, the quiet scope, one open window per id, and the compact dialogs sized to their content.
#include "DialogTestSupport.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/AdditionalWindows.h"
#include "toolkit/windows/density/DensityManager.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using DialogTestSupport::Capture;
using DialogTestSupport::Completes;
using Tamsel::DialogAnswer;
using Tamsel::Dialogs;
using Tamsel::MessageParts;

// Follows dialogs from the call that starts them to the answer they give. A call returns a task
// that has already run up to its first wait, so the window can be looked up by id straight away,
// examined, and then closed by a key, a click or close(); the event loop has to turn before the
// task completes. The context keeps the windows by id, so loops that reuse an id finish each
// dialog before opening the next. The pure text rules are tested without a window, and
// DialogFitTest below adds the density rules and the program's title bar.
class DialogsTest : public DialogTestSupport::DialogFixture {};

TEST(DialogKinds, MessageKindFollowsTheTables)
{
    // Capitals make no difference ("ОШИБКАМИ"), but words must match whole: "Не все" is an error
    // and "Не всеми" is not. The row with a leading space falls from warning to info, so the text
    // is not trimmed first and that phrase counts only from the very first character.
    const struct {
        std::string text;
        std::string kind;
    } cases[] = {
        {"Ошибка записи файла.", "error"},
        {"Не удалось сохранить этикетку. Проверьте диск.", "error"},
        {"Файл прочитан с ОШИБКАМИ в строке 4.", "error"},
        {"Не все коды получены.", "error"},
        {"Не всеми кодами можно печатать.", "info"},
        {"Печать остановилась.\nНет бумаги.", "error"},
        {"Коды «Честного знака» под вопросом: 3 из 10.", "warning"},
        {"У принтера «Zebra» нет бумаги.", "warning"},
        {"Принтер этикеток не настроен.", "warning"},
        {" Принтер этикеток не настроен.", "info"},
        {"Готово: 12 этикеток.", "info"},
        {"", "info"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Dialogs::MessageKind(row.text), row.kind);
    }
}

TEST(DialogKinds, SplitGivesHeadlineExplanationAndDetails)
{
    // The two lengths lie on either side of the longest allowed headline: 150 letters still make a
    // headline, while 200 leave it empty and go whole into the explanation.
    const QString long200(200, u'ж');
    const QString long150(150, u'ж');
    const struct {
        QString text;
        MessageParts parts;
    } cases[] = {
        {"Не удалось сохранить файл. Проверьте место на диске.",
            {"Не удалось сохранить файл", "Проверьте место на диске.", ""}},
        {"Печать остановилась.\nПечать остановлена.", {"Печать остановилась", "Печать остановлена.", ""}},
        {"Первая строка\n\nвторая строка", {"Первая строка", "вторая строка", ""}},
        {"Подождите... идёт печать", {"Подождите...", "идёт печать", ""}},
        {"  Готово.  ", {"Готово", "", ""}},
        {"Готово!", {"Готово!", "", ""}},
        {long200, {"", long200, ""}},
        {long150, {long150, "", ""}},
        {QString("Не все файлы открыты.\u001F a.ov\u001Fb.ov \u001F"), {"Не все файлы открыты", "", "a.ov\nb.ov"}},
        {"", {"", "", ""}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        const MessageParts parts = Dialogs::Split(row.text);
        EXPECT_EQ(parts.Headline, row.parts.Headline);
        EXPECT_EQ(parts.Explanation, row.parts.Explanation);
        EXPECT_EQ(parts.Details, row.parts.Details);
    }
}

TEST_F(DialogsTest, TitleForUsesTheOwnersNameExceptForTheEditor)
{
    QWidget templates;
    context.Window(templates, "templates");
    // The program's name is cut off after either kind of dash or dot, but not when nothing would
    // remain before it: " · Ziver Quorin" is kept as it is, leading space included. A blank title
    // gives the fallback.
    const struct {
        QString ownerTitle;
        std::string expected;
    } cases[] = {
        {"Шаблоны · Ziver Quorin", "Шаблоны"},
        {"Листы — Ziver Quorin", "Листы"},
        {" · Ziver Quorin", " · Ziver Quorin"},
        {"   ", "Сообщение"},
        {"Принтеры", "Принтеры"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.ownerTitle.toStdString());
        templates.setWindowTitle(row.ownerTitle);
        EXPECT_EQ(Dialogs::TitleFor(&templates, std::nullopt, "Сообщение"), row.expected);
    }
    // The editor's title ends in the program's name too, yet it is passed over for the fallback,
    // as is a missing owner; a title given explicitly wins over the owner's name.
    EXPECT_EQ(Dialogs::TitleFor(&editor, std::nullopt, "Сообщение"), "Сообщение");
    EXPECT_EQ(Dialogs::TitleFor(nullptr, std::nullopt, "Ошибка"), "Ошибка");
    EXPECT_EQ(Dialogs::TitleFor(&templates, std::string("Печать"), "Сообщение"), "Печать");
}

TEST_F(DialogsTest, MessageShowsOneCloseButtonAndCompletesWhenClosed)
{
    // No title is given, and the owner is the editor, so the window below gets the default
    // "Сообщение".
    auto task = Dialogs::Message(context, &editor, "Не удалось открыть файл. Он занят другой программой.",
        std::nullopt, "Понятно");
    auto* box = Open("message");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Сообщение");
    EXPECT_EQ(box->parentWidget(), &editor);
    EXPECT_TRUE(box->isModal());
    auto* root = dynamic_cast<Tamsel::UPanel*>(Element(*box, "message.root"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Binding().Descriptor().Role, "productDialogBody");
    EXPECT_EQ(root->Binding().Descriptor().Name, "Сообщение");
    auto* footer = dynamic_cast<Tamsel::UPanel*>(Element(*box, "message.footer"));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->Binding().Descriptor().Name, "Действия");
    EXPECT_NE(dynamic_cast<Tamsel::UScroll*>(Element(*box, "message.content.scroll")), nullptr);
    EXPECT_EQ(Text(*box, "headline"), "Не удалось открыть файл");
    EXPECT_EQ(Text(*box, "explanation"), "Он занят другой программой.");
    EXPECT_EQ(box->width(), 440);

    Tamsel::UButton* close = Button(*box, "message.close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Ziver(), "Понятно");
    EXPECT_TRUE(close->Primary);
    // The focus starts on the only button, so the keyboard can dismiss the box without a Tab
    // first.
    EXPECT_EQ(box->focusWidget(), close);
    // The task has to stay open while the box is shown; without this check a task that completed
    // at once would pass the test.
    EXPECT_FALSE(task.isReady());

    // Waiting for the task runs the event loop, which may delete the closed dialog. The guarded
    // pointer turns null in that case, where box would dangle.
    const QPointer<Tamsel::DialogWindow> shown(box);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(Completes(task));
    EXPECT_TRUE(!shown || !shown->isVisible()) << "closed, and deleted once closed";
}

TEST_F(DialogsTest, MessageBodyKindFollowsTheText)
{
    const struct {
        std::string text;
        QString kind;
    } cases[] = {{"Ошибка связи.", "error"}, {"Часть ячеек пуста.", "warning"}, {"Готово.", "info"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        auto task = Dialogs::Message(context, &editor, row.text, std::nullopt, "Понятно");
        auto* box = Open("message");
        ASSERT_NE(box, nullptr);
        const auto bodies = box->findChildren<QWidget*>();
        // The kind is a dynamic property, and property() gives an invalid value for a name that
        // was not set, so the first widget with a valid one is the message body.
        const auto body = std::ranges::find_if(bodies, [](QWidget* w) { return w->property("kind").isValid(); });
        ASSERT_NE(body, bodies.end());
        EXPECT_EQ((*body)->property("kind").toString(), row.kind);
        // The box must close before the next row, or that row's message would be added to this one
        // and its kind would be judged from the joined text.
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(Completes(task));
    }
}

TEST_F(DialogsTest, ASecondMessageJoinsTheOpenBoxAndCompletesWhenItCloses)
{
    auto first = Dialogs::Message(context, &editor, "Первое сообщение.", std::nullopt, "Понятно");
    auto* box = Open("message");
    ASSERT_NE(box, nullptr);
    // The height before anything joins, as the measure for the growth checked below.
    const int height = box->height();
    // A joining message brings only its text: its title "Другое" and its caption "Ладно" are
    // dropped, and the open box keeps its own.
    auto second = Dialogs::Message(context, &editor, "Второе сообщение.", std::string("Другое"), "Ладно");
    // The same text again is not added a second time, but this caller still gets a task that waits
    // for the box.
    auto repeated = Dialogs::Message(context, &editor, "Второе сообщение.", std::nullopt, "Понятно");
    // The two windows are the editor and the one message box.
    EXPECT_EQ(context.Windows().size(), 2U) << "nothing new is made";
    EXPECT_EQ(Text(*box, "message.text"), "Первое сообщение.\n\nВторое сообщение.");
    EXPECT_EQ(box->windowTitle(), "Сообщение");
    EXPECT_EQ(Button(*box, "message.close")->Ziver(), "Понятно");
    // The body splits the joined text again once the change has been laid out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(*box, "explanation") == "Второе сообщение."; }, 2000));
    EXPECT_EQ(Text(*box, "headline"), "Первое сообщение");
    // The grown content re-fits the open box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->height() > height; }, 2000));
    // A joined caller waits like the first, although it opened nothing; the single Escape below
    // then completes all three tasks.
    EXPECT_FALSE(second.isReady());
    EXPECT_FALSE(repeated.isReady());

    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(Completes(first));
    EXPECT_TRUE(Completes(second));
    EXPECT_TRUE(Completes(repeated));
}

TEST_F(DialogsTest, AGrowingMessageRefitsAndComesBackOnScreen)
{
    auto first = Dialogs::Message(context, &editor, "Готово.", std::nullopt, "Понятно");
    auto* box = Open("message");
    ASSERT_NE(box, nullptr);
    const QRect workArea = box->screen()->availableGeometry();
    const int shortHeight = box->height();
    // Puts the short box right at the lower edge of the work area, so that any growth downwards
    // would push it off the screen.
    box->move(box->x(), workArea.bottom() - shortHeight);
    // Starts from a settled position inside the work area; otherwise the later check could not
    // tell a move back from a box that was off the screen from the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->frameGeometry().bottom() <= workArea.bottom(); }, 2000));

    std::string longer;
    for (int line = 0; line < 12; ++line) {
        longer += "Строка " + std::to_string(line) + " добавленного сообщения.\n";
    }
    auto second = Dialogs::Message(context, &editor, longer, std::nullopt, "Понятно");
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->height() > shortHeight; }, 2000)) << "re-fitted to the longer text";
    // Waited for separately from the growth, since the box may be moved in a later turn of the
    // event loop than the one that resizes it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->frameGeometry().bottom() <= workArea.bottom(); }, 2000))
        << "moved back inside the work area";
    // Moving up for the lower edge must not push the top, where the title is, out of the work
    // area.
    EXPECT_GE(box->frameGeometry().top(), workArea.top());
    QTest::keyClick(box->focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(Completes(first));
    EXPECT_TRUE(Completes(second));
}

TEST_F(DialogsTest, AJoinedTextIsCutToItsFirst65536Characters)
{
    // 40000 letters, two line breaks and 40000 more make 80002 characters. The cut at 65536 keeps
    // the first text, the blank line and 25534 letters of the second.
    auto first = Dialogs::Message(context, &editor, std::string(40000, 'a'), std::nullopt, "Понятно");
    auto second = Dialogs::Message(context, &editor, std::string(40000, 'b'), std::nullopt, "Понятно");
    auto* box = Open("message");
    ASSERT_NE(box, nullptr);
    const QString text = Text(*box, "message.text");
    EXPECT_EQ(text.size(), 65536);
    EXPECT_EQ(text.mid(40000, 3), "\n\nb");
    box->close();
    EXPECT_TRUE(Completes(second));
}

TEST_F(DialogsTest, ChoiceOrdersItsAnswersAroundTheDefault)
{
    // Cancel is listed first on purpose: the default must be "save", the first answer that is not
    // cancel, and not merely the first in the list.
    auto task = Dialogs::Choice(context, &editor, "style-dirty", "Редактор оформления",
        "Сохранить изменения оформления?",
        {{"cancel", "Отмена"}, {"save", "Сохранить"}, {"discard", "Не сохранять"}});
    auto* dialog = Open("style-dirty");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Редактор оформления");
    EXPECT_EQ(Text(*dialog, "style-dirty.message"), "Сохранить изменения оформления?");
    Tamsel::UButton* cancel = Button(*dialog, "style-dirty.actions.cancel");
    Tamsel::UButton* save = Button(*dialog, "style-dirty.actions.save");
    Tamsel::UButton* discard = Button(*dialog, "style-dirty.actions.discard");
    // All three are followed as pointers below, so a missing one has to end the test here.
    ASSERT_TRUE(cancel && save && discard);
    EXPECT_TRUE(save->Primary);
    EXPECT_EQ(save->Descriptor().Role, "primary");
    EXPECT_FALSE(cancel->Primary);
    EXPECT_EQ(cancel->Descriptor().Role, "productDialogSecondary");
    EXPECT_EQ(dialog->focusWidget(), save);

    // [Не сохранять] at the left, then [Сохранить] [Отмена] at the right, as wide as each other.
    const auto x = [dialog](QWidget* button) { return button->mapTo(dialog, QPoint()).x(); };
    // The odd answer stands alone at the left margin of 20, at least 24 away from the pair; the
    // pair is 8 apart and ends 20 before the right edge.
    EXPECT_EQ(x(discard), 20);
    EXPECT_LT(x(discard) + discard->width() + 24, x(save));
    EXPECT_EQ(x(save) + save->width() + 8, x(cancel));
    EXPECT_EQ(x(cancel) + cancel->width(), dialog->width() - 20);
    EXPECT_EQ(save->width(), cancel->width());
    EXPECT_EQ(save->height(), 28);

    QTest::mouseClick(discard, Qt::LeftButton);
    // Asserted because the next line waits for the task without a time limit and would hang if the
    // dialog were still open.
    ASSERT_TRUE(Completes(task));
    // The answer is the id from the list, not the caption on the button.
    EXPECT_EQ(QCoro::waitFor(task), "discard");
}

TEST_F(DialogsTest, EnterChoosesTheDefaultAnswer)
{
    // A lone answer is the default whatever its id, so Enter gives "close" here.
    auto task = Dialogs::Choice(
        context, &editor, "print-lost", "Печать остановлена", "Нет связи с принтером.", {{"close", "Закрыть"}});
    auto* dialog = Open("print-lost");
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(Completes(task));
    EXPECT_EQ(QCoro::waitFor(task), "close");
}

TEST_F(DialogsTest, ChoiceClosedWithoutAnAnswerIsCancel)
{
    // Two different routes out: Escape is a key event inside the dialog, while the title bar's
    // button reaches it as a close request from the platform. Neither chooses a button, and both
    // must give "cancel".
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        auto task = Dialogs::Choice(
            context, &editor, "replace", "Замена", "Заменить файл?", {{"replace", "Заменить"}, {"cancel", "Отмена"}});
        auto* dialog = Open("replace");
        ASSERT_NE(dialog, nullptr);
        if (escape) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        } else {
            CloseButton(*dialog);
        }
        ASSERT_TRUE(Completes(task));
        EXPECT_EQ(QCoro::waitFor(task), "cancel");
    }
}

TEST_F(DialogsTest, EscapeIsLeftAloneWhileThePickerRuns)
{
    auto task = Dialogs::Choice(context, &editor, "replace", "Замена", "Заменить файл?", {{"replace", "Заменить"}});
    auto* dialog = Open("replace");
    ASSERT_NE(dialog, nullptr);
    // While the picker runs, Escape belongs to it, so the dialog has to let the key pass and stay
    // open.
    styles.StartPicker();
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // With the picker ended, the same key sent to the same widget closes the dialog, which shows
    // that it was the picker that held it back.
    styles.EndPicker("escape");
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(Completes(task));
}

TEST_F(DialogsTest, ChoiceKindWarnsOfCarefulAnswersAndOfErrorTitles)
{
    // An answer that deletes makes the question a warning even when its message is harmless, and
    // an error in the title is enough for "error". Without either, the message text decides, as it
    // does for plain messages.
    const struct {
        std::string title;
        std::string message;
        std::vector<DialogAnswer> answers;
        QString kind;
    } cases[] = {
        {"Шаблоны", "Шаблон «Коробка»", {{"delete", "Удалить шаблон"}, {"cancel", "Отмена"}}, "warning"},
        {"Ошибка печати", "Повторить?", {{"retry", "Повторить"}, {"cancel", "Отмена"}}, "error"},
        {"Печать", "Часть ячеек пуста. Печатать?", {{"print", "Печатать"}}, "warning"},
        {"Печать", "Печатать?", {{"print", "Печатать"}}, "info"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title + " " + row.message);
        auto task = Dialogs::Choice(context, &editor, "question", row.title, row.message, row.answers);
        auto* dialog = Open("question");
        ASSERT_NE(dialog, nullptr);
        const auto widgets = dialog->findChildren<QWidget*>();
        const auto body = std::ranges::find_if(widgets, [](QWidget* w) { return w->property("kind").isValid(); });
        ASSERT_NE(body, widgets.end());
        EXPECT_EQ((*body)->property("kind").toString(), row.kind);
        dialog->close();
        // Asserted inside the loop because the rows share the id "question": one left open would
        // make the next row fail for the wrong reason.
        ASSERT_TRUE(Completes(task));
    }
}

TEST_F(DialogsTest, AWideFooterStacksItsAnswers)
{
    auto task = Dialogs::Choice(context, &editor, "export", "Экспорт", "Куда сохранить таблицу?",
        {{"cancel", "Отмена"}, {"xlsx", "Сохранить как таблицу Excel с формулами и листами"},
            {"csv", "Сохранить как текст с разделителями-запятыми"}});
    auto* dialog = Open("export");
    ASSERT_NE(dialog, nullptr);
    // The dialog keeps its standard width instead of growing with the captions, which is what
    // forces the answers into a column.
    EXPECT_EQ(dialog->width(), 440);
    Tamsel::UButton* xlsx = Button(*dialog, "export.actions.xlsx");
    Tamsel::UButton* csv = Button(*dialog, "export.actions.csv");
    Tamsel::UButton* cancel = Button(*dialog, "export.actions.cancel");
    // Mapped to the dialog, so that positions can be compared whatever panel each button sits in.
    const auto y = [dialog](QWidget* button) { return button->mapTo(dialog, QPoint()).y(); };
    EXPECT_LT(y(xlsx), y(csv));
    // Cancel ends up last although it was passed first.
    EXPECT_LT(y(csv), y(cancel));
    // One step of the column: a button 28 high and a gap of 8.
    EXPECT_EQ(y(csv) - y(xlsx), 36);
    EXPECT_EQ(xlsx->width(), cancel->width());
    // At most the dialog's 440 less a margin of 20 on either side.
    EXPECT_LE(xlsx->width(), 400);
    // Three steps of 36 and 20 more give 128.
    EXPECT_EQ(Element(*dialog, "export.footer")->height(), 3 * 36 + 20);
    dialog->close();
    ASSERT_TRUE(Completes(task));
}

TEST_F(DialogsTest, AMessageRaisedUnderADialogStacksOnTopOfIt)
{
    auto question = Dialogs::Choice(context, &editor, "replace", "Замена", "Заменить файл?", {{"replace", "Заменить"}});
    auto* dialog = Open("replace");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Tamsel::AdditionalWindows::Topmost(context, &editor), dialog);

    // The editor is passed as the owner although a dialog already covers it; the message has to
    // take that dialog as its parent, or it would lie under a modal window and could not be
    // answered.
    auto message = Dialogs::Message(context, &editor, "Файл занят.", std::nullopt, "Понятно");
    auto* box = Open("message");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), dialog);
    EXPECT_EQ(Tamsel::AdditionalWindows::Topmost(context, &editor), box);

    box->close();
    ASSERT_TRUE(Completes(message));
    // Closing the upper window must leave the question below open and its task unanswered.
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
    ASSERT_TRUE(Completes(question));
}

TEST_F(DialogsTest, OneVisibleWindowPerId)
{
    auto first = Dialogs::Choice(context, &editor, "print-lost", "Печать остановлена", "Нет связи.", {{"close", "Закрыть"}});
    ASSERT_NE(Open("print-lost"), nullptr);
    // Caught by hand rather than with EXPECT_THROW, because the text shown to the user is checked
    // as well.
    try {
        (void)Dialogs::Create(context, "print-lost", "Печать остановлена", 460, 240);
        ADD_FAILURE() << "a second visible window with the id";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), "Это окно уже открыто.");
    }

    // The same refusal through a coroutine: this call does not throw, and the error is kept in the
    // task until something awaits it.
    auto second = Dialogs::Choice(context, &editor, "print-lost", "Печать остановлена", "Нет связи.", {{"close", "Закрыть"}});
    std::string answer;
    std::exception_ptr failure;
    auto captured = Capture(second, answer, failure);
    ASSERT_TRUE(Completes(captured));
    // Rethrowing a null exception pointer is undefined, so the failure has to be there before the
    // next line uses it.
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), Tamsel::InvalidDataError);

    // The first dialog was left untouched by both refused attempts and still closes normally.
    Open("print-lost")->close();
    ASSERT_TRUE(Completes(first));
    // A closed window with the id no longer blocks.
    EXPECT_NO_THROW((void)Dialogs::Create(context, "print-lost", "Печать остановлена", 460, 240));
}

TEST_F(DialogsTest, ADialogOverAnOwnerThatAlreadyShowsOneFailsUnseen)
{
    auto question = Dialogs::Choice(context, &editor, "replace", "Замена", "Заменить файл?", {{"replace", "Заменить"}});
    ASSERT_NE(Open("replace"), nullptr);
    // Create succeeds, since the id "late" is free; it is the opening that fails, because the
    // owner already shows a dialog. Unlike a message, a dialog opened this way is not moved on top
    // of the one in front.
    auto late = Tamsel::AdditionalWindows::OpenAdditionalDialog(
        Dialogs::Create(context, "late", "Позже", 460, 240), &editor);
    // This call gives an optional answer, so the variable that Capture fills has to be of the same
    // type.
    std::optional<std::string> result;
    std::exception_ptr failure;
    auto captured = Capture(late, result, failure);
    ASSERT_TRUE(Completes(captured));
    EXPECT_THROW(std::rethrow_exception(failure), Tamsel::InvalidDataError);
    EXPECT_EQ(Open("late"), nullptr);
    Open("replace")->close();
    ASSERT_TRUE(Completes(question));
}

TEST_F(DialogsTest, AnOwnerOfAnotherContextIsRefused)
{
    // Shares the styles but keeps its own windows, so the stranger registered there is unknown to
    // the first context.
    Tamsel::UiContext other {styles};
    QWidget stranger;
    other.Window(stranger, "home");
    auto task = Tamsel::AdditionalWindows::OpenAdditionalDialog(
        Dialogs::Create(context, "question", "Вопрос", 460, 240), &stranger);
    std::optional<std::string> result;
    std::exception_ptr failure;
    auto captured = Capture(task, result, failure);
    ASSERT_TRUE(Completes(captured));
    ASSERT_TRUE(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const Tamsel::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Invalid supplemental window owner");
    }
}

TEST_F(DialogsTest, TheQuietScopeShowsNothingAndCollectsTheTexts)
{
    // Passed by pointer into each call, it has to outlive them, and afterwards it holds the texts
    // that would have been shown.
    Tamsel::QuietMessages quiet;
    auto message = Dialogs::Message(context, &editor, "Печать не начата.", std::nullopt, "Понятно", &quiet);
    auto warnings = Dialogs::Choice(
        context, &editor, "output-warnings", "Печать", "Коды товара изменились.", {{"yes", "Печатать"}}, &quiet);
    // Only "replace" is offered, yet the quiet answer is "cancel": nothing is agreed to unseen.
    // The question "output-warnings" above is the exception and is answered with "yes".
    auto other = Dialogs::Choice(context, &editor, "replace", "Замена", "Заменить?", {{"replace", "Заменить"}}, &quiet);
    // Ready without a turn of the event loop, because no window was opened to wait for.
    EXPECT_TRUE(message.isReady());
    EXPECT_EQ(QCoro::waitFor(warnings), "yes");
    EXPECT_EQ(QCoro::waitFor(other), "cancel");
    // The texts come in the order of the calls, questions included.
    EXPECT_EQ(quiet.Texts, (std::vector<std::string> {"Печать не начата.", "Коды товара изменились.", "Заменить?"}));
    // The editor alone.
    EXPECT_EQ(context.Windows().size(), 1U);
}

TEST(DialogErrorDetails, DetailsFollowTheKindOfFailure)
{
    const std::string advice = "Не удалось завершить действие. Откройте меню «Справка» и сохраните отчёт для поддержки.";
    // Details appear only where the message cannot explain the failure itself. A failure with its
    // own text, or a code that has one, adds none; a code without a text shows the code, with the
    // field after " · " when there is one. File errors and other exceptions give general advice,
    // so neither the path nor "fault" reaches the user.
    const struct {
        const char* name;
        std::exception_ptr failure;
        std::string details;
    } cases[] = {
        {"user text", std::make_exception_ptr(Tamsel::InvalidDataError("Файл повреждён.")), ""},
        {"code with its own text", std::make_exception_ptr(Tamsel::TamselError("BARCODE_KIND", "")), ""},
        {"code without text", std::make_exception_ptr(Tamsel::TamselError("NO_SUCH_CODE", "")), "NO_SUCH_CODE"},
        {"code without text, with a field", std::make_exception_ptr(Tamsel::TamselError("NO_SUCH_CODE", "name")),
            "NO_SUCH_CODE · name"},
        {"file error",
            std::make_exception_ptr(Orvane::Platform::IoError::FromErrno(EACCES, "open", "/home/u/a.ov")), advice},
        {"other failure", std::make_exception_ptr(std::logic_error("fault")), advice},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Dialogs::ErrorDetails(row.failure), row.details);
    }
}

TEST_F(DialogsTest, FailureShowsItsDetailsBehindTheToggleAndClosesWithClose)
{
    auto task = Dialogs::Failure(context, &editor, "Не удалось открыть файл.", "IO · label.ov");
    auto* box = Open("message");
    ASSERT_NE(box, nullptr);
    // A failure has its own default title, different from that of a plain message.
    EXPECT_EQ(box->windowTitle(), "Ошибка");
    Tamsel::UButton* details = Button(*box, "message.details");
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->Ziver(), "Подробнее");
    // Looks for the text and for its visibility together, since the block may exist while folded
    // away; isVisible() is also false when a parent is hidden.
    const auto detailsShown = [box] {
        const auto widgets = box->findChildren<QWidget*>();
        return std::ranges::any_of(widgets, [](QWidget* widget) {
            const auto* block = dynamic_cast<Tamsel::TruncatingText*>(widget);
            return block && block->Text() == "IO · label.ov" && block->isVisible();
        });
    };
    EXPECT_FALSE(detailsShown()) << "behind the toggle at first";
    // The focus is on closing and not on the toggle, so Enter does not unfold the details by
    // accident.
    EXPECT_EQ(box->focusWidget(), Button(*box, "message.close"));
    const int closedHeight = box->height();

    QTest::mouseClick(details, Qt::LeftButton);
    // The details appear within the click itself, whereas the window's new height needs the event
    // loop and is waited for below.
    EXPECT_TRUE(detailsShown());
    EXPECT_EQ(details->Ziver(), "Скрыть подробности");
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->height() > closedHeight; }, 2000)) << "re-fitted to the details";
    // Folded again by the keyboard, so both ways of pressing the toggle are covered.
    QTest::keyClick(details, Qt::Key_Space);
    EXPECT_FALSE(detailsShown());
    EXPECT_EQ(details->Ziver(), "Подробнее");

    Tamsel::UButton* close = Button(*box, "message.close");
    ASSERT_NE(close, nullptr);
    // With details the button says "Закрыть"; without them, as in the next test, the caption is
    // "Понятно".
    EXPECT_EQ(close->Ziver(), "Закрыть");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(Completes(task));
}

TEST_F(DialogsTest, FailureWithoutDetailsIsAMessage)
{
    auto task = Dialogs::Failure(context, &editor, "Файл повреждён.", "");
    auto* box = Open("message");
    ASSERT_NE(box, nullptr);
    // Empty details leave out the toggle altogether instead of showing one with nothing behind it.
    EXPECT_EQ(Button(*box, "message.details"), nullptr);
    EXPECT_EQ(Button(*box, "message.close")->Ziver(), "Понятно");
    QTest::mouseClick(Button(*box, "message.close"), Qt::LeftButton);
    EXPECT_TRUE(Completes(task));
}

TEST_F(DialogsTest, TheProgramsTitleBarTakesNoRoomFromTheDialogsContent)
{
    const auto heights = [this](bool withBar) {
        if (withBar) {
            context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
                Tamsel::WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
            };
        }
        auto task = Dialogs::Message(context, &editor, "Не удалось открыть файл. Он занят другой программой.",
            std::nullopt, "Понятно");
        auto* box = Open("message");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // give back a pair.
        EXPECT_NE(box, nullptr);
        QCoreApplication::processEvents();
        const auto* scroller = dynamic_cast<Tamsel::UScroll*>(Element(*box, "message.content.scroll"));
        // Taken as numbers before closing, since the widgets may be deleted while the task
        // completes.
        const std::pair<int, int> measured {box->height(), scroller->height()};
        box->close();
        EXPECT_TRUE(Completes(task));
        return measured;
    };
    // The plain measurement must come first: once set, the title bar hook stays in the context for
    // every later window.
    const auto [plainWindow, plainScroller] = heights(false);
    const auto [barredWindow, barredScroller] = heights(true);
    // The content area is the same in both, so the bar's height is added to the window and not
    // taken from the text.
    EXPECT_EQ(barredScroller, plainScroller);
    EXPECT_EQ(barredWindow, plainWindow + Tamsel::WindowsTitleBar::AddedHeight);
}

// The compact dialogs as the program shows them: under its own title bar, with the density rules
// on, and a question named under the editor's left panel, whose panel roots get a gap between
// their rows (the content and the footer, in a dialog).
class DialogFitTest : public DialogsTest {
protected:
    DialogFitTest()
    {
        // The members are built before the constructor body runs, so the density rules are on
        // before any window is registered.
        density.Install();
        Tamsel::WindowsTitleBar::Initialize(*qApp);
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            Tamsel::WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
        };
    }

    // Declared before the density manager, which takes its path from it: members are built in this
    // order and destroyed in reverse, so the folder outlives its user. Being temporary, it keeps
    // the test away from a real saved layout.
    QTemporaryDir profile;
    Tamsel::DensityManager density {context, profile.filePath("density-layout.json").toStdString()};
};

// Drops the answer so that tasks with different results fit the one function type of the table.
// The task is taken by value, which keeps it alive in the coroutine for as long as it is awaited.
template <typename T>
QCoro::Task<> Answered(QCoro::Task<T> task)
{
    co_await std::move(task);
}

TEST_F(DialogFitTest, TheContentShowsWithoutABarExactlyWhenItFitsOnTheScreen)
{
    // Eighty lines, far more than the work area can show, so the content has to scroll.
    std::string pastTheScreen;
    for (int line = 0; line < 80; ++line) {
        pastTheScreen += "Строка " + std::to_string(line) + " очень длинного сообщения.\n";
    }
    // One long paragraph whose height depends on the width it wraps at, so a fit worked out for
    // another width would show up as a bar or as spare room.
    const std::string wrapping = "Не удалось напечатать этикетки. "
        + std::string("Принтер не ответил вовремя: проверьте, что он включён, подключён к компьютеру и в нём есть "
                      "бумага и лента, затем повторите печать с той этикетки, на которой она остановилась.");
    const std::string questionId = "editor.left.data.var.delete";
    // Each row holds a function and not a task, because a task opens its dialog as soon as it is
    // made. With ready tasks in the table all the dialogs would appear at once, and the rows with
    // the id "message" would join into one box.
    const struct {
        std::string name;
        std::function<QCoro::Task<>()> open;
        std::string id;
        bool fits;
    } cases[] = {
        {"careful one line",
            [&] { return Answered(Dialogs::Confirm(context, &editor, questionId, "Удалить переменную?", "Удалить", true)); },
            questionId, true},
        {"info", [&] { return Dialogs::Message(context, &editor, "Готово.", std::nullopt, "Понятно"); }, "message", true},
        {"error", [&] { return Dialogs::Message(context, &editor, "Ошибка связи.", std::nullopt, "Понятно"); }, "message",
            true},
        {"warning", [&] { return Dialogs::Message(context, &editor, "Часть ячеек пуста.", std::nullopt, "Понятно"); },
            "message", true},
        {"choice of two lines",
            [&] {
                return Answered(Dialogs::Choice(context, &editor, "editor.left.data.counter-back", "Счётчик",
                    "Вернуть счётчик назад?\nНомера могут повториться.", {{"back", "Вернуть"}, {"cancel", "Отмена"}}));
            },
            "editor.left.data.counter-back", true},
        {"failure, wrapping, with details",
            [&] { return Dialogs::Failure(context, &editor, wrapping, "IO · /home/u/склад.ov"); }, "message", true},
        {"careful past the screen",
            [&] { return Answered(Dialogs::Confirm(context, &editor, questionId, pastTheScreen, "Удалить", true)); },
            questionId, false},
        {"message past the screen",
            [&] { return Dialogs::Message(context, &editor, pastTheScreen, std::nullopt, "Понятно"); }, "message", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto task = row.open();
        auto* box = Open(row.id);
        ASSERT_NE(box, nullptr);
        // Density gaps, wrapping and the final height arrive through posted events; measured
        // earlier, the bar and the sizes could still be those of an unfinished layout.
        DialogTestSupport::Settle();
        auto* scroller = dynamic_cast<Tamsel::UScroll*>(Element(*box, row.id + ".content.scroll"));
        ASSERT_NE(scroller, nullptr);
        QWidget* content = scroller->widget();
        const QScrollBar* bar = scroller->verticalScrollBar();
        const QRect workArea = box->screen()->availableGeometry();

        // Checked both ways: no bar when everything fits, and one when it does not.
        EXPECT_EQ(bar->isVisible(), !row.fits);
        EXPECT_GE(box->frameGeometry().top(), workArea.top());
        EXPECT_LE(box->frameGeometry().bottom(), workArea.bottom());
        if (row.fits) {
            // The height the content needs is asked for at the width it really has; equality rules
            // out both a cut last line and empty space below it.
            EXPECT_EQ(scroller->viewport()->height(), content->heightForWidth(scroller->viewport()->width()))
                << "the whole content, and no more room than it takes";
        } else {
            // The range of the bar is exactly the hidden part: for content 1500 high in a viewport
            // of 900 it would be 600.
            EXPECT_EQ(bar->maximum(), content->height() - scroller->viewport()->height());
            scroller->verticalScrollBar()->setValue(bar->maximum());
            // The content's position is relative to the viewport and moves up while scrolling, so
            // at the end both lower edges must meet, with no line out of reach.
            EXPECT_EQ(content->geometry().bottom(), scroller->viewport()->rect().bottom()) << "scrolled to the end";
        }
        // Several rows share an id, so this box has to be closed and its task finished before the
        // next row opens its own.
        box->close();
        EXPECT_TRUE(Completes(task));
    }
}

}
