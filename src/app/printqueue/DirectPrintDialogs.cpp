// The progress window of direct printing.
#include "printqueue/DirectPrintDialogs.h"

#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Tamsel {

namespace {

// Drops the dialog's answer, leaving a plain task for the fence. The task is a by-value parameter,
// so it lives in this coroutine's frame until the dialog has closed.
QCoro::Task<> Closed(QCoro::Task<std::optional<std::string>> showing) { co_await std::move(showing); }

// For 3 of 10 this gives «Передано принтеру: 3 из 10».
QString Handed(std::int32_t handed, std::int32_t total)
{
    return QString::fromStdString("Передано принтеру: " + std::to_string(handed) + " из " + std::to_string(total));
}

}

DirectPrintProgressDialog::DirectPrintProgressDialog(
    UiContext& context, QWidget* owner, std::int32_t total, std::function<void()> stop)
    : context_(context), owner_(owner), total_(total), window_(Dialogs::Create(context, "print-progress", "Печать", 460, 220).release()),
      batch_(context.Ziver("print-progress.batch", {}, "", std::nullopt, "caption")),
      handed_(context.Ziver("print-progress.handed", {}, "", std::nullopt, "caption"))
{
    auto* content = new QWidget;
    auto* lines = StackLayout(content, {}, 6);
    lines->addWidget(batch_);
    lines->addWidget(handed_);
    // The handler captures a guarded pointer to the window instead of this, so a click does not
    // depend on the dialog object still existing.
    const QPointer<DialogWindow> window = window_;
    UButton* stopButton = context.Button(
        "print-progress.stop", QStringLiteral("Остановить"),
        [window] {
            if (window) {
                window->close();
            }
        },
        std::nullopt, "button", "productDialogSecondary", 32);
    // Built apart: Compact takes the actions as a list.
    const std::vector<UButton*> actions {stopButton};
    Dialogs::Compact(context, owner, *window_, "print-progress", "Печать", content, actions, 400);
    // However it closes, the run is asked to stop once.
    QObject::connect(window_.data(), &QDialog::finished, window_.data(), [stop = std::move(stop)] {
        // Calling an empty std::function would throw, so a caller may pass none.
        if (stop) {
            stop();
        }
    });
    // Until it is shown, the owner takes it along.
    window_->setParent(owner, window_->windowFlags());
    ShowHanded(0);
}

// The guarded pointer is null if the owner has already destroyed the window, and deleting null
// does nothing.
DirectPrintProgressDialog::~DirectPrintProgressDialog() { delete window_.data(); }

void DirectPrintProgressDialog::Show()
{
    // A second call must stop here: it would wrap the same window in another unique_ptr, and two
    // owners would each delete it.
    if (!window_ || shown_) {
        return;
    }
    shown_ = true;
    // Through the registry, over whatever is already open over the owner, so that it may open at all.
    QWidget* over = owner_ ? AdditionalWindows::Topmost(context_, owner_) : nullptr;
    // Ownership passes to the registry through the unique_ptr, while window_ goes on observing and
    // turns null when the window is destroyed.
    ExceptionFence::Guard(context_, over,
        Closed(AdditionalWindows::OpenAdditionalDialog(std::unique_ptr<DialogWindow>(window_.data()), over)));
}

void DirectPrintProgressDialog::ShowHanded(std::int32_t handed)
{
    // The labels are destroyed with the window, so window_ must be tested before either of them is
    // touched.
    if (window_) {
        handed_->SetText(Handed(handed, total_));
    }
}

void DirectPrintProgressDialog::ShowBatch(std::int64_t first, std::int64_t last)
{
    if (window_) {
        batch_->SetText(
            QString::fromStdString("Отправка этикеток " + std::to_string(first) + "–" + std::to_string(last)));
    }
}

QString DirectPrintProgressDialog::Text() const
{
    // Gives the batch and the count on two lines, or an empty string once the window is gone.
    return window_ ? batch_->Text() + "\n" + handed_->Text() : QString();
}

}
