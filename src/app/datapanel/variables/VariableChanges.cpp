// Settings and deletion of a label's variables.
#include "datapanel/variables/VariableChanges.h"

#include "appcore/fields/TokenText.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// Turns typed text and chosen settings into changes to a label's JSON, with no widgets and no
// state kept between calls. Typed numbers go through ReadInteger, to which ReadNumber and
// ReadStart add their own ranges. WithSetting works on its own copy of a variable, so nothing
// reaches the label until the caller hands that copy to PutBack. Delete edits the document
// directly, first the elements that hold the token and then the list of variables.
std::string_view WithoutOuterSpace(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::int64_t> ReadInteger(std::string_view text, std::int64_t lowest, std::int64_t highest)
{
    text = WithoutOuterSpace(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // std::from_chars takes a minus but no plus, so the plus is cut off by hand. Without this
        // check "+-5" would then read as -5.
        if (text.starts_with('-')) {
            return std::nullopt;
        }
    }
    std::int64_t number = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be used up: "12a" stops after 12 and gives none. A number too large
    // for 64 bits comes back as a failure, not as a wrapped value.
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || number < lowest || number > highest) {
        return std::nullopt;
    }
    return number;
}

std::int64_t Clamped(std::int64_t number, std::int64_t lowest, std::int64_t highest)
{
    return std::clamp(number, lowest, highest);
}

std::string Trimmed(std::string_view text) { return std::string(WithoutOuterSpace(text)); }


}

std::optional<std::int64_t> VariableChanges::ReadNumber(std::string_view text)
{
    return ReadInteger(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

std::optional<std::int64_t> VariableChanges::ReadStart(std::string_view text)
{
    const std::optional<std::int64_t> number
        = ReadInteger(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    // Only the top is refused: 1000000000000 gives none, while -5 passes and becomes 0 below.
    if (!number || *number > LargestStart) {
        return std::nullopt;
    }
    return std::max<std::int64_t>(*number, 0);
}

Json VariableChanges::WithSetting(Json variable, std::string_view setting, const std::string& value)
{
    // The unit is read from the variable at the moment of the call, so a new unit has to be stored
    // before the amount is fitted to it.
    const auto amountWithin = [&variable](std::int64_t amount) {
        const std::string unit = ValueRules::S(variable, "offsetUnit");
        return Clamped(amount, 0, std::min<std::int64_t>(LargestTerm, DocumentFields::MaxOffsetIn(unit)));
    };
    if (setting == ".amount") {
        // An unreadable amount becomes 0 here, and so does a negative one through the clamp.
        variable["offsetAmount"] = amountWithin(ReadNumber(value).value_or(0));
    } else if (setting == ".unit") {
        // Stored ahead of the clamp, which looks the unit up. If the new unit allowed at most 100,
        // an amount of 3000 would become 100. A missing or non-numeric amount is left as it is.
        variable["offsetUnit"] = value;
        const auto amount = variable.find("offsetAmount");
        if (amount != variable.end() && amount->is_number()) {
            variable["offsetAmount"] = amountWithin(amount->get<std::int64_t>());
        }
    } else if (setting == ".format") {
        variable["format"] = value;
    } else if (setting == ".step") {
        // Never below 1: "0" and unreadable text both give 1, and "2000000" gives 1000000.
        variable["step"] = Clamped(ReadNumber(value).value_or(1), 1, 1'000'000);
    } else if (setting == ".digits") {
        variable["digits"] = Clamped(ReadNumber(value).value_or(0), 0, 12);
    } else if (setting == ".start") {
        variable["start"] = ReadStart(value).value_or(0);
    }
    return variable;
}

bool VariableChanges::PutBack(Json& document, const Json& variable)
{
    // Indexing creates a null entry when the key is missing. The check below turns that, or
    // anything else that is not an array, into an empty list.
    Json& variables = document["variables"];
    if (!variables.is_array()) {
        variables = Json::array();
    }
    const std::string id = ValueRules::S(variable, "id");
    const auto found = std::find_if(variables.begin(), variables.end(),
        [&id](const Json& entry) { return entry.is_object() && ValueRules::S(entry, "id") == id; });
    const bool removed = found != variables.end();
    if (removed) {
        variables.erase(found);
    }
    // The copy goes to the end, not back to its old place: with A, B, C in the list, changing B
    // leaves A, C, B. A false result tells the caller that the variable is new to the label.
    variables.push_back(variable);
    return removed;
}

void VariableChanges::Delete(Json& document, const std::string& id, const std::string& token, const std::string& replacement)
{
    if (const auto elements = document.find("elements"); elements != document.end() && elements->is_array()) {
        Json kept = Json::array();
        for (Json& element : *elements) {
            const std::optional<std::string_view> slot = element.is_object() ? DocumentFields::Slot(element) : std::nullopt;
            const std::string value = slot ? ValueRules::S(element, *slot) : std::string();
            // Elements without a fillable slot, or whose value lacks the token, move over
            // untouched and in their old order.
            if (!slot || value.find(token) == std::string::npos) {
                kept.push_back(std::move(element));
                continue;
            }
            const std::string key(*slot);
            if (key == "barcodeValue") {
                element[key] = Trimmed(ReplacedEverywhere(value, token, replacement));
            } else {
                std::string text = Trimmed(ReplacedEverywhere(value, token, ""));
                // Each pass removes one space, so three in a row take two passes. The whole text
                // is searched, so double spaces that were there before the token went are
                // collapsed too.
                for (std::size_t at = text.find("  "); at != std::string::npos; at = text.find("  ")) {
                    text.erase(at, 1);
                }
                if (text.empty()) {
                    // Skipping the push is what removes the emptied text from the label.
                    continue;
                }
                element[key] = text;
            }
            kept.push_back(std::move(element));
        }
        *elements = std::move(kept);
    }
    if (const auto variables = document.find("variables"); variables != document.end() && variables->is_array()) {
        Json& list = *variables;
        list.erase(std::remove_if(list.begin(), list.end(),
                       [&id](const Json& entry) { return entry.is_object() && ValueRules::S(entry, "id") == id; }),
            list.end());
        if (list.empty()) {
            document.erase("variables");
        }
    }
}

}
