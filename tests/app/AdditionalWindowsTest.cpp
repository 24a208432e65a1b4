// The registry of secondary windows: modal stacks over owners, their commands, centring and the
// opening check.
#include "DialogTestSupport.h"
#include "LookSupport.h"
#include "PaintCounter.h"
#include "ProgramLookFixture.h"

#include "toolkit/windows/AdditionalWindows.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/windows/WindowOpeningCheck.h"

#include <QGuiApplication>

#include <qcoro/qcorofuture.h>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <vector>

namespace {

using DialogTestSupport::Capture;
using DialogTestSupport::Completes;
using Tamsel::AdditionalWindows;
using Tamsel::DialogWindow;
using Tamsel::Dialogs;

using Result = std::optional<std::string>;

// A dialog task with what it ended with.
struct Opened {
    // Capture works on the three members above Captured, so they must be declared, and so
    // initialised, before it. It also ties them to their address: an Opened must not be moved once
    // made, which is why Show returns it through a unique_ptr.
    QCoro::Task<Result> Task;
    // Empty after a dismissal, but also while the dialog is open or when opening failed. Look at
    // Captured and Failure before reading it as a dismissal.
    Result Answer;
    std::exception_ptr Failure;
    QCoro::Task<> Captured;

    // A QCoro task runs at once up to its first suspension, so the dialog can already be open when
    // the constructor returns. Show counts on that.
    explicit Opened(QCoro::Task<Result> task)
        : Task(std::move(task))
        , Captured(Capture(Task, Answer, Failure))
    {
    }
};

class AdditionalWindowsTest : public DialogTestSupport::DialogFixture {
protected:
    // A dialog with one button "<id>.ok" that answers "ok".
    std::unique_ptr<DialogWindow> Make(const std::string& id, QSize size = {300, 200})
    {
        // The dialog is only made here, not shown. The caller owns it until it hands it to
        // OpenAdditionalDialog.
        auto dialog = Dialogs::Create(context, id, id, size.width(), size.height());
        // The handler holds a plain pointer to the dialog. It stays valid because the button
        // becomes the dialog's child below and is destroyed with it.
        Tamsel::UButton* ok = context.Button(
            id + ".ok", "Готово", [window = dialog.get()] { window->Answer("ok"); }, std::nullopt, "button", "primary");
        ok->setParent(dialog.get());
        ok->setGeometry(20, 20, 120, 32);
        return dialog;
    }

    // Looks for the dialog without running the event loop, so it must open within the call. If it
    // does not, the failure is noted under its id and the Opened is still returned for its Failure
    // to be examined.
    std::unique_ptr<Opened> Show(const std::string& id, QWidget* owner, QSize size = {300, 200})
    {
        auto opened = std::make_unique<Opened>(AdditionalWindows::OpenAdditionalDialog(Make(id, size), owner));
        EXPECT_NE(Open(id), nullptr) << id;
        return opened;
    }

    // In the widget's own coordinates; map it before using it with another widget or a window
    // handle.
    static QPoint Centre(QWidget& widget) { return widget.rect().center(); }
};

TEST_F(AdditionalWindowsTest, ThreeDialogsStackAndGiveWayFromTheTop)
{
    auto first = Show("first", &editor);
    auto second = Show("second", Open("first"));
    auto third = Show("third", Open("second"));
    DialogWindow* top = Open("third");
    // The search follows the chain of owners upwards, so it ends at the third dialog whether it
    // starts from the editor or from the middle of the stack.
    EXPECT_EQ(AdditionalWindows::Topmost(context, &editor), top);
    EXPECT_EQ(AdditionalWindows::Topmost(context, Open("first")), top);
    EXPECT_EQ(AdditionalWindows::OwnerOf(*top), Open("second"));

    // The windows below take no input while one is open over them.
    auto* firstOk = Button(*Open("first"), "first.ok");
    // Sent to the window handle, not to the button, so that the click takes Qt's window-level
    // route, where a modal window blocks it. An event given straight to the button would go around
    // that.
    QTest::mouseClick(Open("first")->windowHandle(), Qt::LeftButton, {}, firstOk->mapTo(Open("first"), Centre(*firstOk)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(first->Captured.isReady());

    // The key goes to the button and is passed up to its dialog, which ends without an answer.
    QTest::keyClick(Button(*top, "third.ok"), Qt::Key_Escape);
    ASSERT_TRUE(Completes(third->Captured));
    EXPECT_EQ(third->Answer, std::nullopt);
    EXPECT_EQ(AdditionalWindows::Topmost(context, &editor), Open("second"));

    QTest::mouseClick(Button(*Open("second"), "second.ok"), Qt::LeftButton);
    ASSERT_TRUE(Completes(second->Captured));
    EXPECT_EQ(second->Answer, "ok");

    // The same click as before now gets through, which proves that the first one was stopped by
    // the windows above and did not simply miss the button.
    QTest::mouseClick(Open("first")->windowHandle(), Qt::LeftButton, {}, firstOk->mapTo(Open("first"), Centre(*firstOk)));
    ASSERT_TRUE(Completes(first->Captured));
    EXPECT_EQ(first->Answer, "ok");
    EXPECT_FALSE(first->Failure || second->Failure || third->Failure);
    // With nothing open over it, a window is its own topmost.
    EXPECT_EQ(AdditionalWindows::Topmost(context, &editor), &editor);
}

TEST_F(AdditionalWindowsTest, TheStackIsFollowedSixteenLevelsDeep)
{
    std::vector<std::unique_ptr<Opened>> chain;
    QWidget* owner = &editor;
    // Four more levels than are followed: starting at the editor, sixteen steps end at level-16,
    // although level-20 is the one really on top.
    for (int level = 1; level <= 20; ++level) {
        const std::string id = "level-" + std::to_string(level);
        chain.push_back(Show(id, owner));
        owner = Open(id);
    }
    EXPECT_EQ(AdditionalWindows::Topmost(context, &editor), Open("level-16"));
    // The limit on the search doesn't limit closing: the loop below waits for all twenty dialogs
    // to end.
    AdditionalWindows::ReturnToEditor(editor);
    for (const auto& opened : chain) {
        ASSERT_TRUE(Completes(opened->Captured));
    }
}

TEST_F(AdditionalWindowsTest, ClosingTheOwnerClosesItsDialogsFirstUnlessOneRefuses)
{
    auto first = Show("first", &editor);
    auto second = Show("second", Open("first"));
    DialogWindow* top = Open("second");

    // A dialog whose closing handler refuses keeps its owner open.
    struct Refuse : QObject {
        // Ignoring the event makes close() return false, and returning true keeps it from the
        // dialog's own handler, which might accept it.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close) {
                event->ignore();
                return true;
            }
            return false;
        }
    } refuse;
    top->installEventFilter(&refuse);
    // The refusal of the upper dialog travels down: its owner's close() fails too, and both stay
    // open.
    EXPECT_FALSE(Open("first")->close());
    EXPECT_TRUE(Open("first") && Open("second"));

    top->removeEventFilter(&refuse);
    // One close of the lower dialog now ends both, each without an answer and without a failure.
    EXPECT_TRUE(Open("first")->close());
    ASSERT_TRUE(Completes(second->Captured));
    ASSERT_TRUE(Completes(first->Captured));
    EXPECT_EQ(first->Answer, std::nullopt);
    EXPECT_EQ(second->Answer, std::nullopt);
    EXPECT_FALSE(first->Failure || second->Failure);
}

TEST_F(AdditionalWindowsTest, WindowCommandsAreRefusedOnlyWhileOpenModally)
{
    auto first = Show("first", &editor);
    DialogWindow* dialog = Open("first");
    // The commands are refused for the dialog itself but not for the editor below it, so the check
    // looks at how the given window was opened, not at what lies over it.
    for (const std::string command : {"close", "minimize", "fullscreen"}) {
        EXPECT_TRUE(AdditionalWindows::BlocksWindowCommand(*dialog, command)) << command;
        EXPECT_FALSE(AdditionalWindows::BlocksWindowCommand(editor, command)) << command;
    }
    EXPECT_FALSE(AdditionalWindows::BlocksWindowCommand(*dialog, "quit"));
    EXPECT_FALSE(AdditionalWindows::HasMacModalChild(editor));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // Too narrow to be worth maximising; a wide one may be.
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // 700 by 400 gets the maximise button that the 300 wide dialog is denied. It must be closed
    // again before the Escape below, which is meant for the dialog under it.
    auto wide = Show("wide", dialog, {700, 400});
    EXPECT_TRUE(Open("wide")->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    Open("wide")->close();
    ASSERT_TRUE(Completes(wide->Captured));

    // A QPointer turns null when its object is destroyed, so the check below can be skipped if the
    // deletion has already happened.
    const QPointer<DialogWindow> closed = dialog;
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(Completes(first->Captured));
    // Deleted once closed; until then it is no longer modal.
    if (closed) {
        EXPECT_FALSE(AdditionalWindows::BlocksWindowCommand(*closed, "close"));
    }
    // A window the registry doesn't know gives false here, whereas Registered throws for one.
    QWidget unregistered;
    EXPECT_FALSE(AdditionalWindows::BlocksWindowCommand(unregistered, "close"));
}

TEST_F(AdditionalWindowsTest, EscapeIsLeftAloneWhileASystemDialogIsOpen)
{
    auto first = Show("first", &editor);
    // Stands in for the system dialog: the task below stays suspended until finish() is called, so
    // the test decides how long it is open.
    QPromise<void> systemDialog;
    systemDialog.start();
    auto native = context.NativeDialog<int>([&systemDialog]() -> QCoro::Task<int> {
        co_await systemDialog.future();
        co_return 0;
    });
    // The depth has risen before the event loop runs, so there is no gap in which Escape would
    // still get through.
    ASSERT_EQ(context.NativeDialogDepth(), 1);
    QTest::keyClick(Open("first"), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_NE(Open("first"), nullptr);

    systemDialog.finish();
    ASSERT_TRUE(Completes(native));
    // The same key closes the dialog once the system dialog has ended, so it was the depth that
    // held it back.
    QTest::keyClick(Open("first"), Qt::Key_Escape);
    ASSERT_TRUE(Completes(first->Captured));
}

// Mended: a dialog that cannot be shown is a failure of its caller, never a silent empty answer.
TEST_F(AdditionalWindowsTest, ADialogThatCannotOpenFailsAndTheCallerShowsWhy)
{
    auto first = Show("first", &editor);
    // Makes the editor active first; otherwise the later check that the blocker came to the front
    // could pass without anything having moved.
    QApplication::setActiveWindow(&editor);
    // The editor already has a modal dialog over it, so a second one with the same owner is
    // refused. The call itself doesn't throw: the exception comes through the task and ends up in
    // Failure.
    auto late = Opened(AdditionalWindows::OpenAdditionalDialog(Make("late"), &editor));
    ASSERT_TRUE(Completes(late.Captured));
    try {
        std::rethrow_exception(late.Failure);
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), AdditionalWindows::BlockedMessage);
    }
    EXPECT_EQ(Open("late"), nullptr);
    // The blocker was brought to the front.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == Open("first"); }, 1000));

    // An action's failure path shows it over the window on top.
    auto attempt = [this]() -> QCoro::Task<> {
        co_await AdditionalWindows::OpenAdditionalDialog(Make("late"), &editor);
    };
    auto guarded = Tamsel::ExceptionFence::Guard(context, &editor, attempt());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("message") != nullptr; }, 2000));
    DialogWindow* message = Open("message");
    // Guard was given the editor, yet the message stands over the dialog on top. Owned by the
    // editor it would be blocked just like the dialog it reports on.
    EXPECT_EQ(message->parentWidget(), Open("first"));
    EXPECT_EQ(Text(*message, "message.text"), AdditionalWindows::BlockedMessage);
    // The guarded task waits for its message, so it completes only after this.
    message->close();
    ASSERT_TRUE(Completes(guarded));
    Open("first")->close();
    ASSERT_TRUE(Completes(first->Captured));
}

TEST_F(AdditionalWindowsTest, BadOwnersAndUnregisteredWindowsAreRefused)
{
    QWidget stray;
    // The inner handler checks the text and throws again, so that the macro can check the type as
    // well.
    EXPECT_THROW(
        {
            try {
                AdditionalWindows::Registered(stray);
            } catch (const Tamsel::InvalidOperationError& error) {
                EXPECT_STREQ(error.what(), "Unregistered window: QWidget");
                throw;
            }
        },
        Tamsel::InvalidOperationError);

    auto self = Make("self");
    // Taken before the move, which leaves self empty. The dialog is then offered as its own owner.
    DialogWindow* raw = self.get();
    auto overItself = Opened(AdditionalWindows::OpenAdditionalDialog(std::move(self), raw));
    ASSERT_TRUE(Completes(overItself.Captured));
    EXPECT_THROW(std::rethrow_exception(overItself.Failure), Tamsel::InvalidOperationError);

    QWidget home;
    // Registered, but under an id other than "editor", so it is the role that is refused and not
    // an unknown window.
    context.Window(home, "home");
    try {
        AdditionalWindows::ShowEditorRoot(home);
        ADD_FAILURE() << "a window other than the editor shown as the primary window";
    } catch (const Tamsel::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Only the editor can be an independent primary window");
    }
    // The refusal comes before anything is shown.
    EXPECT_FALSE(home.isVisible());
}

TEST_F(AdditionalWindowsTest, TheCommandOwnerIsTheActiveWindowElseHomeElseTheEditor)
{
    EXPECT_EQ(AdditionalWindows::CommandOwner(context), &editor);

    QWidget home;
    context.Window(home, "home");
    home.show();
    QApplication::setActiveWindow(&home);
    EXPECT_EQ(AdditionalWindows::CommandOwner(context), &home);

    // A context with no windows has no owner to offer, and that is an error, not a null result.
    Tamsel::UiContext bare {styles};
    EXPECT_THROW(AdditionalWindows::CommandOwner(bare), Tamsel::InvalidOperationError);
}

TEST_F(AdditionalWindowsTest, ReturningToTheEditorClosesTheStackNewestFirst)
{
    auto home = Show("home", &editor);
    auto settings = Show("settings", Open("home"));
    std::vector<std::string> closedOrder;
    for (const char* id : {"home", "settings"}) {
        // The id is captured by value because the loop variable changes; closedOrder is shared by
        // both handlers and collects the order in which the dialogs finish.
        QObject::connect(Open(id), &QDialog::finished, [&closedOrder, id] { closedOrder.emplace_back(id); });
    }
    AdditionalWindows::ReturnToEditor(editor);
    ASSERT_TRUE(Completes(settings->Captured));
    ASSERT_TRUE(Completes(home->Captured));
    // Home owns settings, so settings has to go first.
    EXPECT_EQ(closedOrder, (std::vector<std::string> {"settings", "home"}));
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(AdditionalWindowsTest, TheDataWindowDisablesItsOwnerInsteadOfBeingModal)
{
    // The second round starts with a disabled owner, to prove that closing puts back the earlier
    // state instead of simply enabling the owner.
    for (const bool ownerEnabled : {true, false}) {
        editor.setEnabled(ownerEnabled);
        auto data = Show("data", &editor);
        DialogWindow* window = Open("data");
        EXPECT_FALSE(editor.isEnabled());
        // Disabling the owner must not reach the data window, or its button could not be pressed.
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->windowModality(), Qt::NonModal);
        EXPECT_TRUE(AdditionalWindows::Registered(*window).Batch);
        // Window commands are blocked here as for a modal dialog, although Qt sees the window as
        // non-modal, so the modality alone doesn't decide it.
        EXPECT_TRUE(AdditionalWindows::BlocksWindowCommand(*window, "close"));

        QTest::mouseClick(Button(*window, "data.ok"), Qt::LeftButton);
        ASSERT_TRUE(Completes(data->Captured));
        EXPECT_EQ(data->Answer, "ok");
        EXPECT_EQ(editor.isEnabled(), ownerEnabled);
    }
    editor.setEnabled(true);
}

TEST_F(AdditionalWindowsTest, DialogsOpenCentredOverTheirOwnerInsideTheWorkingArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect owner;
        bool minimised;
        // Less the dialog's outer size where it is held to the working area's far edges.
        QPoint expected;
    };
    // The dialog is 300 by 200. In the first case (500 - 300) / 2 and (400 - 200) / 2 are both
    // 100, which added to the owner's offset of 40 and 30 gives 140 and 130. In the last, half the
    // dialog's size is taken from the middle of the working area.
    const Case cases[] = {
        {"centred on the owner", {area.x() + 40, area.y() + 30, 500, 400}, false, {area.x() + 140, area.y() + 130}},
        {"kept inside the working area, frame included", {area.right() - 200, area.bottom() - 150, 500, 400}, false,
            {area.right() + 1, area.bottom() + 1}},
        {"a minimised owner gives way to the working area", {area.x(), area.y(), 300, 200}, true,
            {area.center().x() + 1 - 150, area.center().y() + 1 - 100}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        editor.showNormal();
        editor.setGeometry(row.owner);
        if (row.minimised) {
            editor.showMinimized();
        }
        auto opened = Show("centred", &editor);
        DialogWindow* dialog = Open("centred");
        // QRect::right() is the last column inside the area, so right() + 1 is its edge. Only the
        // second case has an x beyond right(), and that marks it as the one to reduce by the frame
        // size, known only now that the dialog is open.
        const QPoint expected = row.expected.x() > area.right()
            ? row.expected - QPoint(dialog->frameGeometry().width(), dialog->frameGeometry().height())
            : row.expected;
        EXPECT_EQ(dialog->frameGeometry().topLeft(), expected);
        EXPECT_TRUE(AdditionalWindows::Registered(*dialog).Centred);
        dialog->close();
        ASSERT_TRUE(Completes(opened->Captured));
    }
    editor.showNormal();
}

TEST_F(AdditionalWindowsTest, APositionedWindowKeepsItsPlace)
{
    auto dialog = Make("placed");
    // Set before opening, since the place is chosen as the dialog is shown; without it the dialog
    // would be centred over the editor.
    AdditionalWindows::Registered(*dialog).Positioned = true;
    dialog->move(7, 9);
    auto opened = Opened(AdditionalWindows::OpenAdditionalDialog(std::move(dialog), &editor));
    EXPECT_EQ(Open("placed")->frameGeometry().topLeft(), QPoint(7, 9));
    Open("placed")->close();
    ASSERT_TRUE(Completes(opened.Captured));

    // Nor is a window moved whose showing the registry did not prepare.
    QWidget home;
    home.resize(300, 200);
    home.move(11, 13);
    context.Window(home, "home");
    // Shown directly and not through the registry, so the position set above must stand.
    home.show();
    EXPECT_EQ(home.frameGeometry().topLeft(), QPoint(11, 13));
}

TEST_F(AdditionalWindowsTest, TheEditorShowsAsThePrimaryWindowCentredOnItsScreen)
{
    // A context of its own: the fixture's editor is already open.
    Tamsel::UiContext own {styles};
    QWidget root;
    root.resize(400, 300);
    // ShowEditorRoot accepts a window by this id; any other is refused, as the test of bad owners
    // shows.
    own.Window(root, "editor");
    AdditionalWindows::ShowEditorRoot(root);
    ASSERT_TRUE(root.isVisible());
    EXPECT_EQ(root.parentWidget(), nullptr);
    const QRect area = root.screen()->availableGeometry();
    // Its frame is not known yet as it opens: centred by its client size.
    EXPECT_EQ(root.frameGeometry().topLeft(),
        area.topLeft() + QPoint((area.width() - root.width()) / 2, (area.height() - root.height()) / 2));
}

TEST_F(AdditionalWindowsTest, TheEditorsToolbarButtonIsRedrawnWhenItsWindowOpensOrCloses)
{
    // The id ends in "templates", the id of the window opened below, whose opening and closing are
    // to redraw this button.
    auto* toolbar = context.Button("editor.toolbar.templates", "Шаблоны", [] {});
    toolbar->setParent(&editor);
    toolbar->show();
    PaintCounter paints;
    toolbar->installEventFilter(&paints);
    QCoreApplication::processEvents();
    // Showing the button paints it too. Those paints are let through and dropped, so that a later
    // count above zero comes from the window opening.
    paints.paints = 0;

    auto templates = Show("templates", &editor);
    ASSERT_TRUE(QTest::qWaitFor([&paints] { return paints.paints > 0; }, 2000));
    paints.paints = 0;
    Open("templates")->close();
    ASSERT_TRUE(Completes(templates->Captured));
    EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints.paints > 0; }, 2000));
}

TEST_F(AdditionalWindowsTest, OnlyTheEditorAndModalWindowsMayOpen)
{
    std::vector<std::string> refusals;
    // Refusals are gathered as text instead of stopping the test, so one run can try every kind of
    // window and compare the whole list at the end.
    const Tamsel::WindowOpeningCheck check(
        nullptr, [&refusals](QWidget&, const Tamsel::InvalidOperationError& refusal) { refusals.emplace_back(refusal.what()); });

    QWidget stray;
    // Never registered, so it has no id to report: the expected text has nothing between the colon
    // and the class name.
    stray.show();
    QWidget home;
    context.Window(home, "home");
    home.show();
    QWidget startWindow;
    // The mark is what lets this window through; it is no more registered than the stray one.
    Tamsel::WindowOpeningCheck::MarkStartupWindow(startWindow);
    startWindow.show();
    QMenu menu;
    menu.addAction("Вырезать");
    menu.popup({10, 10});
    // The fixture's editor was open before the check existed, so it is hidden and shown again to
    // pass through it.
    editor.hide();
    editor.show();
    auto first = Show("first", &editor);
    // Modal, but its framework owner is not the one it was registered over.
    auto wrongOwner = Make("wrong-owner");
    AdditionalWindows::Registered(*wrongOwner).Modal = true;
    // The record names the editor as owner while the dialog was given no such parent. The two
    // disagree, which earns a different message from that for a window outside the registry.
    AdditionalWindows::Registered(*wrongOwner).Owner = &editor;
    wrongOwner->show();

    // Three refusals in the order of showing. The startup window, the menu, the editor and the
    // dialog opened through the registry add nothing.
    EXPECT_EQ(refusals, (std::vector<std::string> {"Opening outside the common presenter:  (QWidget)",
                            "Opening outside the common presenter: home (QWidget)",
                            "Incorrect supplemental owner: wrong-owner (QDialog)"}));
    menu.close();
    Open("first")->close();
    ASSERT_TRUE(Completes(first->Captured));
}

// Three dialogs stacked over the editor, each as the themes draw it.
class AdditionalWindowsLook : public ProgramLookFixture::ProgramLookFixture {};

TEST_F(AdditionalWindowsLook, AModalStackInEachTheme)
{
    context.Window(window, "editor");
    window.setGeometry(0, 0, 760, 560);
    struct Question {
        const char* id;
        const char* text;
    };
    const Question questions[] = {{"save-changes", "Сохранить изменения в этикетке?"},
        {"replace", "Заменить файл, который уже есть в папке?"}, {"print-lost", "Нет связи с принтером."}};
    for (const char* theme : ::ProgramLookFixture::Themes) {
        Theme(theme);
        // The tasks are kept unfinished while the picture is drawn, and each is waited for before
        // the next theme opens dialogs under the same ids.
        std::vector<QCoro::Task<std::string>> answers;
        for (const Question& question : questions) {
            answers.push_back(Dialogs::Choice(
                context, &window, question.id, "Вопрос", question.text, {{"cancel", "Отмена"}, {"yes", "Да"}}));
        }
        // The editor with each dialog of the stack drawn where it stands, the top one last.
        QImage picture(window.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        window.render(&painter);
        for (const Question& question : questions) {
            QWidget* dialog = context.VisibleWindow(question.id);
            ASSERT_NE(dialog, nullptr);
            // The picture's origin is the editor's top left corner, so each dialog's screen
            // position is made relative to it.
            const QPoint at = dialog->geometry().topLeft() - window.geometry().topLeft();
            dialog->render(&painter, at);
            // Where the window frame would be: the dialogs stand centred on one another.
            painter.setPen(QColor(128, 128, 128));
            // drawRect paints one pixel more than the rectangle's width and height. Starting one
            // pixel out and growing by one puts the line just outside the dialog on each side: 300
            // wide at x 230, it runs from 229 to 530.
            painter.drawRect(QRect(at, dialog->size()).adjusted(-1, -1, 0, 0));
        }
        // The painter must let go of the image before the image is used.
        painter.end();
        LookSupport::Look(picture, QString("additional-windows-%1").arg(theme));

        // Dismissed from the top down, since the dialogs below are blocked while one stands over
        // them.
        for (auto question = std::rbegin(questions); question != std::rend(questions); ++question) {
            QTest::keyClick(context.VisibleWindow(question->id), Qt::Key_Escape);
        }
        for (auto& answer : answers) {
            ASSERT_TRUE(Completes(answer));
        }
    }
}

}
