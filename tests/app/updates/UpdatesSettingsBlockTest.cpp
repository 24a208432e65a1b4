// The settings window's "Обновления" block against a scripted update service: the check by hand and
// its status lines, the way to the popover, the automatic check switch and the refresh hook.
#include "UpdatesTestSupport.h"

#include "appcore/host/start/Program.h"
#include "updates/UpdatesSettingsBlock.h"

#include <QVBoxLayout>

#include <memory>

namespace {

using namespace Tamsel;
using UpdatesTestSupport::Release;
using UpdatesTestSupport::UpdatesFixture;

class UpdatesSettingsBlockTest : public UpdatesFixture {
protected:
    void SetUp() override
    {
        UpdatesFixture::SetUp();
        settings = std::make_unique<QWidget>();
        settings->resize(520, 300);
        block = static_cast<UpdatesSettingsBlock*>(shell.UpdatesSettings(*settings));
        auto* rows = new QVBoxLayout(settings.get());
        rows->addWidget(block);
        settings->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings.get()));
        Settle();
    }

    void TearDown() override { settings.reset(); }

    // Answers the check the block asked for.
    void Answer(int result)
    {
        ASSERT_EQ(service.checks.size(), 1U);
        auto done = service.checks.front();
        service.checks.clear();
        done(result);
        Settle();
    }

    std::unique_ptr<QWidget> settings;
    UpdatesSettingsBlock* block = nullptr;
};

TEST_F(UpdatesSettingsBlockTest, ShowsTheVersionAndTheCheckInStateZero)
{
    const QStringList texts = Texts(block);
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Обновления"));
    EXPECT_EQ(texts[1], QString::fromStdString("Ziver Quorin " + Program::DisplayVersion()));
    EXPECT_TRUE(block->CheckButton().isVisible());
    EXPECT_FALSE(block->OpenButton().isVisible());
    EXPECT_EQ(block->CheckButton().width(), 260);
    EXPECT_EQ(block->StatusText(), QString());
}

TEST_F(UpdatesSettingsBlockTest, ACheckByHandIsBusyThenReportsLatestOrOffline)
{
    struct Case {
        int Result;
        const char* Word;
        const char* Status;
        bool Warned;
    };
    service.failureText = "Сервер обновлений недоступен.";
    for (const Case c : {Case {0, "latest", "Установлена последняя версия", false},
             Case {2, "offline", "Не удалось проверить обновления. Сервер обновлений недоступен.", true},
             Case {1, "", "", false}}) {
        SCOPED_TRACE(c.Result);
        Click(block->CheckButton());
        EXPECT_TRUE(block->Busy());
        EXPECT_FALSE(block->CheckButton().isEnabled());
        EXPECT_EQ(block->StatusText(), QStringLiteral("Проверка обновлений"));
        Answer(c.Result);
        EXPECT_FALSE(block->Busy());
        EXPECT_TRUE(block->CheckButton().isEnabled());
        EXPECT_EQ(block->StatusWord(), c.Word);
        EXPECT_EQ(block->StatusText(), QString::fromUtf8(c.Status));
        EXPECT_EQ(block->findChild<QWidget*>(QStringLiteral("warn-mark")) != nullptr
                && block->findChild<QWidget*>(QStringLiteral("warn-mark"))->isVisibleTo(block),
            c.Warned);
    }
}

TEST_F(UpdatesSettingsBlockTest, AnOfferShowsItsVersionAndTheWayToThePopover)
{
    Click(block->CheckButton());
    service.offered = Release();
    service.Change(1);
    Answer(1);
    EXPECT_FALSE(block->CheckButton().isVisible());
    EXPECT_TRUE(block->OpenButton().isVisible());
    EXPECT_EQ(block->StatusText(), QStringLiteral("Доступна версия Ziver Quorin 2.4"));
    Click(block->OpenButton());
    ASSERT_NE(shell.Popover(), nullptr);
    EXPECT_TRUE(shell.Popover()->isVisible());
}

TEST_F(UpdatesSettingsBlockTest, TheAutomaticCheckSwitchStoresItsMarkAndKeepsItWhenStoringFails)
{
    UButton& box = block->AutoCheckBox();
    EXPECT_TRUE(box.Selected());
    Click(box);
    EXPECT_FALSE(service.autoCheck);
    EXPECT_FALSE(box.Selected());

    service.autoCheckFails = true;
    Click(box);
    Settle();
    EXPECT_FALSE(service.autoCheck);
    EXPECT_FALSE(box.Selected());
}

TEST_F(UpdatesSettingsBlockTest, ClosingTheSettingsWindowRemovesTheRefresh)
{
    service.offered = Release();
    service.Change(1);
    EXPECT_TRUE(block->OpenButton().isVisible());
    settings->close();
    settings->show();
    service.Change(0);
    // No longer refreshed: it still shows the offer.
    EXPECT_FALSE(block->OpenButton().isHidden());
}

}
