// The first window: a recorded start-up failure (a broken icon among them) opens its window with the
// texts and glyph for it (the hung-copy window for a copy that does not answer), and a clean start
// opens the start window, which then opens the documents queued for it and registers the document
// types, and names a document that does not open in an error box. Each of them is in the theme of
// the run. With ZQ_LOOK_FOLDER set, each window is also saved there as a PNG to look at.
#include "host/FirstWindow.h"

#include "appcore/host/handover/ExternalOpen.h"
#include "appcore/host/start/HungCopy.h"
#include "appcore/services/ProgramServices.h"
#include "core/services/TamselError.h"
#include "DialogTestSupport.h"
#include "host/startup/StartupDialog.h"
#include "host/startup/StartupGlyph.h"
#include "host/UiThreadDispatch.h"
#include "LookSupport.h"
#include "mainwindow/TamselShell.h"
#include "platform/IoError.h"
#include "support/ScopedVariable.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"
#include "toolkit/icons/VectorIcons.h"
#include "toolkit/windows/WindowOpeningCheck.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

using LookSupport::Look;

using Tamsel::FirstWindow;
using Tamsel::StartupOutcome;

// A hand-over of its own: the lock and socket in a folder of the test.
class FirstWindowTest : public ::testing::Test {
protected:

    // A missing label gives an empty string, the same as an empty label. Rows that expect no code
    // therefore pass in either case.
    static QString Text(const QWidget& window, const char* id)
    {
        const auto* label = window.findChild<QLabel*>(QString::fromLatin1(id));
        return label ? label->text() : QString();
    }

    const Tamsel::ProgramServices services;
    // Declared before handOver, which is built from its path. Members are destroyed in reverse, so
    // the folder is still there when the hand-over closes.
    const TempFolder runtime;
    Tamsel::ExternalOpen handOver{runtime.Path(), "tester", Tamsel::UiThreadDispatch()};
    // Counts how often the window asked for the document types to be registered.
    int registered = 0;
};

// What the start's icon check records for a shipped icon that the strict subset refuses.
std::exception_ptr BrokenIconFailure()
{
    // Each required icon is written for both themes, so that the check fails on what an icon
    // contains and not on one that is missing.
    const TempFolder icons;
    for (const char* theme : {"light", "dark"}) {
        for (const std::string& name : Tamsel::VectorIcons::RequiredIcons()) {
            // The fill attribute is what the strict subset refuses here.
            icons.Write(std::string(theme) + "/" + name + ".svg", R"(<svg><path d="M0 0H1V1Z" fill="red"/></svg>)");
        }
    }
    try {
        Tamsel::VectorIcons::ValidateFolder(icons.Path());
    } catch (...) {
        // current_exception keeps the error alive after the handler and after the folder is gone,
        // so it can be recorded later like any other start-up failure.
        return std::current_exception();
    }
    // Reached only if the check let the icons through, and the caller then gets a null pointer.
    return nullptr;
}

TEST_F(FirstWindowTest, AFailureOpensItsWindowWithTheTextsForIt)
{
    const TempFolder temporary;
    // Declared after the folder it names, so it is destroyed first, while that folder still
    // exists.
    const ScopedVariable tmpdir("TMPDIR", temporary.Path());
    const QString error = QStringLiteral("Не удалось открыть данные программы");
    // Each row goes from a recorded exception to the window shown for it. System errors are
    // expected under the program's own codes: ENOSPC as DISK_FULL and EACCES as ACCESS_DENIED. The
    // rows for another copy and a hung copy show no code. The hung copy's sentence is built by the
    // same functions the program has for it, since it depends on the last autosave.
    const struct {
        const char* name;
        std::exception_ptr failure;
        const char* windowId;
        QString windowTitle;
        QString title;
        QString sentence;
        QString code;
        std::string glyph;
    } cases[] = {
        {"coded", std::make_exception_ptr(Tamsel::TamselError("SYMLINK_REFUSED", "")), "startup-error",
            "Ziver Quorin — ошибка запуска", error,
            "В папке данных программы стоит ссылка на другое место. Уберите ссылку и запустите программу снова.",
            "Код ошибки: SYMLINK_REFUSED", "validation-error"},
        {"file", std::make_exception_ptr(Orvane::Platform::IoError::FromErrno(ENOSPC, "write", "/x")), "startup-error",
            "Ziver Quorin — ошибка запуска", error, "Проверьте свободное место на диске и запустите программу снова.",
            "Код ошибки: DISK_FULL", "validation-error"},
        {"access", std::make_exception_ptr(Orvane::Platform::IoError::FromErrno(EACCES, "open", "/x")),
            "startup-error", "Ziver Quorin — ошибка запуска", error,
            "Программе не хватает прав на её папку данных. Проверьте права доступа и запустите программу снова.",
            "Код ошибки: ACCESS_DENIED", "validation-error"},
        {"another copy", std::make_exception_ptr(Tamsel::TamselError("ALREADY_RUNNING", "")), "startup-error",
            "Ziver Quorin", "Ziver Quorin уже открыта", "Продолжите работу в открытом окне программы.", "",
            "info-outline"},
        {"hung copy", std::make_exception_ptr(Tamsel::TamselError("HUNG_COPY", "")), "hung-copy",
            "Ziver Quorin не отвечает", "Ziver Quorin не отвечает",
            QString::fromStdString(Tamsel::HungCopy::QuestionText(Tamsel::HungCopy::LastAutosave())), "",
            "validation-warning"},
        {"icon", BrokenIconFailure(), "startup-error", "Ziver Quorin — ошибка запуска", error,
            "Файлы программы повреждены или удалены. Установите программу заново и запустите её снова.",
            "Код ошибки: DAMAGED_FILE", "validation-error"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new outcome for each row, so that it holds only that row's failure.
        StartupOutcome outcome;
        outcome.Record(row.failure);
        const FirstWindow first(outcome, handOver, "Dark", [this] { ++registered; });
        // A cast to a reference throws when the window is of another type, so a failure that
        // opened the main window would fail the test here.
        auto& window = dynamic_cast<Tamsel::StartupDialog&>(first.Window());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.objectName(), QString::fromLatin1(row.windowId));
        EXPECT_EQ(window.windowTitle(), row.windowTitle);
        EXPECT_EQ(window.TitleText().text(), row.title);
        EXPECT_EQ(window.BodyText().text(), row.sentence);
        EXPECT_EQ(Text(window, "startupError.code"), row.code);
        auto* glyph = dynamic_cast<Tamsel::StartupGlyph*>(window.Icon());
        // The cast to a pointer gives null for a missing icon or another widget, and the ASSERT
        // stops before it is used.
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->Icon(), row.glyph);
        EXPECT_FALSE(Tamsel::WindowOpeningCheck::Check(window)) << "a start-up window opens outside the registry";
        Look(window, QStringLiteral("startup-failure-") + row.name);
    }
    // Lets queued work run first. A registration that was only postponed would otherwise come
    // after the count was checked.
    QApplication::processEvents();
    EXPECT_EQ(registered, 0) << "no hand-over server and no registration after a failed start";
}

TEST_F(FirstWindowTest, EveryFirstWindowTakesTheThemeOfTheRun)
{
    const TempFolder temporary;
    const ScopedVariable tmpdir("TMPDIR", temporary.Path());
    for (const std::string theme : {"Light", "Dark"}) {
        SCOPED_TRACE(theme);
        // An outcome with nothing recorded is a clean start, so this opens the main window. It
        // stays open while the failure windows of the same theme are made below.
        const FirstWindow start(StartupOutcome{}, handOver, theme, [] {});
        EXPECT_EQ(dynamic_cast<Tamsel::TamselShell&>(start.Window()).Context().Styles().Theme(), theme);
        // One code for each kind of failure window, the one for a hung copy and the general one.
        for (const char* code : {"HUNG_COPY", "SYMLINK_REFUSED"}) {
            StartupOutcome outcome;
            outcome.Record(std::make_exception_ptr(Tamsel::TamselError(code, "")));
            const FirstWindow failure(outcome, handOver, theme, [] {});
            EXPECT_EQ(dynamic_cast<Tamsel::StartupDialog&>(failure.Window()).Theme(), theme) << code;
        }
    }
}

TEST_F(FirstWindowTest, TheMainWindowOpensTheQueuedDocumentOnceItHasOpened)
{
    TestSupport::InstallShippedPolicy();
    // The first argument begins like an option, so it must not be opened although it ends in .ov.
    // FirstCopy means that no other copy took the documents over, and the label stays queued for
    // the window made below.
    ASSERT_EQ(handOver.HandOver({"--ignored.ov", ZQ_TEST_DATA_DIR "/label.ov"}), Tamsel::HandOverOutcome::FirstCopy);
    const FirstWindow first(StartupOutcome{}, handOver, "Dark", [this] { ++registered; });
    auto& window = dynamic_cast<Tamsel::TamselShell&>(first.Window());
    EXPECT_FALSE(Tamsel::WindowOpeningCheck::Check(window));
    // Read before any events have run. The title is still the program's own, which shows that the
    // constructor does not open the document itself.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ziver Quorin")) << "nothing opens before the window has";
    // Opening goes on in the event loop, which qWaitFor runs until there is a current document or
    // two seconds have passed.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.Author().Document()->CurrentShared() != nullptr; }, 2000));
    // The title has changed from the program's name to that of the opened label.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Молоко"));
    EXPECT_EQ(registered, 1);
    Look(window, QStringLiteral("main-window"));
}

TEST_F(FirstWindowTest, ADocumentThatDoesNotOpenIsNamedInAnErrorBox)
{
    TestSupport::InstallShippedPolicy();
    const TempFolder files;
    // Three ways to fail: a path with no file behind it, sound JSON that is no label, and JSON cut
    // off in the middle.
    const std::string missing = files.Path("Нет такой.ov");
    const std::string damaged = files.Write("Повреждена.ov", "{\"not\": \"a label\"}");
    const std::string broken = files.Write("Оборвана.ov", "{\"version\": ");
    // Only the missing file is queued before the window exists, so the first row goes through the
    // queue of the start.
    ASSERT_EQ(handOver.HandOver({missing}), Tamsel::HandOverOutcome::FirstCopy);
    const FirstWindow first(StartupOutcome{}, handOver, "Dark", [this] { ++registered; });
    auto& window = dynamic_cast<Tamsel::TamselShell&>(first.Window());
    const struct {
        const char* name;
        std::string path;
        QString headline;
        QString reason;
    } rows[] = {
        {"missing", missing, "Не удалось открыть «Нет такой.ov»", "Такого файла нет."},
        {"damaged", damaged, "Не удалось открыть «Повреждена.ov»", "Документ этикетки повреждён"},
        {"broken JSON", broken, "Не удалось открыть «Оборвана.ov»", "Файл повреждён или имеет неверный формат"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The other two arrive while the window is already open, as from a second copy. The
        // missing one is skipped because it is queued already, and sending it again would bring up
        // a second box.
        if (row.path != missing) {
            handOver.Arrived(row.path);
        }
        QWidget* box = nullptr;
        // The condition also stores the window it finds, so box is set once the wait succeeds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (box = window.Context().VisibleWindow("message")) != nullptr; }, 3000));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Ошибка")) << "an error's title, not the start window's";
        const auto widgets = box->findChildren<QWidget*>();
        // property gives an invalid value where none was set, so this finds the first child that
        // has a "kind" at all. Its value is checked afterwards.
        const auto body = std::ranges::find_if(widgets, [](QWidget* w) { return w->property("kind").isValid(); });
        ASSERT_NE(body, widgets.end());
        EXPECT_EQ((*body)->property("kind").toString(), QStringLiteral("error"));
        EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*box, "headline"), row.headline);
        const QString explanation = DialogTestSupport::DialogFixture::Text(*box, "explanation");
        // Only the start and the end are compared: the reason comes first and the full path last,
        // and the text between them is left open.
        EXPECT_TRUE(explanation.startsWith(row.reason)) << explanation.toStdString();
        EXPECT_TRUE(explanation.endsWith(QStringLiteral("Путь: ") + QString::fromStdString(row.path)))
            << explanation.toStdString();
        Look(*box, QStringLiteral("document-not-opened-") + row.name);
        QTest::keyClick(box, Qt::Key_Escape);
        // The box must be gone before the next row, or that row would find this one still visible
        // and compare the wrong texts.
        ASSERT_TRUE(QTest::qWaitFor([&window] { return window.Context().VisibleWindow("message") == nullptr; }, 2000));
    }
    // None of the three failures may leave a document behind, not even a partly read one.
    EXPECT_EQ(window.Author().Document()->CurrentShared(), nullptr);
}

}
