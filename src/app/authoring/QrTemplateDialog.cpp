// The QR template dialog as a modal window over its owner, answered with the built text.
#include "authoring/QrTemplateDialog.h"

#include "authoring/QrTemplateEditing.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <memory>
#include <utility>

namespace Tamsel {
namespace {

constexpr int QrDialogWidth = 920;
constexpr int QrDialogHeight = 600;
constexpr int QrDialogMinimumWidth = 860;
constexpr int QrDialogMinimumHeight = 520;

}

QCoro::Task<std::optional<std::string>> QrTemplateDialog::Edit(UiContext& context, QWidget* owner,
    std::optional<std::string> initialText, std::string confirmText, Orvane::Core::Json qrElement)
{
    std::unique_ptr<DialogWindow> window
        = Dialogs::Create(context, WindowId, "QR-код по шаблону", QrDialogWidth, QrDialogHeight);
    window->setMinimumSize(QrDialogMinimumWidth, QrDialogMinimumHeight);
    // The window owns the editing; it answers the window with the text when confirmed.
    new QrTemplateEditing(context, *window, initialText, confirmText, std::move(qrElement));
    co_return co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
