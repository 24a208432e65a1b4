// The update indicator against a scripted update service: what each state shows, how it is drawn,
// and how a press on it opens and closes the popover.
#include "../ButtonTestSupport.h"
#include "UpdatesTestSupport.h"

#include "toolkit/colours/DesignTokens.h"

#include <QApplication>

namespace {

using namespace Tamsel;
using UpdatesTestSupport::UpdatesFixture;

QColor UpdateToken(const char* token, const char* theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, theme)));
}

using UpdateIndicatorTest = UpdatesFixture;

TEST_F(UpdateIndicatorTest, EachStateSetsVisibilityWarningProgressAndTooltip)
{
    struct Case {
        int State;
        bool Shown;
        bool Warning;
        bool Progress;
        const char* Tooltip;
    };
    service.downloaded = 3 << 20;
    service.total = 12 << 20;
    for (const Case c : {Case {0, false, false, false, ""}, Case {1, true, false, false, "Доступно обновление"},
             Case {2, true, false, true, "Загрузка обновления"}, Case {3, true, false, false, "Обновление готово к установке"},
             Case {4, true, true, false, "Ошибка обновления"}, Case {5, true, true, false, "Ошибка обновления"},
             Case {6, true, true, false, "Ошибка обновления"}, Case {7, true, true, false, "Ошибка обновления"}}) {
        SCOPED_TRACE(c.State);
        service.Change(c.State);
        EXPECT_EQ(icon->isVisible(), c.Shown);
        EXPECT_EQ(icon->Warning(), c.Warning);
        EXPECT_EQ(icon->ProgressShown(), c.Progress);
        // The counts of an ended download do not fill the ring of another state.
        EXPECT_DOUBLE_EQ(icon->Fraction(), c.State == 2 ? 0.25 : 0.0);
        EXPECT_EQ(icon->toolTip(), QString::fromUtf8(c.Tooltip));
    }
}

TEST_F(UpdateIndicatorTest, TheRingFractionIsZeroWithoutATotalAndHeldToOne)
{
    struct Case {
        std::int64_t Downloaded;
        std::int64_t Total;
        double Fraction;
    };
    for (const Case c : {Case {0, 0, 0.0}, Case {500, 0, 0.0}, Case {500, -1, 0.0}, Case {900, 600, 1.0}, Case {1, 4, 0.25}}) {
        SCOPED_TRACE(c.Downloaded);
        service.downloaded = c.Downloaded;
        service.total = c.Total;
        service.Change(2);
        EXPECT_DOUBLE_EQ(icon->Fraction(), c.Fraction);
    }
}

TEST_F(UpdateIndicatorTest, DrawsTheDiscTheHoverBackingAndTheRingInTheThemesColours)
{
    struct Case {
        const char* Theme;
        const char* TokenTheme;
        QColor Soft;
    };
    service.downloaded = 1;
    service.total = 2;
    for (const Case c : {Case {"Light", "Light", QColor("#E3F5EA")}, Case {"Dark", "Dark", QColor("#1F3A2C")},
             Case {"Gray", "Light", QColor("#E3F5EA")}}) {
        SCOPED_TRACE(c.Theme);
        Theme(c.Theme);
        service.Change(1);
        QImage plain = ButtonTestSupport::Grab(*icon);
        EXPECT_EQ(plain.pixelColor(9, 17), UpdateToken("OkIcon", c.TokenTheme));
        // No backing until the pointer comes.
        EXPECT_EQ(plain.pixelColor(3, 14), ButtonTestSupport::Backdrop);
        ButtonTestSupport::Hover(*icon);
        EXPECT_TRUE(icon->Hovered());
        EXPECT_EQ(ButtonTestSupport::Grab(*icon).pixelColor(3, 14), c.Soft);

        service.Change(4);
        const QImage warning = ButtonTestSupport::Grab(*icon);
        EXPECT_EQ(warning.pixelColor(3, 14), UpdateToken("WarnBack", c.TokenTheme));
        EXPECT_EQ(warning.pixelColor(9, 17), UpdateToken("WarnIcon", c.TokenTheme));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(icon, &leave);
        EXPECT_FALSE(icon->Hovered());

        // Half downloaded: the arc covers the right half of the ring, the track shows on the left.
        service.Change(2);
        const QImage ring = ButtonTestSupport::Grab(*icon);
        EXPECT_EQ(ring.pixelColor(26, 14), UpdateToken("OkIcon", c.TokenTheme));
        EXPECT_EQ(ring.pixelColor(1, 14), c.Soft);
    }
}

TEST_F(UpdateIndicatorTest, ALeftPressTogglesThePopoverAndStateZeroShowsNone)
{
    service.offered = UpdatesTestSupport::Release();
    service.Change(1);
    Press(*icon, Qt::RightButton);
    EXPECT_EQ(shell.Popover(), nullptr);

    OpenPopover();
    EXPECT_TRUE(icon->PopoverOpen());
    // The press on the indicator closes the popover and does not open it again.
    Press(*icon);
    EXPECT_TRUE(shell.Popover() == nullptr || !shell.Popover()->isVisible());
    EXPECT_FALSE(icon->PopoverOpen());

    OpenPopover();
    // Shown again while open (from the settings window), it replaces itself.
    shell.ShowUpdatePopover();
    Settle();
    ASSERT_NE(shell.Popover(), nullptr);
    EXPECT_TRUE(shell.Popover()->isVisible());
    EXPECT_TRUE(icon->PopoverOpen());
    // The popover sits under the indicator, its card's box on the indicator's left edge.
    const QPoint under = icon->mapToGlobal(QPoint(0, icon->height()));
    EXPECT_EQ(shell.Popover()->geometry().top(), under.y());

    // At state 0 the next change closes the popover, and a toggle shows nothing.
    ButtonTestSupport::Hover(*icon);
    service.Change(0);
    Settle();
    EXPECT_TRUE(shell.Popover() == nullptr || !shell.Popover()->isVisible());
    EXPECT_FALSE(icon->isVisible());
    shell.ToggleUpdatePopover();
    EXPECT_EQ(shell.Popover(), nullptr);
    // Hidden under the pointer, it comes back unhovered.
    service.Change(1);
    EXPECT_FALSE(icon->Hovered());
}

TEST_F(UpdateIndicatorTest, TheSubscriptionEndsWithTheShell)
{
    {
        ShellUpdates other(owner, service);
        EXPECT_EQ(service.handlers.size(), 2U);
    }
    EXPECT_EQ(service.handlers.size(), 1U);
}

}
