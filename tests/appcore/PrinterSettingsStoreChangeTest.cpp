// Update and SetZiverPrinter: read, change one thing, save the whole file; damaged files set aside.
#include "PrinterSettingsStoreTestSupport.h"

#include "appcore/printersettings/PrinterSettingsFile.h"
#include "appcore/printing/PrintClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>

namespace {

using namespace PrinterSettingsTesting;
using namespace std::chrono;
using Orvane::Print::ZiverPrinterProfile;
using Tamsel::PrinterProfiles;
using Tamsel::PrintClock;

// Changes a settings file on disk through the store and checks the stored profiles, the label
// printer binding and what happens to a file that does not read. A test puts a file in place with
// Save or Write, runs Update, SetZiverPrinter or SetAsideDamaged, then looks at the result through
// Read, the raw text and the folder listing. Refusals are compared as text from FailureOf, where
// "none" stands for success. The clock is fixed for each test because the name of a file set aside
// carries the time.
class StoreFixedTime : public Tamsel::TimeProvider {
public:
    system_clock::time_point UtcNow() const override { return sys_days(2026y / March / 16) + 10h + 15min + 30s; }
    // Differs from UTC on purpose: a name built from local time would read 131530 and not match
    // AsideName.
    seconds LocalOffset(system_clock::time_point) const override { return 3h; }
};

// The settings file name, then the UTC time of StoreFixedTime: 2026-03-16 10:15:30 becomes
// 20260316T101530Z.
constexpr const char* AsideName = "printer-settings.json.damaged-20260316T101530Z";

class PrinterSettingsStoreChangeTest : public testing::Test, protected StoreFolder {
protected:
    // The clock is replaced for the whole process, so TearDown has to take the fixed time out
    // again or later tests would run with it.
    void SetUp() override { PrintClock::Replace(std::make_shared<StoreFixedTime>()); }
    void TearDown() override { PrintClock::Replace(nullptr); }

    // A set, because a directory lists its entries in no fixed order. Comparing the whole set also
    // catches leftover temporary files. The folder must exist, or the iterator throws.
    std::set<std::string> FilesInProfileFolder() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("runtime/profile"))) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(PrinterSettingsStoreChangeTest, UpdateRaisesTheRevisionOfAnExistingProfile)
{
    // The new revision is one more than the larger of the two: stored 5 and given 2 make 6, stored
    // 2 and given 5 also make 6, and equal 4s make 5. A caller with an outdated profile therefore
    // cannot lower the revision.
    const struct {
        std::int32_t stored;
        std::int32_t given;
        std::int32_t expected;
    } cases[] = {
        {5, 2, 6},
        {2, 5, 6},
        {4, 4, 5},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored);
        // Saved afresh for each row, since the previous row raised the revision. The second
        // profile and the binding are there to show that Update leaves them alone.
        store.Save({{ExampleQueue, ExampleProfile(row.stored)}, {"Other", ExampleProfile(9)}}, ExampleQueue);
        auto changed = ExampleProfile(row.given).Values();
        changed.Density = 12;

        // The returned profile carries the raised revision and must equal what the file now holds,
        // so a caller can go on with it without reading again.
        const ZiverPrinterProfile stored = store.Update(ExampleQueue, ZiverPrinterProfile(changed));
        EXPECT_EQ(stored.Revision(), row.expected);
        EXPECT_EQ(stored.Density(), 12);

        const auto settings = store.Read();
        EXPECT_EQ(settings.Profiles().at(ExampleQueue), stored);
        EXPECT_EQ(settings.Profiles().at("Other"), ExampleProfile(9));
        EXPECT_EQ(settings.ZiverPrinter(), ExampleQueue);
    }
}

TEST_F(PrinterSettingsStoreChangeTest, UpdateOfANewQueueStoresTheGivenRevision)
{
    // Creates a file that has a binding and no profiles, so the Update below meets a queue without
    // a stored revision. The given 2 is then kept, not raised to 3.
    store.SetZiverPrinter("Office");
    EXPECT_EQ(store.Update(ExampleQueue, ExampleProfile(2)), ExampleProfile(2));
    const auto settings = store.Read();
    EXPECT_EQ(settings.Profiles().at(ExampleQueue).Revision(), 2);
    EXPECT_EQ(settings.ZiverPrinter(), "Office");
}

TEST_F(PrinterSettingsStoreChangeTest, UpdateRefusesWhatCannotBeStored)
{
    // One more than this stored maximum does not fit in 32 bits, so the rule of taking the larger
    // revision plus one has no valid result.
    constexpr auto Max = std::numeric_limits<std::int32_t>::max();
    store.Save({{ExampleQueue, ExampleProfile(Max)}}, std::nullopt);
    const std::string before = Text();

    // A revision that cannot grow would let a changed profile look unchanged.
    EXPECT_EQ(FailureOf([&] { store.Update(ExampleQueue, ExampleProfile(1)); }), "PRINTER_PROFILE:revision");
    EXPECT_EQ(FailureOf([&] { store.Update("", ExampleProfile(1)); }), "PRINTER_BINDING:queue");
    EXPECT_EQ(FailureOf([&] { store.Update("New", ExampleProfile(0)); }), "PRINTER_PROFILE:revision");
    EXPECT_EQ(Text(), before);
}

TEST_F(PrinterSettingsStoreChangeTest, SetZiverPrinterKeepsTheProfilesAndNoneRemovesTheKey)
{
    const PrinterProfiles profiles {{ExampleQueue, ExampleProfile()}, {"Other", ExampleProfile(7)}};
    store.Save(profiles, std::nullopt);
    // The bytes without a binding. Taking the binding away must bring back exactly these, so the
    // key is left out and not written as null.
    const std::string unbound = Text();

    store.SetZiverPrinter("Other");
    EXPECT_EQ(store.Read().ZiverPrinter(), "Other");
    EXPECT_EQ(store.Read().Profiles(), profiles);

    store.SetZiverPrinter(std::nullopt);
    EXPECT_EQ(Text(), unbound);
    EXPECT_EQ(Text().find("ziverPrinter"), std::string::npos);
}

TEST_F(PrinterSettingsStoreChangeTest, DamagedFileIsSetAsideByTheNextChange)
{
    // One row for each kind of refusal, from text that is no JSON to a profile or queue name that
    // breaks its own rules. The last is 1,048,577 spaces, one byte over 1 MiB.
    const struct {
        const char* name;
        std::string text;
    } damaged[] = {
        {"syntax", R"({"version":1,)"},
        {"format", "null"},
        {"version", R"({"version":2,"printers":{}})"},
        {"general version", R"({"version":"1","printers":{}})"},
        {"fields", R"({"version":1,"printers":{},"extra":0})"},
        {"bad profile", R"({"version":1,"printers":{"X":{"id":"x"}}})"},
        {"bad queue", R"({"version":1,"printers":{},"ziverPrinter":"a\nb"})"},
        {"too large", std::string(1'048'577, ' ')},
    };
    const std::function<void(const Tamsel::PrinterSettingsStore&)> changes[] = {
        [](const Tamsel::PrinterSettingsStore& target) { target.Update(ExampleQueue, ExampleProfile()); },
        [](const Tamsel::PrinterSettingsStore& target) { target.SetZiverPrinter(ExampleQueue); },
    };
    for (const auto& row : damaged) {
        for (std::size_t change = 0; change < std::size(changes); ++change) {
            SCOPED_TRACE(std::string(row.name) + (change == 0 ? ", Update" : ", SetZiverPrinter"));
            // Clears the file set aside by the previous round. Otherwise the fixed clock would
            // give the next one the same name with "-2" added, and the folder listing would not
            // match.
            std::filesystem::remove_all(folder.Path("runtime"));
            Write(row.text);
            const std::string refusal = FailureOf([&] { store.Read(); });
            ASSERT_NE(refusal, "none");
            EXPECT_EQ(FailureOf([&] { store.Read(); }), refusal) << "a read fails the same way every time";

            changes[change](store);
            EXPECT_EQ(FilesInProfileFolder(), (std::set<std::string> {"printer-settings.json", AsideName}));
            EXPECT_EQ(TempFolder::Read(folder.Path(std::string("runtime/profile/") + AsideName)), row.text);
            const auto settings = store.Read();
            // The new file starts from empty settings: Update leaves one profile and no binding,
            // SetZiverPrinter a binding and no profile. Nothing is rescued from the damaged text,
            // even where part of it was readable.
            EXPECT_EQ(settings.Profiles().size(), change == 0 ? 1u : 0u);
            EXPECT_EQ(settings.ZiverPrinter(), change == 0 ? std::nullopt : std::optional<std::string>(ExampleQueue));
        }
    }
}

TEST_F(PrinterSettingsStoreChangeTest, AFileThatDoesNotReadIsSetAsideAtOnceWhenAsked)
{
    const std::string valid = Tamsel::PrinterSettingsFile::Encode({{ExampleQueue, ExampleProfile()}}, ExampleQueue);
    // The deduced return type is a plain string, so the reference that replace gives is copied
    // before the local text goes. A fragment that is not found fails the check, and replace then
    // throws, so no row can run undamaged unnoticed.
    const auto replaced = [&valid](const std::string& from, const std::string& to) {
        std::string text = valid;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const struct {
        const char* name;
        std::string text;
    } damaged[] = {
        {"a member missing", replaced("\"density\": 8,", "")},
        {"a fraction for an integer", replaced("\"dpi\": 203", "\"dpi\": 203.0")},
        {"a language in lower case", replaced("\"Tspl\"", "\"tspl\"")},
        {"a trailing comma", replaced("\"tsplBitmapOneIsBlack\": false", "\"tsplBitmapOneIsBlack\": false,")},
    };
    for (const auto& row : damaged) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(folder.Path("runtime"));
        Write(row.text);
        ASSERT_NE(FailureOf([&] { store.Read(); }), "none");
        EXPECT_EQ(store.SetAsideDamaged(), folder.Path(std::string("runtime/profile/") + AsideName));
        // Unlike a change, this call writes no new file, so the settings are absent afterwards and
        // the next read starts empty.
        EXPECT_EQ(FilesInProfileFolder(), (std::set<std::string> {AsideName}));
        EXPECT_EQ(TempFolder::Read(folder.Path(std::string("runtime/profile/") + AsideName)), row.text);
    }
    // A file that reads, and no file, stay as they are.
    std::filesystem::remove_all(folder.Path("runtime"));
    Write(valid);
    EXPECT_EQ(store.SetAsideDamaged(), std::nullopt);
    EXPECT_EQ(FilesInProfileFolder(), (std::set<std::string> {"printer-settings.json"}));
    std::filesystem::remove_all(folder.Path("runtime"));
    EXPECT_EQ(store.SetAsideDamaged(), std::nullopt);
}

TEST_F(PrinterSettingsStoreChangeTest, SecondDamagedFileInTheSameSecondGetsItsOwnName)
{
    // Both texts parse but are no object, so each is set aside by the change that follows. They
    // differ so that the content shows which one got the "-2" name.
    Write("[]");
    store.SetZiverPrinter("A");
    Write("[1]");
    store.SetZiverPrinter("B");
    EXPECT_EQ(FilesInProfileFolder(),
        (std::set<std::string> {"printer-settings.json", AsideName, std::string(AsideName) + "-2"}));
    EXPECT_EQ(TempFolder::Read(folder.Path(std::string("runtime/profile/") + AsideName + "-2")), "[1]");
    EXPECT_EQ(store.Read().ZiverPrinter(), "B");
}

TEST_F(PrinterSettingsStoreChangeTest, DamagedFileStaysWhenTheChangeItselfFails)
{
    // The file is damaged and the change invalid at once. The change has to be refused before the
    // file is touched, or a failed call would still move the user's file away.
    Write("null");
    auto invalid = ExampleProfile().Values();
    invalid.Density = 16;
    EXPECT_EQ(FailureOf([&] { store.Update(ExampleQueue, ZiverPrinterProfile(invalid)); }), "PRINTER_PROFILE:density");
    EXPECT_EQ(FailureOf([&] { store.SetZiverPrinter(""); }), "PRINTER_BINDING:queue");
    EXPECT_EQ(FilesInProfileFolder(), (std::set<std::string> {"printer-settings.json"}));
    EXPECT_EQ(Text(), "null");
}

TEST_F(PrinterSettingsStoreChangeTest, LinksAndUnreadableFilesAreNeverSetAside)
{
    // The target holds damaged text on purpose: if the link were followed, the content would call
    // for setting it aside.
    const std::string real = folder.Write("elsewhere/settings.json", "null");
    folder.Link(SettingsFile, real);
    EXPECT_EQ(FailureOf([&] { store.SetZiverPrinter(ExampleQueue); }), "SYMLINK_REFUSED:");
    EXPECT_EQ(FailureOf([&] { store.Update(ExampleQueue, ExampleProfile()); }), "SYMLINK_REFUSED:");
    EXPECT_EQ(FilesInProfileFolder(), (std::set<std::string> {"printer-settings.json"}));
    EXPECT_EQ(TempFolder::Read(real), "null");

    // Removes the link itself, not its target. A folder then takes the place of the file: it
    // cannot be read at all, which says nothing about damage, so it stays where it is.
    std::filesystem::remove(path);
    folder.Folder(SettingsFile);
    EXPECT_EQ(FailureOf([&] { store.Read(); }), "IO");
    EXPECT_EQ(FailureOf([&] { store.Update(ExampleQueue, ExampleProfile()); }), "IO");
    EXPECT_EQ(FilesInProfileFolder(), (std::set<std::string> {"printer-settings.json"}));
}

}
