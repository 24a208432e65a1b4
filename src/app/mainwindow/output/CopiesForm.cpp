// The copies form over the program's value form.
#include "mainwindow/output/CopiesForm.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "toolkit/dialogs/valueforms/ValueForms.h"

#include <charconv>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// The form's JSON is reduced to the text under "copies", and Read turns it into a number both
// while the form is being checked and after it is accepted, so the two cannot disagree. A missing
// or non-string value becomes empty text, which Read refuses.
std::string TypedCopies(const Json& values)
{
    const auto found = values.find("copies");
    return found != values.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Made outside the coroutine: g++ 12 mishandles capturing lambdas and braced lists written in one.
std::vector<ValueField> CopiesFields() { return {{"copies", "Копии", "text"}}; }

Json InitialCopies() { return Json {{"copies", "1"}}; }

ValueForms::Validator CopiesCheck(std::int32_t most)
{
    return [most](const Json& values) { CopiesForm::Read(TypedCopies(values), most); };
}

}

std::int32_t CopiesForm::Read(const std::string& text, std::int32_t most)
{
    std::int32_t copies = 0;
    // Needed because from_chars by itself would take a minus sign. "007" passes as 7, while "+5"
    // and " 5" fail here, and a number too big for 32 bits fails through the error code.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), copies);
    if (!digits || error != std::errc() || end != text.data() + text.size() || copies < 1 || copies > most) {
        throw InvalidDataError("Число копий должно быть целым числом 1–" + std::to_string(most));
    }
    return copies;
}

QCoro::Task<std::optional<std::int32_t>> CopiesForm::Ask(UiContext& context, QWidget* owner, std::int32_t most)
{
    const std::optional<Json> edited
        = co_await ValueForms::Edit(context, owner, "print-copies", "Печать этикетки", InitialCopies(), CopiesFields(), CopiesCheck(most));
    // Cancelling gives no value rather than zero.
    if (!edited) {
        co_return std::nullopt;
    }
    co_return Read(TypedCopies(*edited), most);
}

}
