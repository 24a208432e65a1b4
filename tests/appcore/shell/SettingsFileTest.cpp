// The settings file: what the validator refuses, defaults and the first save, the order values are
// read in, and a file that does not load set aside so that saving goes on with a fresh one.
#include "ProfileFileTestSupport.h"
#include "appcore/host/faults/AppFaults.h"
#include "appcore/shell/SettingsContent.h"
#include "appcore/shell/SettingsFile.h"
#include "core/services/TamselError.h"
#include "documents/publication/RunningCopyGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Every key but captions, as the program writes them for the defaults.
Json StoredDefaults()
{
    // Written out by hand rather than built from ProgramSettings, so the tests compare the saved
    // file with an independent copy. A changed default or a new stored key has to be changed here
    // too. The language is "ru", so this matches only defaults loaded with that language.
    return Json::parse(R"({"version":1,"theme":"System","language":"ru","units":"mm","qualityDPI":0,)"
                       R"("outputWarnings":true,"rulers":true,"grid":false,"smart":true,"sharedSheets":true})");
}

// The stored defaults with one key set, or removed when `value` is none.
Json StoredWith(const std::string& key, const std::optional<Json>& value)
{
    // A none value and Json(nullptr) are different cases: the first erases the key, the second
    // leaves it in place holding null. Each call starts from fresh defaults, so changes do not add
    // up between calls.
    return ProfileFileTests::WithMember(StoredDefaults(), key, value);
}

// The load keeps its cause as an exception_ptr, which can be looked into only by throwing it
// again. The pointer must not be null, and an exception not derived from std::exception passes on
// to the caller.
std::string MessageOfFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    }
}

// Load takes the language to use when the file gives none, so the expected defaults depend on the
// argument the test passed to it.
ProgramSettings DefaultsIn(const std::string& language)
{
    ProgramSettings defaults;
    defaults.language = language;
    return defaults;
}

// Each test gets its own fixture and with it a newly named folder, so a settings.json left by one
// test is never loaded by another.
class SettingsFileOnDisk : public ProfileFileTests::ProfileFolderTest {
protected:
    SettingsFileOnDisk() : ProfileFolderTest("settings-tests") {}

    std::string Path() const { return folder.Path("settings.json"); }
    std::string Write(const std::string& text) const { return folder.Write("settings.json", text); }
    // Reads the disk at each call, so it shows what the last Save left there and not what a
    // SettingsFile holds in memory.
    Json Stored() const { return Json::parse(TempFolder::Read(Path())); }
};

// Each row changes one key of content that is otherwise valid, so the outcome can come from that
// key alone.
TEST(SettingsContent, WhatTheValidatorRefuses)
{
    const std::string unknown(SettingsUnknownText);
    const std::string value(SettingsValueText);
    struct Row {
        const char* Key;
        std::optional<Json> Value;
        std::string Outcome;
    };
    // Switches differ in strictness: rulers may be absent and sharedSheets may be null, while
    // outputWarnings must be a real boolean. Numbers are checked by stored type as well as value,
    // so 300.0 and version 1.0 are refused. 4294967296 + 300 would become 300 if cut to 32 bits,
    // so it must be refused before any narrowing. "MM" shows that units are compared by case.
    const Row rows[] = {
        {"theme", Json("Dark"), "ok"},
        {"theme", Json("Gray"), "ok"},
        {"language", Json("system"), "ok"},
        {"rulers", std::nullopt, "ok"},
        {"sharedSheets", Json(nullptr), "ok"},
        // Only an allowed key: its value is the reader's concern.
        {"captions", Json("yes"), "ok"},
        {"colour", Json("red"), unknown},
        {"version", std::nullopt, unknown},
        {"version", Json(nullptr), unknown},
        {"version", Json(2), unknown},
        {"version", Json("1"), unknown},
        {"version", Json(1.0), unknown},
        {"qualityDPI", Json(150), value},
        {"qualityDPI", Json(-203), value},
        {"qualityDPI", Json(300.0), "INVALID_INTEGER: qualityDPI"},
        {"qualityDPI", Json(4294967296LL + 300), "INVALID_INTEGER: qualityDPI"},
        {"qualityDPI", std::nullopt, "INVALID_INTEGER: qualityDPI"},
        {"outputWarnings", Json(nullptr), "INVALID_BOOLEAN: outputWarnings"},
        {"outputWarnings", std::nullopt, "INVALID_BOOLEAN: outputWarnings"},
        {"grid", Json(1), "INVALID_BOOLEAN: grid"},
        {"units", std::nullopt, "MISSING_STRING: units"},
        {"language", Json(nullptr), "MISSING_STRING: language"},
        {"theme", Json(5), "INVALID_STRING: theme"},
        {"units", Json("pt"), value},
        {"units", Json("MM"), value},
        {"theme", Json("Blue"), value},
        {"language", Json("xx"), value},
    };
    for (const Row& row : rows) {
        const Json settings = StoredWith(row.Key, row.Value);
        // Several rows share a key, so the trace holds the whole content to show which one failed.
        SCOPED_TRACE(settings.dump());
        EXPECT_EQ(ProfileFileTests::ValidatorOutcome(ValidateSettings, settings), row.Outcome);
    }
}

TEST_F(SettingsFileOnDisk, NoFileGivesTheDefaultsAndTheFirstSaveWritesTenKeys)
{
    SettingsFile file(Path());
    const LoadedSettings loaded = file.Load("ru");
    // With no file, the language is the one handed to Load; the other values are the built-in
    // ones.
    EXPECT_EQ(loaded.values, DefaultsIn("ru"));
    EXPECT_FALSE(loaded.failure);
    // Loading alone leaves the folder empty. A file appears only with the first Save.
    EXPECT_TRUE(folder.NamesWithoutLocks().empty());

    // Save is allowed here because Load ran first on the same object, even though it found nothing
    // to read.
    file.Save(loaded.values);
    EXPECT_EQ(Stored(), StoredDefaults());

    // captions is written only when true, and everything saved reads back at the next start.
    ProgramSettings changed = loaded.values;
    changed.captions = true;
    changed.grid = true;
    changed.units = "in";
    changed.qualityDpi = 600;
    file.Save(changed);
    Json expected = StoredDefaults();
    expected["units"] = "in";
    expected["qualityDPI"] = 600;
    expected["grid"] = true;
    expected["captions"] = true;
    EXPECT_EQ(Stored(), expected);
    // A new object has to take its values from the disk. It is given "en" while the file says
    // "ru", so equality also shows that the stored language wins over the argument.
    EXPECT_EQ(SettingsFile(Path()).Load("en").values, changed);
}

TEST_F(SettingsFileOnDisk, GrayLoadsAsLightAndIsSavedAsLight)
{
    // Besides the old theme name, this content has a null rulers and lacks smart and sharedSheets.
    // It must still load, with those three left at their defaults, which is why the expected
    // values below do not set them.
    Write(R"({"version":1,"theme":"Gray","language":"en","units":"cm","qualityDPI":203,"outputWarnings":false,)"
          R"("rulers":null,"grid":true,"captions":true})");
    SettingsFile file(Path());
    const LoadedSettings loaded = file.Load("ru");
    ASSERT_FALSE(loaded.failure);
    ProgramSettings expected;
    expected.theme = "Light";
    expected.language = "en";
    expected.units = "cm";
    expected.qualityDpi = 203;
    expected.outputWarnings = false;
    expected.grid = true;
    expected.captions = true;
    EXPECT_EQ(loaded.values, expected);

    // Gray is turned into Light while loading, so the old name is gone from the file after the
    // next save.
    file.Save(loaded.values);
    EXPECT_EQ(Stored()["theme"], "Light");
}

TEST_F(SettingsFileOnDisk, AFileThatDoesNotLoadIsSetAsideAndSavingStartsAfresh)
{
    const std::string compact = StoredDefaults().dump();
    // Spaces after a JSON text leave it valid, so only the size changes. The size asked for must
    // not be below that of the compact text, or the unsigned subtraction would wrap.
    const auto padded = [&](std::size_t size) { return compact + std::string(size - compact.size(), ' '); };
    struct Row {
        const char* Name;
        std::string Text;
        // The load error; none when the file loads.
        std::optional<std::string> Cause;
    };
    // The last two rows fix the limit as inclusive: 16,384 bytes load and one byte more is
    // refused, though both hold the same valid settings.
    const Row rows[] = {
        {"extra key", StoredWith("colour", Json("red")).dump(), std::string(SettingsUnknownText)},
        {"version 2", StoredWith("version", Json(2)).dump(), std::string(SettingsUnknownText)},
        {"qualityDPI 150", StoredWith("qualityDPI", Json(150)).dump(), std::string(SettingsValueText)},
        {"units pt", StoredWith("units", Json("pt")).dump(), std::string(SettingsValueText)},
        {"theme Blue", StoredWith("theme", Json("Blue")).dump(), std::string(SettingsValueText)},
        {"no units", StoredWith("units", std::nullopt).dump(), "MISSING_STRING: units"},
        {"16,385 bytes", padded(16385), "Настройки превышают предел"},
        {"16,384 bytes", padded(16384), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The rows share one folder, so it is cleared first. Otherwise the copy set aside for the
        // previous row would be counted among this row's names.
        std::filesystem::remove_all(folder.Path());
        Write(row.Text);
        SettingsFile file(Path());
        const LoadedSettings loaded = file.Load("ru");
        // This holds for the row that loads as well, since its padded text is the defaults
        // themselves.
        EXPECT_EQ(loaded.values, DefaultsIn("ru"));
        // Once the bad file is moved out of the way, nothing is left at the path that a save could
        // destroy.
        EXPECT_TRUE(file.Writable());
        if (!row.Cause) {
            EXPECT_FALSE(loaded.failure);
            EXPECT_EQ(folder.NamesWithoutLocks(), std::vector<std::string> {"settings.json"});
            continue;
        }
        ASSERT_TRUE(loaded.failure);
        EXPECT_EQ(loaded.failure->message, SettingsFile::LoadFailedText);
        // The failure has two levels: one general message that is the same for every bad file, and
        // the cause, which names what was wrong with this one.
        EXPECT_EQ(MessageOfFailure(loaded.failure->cause), *row.Cause);

        // The user's bytes stay beside, untouched; a change then writes a fresh file.
        const auto names = folder.NamesWithoutLocks();
        // A single name means that the file was moved, not copied: settings.json itself is gone
        // until the next save. The rest of the name after the prefix is left open.
        ASSERT_EQ(names.size(), 1U);
        EXPECT_TRUE(names[0].starts_with("settings.json.unreadable-")) << names[0];
        EXPECT_EQ(TempFolder::Read(folder.Path(names[0])), row.Text);
        ProgramSettings changed = loaded.values;
        changed.grid = true;
        file.Save(changed);
        // The new file is the defaults plus the one change. Nothing of the refused content, such
        // as the extra key, comes back through the save.
        EXPECT_EQ(Stored(), StoredWith("grid", Json(true)));
        EXPECT_EQ(TempFolder::Read(folder.Path(names[0])), row.Text);
    }
}

TEST_F(SettingsFileOnDisk, ACaptionsThatIsNoBooleanKeepsTheValuesSetBeforeIt)
{
    // The validator lets any captions value through, so this text passes it and fails only while
    // the values are being read, when some of them are already set.
    const std::string text = R"({"version":1,"theme":"System","language":"en","units":"in","qualityDPI":300,)"
                             R"("outputWarnings":false,"rulers":false,"grid":true,"smart":false,"sharedSheets":false,)"
                             R"("captions":"yes"})";
    Write(text);
    SettingsFile file(Path());
    const LoadedSettings loaded = file.Load("ru");
    ASSERT_TRUE(loaded.failure);
    EXPECT_EQ(MessageOfFailure(loaded.failure->cause), "INVALID_BOOLEAN: captions");
    // Set before captions: the resolution and the five switches. After it: units, theme, language.
    ProgramSettings expected = DefaultsIn("ru");
    // The file says "en" and "in", yet the language stays "ru" and the units stay at their
    // default, because reading stops at captions before it gets to them. Changing the reading
    // order changes this result.
    expected.qualityDpi = 300;
    expected.outputWarnings = false;
    expected.rulers = false;
    expected.grid = true;
    expected.smart = false;
    expected.sharedSheets = false;
    EXPECT_EQ(loaded.values, expected);

    // The file validates yet cannot be read, so it is set aside too, and what is in force is saved.
    const auto names = folder.NamesWithoutLocks();
    ASSERT_EQ(names.size(), 1U);
    EXPECT_EQ(TempFolder::Read(folder.Path(names[0])), text);
    file.Save(loaded.values);
    // The half-read values are a valid set, so the saved file loads at the next start with the
    // same result.
    EXPECT_EQ(SettingsFile(Path()).Load("ru").values, expected);
}

TEST_F(SettingsFileOnDisk, AFileThatCannotBeSetAsideBlocksSavingForTheRun)
{
    const std::string damaged = StoredWith("version", Json(2)).dump();
    Write(damaged);
    {
        // Another copy of the program writing its settings.
        const auto held = RunningCopyGuard::Lock(Path(), folder.Path(), Path() + ".lock");
        // The lock must be taken before Load and outlive Save. While it is held the file can be
        // read but not set aside, so the object reports the failure and turns itself read-only.
        SettingsFile file(Path());
        const LoadedSettings loaded = file.Load("ru");
        ASSERT_TRUE(loaded.failure);
        // The cause is still what was wrong with the content, not the failed attempt to move the
        // file.
        EXPECT_EQ(MessageOfFailure(loaded.failure->cause), SettingsUnknownText);
        EXPECT_FALSE(file.Writable());
        // Kept for support, though nobody is shown it.
        EXPECT_TRUE(AppFaults::Last());
        // The exception's text is checked as well as its type, hence the try block; the line after
        // Save is reached only if nothing was thrown.
        try {
            file.Save(loaded.values);
            ADD_FAILURE() << "saved";
        } catch (const InvalidDataError& refusal) {
            EXPECT_EQ(refusal.what(), SettingsFile::NotSavedText);
        }
        // Neither a new file nor a set-aside copy appears: the damaged settings are still the only
        // file, and their bytes are unchanged.
        EXPECT_EQ(folder.NamesWithoutLocks(), std::vector<std::string> {"settings.json"});
        EXPECT_EQ(TempFolder::Read(Path()), damaged);
    }
    // The next start sets it aside.
    SettingsFile next(Path());
    // The lock went with the block above. Being blocked belongs to the SettingsFile object, so a
    // new one can set the file aside and save.
    EXPECT_TRUE(next.Load("ru").failure);
    EXPECT_TRUE(next.Writable());
    next.Save(DefaultsIn("ru"));
    EXPECT_EQ(Stored(), StoredDefaults());
}

TEST_F(SettingsFileOnDisk, SavingBeforeLoadingIsRefused)
{
    SettingsFile file(Path());
    try {
        // Without a Load the object cannot know whether a file worth keeping is there. This is a
        // wrong order of calls, so it throws InvalidOperationError, unlike the InvalidDataError of
        // a blocked save.
        file.Save(DefaultsIn("ru"));
        ADD_FAILURE() << "saved";
    } catch (const InvalidOperationError& refusal) {
        EXPECT_EQ(refusal.what(), SettingsFile::NotLoadedText);
    }
    EXPECT_TRUE(folder.NamesWithoutLocks().empty());
}

}
}
