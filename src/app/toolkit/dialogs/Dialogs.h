// Every dialog of the program is made here: the dialog window under its id, the standard layout of
// content over a footer of actions, the message body, and the standard dialogs built from them.
#pragma once

#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/QuietMessages.h"

#include <QFileDialog>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace Tamsel {

class UButton;
class UiContext;
class UScroll;
class UZiver;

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
    static std::unique_ptr<DialogWindow> Create(UiContext& context, const std::string& id, const std::string& title,
        int width, int height, bool titleBar = false);

    // Lays the dialog out: the content in a scroller over a footer of the actions (leading ones at
    // the left, the rest at the right), sized to the content and kept on the owner's screen while
    // open; the focus goes to the given control, else to the first action with Primary set. The
    // actions are taken by the window.
    static void Compact(UiContext& context, QWidget* owner, DialogWindow& window, const std::string& id,
        const std::string& title, QWidget* content, const std::vector<UButton*>& actions, int contentWidth,
        QWidget* focus = nullptr, const std::optional<std::vector<UButton*>>& leading = std::nullopt);

    // A footer action's size: 28 high, its caption centred, at least 88 wide.
    static void FitAction(UButton& action);

    // A vertical scroller "<id>.rows.scroll" around a form's rows; no horizontal scrolling.
    static UScroll* FormRows(UiContext& context, const std::string& id, QWidget* rows);
    // Keeps the height of a window that is not resizable, or sizes to its content, inside the work
    // area of its screen while it is open: when it opens, moves, and when screens come or go.
    static void AttachWorkArea(QWidget& window);
    // The height limits of the work area (pixels at the scaling) less 36 for the frame, applied
    // once: the minimum height held to it, the maximum height the smaller of it and the given
    // maximum; with the cap, the "settings" window at most 640 high.
    static void FitWorkArea(QWidget& window, const QRect& workArea, double scaling, int maximumHeight, bool settingsCap);
    // The height a window may take on its screen (the primary one before it has one): the work
    // area less the frame allowance.
    static int WorkAreaRoom(const QWidget& window);
    // The window's height follows its content's and the room of its contents margins (the program's
    // own title bar), held to its minimum and maximum heights and to the room of its screen, inside
    // which a long content scrolls: when it opens and after every change of its layout while shown.
    static void HeightToContent(QWidget& window);
    // Only the close button: no minimise, no zoom, and the window class "close-only".
    static void CloseOnly(QWidget& window);
    // The window classes the title bar reads, as CloseOnly leaves them.
    static QStringList WindowClasses(const QWidget& window);

    // The message body over the caller's label, which holds the text but is never seen: an icon by
    // kind, the headline, explanation and details of the label's text (again whenever it changes),
    // and the "Подробнее" block when details are given.
    static QWidget* Body(UiContext& context, UZiver* label, const std::string& kind, const std::string& details);
    // The collapsible details block: the "message.details" button over a hidden box of the text.
    static QWidget* Details(UiContext& context, const std::string& text);
    static MessageParts Split(const QString& text);
    // The text with the items as its details part: trailing white space removed, the separator,
    // then the items one a line; the text itself without items.
    static std::string WithList(const std::string& text, const std::vector<std::string>& items);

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

    // The items as buttons at the left and "Отмена" at the right; the chosen item's id, or "cancel".
    static QCoro::Task<std::string> Pick(UiContext& context, QWidget* owner, std::string id, std::string title,
        std::string message, std::vector<DialogAnswer> items, QuietMessages* quiet = nullptr);
    // A destructive answer beside the cancel button, which is the default and has the focus; the
    // answer's id, or "cancel".
    static QCoro::Task<std::string> Careful(UiContext& context, QWidget* owner, std::string id, std::string title,
        std::string message, DialogAnswer answer, std::string cancelCaption, QuietMessages* quiet = nullptr);
    // A file picker the caller has set up, opened window-modal and awaited without a nested event
    // loop: the chosen item, none when cancelled or when the picker went away. It deletes itself.
    static QCoro::Task<std::optional<QUrl>> ChosenFile(QPointer<QFileDialog> picker);
    // The same for a picker of several files: every chosen item, none when cancelled.
    static QCoro::Task<std::vector<QUrl>> ChosenFiles(QPointer<QFileDialog> picker);
    // Asks to go ahead with the yes button beside "Отмена" (title "Подтверждение" unless given; the
    // careful form when careful); true only when the yes answer was chosen.
    static QCoro::Task<bool> Confirm(UiContext& context, QWidget* owner, std::string id, std::string message,
        std::string yesCaption, bool careful = false, std::optional<std::string> title = std::nullopt,
        QuietMessages* quiet = nullptr);

    // Checks the trimmed text of a name: an error text, or none when it is acceptable.
    using NameCheck = std::function<std::optional<std::string>(const QString& trimmed)>;
    // What a one-line text entry asks and allows.
    struct NameForm {
        std::string Title;
        std::string Label;
        std::string ConfirmCaption;
        // 0: no limit.
        int MaximumLength = 0;
        NameCheck Check;
        std::string Hint;
        int Width = 360;
        bool EmptyAllowed = false;
    };
    // The one-line entry: the field beside its label, a note under it for errors, "Отмена" and the
    // confirm button; the text as typed (not trimmed), or none when cancelled or closed.
    static QCoro::Task<std::optional<std::string>> NameEntry(
        UiContext& context, QWidget* owner, std::string id, NameForm form, std::string value);
    // The entry's wording for the dialog id (title, label, caption, limit, width) over the given title.
    static NameForm InputForm(const std::string& id, const std::string& title);
    // NameEntry with the wording of InputForm.
    static QCoro::Task<std::optional<std::string>> Input(
        UiContext& context, QWidget* owner, std::string id, std::string title, std::string value);
    // The name of a data template: as Input, with the caller's title and confirm caption.
    static QCoro::Task<std::optional<std::string>> DataTemplateName(UiContext& context, QWidget* owner,
        std::string id, std::string value, std::string title, std::string confirmCaption);

    // Nothing to resolve: true. Otherwise asks to save or discard the unsaved appearance changes:
    // true once saved or discarded, false when cancelled or when the save or discard failed (its
    // message then shown).
    static QCoro::Task<bool> ResolveDraft(UiContext& context, QWidget* owner);

    // Lays a progress window out: the status (a count "3/10" or "3 из 10" in it shows a bar) over
    // "Отмена", which runs the cancel callback. The caller shows and closes the window.
    static void Progress(UiContext& context, QWidget* owner, DialogWindow& window, const std::string& id,
        const std::string& title, UZiver* status, std::function<void()> cancel);
    // The share done of a status's count, 0 for a total of 0 or less; none without a count.
    static std::optional<double> ProgressShare(const QString& status);

private:
    // The "message" box: the text in a body of the kind with the details, over the extra actions
    // and one closing button; completes when it closes.
    static QCoro::Task<> Box(UiContext& context, QWidget* owner, std::string title, std::string text,
        std::string kind, std::string details, std::string closeCaption, std::vector<UButton*> extraActions = {});
    // The question window with its hidden message label, and the body of the kind over it.
    struct Question {
        std::unique_ptr<DialogWindow> Window;
        QWidget* Body = nullptr;
    };
    static Question Ask(UiContext& context, const std::string& id, const std::string& title,
        const std::string& message, const std::string& kind);
    // A footer button of the role (Primary set for "primary") that answers the dialog with the id.
    static UButton* AnswerButton(UiContext& context, DialogWindow& window, const std::string& elementId,
        const std::string& caption, const std::string& answer, const std::string& role);
};

}
