// The settings window's "Обновления" block against a scripted update service: the check by hand and
// its status lines, the way to the popover, the automatic check switch and the refresh hook.
#include "UpdatesTestSupport.h"

#include "../DialogTestSupport.h"
#include "../settings/RecordingSettingsOwner.h"
#include "appcore/host/start/Program.h"
#include "settings/SettingsWindow.h"
#include "support/TempFolder.h"
#include "toolkit/scrolling/UScroll.h"
#include "updates/UpdatesSettingsBlock.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace Tamsel;
using UpdatesTestSupport::Release;
using UpdatesTestSupport::UpdatesFixture;

// Puts the block in a plain widget instead of the real settings window, so the tests can close and
// show its host freely. A click on the check button leaves a callback in service.checks, and the
// block stays busy until Answer calls it.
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

    // Deletes the widget, and the block with it, while the service and shell of the base fixture
    // still exist. The block pointer must not be used afterwards.
    void TearDown() override { settings.reset(); }

    // Answers the check the block asked for.
    void Answer(int result)
    {
        // A failed assertion here leaves only Answer, not the test that called it.
        ASSERT_EQ(service.checks.size(), 1U);
        // The callback is copied and the list emptied before the call, so a new check asked for
        // during the answer would stay in the list.
        auto done = service.checks.front();
        service.checks.clear();
        done(result);
        Settle();
    }

    std::unique_ptr<QWidget> settings;
    // Owned by the settings widget, which became its parent when the layout took it in.
    UpdatesSettingsBlock* block = nullptr;
};

TEST_F(UpdatesSettingsBlockTest, ShowsTheVersionAndTheCheckInStateZero)
{
    const QStringList texts = Texts(block);
    // Stops the test before the indexing below when fewer than two texts are visible.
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
    // Result is what the service passes to the callback: 0 for the latest version, 2 for a failed
    // check, whose status ends with the service's failure text, and 1 for an offer. No offer is
    // set here and the state stays 0, so 1 leaves the status empty. Coming after 2, it also shows
    // that the warning is taken away again.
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
        // The fake only stores the callback, so the busy state can be examined for as long as the
        // answer is held back.
        EXPECT_TRUE(block->Busy());
        EXPECT_FALSE(block->CheckButton().isEnabled());
        EXPECT_EQ(block->StatusText(), QStringLiteral("Проверка обновлений"));
        Answer(c.Result);
        EXPECT_FALSE(block->Busy());
        EXPECT_TRUE(block->CheckButton().isEnabled());
        EXPECT_EQ(block->StatusWord(), c.Word);
        EXPECT_EQ(block->StatusText(), QString::fromUtf8(c.Status));
        // The mark may be absent or merely hidden, and both count as no warning, so the pointer is
        // tested before its visibility.
        EXPECT_EQ(block->findChild<QWidget*>(QStringLiteral("warn-mark")) != nullptr
                && block->findChild<QWidget*>(QStringLiteral("warn-mark"))->isVisibleTo(block),
            c.Warned);
    }
}

TEST_F(UpdatesSettingsBlockTest, AnOfferShowsItsVersionAndTheWayToThePopover)
{
    Click(block->CheckButton());
    service.offered = Release();
    // The change is raised while the check is still unanswered, so the block is refreshed with the
    // offer first and gets result 1 afterwards.
    service.Change(1);
    Answer(1);
    EXPECT_FALSE(block->CheckButton().isVisible());
    EXPECT_TRUE(block->OpenButton().isVisible());
    // The text uses the release's DisplayVersion, 2.4, and not its full Version, 2.4.0.1200.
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

    // The switch is off by now, so this click tries to turn it on. The fake throws before storing,
    // so the stored value stays false and the box must agree with it.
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
    // Shown again so that only the lost subscription, not a closed window, can explain what the
    // block does next.
    settings->show();
    service.Change(0);
    // No longer refreshed: it still shows the offer.
    EXPECT_FALSE(block->OpenButton().isHidden());
}

// The block in the settings window itself, whose height follows its rows.
class UpdatesInTheSettingsWindowTest : public UpdatesFixture {
protected:
    void SetUp() override
    {
        UpdatesFixture::SetUp();
        context.Window(window, "editor");
        // Hands the settings window the shell's real block, so the block is tested among the
        // window's own rows.
        owner.updatesBlock = [this](QWidget& settingsWindow) { return shell.UpdatesSettings(settingsWindow); };
        // The task is kept because it finishes only after the window closes; TearDown closes the
        // window and then checks that it completed.
        shown.emplace(SettingsWindow::Show(context, owner));
        settings = context.VisibleWindow("settings");
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        Settle();
    }

    void TearDown() override
    {
        // The pointer is null if the window was never found or is already deleted, and then there
        // is nothing to close.
        if (settings) {
            settings->close();
        }
        if (shown) {
            EXPECT_TRUE(DialogTestSupport::Completes(*shown));
        }
        Settle();
    }

    // Declared before the owner, whose initialiser takes a path from it; members are built in
    // order of declaration.
    const TempFolder folder;
    SettingsTestSupport::RecordingSettingsOwner owner {folder.Path("print-targets.json")};
    std::optional<QCoro::Task<>> shown;
    QPointer<QWidget> settings;

    // The window's control of that C++ type; the toolkit's have no meta-objects of their own.
    template <typename Control>
    Control* Find() const
    {
        // Gives the first match among all descendants, or null when there is none, so callers
        // assert on the result before using it.
        for (QWidget* child : settings->findChildren<QWidget*>()) {
            if (auto* control = dynamic_cast<Control*>(child)) {
                return control;
            }
        }
        return nullptr;
    }
};

TEST_F(UpdatesInTheSettingsWindowTest, TheOfflineTextShowsWholeAndTheWindowGrowsForIt)
{
    auto* block = Find<UpdatesSettingsBlock>();
    ASSERT_NE(block, nullptr);
    service.failureText = "Не удалось найти сервер updates.ziver-quorin.ru. Проверьте подключение к интернету. "
                          "Если включён VPN, проверьте его работу.";
    // Measured before the check, while the long failure text is not yet shown, as the base for the
    // growth tested below.
    const int before = settings->height();
    Press(block->CheckButton());
    ASSERT_EQ(service.checks.size(), 1U);
    service.checks.front()(2);
    service.checks.clear();
    Settle();

    const DesignKit::TokenText* text = nullptr;
    for (const QWidget* child : block->findChildren<QWidget*>()) {
        const auto* candidate = dynamic_cast<const DesignKit::TokenText*>(child);
        // Hidden labels and other texts are passed over; the prefix picks out the status line that
        // carries the failure.
        if (candidate && candidate->isVisibleTo(block) && candidate->Text().startsWith(QStringLiteral("Не удалось проверить"))) {
            text = candidate;
        }
    }
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->ShownLines().size(), 2);
    EXPECT_FALSE(text->Cut());
    // Compares the label's real height with what its text needs at its present width, so a label
    // squeezed by the layout fails.
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every line within the label";
    auto* scroll = Find<UScroll>();
    ASSERT_NE(scroll, nullptr);
    // The rows, the viewer and the window each take the change in on a later turn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings->height() > before; }, 2000)) << "the window grows for the text";
    Settle();
    // Maps the label's top left corner into the viewport's coordinates, so the comparison takes
    // the scroll position into account.
    const QRect shownText(text->mapTo(scroll->viewport(), QPoint()), text->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shownText)) << "and the label within the rows' view";
    // A maximum of 0 means the rows fit the view completely.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "nothing left to scroll to";
}

}
