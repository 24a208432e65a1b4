// The shortcuts file: what blocks it, what is written, a damaged file set aside, and the rules for
// changing chords.
#include "ChordModifiers.h"

#include "commands/CommandShortcuts.h"
#include "commands/CommandTable.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using M = CommandKey;
using ChordModifiers::Alt;
using ChordModifiers::Ctrl;
using ChordModifiers::Shift;

// Exercises the shortcuts file and the rules for chords through two layers. ShortcutProfile reads
// the file when it is constructed and decides whether it is blocked; CommandShortcuts lays the
// saved chords over the default command table, judges changes and writes accepted ones back
// through the profile. The tests therefore write the file first and construct a new profile
// wherever they mean a new start. Each test has its own folder, so no saved chord carries over
// from one to another.
class ShortcutFile : public ::testing::Test {
protected:
    std::string Write(const std::string& text) const { return folder.Write("shortcuts.json", text); }
    std::string Path() const { return folder.Path("shortcuts.json"); }

    const TempFolder folder {Paths::At("runtime/profile/shortcut-tests/" + Orvane::Core::GuidText::NewCompact()),
        {Paths::At("runtime/profile/shortcut-tests")}};
};

// Takes the members of the "win" section without its braces and puts them in an otherwise valid
// profile, so that a row can be blocked just for what it passes in. An empty list for save gives
// {"version": 1, "mac": {}, "win": {"save": []}}.
std::string WithWin(const std::string& win)
{
    return R"({"version": 1, "mac": {}, "win": {)" + win + "}}";
}

TEST_F(ShortcutFile, ProfilesThatBlockAndProfilesThatLoad)
{
    // Makes id0 to id512, which is one id too many. The row with 512 ids cuts this text at its
    // last comma, which drops id512 and leaves id0 to id511.
    std::string many;
    for (int index = 0; index < 513; ++index) {
        many += (index ? "," : "") + std::string("\"id") + std::to_string(index) + "\": []";
    }
    // Repeats one chord count times. Eight equal chords still load, so a repeat within a list does
    // not block the file.
    const auto chords = [](int count) {
        std::string list;
        for (int index = 0; index < count; ++index) {
            list += (index ? "," : "") + std::string(R"({"key": "A", "modifiers": 2})");
        }
        return "[" + list + "]";
    };
    struct Row {
        const char* Name;
        std::string Text;
        bool Blocked;
    };
    // Limits are tested from both sides: eight chords and 512 ids load, nine and 513 do not. The
    // row without "mac" still has three properties, so it is blocked for the missing name and not
    // for their number. The repeated "version" blocks although both values agree.
    const Row rows[] = {
        {"version 2", R"({"version": 2, "mac": {}, "win": {}})", true},
        {"fourth property", R"({"version": 1, "mac": {}, "win": {}, "extra": 0})", true},
        {"no mac", R"({"version": 1, "win": {}, "other": {}})", true},
        {"modifiers 16", WithWin(R"("save": [{"key": "S", "modifiers": 16}])"), true},
        {"negative modifiers", WithWin(R"("save": [{"key": "S", "modifiers": -1}])"), true},
        {"nine chords", WithWin("\"save\": " + chords(9)), true},
        {"key enter", WithWin(R"("save": [{"key": "enter", "modifiers": 0}])"), true},
        {"key 13", WithWin(R"("save": [{"key": "13", "modifiers": 0}])"), true},
        {"key None", WithWin(R"("save": [{"key": "None", "modifiers": 2}])"), true},
        {"third chord property", WithWin(R"("save": [{"key": "S", "modifiers": 2, "x": 1}])"), true},
        {"513 ids", WithWin(many), true},
        {"not JSON", "{\"version\": 1,", true},
        {"duplicate key", R"({"version": 1, "version": 1, "mac": {}, "win": {}})", true},
        {"eight chords and an unknown id", WithWin("\"nothing\": " + chords(8)), false},
        {"512 ids", WithWin(many.substr(0, many.rfind(','))), false},
        {"empty list", WithWin(R"("save": [])"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Clears what the last row left, which for a blocked profile is a file under another name.
        std::filesystem::remove_all(folder.Path());
        Write(row.Text);
        const ShortcutProfile profile(Path());
        EXPECT_EQ(profile.Blocked(), row.Blocked);
    }
}

TEST_F(ShortcutFile, NoFileGivesDefaultsAndTheFirstChangeWritesTheWholeProfile)
{
    ShortcutProfile profile(Path());
    CommandShortcuts shortcuts(CommandTable::DefineCommands(), profile);
    EXPECT_FALSE(profile.Blocked());
    EXPECT_FALSE(profile.AnyCustomized());
    EXPECT_EQ(*CommandTable::Find(shortcuts.Current(), "save")->Win, (CommandKeys{M{Key::S, Ctrl}}));

    shortcuts.Assign("save", CommandKeys{M{Key::S, Ctrl | Alt}});
    const Json written = Json::parse(TempFolder::Read(Path()));
    // Just the changed command is written, and commands at their defaults get no entry. Ctrl
    // counts 2 and Alt 1 in the modifiers, so Ctrl+Alt is saved as 3.
    EXPECT_EQ(written, Json::parse(R"({"version": 1, "mac": {}, "win": {"save": [{"key": "S", "modifiers": 3}]}})"));
    EXPECT_EQ(*CommandTable::Find(shortcuts.Current(), "save")->Win, (CommandKeys{M{Key::S, Ctrl | Alt}}));
    EXPECT_TRUE(profile.Customized("save"));

    // An empty list leaves the command without a chord; none returns it to its defaults.
    shortcuts.Assign("export", CommandKeys{});
    EXPECT_TRUE(CommandTable::Find(shortcuts.Current(), "export")->Win->empty());
    shortcuts.Assign("export", std::nullopt);
    EXPECT_EQ(*CommandTable::Find(shortcuts.Current(), "export")->Win, (CommandKeys{M{Key::E, Ctrl}}));

    // The next start reads what was written; the "mac" section is read for the macOS chords and kept.
    Write(R"({"version": 1, "mac": {"save": [{"key": "F2", "modifiers": 8}]}, "win": {"save": [{"key": "S", "modifiers": 3}]}})");
    ShortcutProfile reopened(Path());
    CommandShortcuts again(CommandTable::DefineCommands(), reopened);
    EXPECT_EQ(*CommandTable::Find(again.Current(), "save")->Mac, (CommandKeys{M{Key::F2, KeyModifiers::Meta}}));
    // A change on the "win" side writes the file again, and the "mac" section has to come through
    // it unchanged.
    again.Assign("open", CommandKeys{M{Key::O, Ctrl | Alt}});
    EXPECT_EQ(Json::parse(TempFolder::Read(Path()))["mac"], Json::parse(R"({"save": [{"key": "F2", "modifiers": 8}]})"));
}

TEST_F(ShortcutFile, ADamagedFileIsSetAsideAndEveryChangeRefusedForThisRun)
{
    // The JSON is well formed and just the version is wrong. Its empty list for save would leave
    // that command without a chord if it were applied, so finding Ctrl+S below shows that it was
    // not.
    const std::string damaged = R"({"version": 2, "mac": {}, "win": {"save": []}})";
    Write(damaged);
    ShortcutProfile profile(Path());
    CommandShortcuts shortcuts(CommandTable::DefineCommands(), profile);
    ASSERT_TRUE(profile.Blocked());
    EXPECT_EQ(*profile.LoadFailure(), ShortcutProfile::LoadFailureText);
    // Defaults apply, though the file held an override.
    EXPECT_EQ(*CommandTable::Find(shortcuts.Current(), "save")->Win, (CommandKeys{M{Key::S, Ctrl}}));
    // This chord is accepted for save when the profile is not blocked, so the refusal comes from
    // the state of the file and not from the chord.
    const auto verdict = shortcuts.Validate("save", CommandKeys{M{Key::S, Ctrl | Alt}});
    EXPECT_FALSE(verdict.Allowed);
    EXPECT_EQ(verdict.Message, ShortcutProfile::LoadFailureText);
    // The profile refuses to save by itself, so a caller that skips Validate cannot write either.
    EXPECT_THROW(profile.Save("save", CommandKeys{}), InvalidDataError);
    EXPECT_THROW(shortcuts.Restore(std::nullopt), InvalidDataError);
    // A blocked profile has no snapshot to give, so callers must be ready for none.
    EXPECT_EQ(shortcuts.Snapshot(), std::nullopt);
    EXPECT_FALSE(profile.AnyCustomized());

    // The user's bytes stay beside, under a new name; nothing is in the file's place.
    const auto names = folder.NamesWithoutLocks();
    ASSERT_EQ(names.size(), 1U);
    EXPECT_TRUE(names[0].starts_with("shortcuts.json.unreadable-")) << names[0];
    EXPECT_EQ(TempFolder::Read(folder.Path(names[0])), damaged);

    // The next start edits shortcuts again.
    ShortcutProfile next(Path());
    CommandShortcuts nextShortcuts(CommandTable::DefineCommands(), next);
    EXPECT_FALSE(next.Blocked());
    nextShortcuts.Assign("save", CommandKeys{M{Key::S, Ctrl | Alt}});
    EXPECT_FALSE(TempFolder::Read(Path()).empty());
}

TEST_F(ShortcutFile, ChordRules)
{
    ShortcutProfile profile(Path());
    CommandShortcuts shortcuts(CommandTable::DefineCommands(), profile);
    const std::string shape = "Выберите сочетание из двух или трёх клавиш либо клавишу инструмента.";
    struct Row {
        const char* Id;
        // None stands for the command's default chords, which is different from an empty list.
        std::optional<CommandKeys> Chords;
        bool Allowed;
        std::string Message;
    };
    // The first row fails because three modifiers and X make four keys, one more than the rule
    // allows; Tab and the modifier keys are refused as the main key. Shift+K has an allowed shape
    // but lacks Ctrl, Alt or Super. The rows with Ctrl+Alt+P use one chord for several commands
    // and get different messages, so there the command decides and not the chord.
    const Row rows[] = {
        {"save", CommandKeys{M{Key::X, Ctrl | Shift | Alt}}, false, shape},
        {"save", CommandKeys{M{Key::Tab, Ctrl}}, false, shape},
        {"save", CommandKeys{M{Key::LeftCtrl, Ctrl}}, false, shape},
        {"save", CommandKeys{M{Key::LWin, Ctrl}}, false, shape},
        {"save", CommandKeys{M{Key::K, Shift}}, false, "Для этой команды добавьте Ctrl, Alt или Super."},
        // A bare key passes the shape rules of a Plain command; K is align5's, F5 nobody's.
        {"tool.text", CommandKeys{M{Key::K, 0}}, false, "Сочетание уже назначено: Выровнять сверху. Снимите назначение"},
        {"tool.text", CommandKeys{M{Key::F5, 0}}, true, ""},
        {"save", CommandKeys{M{Key::S, Ctrl | Alt}}, true, ""},
        {"redo", CommandKeys{M{Key::Z, Ctrl}}, false, "Сочетание уже назначено: Отменить. Снимите назначение"},
        {"pan", CommandKeys{M{Key::P, Ctrl | Alt}}, false, "Системная навигация полей и жесты холста."},
        {"tab", CommandKeys{M{Key::P, Ctrl | Alt}}, false, "Системная навигация полей и жесты холста."},
        {"quit", CommandKeys{M{Key::P, Ctrl | Alt}}, false, "Системная команда окна."},
        {"guides", CommandKeys{M{Key::P, Ctrl | Alt}}, false, "Системная навигация полей и жесты холста."},
        {"home", CommandKeys{M{Key::P, Ctrl | Alt}}, false, "Системная навигация полей и жесты холста."},
        // Chords two commands share by default are no conflict.
        {"align7", CommandKeys{M{Key::H, 0}}, true, ""},
        {"align6", CommandKeys{M{Key::J, 0}}, true, ""},
        // No chords: the defaults are checked.
        {"save", std::nullopt, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Id);
        const auto verdict = shortcuts.Validate(row.Id, row.Chords);
        EXPECT_EQ(verdict.Allowed, row.Allowed);
        EXPECT_EQ(verdict.Message, row.Message);
    }
    EXPECT_TRUE(shortcuts.Conflicts("align7", {M{Key::H, 0}}).empty());
    // A refused chord throws here, while Validate just reports it.
    EXPECT_THROW(shortcuts.Assign("save", CommandKeys{M{Key::K, Shift}}), InvalidDataError);
    // Nothing above may have saved anything: Validate only judges, and the refused Assign has to
    // fail before the file is written.
    EXPECT_TRUE(TempFolder::Read(Path()).empty());

    // Replacing takes the chord away from its holder, so the holder must be open to change as
    // well. Alt+F4 belongs to quit, whose chords are fixed, and the message joins the holder's
    // title with the reason Validate gives for quit.
    const auto quit = shortcuts.CanReplace("save", {M{Key::F4, Alt}});
    EXPECT_FALSE(quit.Allowed);
    EXPECT_EQ(quit.Message, "Уже занято командой «Завершить Ziver Quorin». Системная команда окна.");
}

TEST_F(ShortcutFile, ReplacingMovesTheChordAndSnapshotsUndoIt)
{
    ShortcutProfile profile(Path());
    CommandShortcuts shortcuts(CommandTable::DefineCommands(), profile);
    int announced = 0;
    shortcuts.Changed = [&announced] { ++announced; };
    // Taken before any file exists, so it stands for the state in which every command has its
    // defaults.
    const auto before = shortcuts.Snapshot();
    ASSERT_TRUE(before);

    const auto conflicts = shortcuts.Conflicts("redo", {M{Key::Z, Ctrl}});
    ASSERT_EQ(conflicts.size(), 1U);
    EXPECT_EQ(conflicts[0].Id, "undo");
    // Validate refuses Ctrl+Z for redo because undo holds it, but replacing is allowed, since undo
    // can give its chord up.
    EXPECT_TRUE(shortcuts.CanReplace("redo", {M{Key::Z, Ctrl}}).Allowed);
    shortcuts.Replace("redo", {M{Key::Z, Ctrl}});
    // Two commands changed, but listeners are told once, after a single replacement.
    EXPECT_EQ(announced, 1);
    const Json win = Json::parse(TempFolder::Read(Path()))["win"];
    // The command that lost its chord gets an empty list and not a missing entry. With no entry
    // undo would fall back to its default Ctrl+Z, and both commands would hold the same chord.
    EXPECT_EQ(win, Json::parse(R"({"undo": [], "redo": [{"key": "Z", "modifiers": 2}]})"));
    EXPECT_TRUE(CommandTable::Find(shortcuts.Current(), "undo")->Win->empty());
    EXPECT_FALSE(shortcuts.SnapshotMatches(before));

    // Going back to the snapshot returns Ctrl+Z to undo and is announced once more, which makes
    // two.
    shortcuts.Restore(before);
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(shortcuts.SnapshotMatches(before));
    EXPECT_EQ(*CommandTable::Find(shortcuts.Current(), "undo")->Win, (CommandKeys{M{Key::Z, Ctrl}}));
    // Anything but an object matches, and restores every default.
    EXPECT_TRUE(shortcuts.SnapshotMatches(Json::array()));
    EXPECT_TRUE(shortcuts.SnapshotMatches(std::nullopt));
}

}
}
