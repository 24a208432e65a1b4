// The error report and feedback windows in the three themes, saved as pictures under
// ZQ_LOOK_FOLDER for looking at, under the program's own title bar.
#include "SupportWindowsTestSupport.h"
#include "LookSupport.h"

#include "host/ErrorReportWindow.h"
#include "host/FeedbackWindow.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <QPointer>

namespace SupportWindowsLookTesting {

using DialogTestSupport::Completes;

class SupportWindowsLookTest : public SupportWindowsTestSupport::SupportWindowFixture {
protected:
    // The title bar hook goes in during construction, which comes before SetUp and so before a
    // test opens its first window.
    SupportWindowsLookTest()
    {
        Tamsel::WindowsTitleBar::Initialize(*qApp);
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            // The last argument is a callback that answers false whatever it is given. The hook
            // uses the fixture's context, so the fixture has to outlive the windows made through
            // it.
            Tamsel::WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
        };
    }

    QWidget* Shown(const std::string& id)
    {
        // Runs the event loop for up to two seconds until the window opens, and gives null if it
        // does not, which the callers must check.
        return QTest::qWaitFor([this, &id] { return Open(id) != nullptr; }, 2000) ? Open(id) : nullptr;
    }
    void Shoot(QWidget& window, const std::string& name)
    {
        // Gives layout and painting 50 ms of event loop to settle before the picture is taken.
        QTest::qWait(50);
        // The theme ends the name, as in "error-report-on-request-Dark", so the three rounds do
        // not overwrite each other's pictures.
        LookSupport::Look(window, QString::fromStdString(name + "-" + styles.Theme()));
    }
};

TEST_F(SupportWindowsLookTest, BothWindowsInEveryTheme)
{
    // Nothing listens there: a send fails and shows its banner.
    Tamsel::SupportSetup unreachable;
    unreachable.endpoint = "https://127.0.0.1:1/api/v1";
    // Configured once before the loop, so both kinds of window meet the same dead endpoint in each
    // theme.
    Tamsel::SupportDelivery::Configure(unreachable);
    // Filler bytes, not real files: 2,400 bytes here and 1,572,864 below, which is 1.5 × 1024 ×
    // 1024, so the list shows a small and a large attachment.
    folder.Write("Коробка 58x40.ov", std::string(2'400, 'x'));
    folder.Write("screenshot.png", std::string(1'572'864, 'p'));
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        // The theme is set before the windows of the round are made, and Shoot reads it back for
        // the picture's name.
        styles.SetTheme(theme);

        auto report = Tamsel::ErrorReportWindow::Show(context, &editor, false);
        QWidget* window = Shown("error-report.window");
        ASSERT_NE(window, nullptr);
        Shoot(*window, "error-report-on-request");
        // The next window has the same id, so this one must be gone first, or Shown could find the
        // old one.
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(Completes(report));

        auto fault = Tamsel::ErrorReportWindow::Show(context, &editor, true);
        window = Shown("error-report.window");
        ASSERT_NE(window, nullptr);
        QTest::keyClicks(Editor(*window, "error-report.comment"), "Printed a sheet of 24 labels, then the preview froze.");
        QTest::mouseClick(Button(*window, "error-report.consent"), Qt::LeftButton);
        QTest::mouseClick(Button(*window, "error-report.send"), Qt::LeftButton);
        // The banner already exists while hidden, so the wait is for its visibility. The send
        // fails in the background, hence the longer limit of five seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Banner(*window, "error-report.banner")->isVisible(); }, 5000));
        Shoot(*window, "error-report-send-failed");
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(Completes(fault));

        auto feedback = Tamsel::FeedbackWindow::Show(context, &editor);
        window = Shown("feedback.window");
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(Button(*window, "feedback.kind.missing"), Qt::LeftButton);
        QTest::keyClicks(Editor(*window, "feedback.text"), "Please add A5 sheets with 2x4 labels and a gap setting for the 58x40 rolls.");
        QTest::mouseClick(Button(*window, "feedback.attach"), Qt::LeftButton);
        QFileDialog* dialog = DialogTestSupport::OpenFileDialog();
        ASSERT_NE(dialog, nullptr);
        // With two names Choose sets the quoted list as text instead of typing it, which also lets
        // the Cyrillic name through, as QTest could not type that.
        Choose(*dialog, folder.Path(), {"Коробка 58x40.ov", "screenshot.png"});
        // The files are attached after the dialog has closed, so the test waits for a remove
        // button before it goes on to the picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Button(*window, "feedback.file.remove.1") != nullptr; }, 2000));
        QTest::mouseClick(Button(*window, "feedback.consent"), Qt::LeftButton);
        Shoot(*window, "feedback-with-attachments");
        QTest::mouseClick(Button(*window, "feedback.send"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Banner(*window, "feedback.banner")->isVisible(); }, 5000));
        Shoot(*window, "feedback-send-failed");
        // Closed before the next theme begins, since that round opens a window with the same id.
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(Completes(feedback));
    }
}

}
