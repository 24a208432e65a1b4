// The rules for paths the user chooses: local files only, existing folders, protected places.
#include "documents/paths/Paths.h"

#include "StorageTestEnvironment.h"
#include "support/TempFolder.h"

#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using Tamsel::Paths;

namespace {

// An empty result means the path was accepted, which lets the tables below compare it directly
// with the code of a row. Other exception types are not caught and fail the test.
std::string SelectionCodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Tamsel::TamselError& failure) {
        return failure.Code();
    }
    return "";
}

// The writable areas and the profile folder of the data root, removed afterwards.
class PathsSelectionInDataRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A selected path needs an existing parent folder, so without these the tests would get
        // DIRECTORY_MISSING in place of the answer about writing.
        for (const char* area : {"runtime/documents", "runtime/temp", "runtime/profile"}) {
            std::filesystem::create_directories(Paths::At(area));
        }
    }
    void TearDown() override
    {
        std::filesystem::remove_all(Paths::Root());
        // Just one test makes this differently cased folder; for the others remove_all finds
        // nothing and does nothing.
        std::filesystem::remove_all(StorageTestEnvironment::DataHomeReal() + "/ziver quorin");
    }
};

}

TEST(PathsSelection, OnlyPlainLocalPathsAreAccepted)
{
    TempFolder folder;
    const std::string inside = folder.Path("label.ov");
    struct Row {
        std::string path;
        const char* code;
    };
    // The file itself need not exist, but its parent must be a folder: inside is accepted, while a
    // path below a regular file is DIRECTORY_MISSING. The zero byte is added as a separate string
    // because a literal would end there; system calls would also stop at it and see a shorter
    // name. The dots in /tmp/../dev/sda are resolved before the device folders are compared, and
    // /devices.ov shows that /dev must match as a whole name.
    const Row rows[] = {
        {"", "LOCAL_FILE_REQUIRED"},
        {"label.ov", "LOCAL_FILE_REQUIRED"},
        {"./label.ov", "LOCAL_FILE_REQUIRED"},
        {"~/label.ov", "LOCAL_FILE_REQUIRED"},
        {"file://" + inside, "LOCAL_FILE_REQUIRED"},
        {"smb://server/share/label.ov", "LOCAL_FILE_REQUIRED"},
        {inside + "/x://y", "LOCAL_FILE_REQUIRED"},
        {std::string(folder.Path("a")) + std::string(1, '\0') + "b", "LOCAL_FILE_REQUIRED"},
        {"/dev/null", "LOCAL_FILE_REQUIRED"},
        {"/dev", "LOCAL_FILE_REQUIRED"},
        {"/proc/self/status", "LOCAL_FILE_REQUIRED"},
        {"/sys/kernel/x", "LOCAL_FILE_REQUIRED"},
        {"/tmp/../dev/sda", "LOCAL_FILE_REQUIRED"},
        {"/", "DIRECTORY_MISSING"},
        {folder.Path("missing/label.ov"), "DIRECTORY_MISSING"},
        {folder.Write("file", "x") + "/label.ov", "DIRECTORY_MISSING"},
        {inside, ""},
        // A colon is an ordinary character in a Linux file name: no alternate data streams here.
        {folder.Path("a:b.ov"), ""},
        {"/devices.ov", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(SelectionCodeOf([&] { Paths::ValidateSelected(row.path, false); }), row.code);
        // These rules do not depend on the intent, so writing must give the same code as reading.
        // Nothing is written here; the path is merely judged.
        EXPECT_EQ(SelectionCodeOf([&] { Paths::ValidateSelected(row.path, true); }), row.code);
    }
}

TEST(PathsSelection, TheResultIsTheRealPath)
{
    TempFolder folder;
    folder.Folder("real");
    folder.Link("chosen", folder.Path("real"));
    // No label.ov exists in either place: the folder part is resolved and the file name is put
    // back behind it.
    EXPECT_EQ(Paths::ValidateSelected(folder.Path("chosen/./label.ov"), false), folder.Path("real/label.ov"));
    EXPECT_EQ(Paths::ValidateSelected(folder.Path("chosen/label.ov"), true), folder.Path("real/label.ov"));
}

TEST_F(PathsSelectionInDataRoot, WritingInsideTheDataRootOnlyInItsWritableAreas)
{
    const std::string root = Paths::Root();
    const std::string caseVariant = StorageTestEnvironment::DataHomeReal() + "/ziver quorin";
    // Needed so that the last row has an existing parent folder and is judged by its place alone.
    std::filesystem::create_directories(caseVariant + "/runtime/documents");
    struct Row {
        std::string path;
        const char* writeCode;
    };
    // A writable area covers what lies below it and not the folder itself, so runtime/documents is
    // refused as a target. The name documents.ov merely starts like an area and lies directly in
    // runtime, which is protected.
    const Row rows[] = {
        {root + "/runtime/documents/label.ov", ""},
        {root + "/runtime/temp/print.pdf", ""},
        {root + "/runtime/documents", "PROTECTED_ROOT"},
        {root + "/runtime/profile/settings.json", "PROTECTED_ROOT"},
        {root + "/runtime/documents.ov", "PROTECTED_ROOT"},
        // A differently cased folder is another folder, outside the root.
        {caseVariant + "/runtime/documents/label.ov", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(SelectionCodeOf([&] { Paths::ValidateSelected(row.path, true); }), row.writeCode);
        // The protection concerns writing alone: each row, also one in the profile folder, may be
        // chosen for reading.
        EXPECT_EQ(SelectionCodeOf([&] { Paths::ValidateSelected(row.path, false); }), "");
    }
}

TEST(PathsSelection, BundlesTheTrashAndTheProgramFolderAreNotWrittenTo)
{
    TempFolder folder;
    // Resolved first, so the row below names the real program folder and no link on the way there
    // plays a part.
    const std::string program = std::filesystem::canonical(ZQ_BIN_DIR).string();
    struct Row {
        std::string path;
        const char* writeCode;
    };
    // The names .app and .Trash are compared with their case, so Tools.App and .trash are ordinary
    // folders here. A bundle name counts both as a folder above the file and as the chosen entry
    // itself, which is why label.app is refused although it does not exist. The suffix must match
    // fully: label.apps is accepted.
    const Row rows[] = {
        {folder.Path("Label.APP"), ""},
        {folder.Path("label.app"), "PROTECTED_ROOT"},
        {folder.Folder("Tools.app") + "/label.ov", "PROTECTED_ROOT"},
        {folder.Folder("Tools.App") + "/label.ov", ""},
        {folder.Folder(".Trash") + "/label.ov", "PROTECTED_ROOT"},
        {folder.Folder(".trash") + "/label.ov", ""},
        {folder.Path("label.apps"), ""},
        {program + "/label.ov", "PROTECTED_ROOT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(SelectionCodeOf([&] { Paths::ValidateSelected(row.path, true); }), row.writeCode);
        EXPECT_EQ(SelectionCodeOf([&] { Paths::ValidateSelected(row.path, false); }), "");
    }
}

TEST(PathsSelection, ASelectionIsRevalidatedBeforeUse)
{
    TempFolder folder;
    const std::string chosen = folder.Folder("chosen");
    const Paths::Selection forReading(chosen + "/label.ov", false);
    EXPECT_EQ(forReading.Path(), chosen + "/label.ov");
    EXPECT_FALSE(forReading.Writable());
    EXPECT_TRUE(forReading.Revalidate(false));
    // A selection made for reading does not grant writing, even though the same path would pass if
    // chosen for writing.
    EXPECT_EQ(SelectionCodeOf([&] { forReading.Revalidate(true); }), "FILE_CAPABILITY");

    const Paths::Selection forWriting(chosen + "/label.ov", true);
    EXPECT_TRUE(forWriting.Revalidate(true));
    // The other direction holds: a selection for writing may also be used for reading.
    EXPECT_TRUE(forWriting.Revalidate(false));

    // The chosen folder now leads somewhere else.
    const std::string elsewhere = folder.Folder("elsewhere");
    // A plain remove works because the folder is still empty: label.ov was never created by the
    // selections.
    std::filesystem::remove(chosen);
    std::filesystem::create_symlink(elsewhere, chosen);
    // The text of the path is unchanged, but it now leads to elsewhere/label.ov. Both kinds of
    // selection must notice this, or a file the user did not choose would be read or replaced.
    EXPECT_EQ(SelectionCodeOf([&] { forWriting.Revalidate(true); }), "FILE_CAPABILITY");
    EXPECT_EQ(SelectionCodeOf([&] { forReading.Revalidate(false); }), "FILE_CAPABILITY");

    // The constructor validates too, so no selection comes into being for a missing folder.
    EXPECT_EQ(SelectionCodeOf([&] { Paths::Selection(folder.Path("missing/label.ov"), false); }), "DIRECTORY_MISSING");
}

TEST(PathsSelection, SameDocumentPath)
{
    TempFolder folder;
    const std::string file = folder.Write("Real/Label.ov", "x");
    folder.Link("linked", folder.Path("Real"));
    // A document without a path yet is the same as no file.
    EXPECT_FALSE(Paths::SameDocumentPath(std::nullopt, file));
    EXPECT_TRUE(Paths::SameDocumentPath(file, file));
    // Another file on this file system, even where it does not exist.
    EXPECT_FALSE(Paths::SameDocumentPath(folder.Path("REAL/label.OV"), file));
    // Now both spellings exist as two files, so the answer no longer rests on one of them being
    // missing.
    folder.Write("Real/label.ov", "y");
    EXPECT_FALSE(Paths::SameDocumentPath(folder.Path("Real/label.ov"), file));
    EXPECT_TRUE(Paths::SameDocumentPath(folder.Path("linked/Label.ov"), file));
    EXPECT_TRUE(Paths::SameDocumentPath(folder.Path("Real/../Real/Label.ov"), file));
    EXPECT_FALSE(Paths::SameDocumentPath(folder.Path("Real/Label2.ov"), file));
    // A hard link is the same file under another name; a copy is another file.
    std::filesystem::create_hard_link(file, folder.Path("hard.ov"));
    // The two names share no path, so the answer has to come from the identity of the file.
    EXPECT_TRUE(Paths::SameDocumentPath(folder.Path("hard.ov"), file));
    std::filesystem::copy_file(file, folder.Path("copy.ov"));
    // The copy has the same bytes, so equal content does not make it the same document.
    EXPECT_FALSE(Paths::SameDocumentPath(folder.Path("copy.ov"), file));
}
