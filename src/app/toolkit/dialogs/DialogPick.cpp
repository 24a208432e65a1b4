// A pick among items: the items at the left, "Отмена" at the right.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/buttons/UButton.h"
#include "toolkit/windows/AdditionalWindows.h"

namespace Tamsel {

// Offers the caller's items as answers to a question and completes with the chosen item's id. A
// quiet scope gives its answer first, so no window is made. Otherwise Ask builds the window,
// AnswerButton ties a button to each item's Id, Compact lays them out, and the coroutine waits
// until the dialog closes.
QCoro::Task<std::string> Dialogs::Pick(UiContext& context, QWidget* owner, std::string id, std::string title,
    std::string message, std::vector<DialogAnswer> items, QuietMessages* quiet)
{
    if (auto answer = Quiet(quiet, id, message)) {
        co_return *answer;
    }
    owner = AdditionalWindows::Topmost(context, owner);
    Question question = Ask(context, id, title, message, MessageKind(message));
    // Taken before question.Window is moved from below; the move passes on the pointer, not the
    // window, so the reference still names the same object.
    DialogWindow& window = *question.Window;

    std::vector<UButton*> itemButtons;
    for (const DialogAnswer& item : items) {
        itemButtons.push_back(
            AnswerButton(context, window, id + ".actions." + item.Id, item.Caption, item.Id, "productDialogSecondary"));
    }
    std::vector<UButton*> buttons = itemButtons;
    buttons.push_back(
        AnswerButton(context, window, id + ".actions.cancel", "Отмена", "cancel", "productDialogSecondary"));
    // The items given as the leading set keep the footer in one row.
    QWidget* focus = itemButtons.empty() ? nullptr : itemButtons.front();
    Compact(context, owner, window, id, title, question.Body, buttons, 400, focus, itemButtons);
    const auto result = co_await AdditionalWindows::OpenAdditionalDialog(std::move(question.Window), owner);
    co_return result.value_or("cancel");
}

}
