/*
 * Shows the update state in the shell as an indicator with a popover beneath it. The service
 * reports changes to SyncUpdates, which brings the indicator and an open popover up to date and
 * then calls the refresh hook. A press on the indicator toggles the popover, whose buttons come
 * back as actions that close it, ask for installation at exit or restart the program. The
 * indicator and the flyout may be absent at any moment, so the code checks for them before use.
 */
#include "updates/ShellUpdates.h"

#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/layouts/StackLayout.h"
#include "updates/UpdateIcon.h"
#include "updates/UpdatePopover.h"
#include "updates/UpdateService.h"
#include "updates/UpdatesOwner.h"
#include "updates/UpdatesSettingsBlock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace Tamsel {

namespace {

// The default takes in states 4 to 7, which SyncUpdates also marks as a warning.
QString UpdateTooltip(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("Доступно обновление");
    case 2:
        return QStringLiteral("Загрузка обновления");
    case 3:
        return QStringLiteral("Обновление готово к установке");
    case 0:
        return {};
    default:
        return QStringLiteral("Ошибка обновления");
    }
}

// Keeps the indicator's open flag in step with the flyout, lets a closed flyout go, and keeps a
// press on the indicator that closes the flyout from opening it again at once.
class UpdateFlyoutWatch final : public QObject {
public:
    // A child of the flyout, so it ends with it. The indicator is held by a QPointer because it
    // may go first.
    UpdateFlyoutWatch(QWidget& flyout, UpdateIcon& icon)
        : QObject(&flyout)
        , icon_(&icon)
    {
        flyout.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* flyout = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && icon_) {
            icon_->SetPopoverOpen(true);
        } else if (event->type() == QEvent::Hide) {
            if (icon_) {
                icon_->SetPopoverOpen(false);
            }
            // The flyout is still handling its own Hide event here, so it is deleted later and not
            // at once.
            flyout->deleteLater();
        } else if (event->type() == QEvent::MouseButtonPress && icon_) {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (icon_->rect().contains(icon_->mapFromGlobal(global))) {
                // Qt replays the press that closes a popup to the widget under it. For a press on
                // the indicator that would call ToggleUpdatePopover with the flyout already hidden
                // and open it again.
                flyout->setAttribute(Qt::WA_NoMouseReplay);
            }
        }
        return false;
    }

private:
    QPointer<UpdateIcon> icon_;
};

// The flyout's top left: under the indicator with the card's box on its left edge, kept on screen.
QPoint UpdateFlyoutPlace(const UpdateIcon& icon, const DesignKit::TokenBox& card, QSize size)
{
    QPoint place = icon.mapToGlobal(QPoint(0, icon.height())) - QPoint(card.Margin().left(), 0);
    if (const QScreen* screen = icon.screen()) {
        const QRect room = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the 1. With room from 0 to 1919 and a
        // width of 400, a place at 1700 moves to 1520. A flyout wider than the room starts at its
        // left edge.
        place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - size.width())));
    }
    return place;
}

}

// The owner and the service are kept by reference and must outlive this object; the destructor
// still calls the service.
ShellUpdates::ShellUpdates(UpdatesOwner& owner, UpdateService& service)
    : owner_(owner)
    , service_(service)
    , subscription_(service.Subscribe([this] { SyncUpdates(); }))
{
}

ShellUpdates::~ShellUpdates()
{
    *alive_ = false;
    // Ends the calls into this object before its members go. The flyout follows, as its actions
    // hold this pointer.
    service_.Unsubscribe(subscription_);
    DropFlyout();
}

// Made once and then reused. It is synced at once because the service may have reached its state
// before the indicator existed.
UpdateIcon* ShellUpdates::BuildUpdateIcon()
{
    if (!icon_) {
        icon_ = new UpdateIcon(owner_.Context());
        icon_->Pressed = [this] { ToggleUpdatePopover(); };
        SyncUpdates();
    }
    return icon_;
}

void ShellUpdates::SyncUpdates()
{
    const int state = service_.State();
    if (icon_) {
        icon_->setVisible(state != 0);
        icon_->SetWarning(state >= 4 && state <= 7);
        const std::int64_t total = service_.TotalBytes();
        // Stays 0 until the total is known, which also avoids a division by zero; 30 of 120 bytes
        // give 0.25.
        const double fraction
            = state == 2 && total > 0 ? static_cast<double>(service_.DownloadedBytes()) / static_cast<double>(total) : 0.0;
        icon_->SetProgress(state == 2, fraction);
        icon_->setToolTip(UpdateTooltip(state));
    }
    // An open popover is filled anew on each change and closes when nothing is left to show.
    if (flyout_ && flyout_->isVisible()) {
        if (state != 0) {
            FillUpdatePopover();
        } else {
            CloseUpdatePopover();
        }
    }
    if (refreshHook_) {
        refreshHook_();
    }
}

void ShellUpdates::ToggleUpdatePopover()
{
    if (flyout_ && flyout_->isVisible()) {
        CloseUpdatePopover();
    } else {
        ShowUpdatePopover();
    }
}

void ShellUpdates::ShowUpdatePopover()
{
    if (!icon_ || service_.State() == 0) {
        return;
    }
    // A flyout that was closed may still be waiting for its deletion, so it goes before a new one
    // takes its place.
    DropFlyout();
    UiContext& context = owner_.Context();
    auto* stack = new QWidget;
    StackLayout(stack);
    popoverStack_ = stack;
    UPanel* panel = context.Panel("editor.update.popover", "Обновление программы", stack, "body");
    DesignKit::TokenBox* card = DesignKit::PopoverCard(context, panel);
    if (service_.State() == 1) {
        // The offer's content runs to the card's rounder edge.
        card->SetPadding({});
        card->SetRadius(10);
    }
    auto* flyout = new DesignKit::PlainFlyout(icon_);
    flyout->SetContent(card);
    new UpdateFlyoutWatch(*flyout, *icon_);
    flyout_ = flyout;
    // Filled before it is shown, because the size hint used for the place on the next line depends
    // on the content.
    FillUpdatePopover();
    flyout->ShowAt(UpdateFlyoutPlace(*icon_, *card, flyout->sizeHint()));
}

void ShellUpdates::CloseUpdatePopover()
{
    if (flyout_) {
        flyout_->hide();
    }
}

void ShellUpdates::DropFlyout()
{
    // Hidden first, so that the indicator hears of the close while the flyout is whole.
    if (flyout_) {
        flyout_->hide();
        delete flyout_;
    }
}

void ShellUpdates::FillUpdatePopover()
{
    if (!popoverStack_) {
        return;
    }
    QLayout& stack = *popoverStack_->layout();
    // The old content may hold the button being clicked: hidden now, so that the new one may take
    // its element ids, and deleted once the click is over.
    while (QLayoutItem* item = stack.takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const UpdatePopoverActions actions {
        .Close = [this] { CloseUpdatePopover(); },
        .Restart = [this] { ExceptionFence::Guard(owner_.Context(), icon_.data(), RestartForUpdate()); },
        .InstallAtExit = [this] { InstallAtExit(); },
    };
    stack.addWidget(UpdatePopover::Content(owner_, service_, actions));
    // On the first fill the flyout is not visible yet and ShowAt follows; only a refill has to
    // adjust the size.
    if (flyout_ && flyout_->isVisible()) {
        flyout_->resize(flyout_->sizeHint());
    }
}

// Sets the restart flag, then asks the owner to quit. If the program stays open, the flag is taken
// back, so that a later ordinary exit does not restart it. Nothing is asked for while printing.
QCoro::Task<> ShellUpdates::RestartForUpdate()
{
    CloseUpdatePopover();
    if (owner_.PrintingNow()) {
        co_return;
    }
    service_.SetRestartAfterInstall(true);
    // This object may be destroyed during the wait. After it only these locals are used, and alive
    // tells whether the object still exists.
    const std::shared_ptr<bool> alive = alive_;
    UpdatesOwner& owner = owner_;
    UpdateService& service = service_;
    std::exception_ptr failure;
    try {
        co_await owner.RequestQuit();
    } catch (...) {
        // Kept until the flag has been taken back, then thrown on to the ExceptionFence guard that
        // started the task.
        failure = std::current_exception();
    }
    // Gone with its window: the quit went through.
    if (*alive && !owner.Closing()) {
        service.SetRestartAfterInstall(false);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Only sets the flag and tells the user; the program keeps running.
void ShellUpdates::InstallAtExit()
{
    service_.SetInstallAtExit(true);
    CloseUpdatePopover();
    owner_.ShowStatus(QString::fromStdString(
        owner_.Context().Localization().Translation("Обновление будет установлено при выходе из программы")));
}

QWidget* ShellUpdates::UpdatesSettings(QWidget& settingsWindow)
{
    return new UpdatesSettingsBlock(owner_, service_, settingsWindow, *this);
}

// Replaces the earlier hook; an empty one ends the calls, since SyncUpdates tests it first.
void ShellUpdates::SetRefreshHook(std::function<void()> hook) { refreshHook_ = std::move(hook); }

}
