// Command keys from Qt's key events.
#include "commands/KeyQtRows.h"

#include "commands/CommandKey.h"
#include "commands/KeyRows.h"

#include <unordered_map>

namespace Tamsel::KeyEvents {
namespace {

// The symbols a US keyboard types with Shift, folded back to the key that carries them.
Key ShiftedSymbol(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Exclam: return Key::D1;
    case Qt::Key_At: return Key::D2;
    case Qt::Key_NumberSign: return Key::D3;
    case Qt::Key_Dollar: return Key::D4;
    case Qt::Key_Percent: return Key::D5;
    case Qt::Key_AsciiCircum: return Key::D6;
    case Qt::Key_Ampersand: return Key::D7;
    case Qt::Key_Asterisk: return Key::D8;
    case Qt::Key_ParenLeft: return Key::D9;
    case Qt::Key_ParenRight: return Key::D0;
    case Qt::Key_Plus: return Key::OemPlus;
    case Qt::Key_Underscore: return Key::OemMinus;
    case Qt::Key_Colon: return Key::OemSemicolon;
    case Qt::Key_Less: return Key::OemComma;
    case Qt::Key_Greater: return Key::OemPeriod;
    case Qt::Key_Question: return Key::OemQuestion;
    case Qt::Key_AsciiTilde: return Key::OemTilde;
    case Qt::Key_BraceLeft: return Key::OemOpenBrackets;
    case Qt::Key_Bar: return Key::OemPipe;
    case Qt::Key_BraceRight: return Key::OemCloseBrackets;
    case Qt::Key_QuoteDbl: return Key::OemQuotes;
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Enter: return Key::Return;
    default: return Key::None;
    }
}

Key Keypad(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return static_cast<Key>(static_cast<int>(Key::NumPad0) + (qtKey - Qt::Key_0));
    }
    switch (qtKey) {
    case Qt::Key_Plus: return Key::Add;
    case Qt::Key_Minus: return Key::Subtract;
    case Qt::Key_Asterisk: return Key::Multiply;
    case Qt::Key_Slash: return Key::Divide;
    case Qt::Key_Period:
    case Qt::Key_Comma: return Key::Decimal;
    default: return Key::None;
    }
}

}

Key Logical(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const Key keypad = Keypad(qtKey); keypad != Key::None) {
            return keypad;
        }
    }
    static const auto byQt = [] {
        std::unordered_map<int, Key> index;
        for (std::int32_t value = 1; value < KeyCount; ++value) {
            const Qt::Key qt = KeyQtRows[static_cast<std::size_t>(value)];
            if (qt != Qt::Key_unknown) {
                index.emplace(qt, static_cast<Key>(value));
            }
        }
        return index;
    }();
    if (const auto found = byQt.find(qtKey); found != byQt.end()) {
        return found->second;
    }
    return ShiftedSymbol(qtKey);
}

bool NonLatin(int qtKey)
{
    // Past Latin Extended-B and below Qt's own key codes.
    return qtKey >= 0x0250 && qtKey < Qt::Key_Escape;
}

Key Physical(std::uint32_t nativeScanCode)
{
    return KeyNames::AtKeycode(nativeScanCode).value_or(Key::None);
}

std::int32_t Modifiers(Qt::KeyboardModifiers modifiers)
{
    std::int32_t flags = KeyModifiers::None;
    if (modifiers.testFlag(Qt::AltModifier)) {
        flags |= KeyModifiers::Alt;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        flags |= KeyModifiers::Control;
    }
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        flags |= KeyModifiers::Shift;
    }
    if (modifiers.testFlag(Qt::MetaModifier)) {
        flags |= KeyModifiers::Meta;
    }
    return flags;
}

}
