// The interface language choices and the display culture of each language code.
#include "localization/LanguageRules.h"

#include <gtest/gtest.h>

#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using Orvane::Localization::LanguageChoice;
using Orvane::Localization::LanguageRules;

namespace {

// Gives the locale as a language tag with hyphens, such as "pt-BR", the form used in the expected
// values below; ICU's own name for it would be "pt_BR".
std::string Tag(const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    return locale.toLanguageTag<std::string>(status);
}

std::string FormatIn(const icu::Locale& locale, double value)
{
    UErrorCode status = U_ZERO_ERROR;
    // createInstance passes ownership to the caller, so the smart pointer frees the formatter.
    const std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
    EXPECT_TRUE(U_SUCCESS(status));
    icu::UnicodeString text;
    format->format(value, text);
    std::string utf8;
    return text.toUTF8String(utf8);
}

}

TEST(LanguageRulesTest, ChoicesAreTheTenLanguagesInOrder)
{
    const std::vector<std::pair<std::string, std::string>> expected{
        {"system", "Как в системе"}, {"ru", "Русский"}, {"en", "English"}, {"de", "Deutsch"},
        {"fr", "Français"}, {"es", "Español"}, {"pt-BR", "Português (Brasil)"}, {"zh-Hans", "简体中文"},
        {"ja", "日本語"}, {"ko", "한국어"},
    };
    const std::vector<LanguageChoice> choices = LanguageRules::CreateChoices();
    // A different size ends the test here, so the loop never reads past the end of choices.
    ASSERT_EQ(choices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(choices[i].code, expected[i].first);
        EXPECT_EQ(choices[i].displayName, expected[i].second);
    }
}

TEST(LanguageRulesTest, EveryCallGivesANewList)
{
    std::vector<LanguageChoice> first = LanguageRules::CreateChoices();
    // Emptying one result must not show in the next: the call below still gives ten entries.
    first.clear();
    EXPECT_EQ(LanguageRules::CreateChoices().size(), 10u);
}

TEST(LanguageRulesTest, SupportedCodesMatchExactly)
{
    const auto choices = LanguageRules::CreateChoices();
    const std::vector<std::pair<std::string, bool>> cases{
        {"system", true}, {"ru", true}, {"pt-BR", true}, {"zh-Hans", true},
        {"EN", false}, {"pt-br", false}, {"zh", false}, {"ru ", false}, {"", false}, {"Русский", false},
    };
    for (const auto& [code, supported] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(LanguageRules::IsSupported(code, choices), supported);
    }
    // With an empty list even "ru" is refused: the answer depends on the list passed in, not on a
    // fixed set of codes.
    EXPECT_FALSE(LanguageRules::IsSupported("ru", {}));
}

TEST(LanguageRulesTest, DisplayCultureFollowsTheTable)
{
    // Codes are matched exactly, and whatever the table does not name gives "en-US": "system", no
    // code at all, "RU" in capitals, and also "it", a real language that is not among the choices.
    // "zh-Hans" names a script, but its culture is named by region, "zh-CN".
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases{
        {"ru", "ru-RU"}, {"de", "de-DE"}, {"fr", "fr-FR"}, {"es", "es-ES"}, {"pt-BR", "pt-BR"},
        {"zh-Hans", "zh-CN"}, {"ja", "ja-JP"}, {"ko", "ko-KR"},
        {"system", "en-US"}, {"en", "en-US"}, {std::nullopt, "en-US"}, {"", "en-US"},
        {"RU", "en-US"}, {"zh-hans", "en-US"}, {"it", "en-US"},
    };
    for (const auto& [code, culture] : cases) {
        SCOPED_TRACE(code.value_or("(none)"));
        // The code is dereferenced only when there is one; otherwise the absence itself is passed
        // on.
        const auto locale = code ? LanguageRules::DisplayCulture(*code) : LanguageRules::DisplayCulture(std::nullopt);
        EXPECT_EQ(Tag(locale), culture);
    }
}

TEST(LanguageRulesTest, DisplayCultureFormatsNumbersOfItsLanguage)
{
    // The decimal separator shows that the locale carries real formatting data and not just the
    // right tag.
    EXPECT_EQ(FormatIn(LanguageRules::DisplayCulture("ru"), 1.5), "1,5");
    EXPECT_EQ(FormatIn(LanguageRules::DisplayCulture("de"), 1.5), "1,5");
    EXPECT_EQ(FormatIn(LanguageRules::DisplayCulture("en"), 1.5), "1.5");
}
