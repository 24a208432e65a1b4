// Content templates of a QR code (link, Wi-Fi, contact card, call, e-mail, SMS, own text): the
// text a template's values make, the required values, and any QR text read back into a template.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tamsel {

// Pure functions over UTF-8 texts. Trimming removes Unicode white space (U+00A0 included);
// prefixes, names and parameters compare ASCII letters without case.
class QrTemplates {
public:
    QrTemplates() = delete;

    struct Field {
        std::string Key;
        std::string Title;
        std::string Hint;
        bool Multiline = false;
        bool operator==(const Field&) const = default;
    };
    struct Template {
        std::string Key;
        std::string Title;
        std::string Action;
        std::vector<Field> Fields;
        bool operator==(const Template&) const = default;
    };
    // Field values by key, compared exactly; the hidden entries Parse adds sit beside the visible ones.
    using Values = std::map<std::string, std::string>;
    struct Missing {
        bool IsMissing = false;
        std::string Key;
        std::string Message;
    };
    struct SecurityChoice {
        std::string Value;
        std::string Title;
    };

    // The templates in the order of the dialog's tiles; the last ("text") is Find's fallback.
    static const std::vector<Template>& Templates();
    // ("WPA", "WPA/WPA2/WPA3"), ("WEP", "WEP"), ("nopass", "Без пароля").
    static const std::vector<SecurityChoice>& WifiSecurity();
    static const Template& Find(std::string_view key);
    // The trimmed value of the key, empty when absent.
    static std::string F(const Values& values, const std::string& key);
    static std::string Build(std::string_view templateKey, const Values& values);
    static Missing MissingField(std::string_view templateKey, const Values& values);
    static std::pair<std::string, Values> Parse(std::string_view text);
    static std::vector<Field> PhoneFields(const Values& values);

    // "https://" before a value without "://"; the empty value stays empty.
    static std::string Url(std::string_view value);
    // A leading "+" and the ASCII digits; spaces, hyphens, brackets and the rest dropped.
    static std::string Phone(std::string_view value);
    // A telephone as written: the number before the first ";" (a leading "tel:" dropped) and the
    // parameters from that ";" on.
    struct PhoneSplit {
        std::string Number;
        std::string Parameters;
        bool operator==(const PhoneSplit&) const = default;
    };
    static PhoneSplit PhoneParts(std::string_view value);
    // A URI of another scheme than "tel" (a SIP address, say), passed through untouched.
    static bool OtherScheme(std::string_view value);
    // "tel:" + the number without white space + the parameters; other schemes unchanged.
    static std::string TelephoneUri(std::string_view value);
    // A backslash before every backslash, ";", ",", double quote and ":".
    static std::string WifiEscape(std::string_view value);

    // vCard value escaping: backslash, ";" and "," escaped, line breaks as "\n".
    static std::string CardEscape(std::string_view value);
    static std::string CardUnescape(std::string_view value);
    // The parts of a structured value at each unescaped ";", still escaped; at least one.
    static std::vector<std::string> CardParts(std::string_view value);
    // Index of the first `character` at or after `start` outside double quotes, or npos.
    static std::size_t TagSeparator(std::string_view line, char character, std::size_t start);
    // A line split at its first ":" outside double quotes into the property part and the value;
    // both empty without one or when it comes first.
    static std::pair<std::string, std::string> CardLine(std::string_view line);
    // The pieces between the ";" outside quotes; the first is the name, with any group prefix.
    static std::vector<std::string> CardTagParts(std::string_view propertyPart);
    // The value of the property part's first parameter of that name (no case), quotes at its ends
    // removed; empty when there is none.
    static std::string Parameter(std::string_view propertyPart, std::string_view name);
    // The VALUE parameter is "uri" (no case).
    static bool PhoneUri(std::string_view propertyPart);
    // The group prefix (up to its last ".") and the LANGUAGE parameter, both upper-cased.
    static std::pair<std::string, std::string> NameContext(std::string_view propertyPart);
    // The Russian words of a TEL property part's types ("мобильный, рабочий"); empty when none.
    static std::string PhoneType(std::string_view propertyPart);

private:
    static std::string Call(const Values& values);
    static std::string Mail(const Values& values);
    static std::string Contact(const Values& values);
    static Values ParseWifi(std::string_view rest);
    static Values ParseCard(std::string_view text);
    static Values ParseMail(std::string_view rest);
};

}
