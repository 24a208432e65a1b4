// QR content templates: the table, the text each template builds, the required values and the
// telephone fields of a contact.
#include "appcore/qr/QrTemplates.h"

#include <gtest/gtest.h>

namespace {

using Tamsel::QrTemplates;
using Values = QrTemplates::Values;

TEST(QrTemplates, TilesInOrderWithTextAsTheFallback)
{
    std::vector<std::string> keys;
    for (const QrTemplates::Template& entry : QrTemplates::Templates()) {
        keys.push_back(entry.Key);
        EXPECT_EQ(entry.Action, "") << entry.Key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"link", "wifi", "contact", "phone", "email", "sms", "text"}));
    EXPECT_EQ(QrTemplates::Find("wifi").Title, "Wi-Fi");
    for (const std::string_view unknown : {"", "Link", "vcard", "text "}) {
        EXPECT_EQ(QrTemplates::Find(unknown).Key, "text") << unknown;
    }
    EXPECT_EQ(QrTemplates::Find("link").Fields.front(),
        (QrTemplates::Field{"url", "Адрес сайта", "«https://» добавляется автоматически", false}));
    EXPECT_TRUE(QrTemplates::Find("email").Fields.back().Multiline);
    EXPECT_EQ(QrTemplates::WifiSecurity().back().Value, "nopass");
    EXPECT_EQ(QrTemplates::WifiSecurity().back().Title, "Без пароля");
}

TEST(QrTemplates, FTrimsUnicodeWhiteSpaceAndReadsAbsentAsEmpty)
{
    const Values values{{"a", " \t\u00a0Склад\u00a0\r\n"}, {"b", "\u00a0"}};
    EXPECT_EQ(QrTemplates::F(values, "a"), "Склад");
    EXPECT_EQ(QrTemplates::F(values, "b"), "");
    EXPECT_EQ(QrTemplates::F(values, "c"), "");
    EXPECT_EQ(QrTemplates::F(values, "A"), "");
}

TEST(QrTemplatesBuild, EachTemplateMakesItsText)
{
    struct Case {
        std::string templateKey;
        Values values;
        std::string text;
    };
    const Case cases[] = {
        // 0-3: links get "https://" only when they have no "://" of any scheme.
        {"link", {{"url", " example.ru/a "}}, "https://example.ru/a"},
        {"link", {{"url", "ftp://files.example.ru"}}, "ftp://files.example.ru"},
        {"link", {{"url", "  "}}, ""},
        {"link", {}, ""},
        // 4: no password with "nopass", even when one was typed.
        {"wifi", {{"security", "nopass"}, {"ssid", "Склад"}, {"password", "secret"}}, "WIFI:T:nopass;S:Склад;;"},
        // 5: an empty security is WPA; the raw name keeps its spaces.
        {"wifi", {{"security", " "}, {"ssid", " Склад "}, {"password", "secret"}}, "WIFI:T:WPA;S: Склад ;P:secret;;"},
        // 6: an empty password is still written; "hidden" must be exactly "true" once trimmed.
        {"wifi", {{"security", "WEP"}, {"ssid", "N"}, {"hidden", " true "}}, "WIFI:T:WEP;S:N;P:;H:true;;"},
        {"wifi", {{"ssid", "N"}, {"password", "p"}, {"hidden", "TRUE"}}, "WIFI:T:WPA;S:N;P:p;;"},
        // 8: every special character of the name and the password escaped.
        {"wifi", {{"ssid", R"(a;b,c:d"e\f)"}, {"password", R"(p;w)"}}, R"(WIFI:T:WPA;S:a\;b\,c\:d\"e\\f;P:p\;w;;)"},
        // 9: only the leading plus and the digits of an SMS number; the body trimmed.
        {"sms", {{"phone", "+7 (999) 123-45-67"}, {"body", " Привет, склад "}}, "SMSTO:+79991234567:Привет, склад"},
        {"sms", {{"phone", "8 (800) +1"}}, "SMSTO:88001:"},
        // 11: a number in groups runs together; with a parameter the separators stay, spaces go.
        {"phone", {{"phone", "+7 999 123 45 67"}}, "tel:+79991234567"},
        {"phone", {{"phone", "+7 999 123-45-67;ext=5"}}, "tel:+7999123-45-67;ext=5"},
        {"phone", {{"phone", "Tel:+7 (999) 123"}}, "tel:+7(999)123"},
        {"phone", {}, "tel:"},
        // 15: a link no longer matching what was read is built anew.
        {"phone", {{"phone", "+7 999"}, {"callUri", "tel:+7 998"}}, "tel:+7999"},
        // 16-18: subject and body percent-encoded as UTF-8 with %20 for a space; the address as typed.
        {"email", {{"to", " zakaz@example.ru "}, {"subject", "Новый заказ"}},
            "mailto:zakaz@example.ru?subject=%D0%9D%D0%BE%D0%B2%D1%8B%D0%B9%20%D0%B7%D0%B0%D0%BA%D0%B0%D0%B7"},
        {"email", {{"to", "a b@c"}, {"subject", "x"}, {"body", "a+b c~_.-!\n"}}, "mailto:a b@c?subject=x&body=a%2Bb%20c~_.-%21"},
        {"email", {{"to", "a@b.ru"}, {"body", "тело"}}, "mailto:a@b.ru?body=%D1%82%D0%B5%D0%BB%D0%BE"},
        {"email", {{"to", "a@b.ru"}, {"subject", " "}}, "mailto:a@b.ru"},
        // 20: the text raw; any other key is the text template.
        {"text", {{"text", "  два  "}}, "  два  "},
        {"weird", {{"text", "x"}, {"url", "y"}}, "x"},
        {"text", {}, ""},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE("i:" + std::to_string(row));
        EXPECT_EQ(QrTemplates::Build(cases[row].templateKey, cases[row].values), cases[row].text);
    }
}

// A "tel:" text read and left alone is written back exactly, a space after "tel:" included.
TEST(QrTemplatesBuild, ATelephoneLinkLeftAloneComesBackAsRead)
{
    for (const std::string text : {"tel: +7 999 123-45-67", "tel:+7 (999) 123-45-67", "TEL:+79991234567;ext=5",
             "tel:\u00a0+7 999 "}) {
        SCOPED_TRACE(text);
        auto [templateKey, values] = QrTemplates::Parse(text);
        ASSERT_EQ(templateKey, "phone");
        EXPECT_EQ(QrTemplates::Build(templateKey, values), text);

        // Trimming alone counts as a change: the dialog hands back what it shows.
        values["phone"] = QrTemplates::F(values, "phone") + " ";
        EXPECT_NE(QrTemplates::Build(templateKey, values), text);
    }
    auto values = QrTemplates::Parse("tel: +7 999 123-45-67").second;
    values["phone"] = "+7 999 000-00-00";
    EXPECT_EQ(QrTemplates::Build("phone", values), "tel:+79990000000");
}

TEST(QrTemplatesBuild, TelephonePartsAndUris)
{
    struct Case {
        std::string value;
        QrTemplates::PhoneSplit parts;
        bool otherScheme;
        std::string uri;
    };
    const Case cases[] = {
        {"+7 999 123-45-67", {"+7 999 123-45-67", ""}, false, "tel:+7999123-45-67"},
        {"TEL:+7 999;ext=5;x= 1", {"+7 999", ";ext=5;x= 1"}, false, "tel:+7999;ext=5;x= 1"},
        {";ext=5", {"", ";ext=5"}, false, "tel:;ext=5"},
        {"sip:a@b.ru", {"sip:a@b.ru", ""}, true, "sip:a@b.ru"},
        {"x-custom+1.2:abc;p", {"x-custom+1.2:abc", ";p"}, true, "x-custom+1.2:abc;p"},
        // No scheme: a digit first, an empty name, a space in the name.
        {"1sip:a", {"1sip:a", ""}, false, "tel:1sip:a"},
        {":123", {":123", ""}, false, "tel::123"},
        {"s ip:1", {"s ip:1", ""}, false, "tel:sip:1"},
        {"te", {"te", ""}, false, "tel:te"},
        // Unicode white space goes too.
        {"+7\u00a0999\u2009123", {"+7\u00a0999\u2009123", ""}, false, "tel:+7999123"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE("i:" + std::to_string(row) + " " + cases[row].value);
        EXPECT_EQ(QrTemplates::PhoneParts(cases[row].value), cases[row].parts);
        EXPECT_EQ(QrTemplates::OtherScheme(cases[row].value), cases[row].otherScheme);
        EXPECT_EQ(QrTemplates::TelephoneUri(cases[row].value), cases[row].uri);
    }
}

TEST(QrTemplatesMissingField, RequiredValuesPerTemplate)
{
    struct Case {
        std::string templateKey;
        Values values;
        std::string key; // empty: nothing missing
        std::string message;
    };
    const std::string noPhone = "Укажите номер телефона.";
    const Case cases[] = {
        // 0
        {"link", {{"url", " \u00a0"}}, "url", "Укажите адрес сайта."},
        {"link", {{"url", "x"}}, "", ""},
        // 2: the name first; the password unless "nopass".
        {"wifi", {{"password", "p"}}, "ssid", "Укажите название сети."},
        {"wifi", {{"ssid", "N"}, {"password", " "}}, "password", "Укажите пароль или выберите «Без пароля»."},
        {"wifi", {{"ssid", "N"}, {"security", "WEP"}}, "password", "Укажите пароль или выберите «Без пароля»."},
        {"wifi", {{"ssid", "N"}, {"security", " nopass "}}, "", ""},
        {"wifi", {{"ssid", "N"}, {"security", "NOPASS"}}, "password", "Укажите пароль или выберите «Без пароля»."},
        // 7: a contact needs a name or a company.
        {"contact", {{"title", "Директор"}, {"phone", "+7 999"}}, "last", "Укажите имя или компанию."},
        {"contact", {{"org", "ООО"}}, "", ""},
        {"contact", {{"first", "Иван"}, {"phone", "abc"}}, "phone", noPhone},
        // 10: the number part counts, not the parameters.
        {"contact", {{"last", "И"}, {"phone", "tel:;ext=5"}}, "phone", noPhone},
        // 11: a telephone read from the card and left alone is never reported.
        {"contact", {{"last", "И"}, {"phone", " abc"}, {"phone.original", "abc"}}, "", ""},
        {"contact", {{"last", "И"}, {"phone", "abd"}, {"phone.original", "abc"}}, "phone", noPhone},
        // 13: other schemes pass; the first bad numbered telephone is named.
        {"contact", {{"last", "И"}, {"phone", "sip:office@example.ru"}, {"phone1", "+7"}, {"phone2", "ext"}}, "phone2", noPhone},
        {"contact", {{"last", "И"}, {"phone", ""}, {"phone1", "1"}}, "", ""},
        // 15
        {"phone", {{"phone", "tel:abc;ext=5"}}, "phone", noPhone},
        {"phone", {}, "phone", noPhone},
        {"phone", {{"phone", "tel: 8 800"}}, "", ""},
        // 18
        {"email", {{"to", "zakaz.example.ru"}}, "to", "Укажите адрес почты."},
        {"email", {{"to", "@"}}, "", ""},
        // 20: an SMS number: any digit anywhere.
        {"sms", {{"phone", "+-()"}, {"body", "x"}}, "phone", noPhone},
        {"sms", {{"phone", ";1"}}, "", ""},
        // 22: the text raw: spaces are a text, nothing is not.
        {"text", {{"text", ""}}, "text", "Введите текст."},
        {"text", {}, "text", "Введите текст."},
        {"text", {{"text", "   "}}, "", ""},
        {"other", {}, "", ""},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE("i:" + std::to_string(row));
        const QrTemplates::Missing missing = QrTemplates::MissingField(cases[row].templateKey, cases[row].values);
        EXPECT_EQ(missing.IsMissing, !cases[row].key.empty());
        EXPECT_EQ(missing.Key, cases[row].key);
        EXPECT_EQ(missing.Message, cases[row].message);
    }
}

TEST(QrTemplatesPhoneFields, NumberedTelephonesUpToTheFirstGap)
{
    const auto keys = [](const Values& values) {
        std::vector<std::string> result;
        for (const QrTemplates::Field& field : QrTemplates::PhoneFields(values)) {
            result.push_back(field.Key);
        }
        return result;
    };
    EXPECT_EQ(keys({{"phone", "1"}, {"phone1", "2"}, {"phone3", "4"}}), (std::vector<std::string>{"phone", "phone1"}));
    EXPECT_EQ(keys({}), (std::vector<std::string>{"phone"}));
    EXPECT_EQ(keys({{"phone1", "2"}, {"phone2", ""}}), (std::vector<std::string>{"phone", "phone1", "phone2"}));
    EXPECT_EQ(keys({{"phone01", "2"}}), (std::vector<std::string>{"phone"}));

    const auto fields = QrTemplates::PhoneFields({{"phone", "1"}, {"phone.tag", "TEL;TYPE=work"}, {"phone1", "2"}});
    EXPECT_EQ(fields[0], (QrTemplates::Field{"phone", "Телефон · рабочий", "", false}));
    EXPECT_EQ(fields[1], (QrTemplates::Field{"phone1", "Телефон", "", false}));
}

TEST(QrTemplatesPhoneFields, TypeWordsOfATelephone)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"TEL", ""},
        {"TEL;TYPE=CELL", "мобильный"},
        {"item1.TEL;type=\"work,voice\";TYPE=Home", "рабочий, домашний"},
        {"TEL;CELL;PREF;VOICE", "мобильный"},
        {"TEL;TYPE=cell,mobile;TYPE= CELL ", "мобильный"},
        {"TEL;TYPE=fax;PAGER;type=pref", "факс, пейджер"},
        // Other parameters say nothing; unknown words stay, lower-cased.
        {"TEL;VALUE=uri;X-LABEL=work", ""},
        {"TEL;TYPE=Custom,,x-Other", "custom, x-other"},
        // Only commas part the words of a value; a quoted ";" is part of one.
        {"TEL;TYPE=\"cell;home\"", "cell;home"},
    };
    for (const auto& [propertyPart, type] : cases) {
        EXPECT_EQ(QrTemplates::PhoneType(propertyPart), type) << propertyPart;
    }
}

}
