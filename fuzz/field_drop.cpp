// Fuzz target: a field dropped onto a label text. Input: parts split at the byte 0xFF (never in
// UTF-8): the text, then the column, then the names of the label's fields. It aborts when
// TextAfterDrop breaks its rule (several tokens change the text, a caption loses what lies outside
// the colon's line, well-formed UTF-8 comes back malformed), when the column refusal disagrees
// with its rule (over 256 units or a control character), when a column gives a field name the
// document would refuse, or when a drop's edit leaves the label's fields invalid.
#include "appcore/fields/FieldDrop.h"

#include "appcore/fields/ColumnField.h"
#include "appcore/fields/FieldMaking.h"
#include "appcore/fields/TextAfterDrop.h"
#include "appcore/fields/TokenText.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/Utf8Sequence.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

void Require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

bool WellFormed(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = Orvane::Core::Utf8Sequence::WellFormedLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::vector<std::string> Parts(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF) {
            parts.emplace_back();
        } else {
            parts.back().push_back(static_cast<char>(data[i]));
        }
    }
    return parts;
}

void CheckTextAfterDrop(const std::string& text, const std::vector<std::string>& tokens, const std::string& token)
{
    const Tamsel::TextDrop dropped = Tamsel::TextAfterDrop(text, tokens, token);
    const std::vector<std::string> present = Tamsel::PresentTokens(text, tokens);
    Require(dropped.Several == (present.size() > 1));
    if (dropped.Several) {
        Require(dropped.Text == text);
        return;
    }
    if (WellFormed(text) && WellFormed(token)) {
        Require(WellFormed(dropped.Text));
    }
    if (!present.empty()) {
        return;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        Require(dropped.Text == token);
        return;
    }
    const std::size_t lineEnd = std::min(text.find_first_of("\r\n", colon + 1), text.size());
    const std::string_view before = std::string_view(text).substr(0, colon + 1);
    const std::string_view after = std::string_view(text).substr(lineEnd);
    Require(dropped.Text.starts_with(before) && dropped.Text.ends_with(after));
    Require(dropped.Text.size() >= before.size() + token.size() + after.size());
    // Between the colon and the token only blanks, at least one.
    const std::string_view middle = std::string_view(dropped.Text).substr(
        before.size(), dropped.Text.size() - before.size() - token.size() - after.size());
    Require(!middle.empty() && middle.find_first_not_of(" \t") == std::string_view::npos);
    Require(std::string_view(dropped.Text).substr(before.size() + middle.size(), token.size()) == token);
}

bool RefusedByRule(std::string_view column)
{
    const std::u32string points = Orvane::Core::Utf16::CodePoints(column);
    for (const char32_t c : points) {
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) {
            return true;
        }
    }
    return Orvane::Core::Utf16::Length(column) > Tamsel::ColumnField::ColumnLimit;
}

void CheckColumnName(const std::string& column)
{
    bool refused = false;
    try {
        Tamsel::ColumnField::CheckColumn(column);
    } catch (const Tamsel::InvalidDataError& refusal) {
        Require(std::string_view(refusal.what()) == "Название столбца слишком длинное для поля этикетки.");
        refused = true;
    }
    Require(refused == RefusedByRule(column));
    const std::string name = Tamsel::ColumnField::Name(column);
    Require(DocumentFields::ValidName(name));
    Require(Orvane::Core::Utf16::Length(name) <= Tamsel::ColumnField::NameLimit);
}

Json NewElement(std::string_view kind)
{
    return {{"id", "new"}, {"kind", kind}, {"name", "Текст"}, {"text", ""}, {"xMM", 0}, {"yMM", 0}, {"widthMM", 30},
        {"heightMM", 10}};
}

// Every edit a drop makes keeps the label's fields valid.
void CheckDrop(const std::string& text, const std::string& column, const Json& fields)
{
    Json label = {{"ziver", {{"widthMM", 58}, {"heightMM", 40}}},
        {"elements", Json::array({{{"id", "t"}, {"kind", "text"}, {"name", "Подпись"}, {"text", text}}})},
        {"variables", fields}};
    for (const bool onText : {true, false}) {
        const Tamsel::ColumnDrop drop {column, text, onText ? std::optional<std::string>("t") : std::nullopt, {60, 41}};
        Tamsel::DropDecision decision;
        try {
            decision = Tamsel::DropColumn(label, drop, {nullptr, {}, NewElement});
        } catch (const Tamsel::InvalidDataError&) {
            Require(RefusedByRule(column) || fields.size() >= Tamsel::FieldMaking::FieldLimit);
            return;
        }
        if (decision.Edit) {
            Json changed = label;
            decision.Edit->Apply(changed);
            DocumentFields::Validate(changed);
            Require(DocumentFields::Uses(changed, changed["variables"].back()["name"].get<std::string>())
                || !decision.Edit->NewField);
        }
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> parts = Parts(data, size);
    const std::string& text = parts[0];
    const std::string column = parts.size() > 1 ? parts[1] : std::string();
    Json fields = Json::array();
    std::vector<std::string> tokens;
    std::set<std::string, std::less<>> names;
    for (std::size_t i = 2; i < parts.size(); ++i) {
        tokens.push_back(DocumentFields::Token(parts[i]));
        if (DocumentFields::ValidName(parts[i]) && WellFormed(parts[i]) && names.insert(parts[i]).second) {
            Json field = Tamsel::FieldMaking::NewField("column", parts[i]);
            field["column"] = parts[i];
            fields.push_back(std::move(field));
        }
    }
    CheckTextAfterDrop(text, tokens, DocumentFields::Token(column));
    if (!WellFormed(column) || !WellFormed(text)) {
        return 0;
    }
    CheckColumnName(column);
    // Tables name every column (a blank header reads as "Столбец n"), and the document refuses an
    // empty one.
    if (!column.empty()) {
        CheckDrop(text, column, fields);
    }
    return 0;
}
