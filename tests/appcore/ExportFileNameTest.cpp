// The file name an export suggests: the label's title with what no file name may hold replaced.
#include "appcore/fileexport/ExportFileName.h"

#include "core/json/Json.h"
#include "core/text/Utf16.h"

#include <gtest/gtest.h>

namespace {

using Orvane::Core::Json;
using Tamsel::ExportFileName;

Json TitledLabel(const std::string& title) { return Json {{"title", title}}; }

TEST(ExportFileName, TheTitleBecomesASafeStem)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        {"Молоко 1 л", "Молоко 1 л"},
        {"  Молоко  ", "Молоко"},
        {"Цена: 10/20 <акция>?", "Цена_ 10_20 _акция__"},
        {"a\\b*c\"d|e", "a_b_c_d_e"},
        {"tab\there", "tab_here"},
        // U+0085 (a C1 control) is two bytes in UTF-8 and becomes one "_".
        {"x\xC2\x85y", "x_y"},
        {"..метка..", "метка"},
        {" . . ", "Этикетка"},
        {"", "Этикетка"},
    };
    for (const auto& [title, stem] : cases) {
        EXPECT_EQ(ExportFileName::Stem(TitledLabel(title)), stem) << title;
    }
    EXPECT_EQ(ExportFileName::Stem(Json::object()), "Этикетка");
}

TEST(ExportFileName, ALongTitleIsCutAt120UnitsNeverInsideACharacter)
{
    std::string title;
    for (int i = 0; i < 200; ++i) {
        title += "ж";
    }
    const std::string stem = ExportFileName::Stem(TitledLabel(title));
    EXPECT_EQ(Orvane::Core::Utf16::Length(stem), 120u);
    std::string emoji = "a";
    for (int i = 0; i < 70; ++i) {
        emoji += "\xF0\x9F\x93\xA6";
    }
    // 1 + 59 pairs is 119 units: the 60th pair would make 121.
    EXPECT_EQ(Orvane::Core::Utf16::Length(ExportFileName::Stem(TitledLabel(emoji))), 119u);
}

TEST(ExportFileName, TheSuggestionAddsTheBarcodeMarkAndTheExtension)
{
    EXPECT_EQ(ExportFileName::Suggested(TitledLabel("Молоко"), "pdf", false), "Молоко.pdf");
    EXPECT_EQ(ExportFileName::Suggested(TitledLabel("Молоко"), "jpeg", true), "Молоко — штрихкод.jpg");
    EXPECT_EQ(ExportFileName::Suggested(TitledLabel(""), "svg", false), "Этикетка.svg");
}

}
