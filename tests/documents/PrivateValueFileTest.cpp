// Profile value files: loading, saving only changes, the previous generation, and the refusals
// that keep a damaged or foreign-changed file on disk untouched.
#include "documents/values/PrivateValueFile.h"

#include "StorageTestEnvironment.h"
#include "StoreTestFolder.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/PersistenceProbe.h"
#include "documents/publication/RunningCopyGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

using Orvane::Core::Json;
using Tamsel::PrivateValueFile;

namespace {

// In bytes, for the whole file. It is kept small so that a test can reach the boundary with a
// short name.
constexpr std::int32_t Limit = 64;
// A save after a failed load is refused with this text followed directly by the load error, so the
// tests build the full expected message from the two parts.
const std::string ValueFileBlocked = "Исходные настройки сохранены; запись заблокирована: ";
const std::string ValueFileAlreadyOpen = Tamsel::RunningCopyGuard::AlreadyOpenMessage;

// The validator given to the value files below. It refuses by throwing, and its text is expected
// unchanged, both as the load error and as the message of a refused save.
void RequireName(const Json& value)
{
    if (!value.contains("name")) {
        throw Tamsel::InvalidDataError("Нет имени");
    }
}

// Leaves the parser and the serializer at their defaults; the last test passes its own.
PrivateValueFile OpenValueFile(const std::string& path)
{
    return PrivateValueFile(path, Limit, RequireName);
}

// Written compactly this takes 11 bytes plus the bytes of the name, the figure used by the tests
// of the limit.
Json Named(const std::string& name)
{
    return Json{{"name", name}};
}

// Catches every standard exception and not just TamselError, because FailingStep throws a plain
// runtime_error. An empty result means nothing was thrown.
std::string ValueFileMessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

// Fails the atomic writer at one step for one target while it lives.
class FailingStep {
public:
    // Step and target must both match, so the same step for another file goes on undisturbed; this
    // is how a test can fail the backup and let the main file through. The lambda holds its own
    // copies of both strings and does not depend on this object's memory.
    FailingStep(std::string step, std::string target)
    {
        Tamsel::PersistenceProbe::Observe([step, target](std::string_view at, const std::string& written) {
            if (at == step && written == target) {
                throw std::runtime_error("Нет места на диске");
            }
        });
    }
    // A copy would clear the shared observer when it is destroyed, while the first object still
    // counts on it.
    FailingStep(const FailingStep&) = delete;
    FailingStep& operator=(const FailingStep&) = delete;
    // Sets an empty observer and does not bring back an earlier one, so two of these must not
    // overlap.
    ~FailingStep() { Tamsel::PersistenceProbe::Observe({}); }
};

}

TEST(PrivateValueFile, AMissingFileLoadsEmptyAndTheFirstSaveCreatesItAndItsFolder)
{
    StoreTestFolder folder;
    const std::string path = folder.Path("profile/settings.json");
    PrivateValueFile file = OpenValueFile(path);
    // A missing file is a normal start and not a failure: there is no value and no load error, so
    // the first save is allowed.
    EXPECT_FALSE(file.Current().has_value());
    EXPECT_FALSE(file.LoadError().has_value());

    file.Save(Json{{"name", "Склад"}, {"n", 1}});
    EXPECT_EQ(StoreTestFolder::Read(path), R"({"name":"Склад","n":1})");
    // There were no bytes before the first save, so there is nothing to keep as a previous
    // generation.
    EXPECT_FALSE(StoreTestFolder::Exists(path + ".previous"));
    // The lock file stays behind after the save and is empty; its presence alone does not mean
    // that a save is running.
    EXPECT_TRUE(StoreTestFolder::Exists(path + ".lock"));
    EXPECT_EQ(StoreTestFolder::Read(path + ".lock"), "");
    ASSERT_TRUE(file.Current().has_value());
    EXPECT_TRUE(Orvane::Core::JsonEqual(*file.Current(), Json{{"name", "Склад"}, {"n", 1}}));
    EXPECT_FALSE(file.MaintenanceWarning().has_value());

    // Current hands out a copy: changing it changes nothing kept.
    Json copy = *file.Current();
    copy["name"] = "другое";
    EXPECT_EQ(file.Current()->at("name"), "Склад");
}

TEST(PrivateValueFile, SavingContentThatDidNotChangeWritesNothing)
{
    StoreTestFolder folder;
    const std::string path = folder.Path("settings.json");
    PrivateValueFile file = OpenValueFile(path);
    file.Save(Json{{"name", "a"}, {"n", 1}});
    // A write replaces the file with a new one, which changes the inode. Comparing the content
    // would not show a needless write of the same bytes.
    const ino_t written = StoreTestFolder::Inode(path);

    // Deep equality: the order of keys does not make a change.
    file.Save(Json{{"n", 1}, {"name", "a"}});
    EXPECT_EQ(StoreTestFolder::Inode(path), written);
    EXPECT_FALSE(StoreTestFolder::Exists(path + ".previous"));

    PrivateValueFile reloaded = OpenValueFile(path);
    // A new object compares against what it loaded from disk, so a save without a change is
    // recognised also when this object has not saved before.
    reloaded.Save(Json{{"name", "a"}, {"n", 1}});
    EXPECT_EQ(StoreTestFolder::Inode(path), written);
    // The hashes kept are still those of the files, so the next change is accepted.
    file.Save(Named("b"));
    // The two saves without a change left no trace: the previous generation is the content of the
    // first save.
    EXPECT_EQ(StoreTestFolder::Read(path + ".previous"), R"({"name":"a","n":1})");
}

TEST(PrivateValueFile, EachChangingSaveKeepsTheBytesBeforeItAsThePreviousGeneration)
{
    StoreTestFolder folder;
    const std::string path = folder.Path("settings.json");
    PrivateValueFile file = OpenValueFile(path);
    file.Save(Named("first"));
    file.Save(Named("second"));
    EXPECT_EQ(StoreTestFolder::Read(path), R"({"name":"second"})");
    EXPECT_EQ(StoreTestFolder::Read(path + ".previous"), R"({"name":"first"})");
    // One generation is kept: after the third save the backup holds the second content, and the
    // first is gone.
    file.Save(Named("third"));
    EXPECT_EQ(StoreTestFolder::Read(path + ".previous"), R"({"name":"second"})");

    // The previous generation is the exact bytes, whatever wrote them.
    folder.Write("other.json", "{ \"name\" : \"spaced\" }");
    PrivateValueFile other = OpenValueFile(folder.Path("other.json"));
    other.Save(Named("compact"));
    // The spaces would be lost if the old value were parsed and written again in place of its
    // bytes being kept.
    EXPECT_EQ(StoreTestFolder::Read(folder.Path("other.json.previous")), "{ \"name\" : \"spaced\" }");
}

TEST(PrivateValueFile, ACurrentFileThatCannotBeReadIsReportedAndNeverOverwritten)
{
    struct Row {
        const char* what;
        // Receives the path as well, because two rows put a folder or a link exactly where the
        // file belongs.
        std::function<void(const StoreTestFolder&, const std::string& path)> make;
        std::string loadError; // empty: any message
    };
    // The frame takes 11 bytes, so 64 + 1 - 11 = 54 letters give 65 bytes in all. The text is
    // valid JSON with a name, so its size is the sole reason for refusal.
    const std::string oneOver = R"({"name":")" + std::string(Limit + 1 - 11, 'x') + R"("})";
    ASSERT_EQ(oneOver.size(), static_cast<std::size_t>(Limit + 1));
    // The row that is not JSON leaves its message open, since that text comes from the JSON
    // reader. The link leads to a valid file, so it is refused for being a link and not for what
    // it points at; its message ends after the colon because the error carries no further text.
    const Row rows[] = {
        {"one byte over the limit", [&](auto& f, auto&) { f.Write("settings.json", oneOver); }, "Настройки превышают предел"},
        {"not JSON", [](auto& f, auto&) { f.Write("settings.json", "{\"name\":"); }, ""},
        {"a repeated name", [](auto& f, auto&) { f.Write("settings.json", R"({"name":"a","name":"b"})"); },
            "Повторное поле компоновки"},
        {"not an object", [](auto& f, auto&) { f.Write("settings.json", "[1]"); }, "Неверная компоновка"},
        {"refused by the validator", [](auto& f, auto&) { f.Write("settings.json", R"({"other":1})"); }, "Нет имени"},
        {"a folder", [](auto&, auto& path) { std::filesystem::create_directories(path); },
            "Вместо настроек обнаружена папка"},
        {"a link", [](auto& f, auto& path) { std::filesystem::create_symlink(f.Write("real.json", R"({"name":"a"})"), path); },
            "SYMLINK_REFUSED: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StoreTestFolder folder;
        const std::string path = folder.Path("settings.json");
        row.make(folder, path);
        // symlink_status does not follow a link, so the row with the link counts as not regular,
        // and bytes are compared only where a real file lies at the path.
        const bool regular = std::filesystem::is_regular_file(std::filesystem::symlink_status(path));
        const std::string before = regular ? StoreTestFolder::Read(path) : "";

        PrivateValueFile file = OpenValueFile(path);
        ASSERT_TRUE(file.LoadError().has_value());
        if (!row.loadError.empty()) {
            EXPECT_EQ(*file.LoadError(), row.loadError);
        }
        EXPECT_FALSE(file.Current().has_value());
        // Tried twice, because the first refusal must not lift the block and let the second save
        // overwrite the file.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(ValueFileMessageOf([&] { file.Save(Named("new")); }), ValueFileBlocked + *file.LoadError());
        }
        if (regular) {
            EXPECT_EQ(StoreTestFolder::Read(path), before);
        }
        EXPECT_FALSE(StoreTestFolder::Exists(path + ".previous"));
        // The refusal comes before the lock file is made, so a blocked save leaves nothing new
        // beside the damaged file.
        EXPECT_FALSE(StoreTestFolder::Exists(path + ".lock"));
    }
}

TEST(PrivateValueFile, PathsOutsideTheRuntimeFolderAreNeitherReadNorWritten)
{
    // A fresh GUID gives a folder name that nothing else uses, so removing the folder at the end
    // cannot take away other data.
    const std::string outside = Tamsel::Paths::At("outside-" + Orvane::Core::GuidText::NewCompact());
    // Each path comes close to the runtime folder without lying inside it: a name that starts
    // alike, a .. that leads back out, the folder itself, and another letter case.
    const std::string paths[] = {
        outside + "/settings.json",
        Tamsel::Paths::At("runtime") + "-copy/settings.json",
        Tamsel::Paths::At("runtime/../settings.json"),
        Tamsel::Paths::At("runtime"),
        Tamsel::Paths::At("RUNTIME/settings.json"),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        PrivateValueFile file = OpenValueFile(path);
        EXPECT_EQ(file.LoadError(), "Настройки вне частного хранилища");
        EXPECT_EQ(ValueFileMessageOf([&] { file.Save(Named("a")); }), ValueFileBlocked + "Настройки вне частного хранилища");
        EXPECT_FALSE(StoreTestFolder::Exists(path + ".lock"));
    }

    // A valid file there is not even read.
    std::filesystem::create_directories(outside);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next line opens it.
    std::ofstream(outside + "/settings.json") << R"({"name":"a"})";
    PrivateValueFile file = OpenValueFile(outside + "/settings.json");
    // The content would pass the parser and the validator, so a value here would mean that the
    // file had been read.
    EXPECT_FALSE(file.Current().has_value());
    std::filesystem::remove_all(outside);
}

TEST(PrivateValueFile, AnInvalidPreviousGenerationIsSetAsideAtTheNextChangingSave)
{
    // One text does not parse and the other parses but is refused by the validator; both count as
    // an invalid previous generation.
    const char* damagedPrevious[] = {"{\"name\":", R"({"other":1})"};
    for (const char* damaged : damagedPrevious) {
        SCOPED_TRACE(damaged);
        StoreTestFolder folder;
        const std::string path = folder.Write("settings.json", R"({"name":"a"})");
        folder.Write("settings.json.previous", damaged);
        PrivateValueFile file = OpenValueFile(path);
        // A damaged backup beside a valid current file is no load error, so saving stays possible.
        EXPECT_FALSE(file.LoadError().has_value());
        ASSERT_TRUE(file.Current().has_value());

        // The same value as on disk, so nothing is written and the damaged backup is not moved
        // either.
        file.Save(Named("a"));
        EXPECT_TRUE(folder.NamesStartingWith("settings.json.previous.unreadable-").empty());

        // The first real change moves the damaged bytes to a name of their own, and the bytes of a
        // take the place of the previous generation.
        file.Save(Named("b"));
        const auto setAside = folder.NamesStartingWith("settings.json.previous.unreadable-");
        ASSERT_EQ(setAside.size(), 1u);
        // The rest of the name after the prefix must be a compact GUID, which keeps files set
        // aside at different times from replacing each other.
        EXPECT_TRUE(StoreTestFolder::IsCompactGuid(setAside[0].substr(std::string("settings.json.previous.unreadable-").size())));
        EXPECT_EQ(StoreTestFolder::Read(folder.Path(setAside[0])), damaged);
        EXPECT_EQ(StoreTestFolder::Read(path + ".previous"), R"({"name":"a"})");

        // Set aside once: the previous generation is valid again.
        file.Save(Named("c"));
        EXPECT_EQ(folder.NamesStartingWith("settings.json.previous.unreadable-").size(), 1u);
        EXPECT_EQ(StoreTestFolder::Read(path + ".previous"), R"({"name":"b"})");
    }
}

TEST(PrivateValueFile, APreviousGenerationThatCannotBeReadBlocksSaving)
{
    struct Row {
        const char* what;
        // Without a value no current file is made, which gives the case of a backup standing
        // alone.
        std::optional<std::string> current;
        std::function<void(const StoreTestFolder&)> makePrevious;
        std::string loadError; // ending in ": " when the rest is the JSON reader's own text
    };
    // A backup that is a folder or is too large blocks saving even when the current file is valid
    // or missing. One that is merely invalid blocks here because the current file is invalid too,
    // and then both messages are joined with a semicolon, the current file first.
    const Row rows[] = {
        {"a folder", R"({"name":"a"})", [](auto& f) { f.Folder("settings.json.previous"); },
            "Предыдущее поколение: Вместо настроек обнаружена папка"},
        {"too large", R"({"name":"a"})", [](auto& f) { f.Write("settings.json.previous", std::string(Limit + 1, ' ')); },
            "Предыдущее поколение: Настройки превышают предел"},
        {"too large beside a missing current", std::nullopt,
            [](auto& f) { f.Write("settings.json.previous", std::string(Limit + 1, ' ')); },
            "Предыдущее поколение: Настройки превышают предел"},
        {"invalid beside an invalid current", "[1]", [](auto& f) { f.Write("settings.json.previous", "[2]"); },
            "Неверная компоновка; Предыдущее поколение: Неверная компоновка"},
        {"not JSON beside an invalid current", "[1]", [](auto& f) { f.Write("settings.json.previous", "{"); },
            "Неверная компоновка; Предыдущее поколение: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StoreTestFolder folder;
        if (row.current) {
            folder.Write("settings.json", *row.current);
        }
        row.makePrevious(folder);
        PrivateValueFile file = OpenValueFile(folder.Path("settings.json"));
        ASSERT_TRUE(file.LoadError().has_value());
        // The reader's own words are not fixed by this test: the message must start as given, and
        // the size check shows that some text follows.
        if (row.loadError.ends_with(": ")) {
            EXPECT_TRUE(file.LoadError()->starts_with(row.loadError)) << *file.LoadError();
            EXPECT_GT(file.LoadError()->size(), row.loadError.size());
        } else {
            EXPECT_EQ(*file.LoadError(), row.loadError);
        }
        EXPECT_EQ(ValueFileMessageOf([&] { file.Save(Named("new")); }), ValueFileBlocked + *file.LoadError());
        // A blocked save neither creates a missing current file nor removes one that is there.
        EXPECT_EQ(StoreTestFolder::Exists(folder.Path("settings.json")), row.current.has_value());
    }
}

TEST(PrivateValueFile, ContentAboveTheLimitIsRefusedBeforeAnythingIsWritten)
{
    StoreTestFolder folder;
    const std::string path = folder.Path("settings.json");
    PrivateValueFile file = OpenValueFile(path);
    // 64 - 11 = 53 letters fill the file to exactly 64 bytes; one letter more makes 65 and is
    // refused.
    const std::string exactly(Limit - 11, 'x'); // {"name":""} is 11 bytes
    EXPECT_EQ(ValueFileMessageOf([&] { file.Save(Named(exactly + "x")); }), "Настройки превышают предел");
    EXPECT_FALSE(StoreTestFolder::Exists(path));
    // The size is checked on the serialized text before the lock file is made, so the refusal
    // leaves the folder as it was.
    EXPECT_FALSE(StoreTestFolder::Exists(path + ".lock"));
    // The validator runs on every save too.
    EXPECT_EQ(ValueFileMessageOf([&] { file.Save(Json{{"other", 1}}); }), "Нет имени");

    // The limit itself is still allowed, and the two refusals before this leave the object able to
    // save.
    file.Save(Named(exactly));
    EXPECT_EQ(StoreTestFolder::Read(path).size(), static_cast<std::size_t>(Limit));
}

TEST(PrivateValueFile, AChangeByAnotherProgramAfterLoadingRefusesTheSaveAndStays)
{
    struct Row {
        const char* what;
        std::function<void(const StoreTestFolder&)> change;
        const char* name;
        // Compared byte for byte after the refused save, so the foreign change has to survive as
        // it was made.
        const char* content; // nullptr: the file is gone
    };
    // Three rows change the files of settings.json, which exist at loading; two make files beside
    // other.json, which has none at loading. A file that appears or disappears therefore counts as
    // a change just like an edit. The edited backup is not valid JSON, yet it is refused and not
    // set aside: setting aside is for damage already present at loading.
    const Row rows[] = {
        {"the file edited", [](auto& f) { f.Write("settings.json", R"({"name":"edited"})"); }, "settings.json",
            R"({"name":"edited"})"},
        {"the file removed", [](auto& f) { std::filesystem::remove(f.Path("settings.json")); }, "settings.json", nullptr},
        {"the previous generation edited", [](auto& f) { f.Write("settings.json.previous", "edited"); },
            "settings.json.previous", "edited"},
        {"a previous generation made", [](auto& f) { f.Write("other.json.previous", "made"); }, "other.json.previous",
            "made"},
        {"a missing file made", [](auto& f) { f.Write("other.json", R"({"name":"made"})"); }, "other.json",
            R"({"name":"made"})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StoreTestFolder folder;
        folder.Write("settings.json", R"({"name":"a"})");
        folder.Write("settings.json.previous", R"({"name":"0"})");
        // Both objects load before the change is made; loaded after it, they would simply take the
        // changed files as their starting point.
        PrivateValueFile settings = OpenValueFile(folder.Path("settings.json"));
        PrivateValueFile other = OpenValueFile(folder.Path("other.json"));
        row.change(folder);
        // Both saves run in one action, and the row decides which one refuses. If settings.json
        // was touched, the first save throws and the second does not run; if other.json was
        // touched, the first succeeds and the second throws.
        EXPECT_EQ(ValueFileMessageOf([&] {
            settings.Save(Named("mine"));
            other.Save(Named("mine"));
        }),
            ValueFileAlreadyOpen);
        const std::string changed = folder.Path(row.name);
        if (row.content) {
            EXPECT_EQ(StoreTestFolder::Read(changed), row.content);
        } else {
            EXPECT_FALSE(StoreTestFolder::Exists(changed));
        }
    }
}

TEST(PrivateValueFile, AFailedBackupUpdateStillSavesAndWarns)
{
    StoreTestFolder folder;
    const std::string path = folder.Path("settings.json");
    PrivateValueFile file = OpenValueFile(path);
    file.Save(Named("a"));
    // Takes away what earlier work reported, so the count of one below covers just the save that
    // follows.
    StorageTestEnvironment::TakeDiagnostics();
    {
        // Fails the writing of the backup alone; the step for the settings file has another target
        // and goes through.
        FailingStep failing("private.stage-created", path + ".previous");
        // Must not throw: the new settings are on disk, and a lost backup is reported as a warning
        // and a diagnostic instead.
        file.Save(Named("b"));
    }
    EXPECT_EQ(StoreTestFolder::Read(path), R"({"name":"b"})");
    // The content a is lost as a generation here, since its backup could not be written.
    EXPECT_FALSE(StoreTestFolder::Exists(path + ".previous"));
    EXPECT_EQ(file.MaintenanceWarning(),
        "Настройки сохранены. Не удалось обновить резервную копию. Проверьте доступ к папке и свободное место.");
    const auto diagnostics = StorageTestEnvironment::TakeDiagnostics();
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].kind, "private-backup-failed");
    EXPECT_EQ(diagnostics[0].path, path + ".previous");

    // A save whose backup succeeds clears the warning. The backup now holds b, the bytes on disk
    // just before this save, so the earlier failure leaves no lasting gap.
    file.Save(Named("c"));
    EXPECT_FALSE(file.MaintenanceWarning().has_value());
    EXPECT_EQ(StoreTestFolder::Read(path + ".previous"), R"({"name":"b"})");
}

TEST(PrivateValueFile, AFailedWriteLeavesTheFileAndTheObjectAsTheyWere)
{
    StoreTestFolder folder;
    const std::string path = folder.Path("settings.json");
    PrivateValueFile file = OpenValueFile(path);
    file.Save(Named("a"));
    {
        // This time the target is the settings file itself, so the failure reaches the caller and
        // does not become a warning.
        FailingStep failing("private.pre-replace", path);
        EXPECT_EQ(ValueFileMessageOf([&] { file.Save(Named("b")); }), "Нет места на диске");
    }
    EXPECT_EQ(StoreTestFolder::Read(path), R"({"name":"a"})");
    // The value in memory must not run ahead of the disk: if it already held b, the repeated save
    // below would look unchanged and write nothing.
    EXPECT_EQ(file.Current()->at("name"), "a");
    // The failed save leaves no backup either, so the set of files is the one from before it.
    EXPECT_FALSE(StoreTestFolder::Exists(path + ".previous"));

    // The same object can try again without reloading, which shows that what it keeps about the
    // files on disk still matches them.
    file.Save(Named("b"));
    EXPECT_EQ(StoreTestFolder::Read(path), R"({"name":"b"})");
    EXPECT_EQ(StoreTestFolder::Read(path + ".previous"), R"({"name":"a"})");
}

TEST(PrivateValueFile, TheOwnersParserAndSerializerAreUsed)
{
    StoreTestFolder folder;
    const std::string path = folder.Path("settings.json");
    // A parser that reads an owner's older layout: a bare name in place of the object.
    const auto parser = [](std::string_view bytes) {
        // Text that starts with a brace goes to the strict parser; anything else is taken whole as
        // the name, so the bare text below becomes an object with that name and passes
        // RequireName.
        return bytes.starts_with("{") ? Orvane::Core::StrictJson::ParseComposition(bytes) : Named(std::string(bytes));
    };
    // An indent of 2 puts the fields on lines of their own, so the result on disk cannot be
    // mistaken for the compact default.
    const auto indented = [](const Json& value) { return value.dump(2); };
    folder.Write("settings.json", "старое имя");
    // The parser runs before the validator, which therefore sees the object and not the older
    // layout.
    PrivateValueFile file(path, Limit, RequireName, parser, indented);
    ASSERT_FALSE(file.LoadError().has_value());
    EXPECT_EQ(file.Current()->at("name"), "старое имя");

    file.Save(Named("b"));
    EXPECT_EQ(StoreTestFolder::Read(path), "{\n  \"name\": \"b\"\n}");
    // The backup keeps the older layout byte for byte, not the object made from it, so the owner's
    // parser is still needed to read it.
    EXPECT_EQ(StoreTestFolder::Read(path + ".previous"), "старое имя");
    // An empty validator is refused at construction, before it could be called on a value.
    EXPECT_THROW(PrivateValueFile(path, Limit, {}), std::invalid_argument);
}
