// Every dialog of the program is made here: the dialog window under its id, the standard layout of
// content over a footer of actions, the message body, and the message and choice dialogs.
#pragma once

#include "toolkit/DialogWindow.h"
#include "toolkit/QuietMessages.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;

namespace Tamsel {

class UiContext;

// An answer of a question: the id is what the dialog gives back, the caption its button's text.
struct DialogAnswer {
    std::string Id;
    std::string Caption;
};

// A message split for showing: a headline, an explanation under it, and a details part.
struct MessageParts {
    QString Headline;
    QString Explanation;
    QString Details;

    friend bool operator==(const MessageParts&, const MessageParts&) = default;
};

// UI thread only.
class Dialogs {
public:
    // Captions that mark an answer as destructive; compared with the caption's start.
    static std::span<const std::string_view> CarefulWords();
    // Message beginnings that make a message an error, or a warning.
    static std::span<const std::string_view> ErrorStarts();
    static std::span<const std::string_view> WarningStarts();

    // Splits a message from its details part.
    static constexpr char16_t DetailsSeparator = u'\u001F';

    // "error" when the text starts with an error beginning or holds "ошибк" in any letter case;
    // otherwise "warning" when it starts with a warning beginning; otherwise "info".
    static std::string MessageKind(const std::string& text);
    // The given title; else the fallback over no owner, the editor or an untitled owner; else the
    // owner's title without its " · Ziver Quorin" or " — Ziver Quorin" tail.
    static std::string TitleFor(const QWidget* owner, const std::optional<std::string>& title,
        const std::string& fallback);
    // Inside a quiet scope: the text is collected and the answer to use instead of showing the dialog
    // is given ("yes" for "output-warnings", else "cancel"). Outside one (none): none.
    static std::optional<std::string> Quiet(QuietMessages* quiet, const std::string& id, const std::string& text);

    // A new, not yet shown dialog window registered under the id; fails with "Это окно уже открыто."
    // while a visible window with that id is open in the context.
    static std::unique_ptr<DialogWindow> Create(
        UiContext& context, const std::string& id, const std::string& title, int width, int height);

    // Lays the dialog out: the content in a scroller over a footer of the actions (leading ones at
    // the left, the rest at the right), sized to the content and kept on the owner's screen while
    // open. The actions are taken by the window.
    static void Compact(UiContext& context, QWidget* owner, DialogWindow& window, const std::string& id,
        const std::string& title, QWidget* content, const std::vector<QPushButton*>& actions, int contentWidth,
        QWidget* focus = nullptr, const std::optional<std::vector<QPushButton*>>& leading = std::nullopt);

    // The message body over the caller's label, which holds the text but is never seen: an icon by
    // kind, the headline, explanation and details of the label's text (again whenever it changes),
    // and the "Подробнее" block when details are given.
    static QWidget* Body(UiContext& context, QLabel* label, const std::string& kind, const std::string& details);
    // The collapsible details block: the "message.details" button over a hidden box of the text.
    static QWidget* Details(UiContext& context, const std::string& text);
    static MessageParts Split(const QString& text);

    // Shows the text with one closing button and completes when the box closes. While a message box
    // is open in the context the text joins it instead (after a blank line, unless already shown)
    // and the call completes when that box closes.
    static QCoro::Task<> Message(UiContext& context, QWidget* owner, std::string text,
        std::optional<std::string> title, std::string closeCaption, QuietMessages* quiet = nullptr);
    // Shows a failure's user text with its details behind "Подробнее" and completes when the box
    // closes. Without details, or while a message box is open, it is a Message ("Понятно").
    static QCoro::Task<> Failure(UiContext& context, QWidget* owner, std::string text, std::string details,
        std::optional<std::string> title = std::nullopt);
    // Failure with R::Error of the failure and its ErrorDetails.
    static QCoro::Task<> Error(UiContext& context, QWidget* owner, std::exception_ptr failure,
        std::optional<std::string> title = std::nullopt);
    // Nothing for a failure with finished user text; a coded error's code (and field) when its code
    // has no text of its own; otherwise the advice to save a support report. Never fails.
    static std::string ErrorDetails(const std::exception_ptr& failure);
    // Asks the question and completes with the id of the chosen answer; "cancel" when the dialog is
    // closed without one.
    static QCoro::Task<std::string> Choice(UiContext& context, QWidget* owner, std::string id,
        std::string title, std::string message, std::vector<DialogAnswer> answers,
        QuietMessages* quiet = nullptr);

    // Asks to go ahead with the accept button beside "Отмена" (title "Подтверждение" unless given);
    // true only when the accept button was chosen.
    static QCoro::Task<bool> Confirm(UiContext& context, QWidget* owner, std::string id, std::string text,
        std::string acceptCaption, std::optional<std::string> title = std::nullopt);

private:
    // The "message" box: the text in a body of the kind with the details, over the extra actions
    // and one closing button; completes when it closes.
    static QCoro::Task<> Box(UiContext& context, QWidget* owner, std::string title, std::string text,
        std::string kind, std::string details, std::string closeCaption, std::vector<QPushButton*> extraActions = {});
};

}
