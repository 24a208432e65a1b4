// Reading the translation catalogue: its shape, the strict reader's refusals and the shipped file.
#include "localization/TranslationFile.h"

#include "support/TempFolder.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orvane::Localization::Catalogue;
using Orvane::Localization::TranslationFile;

TEST(TranslationFileTest, ReadsLanguageSectionsOfTexts)
{
    const Catalogue catalogue = TranslationFile::Parse(
        R"({"ru": {"Печать": "Печать", "Предварительный просмотр": "Просмотр"}, "en": {"Печать": "Print"}, "de": {}})");
    const Catalogue expected{
        {"ru", {{"Печать", "Печать"}, {"Предварительный просмотр", "Просмотр"}}},
        {"en", {{"Печать", "Print"}}},
        {"de", {}},
    };
    // The empty "de" section stays as a section without texts, and "{}" below is a catalogue
    // without sections; neither is an error.
    EXPECT_EQ(catalogue, expected);
    EXPECT_TRUE(TranslationFile::Parse("{}").empty());
}

TEST(TranslationFileTest, RefusesTextThatIsNoCatalogue)
{
    // Where TextCatalogueFile gives an empty catalogue, this reader throws. Repeated names are
    // refused at both levels, the second "a" within "ru" and the second "ru" itself, so no entry
    // silently replaces another.
    const std::vector<std::string> cases{
        "",
        "null",
        "[]",
        R"({"ru": {"a": "b"})",
        R"({"ru": null})",
        R"({"ru": ["a"]})",
        R"({"ru": "a"})",
        R"({"ru": {"a": null}})",
        R"({"ru": {"a": 1}})",
        R"({"ru": {"a": {"b": "c"}}})",
        R"({"ru": {"a": "b", "a": "c"}})",
        R"({"ru": {}, "ru": {}})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TranslationFile::Parse(text), Tamsel::JsonParseError);
    }
}

TEST(TranslationFileTest, ReadsTheFileBesideTheProgram)
{
    const TempFolder folder;
    // Written under the same relative path that Read looks for in the folder it is given.
    folder.Write(TranslationFile::RelativePath, R"({"ru": {"Открыть": "Открыть файл"}})");
    EXPECT_EQ(TranslationFile::Read(folder.Path()), (Catalogue{{"ru", {{"Открыть", "Открыть файл"}}}}));
}

TEST(TranslationFileTest, MissingFileIsAFileError)
{
    const TempFolder folder;
    // Nothing was written to the folder, so the failure comes from the file and is told apart from
    // the JsonParseError of a bad text.
    EXPECT_THROW(TranslationFile::Read(folder.Path()), Orvane::Platform::IoError);
}

TEST(TranslationFileTest, ShippedCatalogueHasTheRussianSection)
{
    // The folder comes from the ZQ_BIN_DIR macro, so the shipped catalogue has to be in place
    // there before this test runs.
    const Catalogue catalogue = TranslationFile::Read(ZQ_BIN_DIR);
    const auto russian = catalogue.find("ru");
    // Ends the test if the section is absent, since the loop below dereferences the iterator.
    ASSERT_NE(russian, catalogue.end());
    // The Russian texts are their own keys, so translating a shipped key never changes it.
    for (const auto& [key, text] : russian->second) {
        EXPECT_EQ(key, text);
    }
}
