// A code's state change: the operation the shared pool must hear of, and the first print recorded once.
#include "CodeStoreTestSupport.h"

#include "core/json/Json.h"
#include "appcore/codes/store/HonestProduct.h"
#include "core/text/GuidText.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace CodeStoreTests;
using namespace std::chrono_literals;
using Orvane::Core::Json;
using Tamsel::HonestCodeStore;

namespace {

// The four shapes of the pool section a change can meet: none at all, a station without a salt, a
// station with a salt and one waiting operation, and a salt with "active" set to false.
enum class PoolSection { None, Local, Pooled, SwitchedOff };

// Only Pool is filled; None leaves the optional without a value, which lets a test tell a missing
// section from one that is there but not in use.
HonestCodeStore::Data PoolStateContent(PoolSection section)
{
    HonestCodeStore::Data content;
    switch (section) {
    case PoolSection::None:
        break;
    case PoolSection::Local:
        // There is no salt here, and the table below expects such a store to queue nothing when a
        // local code is printed.
        content.Pool = Json {{"station", "s-1"}};
        break;
    case PoolSection::Pooled:
        // One operation already waits under the id "earlier", so a change that dropped it or
        // queued in front of it would show.
        content.Pool = Json {{"station", "s-1"}, {"salt", "c2FsdA"}, {"unsent", Json::array({Json {{"id", "earlier"}}})}};
        break;
    case PoolSection::SwitchedOff:
        // This section has no "unsent" list, so a release queued here also shows that the list is
        // created when needed.
        content.Pool = Json {{"salt", "c2FsdA"}, {"active", false}};
        break;
    }
    return content;
}

// Builds an entry whose members agree with its state: state "free" with pool "taken" gives an
// empty Job and the PoolJob "pool-job-7", while "reserved" with no pool gives a print job and an
// empty PoolJob.
HonestCodeStore::Entry PoolStateEntry(std::string_view state, std::string_view pool, bool test = false)
{
    HonestCodeStore::Entry entry;
    entry.Code = StoreCodeText(1);
    entry.State = state;
    entry.Job = state == "reserved" ? "print-0123456789abcdef0123456789abcdef" : "";
    entry.Pool = pool;
    entry.PoolJob = pool.empty() ? "" : "pool-job-7";
    // The expected operation repeats this owner and the remark below, which proves that both are
    // carried over from the entry.
    entry.Owner = "7707083893";
    entry.Remark = true;
    entry.Test = test;
    return entry;
}

// The operations queued by this change, after any that were there.
std::vector<Json> QueuedOperations(const HonestCodeStore::Data& content)
{
    std::vector<Json> queued;
    // Both checks must come before the loop: Pool may hold no value, and at() throws when the list
    // is missing.
    if (content.Pool && content.Pool->contains("unsent")) {
        for (const Json& operation : content.Pool->at("unsent")) {
            if (operation.at("id") != "earlier") {
                queued.push_back(operation);
            }
        }
    }
    return queued;
}

}

TEST(CodeStorePoolStates, TheChangesThePoolMustHearOfAreQueuedOnce)
{
    // from, pool and test describe the entry before the change, to is the state asked for, and
    // type and poolAfter are what must come of it.
    struct Row {
        const char* name;
        PoolSection section;
        std::string from;
        std::string pool;
        bool test;
        std::string to;
        const char* type; // none: nothing queued
        std::string poolAfter;
    };
    // Printing a local code in a pooled store is an "adopt", printing a taken one a "spend", and
    // releasing a taken one a "return" that moves its pool mark on to "returning". The return is
    // queued even when the pool is switched off. Test codes, a mere reservation and stores without
    // a working pool queue nothing.
    const Row rows[] = {
        {"a local code printed in a pooled store", PoolSection::Pooled, "reserved", "", false, "printed", "adopt", ""},
        {"a taken code printed", PoolSection::Pooled, "reserved", "taken", false, "printed", "spend", "taken"},
        {"a taken code released", PoolSection::Pooled, "reserved", "taken", false, "free", "return", "returning"},
        {"a taken code released, pool switched off", PoolSection::SwitchedOff, "reserved", "taken", false, "free", "return",
            "returning"},
        {"a local code released in a pooled store", PoolSection::Pooled, "reserved", "", false, "free", nullptr, ""},
        {"a local code printed in a store not pooled", PoolSection::Local, "reserved", "", false, "printed", nullptr, ""},
        {"a local code printed, pool switched off", PoolSection::SwitchedOff, "reserved", "", false, "printed", nullptr, ""},
        {"a taken test code printed", PoolSection::Pooled, "reserved", "taken", true, "printed", nullptr, "taken"},
        {"a taken code reserved", PoolSection::Pooled, "free", "taken", false, "reserved", nullptr, "taken"},
        {"a taken code printed without a pool section", PoolSection::None, "reserved", "taken", false, "printed", nullptr,
            "taken"},
    };
    ClockScope time;
    StoreFixture fixture;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Content and entry are built anew for each row because SetState changes both; a queue
        // left by one row would spoil the next.
        auto content = PoolStateContent(row.section);
        auto entry = PoolStateEntry(row.from, row.pool, row.test);
        fixture.store.SetState(content, StoreKeyOf(1), entry, row.to);
        EXPECT_EQ(entry.State, row.to);
        EXPECT_EQ(entry.Pool, row.poolAfter);
        const auto queued = QueuedOperations(content);
        if (row.type == nullptr) {
            EXPECT_TRUE(queued.empty());
            // A change with nothing to report must not create a pool section either, nor remove
            // the one that was there.
            EXPECT_EQ(content.Pool.has_value(), row.section != PoolSection::None);
            continue;
        }
        // A hard assertion, since the next line reads the first element and would be out of range
        // on an empty list.
        ASSERT_EQ(queued.size(), 1u);
        const Json& operation = queued[0];
        EXPECT_TRUE(Orvane::Core::GuidText::IsValid(operation.at("id").get<std::string>()));
        // The hyphenated form of a GUID: 32 hexadecimal digits and four hyphens.
        EXPECT_EQ(operation.at("id").get<std::string>().size(), 36u);
        // The id cannot be foretold, so it is copied from the operation itself. Everything else is
        // compared as a whole object, so an extra member fails as surely as a wrong one. An
        // adopted local code has an empty job because no pool job gave it out.
        Json expected {{"id", operation.at("id")}, {"type", row.type}, {"key", StoreKeyOf(1)},
            {"job", row.pool.empty() ? "" : "pool-job-7"}, {"remark", true}, {"owner", "7707083893"}};
        // Only a return carries the text of the code; a "spend" or "adopt" with a "c" member would
        // fail the comparison below.
        if (row.to == "free") {
            expected["c"] = StoreCodeText(1);
        }
        EXPECT_EQ(operation, expected);
        if (row.section == PoolSection::Pooled) {
            // New operations go behind the waiting ones, so the earlier one must still be first.
            EXPECT_EQ(content.Pool->at("unsent").front().at("id"), "earlier");
        }
    }
}

TEST(CodeStorePoolStates, TheFirstPrintIsRecordedAndBringsRetentionForward)
{
    ClockScope time;
    StoreFixture fixture;
    auto content = PoolStateContent(PoolSection::None);
    auto entry = PoolStateEntry("reserved", "");
    // The moment is cut down to the tick size of OffsetDateTime, with offset zero, because a finer
    // clock value would never equal the recorded one.
    const auto printedAt = Tamsel::OffsetDateTime {std::chrono::floor<Tamsel::OffsetDateTime::Ticks>(time.clock->now), 0min};
    fixture.store.SetState(content, StoreKeyOf(1), entry, "printed");
    EXPECT_EQ(entry.PrintedAt, printedAt);
    // The job that held the reservation becomes the job of the print.
    EXPECT_EQ(entry.PrintedJob, "print-0123456789abcdef0123456789abcdef");
    // PoolStateEntry leaves Computer unset, so the value comes from the change itself.
    EXPECT_EQ(entry.Computer, "PC-1");
    // The first print sets the retention moment to seven days after the print.
    EXPECT_EQ(content.RetentionDue, time.clock->now + 7 * 24h);

    // Printed again later: the first print stands, and an earlier retention moment is kept.
    time.clock->now += 2h;
    // A different job makes an overwritten PrintedJob visible. The entry is already "printed", so
    // this call changes from printed to printed.
    entry.Job = "print-ffffffffffffffffffffffffffffffff";
    fixture.store.SetState(content, StoreKeyOf(1), entry, "printed");
    EXPECT_EQ(entry.PrintedAt, printedAt);
    EXPECT_EQ(entry.PrintedJob, "print-0123456789abcdef0123456789abcdef");
    auto other = PoolStateEntry("reserved", "");
    fixture.store.SetState(content, StoreKeyOf(2), other, "printed");
    // The clock is now two hours past the first print. This second code alone would give a moment
    // two hours later, but the earlier one stands: now - 2h + 7 days is the value set by the first
    // print.
    EXPECT_EQ(content.RetentionDue, time.clock->now - 2h + 7 * 24h);

    // A reservation given back without printing must leave no trace of a print.
    auto released = PoolStateEntry("reserved", "");
    fixture.store.SetState(content, StoreKeyOf(3), released, "free");
    EXPECT_FALSE(released.PrintedAt);
    EXPECT_TRUE(released.PrintedJob.empty());
}

// A whole SHA-256 takes 43 such characters without padding, while the expected digests have 22,
// which hold 132 bits. The first two rows show that padding in the salt makes no difference, and
// the fourth that an empty text still has a digest.
TEST(CodeStorePoolStates, PoolDigestsAreSaltedSha256InTwentyTwoBase64UrlCharacters)
{
    // Expected values computed with Python's hashlib and base64.
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"c2FsdC1mb3ItcG9vbA", "7707083893", "N-Em4OfdqwAi68AIUgVyM_"},
        {"c2FsdC1mb3ItcG9vbA==", "7707083893", "N-Em4OfdqwAi68AIUgVyM_"},
        {"c2FsdC1mb3ItcG9vbA", "remark", "TbxkUn3SJd6JDwXrbD6Y4y"},
        {"c2FsdC1mb3ItcG9vbA", "", "xHB6LPxPwAdDKoRQaEkEb1"},
        // A salt whose bytes need the URL alphabet; a text beyond ASCII hashed as UTF-8.
        {"-_-_AQ", "ООО", "5-8qWh7jLrCfACAX78gknS"},
    };
    for (const auto& [salt, text, digest] : rows) {
        SCOPED_TRACE(std::string(salt) + " " + text);
        EXPECT_EQ(HonestCodeStore::PoolDigest(salt, text), digest);
    }
}

TEST(CodeStorePoolStates, APooledStoreListsThePoolsCountsOfItsOrganisation)
{
    const std::string salt = "c2FsdC1mb3ItcG9vbA";
    // The counts name an organisation, and the re-marking stock, only by salted digest, so the
    // test must derive both with the salt it puts into the section.
    const std::string ours = HonestCodeStore::PoolDigest(salt, "7707083893");
    const std::string remark = HonestCodeStore::PoolDigest(salt, "remark");
    HonestCodeStore::Data content;
    content.Organisation = "7707083893";
    HonestCodeStore::Product named;
    named.Gtin = StoreGtin;
    named.Name = "Молоко";
    content.Products.push_back(named);
    // A null tag leaves the member out altogether, which is how a count of ordinary stock looks.
    const auto item = [](const std::string& org, const std::string& gtin, const Json& tag, const Json& free, const Json& issued) {
        Json counted {{"org", org}, {"g", gtin}, {"free", free}, {"issued", issued}};
        if (!tag.is_null()) {
            counted["tag"] = tag;
        }
        return counted;
    };
    // Three of the six items must drop out: the one with another organisation's digest, the one
    // whose free count is the fraction 1.5, and the bare number 7, which is no object.
    content.Pool = Json {{"salt", salt},
        {"counts", Json::array({item(ours, StoreGtin, nullptr, 5, 2), item(ours, StoreGtin, remark, 1, 0),
                       item(HonestCodeStore::PoolDigest(salt, "500500100060"), StoreGtin, nullptr, 9, 9),
                       item(ours, "04600000000001", "other-tag", 0, 3), item(ours, "04600000000002", nullptr, 1.5, 0), 7})}};
    // The numbers are total, free, issued and reserved. For the first item 5 free and 2 issued
    // make 7, and the pool reports none reserved. A tag other than the re-marking digest counts as
    // ordinary stock, and a product the store does not know gets the placeholder name.
    const std::vector<Tamsel::HonestProduct> expected {
        {StoreGtin, "Молоко", 7, 5, 2, 0, false},
        {StoreGtin, "Молоко · перемаркировка", 1, 1, 0, 0, true},
        {"04600000000001", "Название не указано", 3, 0, 3, 0, false},
    };
    EXPECT_EQ(HonestCodeStore::PoolProducts(content), expected);

    // Without a salt or counts the pool has nothing to say.
    auto unbound = content;
    // Each removal works on a copy, so the missing salt and the missing counts are tried
    // separately.
    unbound.Pool->erase("salt");
    EXPECT_TRUE(HonestCodeStore::PoolProducts(unbound).empty());
    auto uncounted = content;
    uncounted.Pool->erase("counts");
    EXPECT_TRUE(HonestCodeStore::PoolProducts(uncounted).empty());
    content.Pool.reset();
    EXPECT_TRUE(HonestCodeStore::PoolProducts(content).empty());
}
