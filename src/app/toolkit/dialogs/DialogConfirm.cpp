// Questions to go ahead or not: the careful question with its cancel button as the default, and the
// confirmation with the yes button beside "Отмена".
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/buttons/UButton.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <utility>
#include <vector>

namespace Tamsel {

QCoro::Task<std::string> Dialogs::Careful(UiContext& context, QWidget* owner, std::string id, std::string title,
    std::string message, DialogAnswer answer, std::string cancelCaption, QuietMessages* quiet)
{
    if (auto quietAnswer = Quiet(quiet, id, message)) {
        co_return *quietAnswer;
    }
    owner = AdditionalWindows::Topmost(context, owner);
    Question question = Ask(context, id, title, message, "warning");
    DialogWindow& window = *question.Window;

    // The destructive answer keeps the primary look, but Enter and the focus go to cancel.
    UButton* go = AnswerButton(context, window, id + ".actions." + answer.Id, answer.Caption, answer.Id, "primary");
    go->Primary = false;
    UButton* cancel
        = AnswerButton(context, window, id + ".actions.cancel", cancelCaption, "cancel", "productDialogSecondary");
    cancel->Primary = true;
    std::vector<UButton*> buttons {cancel, go};
    Compact(context, owner, window, id, title, question.Body, buttons, 400, cancel);
    const auto result = co_await AdditionalWindows::OpenAdditionalDialog(std::move(question.Window), owner);
    co_return result.value_or("cancel");
}

QCoro::Task<bool> Dialogs::Confirm(UiContext& context, QWidget* owner, std::string id, std::string message,
    std::string yesCaption, bool careful, std::optional<std::string> title, QuietMessages* quiet)
{
    // Made before the co_await: g++ 12 cannot keep a char array of the expression in a coroutine frame.
    std::string shownTitle = TitleFor(owner, title, "Подтверждение");
    DialogAnswer yes {"yes", std::move(yesCaption)};
    std::string cancelCaption = "Отмена";
    std::string answer;
    if (careful) {
        answer = co_await Careful(context, owner, std::move(id), std::move(shownTitle), std::move(message),
            std::move(yes), std::move(cancelCaption), quiet);
    } else {
        std::vector<DialogAnswer> answers {std::move(yes), {"cancel", std::move(cancelCaption)}};
        answer = co_await Choice(
            context, owner, std::move(id), std::move(shownTitle), std::move(message), std::move(answers), quiet);
    }
    co_return answer == "yes";
}

}
