// The message box, and a second message joining the one already open.
#include "toolkit/dialogs/Dialogs.h"

#include "core/text/Utf16.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

namespace Tamsel {
namespace {

// Shows a message in a new box, or adds it to the message box that is already visible. A quiet
// answer ends the call before any window is touched. A joining caller waits for the existing box
// to close, just as the first caller waits for its own. The failure dialog uses the box builder
// directly, to add details and a button of its own.
constexpr std::size_t MaxJoinedUnits = 65536;

// The text after a blank line, unless the box already shows it.
void Join(UZiver& label, const std::string& text)
{
    const std::string shown = label.Text().toStdString();
    // Any part of the shown text counts as a repeat, and so does an empty text, which would add
    // only blank lines.
    if (shown.find(text) != std::string::npos) {
        return;
    }
    // The older text stands first, so the limit cuts from the end of the new one.
    label.SetText(QString::fromStdString(Orvane::Core::Utf16::Prefix(shown + "\n\n" + text, MaxJoinedUnits)));
}

}

QCoro::Task<> Dialogs::Message(UiContext& context, QWidget* owner, std::string text,
    std::optional<std::string> title, std::string closeCaption, QuietMessages* quiet)
{
    if (Quiet(quiet, "message", text)) {
        co_return;
    }
    owner = AdditionalWindows::Topmost(context, owner);

    if (QWidget* open = context.VisibleWindow("message")) {
        // The live binding of the box's text, as the style engine knows it.
        const UiBinding* binding = context.Styles().Find("message.text");
        if (auto* label = binding ? dynamic_cast<UZiver*>(binding->View()) : nullptr) {
            Join(*label, text);
        }
        open->raise();
        open->activateWindow();
        if (auto* box = dynamic_cast<DialogWindow*>(open)) {
            co_await box->WhenClosed();
        }
        co_return;
    }

    // Taken before the call, because the text is moved away in it.
    const std::string kind = MessageKind(text);
    co_await Box(context, owner, TitleFor(owner, title, "Сообщение"), std::move(text), kind, {}, closeCaption);
}

QCoro::Task<> Dialogs::Box(UiContext& context, QWidget* owner, std::string title, std::string text, std::string kind,
    std::string details, std::string closeCaption, std::vector<UButton*> extraActions)
{
    // This id is what the lookup for an open message searches by; with another one, later messages
    // would not join this box.
    auto window = Create(context, "message", title, 460, 240);
    UZiver* label = context.Ziver("message.text", QString::fromStdString(text), "", std::nullopt, "caption");
    QWidget* body = Body(context, label, kind, details);
    UButton* close = context.Button(
        "message.close", QString::fromStdString(closeCaption),
        [dialog = QPointer<DialogWindow>(window.get())] {
            // The window's ownership passes to the opener below, so the action holds it weakly and
            // does nothing once it is gone.
            if (dialog) {
                dialog->close();
            }
        },
        std::nullopt, "button", "primary", 32);
    // Close goes after the caller's buttons: a failure box has the report button first, then this
    // one.
    extraActions.push_back(close);
    Compact(context, owner, *window, "message", title, body, extraActions, 400);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
