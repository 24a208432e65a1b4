// Breaking texts into lines: hard breaks, wrapping at spaces and CJK clusters, long words, and
// widths read from the cut table or shaped again where the table has no entry.
#include "TextLayoutTestSupport.h"

#include "core/json/Json.h"

namespace {

using namespace LayoutTests;

class TextLayoutBreaking : public LayoutTest {
protected:
    // The line texts of a layout, from its line ends and the clusters of its glyphs.
    std::vector<std::string> LineTexts(const std::string& text, const TextLayout& layout)
    {
        const auto utf16 = U16(text);
        std::vector<std::string> lines;
        std::int32_t start = 0;
        std::size_t glyph = 0;
        for (const auto end : *layout.LineEnds) {
            // A line starts at its first glyph's cluster; an empty line has none.
            const auto& glyphs = *layout.Glyphs;
            std::int32_t lineStart = end;
            if (glyph < glyphs.size() && static_cast<std::int32_t>(glyphs[glyph].Cluster) < end) {
                lineStart = static_cast<std::int32_t>(glyphs[glyph].Cluster);
            }
            while (glyph < glyphs.size() && static_cast<std::int32_t>(glyphs[glyph].Cluster) < end) {
                ++glyph;
            }
            EXPECT_GE(lineStart, start);
            lines.push_back(Orvane::Core::Utf16::ToUtf8(utf16.substr(lineStart, end - lineStart)));
            start = end;
        }
        return lines;
    }
};

TEST_F(TextLayoutBreaking, HardBreaksEndLines)
{
    struct Row {
        std::string text;
        std::vector<std::int32_t> lineEnds;
    };
    const Row rows[] = {
        {"", {}},
        {"a", {1}},
        {"a\n", {1}},
        {"a\n\nb", {1, 2, 4}},
        {"a\r\nb", {1, 4}},
        {"a\rb", {1, 3}},
        {"\n", {0}},
        {"\n\n", {0, 1}},
        {"a\r\n\r\nb\n", {1, 3, 6}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.text));
        const auto layout = Lay(row.text, {0, 0, 500, 500}, Json::object());
        EXPECT_EQ(LineEnds(layout), row.lineEnds);
        std::size_t visible = 0;
        for (const char c : row.text) {
            visible += c != '\n' && c != '\r';
        }
        EXPECT_EQ(layout.Glyphs->size(), visible);
    }
}

TEST_F(TextLayoutBreaking, AnEmptyTextChargesNothing)
{
    ChargeLog budget;
    const Json element{{"underline", true}, {"strikethrough", true}};
    const auto layout = engine->LayoutNow("t1", "", {0, 0, 100, 100}, 100'000, budget, 10, &element);
    EXPECT_TRUE(layout.Paths->empty());
    EXPECT_TRUE(layout.Glyphs->empty());
    EXPECT_TRUE(layout.LineEnds->empty());
    EXPECT_TRUE(budget.charges.empty());
}

TEST_F(TextLayoutBreaking, WrapsAfterTheLastSpaceThatFits)
{
    const std::string text = "aaa bbb ccc";
    // Up to and including the second space fits; its "c" does not.
    const float width = Width("aaa bbb ") + 0.01f;
    const auto layout = Lay(text, {0, 0, width, 100}, Json::object());
    EXPECT_EQ(LineEnds(layout), (std::vector<std::int32_t>{8, 11}));
    EXPECT_EQ(LineTexts(text, layout), (std::vector<std::string>{"aaa bbb ", "ccc"}));
    // The space stays at the end of the wrapped line and counts for centring.
    const auto centred = Lay(text, {0, 0, width, 100}, Json{{"horizontalAlignment", "center"}});
    EXPECT_NEAR(centred.Glyphs->front().X, (width - Width("aaa bbb ")) / 2, 1e-4);
    const auto right = Lay(text, {0, 0, width, 100}, Json{{"horizontalAlignment", "right"}});
    EXPECT_NEAR(right.Glyphs->front().X, width - Width("aaa bbb "), 1e-4);
    EXPECT_NEAR((*right.Glyphs)[8].X, width - Width("ccc"), 1e-4);
}

TEST_F(TextLayoutBreaking, BreaksLongWordsBetweenClusters)
{
    const std::string word = "abcdefgh";
    const auto layout = Lay(word, {0, 0, Width("abc") + 0.01f, 100}, Json::object());
    EXPECT_EQ(LineTexts(word, layout), (std::vector<std::string>{"abc", "def", "gh"}));
    // A first cluster wider than the frame stays alone on its line.
    const auto narrow = Lay("abc", {0, 0, 1, 100}, Json::object());
    EXPECT_EQ(LineEnds(narrow), (std::vector<std::int32_t>{1, 2, 3}));
    const auto none = Lay("a b", {0, 0, 0, 100}, Json::object());
    EXPECT_EQ(LineEnds(none), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(TextLayoutBreaking, WrapsChineseAfterAnyCluster)
{
    const std::string text = "中文字体排版测试";
    const auto layout = Lay(text, {0, 0, Width("中文字") + 0.01f, 100}, Json::object());
    EXPECT_EQ(LineTexts(text, layout), (std::vector<std::string>{"中文字", "体排版", "测试"}));
    for (const auto& glyph : *layout.Glyphs) {
        EXPECT_EQ(glyph.FontHash, CjkHash());
    }
}

TEST_F(TextLayoutBreaking, WithoutWrappingOnlyHardBreaksEndLines)
{
    const std::string text = "aaa bbb ccc ddd\neee";
    const auto layout = Lay(text, {0, 0, 10, 100}, Json{{"wraps", false}});
    EXPECT_EQ(LineEnds(layout), (std::vector<std::int32_t>{15, 19}));
    ASSERT_EQ(layout.Glyphs->size(), 18u);
    // Glyphs beyond the frame are kept; their outlines are clipped away.
    EXPECT_GT((*layout.Glyphs)[14].X, 10.0f);
    EXPECT_LT(layout.Paths->size(), 6u);
    for (const auto& path : *layout.Paths) {
        EXPECT_LE(Bounds(path).right, 10.0f);
    }
}

// Where kerning makes every cut unsafe, the widths come from shaping each prefix again; the lines
// must be the same as breaking by the measured width of every prefix.
TEST_F(TextLayoutBreaking, UnsafeCutsAreMeasuredByShapingThePrefix)
{
    const std::string text = "AVAVAVAVAVAVAVAVAVAV";
    const float width = Width("AVAVAVA") + 0.01f;
    const auto layout = Lay(text, {0, 0, width, 100}, Json::object());
    std::vector<std::int32_t> expected;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start + 1;
        while (end < text.size() && Width(text.substr(start, end + 1 - start)) <= width) {
            ++end;
        }
        expected.push_back(static_cast<std::int32_t>(end));
        start = end;
    }
    EXPECT_EQ(LineEnds(layout), expected);
    EXPECT_EQ(expected.front(), 7);
}

// Lines longer than the first window of 64 clusters: every line fits, and the next word would not.
TEST_F(TextLayoutBreaking, LongLinesBreakGreedilyAcrossMeasuringWindows)
{
    std::string text;
    for (int word = 0; word < 120; ++word) {
        text += std::string(1 + word % 7, static_cast<char>('a' + word % 26)) + (word % 5 == 4 ? "д " : " ");
    }
    text.pop_back();
    const float width = 420;
    const auto layout = Lay(text, {0, 0, width, 5000}, Json::object());
    const auto lines = LineTexts(text, layout);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        SCOPED_TRACE(lines[index]);
        joined += lines[index];
        EXPECT_LE(Width(lines[index]), width);
        if (index + 1 < lines.size()) {
            EXPECT_GT(Orvane::Core::Utf16::Length(lines[index]), 64u);
            EXPECT_EQ(lines[index].back(), ' ');
            // The next word with its space is what did not fit.
            const auto& next = lines[index + 1];
            const auto space = next.find(' ');
            EXPECT_GT(Width(lines[index] + (space == std::string::npos ? next : next.substr(0, space + 1))), width);
        }
    }
    EXPECT_EQ(joined, text);
}

TEST_F(TextLayoutBreaking, GlyphClustersCountFromTheStartOfTheText)
{
    const auto layout = Lay("ab\ncd", {0, 0, 100, 100}, Json::object());
    ASSERT_EQ(layout.Glyphs->size(), 4u);
    const std::uint32_t clusters[] = {0, 1, 3, 4};
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_EQ((*layout.Glyphs)[index].Cluster, clusters[index]);
    }
    EXPECT_GT((*layout.Glyphs)[2].Y, (*layout.Glyphs)[0].Y);
}

}
