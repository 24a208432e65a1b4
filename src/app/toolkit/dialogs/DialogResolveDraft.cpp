// The question about unsaved appearance changes before they would be lost.
#include "toolkit/dialogs/Dialogs.h"

#include "localization/R.h"
#include "toolkit/context/UiContext.h"

#include <vector>

namespace Tamsel {

QCoro::Task<bool> Dialogs::ResolveDraft(UiContext& context, QWidget* owner)
{
    InterfaceStyles& styles = context.Styles();
    if (!styles.Dirty()) {
        co_return true;
    }
    // Built apart: g++ 12 fails on a braced list written into a call inside a coroutine.
    std::vector<DialogAnswer> answers {{"save", "Сохранить"}, {"discard", "Не сохранять"}, {"cancel", "Отмена"}};
    const std::string answer = co_await Choice(context, owner, "style-dirty", "Редактор оформления",
        "Сохранить изменения оформления?", std::move(answers));
    if (answer == "cancel") {
        co_return false;
    }
    std::optional<std::string> failure;
    try {
        if (answer == "discard") {
            styles.Discard();
        } else {
            styles.Save();
        }
    } catch (...) {
        failure = R::Error(std::current_exception());
    }
    if (failure) {
        co_await Message(context, owner, std::move(*failure), std::nullopt, "Понятно");
        co_return false;
    }
    co_return true;
}

}
