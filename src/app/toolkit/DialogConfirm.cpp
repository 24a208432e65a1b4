// A question to go ahead or not: the choice dialog with the accept button and "Отмена".
#include "toolkit/Dialogs.h"

#include <utility>
#include <vector>

namespace Tamsel {

QCoro::Task<bool> Dialogs::Confirm(UiContext& context, QWidget* owner, std::string id, std::string text,
    std::string acceptCaption, std::optional<std::string> title)
{
    // Made before the co_await: g++ 12 cannot keep a char array of the expression in a coroutine frame.
    std::string shownTitle = title.value_or(std::string("Подтверждение"));
    std::vector<DialogAnswer> answers {{"accept", std::move(acceptCaption)}, {"cancel", "Отмена"}};
    const std::string answer
        = co_await Choice(context, owner, std::move(id), std::move(shownTitle), std::move(text), std::move(answers));
    co_return answer == "accept";
}

}
