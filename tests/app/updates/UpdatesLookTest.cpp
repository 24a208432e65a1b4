// The update indicator in each of its looks and the popover in states 1 to 7, in the three themes,
// saved as pictures under ZQ_LOOK_FOLDER for looking at.
#include "../ButtonTestSupport.h"
#include "../LookSupport.h"
#include "UpdatesTestSupport.h"

#include "toolkit/colours/DesignTokens.h"
#include "updates/UpdatesSettingsBlock.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using namespace Tamsel;
using UpdatesTestSupport::Release;
using UpdatesTestSupport::UpdatesFixture;

// The colour of a design token in a theme, for comparing with pixels. The theme is the name
// DesignKit::Theme gives for the context, which need not be the name the loops pass to Theme().
QColor UpdateLookToken(const char* token, const std::string& theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, theme)));
}

using UpdatesLookTest = UpdatesFixture;

TEST_F(UpdatesLookTest, TheIndicatorAndThePopoverInEachTheme)
{
    // Set once for the whole test: Change alters only the state, so these values serve all themes
    // and states. The shifts give bytes: 38 << 20 is 39,845,888, and with 15 << 20 downloaded the
    // progress is 15 of 38, about 39 percent.
    service.offered = Release("- Печать на листах A4\n- Новые шаблоны ценников\n<b>Исправления</b> ошибок", 38 << 20);
    service.failureText = "Нет связи с сервером обновлений.";
    service.needed = 180 << 20;
    service.downloaded = 15 << 20;
    service.total = 38 << 20;
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        // Read after Theme() has switched the look, since the colours checked below must belong to
        // the theme now in force.
        const std::string tokens = DesignKit::Theme(context);
        const QColor desk = UpdateLookToken("Desk", tokens);
        std::unique_ptr<QWidget> sheet(LookSupport::DeskSheet(desk));
        auto* row = new QHBoxLayout(sheet.get());
        row->setSpacing(10);
        // One change for each indicator in the row, starting with an untouched one. Progress is
        // taken at both its ends, 0 and 1, as well as between them.
        const std::function<void(UpdateIcon&)> looks[] = {
            [](UpdateIcon&) {},
            [](UpdateIcon& i) { ButtonTestSupport::Hover(i); },
            [](UpdateIcon& i) { i.SetPopoverOpen(true); },
            [](UpdateIcon& i) { i.SetWarning(true); },
            [](UpdateIcon& i) {
                i.SetWarning(true);
                ButtonTestSupport::Hover(i);
            },
            [](UpdateIcon& i) { i.SetProgress(true, 0); },
            [](UpdateIcon& i) { i.SetProgress(true, 0.4); },
            [](UpdateIcon& i) {
                i.SetProgress(true, 0.75);
                ButtonTestSupport::Hover(i);
            },
            [](UpdateIcon& i) { i.SetProgress(true, 1); },
        };
        for (const auto& look : looks) {
            // The sheet owns the icon and deletes it at the end of the pass. The icon gets the
            // context but not the scripted service, so its look is set by hand.
            auto* shown = new UpdateIcon(context, sheet.get());
            shown->show();
            look(*shown);
            row->addWidget(shown);
        }
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        Settle();
        LookSupport::Look(*sheet, QString("update-indicator-%1").arg(theme));

        for (int state = 1; state <= 7; ++state) {
            SCOPED_TRACE(state);
            // The state is set before the popover opens, so the popover is opened in that state
            // rather than moved into it.
            service.Change(state);
            shell.ShowUpdatePopover();
            Settle();
            ASSERT_NE(shell.Popover(), nullptr);
            const QImage picture = ButtonTestSupport::Grab(*shell.Popover(), desk);
            // The card on the desk and the heading in the theme's text colour.
            EXPECT_TRUE(ButtonTestSupport::Shows(picture, UpdateLookToken("Field", tokens)));
            EXPECT_TRUE(ButtonTestSupport::Shows(picture, UpdateLookToken("Text", tokens)));
            LookSupport::Look(picture, QString("update-popover-%1-%2").arg(theme).arg(state));
            // Closing and then settling lets a deferred deletion run before the next state opens
            // its own popover.
            shell.CloseUpdatePopover();
            Settle();
        }
    }
}

TEST_F(UpdatesLookTest, TheSettingsBlockAfterAFailedCheckInEachTheme)
{
    service.failureText = "Сервер обновлений недоступен.";
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        const std::string tokens = DesignKit::Theme(context);
        std::unique_ptr<QWidget> settings(LookSupport::DeskSheet(UpdateLookToken("Panel", tokens)));
        settings->resize(480, 200);
        auto* block = static_cast<UpdatesSettingsBlock*>(shell.UpdatesSettings(*settings));
        (new QVBoxLayout(settings.get()))->addWidget(block);
        settings->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings.get()));
        Click(block->CheckButton());
        ASSERT_EQ(service.checks.size(), 1U);
        service.checks.front()(2);
        // The fake does not drop answered checks itself. Without this the next theme would find
        // two entries and fail the size assertion.
        service.checks.clear();
        Settle();
        const QImage picture = settings->grab().toImage();
        EXPECT_TRUE(ButtonTestSupport::Shows(picture, UpdateLookToken("WarnText", tokens)));
        LookSupport::Look(picture, QString("update-settings-%1").arg(theme));
    }
}

}
