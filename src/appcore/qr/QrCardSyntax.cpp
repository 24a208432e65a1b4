// The vCard line syntax: value escaping, structured parts, property parts with quoted
// parameters, and the words of a telephone's types.
#include "appcore/qr/QrTemplates.h"

#include "appcore/qr/QrText.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <array>

namespace Tamsel {

namespace {

// Quotes around a parameter value go, all of them, once the value begins or ends with one.
std::string WithoutQuotes(std::string_view value)
{
    if (!value.starts_with('"') && !value.ends_with('"')) {
        return std::string(value);
    }
    const auto first = value.find_first_not_of('"');
    // A value made only of quotes is empty.
    if (first == std::string_view::npos) {
        return "";
    }
    return std::string(value.substr(first, value.find_last_not_of('"') - first + 1));
}

// One row of the telephone type table. The word must be in lower case, because ShownType lowers
// its input before the lookup; an empty shown text hides the type.
struct TypeWord {
    std::string_view word;
    std::string_view shown;
};

// "pref" and "voice" say nothing a person needs, so they show as nothing.
constexpr std::array<TypeWord, 8> TypeWords = {{
    {"cell", "мобильный"},
    {"mobile", "мобильный"},
    {"home", "домашний"},
    {"work", "рабочий"},
    {"fax", "факс"},
    {"pager", "пейджер"},
    {"pref", ""},
    {"voice", ""},
}};

std::string ShownType(std::string_view word)
{
    const std::string lower = QrText::AsciiLower(WhiteSpaceText::Trim(word));
    const auto found = std::ranges::find(TypeWords, lower, &TypeWord::word);
    // An unknown type is shown as its own word in lower case.
    return found == TypeWords.end() ? lower : std::string(found->shown);
}

// The words a piece after the name contributes: the values of "type=", or a bare old-style type.
std::vector<std::string> TypeWordsOf(std::string_view piece)
{
    if (!QrText::StartsWithNoCase(piece, "type=")) {
        // Other parameters, such as "VALUE=uri", contain "=" and contribute no words; a bare
        // "CELL" is a word itself.
        return piece.find('=') == std::string_view::npos ? std::vector<std::string>{std::string(piece)}
                                                         : std::vector<std::string>{};
    }
    std::vector<std::string> words(1);
    // Quotes go before the split, so "work,voice" in quotes still gives two words. The 5 is the
    // length of "type=".
    for (const char c : WithoutQuotes(piece.substr(5))) {
        if (c == ',') {
            words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    return words;
}

}

// Puts a backslash before backslashes, semicolons and commas, and turns LF or CR LF into the two
// characters "\n"; a lone CR is copied. CardUnescape reverses this, except that every escaped line
// break comes back as a plain LF.
std::string QrTemplates::CardEscape(std::string_view value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (std::size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        if (c == '\\' || c == ';' || c == ',') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\n' || (c == '\r' && at + 1 < value.size() && value[at + 1] == '\n')) {
            escaped += "\\n";
            // Steps over the LF of a CR LF pair, which would otherwise be escaped as a second line
            // break.
            at += c == '\r' ? 1 : 0;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Works left to right and consumes two characters per escape, so an escaped backslash followed by
// "n" stays a backslash and "n" instead of becoming a line break. A single backslash at the very
// end is kept.
std::string QrTemplates::CardUnescape(std::string_view value)
{
    std::string plain;
    plain.reserve(value.size());
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] == '\\' && at + 1 < value.size()) {
            const char next = value[++at];
            plain += next == 'n' || next == 'N' ? '\n' : next;
        } else {
            plain += value[at];
        }
    }
    return plain;
}

// Splits at unescaped semicolons and leaves the parts escaped, so joining them with ";" gives the
// same text again: "a\;b;c" has the parts "a\;b" and "c". There is at least one part even for an
// empty value, which WriteOrganisation needs to set parts[0].
std::vector<std::string> QrTemplates::CardParts(std::string_view value)
{
    std::vector<std::string> parts(1);
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] == '\\' && at + 1 < value.size()) {
            parts.back() += value.substr(at, 2);
            ++at;
        } else if (value[at] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += value[at];
        }
    }
    return parts;
}

// Finds the next separator outside double quotes. Quoting is counted from start, so start must
// itself lie outside quotes; CardTagParts meets this by going on right after a separator found
// here. An unclosed quote hides all separators after it.
std::size_t QrTemplates::TagSeparator(std::string_view line, char character, std::size_t start)
{
    bool quoted = false;
    for (std::size_t at = start; at < line.size(); ++at) {
        if (line[at] == '"') {
            quoted = !quoted;
        } else if (line[at] == character && !quoted) {
            return at;
        }
    }
    return std::string_view::npos;
}

// Splits at the first colon outside quotes; later colons belong to the value, as in a web address.
// A line without such a colon, or starting with it, gives two empty strings, which callers
// recognise by the empty first one.
std::pair<std::string, std::string> QrTemplates::CardLine(std::string_view line)
{
    const auto colon = TagSeparator(line, ':', 0);
    if (colon == std::string_view::npos || colon == 0) {
        return {};
    }
    return {std::string(line.substr(0, colon)), std::string(line.substr(colon + 1))};
}

// The first piece is the property name with its group, the others are parameters with their quotes
// still on. At least one piece is returned, so callers may use front().
std::vector<std::string> QrTemplates::CardTagParts(std::string_view propertyPart)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (auto semicolon = TagSeparator(propertyPart, ';', start); semicolon != std::string_view::npos;
         semicolon = TagSeparator(propertyPart, ';', start)) {
        pieces.emplace_back(propertyPart.substr(start, semicolon - start));
        start = semicolon + 1;
    }
    pieces.emplace_back(propertyPart.substr(start));
    return pieces;
}

// The first matching parameter wins, in any letter case. An absent parameter and an empty one both
// give an empty string.
std::string QrTemplates::Parameter(std::string_view propertyPart, std::string_view name)
{
    const std::vector<std::string> pieces = CardTagParts(propertyPart);
    const std::string prefix = std::string(name) + "=";
    // Piece 0 is the property name, not a parameter.
    for (std::size_t index = 1; index < pieces.size(); ++index) {
        if (QrText::StartsWithNoCase(pieces[index], prefix)) {
            return WithoutQuotes(std::string_view(pieces[index]).substr(prefix.size()));
        }
    }
    return "";
}

// Decides both how ReadProperty takes a telephone and how WriteTelephone writes it, so the two
// stay in step.
bool QrTemplates::PhoneUri(std::string_view propertyPart)
{
    return QrText::EqualsNoCase(Parameter(propertyPart, "VALUE"), "uri");
}

// Group first, language second, either possibly empty. Both are upper-cased so that an N and an FN
// line match whatever their letter case.
std::pair<std::string, std::string> QrTemplates::NameContext(std::string_view propertyPart)
{
    const std::string name = CardTagParts(propertyPart).front();
    return {QrText::AsciiUpper(QrText::CardGroup(name)), QrText::AsciiUpper(Parameter(propertyPart, "LANGUAGE"))};
}

// Builds the label text for a telephone: "TEL;TYPE=CELL,VOICE;TYPE=work" gives "мобильный,
// рабочий". Empty when no type is worth showing, and PhoneFields then uses its plain label.
std::string QrTemplates::PhoneType(std::string_view propertyPart)
{
    const std::vector<std::string> pieces = CardTagParts(propertyPart);
    std::vector<std::string> shown;
    for (std::size_t index = 1; index < pieces.size(); ++index) {
        for (const std::string& word : TypeWordsOf(pieces[index])) {
            std::string type = ShownType(word);
            // Compared by the shown text, so "cell" and "mobile" together appear once.
            if (!type.empty() && std::ranges::find(shown, type) == shown.end()) {
                shown.push_back(std::move(type));
            }
        }
    }
    std::string joined;
    for (const std::string& type : shown) {
        joined += (joined.empty() ? "" : ", ") + type;
    }
    return joined;
}

}
