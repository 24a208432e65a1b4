// The live-table and hidden-column files, shop records, source times, and what each of the three
// profile files does when it was edited by hand.
#include "../shell/ProfileFileTestSupport.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/sources/HiddenColumnsFile.h"
#include "appcore/sources/LiveTablesFile.h"
#include "appcore/sources/MarketplaceTitles.h"
#include "appcore/sources/MarketRecord.h"
#include "appcore/sources/SourceTimes.h"
#include "appcore/sources/ZiverDataFile.h"
#include "documents/values/PrivateValueFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

using namespace std::chrono;
using Orvane::Core::Json;
using ProfileFileTests::ValidatorOutcome;
using ProfileFileTests::WithMember;

TEST(LiveTablesFile, TheCheckLooksAtKeysNotAtTheTypesOfValues)
{
    // The keys are the known ones but the values have the wrong types. This document still passes
    // the check, and the readers in the next test turn such values into "no time" and "not
    // watched".
    const Json good = Json {{"version", 1}, {"tables", {{"t", {{"watch", "yes"}, {"updated", "soon"}, {"google", 1}}}}}};
    struct Row {
        const char* name;
        Json document;
        std::string outcome;
    };
    // What is wrong at the root with the version or an extra key counts as an unknown version, as
    // a newer format might look. A missing "tables" or a bad entry inside it counts as damage.
    const Row rows[] = {
        {"odd value types", good, "ok"},
        {"an extra root key", WithMember(good, "extra", 1), LiveTablesFile::UnknownVersion},
        {"version 2", WithMember(good, "version", 2), LiveTablesFile::UnknownVersion},
        {"version missing", WithMember(good, "version", std::nullopt), LiveTablesFile::UnknownVersion},
        {"tables missing", WithMember(good, "tables", std::nullopt), LiveTablesFile::Damaged},
        {"an unknown entry key", Json {{"version", 1}, {"tables", {{"t", {{"watched", true}}}}}}, LiveTablesFile::Damaged},
        {"an entry that is no object", Json {{"version", 1}, {"tables", {{"t", true}}}}, LiveTablesFile::Damaged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidatorOutcome(LiveTablesFile::Validate, row.document), row.outcome);
    }
}

TEST(LiveTablesFile, OnlyAPositiveIntegerIsAnUpdateTimeAndOnlyTrueWatches)
{
    struct Row {
        Json entry;
        std::optional<std::int64_t> time;
        bool watch;
    };
    // Zero, negative, fractional and text times all read as no time, and the text "true" does not
    // watch. The accepted time, 1700000000000, does not fit in 32 bits, so it also checks that the
    // value stays 64 bits wide.
    const Row rows[] = {
        {Json::object(), std::nullopt, false},
        {{{"updated", 0}}, std::nullopt, false},
        {{{"updated", -5}}, std::nullopt, false},
        {{{"updated", 1.5}}, std::nullopt, false},
        {{{"updated", "1700000000000"}}, std::nullopt, false},
        {{{"updated", 1700000000000}, {"watch", true}}, 1700000000000, true},
        {{{"watch", "true"}}, std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry.dump());
        EXPECT_EQ(LiveTablesFile::LiveTime(&row.entry), row.time);
        EXPECT_EQ(LiveTablesFile::Watch(&row.entry), row.watch);
    }

    Json document = LiveTablesFile::Empty();
    // An argument of nullopt leaves that member alone. The first call writes only "watch", the
    // second only "updated", and the entry ends up with both.
    LiveTablesFile::SetLive(document, "t", true, std::nullopt);
    LiveTablesFile::SetLive(document, "t", std::nullopt, 42);
    EXPECT_EQ(document["tables"]["t"], (Json {{"watch", true}, {"updated", 42}}));
    // An unknown table gives a null pointer, which callers must tell apart from an entry that
    // exists but is empty.
    EXPECT_EQ(LiveTablesFile::Entry(document, "other"), nullptr);
}

TEST(LiveTablesFile, AProblemKeepsTheFirstSentenceAndTheGoogleTablesComeOnceInOrder)
{
    // The text is cut after its first sentence and the second argument is put behind it as it
    // stands, so that argument brings its own leading space. A run of dots counts as one sentence
    // end: "Нет сети..." becomes "Нет сети.".
    EXPECT_EQ(LiveTablesFile::ProblemText("Нет доступа к таблице. Откройте доступ.", " Показаны данные от 01.02, 03:04."),
        "Нет доступа к таблице. Показаны данные от 01.02, 03:04.");
    EXPECT_EQ(LiveTablesFile::ProblemText("Таблицы уже нет в программе.", ""), "Таблицы уже нет в программе.");
    EXPECT_EQ(LiveTablesFile::ProblemText("Нет сети...", ""), "Нет сети.");

    // The main table comes first, then the extras in their order. "file" fails the predicate, the
    // second "g1" repeats the main one and the last "g2" repeats an extra, which leaves g1 and g2.
    const ZiverChoice choice {.Main = "g1", .Extra = {"file", "g2", "g1", "g2"}, .Files = {}, .Codes = {}};
    EXPECT_EQ(LiveTablesFile::GoogleTables(choice, [](const std::string& id) { return id.starts_with("g"); }),
        (std::vector<std::string> {"g1", "g2"}));
}

TEST(HiddenColumnsFile, NamesAreKeptDistinctAndATableNeverOffersNoColumn)
{
    Json document = HiddenColumnsFile::Empty();
    // Names are compared exactly, so "Цена" and "цена" are two names and only the third entry is
    // dropped as a repeat. The order of first appearance is kept.
    HiddenColumnsFile::SetHidden(document, "t", {"Цена", "цена", "Цена", "Код"});
    EXPECT_EQ(HiddenColumnsFile::Hidden(document, "t"), (std::vector<std::string> {"Цена", "цена", "Код"}));
    // An empty list takes the table's member out instead of storing an empty array, and reading it
    // afterwards still gives an empty list.
    HiddenColumnsFile::SetHidden(document, "t", {});
    EXPECT_FALSE(document["hidden"].contains("t"));
    EXPECT_TRUE(HiddenColumnsFile::Hidden(document, "t").empty());

    // "Цена" stands here twice; the visible list offers it once, at its first place.
    const std::vector<std::string> columns {"Артикул", "Цена", "Код", "Цена"};
    struct Row {
        std::vector<std::string> hidden;
        std::vector<std::string> visible;
    };
    // In the third row nothing is hidden: "цена" differs in case from the column and "Пропал" is
    // no column of this table. In the last row every column is hidden, and then the whole list is
    // shown, so a table is never left without a column to choose.
    const Row rows[] = {
        {{}, {"Артикул", "Цена", "Код"}},
        {{"Цена"}, {"Артикул", "Код"}},
        {{"цена", "Пропал"}, {"Артикул", "Цена", "Код"}},
        {{"Артикул", "Цена", "Код"}, {"Артикул", "Цена", "Код"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.hidden));
        EXPECT_EQ(HiddenColumnsFile::Visible(row.hidden, columns), row.visible);
        // The same row goes through a stored document as well, so the list given directly and the
        // one read back from the file must lead to the same columns.
        Json stored = HiddenColumnsFile::Empty();
        HiddenColumnsFile::SetHidden(stored, "t", row.hidden);
        EXPECT_EQ(HiddenColumnsFile::VisibleIn(stored, "t", columns), row.visible);
    }

    // The document has no hidden tables left at this point, so the changed version or the extra
    // key is the only thing the check can object to.
    EXPECT_EQ(ValidatorOutcome(HiddenColumnsFile::Validate, WithMember(document, "version", 2)), HiddenColumnsFile::UnknownVersion);
    EXPECT_EQ(ValidatorOutcome(HiddenColumnsFile::Validate, WithMember(document, "more", 2)), HiddenColumnsFile::UnknownVersion);
    EXPECT_EQ(ValidatorOutcome(HiddenColumnsFile::Validate, Json {{"version", 1}, {"hidden", {{"t", {"a", 1}}}}}),
        HiddenColumnsFile::Damaged);
    EXPECT_EQ(ValidatorOutcome(HiddenColumnsFile::Validate, Json {{"version", 1}, {"hidden", {{"t", "a"}}}}), HiddenColumnsFile::Damaged);
}

TEST(MarketRecord, AChoiceIsReadBackLenientlyAndOldKeysFollowVariantKeys)
{
    // The record mixes good and odd members: a number among the switched-off keys, a number as a
    // barcode, an empty name and a time with seven fractional digits. Reading must take the good
    // ones and pass over the rest without failing.
    const Json record = Json {{"service", "ozon~2"}, {"fields", {"Название", "Цена"}}, {"updated", "2026-03-04T05:06:07.1234567+00:00"},
        {"products", 12}, {"name", ""}, {"off", {"b", 3, "a"}}, {"barcodes", {{"a", "460"}, {"b", 5}}}};
    const MarketInfo info = MarketRecord::Info(record);
    EXPECT_EQ(info.Service, "ozon~2");
    EXPECT_EQ(info.Fields, (std::vector<std::string> {"Название", "Цена"}));
    ASSERT_TRUE(info.Updated);
    // The expected instant is a whole second, 05:06:07, so the fraction .1234567 does not survive
    // the reading.
    EXPECT_EQ(info.Updated->Instant, sys_days {2026y / March / 4} + 5h + 6min + 7s);
    EXPECT_EQ(info.Products, 12);
    EXPECT_EQ(info.Choice.Off, (std::set<std::string> {"a", "b"}));
    EXPECT_EQ(info.Choice.Barcodes, (std::map<std::string, std::string> {{"a", "460"}}));
    // The record has no "variantKeys" member, which marks its keys as old ones.
    EXPECT_TRUE(info.Choice.OldKeys);
    // An empty name counts as no name of its own.
    EXPECT_EQ(MarketRecord::OwnName(record), std::nullopt);

    // Without any record there are no keys that could be old, so the flag is off. With a record, a
    // null "variantKeys" counts like a missing one, while a stored false turns the flag off: what
    // matters is that a value is there, not that it is true.
    EXPECT_FALSE(MarketRecord::ChoiceOf(nullptr, {}).OldKeys);
    const Json nullVariants = WithMember(record, "variantKeys", nullptr);
    const Json variants = WithMember(record, "variantKeys", false);
    EXPECT_TRUE(MarketRecord::ChoiceOf(&nullVariants, {}).OldKeys);
    EXPECT_FALSE(MarketRecord::ChoiceOf(&variants, {}).OldKeys);

    // A time that cannot be parsed and a negative product count each come back empty, and the rest
    // of the record is still read.
    const MarketInfo odd = MarketRecord::Info(WithMember(WithMember(record, "updated", "вчера"), "products", -1));
    EXPECT_FALSE(odd.Updated);
    EXPECT_FALSE(odd.Products);
    EXPECT_EQ(MarketRecord::OwnName(WithMember(record, "name", "Склад")), "Склад");
}

// Supplies only the raw titles and account names; MarketTitle and ShopName, which the test calls,
// come from the base class and build their answers on these overrides.
class FakeTitles final : public MarketplaceTitles {
public:
    // Keyed by connector, and filled by the test directly. A key that is not in it means the
    // account has no known name.
    std::map<std::string, std::string> accounts;

    std::string ConnectorTitle(const std::string& key) const override { return key == "ozon~2" ? "Ozon · Второй" : "Ozon"; }
    std::string ServiceTitle(const std::string&) const override { return "Ozon"; }
    std::optional<std::string> AccountName(const std::string& key) const override
    {
        const auto found = accounts.find(key);
        // One branch is spelled out as an optional because nullopt and a plain string have no
        // common type for the conditional operator.
        return found == accounts.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

TEST(MarketplaceTitles, PlaceholderAccountNamesGiveTheMarketplaceAlone)
{
    FakeTitles titles;
    struct Row {
        std::optional<std::string> account;
        std::string title;
    };
    // Blank names, "Магазин" followed by a number, and "Песочница" add nothing to the marketplace
    // title. "Магазин" alone is kept as a real name, and spaces around a name are trimmed.
    const Row rows[] = {
        {std::nullopt, "Ozon"},
        {"  ", "Ozon"},
        {"Магазин 12345", "Ozon"},
        {"Песочница", "Ozon"},
        {"Магазин", "Ozon · Магазин"},
        {" Лавка ", "Ozon · Лавка"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.account.value_or("none"));
        // Cleared for each row, so that the row without an account really finds no entry instead
        // of the previous row's name.
        titles.accounts.clear();
        if (row.account) {
            titles.accounts["ozon"] = *row.account;
        }
        EXPECT_EQ(titles.MarketTitle("ozon"), row.title);
    }

    MarketInfo market;
    market.Service = "ozon~2";
    titles.accounts.clear();
    // Checks the order of choice for a shop's name. With neither its own name nor an account name
    // the connector title is used; an account name replaces it, without the marketplace in front;
    // the shop's own name wins over both.
    EXPECT_EQ(titles.ShopName(std::nullopt, market), "Ozon · Второй");
    titles.accounts["ozon~2"] = "Лавка";
    EXPECT_EQ(titles.ShopName(std::nullopt, market), "Лавка");
    EXPECT_EQ(titles.ShopName("Мой склад", market), "Мой склад");
}

// Stands still at the given moment and reports three hours ahead of UTC for any instant, so the
// expected texts do not depend on the machine's clock or time zone.
class SourceTimesClock final : public TimeProvider {
public:
    explicit SourceTimesClock(system_clock::time_point now) : now_(now) {}
    system_clock::time_point UtcNow() const override { return now_; }
    seconds LocalOffset(system_clock::time_point) const override { return 3h; }

private:
    system_clock::time_point now_;
};

TEST(SourceTimes, TodayShowsTheTimeAloneAndAStampAlwaysTheDayWithANoBreakSpace)
{
    const Orvane::Core::ScopedServices services;
    // 20 December 2026, 12:00 in Moscow.
    const sys_seconds now = sys_days {2026y / December / 20} + 9h;
    // PrintClock is shared, so the fake clock has to be taken out again at the end of the test.
    // The checks in between are EXPECT because a failed ASSERT would return before that last
    // Replace.
    PrintClock::Replace(std::make_shared<SourceTimesClock>(now));
    // These two moments lie six minutes apart, on either side of local midnight. 21:05 UTC on the
    // 19th is 00:05 on the 20th in Moscow, which is today, and 20:59 UTC is 23:59 on the 19th.
    // Comparing UTC days would put both on yesterday.
    const sys_seconds earlierToday = sys_days {2026y / December / 19} + 21h + 5min;
    const sys_seconds yesterday = sys_days {2026y / December / 19} + 20h + 59min;
    EXPECT_EQ(SourceTimes::When(earlierToday), "в 00:05");
    EXPECT_EQ(SourceTimes::When(yesterday), "19.12 в 23:59");
    // The stamp names the day even for today, and the no-break space keeps "в" and the time on one
    // line.
    EXPECT_EQ(SourceTimes::Stamp(earlierToday), "20.12 в\u00A000:05");
    EXPECT_EQ(SourceTimes::Shown(yesterday), "19.12, 23:59");
    EXPECT_EQ(SourceTimes::Today(), "2026-12-20");
    // Going through milliseconds loses nothing here, as the fake time is a whole second.
    EXPECT_EQ(SourceTimes::FromMs(SourceTimes::NowMs()), now);
    PrintClock::Replace(nullptr);
}

// Each file edited by hand loads as empty content and its saves are refused, the file untouched.
class HandEditedSourceFiles : public ProfileFileTests::ProfileFolderTest {
protected:
    HandEditedSourceFiles() : ProfileFolderTest("source-file-tests") {}
};

TEST_F(HandEditedSourceFiles, LoadAsNothingAndRefuseSaves)
{
    // Ties a file name to its check and to content that this check accepts. The valid content is
    // needed later to show why a save is refused.
    struct Kind {
        const char* file;
        PrivateValueFile::Validator validator;
        Json valid;
    };
    const Kind kinds[] = {
        {ZiverDataFile::FileName, ZiverDataFile::Validate, ZiverDataFile::Empty()},
        {LiveTablesFile::FileName, LiveTablesFile::Validate, LiveTablesFile::Empty()},
        {HiddenColumnsFile::FileName, HiddenColumnsFile::Validate, HiddenColumnsFile::Empty()},
    };
    // Wraps the 1 in 200 arrays, from the inside out, to get a deeply nested document.
    std::string deep = "1";
    for (int i = 0; i < 200; ++i) {
        deep = "[" + deep + "]";
    }
    // Each text has to be refused by all three checks. Among them are a repeated key, deep
    // nesting, a text longer than 1 MiB through its padding alone, a version stored as text,
    // arrays in place of objects, an array as the root and a document that breaks off.
    const std::string bad[] = {
        R"({"version":1,"version":1})",
        R"({"version":1,"labels":{},"markets":{},"tables":{},"hidden":{},"x":)" + deep + "}",
        std::string(R"({"version":1,"pad":")") + std::string(1'048'576, 'x') + "\"}",
        R"({"version":"1"})",
        R"({"version":1,"labels":[],"markets":[],"tables":[],"hidden":[]})",
        R"({"version":1,"unknown":true})",
        "[1]",
        "{",
    };
    for (const Kind& kind : kinds) {
        for (const std::string& text : bad) {
            // Only the first 60 characters go into the trace, because one of the texts is over a
            // megabyte long.
            SCOPED_TRACE(std::string(kind.file) + ": " + text.substr(0, 60));
            folder.Write(kind.file, text);
            const std::string path = folder.Path(kind.file);
            // A new object for every text, so no load error is carried over from the one before.
            // All three kinds share the same byte limit.
            PrivateValueFile file(path, ZiverDataFile::ByteLimit, kind.validator);
            // The failed load is reported through LoadError, with no current content; it does not
            // come out of the constructor as an exception.
            EXPECT_FALSE(file.Current());
            ASSERT_TRUE(file.LoadError());
            try {
                // The content offered is valid for this file, so the refusal can only come from
                // the earlier failed load.
                file.Save(kind.valid);
                // Reached only when the save did not throw. ADD_FAILURE records the failure
                // without throwing, so the handler below does not take it for a refusal.
                ADD_FAILURE() << "saved over a file it could not read";
            } catch (const std::exception& refusal) {
                // Only the beginning is compared, since what follows the colon may differ from one
                // text to the next.
                EXPECT_TRUE(std::string(refusal.what()).starts_with("Исходные настройки сохранены; запись заблокирована: "));
            }
            // Compares the whole text, so a save that was refused only after it had begun to write
            // would show up here.
            EXPECT_EQ(TempFolder::Read(path), text);
        }
    }
}

}
}
