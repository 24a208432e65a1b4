// Contact cards of the QR templates: vCard syntax, cards read back and written again with only
// the changed lines rewritten, and new cards.
#include "appcore/qr/QrTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using Tamsel::QrTemplates;
using Values = QrTemplates::Values;

struct CorpusCard {
    std::string_view name;
    // Lines end in LF here; `crlf` turns them into CR LF, as a card is sent.
    std::string_view text;
    bool crlf;
    // Unfolded, CR LF, no blank lines and an FN line: read and written back it stays the same.
    bool settled;
};

const CorpusCard Corpus[] = {
    // 0
    {"plain", R"(BEGIN:VCARD
VERSION:3.0
N:Иванов;Иван Петрович;;;
FN:Иван Петрович Иванов
ORG:ООО Ромашка;Склад
TITLE;LANGUAGE=ru:Кладовщик
TEL;TYPE=CELL:+79991234567
EMAIL;TYPE=INTERNET:ivan@example.ru
URL:https://example.ru
ADR;TYPE=WORK:;;ул. Ленина\, 1;Москва;;101000;Россия
NOTE:не трогать\, пожалуйста
X-SOCIALPROFILE;TYPE=telegram:ivan
END:VCARD)", true, true},
    // 1: folded lines (a space or a tab after the break), a final line break, no N.
    {"folded", "BEGIN:VCARD\nVERSION:4.0\nFN:Пётр\nNOTE:длинная\n  заметка\n\tв три\n строки\nTEL;TYPE=work:+7 (495)\n 123-45-67\nEND:VCARD\n\n",
        true, false},
    // 2: the N line in a group with a language, the only FN line in another group.
    {"groups", R"(BEGIN:VCARD
VERSION:3.0
item1.N;LANGUAGE=ru:Петров;Пётр;;;
item2.FN:Peter Petrov
item1.X-ABLabel:метка
END:VCARD)", true, true},
    // 3: FN lines in several languages; the one of the N line's language names it.
    {"languages", R"(BEGIN:VCARD
VERSION:4.0
N;LANGUAGE=en:Smith;John;;;
FN;LANGUAGE=ru:Джон Смит
FN;LANGUAGE=EN:John Smith
FN:J. Smith
END:VCARD)", true, true},
    // 4: several telephones with types, one a URI, one escaped, one bare.
    {"phones", R"(BEGIN:VCARD
VERSION:3.0
FN:Склад
ORG:Склад
TEL;TYPE=CELL:+7 999 000-00-00
TEL;TYPE="work,voice":+7 495 111\,22
TEL;VALUE=uri;TYPE=home:tel:+7-812-000;ext=1
TEL:8 800 100
END:VCARD)", true, true},
    // 5: quoted parameters holding ":" and ";".
    {"quoted", R"(BEGIN:VCARD
VERSION:3.0
N:Ким;Анна
FN:Анна Ким
TEL;TYPE="cell";X-NOTE="до 18:00; звонить":+79990000000
EMAIL;X-LABEL="a:b":anna@example.ru
END:VCARD)", true, true},
    // 6: blank lines and LF line ends, no VERSION.
    {"blank lines", "BEGIN:VCARD\n\nN:Орлов;Олег\nFN:Олег Орлов\n\nEND:VCARD", false, false},
    // 7: a name but no FN line.
    {"no FN", "BEGIN:VCARD\nVERSION:3.0\nN:Иванов;Иван;;;\nEND:VCARD", true, false},
    // 8: an FN line alone.
    {"FN only", "BEGIN:VCARD\nFN:Пётр\nEND:VCARD", true, true},
    // 9: escaped separators in the name and the company, a department after it.
    {"escaped", R"(begin:vcard
VERSION:3.0
N:О\;Брайен;Шон\, мл.;;;
FN:Шон\, мл. О\;Брайен
ORG:Рога\, копыта\;и Ко;Отдел\; снабжения
NOTE:строка\nдругая
END:VCARD)", true, true},
    // 10: no FN line of the N line's language: the one without a language names it.
    {"language fallback", R"(BEGIN:VCARD
N;LANGUAGE=de:Müller;Hans
FN;LANGUAGE=en:Hans M.
FN:Hans Müller
FN;LANGUAGE=fr:Jean
END:VCARD)", true, true},
};

std::string CardText(const CorpusCard& card)
{
    std::string text;
    for (const char c : card.text) {
        text += c == '\n' && card.crlf ? "\r\n" : std::string(1, c);
    }
    return text;
}

std::vector<std::string> CardLines(std::string_view text)
{
    std::vector<std::string> lines;
    for (auto end = text.find("\r\n"); end != std::string_view::npos; end = text.find("\r\n")) {
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    lines.emplace_back(text);
    return lines;
}

std::string JoinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\r\n") + line;
    }
    return text;
}

Values ReadCorpus(std::size_t card)
{
    const auto [templateKey, values] = QrTemplates::Parse(CardText(Corpus[card]));
    EXPECT_EQ(templateKey, "contact") << Corpus[card].name;
    return values;
}

TEST(QrCardSyntax, EscapesAndStructuredParts)
{
    EXPECT_EQ(QrTemplates::CardEscape("a\\b;c,d\r\ne\nf\rg"), "a\\\\b\\;c\\,d\\ne\\nf\rg");
    EXPECT_EQ(QrTemplates::CardUnescape("a\\nb\\Nc\\,d\\\\e\\;\\x\\"), "a\nb\nc,d\\e;x\\");
    for (const std::string value : {"", "Рога, копыта; и Ко", "\\;\\,\\\\", "a\nb\rc", "end\\"}) {
        EXPECT_EQ(QrTemplates::CardUnescape(QrTemplates::CardEscape(value)), value) << value;
    }

    const std::pair<std::string, std::vector<std::string>> parts[] = {
        {"", {""}},
        {";;", {"", "", ""}},
        {"a\\;b;c", {"a\\;b", "c"}},
        {"a\\\\;b", {"a\\\\", "b"}},
        {"x;\\", {"x", "\\"}},
    };
    for (const auto& [value, expected] : parts) {
        EXPECT_EQ(QrTemplates::CardParts(value), expected) << value;
    }
}

TEST(QrCardSyntax, PropertyPartsWithQuotedParameters)
{
    using Split = std::pair<std::string, std::string>;
    EXPECT_EQ(QrTemplates::CardLine(R"(TEL;X-NOTE="a:b";VALUE=uri:tel:+1)"), Split(R"(TEL;X-NOTE="a:b";VALUE=uri)", "tel:+1"));
    EXPECT_EQ(QrTemplates::CardLine("NOTE:a:b"), Split("NOTE", "a:b"));
    EXPECT_EQ(QrTemplates::CardLine(":value"), Split());
    EXPECT_EQ(QrTemplates::CardLine("NOCOLON"), Split());
    EXPECT_EQ(QrTemplates::CardLine(R"(X;A="open:)"), Split());
    EXPECT_EQ(QrTemplates::TagSeparator(R"(a"b;c";d)", ';', 0), 6u);
    EXPECT_EQ(QrTemplates::TagSeparator("a;b", ';', 2), std::string_view::npos);

    EXPECT_EQ(QrTemplates::CardTagParts(R"(item1.TEL;TYPE="a;b";PREF)"),
        (std::vector<std::string>{"item1.TEL", R"(TYPE="a;b")", "PREF"}));

    const std::string part = R"(LANGUAGE=xx;language="ru";TYPE=""home""; VALUE=uri;EMPTY=;Q="a"b)";
    EXPECT_EQ(QrTemplates::Parameter(part, "LANGUAGE"), "ru"); // the first piece is the name, never a parameter
    EXPECT_EQ(QrTemplates::Parameter(part, "type"), "home");
    EXPECT_EQ(QrTemplates::Parameter(part, "VALUE"), ""); // " VALUE" does not begin with the name
    EXPECT_EQ(QrTemplates::Parameter(part, "EMPTY"), "");
    EXPECT_EQ(QrTemplates::Parameter(part, "Q"), "a\"b");
    EXPECT_EQ(QrTemplates::Parameter(part, "MISSING"), "");
    EXPECT_TRUE(QrTemplates::PhoneUri("TEL;value=\"URI\""));
    EXPECT_FALSE(QrTemplates::PhoneUri("TEL;VALUE=uri2"));

    using Context = std::pair<std::string, std::string>;
    EXPECT_EQ(QrTemplates::NameContext("item1.sub.N;language=ru-ru"), Context("ITEM1.SUB.", "RU-RU"));
    EXPECT_EQ(QrTemplates::NameContext("FN"), Context("", ""));
}

TEST(QrCardParse, TheCorpusReadsIntoValues)
{
    struct Entry {
        std::size_t card;
        std::string key;
        std::optional<std::string> value; // none: the key is absent
    };
    const Entry entries[] = {
        {0, "version", "3.0"},
        {0, "structured", "Иванов;Иван Петрович;;;"},
        {0, "structured.line", "2"},
        {0, "last", "Иванов"},
        {0, "first", "Иван Петрович"},
        {0, "formatted.line", "3"},
        {0, "newFormattedTag", std::nullopt},
        {0, "org", "ООО Ромашка"},
        {0, "orgParts", "ООО Ромашка;Склад"},
        {0, "org.line", "4"},
        {0, "title", "Кладовщик"},
        {0, "title.line", "5"},
        {0, "phone", "+79991234567"},
        {0, "phone.tag", "TEL;TYPE=CELL"},
        {0, "phone.line", "6"},
        {0, "email", "ivan@example.ru"},
        {0, "url", "https://example.ru"},
        {0, "url.line", "8"},
        {0, "address", "ул. Ленина, 1"},
        {0, "addressParts", R"(;;ул. Ленина\, 1;Москва;;101000;Россия)"},
        {0, "address.line", "9"},
        {0, "parsedName", "Иван Петрович Иванов"},
        {0, "address.original", "ул. Ленина, 1"},
        {0, "phone1", std::nullopt},
        // The folded card is stored unfolded, with CR LF and without the final break.
        {1, "card", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Пётр\r\nNOTE:длинная заметкав тристроки\r\n"
                    "TEL;TYPE=work:+7 (495)123-45-67\r\nEND:VCARD"},
        {1, "first", "Пётр"},
        {1, "last", std::nullopt},
        {1, "last.original", ""},
        {1, "phone", "+7 (495)123-45-67"},
        {1, "formatted.line", "2"},
        {1, "newFormattedTag", std::nullopt},
        {1, "parsedName", "Пётр"},
        {2, "last", "Петров"},
        {2, "formatted.line", std::nullopt},
        {2, "newFormattedTag", "item1.FN;LANGUAGE=ru"},
        {2, "parsedName", "Пётр Петров"},
        {3, "formatted.line", "4"},
        {3, "parsedName", "John Smith"},
        // An FN line repeating the company is no first name.
        {4, "first", std::nullopt},
        {4, "parsedName", "Склад"},
        {4, "phone1", "+7 495 111,22"},
        {4, "phone1.tag", R"(TEL;TYPE="work,voice")"},
        {4, "phone2", "tel:+7-812-000;ext=1"},
        {4, "phone3", "8 800 100"},
        {4, "phone3.tag", "TEL"},
        {4, "phone3.line", "7"},
        {4, "phone3.original", "8 800 100"},
        {5, "phone", "+79990000000"},
        {5, "phone.tag", R"(TEL;TYPE="cell";X-NOTE="до 18:00; звонить")"},
        {5, "email", "anna@example.ru"},
        {5, "first", "Анна"},
        {6, "card", "BEGIN:VCARD\r\n\r\nN:Орлов;Олег\r\nFN:Олег Орлов\r\n\r\nEND:VCARD"},
        {6, "structured.line", "2"},
        {6, "version", std::nullopt},
        {7, "newFormattedTag", "FN"},
        {7, "parsedName", std::nullopt},
        {9, "last", "О;Брайен"},
        {9, "first", "Шон, мл."},
        {9, "org", "Рога, копыта;и Ко"},
        {10, "formatted.line", "3"},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(std::string(Corpus[entry.card].name) + " " + entry.key);
        const Values values = ReadCorpus(entry.card);
        const auto found = values.find(entry.key);
        ASSERT_EQ(found != values.end(), entry.value.has_value());
        if (entry.value) {
            EXPECT_EQ(found->second, *entry.value);
        }
    }

    std::vector<std::string> titles;
    for (const QrTemplates::Field& field : QrTemplates::PhoneFields(ReadCorpus(4))) {
        titles.push_back(field.Title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Телефон · мобильный", "Телефон · рабочий", "Телефон · домашний", "Телефон"}));
}

// Read back and written again a card loses nothing: a settled card comes back byte for byte, any
// other settles after one pass and shows the same values.
TEST(QrCardBuild, TheCorpusComesBackUnchanged)
{
    for (std::size_t card = 0; card < std::size(Corpus); ++card) {
        SCOPED_TRACE(Corpus[card].name);
        const std::string x = CardText(Corpus[card]);
        const Values read = ReadCorpus(card);
        const std::string y = QrTemplates::Build("contact", read);
        if (Corpus[card].settled) {
            EXPECT_EQ(y, x);
        } else {
            EXPECT_NE(y, x);
        }
        const Values again = QrTemplates::Parse(y).second;
        EXPECT_EQ(QrTemplates::Build("contact", again), y);
        for (const QrTemplates::Field& field : QrTemplates::Find("contact").Fields) {
            EXPECT_EQ(QrTemplates::F(again, field.Key), QrTemplates::F(read, field.Key)) << field.Key;
        }
        EXPECT_EQ(QrTemplates::PhoneFields(again), QrTemplates::PhoneFields(read));
        EXPECT_FALSE(QrTemplates::MissingField("contact", read).IsMissing);
    }
}

TEST(QrCardBuild, UnsettledCardsSettleAsExpected)
{
    EXPECT_EQ(QrTemplates::Build("contact", ReadCorpus(1)), ReadCorpus(1).at("card"));
    EXPECT_EQ(QrTemplates::Build("contact", ReadCorpus(6)), "BEGIN:VCARD\r\nN:Орлов;Олег\r\nFN:Олег Орлов\r\nEND:VCARD");
    // A card without an FN line gets one even when nothing changed.
    EXPECT_EQ(QrTemplates::Build("contact", ReadCorpus(7)), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Иванов;Иван;;;\r\nFN:Иван Иванов\r\nEND:VCARD");
}

// One changed field rewrites its own line, keeping that line's property part, and no other.
TEST(QrCardBuild, AChangedFieldRewritesOnlyItsLine)
{
    struct Case {
        std::size_t card;
        std::string key;
        std::string value;
        std::string oldLine; // empty: the new line goes just before END:VCARD
        std::string newLine; // empty: the old line goes
    };
    const Case cases[] = {
        // 0
        {0, "title", " Старший кладовщик ", "TITLE;LANGUAGE=ru:Кладовщик", "TITLE;LANGUAGE=ru:Старший кладовщик"},
        {0, "title", " ", "TITLE;LANGUAGE=ru:Кладовщик", ""},
        {0, "email", "new@example.ru", "EMAIL;TYPE=INTERNET:ivan@example.ru", "EMAIL;TYPE=INTERNET:new@example.ru"},
        {0, "url", "example.org", "URL:https://example.ru", "URL:https://example.org"},
        {0, "address", "пр. Мира, 5", R"(ADR;TYPE=WORK:;;ул. Ленина\, 1;Москва;;101000;Россия)",
            R"(ADR;TYPE=WORK:;;пр. Мира\, 5;Москва;;101000;Россия)"},
        // 5: the department stays; the name shown does not hang on the company.
        {0, "org", "ООО Лютик", "ORG:ООО Ромашка;Склад", "ORG:ООО Лютик;Склад"},
        // 6: a telephone with its own tag keeps the form it was typed in.
        {0, "phone", "+7 (999) 765-43-21", "TEL;TYPE=CELL:+79991234567", "TEL;TYPE=CELL:+7 (999) 765-43-21"},
        {0, "phone1", "8 800", "", "TEL;TYPE=CELL:8800"},
        // 8: quoted parameters of the rewritten line stay as they were.
        {5, "email", "b@example.ru", R"(EMAIL;X-LABEL="a:b":anna@example.ru)", R"(EMAIL;X-LABEL="a:b":b@example.ru)"},
        {5, "title", "Бухгалтер", "", "TITLE:Бухгалтер"},
        // 10
        {4, "phone1", "+7 495 333,4", R"(TEL;TYPE="work,voice":+7 495 111\,22)", R"(TEL;TYPE="work,voice":+7 495 333\,4)"},
        {4, "phone2", "tel:+7 812 999", "TEL;VALUE=uri;TYPE=home:tel:+7-812-000;ext=1", "TEL;VALUE=uri;TYPE=home:tel:+7812999"},
        {4, "phone3", "", "TEL:8 800 100", ""},
        // 13
        {9, "org", "Рога, копыта", R"(ORG:Рога\, копыта\;и Ко;Отдел\; снабжения)", R"(ORG:Рога\, копыта;Отдел\; снабжения)"},
        {8, "first", "Павел", "FN:Пётр", "FN:Павел"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const Case& change = cases[row];
        SCOPED_TRACE("i:" + std::to_string(row) + " " + change.key);
        Values values = ReadCorpus(change.card);
        values[change.key] = change.value;

        std::vector<std::string> lines = CardLines(CardText(Corpus[change.card]));
        if (change.oldLine.empty()) {
            lines.insert(lines.end() - 1, change.newLine);
        } else {
            const auto old = std::ranges::find(lines, change.oldLine);
            ASSERT_NE(old, lines.end());
            if (change.newLine.empty()) {
                lines.erase(old);
            } else {
                *old = change.newLine;
            }
        }
        EXPECT_EQ(QrTemplates::Build("contact", values), JoinedLines(lines));
    }
}

// A changed name rewrites the N line and the FN line that names it, in the N line's language.
TEST(QrCardBuild, ANameChangeRewritesItsNAndFnLines)
{
    Values values = ReadCorpus(0);
    values["last"] = "Петров";
    std::vector<std::string> lines = CardLines(CardText(Corpus[0]));
    lines[2] = "N:Петров;Иван Петрович;;;";
    lines[3] = "FN:Иван Петрович Петров";
    EXPECT_EQ(QrTemplates::Build("contact", values), JoinedLines(lines));

    values = ReadCorpus(3);
    values["first"] = "Jane";
    EXPECT_EQ(QrTemplates::Build("contact", values),
        "BEGIN:VCARD\r\nVERSION:4.0\r\nN;LANGUAGE=en:Smith;Jane;;;\r\nFN;LANGUAGE=ru:Джон Смит\r\n"
        "FN;LANGUAGE=EN:Jane Smith\r\nFN:J. Smith\r\nEND:VCARD");

    values = ReadCorpus(10);
    values["last"] = "Schmidt";
    EXPECT_EQ(QrTemplates::Build("contact", values),
        "BEGIN:VCARD\r\nN;LANGUAGE=de:Schmidt;Hans\r\nFN;LANGUAGE=en:Hans M.\r\nFN:Hans Schmidt\r\n"
        "FN;LANGUAGE=fr:Jean\r\nEND:VCARD");
}

TEST(QrCardBuild, ANewNameGetsAnFnLineInTheNameLinesGroupAndLanguage)
{
    Values values = ReadCorpus(2);
    values["last"] = "Сидоров";
    EXPECT_EQ(QrTemplates::Build("contact", values),
        "BEGIN:VCARD\r\nVERSION:3.0\r\nitem1.N;LANGUAGE=ru:Сидоров;Пётр;;;\r\nitem2.FN:Peter Petrov\r\n"
        "item1.X-ABLabel:метка\r\nitem1.FN;LANGUAGE=ru:Пётр Сидоров\r\nEND:VCARD");

    // Named by FN alone, a card gets no N line for a new first name, nor for a cleared one.
    values = ReadCorpus(8);
    values["first"] = "";
    values["org"] = "Склад";
    EXPECT_EQ(QrTemplates::Build("contact", values), "BEGIN:VCARD\r\nFN:Склад\r\nORG:Склад\r\nEND:VCARD");
}

TEST(QrCardBuild, NewCards)
{
    struct Case {
        Values values;
        std::string card;
    };
    const Case cases[] = {
        // 0: a company alone; its comma escaped.
        {{{"org", " ООО Ромашка, склад "}},
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:ООО Ромашка\\, склад\r\nORG:ООО Ромашка\\, склад\r\nEND:VCARD"},
        // 1: every field, in the card's order.
        {{{"version", " 4.0 "}, {"address", "ул. Ленина, 1"}, {"url", "x.ru"}, {"email", "i@x.ru"},
             {"phone", "+7 999 123-45-67"}, {"title", "Директор"}, {"org", "ООО"}, {"first", "Иван"}, {"last", "Иванов"}},
            "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Иванов;Иван;;;\r\nFN:Иван Иванов\r\nORG:ООО\r\nTITLE:Директор\r\n"
            "TEL;TYPE=CELL:+79991234567\r\nEMAIL:i@x.ru\r\nURL:https://x.ru\r\nADR;TYPE=WORK:;;ул. Ленина\\, 1;;;;\r\n"
            "END:VCARD"},
        // 2: telephones typed as links, with parameters or of another scheme are URIs.
        {{{"first", "Анна"}, {"phone", "tel:+7 999 123-45-67"}, {"phone1", "sip:office@x.ru"}, {"phone2", "+7 999;ext=5"},
             {"phone3", "8 (800)"}},
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Анна;;;\r\nFN:Анна\r\nTEL;VALUE=uri;TYPE=CELL:tel:+7999123-45-67\r\n"
            "TEL;VALUE=uri;TYPE=CELL:sip:office@x.ru\r\nTEL;VALUE=uri;TYPE=CELL:tel:+7999;ext=5\r\nTEL;TYPE=CELL:8800\r\n"
            "END:VCARD"},
        // 3: separators and line breaks escaped; a lone CR copied.
        {{{"last", "О;Брайен"}, {"first", "Шон,\nмл."}, {"title", "a\r\nb\rc"}, {"version", "4"}},
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:О\\;Брайен;Шон\\,\\nмл.;;;\r\nFN:Шон\\,\\nмл. О\\;Брайен\r\nTITLE:a\\nb\rc\r\n"
            "END:VCARD"},
        // 4: nothing at all still names the card.
        {{}, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nEND:VCARD"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE("i:" + std::to_string(row));
        EXPECT_EQ(QrTemplates::Build("contact", cases[row].values), cases[row].card);
    }
}

// A ".line" entry that names no line of the card counts as absent: the property gets a new line
// and the line it once named stays.
TEST(QrCardBuild, LineEntriesThatNameNoLineAddALine)
{
    const std::string original = CardText(Corpus[0]);
    for (const std::string entry : {"abc", "13", "99999999999999999999999", "-1", "", "+5", " 5", "5 ", "1e1", "0x5"}) {
        SCOPED_TRACE("[" + entry + "]");
        Values values = ReadCorpus(0);
        values["title"] = "Бухгалтер";
        values["title.line"] = entry;
        std::vector<std::string> lines = CardLines(original);
        lines.insert(lines.end() - 1, "TITLE:Бухгалтер");
        EXPECT_EQ(QrTemplates::Build("contact", values), JoinedLines(lines));
    }
    // Without a card the entries name nothing either.
    EXPECT_EQ(QrTemplates::Build("contact", {{"org", "X"}, {"org.line", "1"}, {"structured.line", "0"}}),
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:X\r\nORG:X\r\nEND:VCARD");
}

}
