// The default command table, the chord display texts and chord matching.
#include "ChordModifiers.h"

#include "commands/ChordMatch.h"
#include "commands/CommandTable.h"
#include "commands/KeyRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace Tamsel {
namespace {

using M = CommandKey;
using ChordModifiers::Alt;
using ChordModifiers::Ctrl;
using ChordModifiers::Shift;
using ChordModifiers::Meta;

// Pins the default command table and the code that reads it to literal expectations: counts and
// order, chords and flags, display texts, key names and chord matching. The tests share one table,
// built on first use and never changed, and reach its rows by id through Command. Most tests walk
// a local list of rows under SCOPED_TRACE, so a failure names its row and the remaining rows still
// run. A deliberate change to the default table usually means changing the numbers or rows here as
// well.
const std::vector<AppCommand>& Table()
{
    static const auto table = CommandTable::DefineCommands();
    return table;
}

const AppCommand& Command(std::string_view id)
{
    const AppCommand* command = CommandTable::Find(Table(), id);
    // An unknown id throws, which gtest reports as a failure of that test, where a null
    // dereference would end the whole run. The returned reference stays valid because the table is
    // static.
    if (command == nullptr) {
        throw std::runtime_error("no command " + std::string(id));
    }
    return *command;
}

bool MenuOnly(const AppCommand& command)
{
    // The context text itself is the mark, so rewording it in the table would bring the menu-only
    // count to zero and fail both counts below.
    return command.Context == "Соответствующее окно и команда";
}

TEST(CommandTable, HoldsEveryBlockOnceWithItsMetadata)
{
    const auto& table = Table();
    std::set<std::string> ids;
    for (const auto& command : table) {
        // insert reports false for an id already in the set, so each duplicate is named and the
        // loop goes on.
        EXPECT_TRUE(ids.insert(command.Id).second) << command.Id;
    }
    const auto menuOnly = std::count_if(table.begin(), table.end(), MenuOnly);
    // The menu-only commands add up to 55, which makes 180 in all. A new command changes one of
    // the two counts, depending on its context text.
    EXPECT_EQ(table.size() - static_cast<std::size_t>(menuOnly), 125U);
    // Five drawing kinds, 37 barcode kinds, the QR template, image import, seven guide commands, two themes, two window commands.
    EXPECT_EQ(menuOnly, 5 + 37 + 1 + 1 + 7 + 2 + 2);
    // Not one to one with the metadata: 81 commands carry a reference id while Metadata holds 85
    // entries. Some commands, such as home, have none.
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const AppCommand& c) { return !c.ReferenceID.empty(); }), 81);
    EXPECT_EQ(CommandTable::Metadata().size(), 85U);
    // Position matters beyond looks: when two commands share a chord, the earlier available one
    // gets the key.
    EXPECT_EQ(table.front().Id, "new-manual");
    EXPECT_EQ(table.back().Id, "cancel");
    // The menu-only block stands between the sheet grid's commands and the window keys.
    const auto qr = std::find_if(table.begin(), table.end(), [](const AppCommand& c) { return c.Id == "object.qrTemplate"; });
    const auto rotate = std::find_if(table.begin(), table.end(), [](const AppCommand& c) { return c.Id == "grid.rotateLeft"; });
    EXPECT_LT(rotate, qr);
    EXPECT_EQ(Command("object.ean13").Title, "ean13");
    EXPECT_EQ(Command("guide.clear").Title, "Направляющие");
    // A command without chords still has a list to dereference; the list is just empty.
    EXPECT_TRUE(Command("window.front").Win->empty());
}

TEST(CommandTable, RowsKeepTheirChordsTitlesAndFlags)
{
    struct Row {
        const char* Id;
        CommandKeys Win;
        CommandKeys Mac;
        const char* Title;
    };
    // The order of chords within a list counts, because Display shows the first one: quit has
    // Alt+F4 before Ctrl+Q and so reads "Alt+F4". The Windows and Mac lists are independent, and
    // either may be empty, as for minimize on Windows.
    const Row rows[] = {
        {"visible", {M{Key::Y, Ctrl | Shift}}, {M{Key::Y, Meta}}, "Скрыть или показать"},
        {"redo", {M{Key::Z, Ctrl | Shift}, M{Key::Y, Ctrl}}, {M{Key::Z, Shift | Meta}}, "Повторить"},
        {"theme-previous", {}, {M{Key::T, Ctrl | Alt}}, "Предыдущая тема интерфейса"},
        {"minimize", {}, {M{Key::M, Meta}}, "Свернуть окно"},
        {"quit", {M{Key::F4, Alt}, M{Key::Q, Ctrl}}, {M{Key::Q, Meta}}, "Завершить Ziver Quorin"},
        {"fullscreen", {M{Key::F11, 0}}, {M{Key::F, Ctrl | Meta}}, "Полноэкранный режим"},
        {"export", {M{Key::E, Ctrl}}, {M{Key::E, Meta}}, "Экспорт этикетки"},
        {"close", {M{Key::W, Ctrl}}, {M{Key::W, Meta}}, "Закрыть окно или вкладку"},
        {"nudge.right", {M{Key::Right, 0}}, {M{Key::Right, 0}}, "Переместить на 0,1 мм"},
        {"nudge.left", {M{Key::Left, 0}}, {M{Key::Left, 0}}, "Переместить выделение"},
        {"symbols", {M{Key::U, Ctrl | Shift}}, {M{Key::U, Shift | Meta}}, "Знаки и символы"},
        {"align0", {M{Key::I, 0}}, {M{Key::I, 0}}, "Выровнять слева"},
        {"align3", {M{Key::M, 0}}, {M{Key::M, 0}}, "Выровнять снизу"},
        {"zoom-in", {M{Key::OemPlus, Ctrl | Shift}, M{Key::Add, Ctrl}}, {M{Key::OemPlus, Shift | Meta}, M{Key::Add, Meta}},
            "Увеличить"},
        {"sheets", {M{Key::P, Ctrl | Alt}}, {M{Key::P, Alt | Meta}}, "Раскладка на листе"},
        {"delete-key", {M{Key::Delete, 0}, M{Key::Back, 0}}, {M{Key::Delete, 0}, M{Key::Back, 0}}, "Удалить"},
        {"grid.lock", {M{Key::H, 0}}, {M{Key::H, 0}}, "Заблокировать"},
        {"backtab", {M{Key::Tab, Shift}}, {M{Key::Tab, Shift}}, "Предыдущий элемент"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Id);
        const AppCommand& command = Command(row.Id);
        EXPECT_EQ(*command.Win, row.Win);
        EXPECT_EQ(*command.Mac, row.Mac);
        EXPECT_EQ(command.Title, row.Title);
    }
    // An id that is not in the table gives null, not an exception; Command relies on this for its
    // check.
    EXPECT_EQ(CommandTable::Find(Table(), "tool.symbols"), nullptr);
    EXPECT_EQ(Command("template.new").Context, "Менеджер шаблонов");
    EXPECT_EQ(Command("align7").Context, "Выбранные объекты");
    EXPECT_EQ(Command("distribute.x").Title, "Распределить по горизонтали");
    EXPECT_EQ(Command("home").ReferenceID, "");

    // Repeat lets a held key run the command again, Object leaves its chord to a focused text
    // field, and Plain has it matched by the place of the key. The tuples below keep this order.
    const auto flags = [](const AppCommand& c) { return std::tuple(c.Repeat, c.Object, c.Plain); };
    EXPECT_EQ(flags(Command("nudge.up.large")), std::tuple(true, true, true));
    EXPECT_EQ(flags(Command("pan")), std::tuple(true, true, true));
    EXPECT_EQ(flags(Command("tool.text")), std::tuple(false, true, true));
    EXPECT_EQ(flags(Command("duplicate")), std::tuple(false, true, false));
    EXPECT_EQ(flags(Command("copy")), std::tuple(false, true, false));
    EXPECT_EQ(flags(Command("grid.place")), std::tuple(false, false, true));
    EXPECT_EQ(flags(Command("save")), std::tuple(false, false, false));
}

TEST(CommandTable, ToolHelpNamesTheKey)
{
    // Help puts the key in brackets after the title; a tool without a key to show, like the last
    // one, gives the bare title.
    EXPECT_EQ(CommandTable::Tools()[1].Help(), "Текст (T)");
    EXPECT_EQ(CommandTable::Tools().back().Help(), "Знаки и символы");
}

TEST(ChordDisplay, ShowsTheFirstChordInEachPlatformsForm)
{
    struct Row {
        const char* Id;
        bool Mac;
        const char* Text;
    };
    // The two forms differ in more than symbols. The first chord of zoom-in includes Shift on both
    // platforms, yet reads "Ctrl+Shift+=" on Windows and "⌘ + +" on the Mac. The comma shows as
    // its key name on Windows and as the character on the Mac. A command without chords gives an
    // empty text.
    const Row rows[] = {
        {"zoom-in", false, "Ctrl+Shift+="},
        {"fit", false, "Ctrl+0"},
        {"quit", false, "Alt+F4"},
        {"preferences", false, "Ctrl+OemComma"},
        {"zoom-out", false, "Ctrl+\u2212"},
        {"nudge.up", false, "Up"},
        {"left90", false, "Ctrl+Shift+←"},
        {"guides", false, "Ctrl+;"},
        {"theme", false, "Ctrl+Alt+T"},
        {"zoom-in", true, "⌘ + +"},
        {"preferences", true, "⌘,"},
        {"theme", true, "Opt + ⌘ + T"},
        {"saveas", true, "Shift + ⌘ + S"},
        {"delete-key", true, "Delete"},
        {"cancel", true, "Esc"},
        {"minimize", false, ""},
        {"new-manual", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Id) + (row.Mac ? " mac" : " win"));
        EXPECT_EQ(Command(row.Id).Display(row.Mac), row.Text);
    }

    // A copy, so that giving it new chord lists leaves the shared table as it was for the other
    // tests.
    AppCommand user = Command("panel.right");
    user.Mac = AppCommand::Keys({M{Key::D2, Meta}});
    user.Win = AppCommand::Keys({M{Key::S, Meta | Shift}});
    EXPECT_EQ(user.Display(true), "⌘2");
    // Meta reads Super in this form and comes first, whatever the order in which the flags were
    // combined.
    EXPECT_EQ(user.Display(false), "Super+Shift+S");
    user.Win = AppCommand::Keys({M{Key::OemPlus, Ctrl}});
    // Without Shift the key reads "+", while zoom-in's default chord with Shift shows the same key
    // as "=".
    EXPECT_EQ(user.Display(false), "Ctrl++");
}

TEST(KeyNames, OneNamePerValueAndItsUsPlace)
{
    struct Row {
        const char* Name;
        std::int32_t Value;
        std::uint32_t Keycode;
    };
    // The value is also the index into KeyRows, so a row inserted in the middle would shift all
    // that follow. Letters run from A at 44 to Z at 69 and digits from D0 at 34 to D9 at 43, but
    // keycodes follow the keyboard: D0 has 19 and D9 has 18.
    const Row rows[] = {{"None", 0, 0}, {"Back", 2, 22}, {"Tab", 3, 23}, {"Return", 6, 36}, {"Escape", 13, 9},
        {"Space", 18, 65}, {"Left", 23, 113}, {"Down", 26, 116}, {"Delete", 32, 119}, {"D0", 34, 19}, {"D9", 43, 18},
        {"A", 44, 38}, {"Z", 69, 52}, {"NumPad0", 74, 90}, {"Add", 85, 86}, {"Subtract", 87, 82}, {"F1", 90, 67},
        {"F24", 113, 202}, {"OemSemicolon", 140, 47}, {"OemPlus", 141, 21}, {"OemComma", 142, 59},
        {"OemMinus", 143, 20}, {"OemOpenBrackets", 149, 34}, {"OemCloseBrackets", 151, 35}, {"OemQuotes", 152, 48},
        {"DeadCharProcessed", 172, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const Key key = static_cast<Key>(row.Value);
        EXPECT_EQ(KeyNames::Name(key), row.Name);
        EXPECT_EQ(KeyNames::Parse(row.Name), key);
        EXPECT_EQ(KeyRows[static_cast<std::size_t>(row.Value)].Keycode, row.Keycode);
        // Several keys have no place and share keycode 0, so it cannot be turned back into one
        // key; the last check of this test expects no answer for it.
        if (row.Keycode != 0) {
            EXPECT_EQ(KeyNames::AtKeycode(row.Keycode), key);
        }
    }
    std::set<std::string_view> names;
    for (const auto& row : KeyRows) {
        // Parse finds a key by its name alone, so two rows with one name would leave one of them
        // out of reach.
        EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
    }
    // Only the exact name is accepted: "return" fails on its case, "13" fails although it is
    // Escape's value, and "Enter" fails because the key is called Return.
    for (const char* refused : {"Enter", "enter", "13", "return", "", "CapsLock"}) {
        EXPECT_EQ(KeyNames::Parse(refused), std::nullopt) << refused;
    }
    EXPECT_EQ(KeyNames::AtKeycode(0), std::nullopt);
}

TEST(ChordMatch, LettersPunctuationAndPlainCommandsGoByPlace)
{
    struct Row {
        const char* Id;
        Key Logical;
        Key Physical;
        std::int32_t Modifiers;
        bool Matches;
    };
    // Logical is the key the layout's character stands for, None if there is none, and Physical is
    // the key at that place on a US board. Ctrl+0 shows the difference: fit matches with logical
    // D0 and no place, but not with place D0 and no logical key.
    const Row rows[] = {
        // A Russian layout: the letter keys have no logical key of their own.
        {"copy", Key::None, Key::C, Ctrl, true},
        {"tool.text", Key::None, Key::T, 0, true},
        {"guides", Key::None, Key::OemSemicolon, Ctrl, true},
        {"grid", Key::None, Key::OemQuotes, Ctrl, true},
        // Modifiers must be exact.
        {"copy", Key::C, Key::C, Ctrl | Shift, false},
        {"tool.text", Key::T, Key::T, Shift, false},
        // Digits and the plus key go by the character.
        {"fit", Key::D0, Key::None, Ctrl, true},
        {"fit", Key::None, Key::D0, Ctrl, false},
        {"zoom-in", Key::OemPlus, Key::OemPlus, Ctrl | Shift, true},
        {"zoom-in", Key::Add, Key::Add, Ctrl, true},
        // Plain commands with other keys go by place too.
        {"delete-key", Key::None, Key::Back, 0, true},
        {"pan", Key::None, Key::Space, 0, true},
        {"nudge.left.large", Key::Left, Key::Left, Shift, true},
        // A logical letter elsewhere on the board does not count (AZERTY's A on the Q place).
        {"all", Key::A, Key::Q, Ctrl, false},
        {"cancel", Key::Escape, Key::Escape, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Id);
        // The final false selects the Windows chords, so the modifiers in the rows are those of
        // the Windows lists.
        EXPECT_EQ(ChordMatch::Matches(Command(row.Id), row.Logical, row.Physical, row.Modifiers, false), row.Matches);
    }
    // The same Meta+C press is tried against both lists: copy has it on the Mac, whereas on
    // Windows its chord needs Ctrl.
    EXPECT_TRUE(ChordMatch::Matches(Command("copy"), Key::C, Key::C, Meta, true));
    EXPECT_FALSE(ChordMatch::Matches(Command("copy"), Key::C, Key::C, Meta, false));
}

}
}
