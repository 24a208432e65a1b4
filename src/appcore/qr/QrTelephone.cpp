// Telephone numbers and "tel:" links: the digits a call needs, the parts of a link, and the link
// of the "phone" template, which a text read back and left alone keeps exactly.
#include "appcore/qr/QrTemplates.h"

#include "appcore/qr/QrText.h"

#include <algorithm>

namespace Tamsel {

namespace {

bool AsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// RFC 3986: a letter, then letters, digits, "+", "-" or ".".
bool SchemeName(std::string_view name)
{
    if (name.empty() || !AsciiLetter(name.front())) {
        return false;
    }
    return std::ranges::all_of(name, [](char c) {
        return AsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

bool TelPrefixed(std::string_view value)
{
    return QrText::StartsWithNoCase(value, "tel:");
}

}

std::string QrTemplates::Phone(std::string_view value)
{
    std::string digits = value.starts_with('+') ? "+" : "";
    for (const char c : value) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

QrTemplates::PhoneSplit QrTemplates::PhoneParts(std::string_view value)
{
    if (TelPrefixed(value)) {
        value.remove_prefix(4);
    }
    const auto semicolon = value.find(';');
    if (semicolon == std::string_view::npos) {
        return {std::string(value), ""};
    }
    return {std::string(value.substr(0, semicolon)), std::string(value.substr(semicolon))};
}

bool QrTemplates::OtherScheme(std::string_view value)
{
    const auto colon = value.find(':');
    return colon != std::string_view::npos && SchemeName(value.substr(0, colon)) && !TelPrefixed(value);
}

std::string QrTemplates::TelephoneUri(std::string_view value)
{
    if (OtherScheme(value)) {
        return std::string(value);
    }
    const PhoneSplit parts = PhoneParts(value);
    return "tel:" + QrText::WithoutWhiteSpace(parts.Number) + parts.Parameters;
}

std::string QrTemplates::Call(const Values& values)
{
    // Against the raw "phone": Parse stores it untrimmed, and a link read with a space after
    // "tel:" must still come back exactly.
    const std::string* callUri = QrText::Raw(values, "callUri");
    if (callUri && TelPrefixed(*callUri) && callUri->substr(4) == QrText::RawOr(values, "phone")) {
        return *callUri;
    }
    const std::string phone = F(values, "phone");
    const PhoneSplit parts = PhoneParts(phone);
    if (!parts.Parameters.empty() || TelPrefixed(phone)) {
        return TelephoneUri("tel:" + parts.Number + parts.Parameters);
    }
    return "tel:" + Phone(parts.Number);
}

}
