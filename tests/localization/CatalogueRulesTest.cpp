// Lookups of interface texts by language and key, and of error texts by error code.
#include "localization/CatalogueRules.h"

#include <gtest/gtest.h>

using Orvane::Localization::Catalogue;
using Orvane::Localization::CatalogueRules;
using Orvane::Localization::TextSection;

TEST(CatalogueRulesTest, TextComesFromTheLanguageSection)
{
    const Catalogue catalogue{
        {"ru", {{"Печать", "Печать"}, {"Закрыть", "Закрыть окно"}}},
        {"en", {{"Закрыть", "Close"}}},
    };
    EXPECT_EQ(CatalogueRules::Text(catalogue, "ru", "Закрыть"), "Закрыть окно");
    EXPECT_EQ(CatalogueRules::Text(catalogue, "en", "Закрыть"), "Close");
    // Missing key, missing section, and a language code that differs only in case.
    EXPECT_EQ(CatalogueRules::Text(catalogue, "ru", "Сохранить"), "Сохранить");
    EXPECT_EQ(CatalogueRules::Text(catalogue, "en", "Печать"), "Печать");
    EXPECT_EQ(CatalogueRules::Text(catalogue, "de", "Закрыть"), "Закрыть");
    EXPECT_EQ(CatalogueRules::Text(catalogue, "RU", "Закрыть"), "Закрыть");
}

TEST(CatalogueRulesTest, WithoutTheSectionEveryKeyIsItsOwnText)
{
    const Catalogue catalogue{{"en", {{"Закрыть", "Close"}}}};
    for (const char* key : {"Закрыть", "", "error.general"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(CatalogueRules::Text(catalogue, "ru", key), key);
        EXPECT_EQ(CatalogueRules::Text(Catalogue{}, "ru", key), key);
    }
}

TEST(CatalogueRulesTest, ErrorTextByCodeWithTheDetailAppended)
{
    const TextSection catalogue{
        {"error.INPUT_LIMIT", "Слишком много данных"},
        {"INVALID_DOCUMENT", "не под ключом error."},
    };
    EXPECT_EQ(CatalogueRules::Error(catalogue, "INPUT_LIMIT", "Ошибка", ""), "Слишком много данных");
    EXPECT_EQ(CatalogueRules::Error(catalogue, "INPUT_LIMIT", "Ошибка", "поле «имя»"),
              "Слишком много данных · поле «имя»");
    // The detail is appended as given: choosing which details to show is the caller's rule.
    EXPECT_EQ(CatalogueRules::Error(catalogue, "INPUT_LIMIT", "Ошибка", "widthMM"), "Слишком много данных · widthMM");
    EXPECT_EQ(CatalogueRules::Error(catalogue, "INVALID_DOCUMENT", "Ошибка", ""), "Ошибка");
    EXPECT_EQ(CatalogueRules::Error(catalogue, "input_limit", "Ошибка", "Ё"), "Ошибка · Ё");
    EXPECT_EQ(CatalogueRules::Error({}, "INPUT_LIMIT", "", ""), "");
}
