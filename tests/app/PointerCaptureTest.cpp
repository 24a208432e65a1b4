// Pointer capture: held by one widget at a time, its notice given once whatever ends it, and the
// platform's pointer input routed to the capturing widget.
#include "toolkit/input/PointerCapture.h"

#include "toolkit/input/RoutedInput.h"

#include "NestedWidgets.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace PointerCaptureTesting {

using Tamsel::PointerCapture;

// Each Cause is one way for a capture to end, run as one row of the parameterised test. SetUp
// captures the button with a callback that counts losses, End brings the cause about, and the test
// expects a count of 1 both then and after one more Release. The capture is state shared by the
// whole process, so TearDown releases whatever a row leaves behind. A second fixture sends presses
// through the window's platform handle and records which widget they are routed to.
enum class Cause { Release, Hidden, AncestorHidden, WindowDeactivated, FocusLost, Destroyed, SecondCapture };

struct Loss {
    const char* name;
    Cause cause;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Loss;
// without it a failing row would be shown as raw bytes.
void PrintTo(const Loss& loss, std::ostream* out)
{
    *out << loss.name;
}

class PointerCaptureTest : public NestedWidgets::NestedWidgetsFixture, public ::testing::WithParamInterface<Loss> {
protected:
    void SetUp() override
    {
        NestedWidgetsFixture::SetUp();
        // Only where focus loss is the cause, so that no other row ends through it.
        if (GetParam().cause == Cause::FocusLost) {
            button->setFocus();
            // Without focus at the start, moving it away later would prove nothing. A fatal
            // failure here also keeps the test body from running.
            ASSERT_EQ(QApplication::focusWidget(), button);
        } else {
            button->clearFocus();
        }
        // The callback holds this fixture's address, so the capture must not outlive the fixture.
        PointerCapture::Capture(context, *button, [this] { ++lost; });
    }

    // Needed above all when a test stops early, since the capture and its callback would otherwise
    // reach into the next test.
    void TearDown() override { PointerCapture::Release(); }

    void End(Cause cause)
    {
        switch (cause) {
        case Cause::Release:
            PointerCapture::Release();
            break;
        case Cause::Hidden:
            button->hide();
            break;
        case Cause::AncestorHidden:
            panel->hide();
            break;
        case Cause::WindowDeactivated:
            // The second window has to be shown before it can become active, and the wait runs the
            // event loop until the activation, and with it the first window's deactivation, has
            // been delivered.
            other.show();
            other.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
            break;
        case Cause::FocusLost:
            panel->setFocus();
            break;
        case Cause::Destroyed:
            // From here on button is a dangling pointer; Qt takes a deleted child out of its
            // parent's list, so the parent does not delete it again.
            delete button;
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
            break;
        case Cause::SecondCapture:
            // The panel's empty callback keeps lost a count of the button's notices alone.
            PointerCapture::Capture(context, *panel, [] {});
            EXPECT_EQ(PointerCapture::Captured(), panel);
            EXPECT_EQ(QWidget::mouseGrabber(), panel);
            break;
        }
    }

    int lost = 0;
    QWidget other;
};

TEST_P(PointerCaptureTest, EndsWithOneNotice)
{
    // Kept for comparing addresses. In the Destroyed row it points to a deleted widget after End,
    // so it must not be dereferenced.
    QWidget* const captured = button;
    ASSERT_EQ(PointerCapture::Captured(), captured);
    ASSERT_EQ(QWidget::mouseGrabber(), captured);
    End(GetParam().cause);
    EXPECT_EQ(lost, 1);
    EXPECT_NE(PointerCapture::Captured(), captured);
    EXPECT_NE(QWidget::mouseGrabber(), captured);
    // In the SecondCapture row this ends the panel's capture, whose callback is empty, so the
    // expected count is still 1.
    PointerCapture::Release();
    EXPECT_EQ(lost, 1) << "the notice comes once";
}

// A separate fixture without a parameter, because PointerCaptureTest reads GetParam in its SetUp
// and a TEST_F has none to give.
class CapturedPointerTest : public NestedWidgets::NestedWidgetsFixture {};

TEST_F(CapturedPointerTest, PointerInputFromThePlatformIsRoutedToTheCapturingWidget)
{
    std::vector<QWidget*> targets;
    Tamsel::RoutedInput::Add(context, window, Tamsel::RoutedKind::PointerPressed, Tamsel::RoutedPhase::Preview,
        [&targets](QEvent&, Tamsel::RoutedEvent& routed) { targets.push_back(routed.Target); });
    PointerCapture::Capture(context, *button, {});
    // Over the window's margin, outside the button.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    PointerCapture::Release();
    // The same point pressed after the release goes to the window, which shows that the first
    // press reached the button through the capture and not by position.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    // The handler is added for presses, so the two mouse releases leave no entry: two presses, two
    // targets.
    EXPECT_EQ(targets, (std::vector<QWidget*> {button, &window}));
}

// The row names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Causes, PointerCaptureTest,
    ::testing::Values(Loss {"Release", Cause::Release}, Loss {"Hidden", Cause::Hidden},
        Loss {"AncestorHidden", Cause::AncestorHidden}, Loss {"WindowDeactivated", Cause::WindowDeactivated},
        Loss {"FocusLost", Cause::FocusLost}, Loss {"Destroyed", Cause::Destroyed},
        Loss {"SecondCapture", Cause::SecondCapture}),
    [](const ::testing::TestParamInfo<Loss>& row) { return std::string(row.param.name); });

}
