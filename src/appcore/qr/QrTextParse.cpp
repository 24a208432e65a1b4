// A QR code's text read back into the template it matches and that template's values; any text
// parses, the ones that match nothing as the "text" template.
#include "appcore/qr/QrTemplates.h"

#include "appcore/qr/QrPercent.h"
#include "appcore/qr/QrText.h"

namespace Tamsel {

namespace {

using Values = QrTemplates::Values;

// An absolute "http" or "https" address: the scheme, "//" and a host.
bool WebAddress(std::string_view text)
{
    std::string_view rest;
    if (QrText::StartsWithNoCase(text, "http://")) {
        rest = text.substr(7);
    } else if (QrText::StartsWithNoCase(text, "https://")) {
        rest = text.substr(8);
    } else {
        return false;
    }
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    return !authority.empty() && !authority.starts_with(':');
}

void ReadWifiEntry(Values& values, std::string_view entry)
{
    // Only the first colon splits, so "S:a:b" gives the network name "a:b". Entries with no colon
    // or no name are ignored, which also covers the empty entry after a closing ";;".
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return;
    }
    const std::string name = QrText::AsciiUpper(entry.substr(0, colon));
    const std::string value(entry.substr(colon + 1));
    if (name == "T") {
        // "WPA2", "WPA3" and "SAE" are all the one WPA choice.
        values["security"] = value.empty() || QrText::EqualsNoCase(value, "nopass") ? "nopass"
            : QrText::EqualsNoCase(value, "wep")                                   ? "WEP"
                                                                                   : "WPA";
    } else if (name == "S") {
        values["ssid"] = value;
    } else if (name == "P") {
        values["password"] = value;
    } else if (name == "H") {
        values["hidden"] = QrText::EqualsNoCase(value, "true") ? "true" : "false";
    }
}

}

std::pair<std::string, QrTemplates::Values> QrTemplates::Parse(std::string_view text)
{
    // The first matching prefix decides, and each substr below skips exactly that prefix's length.
    // The plain text result comes last, so every input ends in some template.
    if (QrText::StartsWithNoCase(text, "WIFI:")) {
        return {"wifi", ParseWifi(text.substr(5))};
    }
    if (QrText::StartsWithNoCase(text, "BEGIN:VCARD")) {
        return {"contact", ParseCard(text)};
    }
    if (QrText::StartsWithNoCase(text, "tel:")) {
        // The number field keeps any parameters, and callUri keeps the whole text with its prefix
        // as it was written.
        return {"phone", {{"phone", std::string(text.substr(4))}, {"callUri", std::string(text)}}};
    }
    if (QrText::StartsWithNoCase(text, "SMSTO:")) {
        const std::string_view rest = text.substr(6);
        const auto colon = rest.find(':');
        // Only the first colon separates number and body: "SMSTO:123:a:b" gives "123" and "a:b".
        // Without a colon the whole rest is the number.
        const std::string_view body = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
        return {"sms", {{"phone", std::string(rest.substr(0, colon))}, {"body", std::string(body)}}};
    }
    if (QrText::StartsWithNoCase(text, "mailto:")) {
        return {"email", ParseMail(text.substr(7))};
    }
    // An address followed by other words contains white space and so stays plain text instead of
    // becoming a link.
    if (WebAddress(text) && !QrText::HasWhiteSpace(text)) {
        return {"link", {{"url", std::string(text)}}};
    }
    return {"text", {{"text", std::string(text)}}};
}

QrTemplates::Values QrTemplates::ParseWifi(std::string_view rest)
{
    // This preset stays only when the text has no T entry; an empty T entry turns it into
    // "nopass".
    Values values{{"security", "WPA"}};
    std::string entry;
    for (std::size_t at = 0; at < rest.size(); ++at) {
        // A backslash takes the next character literally, so in "S:a\;b;" the first semicolon
        // joins the name and the second ends the entry. A backslash at the very end is kept as an
        // ordinary character.
        if (rest[at] == '\\' && at + 1 < rest.size()) {
            entry += rest[++at];
        } else if (rest[at] == ';') {
            ReadWifiEntry(values, entry);
            entry.clear();
        } else {
            entry += rest[at];
        }
    }
    // The last entry may lack its closing semicolon, so what is left over is read too.
    ReadWifiEntry(values, entry);
    return values;
}

QrTemplates::Values QrTemplates::ParseMail(std::string_view rest)
{
    const auto question = rest.find('?');
    // Everything before the "?" is the address, stored without percent decoding, unlike the
    // subject and body.
    Values values{{"to", std::string(rest.substr(0, question))}};
    if (question == std::string_view::npos) {
        return values;
    }
    std::string_view query = rest.substr(question + 1);
    for (;;) {
        const auto ampersand = query.find('&');
        const std::string_view item = query.substr(0, ampersand);
        const auto equals = item.find('=');
        if (equals != std::string_view::npos && equals > 0) {
            const std::string name = QrText::AsciiLower(item.substr(0, equals));
            if (name == "subject" || name == "body") {
                // The lower-cased name is the field key, so "Subject=" fills "subject". Later "="
                // signs stay in the value, and a repeated name overwrites the earlier one.
                values[name] = QrPercent::Decode(item.substr(equals + 1));
            }
        }
        // This exit must come before the step below: npos + 1 wraps to 0, so nothing would be
        // removed and the loop would never end.
        if (ampersand == std::string_view::npos) {
            return values;
        }
        query.remove_prefix(ampersand + 1);
    }
}

}
