// A question with named answers.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/buttons/UButton.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <algorithm>

namespace Tamsel {
namespace {

// Only the start of the caption counts, and case matters: a careful word further along in the
// caption does not make the answer careful.
bool IsCareful(const DialogAnswer& answer)
{
    return std::ranges::any_of(Dialogs::CarefulWords(),
        [&answer](std::string_view word) { return answer.Caption.starts_with(word); });
}

// The checks run in order of precedence. A careful answer gives "warning" even under a title that
// reads as an error; next an error title wins, and only then does the message decide.
std::string ChoiceKind(const std::string& title, const std::string& message, const std::vector<DialogAnswer>& answers)
{
    if (std::ranges::any_of(answers, IsCareful)) {
        return "warning";
    }
    return Dialogs::MessageKind(title) == "error" ? "error" : Dialogs::MessageKind(message);
}

// The cancel answers, then the others, then the default answer, each group in the given order:
// Compact puts the default at the right before cancel and a third answer at the left.
std::vector<const DialogAnswer*> ButtonOrder(const std::vector<DialogAnswer>& answers, const std::string* defaultId)
{
    // For the answers save, discard and cancel with save as the default, the groups are 2, 1 and
    // 0, so the order becomes cancel, discard, save. The sort is stable to keep the given order
    // inside a group.
    const auto group = [defaultId](const DialogAnswer* answer) {
        if (answer->Id == "cancel") {
            return 0;
        }
        return defaultId && answer->Id == *defaultId ? 2 : 1;
    };
    std::vector<const DialogAnswer*> order;
    // The result points into answers, so that vector must neither change nor go away while the
    // order is in use.
    for (const auto& answer : answers) {
        order.push_back(&answer);
    }
    std::ranges::stable_sort(order, {}, group);
    return order;
}

}

// The texts and answers are taken by value because the coroutine suspends while the dialog is
// open, and references to a caller's temporaries could dangle by then. The context is a reference
// and must outlive the wait.
QCoro::Task<std::string> Dialogs::Choice(UiContext& context, QWidget* owner, std::string id, std::string title,
    std::string message, std::vector<DialogAnswer> answers, QuietMessages* quiet)
{
    // An answer from Quiet ends the call before any window is made.
    if (auto answer = Quiet(quiet, id, message)) {
        co_return *answer;
    }
    owner = AdditionalWindows::Topmost(context, owner);
    Question question = Ask(context, id, title, message, ChoiceKind(title, message, answers));
    DialogWindow& window = *question.Window;

    // The default is the first answer that is not "cancel". When there is none, defaultId stays
    // null and no button becomes primary.
    const auto firstNamed = std::ranges::find_if(answers, [](const DialogAnswer& answer) { return answer.Id != "cancel"; });
    const std::string* defaultId = firstNamed == answers.end() ? nullptr : &firstNamed->Id;
    std::vector<UButton*> buttons;
    for (const DialogAnswer* answer : ButtonOrder(answers, defaultId)) {
        const bool primary = defaultId && answer->Id == *defaultId;
        buttons.push_back(AnswerButton(context, window, id + ".actions." + answer->Id, answer->Caption, answer->Id,
            primary ? "primary" : "productDialogSecondary"));
    }
    Compact(context, owner, window, id, title, question.Body, buttons, id == "recovery-session" ? 380 : 400);
    const auto result = co_await AdditionalWindows::OpenAdditionalDialog(std::move(question.Window), owner);
    // A dialog closed without a result counts as "cancel", even when no answer has that id.
    co_return result.value_or("cancel");
}

}
