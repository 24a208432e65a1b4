// QR texts read back: the template each matches and its values; Wi-Fi names round-trip whatever
// they hold.
#include "appcore/qr/QrTemplates.h"

#include <gtest/gtest.h>

namespace {

using Tamsel::QrTemplates;
using Values = QrTemplates::Values;

TEST(QrParse, EachTextFindsItsTemplate)
{
    struct Case {
        std::string text;
        std::string templateKey;
        Values values;
    };
    const Case cases[] = {
        // 0-2: WPA2 and the like read as WPA, as does a text without T; an empty T is no password.
        {"WIFI:T:WPA2;S:Склад;P:secret;;", "wifi", {{"security", "WPA"}, {"ssid", "Склад"}, {"password", "secret"}}},
        {"wifi:s:Net;;", "wifi", {{"security", "WPA"}, {"ssid", "Net"}}},
        {"WIFI:T:;S:Net;;", "wifi", {{"security", "nopass"}, {"ssid", "Net"}}},
        // 3-4: H "TRUE" is true, anything else false; any order, a repeated entry replaces.
        {"WIFI:H:TRUE;T:wep;S:a;;", "wifi", {{"security", "WEP"}, {"ssid", "a"}, {"hidden", "true"}}},
        {"WIFI:S:a;H:yes;T:NOPASS;S:b", "wifi", {{"security", "nopass"}, {"ssid", "b"}, {"hidden", "false"}}},
        // 5: escapes undone before the entry is split; entries without a name and unknown ones skipped.
        {R"(WIFI:S:a\;b\\;:bad;plain;X:1;P:\:\q\;;)", "wifi", {{"security", "WPA"}, {"ssid", R"(a;b\)"}, {"password", ":q;"}}},
        {"WIFI:P:x\\", "wifi", {{"security", "WPA"}, {"password", "x\\"}}},
        {"WIFI:", "wifi", {{"security", "WPA"}}},
        {"WIFI", "text", {{"text", "WIFI"}}},
        // 9-11: a call keeps the text after "tel:" untrimmed, its parameters included.
        {"tel: +7 999", "phone", {{"phone", " +7 999"}, {"callUri", "tel: +7 999"}}},
        {"TEL:123;ext=5", "phone", {{"phone", "123;ext=5"}, {"callUri", "TEL:123;ext=5"}}},
        {"tel:", "phone", {{"phone", ""}, {"callUri", "tel:"}}},
        // 12-13: an SMS splits at its first colon after the prefix.
        {"SMSTO:+7999:Привет: склад", "sms", {{"phone", "+7999"}, {"body", "Привет: склад"}}},
        {"smsto:+7999", "sms", {{"phone", "+7999"}, {"body", ""}}},
        // 14: the subject decoded whatever the name's case, "+" kept; other items and an empty body.
        {"mailto:a%40b@c.ru?SUBJECT=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82%20a+b&x=1&body=", "email",
            {{"to", "a%40b@c.ru"}, {"subject", "Привет a+b"}, {"body", ""}}},
        // 15: later items replace earlier ones; items without a name or "=" skipped.
        {"MAILTO:a@b.ru?subject=1&=z&body&Subject=2", "email", {{"to", "a@b.ru"}, {"subject", "2"}}},
        // 16-17: escapes that spell no whole character stay as written.
        {"mailto:?subject=%zz%41%4%&body=%D0%9F%D0", "email", {{"to", ""}, {"subject", "%zzA%4%"}, {"body", "П%D0"}}},
        {"mailto:x?body=%C0%AF%ED%A0%80%F4%90%80%80%E2%82%AC", "email",
            {{"to", "x"}, {"body", "%C0%AF%ED%A0%80%F4%90%80%80€"}}},
        {"mailto:x", "email", {{"to", "x"}}},
        // 19-21: absolute web addresses are links.
        {"https://example.ru/a?b=1#c", "link", {{"url", "https://example.ru/a?b=1#c"}}},
        {"HTTP://user@Example.ru:8080", "link", {{"url", "HTTP://user@Example.ru:8080"}}},
        {"http://склад.рф", "link", {{"url", "http://склад.рф"}}},
        // 22-27: white space, no scheme, no host or another scheme make a text.
        {"https://example.ru/a b", "text", {{"text", "https://example.ru/a b"}}},
        {"https://example.ru/\u00a0", "text", {{"text", "https://example.ru/\u00a0"}}},
        {"example.ru", "text", {{"text", "example.ru"}}},
        {"https://", "text", {{"text", "https://"}}},
        {"https://:80/a", "text", {{"text", "https://:80/a"}}},
        {"ftp://example.ru", "text", {{"text", "ftp://example.ru"}}},
        {"https:example.ru", "text", {{"text", "https:example.ru"}}},
        // 29
        {"", "text", {{"text", ""}}},
        {"  Свой текст\n", "text", {{"text", "  Свой текст\n"}}},
        {"BEGIN:VCAR", "text", {{"text", "BEGIN:VCAR"}}},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE("i:" + std::to_string(row) + " " + cases[row].text);
        const auto [templateKey, values] = QrTemplates::Parse(cases[row].text);
        EXPECT_EQ(templateKey, cases[row].templateKey);
        EXPECT_EQ(values, cases[row].values);
    }
}

TEST(QrParse, WifiNamesAndPasswordsRoundTrip)
{
    for (const std::string name : {"a;b", "a,b", "a:b", "a\"b", "a\\b", R"(\;,:"\\)", " лес ", "end\\", ";;", "P:x;S:y"}) {
        SCOPED_TRACE(name);
        const Values typed{{"security", "WPA"}, {"ssid", name}, {"password", name}};
        const std::string text = QrTemplates::Build("wifi", typed);
        const auto [templateKey, values] = QrTemplates::Parse(text);
        EXPECT_EQ(templateKey, "wifi");
        EXPECT_EQ(values, typed) << text;
        EXPECT_EQ(QrTemplates::Build(templateKey, values), text);
    }
}

TEST(QrParse, MailTextsRoundTrip)
{
    const Values typed{{"to", "zakaz@example.ru"}, {"subject", "Заказ №5 & 50% + доставка?"}, {"body", "Строка 1\nстрока 2"}};
    const std::string text = QrTemplates::Build("email", typed);
    EXPECT_EQ(text,
        "mailto:zakaz@example.ru?subject=%D0%97%D0%B0%D0%BA%D0%B0%D0%B7%20%E2%84%965%20%26%2050%25%20%2B%20"
        "%D0%B4%D0%BE%D1%81%D1%82%D0%B0%D0%B2%D0%BA%D0%B0%3F&body="
        "%D0%A1%D1%82%D1%80%D0%BE%D0%BA%D0%B0%201%0A%D1%81%D1%82%D1%80%D0%BE%D0%BA%D0%B0%202");
    EXPECT_EQ(QrTemplates::Parse(text), std::make_pair(std::string("email"), typed));
}

}
