// The page-range form: the program's value form with the first and last page, refused while the
// range is not one the print can take.
#include "printentry/PrintRangeForm.h"

#include "core/json/Json.h"
#include "toolkit/dialogs/valueforms/ValueForms.h"

#include <string>
#include <utility>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

PrintAdapters::FormValues Values(const Json& values)
{
    PrintAdapters::FormValues read;
    for (const char* key : {"first", "last"}) {
        const auto found = values.find(key);
        read[key] = found != values.end() && found->is_string() ? found->get<std::string>() : std::string();
    }
    return read;
}

// Made outside the coroutine: g++ 12 mishandles capturing lambdas and braced lists written in one.
std::vector<ValueField> Fields()
{
    return {{"first", "Первая страница", "text"}, {"last", "Последняя страница", "text"}};
}

Json Initial(std::int32_t count) { return Json {{"first", "1"}, {"last", std::to_string(count)}}; }

ValueForms::Validator Check(std::int32_t count)
{
    return [count](const Json& values) { PrintAdapters::PageRange(Values(values), count); };
}

}

QCoro::Task<std::optional<PrintAdapters::FormValues>> PrintRangeForm::Ask(
    UiContext& context, QWidget* owner, std::int32_t count)
{
    const std::optional<Json> edited = co_await ValueForms::Edit(
        context, owner, "print-range", "Страницы для печати", Initial(count), Fields(), Check(count));
    if (!edited) {
        co_return std::nullopt;
    }
    co_return Values(*edited);
}

}
