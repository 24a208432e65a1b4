// Matching pressed chords against a command's chords.
#include "commands/ChordMatch.h"

#include "commands/KeyRows.h"

#include <algorithm>

namespace Tamsel::ChordMatch {

// Only these four punctuation keys go by place; OemComma, for example, is compared by logical key
// unless the command is Plain.
bool PhysicalPunctuation(Key key)
{
    return key == Key::OemSemicolon || key == Key::OemOpenBrackets || key == Key::OemCloseBrackets
        || key == Key::OemQuotes;
}

bool Matches(const AppCommand& command, Key logical, Key physical, std::int32_t modifiers, bool mac)
{
    const CommandKeys& chords = command.Chords(mac);
    return std::any_of(chords.begin(), chords.end(), [&](const CommandKey& chord) {
        // Equality rather than a bit test, so Ctrl+Shift+S does not also trigger a command on
        // Ctrl+S.
        if (chord.Modifiers != modifiers) {
            return false;
        }
        // A letter chord follows the key's place, so Ctrl+S works while a Cyrillic layout is
        // active.
        const bool byPlace = command.Plain || KeyNames::IsLetter(chord.Key) || PhysicalPunctuation(chord.Key);
        return chord.Key == (byPlace ? physical : logical);
    });
}

}
