// The hidden columns of stored tables: the file's check, the stored choice and what stays offered.
#include "appcore/sources/HiddenColumnsFile.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Checks and edits a JSON document that maps a table id to an array of hidden column names, and
// works out which columns remain offered. Validate is strict and throws, whereas the readers
// tolerate a wrong shape and treat it as nothing hidden. Visible and VisibleIn differ only in
// where the hidden names come from; both end in Shown, which holds the filtering and the fallback.
// Sets of string_view borrow their text, so the source strings must outlive them.
std::vector<std::string> DistinctColumnNames(const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    std::unordered_set<std::string_view> seen;
    kept.reserve(names.size());
    for (const std::string& name : names) {
        if (seen.insert(name).second) {
            kept.push_back(name);
        }
    }
    return kept;
}

}

// Anything wrong with the root, its keys or the version reports UnknownVersion; only after version
// 1 is confirmed does a bad "hidden" report Damaged.
void HiddenColumnsFile::Validate(const Json& document)
{
    if (!document.is_object()) {
        throw InvalidDataError(UnknownVersion);
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "version" && key != "hidden") {
            throw InvalidDataError(UnknownVersion);
        }
    }
    const auto version = document.find("version");
    // The type is tested before the value is read, so "1" as a string or 1.0 is rejected too.
    if (version == document.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1) {
        throw InvalidDataError(UnknownVersion);
    }
    const auto hidden = document.find("hidden");
    if (hidden == document.end() || !hidden->is_object()) {
        throw InvalidDataError(Damaged);
    }
    for (const auto& [id, names] : hidden->items()) {
        // An empty array passes, since all_of holds for no elements.
        if (!names.is_array() || !std::ranges::all_of(names, [](const Json& name) { return name.is_string(); })) {
            throw InvalidDataError(Damaged);
        }
    }
}

Json HiddenColumnsFile::Empty()
{
    return Json {{"version", 1}, {"hidden", Json::object()}};
}

std::vector<std::string> HiddenColumnsFile::Hidden(const Json& document, const std::string& id)
{
    std::vector<std::string> names;
    const auto hidden = document.find("hidden");
    if (hidden == document.end() || !hidden->is_object()) {
        return names;
    }
    const auto found = hidden->find(id);
    if (found == hidden->end() || !found->is_array()) {
        return names;
    }
    for (const Json& name : *found) {
        if (name.is_string()) {
            names.push_back(name.get<std::string>());
        }
    }
    return names;
}

void HiddenColumnsFile::SetHidden(Json& document, const std::string& id, const std::vector<std::string>& names)
{
    // Indexing creates a missing "hidden" as null, which the next test turns into an object.
    Json& hidden = document["hidden"];
    if (!hidden.is_object()) {
        hidden = Json::object();
    }
    const std::vector<std::string> distinct = DistinctColumnNames(names);
    if (distinct.empty()) {
        // An empty choice leaves no empty array behind; erasing an id that isn't there does
        // nothing.
        hidden.erase(id);
        return;
    }
    hidden[id] = distinct;
}

std::vector<std::string> HiddenColumnsFile::Visible(const std::vector<std::string>& hidden, const std::vector<std::string>& columns)
{
    return Shown(std::unordered_set<std::string_view>(hidden.begin(), hidden.end()), columns);
}

std::vector<std::string> HiddenColumnsFile::VisibleIn(
    const Json& document, const std::string& id, const std::vector<std::string>& columns)
{
    // The stored names looked at where they lie, not copied.
    std::unordered_set<std::string_view> away;
    const auto hidden = document.find("hidden");
    if (hidden != document.end() && hidden->is_object()) {
        const auto names = hidden->find(id);
        if (names != hidden->end() && names->is_array()) {
            away.reserve(names->size());
            for (const Json& name : *names) {
                if (name.is_string()) {
                    // The reference matters: a string returned by value would be a temporary,
                    // leaving the view in the set dangling.
                    away.insert(name.get_ref<const std::string&>());
                }
            }
        }
    }
    return Shown(away, columns);
}

std::vector<std::string> HiddenColumnsFile::Shown(
    const std::unordered_set<std::string_view>& away, const std::vector<std::string>& columns)
{
    std::vector<std::string> shown;
    shown.reserve(columns.size());
    std::unordered_set<std::string_view> seen;
    seen.reserve(columns.size());
    for (const std::string& column : columns) {
        // With columns A, B, A and B hidden, the first A is kept, B is skipped and the second A
        // fails the insert, giving A.
        if (!away.contains(column) && seen.insert(column).second) {
            shown.push_back(column);
        }
    }
    // If A and B are both hidden, nothing was kept, so the distinct columns A, B come back.
    return shown.empty() ? DistinctColumnNames(columns) : shown;
}

}
