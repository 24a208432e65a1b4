// The contact card of the "contact" template: a new vCard, or the card read back edited in place,
// where only the lines of changed fields are rewritten and every other line stays as it was.
#include "appcore/qr/QrTemplates.h"

#include "appcore/qr/QrText.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

namespace Tamsel {

namespace {

using Values = QrTemplates::Values;

std::vector<std::string> CardLinesOf(std::string_view card)
{
    std::vector<std::string> lines;
    for (auto end = card.find("\r\n"); end != std::string_view::npos; end = card.find("\r\n")) {
        lines.emplace_back(card.substr(0, end));
        card.remove_prefix(end + 2);
    }
    lines.emplace_back(card);
    return lines;
}

// The lines of the card read back, or of a new card; lines added are kept apart until the end,
// so the indexes the ".line" entries hold stay true however many are added.
class CardWriter {
public:
    explicit CardWriter(const Values& values)
        : values_(values)
    {
        if (const std::string* card = QrText::Raw(values, "card")) {
            editing_ = true;
            lines_ = CardLinesOf(*card);
        } else {
            lines_ = {"BEGIN:VCARD", QrTemplates::F(values, "version") == "4.0" ? "VERSION:4.0" : "VERSION:3.0",
                "END:VCARD"};
        }
    }

    bool Editing() const { return editing_; }

    // New cards write every property; edited ones only what changed.
    bool Due(const std::string& key) const
    {
        return !editing_ || QrTemplates::F(values_, key) != QrTemplates::F(values_, key + ".original");
    }

    void Write(const std::string& key, std::string_view propertyPart, std::string_view value)
    {
        if (const auto line = LineOf(key)) {
            std::string own = QrTemplates::CardLine(lines_[*line]).first;
            lines_[*line] = value.empty() ? "" : (own.empty() ? std::string(propertyPart) : own) + ":" + std::string(value);
        } else if (!value.empty()) {
            added_.push_back(std::string(propertyPart) + ":" + std::string(value));
        }
    }

    // The non-empty lines, the added ones before the last ("END:VCARD").
    std::string Text() const
    {
        std::vector<std::string> lines(lines_.begin(), lines_.end() - 1);
        lines.insert(lines.end(), added_.begin(), added_.end());
        lines.push_back(lines_.back());
        std::erase_if(lines, [](const std::string& line) { return line.empty(); });
        return QrText::Joined(lines, "\r\n");
    }

private:
    // An entry that names no line of this card (not a decimal index, or past the end) counts as
    // absent: the property gets a new line rather than overwriting some other one.
    std::optional<std::size_t> LineOf(const std::string& key) const
    {
        const std::string* entry = QrText::Raw(values_, key + ".line");
        if (!editing_ || !entry || entry->empty()) {
            return std::nullopt;
        }
        std::size_t index = 0;
        const char* end = entry->data() + entry->size();
        const auto [stop, error] = std::from_chars(entry->data(), end, index);
        if (error != std::errc() || stop != end || index >= lines_.size()) {
            return std::nullopt;
        }
        return index;
    }

    const Values& values_;
    bool editing_ = false;
    std::vector<std::string> lines_;
    std::vector<std::string> added_;
};

void WriteName(CardWriter& card, const Values& values)
{
    const bool lastDue = card.Due("last");
    const bool firstDue = card.Due("first");
    if (!lastDue && !firstDue) {
        return;
    }
    std::vector<std::string> parts = QrTemplates::CardParts(QrText::RawOr(values, "structured", ";;;;"));
    if (parts.size() < 2) {
        parts.emplace_back();
    }
    if (lastDue) {
        parts[0] = QrTemplates::CardEscape(QrTemplates::F(values, "last"));
    }
    if (firstDue) {
        parts[1] = QrTemplates::CardEscape(QrTemplates::F(values, "first"));
    }
    if (card.Editing() && !values.contains("structured.line") && QrTemplates::F(values, "last").empty()) {
        return;
    }
    card.Write("structured", "N", QrText::Joined(parts, ";"));
}

void WriteFormattedName(CardWriter& card, const Values& values)
{
    const std::string name = QrText::CardDisplayName(values);
    if (card.Editing() && name == QrTemplates::F(values, "parsedName")) {
        return;
    }
    card.Write("formatted", QrText::RawOr(values, "newFormattedTag", "FN"), QrTemplates::CardEscape(name));
}

void WriteOrganisation(CardWriter& card, const Values& values)
{
    if (!card.Due("org")) {
        return;
    }
    // Departments after the company stay as they were.
    std::vector<std::string> parts = QrTemplates::CardParts(QrText::RawOr(values, "orgParts"));
    parts[0] = QrTemplates::CardEscape(QrTemplates::F(values, "org"));
    card.Write("org", "ORG", QrText::Joined(parts, ";"));
}

using Transformation = std::function<std::string(const std::string&)>;

void WriteFieldValue(CardWriter& card, const Values& values, const std::string& key, std::string_view propertyPart,
    const Transformation& transformation)
{
    if (!card.Due(key)) {
        return;
    }
    const std::string value = QrTemplates::F(values, key);
    card.Write(key, propertyPart, value.empty() ? "" : transformation(value));
}

// A telephone typed as a link, with parameters or of another scheme is written as a URI.
bool TypedAsUri(const std::string& phone)
{
    return !QrTemplates::PhoneParts(phone).Parameters.empty() || QrText::StartsWithNoCase(phone, "tel:")
        || QrTemplates::OtherScheme(phone);
}

void WriteTelephone(CardWriter& card, const Values& values, const std::string& key)
{
    const std::string* tag = QrText::Raw(values, key + ".tag");
    const std::string propertyPart
        = tag ? *tag : (TypedAsUri(QrTemplates::F(values, key)) ? "TEL;VALUE=uri;TYPE=CELL" : "TEL;TYPE=CELL");
    if (QrTemplates::PhoneUri(propertyPart)) {
        WriteFieldValue(card, values, key, propertyPart, QrTemplates::TelephoneUri);
    } else if (tag) {
        // A card's own telephone keeps the form it was typed in.
        WriteFieldValue(card, values, key, propertyPart, QrTemplates::CardEscape);
    } else {
        WriteFieldValue(card, values, key, propertyPart,
            [](const std::string& phone) { return QrTemplates::CardEscape(QrTemplates::Phone(phone)); });
    }
}

void WriteAddress(CardWriter& card, const Values& values)
{
    if (!card.Due("address")) {
        return;
    }
    std::vector<std::string> parts = QrTemplates::CardParts(QrText::RawOr(values, "addressParts", ";;;;;;"));
    if (parts.size() < 3) {
        parts.resize(3);
    }
    parts[2] = QrTemplates::CardEscape(QrTemplates::F(values, "address"));
    const bool blank = std::ranges::all_of(parts, [](const std::string& part) { return part.empty(); });
    card.Write("address", "ADR;TYPE=WORK", blank ? "" : QrText::Joined(parts, ";"));
}

}

std::string QrTemplates::Contact(const Values& values)
{
    CardWriter card(values);
    WriteName(card, values);
    WriteFormattedName(card, values);
    WriteOrganisation(card, values);
    WriteFieldValue(card, values, "title", "TITLE", CardEscape);
    for (const Field& phone : PhoneFields(values)) {
        WriteTelephone(card, values, phone.Key);
    }
    WriteFieldValue(card, values, "email", "EMAIL", CardEscape);
    WriteFieldValue(card, values, "url", "URL", [](const std::string& url) { return CardEscape(Url(url)); });
    WriteAddress(card, values);
    return card.Text();
}

}
