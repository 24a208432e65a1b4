// The template table, the QR text of each template, its required values and the telephone fields.
#include "appcore/qr/QrTemplates.h"

#include "appcore/qr/QrPercent.h"
#include "appcore/qr/QrText.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>

namespace Tamsel {

namespace {

// Holds the fixed tables of templates and turns a map of entered values into the text a QR code
// carries. Build picks the builder by template key, and the builders read values either trimmed
// through F or raw where outer spaces matter. MissingField is a separate check that Build does not
// run, so incomplete values still produce a text. PhoneFields works out a contact's telephones
// from the keys present, and the check here, the card writer and the card parser all rely on it.
QrTemplates::Missing MissingAt(std::string key, std::string message)
{
    return {.IsMissing = true, .Key = std::move(key), .Message = std::move(message)};
}

// Looks only at the number itself: PhoneParts takes off "tel:" and the parameters, so a digit in
// ";ext=5" alone does not count.
bool LacksNumber(std::string_view phone)
{
    return !QrText::HasAsciiDigit(QrTemplates::PhoneParts(phone).Number);
}

// The network name and password are read raw, because spaces at their ends belong to them. Name
// "Home;1", password "a:b" and no security give "WIFI:T:WPA;S:Home\;1;P:a\:b;;".
std::string Wifi(const QrTemplates::Values& values)
{
    const std::string security = QrTemplates::F(values, "security");
    std::string text = "WIFI:T:" + (security.empty() ? std::string("WPA") : security) + ";S:"
        + QrTemplates::WifiEscape(QrText::RawOr(values, "ssid"));
    // An open network gets no password field, even if a password is still among the values.
    if (security != "nopass") {
        text += ";P:" + QrTemplates::WifiEscape(QrText::RawOr(values, "password"));
    }
    if (QrTemplates::F(values, "hidden") == "true") {
        text += ";H:true";
    }
    return text + ";;";
}

// The number shrinks to its digits and a leading plus, so "+7 999 123-45-67" becomes
// "+79991234567". The body comes last and is not escaped.
std::string Sms(const QrTemplates::Values& values)
{
    return "SMSTO:" + QrTemplates::Phone(QrTemplates::F(values, "phone")) + ":" + QrTemplates::F(values, "body");
}

}

// Built on the first call and kept, so references into it stay valid. The template keys are the
// ones Build and MissingField compare with, and the field keys are those of the values. "text"
// must stay last, because Find falls back to the last entry.
const std::vector<QrTemplates::Template>& QrTemplates::Templates()
{
    static const std::vector<Template> templates = {
        {"link", "Ссылка", "", {{"url", "Адрес сайта", "«https://» добавляется автоматически", false}}},
        {"wifi", "Wi-Fi", "", {{"ssid", "Название сети", "", false}, {"password", "Пароль", "", false}}},
        {"contact", "Визитка", "",
            {{"last", "Фамилия", "", false}, {"first", "Имя и отчество", "", false}, {"org", "Компания", "", false},
                {"title", "Должность", "", false}, {"phone", "Телефон", "", false}, {"email", "Почта", "", false},
                {"url", "Сайт", "", false}, {"address", "Адрес", "", false}}},
        {"phone", "Звонок", "", {{"phone", "Номер телефона", "например +7 999 123-45-67", false}}},
        {"email", "Почта", "",
            {{"to", "Адрес почты", "", false}, {"subject", "Тема", "", false}, {"body", "Текст письма", "", true}}},
        {"sms", "СМС", "", {{"phone", "Номер телефона", "", false}, {"body", "Текст", "", true}}},
        {"text", "Свой текст", "", {{"text", "Текст", "", true}}},
    };
    return templates;
}

// The first string of each choice goes into the "T:" field as it stands; Wifi and MissingField
// both test for "nopass".
const std::vector<QrTemplates::SecurityChoice>& QrTemplates::WifiSecurity()
{
    static const std::vector<SecurityChoice> choices
        = {{"WPA", "WPA/WPA2/WPA3"}, {"WEP", "WEP"}, {"nopass", "Без пароля"}};
    return choices;
}

// An unknown key gives the "text" template, in line with Build, which treats such a key as plain
// text.
const QrTemplates::Template& QrTemplates::Find(std::string_view key)
{
    const std::vector<Template>& templates = Templates();
    const auto found = std::ranges::find(templates, key, &Template::Key);
    return found == templates.end() ? templates.back() : *found;
}

// Returns a trimmed copy. An absent value and a blank one both come back empty; code that must
// tell them apart uses QrText::Raw.
std::string QrTemplates::F(const Values& values, const std::string& key)
{
    const std::string* value = QrText::Raw(values, key);
    return value ? std::string(WhiteSpaceText::Trim(*value)) : std::string();
}

std::string QrTemplates::Build(std::string_view templateKey, const Values& values)
{
    if (templateKey == "link") {
        return Url(F(values, "url"));
    }
    if (templateKey == "wifi") {
        return Wifi(values);
    }
    if (templateKey == "contact") {
        return Contact(values);
    }
    if (templateKey == "phone") {
        return Call(values);
    }
    if (templateKey == "email") {
        return Mail(values);
    }
    if (templateKey == "sms") {
        return Sms(values);
    }
    // Also reached by unknown keys; the text is returned untrimmed.
    return QrText::RawOr(values, "text");
}

// Reports the first field that fails, so the order of the tests decides which message is shown.
QrTemplates::Missing QrTemplates::MissingField(std::string_view templateKey, const Values& values)
{
    if (templateKey == "link" && F(values, "url").empty()) {
        return MissingAt("url", "Укажите адрес сайта.");
    }
    if (templateKey == "wifi") {
        if (F(values, "ssid").empty()) {
            return MissingAt("ssid", "Укажите название сети.");
        }
        // An empty security counts as protected here, just as Wifi writes "WPA" for it.
        if (F(values, "security") != "nopass" && F(values, "password").empty()) {
            return MissingAt("password", "Укажите пароль или выберите «Без пароля».");
        }
    }
    if (templateKey == "contact") {
        // Any one of the three is enough; when all are blank the message points at "last".
        if (F(values, "last").empty() && F(values, "first").empty() && F(values, "org").empty()) {
            return MissingAt("last", "Укажите имя или компанию.");
        }
        // A telephone read from the card and left as it was is the card's business, not ours.
        for (const Field& phone : PhoneFields(values)) {
            const std::string value = F(values, phone.Key);
            // An empty telephone is allowed, and a link of another scheme needs no digits.
            if (!value.empty() && value != F(values, phone.Key + ".original") && !OtherScheme(value)
                && LacksNumber(value)) {
                return MissingAt(phone.Key, "Укажите номер телефона.");
            }
        }
    }
    // An empty number has no digit either, so this covers it too.
    if (templateKey == "phone" && LacksNumber(F(values, "phone"))) {
        return MissingAt("phone", "Укажите номер телефона.");
    }
    if (templateKey == "email" && F(values, "to").find('@') == std::string::npos) {
        return MissingAt("to", "Укажите адрес почты.");
    }
    // Digits count anywhere in the value, because Sms passes all of it to Phone without splitting
    // off parameters.
    if (templateKey == "sms" && !QrText::HasAsciiDigit(F(values, "phone"))) {
        return MissingAt("phone", "Укажите номер телефона.");
    }
    // Tested raw, as Build returns it raw: a text of spaces alone is accepted.
    if (templateKey == "text" && QrText::RawOr(values, "text").empty()) {
        return MissingAt("text", "Введите текст.");
    }
    return {};
}

// "phone" is listed even when absent; the numbered ones follow until the first missing key, so
// with "phone", "phone1" and "phone3" only the first two are listed. The label comes from the
// ".tag" entry: "TEL;TYPE=WORK" gives "Телефон · рабочий".
std::vector<QrTemplates::Field> QrTemplates::PhoneFields(const Values& values)
{
    std::vector<Field> fields;
    for (int n = 0;; ++n) {
        const std::string key = n == 0 ? "phone" : "phone" + std::to_string(n);
        if (n > 0 && !values.contains(key)) {
            break;
        }
        const std::string type = PhoneType(QrText::RawOr(values, key + ".tag"));
        fields.push_back({key, type.empty() ? "Телефон" : "Телефон · " + type, "", false});
    }
    return fields;
}

std::string QrTemplates::Url(std::string_view value)
{
    if (!value.empty() && value.find("://") == std::string_view::npos) {
        return "https://" + std::string(value);
    }
    return std::string(value);
}

// Puts a backslash before each character with a meaning in the Wi-Fi text. Unlike CardEscape it
// covers quotes and colons too, and copies line breaks unchanged.
std::string QrTemplates::WifiEscape(std::string_view value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        if (c == '\\' || c == ';' || c == ',' || c == '"' || c == ':') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// Blank parts are left out, and the others are percent-encoded so that "&" or "?" inside them
// cannot end a part early: subject "A&B" gives "?subject=A%26B". The address is only trimmed.
std::string QrTemplates::Mail(const Values& values)
{
    std::vector<std::string> items;
    for (const char* name : {"subject", "body"}) {
        const std::string value = F(values, name);
        if (!value.empty()) {
            items.push_back(std::string(name) + "=" + QrPercent::Encode(value));
        }
    }
    std::string text = "mailto:" + F(values, "to");
    for (std::size_t index = 0; index < items.size(); ++index) {
        // The mark depends on the position among the parts present, so a body without a subject
        // still starts with "?".
        text += (index == 0 ? "?" : "&") + items[index];
    }
    return text;
}

}
