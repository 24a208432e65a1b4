// The block's texts of a variable.
#include "datapanel/variables/VariableTexts.h"

#include "core/json/ValueRules.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// Each element's text or barcode value that is a string, in order.
template <typename Visit>
void EachSlotText(const Json& document, Visit&& visit)
{
    // A missing or non-array "elements" means no visits, so ObjectsUsingField returns an empty
    // list and UseCounts leaves its counts at zero.
    const auto elements = document.find("elements");
    if (elements == document.end() || !elements->is_array()) {
        return;
    }
    for (const Json& element : *elements) {
        // An element that isn't an object is skipped before Slot reads it. With no slot, value
        // becomes the element's own end(), so the test below also covers that case.
        const std::optional<std::string_view> slot = element.is_object() ? DocumentFields::Slot(element) : std::nullopt;
        const auto value = slot ? element.find(*slot) : element.end();
        if (value != element.end() && value->is_string()) {
            visit(element, value->get_ref<const std::string&>());
        }
    }
}

// A placeholder's start as JSON holds it: NaN is 0, anything at or past 2^63 the largest number.
std::int64_t PlaceholderStart(const Json& variable)
{
    const auto found = variable.find("start");
    if (found == variable.end() || !found->is_number()) {
        return 0;
    }
    // Integers are handled apart from doubles because a double can't hold every 64-bit integer
    // exactly. An unsigned 9223372036854775808 is one past the signed range and is clamped to
    // 9223372036854775807.
    if (found->is_number_integer()) {
        return found->is_number_unsigned() && found->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())
            ? std::numeric_limits<std::int64_t>::max()
            : found->get<std::int64_t>();
    }
    const double start = found->get<double>();
    if (std::isnan(start)) {
        return 0;
    }
    // The bound is written as 2^63, which a double holds exactly, while the largest int64 has no
    // exact double. Casting an out-of-range double is undefined, so both ends are settled before
    // the cast.
    if (start >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // The cast drops the fraction toward zero: 41.9 gives 41 and -2.7 gives -2.
    return start <= -9223372036854775808.0 ? std::numeric_limits<std::int64_t>::min() : static_cast<std::int64_t>(start);
}

// Only the id is compared, so a changed copy of a listed variable still counts as being in the
// document.
bool InDocument(const Json& document, const std::string& id)
{
    for (const Json& variable : DocumentFields::List(document)) {
        if (ValueRules::S(variable, "id") == id) {
            return true;
        }
    }
    return false;
}

}

std::string VariableTexts::FormatTitle(std::string_view pattern)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> titles {{{"dd.MM.yyyy", "ДД.ММ.ГГГГ"},
        {"dd.MM.yy", "ДД.ММ.ГГ"}, {"d MMMM yyyy", "Д месяц ГГГГ"}, {"MM.yyyy", "ММ.ГГГГ"}, {"yyyy-MM-dd", "ГГГГ-ММ-ДД"},
        {"yyMMdd", "ГГММДД (для GS1)"}, {"HH:mm", "ЧЧ:ММ"}, {"HH:mm:ss", "ЧЧ:ММ:СС"}}};
    // Whole patterns are compared, so "dd.MM.yy" can't match the start of "dd.MM.yyyy" and the
    // table's order doesn't matter.
    for (const auto& [known, title] : titles) {
        if (known == pattern) {
            return std::string(title);
        }
    }
    return std::string(pattern);
}

std::string VariableTexts::UnitTitle(std::string_view unit)
{
    if (unit == "days") {
        return "дней";
    }
    if (unit == "months") {
        return "месяцев";
    }
    return unit == "years" ? "лет" : std::string(unit);
}

std::string VariableTexts::VariableValue(
    const Json& document, const Json& variable, DocumentFields::Time time, const ShownCounter& shown)
{
    // The call to shown is inside the try as well, so a counter number that can't be read ends in
    // the dash too. An exception of another kind, such as std::bad_alloc, goes on to the caller.
    try {
        if (DocumentFields::IsCounter(variable)) {
            // A counter in the document also falls back to its start when the caller passes an
            // empty shown function.
            const bool stored = InDocument(document, ValueRules::S(variable, "id"));
            return DocumentFields::CounterText(variable, stored && shown ? shown(variable) : PlaceholderStart(variable));
        }
        return DocumentFields::Value(variable, time);
    } catch (const std::invalid_argument&) {
    } catch (const std::runtime_error&) {
        // Invalid data, bad formats and unreadable counter files all come as runtime errors.
    }
    // Reached only through the handlers, as both paths of the try return.
    return "—";
}

std::vector<std::string> VariableTexts::ObjectsUsingField(const Json& document, const Json& variable)
{
    std::vector<std::string> ids;
    const std::string token = DocumentFields::Token(ValueRules::S(variable, "name"));
    EachSlotText(document, [&](const Json& element, const std::string& text) {
        // A plain substring search, so an element is listed once however often its text repeats
        // the token.
        if (text.find(token) != std::string::npos) {
            ids.push_back(ValueRules::S(element, "id"));
        }
    });
    return ids;
}

std::vector<int> VariableTexts::UseCounts(const Json& document, const std::vector<std::reference_wrapper<const Json>>& variables)
{
    // Tokens are built once, before the pass, and share their index with variables and counts.
    std::vector<std::string> tokens;
    tokens.reserve(variables.size());
    for (const Json& variable : variables) {
        tokens.push_back(DocumentFields::Token(ValueRules::S(variable, "name")));
    }
    std::vector<int> counts(variables.size(), 0);
    EachSlotText(document, [&](const Json&, const std::string& text) {
        // Most texts of a crowded label hold no token at all.
        if (text.find('{') == std::string::npos) {
            // This shortcut relies on every token containing "{"; a token form without it would
            // never be counted.
            return;
        }
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            // Adds one per element, not per occurrence. With three variables, a text holding the
            // first token twice and the third once adds 1, 0, 1.
            counts[i] += text.find(tokens[i]) != std::string::npos ? 1 : 0;
        }
    });
    return counts;
}

}
