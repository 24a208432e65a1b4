// Saving a support report through the save dialog offscreen, driven by real key and mouse events: a
// typed name saved and confirmed, cancelling, a refused path; and the failure box's report button.
#include "DialogTestSupport.h"

#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "host/support/SupportReportSave.h"
#include "localization/R.h"
#include "toolkit/dialogs/Dialogs.h"

#include "LookSupport.h"
#include "support/TempFolder.h"
#include "support/UnreachableCupsServer.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using LookSupport::Look;

using namespace std::chrono;
using DialogTestSupport::Completes;
using Tamsel::SupportReportSave;

// The task's failure, none when it succeeded.
QCoro::Task<> Failure(QCoro::Task<>& task, std::exception_ptr& failure)
{
    try {
        // Awaiting the task raises its exception here, where it is kept as a pointer. The wrapper
        // itself ends normally either way, so a test can wait for it and look at the outcome
        // afterwards.
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
}

// Holds the clock still, so that a date in a file name or a report can be compared word for word.
class December14 final : public Tamsel::TimeProvider {
public:
    // 09:00 UTC with the three hours of LocalOffset is 12:00 local time, which the report's head
    // shows as "2026-12-14 12:00:00 +03:00". The day is the same in both zones, so the suggested
    // file name carries 2026-12-14.
    system_clock::time_point UtcNow() const override { return sys_days(2026y / December / 14) + 9h; }
    seconds LocalOffset(system_clock::time_point) const override { return hours(3); }
};

class SupportReportSaveTest : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // A native dialog would have no Qt line edit inside for Choose to find and type into.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        Tamsel::PrintClock::Replace(std::make_shared<December14>());
    }
    // The clock is replaced through a static call and not held by the fixture, so it has to be
    // taken back here, or the fixed day would carry over into later tests.
    void TearDown() override { Tamsel::PrintClock::Replace(nullptr); }



    // Types the name (ASCII: QTest types no other keys) into the dialog's name field in the folder and presses Return.
    static void Choose(QFileDialog& dialog, const std::string& folder, const QString& name)
    {
        // The folder comes first because the name typed below is relative to the dialog's current
        // directory.
        dialog.setDirectory(QString::fromStdString(folder));
        auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
        // A fatal assertion needs a function returning void and leaves only this helper: the
        // calling test goes on and fails at its next wait.
        ASSERT_NE(field, nullptr);
        // The field opens with the suggested name, so it is emptied first; otherwise the typed
        // name would be mixed into it.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
    }

    TempFolder folder;
};

TEST_F(SupportReportSaveTest, SavesUnderTheTypedNameAndConfirms)
{
    // The task runs as far as the open dialog and is suspended there while the test plays the
    // user, which is why the call returns before anything is saved.
    auto task = SupportReportSave::SaveWithDialog(context, &editor, "Отчёт\r\n");
    QFileDialog* dialog = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Отчёт для поддержки");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), "txt");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), "Ziver Quorin — отчёт для поддержки 2026-12-14.txt");

    Choose(*dialog, folder.Path(), "saved");
    // Return only accepts the dialog. Writing the file and opening the confirmation take further
    // turns of the event loop, so the test runs the loop for up to two seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("support-report.saved") != nullptr; }, 2000));
    Tamsel::DialogWindow* saved = Open("support-report.saved");
    EXPECT_EQ(saved->windowTitle(), "Отчёт для поддержки");
    EXPECT_EQ(Text(*saved, "support-report.saved.message"),
        "Содержимое этикеток, таблицы, коды маркировки, адреса принтеров и пароли в отчёт не входят.");
    // The name was typed as "saved"; the default suffix "txt" makes it saved.txt. The text has to
    // come back with its CR LF line end.
    EXPECT_EQ(TempFolder::Read(folder.Path("saved.txt")), "Отчёт\r\n");
    // The task covers the confirmation too: it is still pending while that box is open and ends
    // only after the click below.
    EXPECT_FALSE(task.isReady());

    Tamsel::UButton* close = Button(*saved, "support-report.saved.actions.ok");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Ziver(), "Закрыть");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(Completes(task));
}

TEST_F(SupportReportSaveTest, CancellingEndsQuietly)
{
    auto task = SupportReportSave::SaveWithDialog(context, &editor, "Отчёт");
    QFileDialog* dialog = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(dialog, nullptr);
    // Escape rejects the dialog, and the task must then end with no further box to close.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(Completes(task));
    EXPECT_EQ(Open("support-report.saved"), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(SupportReportSaveTest, APathInsideTheProgramsDataIsRefusedAndNothingIsWritten)
{
    const std::string profile = Tamsel::Paths::At("runtime/profile");
    // The folder has to exist, so that the save is turned down for where it is and not for a
    // missing directory.
    std::filesystem::create_directories(profile);
    auto task = SupportReportSave::SaveWithDialog(context, &editor, "Отчёт");
    QFileDialog* dialog = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(dialog, nullptr);
    std::exception_ptr failure;
    // The wrapper starts waiting before the name is typed, so the exception is caught whenever it
    // comes. It writes to the failure variable by reference, which is therefore declared before
    // it.
    auto captured = Failure(task, failure);
    Choose(*dialog, profile, "report");
    ASSERT_TRUE(Completes(captured));
    // An exception pointer does not show its type, so it is thrown again and sorted by the
    // handlers: a TamselError is checked by its code, and another type fails the test.
    try {
        std::rethrow_exception(failure);
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "PROTECTED_ROOT");
    } catch (...) {
        ADD_FAILURE() << "saved inside the data root, or failed otherwise";
    }
    // "report" would have become report.txt through the default suffix, so that is the name that
    // must be absent.
    EXPECT_FALSE(std::filesystem::exists(profile + "/report.txt"));
    EXPECT_EQ(Open("support-report.saved"), nullptr);
}

// The box's report button saves the current report; no spooler answers, so it lists no printer.
TEST_F(SupportReportSaveTest, TheFailureBoxsReportButtonSavesTheCurrentReport)
{
    const UnreachableCupsServer noSpooler;
    auto task = Tamsel::Dialogs::Failure(context, &editor, "Не удалось открыть файл.", "IO · label.ov");
    Tamsel::DialogWindow* box = Open("message");
    ASSERT_NE(box, nullptr);
    Tamsel::UButton* report = Button(*box, "message.report");
    Tamsel::UButton* close = Button(*box, "message.close");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Ziver(), "Отчёт для поддержки");
    // Both corners are mapped to the box, as positions relative to different parents could not be
    // compared. The report button must stand left of the close button.
    EXPECT_LT(report->mapTo(box, QPoint()).x(), close->mapTo(box, QPoint()).x());
    Look(*box, "failure-box-with-report");

    QTest::mouseClick(report, Qt::LeftButton);
    QFileDialog* dialog = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(dialog, nullptr);
    Look(*dialog, "support-report-save-dialog");
    Choose(*dialog, folder.Path(), "current");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("support-report.saved") != nullptr; }, 2000));
    Look(*Open("support-report.saved"), "support-report-saved");
    // The guarded pointer turns null when the box is deleted, so the wait below can watch for its
    // end without touching a dead widget.
    const QPointer<QWidget> savedBox = Open("support-report.saved");
    QTest::mouseClick(Button(*savedBox, "support-report.saved.actions.ok"), Qt::LeftButton);
    // The report button takes clicks again once its action, which waited for that box, has ended.
    ASSERT_TRUE(QTest::qWaitFor([&savedBox] { return savedBox.isNull(); }, 2000));
    const std::string saved = TempFolder::Read(folder.Path("current.txt"));
    // Only the head is compared; the rest of the report is not fixed by this test. The whole text
    // is printed on failure.
    EXPECT_TRUE(saved.starts_with("Ziver Quorin — отчёт для поддержки\r\nСоздан: 2026-12-14 12:00:00 +03:00\r\n")) << saved;

    // A refused path: its text joins the box's own.
    QTest::mouseClick(report, Qt::LeftButton);
    dialog = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(dialog, nullptr);
    const std::string profile = Tamsel::Paths::At("runtime/profile");
    std::filesystem::create_directories(profile);
    Choose(*dialog, profile, "report");
    // The expected text is the box's first message, an empty line and the localized text of the
    // same error code. Taking the latter from R keeps the test independent of its wording.
    const QString joined = "Не удалось открыть файл.\n\n"
        + QString::fromStdString(Tamsel::R::Error(std::make_exception_ptr(Tamsel::TamselError("PROTECTED_ROOT", ""))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(*box, "message.text") == joined; }, 2000)) << Text(*box, "message.text").toStdString();
    Look(*box, "failure-box-with-save-failure");
    // A refused save changes the text but leaves the failure box open, so its task is still
    // pending until the close button is clicked.
    EXPECT_FALSE(task.isReady());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(Completes(task));
}

}
