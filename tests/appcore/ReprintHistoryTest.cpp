// The reprint history without its window: local times and periods, the search over a job's labels,
// the codes printed at the other computers of the workspace, the cells of a label and the journal's
// line; and the reprint of counter numbers: the form's range,
// its refusals and the confirmation's words.
#include "ZiverPrinterRouteTestSupport.h"

#include "appcore/printing/PrintClock.h"
#include "appcore/reprints/ReprintHistory.h"
#include "appcore/runs/NumberReprint.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Orvane::Core::Json;
using Tamsel::ReprintEntry;
using Tamsel::ReprintHistory;
using Tamsel::ReprintZiver;

// Codes of this test read as "GTIN/serial": the key is the text itself.
std::optional<ReprintHistory::ReadCode> HistoryCode(std::string_view text)
{
    // Splits at the first slash: "04600000000000/S17" gives the GTIN 04600000000000 and the serial
    // S17. Text without a slash is no code, so a query such as "7" is searched as ordinary text.
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    return ReprintHistory::ReadCode {
        .Key = std::string(text), .Gtin = std::string(text.substr(0, slash)), .Serial = std::string(text.substr(slash + 1))};
}

class ReprintHistoryTest : public testing::Test {
protected:
    // The clock is static state shared by the whole test program, so each test installs its own
    // and TearDown withdraws it, even after a failed assertion.
    void SetUp() override { Tamsel::PrintClock::Replace(std::make_shared<ZiverPrinterRouteTestSupport::ManualTime>()); }
    void TearDown() override { Tamsel::PrintClock::Replace(nullptr); }

    // 2026-03-02 09:00 UTC, 12:00 at the fake clock's +3.
    static ReprintZiver::Moment At(std::chrono::hours later = 0h)
    {
        // The pair is a UTC instant and the local offset. At(13h) is 22:00 UTC on 2 March, which
        // is 01:00 local time on 3 March.
        return {std::chrono::sys_days {std::chrono::year(2026) / std::chrono::March / 2} + 9h + later, 3h};
    }

    // A job «Чай» of `count` labels; label n has the code "04600000000000/S{n}" and the document "doc".
    static ReprintEntry Tea(std::int32_t count)
    {
        ReprintEntry entry {
            .Id = "print-1", .Title = "Чай", .At = At(), .Count = count, .Printer = "XP", .Labels = {}, .Shared = std::nullopt};
        // Positions count from 1 and the vector from 0, so label n is Labels[n - 1].
        for (std::int32_t n = 1; n <= count; ++n) {
            ReprintZiver label;
            label.Position = n;
            label.Doc = "doc";
            label.Codes = {{"km", "04600000000000/S" + std::to_string(n)}};
            label.At = At();
            entry.Labels.push_back(std::move(label));
        }
        return entry;
    }

    // Returns the positions in the order shown, so tests can check ranking as well as matches.
    // Each call builds a new LabelTexts, so a change to documents between two calls is seen and
    // not hidden by texts read earlier.
    std::vector<std::int32_t> Found(const ReprintEntry& entry, const std::string& text, const std::string& period = "all") const
    {
        const ReprintHistory::Query query = ReprintHistory::Query::Of(text, HistoryCode);
        std::vector<std::int32_t> positions;
        ReprintHistory::LabelTexts search(HistoryCode, texts, names);
        for (const ReprintZiver* label : search.Shown(entry, query, period, today)) {
            positions.push_back(label->Position);
        }
        return positions;
    }

    std::chrono::sys_days today = std::chrono::sys_days {std::chrono::year(2026) / std::chrono::March / 2};
    std::map<std::string, std::string> documents {{"doc", "Чай зелёный 100 г"}};
    // Reads documents at call time through this, so clearing the map inside a test acts as if the
    // stored documents had been deleted. No value means that the document is gone.
    ReprintHistory::DocumentText texts = [this](const std::string& key) -> std::optional<std::string> {
        const auto found = documents.find(key);
        return found != documents.end() ? std::optional(found->second) : std::nullopt;
    };
    // Only this one GTIN has a name; any other one exercises the fallback for unknown products.
    ReprintHistory::ProductName names = [](const std::string& gtin) -> std::optional<std::string> {
        return gtin == "04600000000000" ? std::optional<std::string>("Чай листовой") : std::nullopt;
    };
};

TEST_F(ReprintHistoryTest, TimesAreLocalAndTheWeekHoldsTodayAndTheSixDaysBefore)
{
    EXPECT_EQ(ReprintHistory::Short(At()), "02.03 в 12:00");
    EXPECT_EQ(ReprintHistory::Short(At(13h)), "03.03 в 01:00") << "past local midnight";
    EXPECT_EQ(ReprintHistory::Time(At()), "12:00");
    EXPECT_EQ(ReprintHistory::LocalDate(At(13h)), today + std::chrono::days(1));
    struct Row {
        const char* period;
        int daysBack;
        bool in;
    };
    // The rows sit on both sides of each boundary: the week covers 0 to 6 days back and the month
    // 0 to 29, today included in both.
    for (const Row& row : {Row {"today", 0, true}, Row {"today", 1, false}, Row {"yesterday", 1, true}, Row {"yesterday", 0, false},
             Row {"week", 6, true}, Row {"week", 7, false}, Row {"month", 29, true}, Row {"month", 30, false}, Row {"all", 400, true}}) {
        EXPECT_EQ(ReprintHistory::InPeriod(row.period, today - std::chrono::days(row.daysBack), today), row.in)
            << row.period << " " << row.daysBack;
    }
    ReprintEntry old = Tea(2);
    // Seven days before is 23 February, one day too old for the week but well within the month.
    old.At = At(-24h * 7);
    EXPECT_TRUE(Found(old, "", "week").empty()) << "the seventh day back is outside the week";
    EXPECT_EQ(Found(old, "", "month"), (std::vector<std::int32_t> {1, 2}));
}

TEST_F(ReprintHistoryTest, ANumberListsItsLabelFirstAndACodeFindsTheLabelThatCarriesIt)
{
    const ReprintEntry tea = Tea(40);
    // The spaces around the number are ignored.
    EXPECT_EQ(Found(tea, " 27 "), (std::vector<std::int32_t> {27}));
    const std::vector<std::int32_t> seven = Found(tea, "7");
    // The 7 comes from the serials S7, S17, S27 and S37; the GTIN, the document text and the date
    // 02.03.2026 do not contain it.
    EXPECT_EQ(seven, (std::vector<std::int32_t> {7, 17, 27, 37})) << "label 7 first, then every label whose texts hold 7";
    EXPECT_EQ(Found(tea, "3").front(), 3) << "the date 02.03 holds 3: every label, label 3 first";
    EXPECT_EQ(Found(tea, "3").size(), 40u);
    // HistoryCode can read this query, so it is looked up as a code.
    EXPECT_EQ(Found(tea, "04600000000000/S17"), std::vector<std::int32_t> {17});
    EXPECT_EQ(Found(tea, "ЗЕЛЁНЫЙ").size(), 40u) << "the stored document's text, ignoring case";
    EXPECT_EQ(Found(tea, "листовой").size(), 40u) << "the product of the codes";
    EXPECT_EQ(Found(tea, "02.03.2026").size(), 40u) << "the label's local date";
    EXPECT_TRUE(Found(tea, "кофе").empty());

    // From here each label points to a document that no longer exists, so the empty query, which
    // otherwise shows the whole job, shows nothing.
    documents.clear();
    EXPECT_TRUE(Found(tea, "").empty()) << "a label whose document is gone cannot be reprinted";
    // With the document present, 15, 25 and 35 would match through their serials as well.
    EXPECT_EQ(Found(tea, "5"), std::vector<std::int32_t> {5}) << "only its own number still finds it";
}

TEST_F(ReprintHistoryTest, AnEmptySearchReadsNoCodeAndAReadingMadeOnAWorkerAnswersAsTheWindowsOwn)
{
    const std::vector<ReprintEntry> entries {Tea(30), Tea(5)};
    int codesRead = 0;
    // Only opening gets the counting reader. The queries, the worker and the lazy search use
    // HistoryCode directly, so codesRead counts just the codes that opening reads itself.
    const ReprintHistory::CodeReader counted = [&codesRead](std::string_view text) {
        ++codesRead;
        return HistoryCode(text);
    };
    ReprintHistory::LabelTexts opening(counted, texts, names);
    EXPECT_EQ(opening.Shown(entries[0], ReprintHistory::Query::Of("", HistoryCode), "all", today).size(), 30u);
    EXPECT_EQ(codesRead, 0) << "the window opens on the documents alone";

    ReprintHistory::LabelTexts::Reading reading;
    // The worker fills reading without a lock, so join has to come before Adopt. The worker also
    // calls texts, which reads documents, so the map must not change while it runs.
    std::thread([&] { reading = ReprintHistory::LabelTexts::ReadAll(entries, HistoryCode, texts, names); }).join();
    opening.Adopt(std::move(reading));
    ASSERT_TRUE(opening.Adopted());
    // Never adopts a reading, so it works out each answer on demand and serves as the reference
    // for the adopted one.
    ReprintHistory::LabelTexts lazy(HistoryCode, texts, names);
    // The queries cover no text, a label number, a full code, a product name, document text and a
    // miss.
    for (const char* text : {"", "7", "04600000000000/S3", "листовой", "зелёный", "кофе"}) {
        const ReprintHistory::Query query = ReprintHistory::Query::Of(text, HistoryCode);
        for (const ReprintEntry& entry : entries) {
            // Shown returns pointers into the entry. Both searches get the same entry, so equality
            // means the same labels in the same order.
            EXPECT_EQ(opening.Shown(entry, query, "all", today), lazy.Shown(entry, query, "all", today)) << text;
        }
    }
    EXPECT_EQ(codesRead, 0) << "the adopted reading is not read again";
}

TEST_F(ReprintHistoryTest, TheCellsAndTheJournalLineNameTheChosenLabels)
{
    const ReprintEntry tea = Tea(1500);
    // The count is written without a thousands separator, unlike the limit in the number form's
    // refusal.
    EXPECT_EQ(ReprintHistory::RowLine(tea), "02.03 в 12:00 · 1500 этикеток");
    EXPECT_EQ(ReprintHistory::Product(tea, tea.Labels[0], HistoryCode, names), "Чай листовой");
    // A copy, so that changing its codes leaves the job intact. The three checks walk the
    // fallbacks: the product's name, then the bare GTIN when the name is unknown, then the job's
    // title when no code can be read.
    ReprintZiver unnamed = tea.Labels[0];
    unnamed.Codes = {{"km", "04699999999999/X"}};
    EXPECT_EQ(ReprintHistory::Product(tea, unnamed, HistoryCode, names), "04699999999999");
    unnamed.Codes = {{"km", "not a code"}};
    EXPECT_EQ(ReprintHistory::Product(tea, unnamed, HistoryCode, names), "Чай");
    EXPECT_EQ(ReprintHistory::Serials(tea, tea.Labels[4], HistoryCode), "S5");
    // The list is not cut off: all 1500 labels are shown.
    EXPECT_EQ(Found(tea, "").size(), 1500u);

    // Indexes 1 and 6 are positions 2 and 7. (21) is the GS1 identifier for a serial number, and
    // the serials follow in the same order as the positions.
    EXPECT_EQ(ReprintHistory::JournalLine(tea.Title, tea.At, {&tea.Labels[1], &tea.Labels[6]}, HistoryCode),
        "Повторная печать: задание «Чай» от 02.03 в 12:00, позиции 2, 7; (21) S2, S7");
}

// The pool lists printed codes by their key's digest; this test's digest marks the key.
std::string HistoryDigest(std::string_view key) { return "#" + std::string(key); }

// The key must be passed as its digest, here with the leading "#", because that is how the pool
// holds it. The serial is QX7 whatever the key says.
Tamsel::PoolPrintedCode HistoryPrinted(std::string key, std::string gtin, std::chrono::hours later, bool own)
{
    Tamsel::OffsetDateTime at;
    // The sum is in hours, so it has to be converted to the tick unit of OffsetDateTime before it
    // can be assigned.
    at.instant = std::chrono::time_point_cast<Tamsel::OffsetDateTime::Ticks>(
        std::chrono::sys_days {std::chrono::year(2026) / std::chrono::March / 2} + 9h + later);
    return {.Key = std::move(key), .Gtin = std::move(gtin), .Job = "job-1", .At = at, .Computer = own ? "Склад" : "Касса-2",
        .Owner = "7707083893", .OwnStation = own, .Serial = "QX7"};
}

TEST_F(ReprintHistoryTest, CodesPrintedAtAnotherComputerBecomeEntriesOfTheirOwnFoundByTheirCodeOrComputer)
{
    // Of the four pool codes two are dropped: S2, which label 2 of the local job carries, and OWN,
    // which this station printed. They have the latest times, so if either were kept it would come
    // first and break the order checked below.
    const std::vector<ReprintEntry> merged = ReprintHistory::WithShared({Tea(3)},
        {HistoryPrinted("#04600000000000/S2", "04600000000000", 2h, false), HistoryPrinted("#04600000000000/QX7", "04600000000000", 1h, false),
            HistoryPrinted("#04611111111111/QX7", "04611111111111", -1h, false), HistoryPrinted("#04600000000000/OWN", "04600000000000", 3h, true)},
        HistoryCode, HistoryDigest, names);
    // The code a job of this computer carries is reprinted from there; this station's own prints are its jobs'.
    ASSERT_EQ(merged.size(), 3u);
    // The id is "pool-" followed by the digest. Its print at 10:00 UTC comes before the job at
    // 09:00, and the other shared code at 08:00 is last.
    EXPECT_EQ(merged[0].Id, "pool-#04600000000000/QX7") << "newest first";
    EXPECT_EQ(merged[0].Title, "Чай листовой") << "the product's name";
    EXPECT_EQ(merged[0].Count, 1);
    EXPECT_EQ(merged[0].Printer, "");
    ASSERT_EQ(merged[0].Labels.size(), 1u);
    EXPECT_EQ(merged[0].Labels[0].Position, 1);
    EXPECT_EQ(merged[0].Labels[0].At, merged[0].At);
    // 09:00 UTC plus one hour, shown at +3.
    EXPECT_EQ(ReprintHistory::Short(merged[0].At), "02.03 в 13:00");
    EXPECT_EQ(merged[1].Id, "print-1");
    EXPECT_EQ(merged[2].Title, "04611111111111") << "a product the store does not know by its GTIN";

    // Refers into merged, so the vector has to stay alive and unchanged until the end of the test.
    const ReprintEntry& shared = merged[0];
    EXPECT_EQ(ReprintHistory::Product(shared, shared.Labels[0], HistoryCode, names), "Чай листовой");
    EXPECT_EQ(ReprintHistory::Serials(shared, shared.Labels[0], HistoryCode), "QX7");
    // A label of a local job would vanish from an empty search now, whereas the shared one must
    // still be found.
    documents.clear();
    const auto found = [&](const std::string& text) {
        // The shared entry is known by the digest of its code, so the search needs the digest
        // function to match a code typed in full.
        ReprintHistory::LabelTexts search(HistoryCode, texts, names, HistoryDigest);
        return search.Shown(shared, ReprintHistory::Query::Of(text, HistoryCode), "all", today).size();
    };
    struct Row {
        const char* query;
        std::size_t shown;
    };
    // The S2 row shares the GTIN but is another code, so it must not match. "касса" and "qx7" find
    // the computer's name and the serial regardless of case, and "1" is the label's position.
    for (const Row& row : {Row {"", 1}, Row {"1", 1}, Row {"04600000000000/QX7", 1}, Row {"04600000000000/S2", 0}, Row {"касса", 1},
             Row {"qx7", 1}, Row {"02.03 в 13", 1}, Row {"листовой", 1}, Row {"кофе", 0}}) {
        EXPECT_EQ(found(row.query), row.shown) << "«" << row.query << "»: a shared code needs no document here";
    }
}

TEST(NumberReprintRange, TheFormTakesPlainNumbersOnTheStepWithinTheLimit)
{
    const Json counter {{"kind", "counter"}, {"id", "c"}, {"name", "Партия"}, {"start", 100}, {"step", 2}, {"digits", 0}};
    // Turns both outcomes into one string, the range read or the refusal's message, so each case
    // below is a single comparison. An exception of another type is not caught and fails the test.
    const auto refusal = [&counter](const std::string& first, const std::string& last, std::int64_t most) -> std::string {
        try {
            const Tamsel::NumberReprint::Range range = Tamsel::NumberReprint::Read(counter, first, last, most);
            return std::to_string(range.First) + ".." + std::to_string(range.Last) + " x" + std::to_string(range.Count);
        } catch (const Tamsel::InvalidDataError& refused) {
            return refused.what();
        }
    };
    // (104 - 100) / 2 + 1 = 3 numbers.
    EXPECT_EQ(refusal("100", "104", 1000), "100..104 x3");
    // (105 - 100) / 2 rounds down to 2 steps, so the last number becomes 100 + 2 * 2 = 104.
    EXPECT_EQ(refusal("100", "105", 1000), "100..104 x3") << "between two steps ends on the step below";
    EXPECT_EQ(refusal("100", "100", 1000), "100..100 x1");
    // A sign, a space between digits and a 13-digit number are refused as badly written numbers,
    // with a different message from the one for a wrong count.
    EXPECT_EQ(refusal("+1", "5", 1000), "Номер: целое число от 0");
    EXPECT_EQ(refusal("1 000", "2000", 1000), "Номер: целое число от 0");
    EXPECT_EQ(refusal("1", "1000000000000", 1000), "Номер: целое число от 0");
    // A reversed range holds no numbers and gets the same message as one that is too long. The
    // limit is written with a no-break space between the thousands.
    EXPECT_EQ(refusal("10", "9", 1000), "Укажите от 1 до 1\u00A0000 номеров, «по» не меньше «с»");
    EXPECT_EQ(refusal("0", "2000", 1000), "Укажите от 1 до 1\u00A0000 номеров, «по» не меньше «с»") << "1,001 numbers";
    // The same range passes under a higher limit. It begins at 0, so the counter's start of 100 is
    // not a lower bound for a reprint.
    EXPECT_EQ(refusal("0", "2000", 10000), "0..2000 x1001");

    EXPECT_EQ(Tamsel::NumberReprint::DefaultNumber(counter, 100), 100) << "nothing printed yet: the start";
    // The second argument is the number the counter would print next, so the last one printed is
    // one step back: 130 - 2 = 128.
    EXPECT_EQ(Tamsel::NumberReprint::DefaultNumber(counter, 130), 128) << "the last number printed";
    EXPECT_EQ(Tamsel::NumberReprint::FormTitle(counter), "Повторить печать номеров «Партия»");
    // A single number is named alone with the singular word, while the longer range below uses the
    // plural and shows both ends.
    EXPECT_EQ(Tamsel::NumberReprint::Question(counter, {.First = 128, .Last = 128, .Count = 1}, "Xprinter"),
        "Напечатать ещё раз 1 шт., номер 128?\nНа «Xprinter». Счётчик не изменится.");
    EXPECT_EQ(Tamsel::NumberReprint::Question(counter, {.First = 100, .Last = 104, .Count = 3}, "Xprinter"),
        "Напечатать ещё раз 3 шт., номера 100–104?\nНа «Xprinter». Счётчик не изменится.");
}

}
