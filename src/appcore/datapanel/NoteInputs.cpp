// What the data-note finders read of a label and its table.
#include "appcore/datapanel/NoteInputs.h"

#include "core/document/DocumentFields.h"
#include "core/text/InvariantCase.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <functional>

namespace Tamsel::PanelTexts::NoteInputs {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// The view points into the table's own cell, so it must not outlive the table's rows.
std::string_view RawCell(const TableData& table, std::size_t row, std::int32_t column)
{
    // ColumnIndex and NamedColumn give -1 for no column, so their result can be passed straight
    // in; the sign is tested before the cast to an unsigned index.
    if (column < 0 || row >= table.Rows().size()) {
        return {};
    }
    const TableData::Row& cells = table.Rows()[row];
    return static_cast<std::size_t>(column) < cells.size() ? std::string_view(cells[static_cast<std::size_t>(column)]) : std::string_view();
}

std::string_view Cell(const TableData& table, std::size_t row, std::int32_t column)
{
    return WhiteSpaceText::Trim(RawCell(table, row, column));
}

// The list of source rows may be shorter than the table. Past its end the position counts from 1,
// so index 4 gives "5"; widening to 64 bits comes before the addition.
std::string RowNumber(const TableData& table, std::size_t row)
{
    const TableData::Numbers& numbers = table.SourceRows();
    return std::to_string(row < numbers.size() ? static_cast<std::int64_t>(numbers[row]) : static_cast<std::int64_t>(row) + 1);
}

// The comparison is exact, case included, unlike the folded search in NamedColumn. Of two columns
// with the same name the left one is found.
std::int32_t ColumnIndex(const TableData& table, std::string_view name)
{
    const TableData::Names& columns = table.Columns();
    const auto found = std::find(columns.begin(), columns.end(), name);
    return found == columns.end() ? -1 : static_cast<std::int32_t>(found - columns.begin());
}

// Columns are the outer loop, so the leftmost column that matches wins, whatever the order of the
// words: words {"b", "a"} over columns {"a1", "b1"} give 0.
std::int32_t NamedColumn(const TableData& table, std::span<const std::string_view> words, std::span<const std::int32_t> skipped)
{
    const TableData::Names& columns = table.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A repeated name counts as the column of its first place.
        if (std::find(skipped.begin(), skipped.end(), ColumnIndex(table, columns[i])) != skipped.end()) {
            continue;
        }
        // Both sides are folded before the search, and a word may stand anywhere inside the name,
        // not only as the whole of it.
        const std::string folded = Orvane::Core::InvariantCase::Fold(columns[i]);
        if (std::any_of(words.begin(), words.end(),
                [&folded](std::string_view word) { return folded.find(Orvane::Core::InvariantCase::Fold(word)) != std::string::npos; })) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// The result is a view of the string inside the node, so it is good only while the node lives
// unchanged. An empty result does not tell a missing member from an empty one.
std::string_view Member(const Json& node, const char* key)
{
    const auto found = node.is_object() ? node.find(key) : node.end();
    return found != node.end() && found->is_string() ? std::string_view(found->get_ref<const std::string&>()) : std::string_view();
}

// Two fields bound to one column give two entries with the same index, since each has its own
// token to replace. Fields whose column is not in the table are dropped, so every Index here is
// valid for the table passed in.
std::vector<ColumnEntry> ColumnEntries(const Json& document, const TableData& table)
{
    std::vector<ColumnEntry> entries;
    for (const Json& variable : DocumentFields::List(document)) {
        if (!DocumentFields::IsColumn(variable)) {
            continue;
        }
        const std::string_view column = Member(variable, "column");
        const std::int32_t index = ColumnIndex(table, column);
        if (index >= 0) {
            entries.push_back({DocumentFields::Token(Member(variable, "name")), std::string(column), index});
        }
    }
    return entries;
}

std::vector<std::string> ColumnTokens(const Json& document)
{
    std::vector<std::string> tokens;
    for (const Json& variable : DocumentFields::List(document)) {
        if (DocumentFields::IsColumn(variable)) {
            tokens.push_back(DocumentFields::Token(Member(variable, "name")));
        }
    }
    return tokens;
}

bool HasElements(const Json& document)
{
    const auto elements = document.is_object() ? document.find("elements") : document.end();
    return elements != document.end() && elements->is_array();
}

// Each entry points at the string inside the document rather than copying it: the document must
// outlive the result and must not be changed meanwhile.
std::vector<Fillable> Fillables(const Json& document)
{
    std::vector<Fillable> fillables;
    if (!HasElements(document)) {
        return fillables;
    }
    for (const Json& element : document.at("elements")) {
        // The slot names the member of the element that holds its fillable text; without a slot
        // the lookup is skipped and the element is passed over.
        const auto slot = DocumentFields::Slot(element);
        const auto value = slot ? element.find(std::string(*slot)) : element.end();
        if (slot && value != element.end() && value->is_string()) {
            fillables.push_back({std::string(Member(element, "kind")), &value->get_ref<const std::string&>()});
        }
    }
    return fillables;
}

bool Holds(std::string_view text, std::string_view token)
{
    return text.find(token) != std::string_view::npos;
}

// One pass from left to right over the original text; an inserted value is not searched again.
// Replacing "aa" by "aab" in "aaa" gives "aaba": the match at 0 moves the search to 2, and the
// last "a" is copied as the tail.
std::string ReplaceAll(std::string_view text, std::string_view token, std::string_view value)
{
    // An empty token is found at every position and would never move the search forward, so the
    // loop would not end.
    if (token.empty()) {
        return std::string(text);
    }
    std::string replaced;
    std::size_t from = 0;
    for (std::size_t at = text.find(token); at != std::string_view::npos; at = text.find(token, from)) {
        replaced.append(text.substr(from, at - from)).append(value);
        from = at + token.size();
    }
    return replaced.append(text.substr(from));
}

// Replacements build on each other: if the cell put in for one entry holds the token of a later
// entry, that token is replaced too. The order of the entries therefore affects the result.
std::string Shown(std::string_view value, std::span<const ColumnEntry> entries, const TableData& table, std::size_t row)
{
    std::string shown(value);
    for (const ColumnEntry& entry : entries) {
        if (!Holds(shown, entry.Token)) {
            continue;
        }
        shown = ReplaceAll(shown, entry.Token, Cell(table, row, entry.Index));
    }
    return shown;
}

// For {"x", "", "x", "y"} the result is {0, -1, 0, 3}. Sorting brings equal hashes together, and
// the values themselves are then compared within each run, so a hash collision never joins
// different values.
std::vector<std::int32_t> FirstEqual(std::span<const std::string_view> values)
{
    struct Hashed {
        std::size_t Hash;
        std::int32_t Index;
    };
    std::vector<Hashed> hashed;
    hashed.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i].empty()) {
            hashed.push_back({std::hash<std::string_view> {}(values[i]), static_cast<std::int32_t>(i)});
        }
    }
    // The index breaks ties, so each run of one hash is in ascending order and the first match
    // found in it is the earliest value.
    std::sort(hashed.begin(), hashed.end(),
        [](const Hashed& a, const Hashed& b) { return a.Hash != b.Hash ? a.Hash < b.Hash : a.Index < b.Index; });
    // Empty values were not hashed, so they keep this -1.
    std::vector<std::int32_t> first(values.size(), -1);
    for (std::size_t run = 0; run < hashed.size();) {
        std::size_t end = run + 1;
        while (end < hashed.size() && hashed[end].Hash == hashed[run].Hash) {
            ++end;
        }
        // Within one hash, in ascending index: each takes the first earlier one of the same value.
        for (std::size_t i = run; i < end; ++i) {
            const auto index = static_cast<std::size_t>(hashed[i].Index);
            // Each value starts as its own first one; the loop below replaces that only when an
            // equal earlier value turns up.
            first[index] = hashed[i].Index;
            for (std::size_t j = run; j < i; ++j) {
                const auto earlier = static_cast<std::size_t>(hashed[j].Index);
                // Only entries that are themselves a first one are compared, so in a run of
                // colliding hashes each distinct value is tried once. The index test also comes
                // before the costlier text comparison.
                if (first[earlier] == hashed[j].Index && values[earlier] == values[index]) {
                    first[index] = hashed[j].Index;
                    break;
                }
            }
        }
        run = end;
    }
    return first;
}

// Works in two passes over the result of FirstEqual: count the rows of each first value, then
// collect those with two or more. The values are views of the table's cells, so the result must
// not outlive the table.
std::vector<RepeatedValue> Repeats(const TableData& table, std::int32_t column)
{
    // Only values seen twice get a list of rows, so a column of distinct values makes none.
    const std::size_t rows = table.Rows().size();
    std::vector<std::string_view> values(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        // Cells are compared trimmed, so "x" and "x " fall into one group; a cell of white space
        // alone becomes empty and is left out.
        values[row] = Cell(table, row, column);
    }
    const std::vector<std::int32_t> first = FirstEqual(values);
    // The count stands at the index of the first equal row: for {"x", "", "x", "y"} the counts are
    // {2, 0, 0, 1}.
    std::vector<std::int32_t> counts(rows, 0);
    for (const std::int32_t of : first) {
        if (of >= 0) {
            ++counts[static_cast<std::size_t>(of)];
        }
    }
    // Maps a first row to its place in the result, -1 until that group is opened. Rows are visited
    // in ascending order, which gives both the order of the groups and the order of rows within
    // each.
    std::vector<std::int32_t> kept(rows, -1);
    std::vector<RepeatedValue> repeated;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::int32_t of = first[row];
        if (of < 0 || counts[static_cast<std::size_t>(of)] < 2) {
            continue;
        }
        // A reference into kept, which does not change size here; adding to the result below does
        // not disturb it.
        std::int32_t& place = kept[static_cast<std::size_t>(of)];
        if (place < 0) {
            place = static_cast<std::int32_t>(repeated.size());
            repeated.push_back({values[row], {}});
        }
        repeated[static_cast<std::size_t>(place)].Rows.push_back(static_cast<std::int32_t>(row));
    }
    return repeated;
}

// Three texts of 3 give "a, b и c"; with 7 in all, five are joined by commas and " и ещё 2"
// follows. The remainder is total - 5, so taken must hold five texts when total is above five.
std::string ListedOf(std::span<const std::string> taken, std::size_t total)
{
    const std::size_t shown = std::min<std::size_t>({taken.size(), total, 5});
    if (shown == 0) {
        return {};
    }
    if (shown == 1 && total == 1) {
        return taken.front();
    }
    std::string listed;
    const bool more = total > 5;
    // With more to come, all shown texts are joined by commas; otherwise the last one is held back
    // to follow " и ".
    const std::size_t joined = more ? shown : shown - 1;
    for (std::size_t i = 0; i < joined; ++i) {
        listed += (i == 0 ? "" : ", ") + taken[i];
    }
    return more ? listed + " и ещё " + std::to_string(total - 5) : listed + " и " + taken[shown - 1];
}

}
