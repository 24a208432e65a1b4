// The hint for an overflowing text, quoted texts, and the text problems reported before printing.
#include "TextFitTestSupport.h"

namespace {

using namespace FitTests;

TEST(TextFitCutHint, NamesTheSmallestSizeOnlyForShrinkingTexts)
{
    auto shrinking = TextElement("a", 10, 10);
    shrinking["shrinkToFit"] = true;
    EXPECT_EQ(TextFit::CutHint(shrinking),
              "Текст не помещается в рамку даже при 5 пт — сократите текст или увеличьте рамку");
    auto autoFrame = shrinking;
    autoFrame["frameAuto"] = true;
    for (const auto& element : {TextElement("a", 10, 10), autoFrame}) {
        EXPECT_EQ(TextFit::CutHint(element), "Текст не помещается в рамку — сократите текст или увеличьте рамку");
    }
}

TEST(TextFitQuote, OneShortLineInGuillemets)
{
    const std::string forty = "Состав: мука, вода, соль, дрожжи и сахар"; // 40 characters
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"", "«»"},
        {"Цена", "«Цена»"},
        {"  Цена \t", "«Цена»"},
        {"Годен\r\n\r\nдо\rконца\n", "«Годен до конца»"},
        // Spaces inside a line stay as they are; only line breaks become single spaces.
        {"a  b\n c", "«a  b  c»"},
        {"\n\n", "«»"},
        {std::string(32, 'x'), "«" + std::string(32, 'x') + "»"},
        {std::string(33, 'x'), "«" + std::string(30, 'x') + "…»"},
        {forty, "«Состав: мука, вода, соль, дрож…»"},
        // The cut falls after a space: it is dropped before the ellipsis.
        {std::string(29, 'x') + "  yyyyyyyy", "«" + std::string(29, 'x') + "…»"},
        // 29 letters and an emoji of two UTF-16 units: the cut never splits it.
        {std::string(29, 'x') + "\U0001F600" + "yyyy", "«" + std::string(29, 'x') + "…»"},
        {std::string(28, 'x') + "\U0001F600" + "yyyy", "«" + std::string(28, 'x') + "\U0001F600…»"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TextFit::Quote(row.text), row.quoted);
    }
}

using TextFitProblems = FitTest;

TEST_F(TextFitProblems, OneMessagePerShownTextInElementOrder)
{
    auto pastEdge = TextElement("Годен до 31.12", 40, 8);
    pastEdge["xMM"] = 40;
    auto hidden = TextElement("Скрытый текст, который не влезает", 2, 2);
    hidden["hidden"] = true;
    auto barcode = Json{{"kind", "qr"}, {"xMM", 0}, {"yMM", 0}, {"widthMM", 1}, {"heightMM", 1}};
    // Cut and past the edge at once: only the cut is reported.
    auto both = TextElement("Срок годности\nдва года", 40, 3);
    both["xMM"] = 50;
    const auto document = Document(Json::array({TextElement("Цена", 30, 10),
                                                TextElement("Состав: мука, вода, соль, дрожжи и сахар", 10, 5),
                                                pastEdge, hidden, barcode, 7, TextElement("   ", 0.1, 0.1),
                                                TextElement("a" + Undrawable, 30, 10), both}));
    auto problems = TextFit::Problems(*document, shaper);
    EXPECT_EQ(problems.Next(),
              "Текст «Состав: мука, вода, соль, дрож…» не помещается в рамку — часть не напечатается.");
    EXPECT_EQ(problems.Rest(), (std::vector<std::string>{
                                   "Текст «Годен до 31.12» выходит за край этикетки — часть не напечатается.",
                                   "Текст «a" + Undrawable + "» не помещается в рамку — часть не напечатается.",
                                   "Текст «Срок годности два года» не помещается в рамку — часть не напечатается.",
                               }));
    EXPECT_EQ(problems.Next(), std::nullopt);
}

TEST_F(TextFitProblems, ProducedOnlyAsTheyAreAsked)
{
    // The second element cannot even be read; asking for the first message must not reach it.
    const auto document =
        Document(Json::array({TextElement("Состав: мука", 5, 3), Json{{"kind", "text"}, {"text", "b"}}}));
    auto problems = TextFit::Problems(*document, shaper);
    EXPECT_EQ(problems.Next(), "Текст «Состав: мука» не помещается в рамку — часть не напечатается.");
    EXPECT_EQ(CodeAndFieldOf([&] { problems.Next(); }), "INVALID_NUMBER|widthMM");
}

TEST_F(TextFitProblems, DocumentsWithoutElementsOrLabel)
{
    EXPECT_TRUE(TextFit::Problems(Json{{"elements", 5}}, shaper).Rest().empty());
    EXPECT_TRUE(TextFit::Problems(Json::array(), shaper).Rest().empty());
    // A text that fits its frame is tested against the label's edges, which a document without its
    // label object does not have.
    const Json noLabel{{"elements", Json::array({TextElement("Цена", 30, 10)})}};
    EXPECT_EQ(CodeAndFieldOf([&] { TextFit::Problems(noLabel, shaper).Rest(); }), "INVALID_NUMBER|widthMM");
}

}
