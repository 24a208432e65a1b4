// Drops on a control driven by real drag events offscreen: the single local file of a payload,
// the copy offer only for a usable drop, refusal while input is blocked, and a failing handler's
// text shown in the error box exactly.
#include "DialogTestSupport.h"

#include "core/services/TamselError.h"
#include "host/FileDropTarget.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace FileDrops = Tamsel::FileDrops;
using Tamsel::Dialogs;

// The caller owns the payload and must keep it alive as long as an event made with it, since a
// drop event holds only a plain pointer.
std::unique_ptr<QMimeData> Payload(const std::vector<QUrl>& urls)
{
    auto payload = std::make_unique<QMimeData>();
    payload->setUrls(QList<QUrl>(urls.begin(), urls.end()));
    return payload;
}

QUrl LocalFile(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

TEST(FileDropsSingle, OnlyOneLocalFileIsTaken)
{
    // Two files give no path at all, rather than the first of them, and an address that is not a
    // local file gives none either.
    const struct {
        const char* name;
        std::vector<QUrl> urls;
        std::optional<std::string> path;
    } cases[] = {
        {"no file", {}, std::nullopt},
        {"one file", {LocalFile("/home/u/Этикетка.ov")}, "/home/u/Этикетка.ov"},
        {"two files", {LocalFile("/home/u/a.ov"), LocalFile("/home/u/b.ov")}, std::nullopt},
        {"not local", {QUrl("https://example.org/a.ov")}, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FileDrops::Single(*Payload(row.urls)), row.path);
    }
    // A path dragged as plain text carries no file address, so it does not count as a file.
    QMimeData text;
    text.setText("/home/u/a.ov");
    EXPECT_EQ(FileDrops::Single(text), std::nullopt);
}

// The control's three callbacks read blocked, failure and dropped at the moment they are called. A
// test can therefore change these after SetUp, even in the middle of a drag, and the next event
// sees the change.
class FileDropTargetTest : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        // Runs first because editor and context, used just below, come from the base fixture.
        DialogFixture::SetUp();
        area = new QWidget(&editor);
        area->resize(200, 200);
        area->show();
        FileDrops::Accept(
            *area, context, [this] { return blocked; },
            [this](const std::string& path, const QDropEvent&) { return path != "/home/u/refused.ov"; },
            [this](std::string path, const QDropEvent&) -> QCoro::Task<> {
                // Recorded before the failure is raised, so a drop that fails also leaves its path
                // in dropped.
                dropped.push_back(path);
                if (failure) {
                    std::rethrow_exception(failure);
                }
                // This makes the lambda a coroutine. The exception raised above is therefore kept
                // in the task and reaches whoever awaits it, instead of leaving the call directly.
                co_return;
            });
    }

    // Whether the control offered a copy for a drag of the payload (Qt sends moves only after an
    // accepted enter).
    bool Offered(QEvent::Type type, const std::vector<QUrl>& urls) const
    {
        // Declared before the event so that it is destroyed after it, as the event only points at
        // it.
        const std::unique_ptr<QMimeData> payload = Payload(urls);
        std::unique_ptr<QDropEvent> event;
        if (type == QEvent::DragEnter) {
            event = std::make_unique<QDragEnterEvent>(
                QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        } else {
            event = std::make_unique<QDragMoveEvent>(
                QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        }
        QApplication::sendEvent(area, event.get());
        // The drag allows both copy and move. An accepted event must have settled on copy and a
        // refused one on no action, and this is checked each time the helper is called.
        EXPECT_EQ(event->dropAction(), event->isAccepted() ? Qt::CopyAction : Qt::IgnoreAction);
        return event->isAccepted();
    }

    // Qt delivers a drop only to the control that accepted the drag's enter.
    void Drop(const std::vector<QUrl>& urls) const
    {
        const std::unique_ptr<QMimeData> payload = Payload(urls);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        // The event goes straight to the control, without Qt's own rule about an accepted enter.
        // So a Drop after a refused enter still arrives, and shows that the control checks the
        // drop itself.
        QApplication::sendEvent(area, &event);
    }

    QWidget* area = nullptr;
    bool blocked = false;
    // Null means that the handler succeeds.
    std::exception_ptr failure;
    std::vector<std::string> dropped;
};

TEST_F(FileDropTargetTest, UsableDropIsOfferedACopyAndRunsTheHandler)
{
    EXPECT_TRUE(area->acceptDrops());
    EXPECT_TRUE(Offered(QEvent::DragEnter, {LocalFile("/home/u/a.ov")}));
    EXPECT_TRUE(Offered(QEvent::DragMove, {LocalFile("/home/u/a.ov")}));
    Drop({LocalFile("/home/u/a.ov")});
    // One entry after an enter, a move and a drop: only the drop may run the handler.
    EXPECT_EQ(dropped, std::vector<std::string> {"/home/u/a.ov"});
    EXPECT_EQ(Open("message"), nullptr);
}

TEST_F(FileDropTargetTest, UnusableDropsAreRefusedAndDoNothing)
{
    const struct {
        const char* name;
        std::vector<QUrl> urls;
        bool blocked;
    } cases[] = {
        {"two files", {LocalFile("/home/u/a.ov"), LocalFile("/home/u/b.ov")}, false},
        {"not local", {QUrl("https://example.org/a.ov")}, false},
        {"the test refuses", {LocalFile("/home/u/refused.ov")}, false},
        {"input blocked", {LocalFile("/home/u/a.ov")}, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Set for each row before the enter, so the blocked state of one row does not reach the
        // next.
        blocked = row.blocked;
        EXPECT_FALSE(Offered(QEvent::DragEnter, row.urls));
        Drop(row.urls);
    }
    // Checked once after the loop, as no row may have left a path.
    EXPECT_TRUE(dropped.empty());
}

// The same payload is accepted on entering and refused after input is blocked, so the control has
// to ask again on each event and may not rely on its first answer.
TEST_F(FileDropTargetTest, InputBlockedDuringTheDragRefusesTheDrop)
{
    ASSERT_TRUE(Offered(QEvent::DragEnter, {LocalFile("/home/u/a.ov")}));
    blocked = true;
    EXPECT_FALSE(Offered(QEvent::DragMove, {LocalFile("/home/u/a.ov")}));
    Drop({LocalFile("/home/u/a.ov")});
    EXPECT_TRUE(dropped.empty());
}

TEST_F(FileDropTargetTest, FailedDropShowsItsTextInTheErrorBox)
{
    const std::string message = "Файл «a.ov» повреждён: строка 3.";
    // This kind of error carries a text meant for the user, so the box must show it word for word
    // and offer no details button.
    failure = std::make_exception_ptr(Tamsel::InvalidDataError(message));
    ASSERT_TRUE(Offered(QEvent::DragEnter, {LocalFile("/home/u/a.ov")}));
    Drop({LocalFile("/home/u/a.ov")});

    // The error box may open only once events run, so it is waited for. The ASSERT stops the test
    // before a null box could be used.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("message") != nullptr; }, 2000));
    Tamsel::DialogWindow* box = Open("message");
    EXPECT_EQ(Text(*box, "message.text").toStdString(), message);
    EXPECT_EQ(Button(*box, "message.details"), nullptr);
    // The box is closed here so that it does not stay open after the test.
    box->close();
}

// The counterpart of the test above: an error with a code gives a general sentence and a details
// button, and its own text, "a.ov", is not the message shown.
TEST_F(FileDropTargetTest, CodedFailureShowsItsCodeBehindTheDetails)
{
    failure = std::make_exception_ptr(Tamsel::TamselError("DROP_TEST_CODE", "a.ov"));
    ASSERT_TRUE(Offered(QEvent::DragEnter, {LocalFile("/home/u/a.ov")}));
    Drop({LocalFile("/home/u/a.ov")});

    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("message") != nullptr; }, 2000));
    Tamsel::DialogWindow* box = Open("message");
    EXPECT_EQ(box->windowTitle(), "Ошибка");
    EXPECT_EQ(Text(*box, "message.text"), "Не удалось выполнить действие");
    EXPECT_NE(Button(*box, "message.details"), nullptr);
    box->close();
}

}
