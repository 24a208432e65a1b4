// The marking-codes window opened from the main window, and the reports of imports.
#include "codes/HonestCodes.h"

#include "codes/HonestCodesWindow.h"
#include "markingsystem/CodeOrdersEntry.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <qcoro/qcorofuture.h>

namespace Tamsel {

HonestCodes::HonestCodes(UiContext& context, const HonestCodeStore& store, Shell shell)
    : context_(context), store_(store), shell_(std::move(shell)), pool_(store)
{
    Beat();
}

void HonestCodes::Beat()
{
    if (shell_.Window == nullptr) {
        return;
    }
    beat_ = UiDispatcher::Application().After(HonestCodesWindow::PoolTick, UiPriority::Background, context_, shell_.Window, [this] {
        // An open codes window ticks on its own rhythm, with the feed.
        if (!open_ || !open_->isVisible()) {
            pool_.TickIfBound();
        }
        Beat();
    });
}

HonestCodes::~HonestCodes() = default;

QCoro::Task<> HonestCodes::Run(std::string, QPointer<QWidget> window)
{
    if (shell_.RecoverExports) {
        shell_.RecoverExports();
    }
    ShowHonestCodes(window ? window.data() : shell_.Window);
    co_return;
}

void HonestCodes::ShowHonestCodes(QWidget* owner)
{
    if (open_ && open_->isVisible()) {
        open_->raise();
        open_->activateWindow();
        return;
    }
    auto* codes = new HonestCodesWindow(context_,
        {.Store = store_, .Pool = pool_, .Connections = connections_, .Reprint = shell_.Reprint,
            .Orders = [this](QWidget* over) { return CodeOrdersEntry::ShowConnectionOrders(context_, over); },
            .Report = [this](const std::string& text) { ReportCodesFile(text); }, .PickFile = shell_.PickFile});
    codes->SetFileNote(lastReport_);
    std::unique_ptr<DialogWindow> window = codes->Release();
    open_ = window.get();
    // What the window changed in the store shows in the data panel once it closes; a window only
    // hidden while the main window goes says nothing.
    if (shell_.PanelChanged && shell_.Window != nullptr) {
        QObject::connect(window.get(), &QDialog::finished, shell_.Window, [this, changed = shell_.PanelChanged] {
            ExceptionFence::Run(context_, shell_.Window, changed);
        });
    }
    // Not awaited: the window stands on its own; the pointer forgets it once it is deleted.
    ExceptionFence::Guard(context_, owner, [](std::unique_ptr<DialogWindow> shown, QWidget* over) -> QCoro::Task<> {
        co_await AdditionalWindows::OpenAdditionalDialog(std::move(shown), over);
    }(std::move(window), owner));
}

QCoro::Task<> HonestCodes::ShowHonestCodesAndWait()
{
    ShowHonestCodes(shell_.Window);
    QWidget* last = nullptr;
    for (QWidget* window : context_.Windows()) {
        if (window->isVisible() && window != shell_.Window) {
            last = window;
        }
    }
    auto* dialog = dynamic_cast<DialogWindow*>(last);
    if (dialog == nullptr) {
        co_return;
    }
    co_await dialog->WhenClosed();
}

void HonestCodes::ReportCodesFile(const std::string& text)
{
    if (shell_.ShowStatus && (!text.empty() || (shell_.StatusText && shell_.StatusText() == QString::fromStdString(lastReport_)))) {
        shell_.ShowStatus(QString::fromStdString(text));
    }
    lastReport_ = text;
    if (open_) {
        if (HonestCodesWindow* codes = HonestCodesWindow::Of(*open_)) {
            codes->SetFileNote(text);
        }
    }
}

}
