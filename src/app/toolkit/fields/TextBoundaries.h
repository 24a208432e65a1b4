// Where the caret may step in a text: whole characters (grapheme clusters) and words, by Unicode's
// boundary rules.
#pragma once

#include <QString>

#include <utility>

namespace Tamsel {

// Indexes are UTF-16 positions in the text, 0 to its length; one outside is held to the nearest end.
struct TextBoundaries {
    TextBoundaries() = delete;

    // The boundary of the character after or before the position: an accent combined with its
    // letter, a surrogate pair or a flag of two regional indicators is one step.
    static int NextCharacter(const QString& text, int position);
    static int PreviousCharacter(const QString& text, int position);
    // The start of the next word after the position (the text's end when none), and of the word
    // before it (0 when none).
    static int NextWordStart(const QString& text, int position);
    static int PreviousWordStart(const QString& text, int position);
    // The piece between word boundaries that holds the character at the index: a word, a run of
    // spaces or a mark; the last piece for the text's end.
    static std::pair<int, int> PieceAt(const QString& text, int index);
};

}
