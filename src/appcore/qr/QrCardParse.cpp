// A vCard read back into the "contact" template's values, with the hidden entries that let the
// card be written again with only its changed lines rewritten.
#include "appcore/qr/QrTemplates.h"

#include "appcore/qr/QrText.h"

#include <optional>

namespace Tamsel {

namespace {

using Values = QrTemplates::Values;

// Turns the text of a vCard into a flat map of values, plus entries that tie them to their lines.
// ParseCard unfolds the text and passes the lines in order to ReadProperty, which fills the map
// and notes the N and FN lines in CardReading. The FN line can be chosen only after that loop,
// since it depends on the last N line. The ".original" copies come after the first name may have
// been filled from FN, because CardWriter compares against them to find what changed.
std::string ReplacedEverywhere(std::string text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would never
    // end.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Folded lines joined again: a line break followed by a space or a tab continues the line.
std::vector<std::string> UnfoldedLines(std::string_view text)
{
    // Line ends become "\n" first, so the two fold patterns below match either kind of line break.
    std::string unfolded = ReplacedEverywhere(std::string(text), "\r\n", "\n");
    unfolded = ReplacedEverywhere(std::move(unfolded), "\n ", "");
    unfolded = ReplacedEverywhere(std::move(unfolded), "\n\t", "");
    // Trailing breaks would leave an empty last line, and CardWriter puts added lines before the
    // last one, which has to be "END:VCARD".
    while (unfolded.ends_with('\n')) {
        unfolded.pop_back();
    }
    std::vector<std::string> lines;
    std::string_view rest = unfolded;
    for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    // Runs even for empty text, so there is at least one line.
    lines.emplace_back(rest);
    return lines;
}

// The property's name without its group, upper-cased.
std::string PropertyName(std::string_view propertyPart)
{
    const std::string name = QrTemplates::CardTagParts(propertyPart).front();
    return QrText::AsciiUpper(std::string_view(name).substr(QrText::CardGroup(name).size()));
}

std::string UnescapedPart(std::string_view value, std::size_t index)
{
    // Split first, unescape second: in "a\;b;c" part 0 is "a;b", while the other order would cut
    // it at the escaped semicolon. An index past the end gives an empty string.
    const std::vector<std::string> parts = QrTemplates::CardParts(value);
    return index < parts.size() ? QrTemplates::CardUnescape(parts[index]) : "";
}

// What ParseCard needs across lines beyond the values themselves. The nameTag is the part before
// the colon of the last N line, unset without one; formattedLines holds indexes into lines, in
// ascending order.
struct CardReading {
    std::vector<std::string> lines;
    std::optional<std::string> nameTag;
    std::vector<std::size_t> formattedLines;
};

// When a property repeats, the last line wins, and its value and ".line" index are overwritten
// together so they stay a pair. Telephones differ: each TEL line gets a key of its own.
void ReadProperty(Values& values, CardReading& card, std::size_t index, int& telephones)
{
    const auto [propertyPart, value] = QrTemplates::CardLine(card.lines[index]);
    // Lines without a property part yield no value, but they stay in "card" and so survive an
    // edit.
    if (propertyPart.empty()) {
        return;
    }
    const std::string name = PropertyName(propertyPart);
    const std::string line = std::to_string(index);
    if (name == "N") {
        card.nameTag = propertyPart;
        // Kept whole and still escaped, so WriteName can replace parts 0 and 1 and leave the
        // others as they were.
        values["structured"] = value;
        values["structured.line"] = line;
        values["last"] = UnescapedPart(value, 0);
        values["first"] = UnescapedPart(value, 1);
    } else if (name == "FN") {
        card.formattedLines.push_back(index);
    } else if (name == "VERSION") {
        values["version"] = value;
    } else if (name == "ADR") {
        values["address.line"] = line;
        values["addressParts"] = value;
        // Part 2 of ADR is the street; WriteAddress puts the edited address back into the same
        // part.
        values["address"] = UnescapedPart(value, 2);
    } else if (name == "TEL") {
        // Three TEL lines give "phone", "phone1" and "phone2". The numbering must have no gaps,
        // because PhoneFields stops at the first missing key.
        const std::string key = telephones == 0 ? "phone" : "phone" + std::to_string(telephones);
        ++telephones;
        // A URI is taken as it stands, since TelephoneUri also writes it back without escaping.
        values[key] = QrTemplates::PhoneUri(propertyPart) ? value : QrTemplates::CardUnescape(value);
        values[key + ".tag"] = propertyPart;
        values[key + ".line"] = line;
    } else if (name == "ORG") {
        values["org.line"] = line;
        values["orgParts"] = value;
        values["org"] = UnescapedPart(value, 0);
    } else if (name == "TITLE" || name == "EMAIL" || name == "URL") {
        const std::string key = QrText::AsciiLower(name);
        values[key] = QrTemplates::CardUnescape(value);
        values[key + ".line"] = line;
    }
}

std::pair<std::string, std::string> FormattedContext(const CardReading& card, std::size_t line)
{
    return QrTemplates::NameContext(QrTemplates::CardLine(card.lines[line]).first);
}

// The FN line that names the N line: same group and language, else same group without a language.
std::optional<std::size_t> ChosenFormattedLine(const CardReading& card)
{
    if (!card.nameTag) {
        return card.formattedLines.empty() ? std::nullopt : std::optional(card.formattedLines.back());
    }
    const auto context = QrTemplates::NameContext(*card.nameTag);
    // Searched backwards, so the last of several fitting lines wins, as with repeated properties
    // in ReadProperty.
    for (auto line = card.formattedLines.rbegin(); line != card.formattedLines.rend(); ++line) {
        if (FormattedContext(card, *line) == context) {
            return *line;
        }
    }
    // Without a language on N, the loop above has already tried the same group without a language.
    if (context.second.empty()) {
        return std::nullopt;
    }
    for (auto line = card.formattedLines.rbegin(); line != card.formattedLines.rend(); ++line) {
        const auto [group, language] = FormattedContext(card, *line);
        if (group == context.first && language.empty()) {
            return *line;
        }
    }
    // No match although FN lines may exist: ParseCard then prepares a tag for a new line, so an FN
    // of another group or language is not overwritten.
    return std::nullopt;
}

// An FN line to add beside the N line, in its group and language, as written.
std::string NewFormattedTag(std::string_view nameTag)
{
    const std::string name = QrTemplates::CardTagParts(nameTag).front();
    const std::string language = QrTemplates::Parameter(nameTag, "LANGUAGE");
    // "N;LANGUAGE=ru" gives "FN;LANGUAGE=ru".
    return std::string(QrText::CardGroup(name)) + "FN" + (language.empty() ? "" : ";LANGUAGE=" + language);
}

}

QrTemplates::Values QrTemplates::ParseCard(std::string_view text)
{
    CardReading card;
    card.lines = UnfoldedLines(text);
    Values values;
    // The presence of "card" is what puts CardWriter into editing mode. It holds the unfolded
    // lines, so splitting it at "\r\n" again gives the indexes stored in the ".line" entries.
    values["card"] = QrText::Joined(card.lines, "\r\n");
    int telephones = 0;
    for (std::size_t index = 0; index < card.lines.size(); ++index) {
        ReadProperty(values, card, index, telephones);
    }

    const std::optional<std::size_t> formatted = ChosenFormattedLine(card);
    if (formatted) {
        values["formatted.line"] = std::to_string(*formatted);
    } else if (card.nameTag) {
        values["newFormattedTag"] = NewFormattedTag(*card.nameTag);
    }
    // A card named only by its FN line shows that name as the first name.
    if (!card.formattedLines.empty() && F(values, "last").empty() && F(values, "first").empty()) {
        // FN lines may exist with none chosen for the N line; the last one then supplies the name
        // shown.
        const std::size_t line = formatted.value_or(card.formattedLines.back());
        const std::string name = CardUnescape(CardLine(card.lines[line]).second);
        // A card whose FN only repeats the company keeps its first name empty.
        if (name != F(values, "org")) {
            values["first"] = name;
        }
    }

    // Absent fields get an empty original, so Due turns true once something is typed there.
    for (const Field& field : Find("contact").Fields) {
        values[field.Key + ".original"] = F(values, field.Key);
    }
    // Adds the numbered telephones, which the template's own field list lacks.
    for (const Field& field : PhoneFields(values)) {
        values[field.Key + ".original"] = F(values, field.Key);
    }
    // Without an FN line the entry stays absent and reads as empty, so WriteFormattedName adds an
    // FN as soon as there is a name to show.
    if (!card.formattedLines.empty()) {
        values["parsedName"] = QrText::CardDisplayName(values);
    }
    return values;
}

}
