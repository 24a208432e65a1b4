// The layout and text caches: hits return the same results and charge what the first layout
// charged; recording budgets, replays and the caches' byte bounds.
#include "TextLayoutTestSupport.h"

#include "core/json/Json.h"
#include "rendering/scene/model/OperationBudget.h"

namespace {

using namespace LayoutTests;
using RecordingBudget = TextEngine::RecordingBudget;

class TextLayoutCaching : public LayoutTest {
protected:
    // Goes through the cached Layout with a fixed glyph limit. The defaults form one base key, so
    // a test can change a single input and know that nothing else differs.
    TextLayout Cached(ChargeLog& budget, const std::string& id = "t1", const std::string& text = "Молоко 3,2 %",
                      const Json* element = nullptr, Frame frame = {0, 0, 40, 60})
    {
        return engine->Layout(id, text, frame, 100'000, &budget, 10, element);
    }
};

TEST_F(TextLayoutCaching, ASecondLayoutIsTheFirstOneReplayed)
{
    const Json element{{"underline", true}, {"kerningPt", 0.5}};
    ChargeLog first;
    const auto computed = Cached(first, "t1", "Молоко 3,2 %", &element);
    ASSERT_GT(computed.Paths->size(), 2u);
    ChargeLog second;
    const auto cached = Cached(second, "t1", "Молоко 3,2 %", &element);
    // These compare pointers: a hit hands out the very lists of the first layout, not equal
    // copies.
    EXPECT_EQ(cached.Paths, computed.Paths);
    EXPECT_EQ(cached.Glyphs, computed.Glyphs);
    EXPECT_EQ(cached.LineEnds, computed.LineEnds);
    // The order of the charges must match too, since a hit replays the recorded list one by one.
    EXPECT_EQ(second.charges, first.charges);
    // Per glyph 4096 bytes; per visible glyph and decoration its path; a space inside the frame has
    // an empty outline, charged as a path of no points.
    std::size_t reservations = 0;
    std::size_t emptyPaths = 0;
    for (const auto charge : first.charges) {
        reservations += charge == 4096;
        // A path of n points is logged as -(n + 1), so -1 stands for an outline without points.
        emptyPaths += charge == -1;
    }
    EXPECT_EQ(reservations, computed.Glyphs->size());
    // The text has two spaces, one before "3,2" and one before "%".
    EXPECT_EQ(emptyPaths, 2u);
    // What is not a glyph reservation is a path charge. The empty outlines are charged but left
    // out of Paths, so they are added back here.
    EXPECT_EQ(first.charges.size() - reservations, computed.Paths->size() + emptyPaths);
    EXPECT_EQ(engine->LayoutCacheCount(), 1u);
    // The same result as computing it anew.
    ChargeLog fresh;
    // LayoutNow computes its own lists, so the results are compared by content here and not by
    // pointer.
    const auto now = engine->LayoutNow("t1", "Молоко 3,2 %", {0, 0, 40, 60}, 100'000, fresh, 10, &element);
    EXPECT_EQ(*now.Paths, *computed.Paths);
    EXPECT_EQ(*now.Glyphs, *computed.Glyphs);
    EXPECT_EQ(fresh.charges, first.charges);
}

TEST_F(TextLayoutCaching, EveryInputIsPartOfTheKey)
{
    ChargeLog budget;
    const Json element{{"bold", true}};
    const Json other{{"bold", false}};
    // Each of the next eight calls changes the base input, giving nine entries. No element, bold
    // true and bold false are three different keys.
    Cached(budget);
    Cached(budget, "t2");
    Cached(budget, "t1", "Молоко 3,2");
    Cached(budget, "t1", "Молоко 3,2 %", &element);
    Cached(budget, "t1", "Молоко 3,2 %", &other);
    Cached(budget, "t1", "Молоко 3,2 %", nullptr, {0, 0, 40, 61});
    // Negative zero compares equal to zero as a number, yet it must give a key of its own.
    Cached(budget, "t1", "Молоко 3,2 %", nullptr, {-0.0f, 0, 40, 60});
    engine->Layout("t1", "Молоко 3,2 %", {0, 0, 40, 60}, 99'999, &budget, 10, nullptr);
    engine->Layout("t1", "Молоко 3,2 %", {0, 0, 40, 60}, 100'000, &budget, 11, nullptr);
    EXPECT_EQ(engine->LayoutCacheCount(), 9u);
    // Repeating the first call is a hit and adds nothing.
    Cached(budget);
    EXPECT_EQ(engine->LayoutCacheCount(), 9u);
    // A font resolved since changes the keys.
    const auto medium = Element("Inter", "Inter-Medium");
    // Resolving another font makes the base call miss. Its earlier entry is not removed, so the
    // count rises to 10.
    engine->Resolve(&medium);
    Cached(budget);
    EXPECT_EQ(engine->LayoutCacheCount(), 10u);
    EXPECT_NE(engine->TextKey(element), engine->TextKey(other));
    // The key is a prefix, the byte 0x01 and the element's compact JSON. The brace is no hex
    // digit, so the escape ends before it.
    EXPECT_EQ(engine->TextKey(element), "1\x01{\"bold\":true}");
}

TEST_F(TextLayoutCaching, TakesABudgetFromTheFactoryWhenGivenNone)
{
    const auto layout = engine->Layout("t1", "abc", {0, 0, 40, 60}, 100'000, nullptr, 10, nullptr);
    EXPECT_EQ(layout.Glyphs->size(), 3u);
    ChargeLog budget;
    // The entry made without a caller's budget still holds its charges, so this hit can replay
    // them.
    EXPECT_EQ(engine->Layout("t1", "abc", {0, 0, 40, 60}, 100'000, &budget, 10, nullptr).Glyphs, layout.Glyphs);
    EXPECT_FALSE(budget.charges.empty());
}

TEST_F(TextLayoutCaching, AFailedLayoutKeepsItsChargesAndStoresNothing)
{
    ChargeLog budget;
    // The log takes three charges and refuses the fourth, which aborts the layout midway.
    budget.refuseAfter = 3;
    EXPECT_EQ(CodeAndFieldOf([&] { Cached(budget); }), "OPERATION_STAGING_CAP|");
    // Charges taken before the failure are not given back.
    EXPECT_EQ(budget.charges.size(), 3u);
    EXPECT_EQ(engine->LayoutCacheCount(), 0u);
    ChargeLog limited;
    // Three glyphs against a limit of 2.
    EXPECT_EQ(CodeAndFieldOf([&] { engine->Layout("t1", "abc", {0, 0, 40, 60}, 2, &limited, 10, nullptr); }),
              "GLYPH_LIMIT|");
    EXPECT_EQ(engine->LayoutCacheCount(), 0u);
}

TEST_F(TextLayoutCaching, HitsChargeAnOperationBudgetAsMuchAsTheFirstLayout)
{
    Tamsel::OperationBudget first;
    Tamsel::OperationBudget second;
    const std::string text = "Срок годности до 31 декабря 2026";
    engine->Layout("t1", text, {0, 0, 80, 80}, 100'000, &first, 10, nullptr);
    engine->Layout("t1", text, {0, 0, 80, 80}, 100'000, &second, 10, nullptr);
    // Rules out that the two totals agree merely because both are zero.
    EXPECT_GT(first.Accounting().Reserved(), 0);
    EXPECT_EQ(second.Accounting().Reserved(), first.Accounting().Reserved());
}

TEST(TextRecordingBudget, PassesChargesOnAndRecordsThemForReplaying)
{
    ChargeLog inner;
    RecordingBudget recorder(inner);
    Orvane::Rendering::Geometry::Path triangle;
    triangle.MoveTo({0, 0});
    triangle.LineTo({1, 0});
    triangle.LineTo({0, 1});
    triangle.Close();
    // A reservation of zero is recorded as well. Paths are logged as negative numbers, so it
    // cannot be confused with an empty path, which is -1.
    recorder.Reserve(0);
    recorder.Reserve(4096);
    recorder.Path(triangle);
    recorder.Path({});
    recorder.ReplayPath(7);
    // The triangle has three points, and closing it adds none, so it gives -4. ReplayPath takes a
    // bare point count, and 7 gives -8.
    const std::vector<std::int64_t> expected{0, 4096, -4, -1, -8};
    EXPECT_EQ(recorder.Charges(), expected);
    EXPECT_EQ(inner.charges, expected);
    // Nested recorders each record; a refused charge is recorded by none.
    RecordingBudget outer(recorder);
    // The inner log already holds five charges, so its limit is reached and the next one is
    // refused.
    inner.refuseAfter = inner.charges.size();
    // The charge travels from outer through recorder to inner, which throws. Both recorders must
    // pass a charge on before noting it, or they would keep one that was never taken.
    EXPECT_EQ(CodeAndFieldOf([&] { outer.Reserve(1); }), "OPERATION_STAGING_CAP|");
    EXPECT_TRUE(outer.Charges().empty());
    EXPECT_EQ(recorder.Charges(), expected);

    ChargeLog replayed;
    TextEngine::Replay(recorder.Charges(), replayed);
    EXPECT_EQ(replayed.charges, expected);
    Tamsel::OperationBudget counted;
    TextEngine::Replay(recorder.Charges(), counted);
    // Replaying turns the codes back into point counts: -4, -1 and -8 become paths of 3, 0 and 7
    // points, and the reservation of zero adds nothing.
    EXPECT_EQ(counted.Accounting().Reserved(), 4096 + Tamsel::ReplayPathBytes(3) + Tamsel::ReplayPathBytes(0)
                                                   + Tamsel::ReplayPathBytes(7));
}

TEST_F(TextLayoutCaching, RemembersTextElementsWithTheChargesTheirRecorderTook)
{
    const Json element{{"kind", "text"}, {"text", "abc"}};
    const auto key = engine->TextKey(element);
    ChargeLog outer;
    RecordingBudget recorder(outer);
    // The recorder serves as the layout's budget, so it holds the charges that Remember stores
    // with the entry.
    const auto layout = engine->Layout("t1", "abc", {0, 0, 40, 60}, 100'000, &recorder, 10, &element);
    const Tamsel::InkBox ink{1, 2, 3, 4};
    engine->Remember(key, recorder, layout.Paths, layout.Glyphs, ink);
    EXPECT_EQ(engine->TextCacheCount(), 1u);

    ChargeLog later;
    // A hit replays the stored charges into the budget given here.
    const auto recalled = engine->Recall(key, later);
    ASSERT_TRUE(recalled);
    EXPECT_EQ(recalled->Paths, layout.Paths);
    EXPECT_EQ(recalled->Glyphs, layout.Glyphs);
    EXPECT_EQ(recalled->Ink, ink);
    EXPECT_EQ(later.charges, recorder.Charges());
    EXPECT_EQ(later.charges, outer.charges);

    ChargeLog untouched;
    EXPECT_FALSE(engine->Recall(std::nullopt, untouched));
    EXPECT_FALSE(engine->Recall(std::string("elsewhere"), untouched));
    // A miss, with or without a key, must charge nothing.
    EXPECT_TRUE(untouched.charges.empty());
    // Only a recorder's charges can be remembered, and only under a key.
    engine->Remember("plain", untouched, layout.Paths, layout.Glyphs, std::nullopt);
    engine->Remember(std::nullopt, recorder, layout.Paths, layout.Glyphs, std::nullopt);
    EXPECT_EQ(engine->TextCacheCount(), 1u);
    // Storing again replaces.
    engine->Remember(key, recorder, layout.Paths, layout.Glyphs, std::nullopt);
    // The first entry had an ink box; its absence shows that the new entry took its place. This
    // hit charges the log, which is no longer checked.
    EXPECT_FALSE(engine->Recall(key, untouched)->Ink);
}

// Distinct layouts beyond the cache's bytes push out the least recently used; the count is no bound.
TEST_F(TextLayoutCaching, TheLayoutCacheDropsTheLeastRecentlyUsedBeyondItsBytes)
{
    ChargeLog budget;
    // Not asked for again until the end, so it becomes the least recently used entry.
    const auto oldest = Cached(budget, "oldest");
    const auto used = Cached(budget, "used");
    // Until a new layout no longer adds to the count: one made room for it.
    std::size_t count = 0;
    std::size_t index = 0;
    // Each round adds one new layout and then touches "used", which keeps that one recent. The
    // count grows by one per round until storing a layout evicts another; then it no longer grows
    // and the loop ends.
    do {
        count = engine->LayoutCacheCount();
        Cached(budget, std::to_string(index++));
        ASSERT_EQ(Cached(budget, "used").Glyphs, used.Glyphs) << index;
    } while (engine->LayoutCacheCount() > count);
    const auto layouts = CacheUseOf(*session, "layouts");
    EXPECT_LE(layouts.Bytes, layouts.BudgetBytes);
    // Eviction must not start early: the cache is more than nine tenths full when it does.
    EXPECT_GT(layouts.Bytes, layouts.BudgetBytes * 9 / 10);
    // The evicted text is laid out anew. The variable still holds the old list, so the new one
    // cannot reuse its address.
    EXPECT_NE(Cached(budget, "oldest").Glyphs, oldest.Glyphs);
}

TEST_F(TextLayoutCaching, ATextEntryLargerThanTheTextCacheIsNotKept)
{
    ChargeLog inner;
    RecordingBudget recorder(inner);
    // An entry without lists or charges is valid and takes little room.
    engine->Remember("small", recorder, nullptr, nullptr, std::nullopt);
    const std::size_t budgetBytes = CacheUseOf(*session, "texts").BudgetBytes;
    // The path string alone is as long as the whole budget, so the entry cannot fit even in an
    // empty cache.
    const Tamsel::ScenePathList huge = std::make_shared<const std::vector<Tamsel::ScenePath>>(
        std::vector{Tamsel::ScenePath{"t1", "glyph", std::string(budgetBytes, 'M'), 0, std::nullopt, false}});
    engine->Remember("huge", recorder, huge, nullptr, std::nullopt);
    EXPECT_FALSE(engine->Recall(std::string("huge"), inner));
    // The oversized entry is turned away without evicting others to make room for it.
    EXPECT_TRUE(engine->Recall(std::string("small"), inner));
    EXPECT_EQ(engine->TextCacheCount(), 1u);
}

}
