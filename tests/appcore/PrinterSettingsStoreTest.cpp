// The printer settings file as the store writes it and reads it back.
#include "PrinterSettingsStoreTestSupport.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace PrinterSettingsTesting;
using Orvane::Core::Json;
using Orvane::Print::MediaSensing;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterProfile;
using Tamsel::PrinterProfiles;
using Tamsel::PrinterSettings;
using Tamsel::PrinterSettingsStore;

// Saves profiles and a label printer binding through the store and compares both the raw file text
// and the values read back. ExampleText is the exact output for one profile, and it also serves as
// valid content behind the links in the link test. The other tests look for fragments of the text,
// so they depend on its spacing as well. Tests of refused saves keep the text from before the call
// and expect it unchanged, since a save must either replace the whole file or leave it alone.
constexpr const char* ExampleText = R"({
  "version": 1,
  "printers": {
    "Xprinter XP-365B": {
      "id": "xprinter-xp-365b",
      "revision": 3,
      "language": "Tspl",
      "dpi": 203,
      "ziverWidthMM": 58,
      "ziverHeightMM": 40,
      "media": "Gap",
      "gapMM": 2,
      "gapOffsetMM": 0,
      "density": 8,
      "speedIps": 4,
      "direction": 0,
      "shiftXDots": 0,
      "shiftYDots": 0,
      "tsplBitmapOneIsBlack": false
    }
  },
  "ziverPrinter": "Xprinter XP-365B"
})";

// Every member differs from the example profile, so one that is dropped on writing, or filled from
// a default on reading, breaks the equality.
ZiverPrinterProfile EveryMemberChanged()
{
    auto fields = ExampleProfile().Values();
    fields.Id = "zebra zd421";
    fields.Revision = 17;
    fields.Language = PrinterLanguage::Zpl;
    fields.Dpi = 300;
    // 57.3 has no exact binary form. The round trip compares doubles for equality, so the digits
    // written must lead back to the very same value.
    fields.ZiverWidthMm = 57.3;
    fields.ZiverHeightMm = 0.1 + 29.9;
    fields.Media = MediaSensing::BlackMark;
    fields.GapMm = 3.175;
    fields.GapOffsetMm = 1.5;
    fields.Density = 15;
    fields.SpeedIps = 12;
    fields.Direction = 1;
    fields.ShiftXDots = 400;
    fields.ShiftYDots = 7;
    fields.TsplBitmapOneIsBlack = true;
    return ZiverPrinterProfile(fields);
}

class PrinterSettingsStoreTest : public testing::Test, protected StoreFolder {};

TEST_F(PrinterSettingsStoreTest, WritesTheExampleFileExactly)
{
    store.Save({{ExampleQueue, ExampleProfile()}}, ExampleQueue);
    // Compared byte for byte: two spaces per level, whole millimetres without a fraction (58, not
    // 58.0) and no line break at the end.
    EXPECT_EQ(Text(), ExampleText);

    const PrinterSettings read = store.Read();
    ASSERT_EQ(read.Profiles().size(), 1u);
    EXPECT_EQ(read.Profiles().at(ExampleQueue), ExampleProfile());
    EXPECT_EQ(read.ZiverPrinter(), ExampleQueue);
}

TEST_F(PrinterSettingsStoreTest, RoundTripKeepsEveryMemberAndEscapesNonAscii)
{
    const std::string cyrillic = "Принтер этикеток «Склад»";
    const PrinterProfiles profiles {{cyrillic, EveryMemberChanged()}, {ExampleQueue, ExampleProfile()}};
    store.Save(profiles, cyrillic);

    const std::string text = Text();
    for (const char c : text) {
        // Plain char may be signed. Without the cast a UTF-8 byte such as 0xD0 would be negative
        // and pass as below 0x80.
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "the file is ASCII only";
    }
    // The first three letters of the queue name, U+041F, U+0440 and U+0438. The raw string keeps
    // the backslashes, so this looks for the escapes themselves, with upper-case hex digits.
    EXPECT_NE(text.find(R"("\u041F\u0440\u0438)"), std::string::npos);
    EXPECT_NE(text.find(R"("ziverWidthMM": 57.3,)"), std::string::npos);
    EXPECT_NE(text.find(R"("language": "Zpl")"), std::string::npos);
    EXPECT_NE(text.find(R"("media": "BlackMark")"), std::string::npos);

    const PrinterSettings read = store.Read();
    EXPECT_EQ(read.Profiles(), profiles);
    EXPECT_EQ(read.ZiverPrinter(), cyrillic);

    // Saving what was read gives the same bytes.
    store.Save(read.Profiles(), read.ZiverPrinter());
    EXPECT_EQ(Text(), text);
}

TEST_F(PrinterSettingsStoreTest, ProfileObjectHasTheFifteenMembersInOrder)
{
    // Works on the node alone, without a file. The order of the keys is part of the format, so the
    // Json type has to keep them as they were inserted.
    const Json written = PrinterSettingsStore::Write(EveryMemberChanged());
    std::vector<std::string> keys;
    for (const auto& member : written.items()) {
        keys.push_back(member.key());
    }
    EXPECT_EQ(keys,
        (std::vector<std::string> {"id", "revision", "language", "dpi", "ziverWidthMM", "ziverHeightMM", "media",
            "gapMM", "gapOffsetMM", "density", "speedIps", "direction", "shiftXDots", "shiftYDots",
            "tsplBitmapOneIsBlack"}));
    // The Read for a single profile is the inverse of Write, so a member added to one has to be
    // added to the other.
    EXPECT_EQ(PrinterSettingsStore::Read(written), EveryMemberChanged());
}

TEST_F(PrinterSettingsStoreTest, QueuesAreWrittenInOrdinalUtf16Order)
{
    // UTF-16 puts the surrogate pair of U+1F5A8 (D83D) before U+FF61; UTF-8 bytes would not.
    const std::vector<std::string> queues {"a", "B", "\xEF\xBD\xA1", "\xF0\x9F\x96\xA8", "Ab"};
    PrinterProfiles profiles;
    for (const auto& queue : queues) {
        // Inserted in a mixed order, so the order in the file cannot be that of insertion. By code
        // unit "Ab" comes before "B", and both come before "a", as capitals have the lower values.
        profiles.emplace(queue, ExampleProfile());
    }
    store.Save(profiles, std::nullopt);

    const std::string text = Text();
    const std::vector<std::string> expected {R"("Ab")", R"("B")", R"("a")", R"("\uD83D\uDDA8")", R"("\uFF61")"};
    std::size_t previous = 0;
    for (const auto& key : expected) {
        // The text after the name makes this match the key of a profile object and not the same
        // name elsewhere. Each position must lie beyond the previous one, which proves the order.
        // The first passes against 0 because the file opens with a brace.
        const std::size_t at = text.find(key + ": {");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, previous) << key;
        previous = at;
    }
    EXPECT_EQ(text.find("ziverPrinter"), std::string::npos);
    EXPECT_EQ(store.Read().Profiles().size(), queues.size());
}

TEST_F(PrinterSettingsStoreTest, NoFileReadsEmptyAndABindingCreatesTheFile)
{
    // Without a file a read gives empty settings and creates nothing, not even the folders.
    const PrinterSettings empty = store.Read();
    EXPECT_TRUE(empty.Profiles().empty());
    EXPECT_FALSE(empty.ZiverPrinter());
    EXPECT_FALSE(std::filesystem::exists(folder.Path("runtime")));

    // The label printer need not have a profile; the folders are made as needed.
    store.SetZiverPrinter("Office");
    EXPECT_EQ(Text(), "{\n  \"version\": 1,\n  \"printers\": {},\n  \"ziverPrinter\": \"Office\"\n}");
    const PrinterSettings bound = store.Read();
    EXPECT_TRUE(bound.Profiles().empty());
    EXPECT_EQ(bound.ZiverPrinter(), "Office");

    const std::string before = Text();
    store.Save(bound.Profiles(), bound.ZiverPrinter());
    EXPECT_EQ(Text(), before);
}

TEST_F(PrinterSettingsStoreTest, ValuesAreEqualOnlyWhenTheyShareTheirProfiles)
{
    store.Save({{ExampleQueue, ExampleProfile()}}, ExampleQueue);
    const PrinterSettings read = store.Read();
    const PrinterSettings copy = read;
    // Equality looks at the shared profile map, not at its content. The copy shares it, while a
    // second read of the same file builds a new map and so compares unequal, as does the rebuilt
    // value below. Comparing is cheap this way, but unequal does not mean that the settings
    // differ.
    EXPECT_EQ(read, copy);
    EXPECT_FALSE(read == store.Read());
    const PrinterSettings rebound(std::make_shared<const PrinterProfiles>(read.Profiles()), read.ZiverPrinter());
    EXPECT_FALSE(read == rebound);
    // A null map is refused on construction, so Profiles() can hand out a reference without a
    // check.
    EXPECT_THROW(PrinterSettings(nullptr, std::nullopt), Tamsel::InvalidOperationError);
}

TEST_F(PrinterSettingsStoreTest, FailedSaveLeavesTheOldFile)
{
    store.Save({{ExampleQueue, ExampleProfile()}}, ExampleQueue);
    const std::string before = Text();

    auto badDpi = ExampleProfile().Values();
    badDpi.Dpi = 204;
    // 200 Cyrillic letters take 1,200 bytes as escapes: 800 such queues are more than 1 MiB.
    std::string letters;
    for (int i = 0; i < 200; ++i) {
        letters += "ж";
    }
    PrinterProfiles huge;
    // The number in front keeps the names distinct, as equal keys would collapse into one entry.
    // The names alone take 960,000 bytes as escapes, and the 800 profile objects carry the file
    // past 1,048,576.
    for (int i = 0; i < 800; ++i) {
        huge.emplace(std::to_string(i) + letters, ExampleProfile());
    }
    const struct {
        const char* name;
        PrinterProfiles profiles;
        std::optional<std::string> binding;
        std::string failure;
    } cases[] = {
        {"invalid profile", {{"Other", ZiverPrinterProfile(badDpi)}}, std::nullopt, "PRINTER_PROFILE:dpi"},
        {"queue name with a tab", {{"a\tb", ExampleProfile()}}, std::nullopt, "PRINTER_BINDING:queue"},
        {"empty label printer", {}, "", "PRINTER_BINDING:queue"},
        {"more than 1 MiB", huge, std::nullopt, "OUTPUT_LIMIT:"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FailureOf([&] { store.Save(row.profiles, row.binding); }), row.failure);
        EXPECT_EQ(Text(), before);
    }
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("runtime/profile"))) {
        static_cast<void>(entry);
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST_F(PrinterSettingsStoreTest, LinksAreRefused)
{
    // The target is a valid file, so the refusal can only come from the link. Save is refused too,
    // and the last check shows that nothing was written through it.
    const std::string real = folder.Write("elsewhere/settings.json", ExampleText);
    folder.Link(SettingsFile, real);
    EXPECT_EQ(FailureOf([&] { store.Read(); }), "SYMLINK_REFUSED:");
    EXPECT_EQ(FailureOf([&] { store.Save({}, std::nullopt); }), "SYMLINK_REFUSED:");

    const TempFolder other;
    other.Folder("real-profile");
    other.Write("real-profile/printer-settings.json", ExampleText);
    other.Folder("runtime");
    // Here the settings file itself is an ordinary file and its parent folder is the link, so
    // checking the last part of the path would not be enough.
    other.Link("runtime/profile", other.Path("real-profile"));
    const PrinterSettingsStore throughFolder(other.Path(SettingsFile));
    EXPECT_EQ(FailureOf([&] { throughFolder.Read(); }), "SYMLINK_REFUSED:");
    EXPECT_EQ(TempFolder::Read(real), ExampleText);
}

TEST(PrinterSettingsStore, PathMustBeAbsolute)
{
    // A relative path would depend on the working directory at the time of each call, so the
    // constructor refuses it before any file is touched.
    EXPECT_THROW(PrinterSettingsStore("runtime/profile/printer-settings.json"), Tamsel::InvalidOperationError);
}

}
