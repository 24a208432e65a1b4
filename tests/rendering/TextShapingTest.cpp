// Shaping with HarfBuzz, the fallback to the CJK font, language ranks, measuring and cut widths.
#include "TextLayoutTestSupport.h"

#include "core/json/Json.h"

#include <set>

namespace {

using namespace LayoutTests;
using Orvane::Rendering::TextEngine;

// Checks what happens to a text before it is placed: choosing its language, shaping it run by run,
// falling back to the second font, and measuring it. Shape returns a reader that does its work as
// glyphs are taken, so failures and safe break offsets appear during reading and not at the call.
// ShapeAll drains that reader, while one test steps through it with Next. FitMetrics is checked
// against Measure: a width in its table must equal that of the same prefix measured alone.
class TextShaping : public LayoutTest {
protected:
    std::vector<Tamsel::GlyphRecord> ShapeAll(const std::string& text, float size = 10,
                                              TextEngine::SafeBreaks* safe = nullptr)
    {
        // Reading to the end in one expression keeps the temporary UTF-16 string alive throughout,
        // brings up any failure in the text and completes the safe offsets. Without a given tag,
        // the language comes from the text.
        return engine->Shape(U16(text), size, engine->Resolve(nullptr), safe, std::nullopt).Rest();
    }
};

TEST(TextLanguage, RanksRunesAndNamesTheirTags)
{
    struct Row {
        char32_t rune;
        int rank;
    };
    // Most rows sit on either side of a range's edge: 0x2E7F still ranks 0 and 0x2E80 ranks 1,
    // while 0x30FF is the last of rank 4 before 0x3100 drops back to 1.
    const Row rows[] = {
        {U'a', 0},      {0x2E7F, 0},    {0x2E80, 1},  {0x4E2D, 1},  {0x3040, 4},  {0x30FF, 4},   {0x3100, 1},
        {0xAC00, 3},    {0xD7AF, 3},    {0xD7B0, 1},  {0x0400, 2},  {0x052F, 2},  {0x0530, 0},   {0x03FF, 0},
        {0x1F600, 1},   {0xFFFD, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<std::uint32_t>(row.rune));
        EXPECT_EQ(TextEngine::LanguageRank(row.rune), row.rank);
    }
    EXPECT_EQ(TextEngine::LanguageRank(u""), 0);
    // A text takes the highest rank among its runes, so Cyrillic (2) wins over the Chinese
    // character (1). In the next line the ranks are 1, 4 and 3, which gives 4.
    EXPECT_EQ(TextEngine::LanguageRank(u"Молоко 3,2 % 中"), 2);
    EXPECT_EQ(TextEngine::LanguageRank(u"中 カ 가"), 4);
    EXPECT_EQ(TextEngine::LanguageRank(u"\U0001F600"), 1);
    const char* tags[] = {"en", "zh-Hans", "ru", "ko", "ja"};
    for (int rank = 0; rank < 5; ++rank) {
        EXPECT_EQ(TextEngine::LanguageName(rank), tags[rank]);
    }
    // Ranks outside the table fall back to English instead of reading past it.
    EXPECT_EQ(TextEngine::LanguageName(-1), "en");
    EXPECT_EQ(TextEngine::LanguageName(5), "en");
}

TEST_F(TextShaping, ShapesCyrillicLabelsWithInter)
{
    for (const std::string text : {"Молоко 3,2 %", "Срок годности до 31 декабря 2026"}) {
        SCOPED_TRACE(text);
        const auto glyphs = ShapeAll(text);
        // One glyph for each UTF-16 unit, which is what lets the loop expect the cluster to equal
        // the index.
        ASSERT_EQ(glyphs.size(), U16(text).size());
        for (std::size_t index = 0; index < glyphs.size(); ++index) {
            const auto& glyph = glyphs[index];
            EXPECT_EQ(glyph.FontHash, InterHash());
            // Glyph 0 is the font's placeholder for a missing character.
            EXPECT_NE(glyph.Glyph, 0u);
            EXPECT_EQ(glyph.Cluster, index);
            EXPECT_GT(glyph.AdvanceX, 0.0f);
            EXPECT_EQ(glyph.X, 0.0f);
            EXPECT_EQ(glyph.Y, 0.0f);
            // Holds for the spaces, digits and punctuation too: they take the script of the
            // letters around them.
            EXPECT_EQ(glyph.Script, "Cyrl");
            EXPECT_EQ(glyph.Language, "ru");
            EXPECT_EQ(glyph.Features, "HarfBuzz default features; no overrides");
            EXPECT_EQ(glyph.FaceIndex, 0);
        }
    }
}

TEST_F(TextShaping, AdvancesScaleWithTheSize)
{
    const auto small = ShapeAll("Молоко", 10);
    const auto large = ShapeAll("Молоко", 20);
    ASSERT_EQ(small.size(), large.size());
    for (std::size_t index = 0; index < small.size(); ++index) {
        // Advances rounded to whole pixels at each size would not double exactly.
        EXPECT_FLOAT_EQ(large[index].AdvanceX, 2 * small[index].AdvanceX);
    }
}

TEST_F(TextShaping, DrawsClustersTheFontLacksWithTheFallbackFont)
{
    const auto glyphs = ShapeAll("a中b");
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].FontHash, InterHash());
    EXPECT_EQ(glyphs[1].FontHash, CjkHash());
    EXPECT_EQ(glyphs[2].FontHash, InterHash());
    EXPECT_EQ(glyphs[1].Cluster, 1u);
    EXPECT_EQ(glyphs[2].Cluster, 2u);
    EXPECT_EQ(glyphs[1].Script, "Hani");
    EXPECT_EQ(glyphs[0].Script, "Latn");
    // One language for the whole text, from its highest rank; HarfBuzz writes tags in lower case.
    for (const auto& glyph : glyphs) {
        EXPECT_EQ(glyph.Language, "zh-hans");
    }
}

TEST_F(TextShaping, GivenLanguageTagWinsAndDigitsHaveNoScript)
{
    // Digits rank 0, which by itself would give "en", so "ru" can only come from the argument.
    const auto glyphs =
        engine->Shape(u"2026", 10, engine->Resolve(nullptr), nullptr, std::string("ru")).Rest();
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs.front().Language, "ru");
    EXPECT_EQ(glyphs.front().Script, "Zyyy");
}

TEST_F(TextShaping, FailsForCharactersNeitherFontDraws)
{
    struct Row {
        std::string text;
        std::string failure;
    };
    // Offsets count UTF-16 code units: the emoji is a surrogate pair.
    const Row rows[] = {
        {"\U0001F600", "MISSING_GLYPH|offset 0"},
        {"ab\tc", "MISSING_GLYPH|offset 2"},
        {"中\U0001F600", "MISSING_GLYPH|offset 1"},
        {"\U0001F600\U0001F600x\U0001F600", "MISSING_GLYPH|offset 0"},
        {"Ж\n", "MISSING_GLYPH|offset 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CodeAndFieldOf([&] { ShapeAll(row.text); }), row.failure);
        EXPECT_EQ(CodeAndFieldOf([&] { engine->Measure(row.text, 10, nullptr); }), row.failure);
    }
}

TEST_F(TextShaping, ShapesRunByRunAsTheGlyphsAreRead)
{
    TextEngine::SafeBreaks safe;
    auto glyphs = engine->Shape(u"ab中", 10, engine->Resolve(nullptr), &safe, std::nullopt);
    // Nothing has been shaped yet, as no glyph has been read.
    EXPECT_TRUE(safe.empty());
    ASSERT_TRUE(glyphs.Next());
    // The first read shapes the whole run "ab", so both its offsets appear at once. Offset 2
    // belongs to the fallback font's run and follows when that is reached.
    EXPECT_EQ(std::set<std::int32_t>(safe.begin(), safe.end()), (std::set<std::int32_t>{0, 1}));
    ASSERT_TRUE(glyphs.Next());
    ASSERT_TRUE(glyphs.Next());
    EXPECT_EQ(std::set<std::int32_t>(safe.begin(), safe.end()), (std::set<std::int32_t>{0, 1, 2}));
    EXPECT_FALSE(glyphs.Next());
    // A finished reader stays finished when asked again.
    EXPECT_FALSE(glyphs.Next());
}

TEST_F(TextShaping, SafeBreaksSkipUnsafeClustersAndTheTextBeforeItsFirstStrongScript)
{
    struct Row {
        std::string text;
        std::set<std::int32_t> safe;
    };
    const Row rows[] = {
        {"office", {0, 1, 2, 3, 4, 5}},
        // Kerned pairs are not safe to break.
        {"AVAVA", {0}},
        // Digits are common to all scripts: nothing is safe before the first letter has been seen.
        {"12ab", {0, 3}},
        {"a中b", {0, 1, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TextEngine::SafeBreaks safe;
        ShapeAll(row.text, 10, &safe);
        EXPECT_EQ(std::set<std::int32_t>(safe.begin(), safe.end()), row.safe);
    }
}

TEST_F(TextShaping, FitMetricsGivesWidthsWhereTheTextMayBeCut)
{
    const auto font = engine->Resolve(nullptr);
    // Keys are the offsets where a piece may end: the safe breaks other than 0, plus the end of
    // the text. "12ab" is safe at 0 and 3, which gives 3 and 4; "AVAVA" is safe at 0 alone, which
    // leaves 5.
    const auto table = engine->FitMetrics(u"12ab", 10, font, 0, 0);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_FLOAT_EQ(table.at(3), Width("12a"));
    EXPECT_FLOAT_EQ(table.at(4), Width("12ab"));
    // Only the end of a kerned run is known.
    const auto kerned = engine->FitMetrics(u"AVAVA", 10, font, 0, 0);
    ASSERT_EQ(kerned.size(), 1u);
    EXPECT_FLOAT_EQ(kerned.at(5), Width("AVAVA"));
    // Kerning comes between clusters, not after the last one.
    const auto plain = engine->FitMetrics(u"office", 10, font, 0, 0);
    const auto spaced = engine->FitMetrics(u"office", 10, font, 1.5f, 0);
    ASSERT_EQ(plain.size(), 6u);
    ASSERT_EQ(spaced.size(), 6u);
    for (const auto& [end, width] : plain) {
        SCOPED_TRACE(end);
        // A piece ending at offset 3 has two gaps, so it grows by 2 × 1.5 = 3.
        EXPECT_NEAR(spaced.at(end), width + 1.5f * static_cast<float>(end - 1), 1e-4);
    }
    EXPECT_TRUE(engine->FitMetrics(u"", 10, font, 0, 0).empty());
}

TEST_F(TextShaping, MeasureAddsKerningBetweenGlyphsAndTakesTheFontsLineHeight)
{
    const Json spaced{{"kerningPt", 2}};
    const auto plain = engine->Measure("abc", 10, nullptr);
    const auto kerned = engine->Measure("abc", 10, &spaced);
    // Three glyphs have two gaps of 2 pt each.
    EXPECT_DOUBLE_EQ(kerned.width, plain.width + 4);
    EXPECT_GT(plain.height, 10.0);
    EXPECT_DOUBLE_EQ(engine->Measure("", 10, &spaced).width, 0.0);
    // The height is the font's, whatever the text: the fallback font's metrics do not count here.
    EXPECT_DOUBLE_EQ(engine->Measure("中", 10, nullptr).height, plain.height);
    EXPECT_DOUBLE_EQ(engine->Measure("", 10, nullptr).height, plain.height);
    EXPECT_DOUBLE_EQ(engine->Measure("", 20, nullptr).height, 2 * plain.height);
    const Json wrong{{"kerningPt", "2"}};
    EXPECT_EQ(CodeAndFieldOf([&] { engine->Measure("abc", 10, &wrong); }), "INVALID_NUMBER|kerningPt");
}

}
