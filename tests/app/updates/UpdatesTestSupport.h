// A scripted update service and a recording main window for the update indicator, its popover and
// the settings block, over the program's own look.
#pragma once

#include "../ProgramLookFixture.h"

#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "updates/ShellUpdates.h"
#include "updates/UpdateIcon.h"
#include "updates/UpdateService.h"
#include "updates/UpdatesOwner.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace UpdatesTestSupport {

// Holds whatever the test sets; every operation is counted, and Change raises the event.
class FakeUpdateService final : public Tamsel::UpdateService {
public:
    int state = 0;
    std::optional<Tamsel::UpdateRelease> offered;
    std::string failureText;
    std::int64_t downloaded = 0;
    std::int64_t total = 0;
    std::int64_t needed = 0;
    bool installAtExit = false;
    bool restartAfterInstall = false;
    bool autoCheck = true;
    bool autoCheckFails = false;
    // The checks asked for and not yet answered.
    std::vector<std::function<void(int)>> checks;
    int downloads = 0;
    int retries = 0;
    int laters = 0;

    // Sets the state and raises the event, as the service does after each change.
    void Change(int next)
    {
        state = next;
        for (const auto& [token, handler] : handlers) {
            handler();
        }
    }

    int State() const override { return state; }
    std::optional<Tamsel::UpdateRelease> Offered() const override { return offered; }
    std::string FailureText() const override { return failureText; }
    std::int64_t DownloadedBytes() const override { return downloaded; }
    std::int64_t TotalBytes() const override { return total; }
    std::int64_t NeededBytes() const override { return needed; }
    void SetInstallAtExit(bool value) override { installAtExit = value; }
    void SetRestartAfterInstall(bool value) override { restartAfterInstall = value; }
    bool AutoCheck() const override { return autoCheck; }
    void SetAutoCheck(bool value) override
    {
        if (autoCheckFails) {
            throw std::runtime_error("updates.json cannot be written");
        }
        autoCheck = value;
    }
    std::uint64_t Subscribe(std::function<void()> handler) override
    {
        handlers.emplace(++lastToken, std::move(handler));
        return lastToken;
    }
    void Unsubscribe(std::uint64_t token) override { handlers.erase(token); }
    void Check(std::function<void(int)> done) override { checks.push_back(std::move(done)); }
    void Download() override { ++downloads; }
    void Retry() override { ++retries; }
    void Later() override { ++laters; }

    std::map<std::uint64_t, std::function<void()>> handlers;
    std::uint64_t lastToken = 0;
};

enum class QuitAnswer { Refused, Closes, Fails };

class FakeUpdatesOwner final : public Tamsel::UpdatesOwner {
public:
    explicit FakeUpdatesOwner(Tamsel::UiContext& context)
        : context_(context)
    {
    }

    bool printing = false;
    QuitAnswer quitAnswer = QuitAnswer::Refused;
    bool closing = false;
    int quitRequests = 0;
    // Runs while the quit is being asked.
    std::function<void()> duringQuit;
    QStringList statusTexts;

    Tamsel::UiContext& Context() override { return context_; }
    bool PrintingNow() const override { return printing; }
    QCoro::Task<> RequestQuit() override
    {
        ++quitRequests;
        if (duringQuit) {
            duringQuit();
        }
        if (quitAnswer == QuitAnswer::Fails) {
            throw std::runtime_error("the quit failed");
        }
        closing = quitAnswer == QuitAnswer::Closes;
        co_return;
    }
    bool Closing() const override { return closing; }
    void ShowStatus(const QString& text) override { statusTexts.append(text); }
    QWidget* WarnMark() override
    {
        auto* mark = new Tamsel::DesignKit::TokenIcon(context_, "validation-warning", "WarnIcon", 16);
        mark->setObjectName(QStringLiteral("warn-mark"));
        return mark;
    }

private:
    Tamsel::UiContext& context_;
};

inline Tamsel::UpdateRelease Release(std::string notes = {}, std::int64_t length = 0)
{
    Tamsel::UpdateRelease release;
    release.Version = "2.4.0.1200";
    release.DisplayVersion = "2.4";
    release.Length = length;
    release.Notes = std::move(notes);
    return release;
}

// The indicator in the window's top left, with a service and an owner the test scripts.
class UpdatesFixture : public ProgramLookFixture::ProgramLookFixture {
protected:
    void SetUp() override
    {
        ProgramLookFixture::SetUp();
        icon = shell.BuildUpdateIcon();
        icon->setParent(&window);
        icon->move(20, 20);
    }

    // Runs the posted work, and deletes what was let go.
    static void Settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void Press(QWidget& widget, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&widget, button, {}, QPoint(widget.width() / 2, widget.height() / 2));
        QTest::mouseRelease(&widget, button, {}, QPoint(widget.width() / 2, widget.height() / 2));
        Settle();
    }

    // Shows the popover with a press on the indicator.
    void OpenPopover()
    {
        Press(*icon);
        ASSERT_NE(shell.Popover(), nullptr);
        ASSERT_TRUE(shell.Popover()->isVisible());
    }

    // The shown button of the popover with the element id, or none.
    Tamsel::UButton* PopoverButton(const std::string& id) const { return ShownButton(shell.Popover(), id); }

    static Tamsel::UButton* ShownButton(QWidget* within, const std::string& id)
    {
        if (!within) {
            return nullptr;
        }
        for (auto* child : within->findChildren<QWidget*>()) {
            auto* button = dynamic_cast<Tamsel::UButton*>(child);
            if (button && button->Descriptor().Id == id && !button->isHidden() && !button->parentWidget()->isHidden()) {
                return button;
            }
        }
        return nullptr;
    }

    // The texts shown within the widget, in order. The toolkit's controls have no meta-objects of
    // their own, so they are told apart by their C++ types.
    static QStringList Texts(QWidget* within)
    {
        QStringList texts;
        for (auto* child : within->findChildren<QWidget*>()) {
            auto* text = dynamic_cast<Tamsel::DesignKit::TokenText*>(child);
            if (text && text->isVisibleTo(within)) {
                texts.append(text->Text());
            }
        }
        return texts;
    }

    void Click(Tamsel::UButton& button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, button.height() / 2));
        Settle();
    }

    FakeUpdateService service;
    FakeUpdatesOwner owner {context};
    Tamsel::ShellUpdates shell {owner, service};
    Tamsel::UpdateIcon* icon = nullptr;
};

}
