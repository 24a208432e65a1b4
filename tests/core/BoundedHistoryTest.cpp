// Entry and byte bounds of the undo history, picture charges by identity, drops and errors.
#include "core/budgets/BoundedHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::BoundedHistory;
using Orvane::Core::PictureText;

// An entry that states its own cost and the picture texts it holds.
struct Step {
    int id;
    // Cost in bytes without the pictures, which the history charges on its own.
    std::int64_t own;
    std::vector<PictureText> pictures;
};

using History = BoundedHistory<Step>;
constexpr std::int64_t MiB = 1 << 20;

// Passes both cost functions. Pictures are handed over as shared pointers, so the history can tell
// one object from another with equal text.
History NewHistory()
{
    return History([](const Step& step) { return step.own; }, [](const Step& step) { return step.pictures; });
}

// Each call makes a new object, so two calls of the same length give equal texts but separate
// pictures. An ASCII character is one UTF-16 unit, so n characters are charged as 2n bytes.
PictureText Picture(std::size_t characters) { return std::make_shared<const std::string>(characters, 'A'); }

// Keeps the order of Values(), which runs from the newest entry to the oldest.
std::vector<int> Ids(const History& history)
{
    std::vector<int> ids;
    for (const Step& step : history.Values()) {
        ids.push_back(step.id);
    }
    return ids;
}

TEST(BoundedHistory, KeepsTheNewest128EntriesWithoutCountingTheSlidingWindow)
{
    auto history = NewHistory();
    for (int id = 1; id <= 129; ++id) {
        history.Push({id, 10, {}});
    }
    EXPECT_EQ(history.Count(), 128u);
    EXPECT_EQ(history.ForcedDrops(), 0);
    EXPECT_EQ(history.Total(), 1280);
    // Entry 1 has slid out, so the ids run from 129 down to 2, and 128 × 10 bytes remain.
    const auto ids = Ids(history);
    EXPECT_EQ(ids.front(), 129);
    EXPECT_EQ(ids.back(), 2);
}

TEST(BoundedHistory, AValueTooLargeAloneEmptiesTheHistoryAndCountsOnce)
{
    auto history = NewHistory();
    history.Push({1, 10, {Picture(8)}});
    history.Push({2, 10, {}});

    // One byte over the budget, so no amount of dropping makes room. Entries 1 and 2 go as well,
    // yet the counter rises by one for the whole event, not once per lost entry.
    history.Push({3, History::MaxBytes + 1, {}});
    EXPECT_EQ(history.Count(), 0u);
    EXPECT_EQ(history.Total(), 0);
    EXPECT_EQ(history.PictureCount(), 0u);
    EXPECT_EQ(history.ForcedDrops(), 1);

    // Own cost and picture together: 67,108,857 + 2 × 4 is one byte over.
    history.Push({4, 10, {}});
    history.Push({5, History::MaxBytes - 7, {Picture(4)}});
    EXPECT_EQ(history.Count(), 0u);
    EXPECT_EQ(history.ForcedDrops(), 2);
}

TEST(BoundedHistory, AValueOfExactlyTheBudgetIsKeptAfterDroppingAllOthers)
{
    auto history = NewHistory();
    for (int id = 1; id <= 3; ++id) {
        history.Push({id, 1, {}});
    }
    // Leaves no room for even a one-byte entry, so all three go. Here each dropped entry is
    // counted, unlike the value that is too large alone.
    history.Push({4, History::MaxBytes, {}});
    EXPECT_EQ(Ids(history), std::vector<int>{4});
    EXPECT_EQ(history.Total(), History::MaxBytes);
    EXPECT_EQ(history.ForcedDrops(), 3);
}

TEST(BoundedHistory, LargeOwnCostsDropTheOldestUntilTheNewValueFits)
{
    auto history = NewHistory();
    for (int id = 1; id <= 3; ++id) {
        history.Push({id, 20 * MiB, {}});
    }
    EXPECT_EQ(history.ForcedDrops(), 0);

    // 4 × 20 = 80 MiB is over the 64 MiB budget; dropping entry 1 brings it to 60.
    history.Push({4, 20 * MiB, {}});
    EXPECT_EQ(Ids(history), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(history.ForcedDrops(), 1);

    // 60 + 40 = 100 MiB. Without entry 2 it is still 80, without entry 3 it is 60, so two more
    // drops join the first.
    history.Push({5, 40 * MiB, {}});
    EXPECT_EQ(Ids(history), (std::vector<int>{5, 4}));
    EXPECT_EQ(history.ForcedDrops(), 3);
    EXPECT_EQ(history.Total(), 60 * MiB);
}

TEST(BoundedHistory, AtTheEntryLimitOnlyDropsBeyondTheWindowAreCounted)
{
    // 128 entries of 512 KiB fill both limits exactly.
    constexpr std::int64_t share = History::MaxBytes / 128;
    auto history = NewHistory();
    for (int id = 1; id <= 128; ++id) {
        history.Push({id, share, {}});
    }
    EXPECT_EQ(history.Total(), History::MaxBytes);

    history.Push({129, share, {}}); // the window slides: one drop, not counted
    EXPECT_EQ(history.Count(), 128u);
    EXPECT_EQ(history.ForcedDrops(), 0);

    // Entry 2 leaves by the window. The 127 entries left plus share + 1 are one byte over the
    // budget, so entry 3 is forced out and counted, which leaves 4 to 130.
    history.Push({130, share + 1, {}}); // the window slides, then the budget forces one more
    EXPECT_EQ(history.Count(), 127u);
    EXPECT_EQ(history.ForcedDrops(), 1);
    EXPECT_EQ(Ids(history).back(), 4);
}

TEST(BoundedHistory, ASharedPictureIsChargedOnceByIdentity)
{
    // Costs 20,000,000 bytes. Ten separate charges would be far over the budget, so keeping all
    // ten entries already shows that the picture is charged once.
    const auto picture = Picture(10'000'000);
    auto history = NewHistory();
    for (int id = 1; id <= 10; ++id) {
        history.Push({id, 100, {picture}});
    }
    EXPECT_EQ(history.Count(), 10u);
    EXPECT_EQ(history.Total(), 20'000'000 + 10 * 100);
    EXPECT_EQ(history.PictureCount(), 1u);

    // The same text twice in one entry counts once; an equal text in another object counts again.
    const auto small = Picture(50);
    history.Push({11, 0, {small, small}});
    EXPECT_EQ(history.Total(), 20'000'000 + 1000 + 100);
    // Copying the string makes a new object, so its 100 bytes are charged again although the text
    // is equal.
    history.Push({12, 0, {std::make_shared<const std::string>(*small)}});
    EXPECT_EQ(history.Total(), 20'000'000 + 1000 + 200);
    EXPECT_EQ(history.PictureCount(), 3u);
}

TEST(BoundedHistory, APictureIsReleasedWithTheLastEntryHoldingIt)
{
    const auto picture = Picture(1000);
    auto history = NewHistory();
    history.Push({1, 10, {picture}});
    history.Push({2, 10, {picture}});
    history.Push({3, 10, {}});

    EXPECT_EQ(history.Pop().id, 3);
    EXPECT_EQ(history.Pop().id, 2);
    EXPECT_EQ(history.Total(), 2000 + 10); // entry 1 still holds the picture
    EXPECT_EQ(history.Pop().id, 1);
    EXPECT_EQ(history.Total(), 0);
    EXPECT_EQ(history.PictureCount(), 0u);
}

TEST(BoundedHistory, ADroppedEntryCanTakeWithItAPictureTheNewValueNeeds)
{
    // The picture costs 40 MiB. Dropping entry 1 releases it, so the new value must bring it back
    // in, and entry 2 has to go as well.
    const auto picture = Picture(20 * MiB);
    auto history = NewHistory();
    history.Push({1, 0, {picture}});
    history.Push({2, 20 * MiB, {}});

    // The history holds 40 + 20 = 60 MiB, and the new value makes it 70. Once entry 1 is dropped,
    // the sum is 20 + 10 plus the picture's 40, again 70, so the cost of the new value must be
    // worked out anew after each drop.
    history.Push({3, 10 * MiB, {picture}}); // 10 + 40 + 20 > 64 even after entry 1 is gone
    EXPECT_EQ(Ids(history), std::vector<int>{3});
    EXPECT_EQ(history.ForcedDrops(), 2);
    EXPECT_EQ(history.Total(), 50 * MiB);
}

TEST(BoundedHistory, PeekAndPopOfAnEmptyHistoryFail)
{
    auto history = NewHistory();
    for (const auto& call : std::vector<std::function<void()>>{[&] { history.Peek(); }, [&] { history.Pop(); }}) {
        try {
            call();
            // FAIL() leaves the test at once, so this is reached only when the call did not throw.
            FAIL() << "expected a failure";
        } catch (const Tamsel::InvalidOperationError& failure) {
            EXPECT_STREQ(failure.what(), "Empty history");
        }
    }
}

TEST(BoundedHistory, PeekShowsAndPopTakesTheMostRecentValue)
{
    auto history = NewHistory();
    history.Push({1, 5, {}});
    history.Push({2, 7, {}});
    EXPECT_EQ(history.Peek().id, 2);
    EXPECT_EQ(history.Count(), 2u);
    EXPECT_EQ(history.Pop().id, 2);
    EXPECT_EQ(history.Total(), 5);
    EXPECT_EQ(history.Peek().id, 1);
}

TEST(BoundedHistory, ClearKeepsTheForcedDropCounter)
{
    auto history = NewHistory();
    // Too large alone, so it is not kept but raises the counter to one, the value that must
    // survive Clear.
    history.Push({1, History::MaxBytes + 1, {}});
    history.Push({2, 10, {Picture(10)}});
    history.Clear();
    EXPECT_EQ(history.Count(), 0u);
    EXPECT_EQ(history.Total(), 0);
    EXPECT_EQ(history.PictureCount(), 0u);
    EXPECT_EQ(history.ForcedDrops(), 1);
}

TEST(BoundedHistory, UndoAndRedoHistoriesChargeTheirPicturesSeparately)
{
    // An owner moves values between its two histories; each charges a shared picture once,
    // and clearing redo after a new edit leaves undo's charges alone.
    const auto picture = Picture(500);
    auto undo = NewHistory();
    auto redo = NewHistory();
    for (int id = 1; id <= 3; ++id) {
        undo.Push({id, 10, {picture}});
    }
    // Entries 3 and 2 move over. The picture is now charged in both histories, because each keeps
    // its own record of what it holds.
    redo.Push(undo.Pop());
    redo.Push(undo.Pop());
    EXPECT_EQ(undo.Total(), 1000 + 10);
    EXPECT_EQ(redo.Total(), 1000 + 20);

    undo.Push({4, 10, {picture}});
    redo.Clear();
    EXPECT_EQ(Ids(undo), (std::vector<int>{4, 1}));
    EXPECT_EQ(undo.Total(), 1000 + 20);
    EXPECT_EQ(redo.Total(), 0);
}

TEST(BoundedHistory, WithoutAPictureFunctionOnlyOwnCostsCount)
{
    // The step still holds a picture of 2000 bytes, but with no function to report it the history
    // charges only the 10.
    History history([](const Step& step) { return step.own; });
    history.Push({1, 10, {Picture(1000)}});
    EXPECT_EQ(history.Total(), 10);
    EXPECT_EQ(history.PictureCount(), 0u);
}

TEST(BoundedHistory, ANegativeOwnCostIsRefusedAndChangesNothing)
{
    auto history = NewHistory();
    history.Push({1, 10, {}});
    // The cost has to be checked before anything is dropped or added, so that a refused push
    // leaves entries and total as they were.
    EXPECT_THROW(history.Push({2, -1, {}}), std::invalid_argument);
    EXPECT_EQ(Ids(history), std::vector<int>{1});
    EXPECT_EQ(history.Total(), 10);
}

TEST(BoundedHistory, APictureCostsTwoBytesPerUtf16CodeUnit)
{
    // The count is of UTF-16 units, not UTF-8 bytes: the four Cyrillic letters take 8 bytes in
    // UTF-8 and cost 4 × 2 = 8, while the emoji is a surrogate pair and costs 2 × 2 = 4.
    EXPECT_EQ(History::Cost(""), 0);
    EXPECT_EQ(History::Cost("iVBORw0K"), 16);
    EXPECT_EQ(History::Cost("Дата"), 8);
    EXPECT_EQ(History::Cost("😀"), 4);
}

}
