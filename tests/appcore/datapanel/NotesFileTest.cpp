// The saved list of data notes: every entry, line feeds, no byte-order mark, and the refusals of a
// link put in after the choice, a device or a folder that cannot be written, each leaving the earlier file.
#include "appcore/datapanel/NotesFile.h"

#include "core/services/TamselError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace Tamsel::PanelTexts;

std::string NotesFileFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Tamsel::TamselError& failure) {
        return failure.Code();
    } catch (const std::exception& failure) {
        return std::string("other: ") + failure.what();
    }
    return "";
}

}

TEST(NotesFile, HoldsEveryEntryOfEveryGroup)
{
    DataNoteGroup many {.Kind = "duplicate", .Error = false, .Title = "Одинаковые штрихкоды", .Explain = "Проверьте."};
    for (int row = 0; row < 250; ++row) {
        many.Rows.push_back({"Строка " + std::to_string(row + 2) + " — штрихкод 1", row});
    }
    // A hostile cell stays whole in the file: no cut, no change of its characters.
    const std::string hostile = "\u202Eнаоборот\u0007" + std::string(100'000, 'x');
    const DataNoteGroup empty {.Kind = "empty", .Error = false, .Title = "Нет значения «Название»", .Explain = "Заполните.",
        .Rows = {{"Строка 3 — на этикетке «" + hostile + "»", 1}}};
    const std::vector<DataNoteGroup> groups = {empty, many};
    const std::string text = NotesFileText("Товары", groups);

    std::string expected = "Замечания к данным · Товары\n\nНет значения «Название»\nЗаполните.\nСтрока 3 — на этикетке «" + hostile
        + "»\n\nОдинаковые штрихкоды\nПроверьте.\n";
    for (int row = 0; row < 250; ++row) {
        expected += "Строка " + std::to_string(row + 2) + " — штрихкод 1\n";
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(NotesFileName("Товары"), "Замечания к данным — Товары.txt");

    const TempFolder folder;
    const std::string path = folder.Path(NotesFileName("Товары"));
    WriteNotesFile(Tamsel::Paths::Selection(path, true), text);
    EXPECT_EQ(TempFolder::Read(path), text);
    EXPECT_NE(TempFolder::Read(path).substr(0, 3), "\xEF\xBB\xBF");
}

TEST(NotesFile, RefusedPathsLeaveTheEarlierFile)
{
    const TempFolder folder;
    const std::string earlier = folder.Write("old.txt", "прежний список\n");
    // A link put where the chosen file was, between the choice and the write, is not written through.
    const std::string chosen = folder.Write("chosen.txt", "выбранный\n");
    const Tamsel::Paths::Selection selection(chosen, true);
    std::filesystem::remove(chosen);
    folder.Link("chosen.txt", earlier);
    EXPECT_EQ(NotesFileFailure([&] { WriteNotesFile(selection, "новый\n"); }), "FILE_CAPABILITY");
    EXPECT_EQ(NotesFileFailure([&] { WriteNotesFile(Tamsel::Paths::Selection("/dev/null", true), "новый\n"); }), "LOCAL_FILE_REQUIRED");

    // Root writes into any folder: only another user sees the refusal.
    if (geteuid() != 0) {
        const std::string locked = folder.Folder("locked");
        const std::string kept = folder.Write("locked/Замечания.txt", "прежний список\n");
        ASSERT_EQ(chmod(locked.c_str(), 0500), 0);
        EXPECT_NE(NotesFileFailure([&] { WriteNotesFile(Tamsel::Paths::Selection(kept, true), "новый\n"); }), "");
        chmod(locked.c_str(), 0700);
        EXPECT_EQ(TempFolder::Read(kept), "прежний список\n");
    }
    EXPECT_EQ(TempFolder::Read(earlier), "прежний список\n");
}
