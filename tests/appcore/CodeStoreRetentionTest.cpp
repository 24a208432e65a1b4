// Printed codes lose their text seven days after printing, with every copy the store kept of it.
#include "CodeStoreTestSupport.h"

#include "appcore/codes/store/ReprintJob.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace CodeStoreTests;
using namespace std::chrono_literals;
using Tamsel::HonestCodeStore;

namespace {

std::string EscapedStoreCode(int n)
{
    std::string text = StoreCodeText(n);
    return text.replace(text.find('\x1d'), 1, "\\u001d");
}

// The printedAt argument goes in as raw JSON, so a caller passes either a quoted time with its own
// quotes or the bare word null.
std::string PrintedStoreEntry(int n, const std::string& printedAt)
{
    return "\"" + StoreKeyOf(n) + R"(":{"code":")" + EscapedStoreCode(n) + R"(","state":"printed","printedAt":)" + printedAt
        + R"(,"printedJob":"print-1","computer":"PC"})";
}

// The default tail sets the printedRetention flag, so the entries' own print times are the ones
// that count. The journal test builds its JSON by hand because its file must lack that flag.
std::string RetentionStore(const std::string& codes, const std::string& tail = R"(,"printedRetention":true)")
{
    return std::string(R"({"version":2,"products":[{"gtin":")") + StoreGtin + R"(","name":"a","codes":{)" + codes
        + R"(}}],"journal":[],"organisation":"","marketHistoryAccounted":true)" + tail + "}";
}

// The reference points into the snapshot passed in, so the snapshot must outlive it. The result of
// Find is dereferenced unchecked, so the key has to be present.
const HonestCodeStore::Entry& RetainedEntry(const HonestCodeStore::Data& content, int n)
{
    return *content.Products.at(0).Codes.Find(StoreKeyOf(n));
}

}

TEST(CodeStoreRetention, ACodeKeepsItsTextForSevenDaysAndTheCacheExpiresWhenItIsDue)
{
    ClockScope time;
    StoreFixture fixture;
    // Code 1 is one hour short of seven days and code 2 is exactly seven days old, which puts the
    // two on either side of the limit once the clock moves a little.
    fixture.Plain(RetentionStore(PrintedStoreEntry(1, "\"" + Before(*time.clock, 6 * 24h + 23h) + "\"") + ","
        + PrintedStoreEntry(2, "\"" + Before(*time.clock, 7 * 24h) + "\"")));
    fixture.store.Write(fixture.store.ReadForChange(), false);
    // Sealed now, so the query is the cache's content.
    const auto cached = fixture.store.ReadQuery();
    // Equal pointers, not just equal content, show that the second query was answered from the
    // same snapshot.
    EXPECT_EQ(fixture.store.ReadQuery().get(), cached.get());
    EXPECT_EQ(RetainedEntry(*cached, 1).Code, StoreCodeText(1));
    // At exactly seven days the text is still there; it goes only once the clock has passed that
    // moment.
    EXPECT_EQ(RetainedEntry(*cached, 2).Code, StoreCodeText(2));
    // The due time is that of the code that expires first: code 2 was printed seven days ago, so
    // it is due now, while code 1 would give one hour from now.
    EXPECT_EQ(cached->RetentionDue, time.clock->now);
    // A stray copy beside the previous file could still hold code text, so the expiry has to
    // remove it as well.
    fixture.folder.Write("profile/honest-codes.json.previous.copy", "left over");

    // Half an hour takes code 2 past its limit and leaves code 1 at 6 days 23.5 hours, so just one
    // of them may change.
    time.clock->now += 30min;
    const auto later = fixture.store.ReadQuery();
    EXPECT_EQ(RetainedEntry(*later, 1).Code, StoreCodeText(1));
    EXPECT_TRUE(RetainedEntry(*later, 2).Code.empty());
    // Only the text goes: the entry itself and the job that printed it stay on record.
    EXPECT_EQ(RetainedEntry(*later, 2).PrintedJob, "print-1");
    // The test vault puts a new counter value into each sealing, so equal bytes mean that the
    // previous file is a copy of the same sealing and no longer an older version with the text.
    EXPECT_EQ(TempFolder::Read(fixture.store.Path()), TempFolder::Read(fixture.store.Previous()));
    EXPECT_FALSE(std::filesystem::exists(fixture.store.Previous() + ".copy"));
    EXPECT_EQ(fixture.FileText().find(EscapedStoreCode(2)), std::string::npos);
}

TEST(CodeStoreRetention, APrintedCodeWithoutPrintTimeLosesItsTextAtOnce)
{
    ClockScope time;
    StoreFixture fixture;
    // Without a print time no age can be worked out, so the entry counts as due on the very first
    // read.
    fixture.Plain(RetentionStore(PrintedStoreEntry(1, "null")));
    EXPECT_TRUE(RetainedEntry(*fixture.store.ReadQuery(), 1).Code.empty());
}

TEST(CodeStoreRetention, AnOldFileTakesItsPrintTimesFromTheReprintJournalAndThinsItsJobs)
{
    ClockScope time;
    StoreFixture fixture;
    const auto label = [&](int pos, int code, std::chrono::system_clock::duration ago) {
        return R"({"pos":)" + std::to_string(pos) + R"(,"doc":"d)" + std::to_string(pos) + R"(","at":")" + Before(*time.clock, ago)
            + R"(","codes":{"code":")" + EscapedStoreCode(code) + R"("}})";
    };
    // Each job is dated 1 January, far more than seven days before the test clock. A job that
    // survives therefore shows that the age is taken from the labels' times.
    const auto job = [](const std::string& id, const std::string& labels) {
        return R"({"id":")" + id + R"(","title":"t","at":"2026-01-01T00:00:00+00:00","printer":"p","total":2,"labels":[)" + labels
            + R"(],"owner":null,"attempted":null})";
    };
    // Neither entry has a print time, job or computer, so whatever is found in those fields later
    // was filled in during the read.
    const std::string codes = std::string("\"") + StoreKeyOf(1) + R"(":{"code":")" + EscapedStoreCode(1) + R"(","state":"printed"},)"
        + "\"" + StoreKeyOf(2) + R"(":{"code":")" + EscapedStoreCode(2) + R"(","state":"printed"})";
    fixture.Plain(std::string(R"({"version":2,"products":[{"gtin":")") + StoreGtin + R"(","name":"a","codes":{)" + codes
        + R"(}}],"journal":[{"at":"2026-01-01T00:00:00+00:00","text":"Напечатан )" + EscapedStoreCode(1)
        + R"("},{"at":"2026-01-01T00:00:00+00:00","text":"Другое"}],"organisation":"","marketHistoryAccounted":true,)"
        + R"("pool":{"station":"Касса 2","pending":[{"stored":true,"literals":["x"]},{"stored":false,"literals":["y"]}]},)"
        + R"("pendingPrints":[)" + job("print-9", label(1, 1, 9 * 24h)) + "],"
        + R"("reprint":[)" + job("print-old", label(1, 1, 9 * 24h)) + "," + job("print-new", label(1, 1, 8 * 24h) + "," + label(2, 2, 1h))
        + "]}");
    const auto content = fixture.store.ReadQuery();
    const auto& first = RetainedEntry(*content, 1);
    EXPECT_TRUE(first.Code.empty());
    // Code 1 is listed in print-9, print-old and print-new. The entry takes the reprint job with
    // the earlier label, not the newer one and not the pending print.
    EXPECT_EQ(first.PrintedJob, "print-old");
    // The computer comes from the pool's station in the file, not from the name PC-1 that the
    // fixture's services supply.
    EXPECT_EQ(first.Computer, "Касса 2");
    const auto& second = RetainedEntry(*content, 2);
    EXPECT_EQ(second.Code, StoreCodeText(2));
    EXPECT_EQ(second.PrintedJob, "print-new");
    // The only label of print-old is nine days old, so the whole job goes. print-new loses its
    // eight-day label and keeps the one from an hour ago.
    ASSERT_EQ(content->Reprint.size(), 1U);
    EXPECT_EQ(content->Reprint[0].Id, "print-new");
    EXPECT_EQ(content->Reprint[0].Labels.size(), 1U);
    ASSERT_EQ(content->PendingPrints.size(), 1U);
    // Unlike a reprint job, a pending print stays in the list even when its last label has been
    // removed.
    EXPECT_TRUE(content->PendingPrints[0].Labels.empty());
    // Journal lines can quote a code in full, so the text is replaced by its key and the rest of
    // the line is left alone.
    EXPECT_EQ(content->Journal[0].Text, "Напечатан " + StoreKeyOf(1));
    EXPECT_EQ(content->Journal[1].Text, "Другое");
    // Literals are dropped only where the pending item is marked as stored; the item that is not
    // yet stored keeps them.
    EXPECT_FALSE((*content->Pool)["pending"][0].contains("literals"));
    EXPECT_TRUE((*content->Pool)["pending"][1].contains("literals"));
    // The query itself rewrote the file and added the flag that the input lacked.
    EXPECT_NE(fixture.FileText().find(R"("printedRetention":true)"), std::string::npos);
}

TEST(CodeStoreRetention, FileWorkThatFailsLeavesTheReadAnsweringAndIsTriedAgain)
{
    ClockScope time;
    StoreFixture fixture;
    fixture.Plain(RetentionStore(PrintedStoreEntry(1, "\"" + Before(*time.clock, 8 * 24h) + "\"")));
    const std::string before = TempFolder::Read(fixture.store.Path());
    // A link where the replays live is refused, so the replays cannot be pruned.
    const std::string elsewhere = fixture.folder.Folder("elsewhere");
    fixture.folder.Link("profile/honest-codes.json.exports", elsewhere);
    // The code is eight days old and should be cleared, but the failed pruning must not turn a
    // read into an error, so the old content is returned.
    EXPECT_EQ(RetainedEntry(*fixture.store.ReadQuery(), 1).Code, StoreCodeText(1));
    // The store file has to stay byte for byte the same when the replays could not be pruned, so
    // the work is not left half done.
    EXPECT_EQ(TempFolder::Read(fixture.store.Path()), before);

    // Removing a symbolic link deletes the link and not the folder it points to. With it gone the
    // next read can finish the work, although the clock has not moved.
    std::filesystem::remove(fixture.store.ReplayFolder());
    EXPECT_TRUE(RetainedEntry(*fixture.store.ReadQuery(), 1).Code.empty());
    EXPECT_NE(TempFolder::Read(fixture.store.Path()), before);
}
