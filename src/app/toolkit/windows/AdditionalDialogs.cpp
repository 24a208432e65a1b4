// Showing a registered dialog over its owner and waiting for its result.
#include "toolkit/windows/AdditionalWindows.h"

#include "core/services/TamselError.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/windows/ModalShowing.h"
#include "toolkit/windows/frame/WindowTitleZoom.h"

#include <QFuture>

#include <qcoro/qcorofuture.h>

namespace Tamsel {
namespace {

// Modal over the owner from now on; the owner (or, without one, the caller) holds the dialog.
void Prepare(AdditionalWindows::Registration& registration, QWidget& dialog, QWidget* owner)
{
    registration.Modal = true;
    registration.Owner = owner;
    dialog.setParent(owner, dialog.windowFlags());
    dialog.setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint, WindowTitleZoom::Applies(dialog));
    AdditionalWindows::PrepareCentring(registration, dialog, owner != nullptr);
}

void Finish(QPointer<DialogWindow> dialog)
{
    // An owner that went away took the dialog and its registration with it.
    if (!dialog) {
        return;
    }
    auto& registration = AdditionalWindows::Registered(*dialog);
    registration.Modal = false;
    registration.Owner = nullptr;
    dialog->deleteLater();
}

// The owner is disabled instead of the dialog being modal, so that the program itself keeps running.
void Present(AdditionalWindows::BatchPresentation& batch)
{
    if (batch.Closed) {
        return;
    }
    if (batch.Owner) {
        batch.Owner->setEnabled(false);
    }
    // A disabled parent disables its child windows too.
    batch.Dialog->setEnabled(true);
    batch.Dialog->show();
    batch.Dialog->raise();
    batch.Dialog->activateWindow();
}

void Detach(AdditionalWindows::BatchPresentation& batch, AdditionalWindows::Registration* registration)
{
    batch.Closed = true;
    if (batch.Owner) {
        batch.Owner->setEnabled(batch.OwnerWasEnabled);
    }
    if (registration) {
        registration->Batch.reset();
    }
}

}

QCoro::Task<std::optional<std::string>> AdditionalWindows::OpenAdditionalDialog(
    std::unique_ptr<DialogWindow> dialog, QWidget* owner)
{
    Registration& registration = Registered(*dialog);
    if (owner == dialog.get() || (owner && Registered(*owner).Context != registration.Context)) {
        throw InvalidOperationError("Invalid supplemental window owner");
    }
    if (RaiseBlocker(*registration.Context, owner)) {
        throw InvalidDataError(BlockedMessage);
    }

    UiContext& context = *registration.Context;
    Prepare(registration, *dialog, owner);
    QPointer<DialogWindow> shown = dialog.release();
    const QFuture<std::optional<std::string>> closed = shown->WhenClosed();
    const auto showing = std::make_unique<ModalShowing>(context, *shown, owner);
    std::shared_ptr<BatchPresentation> batch;
    try {
        if (registration.Id == "data") {
            batch = std::make_shared<BatchPresentation>(BatchPresentation {
                .Dialog = shown.data(), .Owner = owner, .OwnerWasEnabled = !owner || owner->isEnabled()});
            registration.Batch = batch;
            Present(*batch);
        } else {
            shown->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
            shown->show();
        }
    } catch (...) {
        if (batch) {
            Detach(*batch, Find(shown));
        }
        if (shown) {
            shown->close();
        }
        Finish(shown);
        throw;
    }
    const std::optional<std::string> result = co_await closed;
    if (batch) {
        Detach(*batch, Find(shown));
    }
    Finish(shown);
    co_return result;
}

}
