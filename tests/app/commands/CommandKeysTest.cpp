// Real key events in a shown window reach their commands through the command service, on a Latin
// and on a Russian layout, with the rules for repeats, fields, Escape and held keys.
#include "CommandTestSupport.h"

#include "commands/CommandTable.h"
#include "commands/KeyQtRows.h"
#include "commands/KeyRows.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"
#include "toolkit/fields/UField.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace Tamsel {
namespace {

using CommandTestSupport::CommandWindow;
using CommandTestSupport::TypedKey;

// Types command chords into a live window as Qt key events and checks which command ids a
// recording owner collected. UsKey and RussianKey turn a chord into the Qt key, text, modifiers
// and native keycode a layout reports; both keep the keycode of the physical key. The KeyRouting
// fixture gives each test a fresh window and command service. A step sends keys, calls Settle,
// then compares owner.Ran, which grows until it is cleared, as do the owner's counters. The last
// test builds its own window, so that the service can be destroyed first.
Qt::KeyboardModifiers QtModifiers(std::int32_t flags)
{
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::AltModifier, (flags & KeyModifiers::Alt) != 0);
    modifiers.setFlag(Qt::ControlModifier, (flags & KeyModifiers::Control) != 0);
    modifiers.setFlag(Qt::ShiftModifier, (flags & KeyModifiers::Shift) != 0);
    modifiers.setFlag(Qt::MetaModifier, (flags & KeyModifiers::Meta) != 0);
    return modifiers;
}

// What Qt reports for the key on a US layout, with the keypad flag where the key is the keypad's.
std::pair<TypedKey, Qt::KeyboardModifiers> UsKey(const CommandKey& chord)
{
    // KeyRows is indexed by the numeric value of the key, so its row order must follow the enum.
    // The keycode names the physical place and does not depend on the layout or on Shift.
    const quint32 keycode = KeyRows[static_cast<std::size_t>(chord.Key)].Keycode;
    Qt::KeyboardModifiers modifiers = QtModifiers(chord.Modifiers);
    const bool shift = (chord.Modifiers & KeyModifiers::Shift) != 0;
    switch (chord.Key) {
    // The keypad flag is all that separates this plus from the one on the main row: zoom-in's two
    // Windows chords, Ctrl+Shift+OemPlus and Ctrl+Add, both arrive as Qt::Key_Plus.
    case Key::Add: return {{Qt::Key_Plus, "+", keycode}, modifiers | Qt::KeypadModifier};
    case Key::Subtract: return {{Qt::Key_Minus, "-", keycode}, modifiers | Qt::KeypadModifier};
    case Key::OemPlus: return {{shift ? Qt::Key_Plus : Qt::Key_Equal, shift ? "+" : "=", keycode}, modifiers};
    case Key::OemSemicolon: return {{shift ? Qt::Key_Colon : Qt::Key_Semicolon, ";", keycode}, modifiers};
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still among the modifiers.
    case Key::Tab: return {{shift ? Qt::Key_Backtab : Qt::Key_Tab, "\t", keycode}, modifiers};
    default: break;
    }
    const int qt = KeyQtRows[static_cast<std::size_t>(chord.Key)];
    // Qt's codes for Latin letters equal their uppercase characters, so Key::C gives 'C' and the
    // text "c". The other keys that get this far are sent without text.
    const QString text = KeyNames::IsLetter(chord.Key) ? QString(QChar(qt)).toLower() : QString();
    return {{qt, text, keycode}, modifiers};
}

// The Russian (ЙЦУКЕН) letters on the US places that carry letters on it.
const std::map<Key, char16_t>& RussianLetters()
{
    // The letters are uppercase because Qt reports a letter key by its uppercase code whatever
    // Shift says; RussianKey lowers them for the text. Punctuation places belong here too, since
    // this layout has letters on them.
    static const std::map<Key, char16_t> letters = {{Key::Q, u'Й'}, {Key::W, u'Ц'}, {Key::E, u'У'}, {Key::R, u'К'},
        {Key::T, u'Е'}, {Key::Y, u'Н'}, {Key::U, u'Г'}, {Key::I, u'Ш'}, {Key::O, u'Щ'}, {Key::P, u'З'},
        {Key::OemOpenBrackets, u'Х'}, {Key::OemCloseBrackets, u'Ъ'}, {Key::A, u'Ф'}, {Key::S, u'Ы'}, {Key::D, u'В'},
        {Key::F, u'А'}, {Key::G, u'П'}, {Key::H, u'Р'}, {Key::J, u'О'}, {Key::K, u'Л'}, {Key::L, u'Д'},
        {Key::OemSemicolon, u'Ж'}, {Key::OemQuotes, u'Э'}, {Key::Z, u'Я'}, {Key::X, u'Ч'}, {Key::C, u'С'},
        {Key::V, u'М'}, {Key::B, u'И'}, {Key::N, u'Т'}, {Key::M, u'Ь'}, {Key::OemComma, u'Б'}, {Key::OemPeriod, u'Ю'}};
    return letters;
}

std::pair<TypedKey, Qt::KeyboardModifiers> RussianKey(const CommandKey& chord)
{
    const auto found = RussianLetters().find(chord.Key);
    // Digits, arrows, function keys and the like have no letter here, so they are typed just as on
    // the US layout.
    if (found == RussianLetters().end()) {
        return UsKey(chord);
    }
    const QChar letter(found->second);
    // For Ctrl+C this gives the Cyrillic С (U+0421) as key, "с" as text, and the keycode of
    // Key::C. Only that keycode still ties the event to the chord.
    return {{letter.unicode(), QString(letter).toLower(), KeyRows[static_cast<std::size_t>(chord.Key)].Keycode},
        QtModifiers(chord.Modifiers)};
}

class KeyRouting : public ::testing::Test {
protected:
    // Key routing needs an active window. A fatal failure in SetUp makes gtest skip the test body,
    // so a window that never became active is reported once and not as a series of missing
    // commands.
    void SetUp() override { ASSERT_TRUE(window.active); }

    // Every Windows chord of the table, typed as the layout reports it, runs its command once the
    // commands before it that share the chord are unavailable.
    void EveryChordRuns(const std::function<std::pair<TypedKey, Qt::KeyboardModifiers>(const CommandKey&)>& layout)
    {
        const auto& table = window.commands.Commands();
        for (const AppCommand& command : table) {
            // A command with no Windows chord, such as theme-previous, has an empty list and is
            // passed over.
            for (const CommandKey& chord : *command.Win) {
                SCOPED_TRACE(command.Id + " " + command.Display(false));
                window.owner.Unavailable.clear();
                // Stopping at the command itself blocks only those ahead of it. H belongs to
                // align7 and then to grid.lock: for grid.lock, align7 is made unavailable, while
                // for align7 nothing is blocked, which also proves that the earlier command wins.
                for (const AppCommand& earlier : table) {
                    if (earlier.Id == command.Id) {
                        break;
                    }
                    if (std::find(earlier.Win->begin(), earlier.Win->end(), chord) != earlier.Win->end()) {
                        window.owner.Unavailable.insert(earlier.Id);
                    }
                }
                window.owner.Ran.clear();
                const auto [key, modifiers] = layout(chord);
                window.Press(key, modifiers);
                CommandWindow::Settle();
                // Comparing the whole list also catches a chord that runs its command twice or
                // sets off a second one.
                EXPECT_EQ(window.owner.Ran, std::vector<std::string>{command.Id});
            }
        }
    }

    // Declared before the window because members are built in order and destroyed in reverse: the
    // folder is there when the window receives its path, and it outlives the window. The new GUID
    // keeps one test's shortcuts.json apart from another's.
    const TempFolder folder {Paths::At("runtime/profile/command-keys/" + Orvane::Core::GuidText::NewCompact()),
        {Paths::At("runtime/profile/command-keys")}};
    CommandWindow window {folder.Path("shortcuts.json")};
};

TEST_F(KeyRouting, EveryDefaultChordReachesItsCommandOnALatinLayout)
{
    EveryChordRuns(UsKey);
}

TEST_F(KeyRouting, EveryLetterAndPunctuationChordGoesByPlaceOnARussianLayout)
{
    EveryChordRuns(RussianKey);

    // Takes the letter and its place separately, and returns a copy of the list, so the next press
    // can clear it.
    const auto press = [this](char16_t letter, Key place, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        window.owner.Ran.clear();
        window.Press(TypedKey{QChar(letter).unicode(), QString(QChar(letter)).toLower(),
                         KeyRows[static_cast<std::size_t>(place)].Keycode},
            modifiers);
        CommandWindow::Settle();
        return window.owner.Ran;
    };
    EXPECT_EQ(press(u'С', Key::C, Qt::ControlModifier), std::vector<std::string>{"copy"});
    // This Е is Cyrillic and sits on the T place; going by its looks would lead to the E key
    // instead.
    EXPECT_EQ(press(u'Е', Key::T), std::vector<std::string>{"tool.text"});
    EXPECT_EQ(press(u'Ж', Key::OemSemicolon, Qt::ControlModifier), std::vector<std::string>{"guides"});
    EXPECT_EQ(press(u'Р', Key::H), std::vector<std::string>{"align7"});
    window.owner.Unavailable = {"align7"};
    EXPECT_EQ(press(u'Р', Key::H), std::vector<std::string>{"grid.lock"});
}

TEST_F(KeyRouting, HeldKeysRepeatOnlyRepeatCommands)
{
    const TypedKey left {Qt::Key_Left, "", KeyRows[static_cast<std::size_t>(Key::Left)].Keycode};
    const TypedKey d {Qt::Key_D, "d", KeyRows[static_cast<std::size_t>(Key::D)].Keycode};
    // X11 sends a held key as release and press pairs marked auto-repeat.
    EXPECT_TRUE(window.Down(left, Qt::ShiftModifier));
    for (int repeat = 0; repeat < 3; ++repeat) {
        window.Up(left, Qt::ShiftModifier, true);
        EXPECT_TRUE(window.Down(left, Qt::ShiftModifier, true));
    }
    window.Up(left, Qt::ShiftModifier);
    CommandWindow::Settle();
    // One real press and three repeats make four runs. The releases marked auto-repeat in between
    // do not count as letting go of the key.
    EXPECT_EQ(window.owner.Ran, std::vector<std::string>(4, "nudge.left.large"));

    window.owner.Ran.clear();
    // Only the first press is handled and runs the command, because duplicate is not a repeat
    // command.
    EXPECT_TRUE(window.Down(d, Qt::ControlModifier));
    for (int repeat = 0; repeat < 3; ++repeat) {
        window.Up(d, Qt::ControlModifier, true);
        // The repeats stay unhandled.
        EXPECT_FALSE(window.Down(d, Qt::ControlModifier, true));
    }
    // A platform that marks nothing: a press of a key still held is a repeat too.
    EXPECT_FALSE(window.Down(d, Qt::ControlModifier));
    window.Up(d, Qt::ControlModifier);
    CommandWindow::Settle();
    EXPECT_EQ(window.owner.Ran, std::vector<std::string>{"duplicate"});
    // Both keys ended with a release not marked auto-repeat, so neither may stay in the held set,
    // where its next press would pass for a repeat.
    EXPECT_EQ(window.commands.HeldKeys(), 0U);
}

TEST_F(KeyRouting, AFocusedFieldKeepsObjectChordsAndEscapeGoesToTheOwnerFirst)
{
    auto* field = new QLineEdit(&window.window);
    field->show();
    field->setFocus();
    ASSERT_EQ(AppCommands::Field(window.window), field);
    const TypedKey c {Qt::Key_C, "c", KeyRows[static_cast<std::size_t>(Key::C)].Keycode};
    const TypedKey s {Qt::Key_S, "s", KeyRows[static_cast<std::size_t>(Key::S)].Keycode};
    window.Press(c, Qt::ControlModifier);
    window.Press(s, Qt::ControlModifier);
    CommandWindow::Settle();
    // Copy is an object command, so with a text field focused Ctrl+C is left to the field; save is
    // not, and still runs from there.
    EXPECT_EQ(window.owner.Ran, std::vector<std::string>{"save"});

    // Escape: the owner cancels something, so "cancel" does not run; else it does.
    const TypedKey escape {Qt::Key_Escape, "\x1b", KeyRows[static_cast<std::size_t>(Key::Escape)].Keycode};
    window.owner.Ran.clear();
    window.owner.Cancels = true;
    window.Press(escape);
    CommandWindow::Settle();
    EXPECT_EQ(window.owner.CancelAsked, 1);
    EXPECT_TRUE(window.owner.Ran.empty());
    window.owner.Cancels = false;
    window.Press(escape);
    CommandWindow::Settle();
    EXPECT_EQ(window.owner.Ran, std::vector<std::string>{"cancel"});

    // The nearest text box among the focus widget's ancestors counts too.
    auto* editor = new QTextEdit(&window.window);
    editor->show();
    editor->viewport()->setFocus();
    EXPECT_EQ(AppCommands::Field(window.window), editor);
}

TEST_F(KeyRouting, AComposingFieldKeepsEscape)
{
    UField* field = window.context.Field("commands.test.field", "Поле", "", "", &window.window);
    field->show();
    field->setFocus();
    // Preedit text without a commit string leaves the composition open. sendEvent delivers it at
    // once, so the check on the next line already sees it.
    QInputMethodEvent preedit("привет", {});
    QApplication::sendEvent(field, &preedit);
    ASSERT_TRUE(UField::Composing(field));
    // The owner would accept the cancel if asked, so a count of zero shows that Escape stayed with
    // the unfinished composition.
    window.owner.Cancels = true;
    window.Down({Qt::Key_Escape, "\x1b", KeyRows[static_cast<std::size_t>(Key::Escape)].Keycode});
    CommandWindow::Settle();
    EXPECT_EQ(window.owner.CancelAsked, 0);
}

TEST_F(KeyRouting, RecordingWindowsRunNothingAndSpaceAlwaysEndsPanning)
{
    const TypedKey space {Qt::Key_Space, " ", KeyRows[static_cast<std::size_t>(Key::Space)].Keycode};
    window.commands.AddRecordingWindow(window.window);
    window.Press({Qt::Key_S, "s", KeyRows[static_cast<std::size_t>(Key::S)].Keycode}, Qt::ControlModifier);
    CommandWindow::Settle();
    EXPECT_TRUE(window.owner.Ran.empty());
    window.commands.RemoveRecordingWindow(window.window);

    // The press is consumed elsewhere (here a recording window); its release still ends panning.
    window.commands.AddRecordingWindow(window.window);
    // The press comes while the window is recording, so it starts no pan. The service must
    // therefore react to the release itself and not rely on having seen the press.
    window.Down(space);
    window.commands.RemoveRecordingWindow(window.window);
    // A release marked auto-repeat means the key is still down, so it must not end panning.
    window.Up(space, Qt::NoModifier, true);
    EXPECT_EQ(window.owner.PanningEnded, 0);
    window.Up(space);
    EXPECT_EQ(window.owner.PanningEnded, 1);

    window.Down(space);
    CommandWindow::Settle();
    EXPECT_EQ(window.owner.Ran, std::vector<std::string>{"pan"});
    EXPECT_EQ(window.commands.HeldKeys(), 1U);
    // Deactivation ends panning and, with no active window left, lets go of the held keys.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::qWait(1);
    // The count covers the whole test: one from the release of Space above and one from this
    // deactivation.
    EXPECT_EQ(window.owner.PanningEnded, 2);
    EXPECT_EQ(window.commands.HeldKeys(), 0U);

    window.commands.NativePanelBoundary();
    EXPECT_EQ(window.owner.GesturesCancelled, 1);
}

// The main window ends the service before its windows close: they must not call it afterwards.
TEST(CommandServiceEnd, WindowsThatOutliveTheServiceNeverCallItAgain)
{
    const TempFolder folder {Paths::At("runtime/profile/command-end/" + Orvane::Core::GuidText::NewCompact()),
        {Paths::At("runtime/profile/command-end")}};
    CommandTestSupport::RecordingOwner owner;
    InterfaceStyles styles;
    UiContext context {styles};
    QWidget window;
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Taken before Attach, so that the child object Attach adds can be told from what the window
    // already had.
    const QObjectList bare = window.children();

    // Held by pointer so that it can be destroyed while the window, the owner and the context it
    // was given are still alive.
    auto commands = std::make_unique<AppCommands>(owner, context, folder.Path("shortcuts.json"));
    commands->Attach(window);
    EXPECT_NE(window.children(), bare);
    commands.reset();
    EXPECT_EQ(window.children(), bare) << "the window's watch goes with the service";

    // Losing activation is what ended panning in the fixture's test. Here the same change, the
    // return to the window and a Ctrl+S must leave the owner untouched, as the service is gone.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::qWait(1);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(1);
    EXPECT_EQ(owner.PanningEnded, 0);
    EXPECT_TRUE(owner.Ran.empty());
}

}
}
