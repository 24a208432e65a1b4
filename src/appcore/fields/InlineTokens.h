// Field tokens ("{" + name + "}") in a text edited on the label, treated as single characters:
// where they lie, the caret and selection kept out of them, and the keys that take them whole.
// Texts and indexes are the editor's: UTF-16 code units, an end index exclusive.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// A character index of the edited text; signed, as the editor's own indexes are.
using TextIndex = std::ptrdiff_t;

// The names that make a token, compared by UTF-16 code units (letter case matters).
using FieldNameSet = std::set<std::u16string, std::less<>>;

// "{", the name and "}": [Start, End).
struct TokenRange {
    TextIndex Start = 0;
    TextIndex End = 0;
    bool operator==(const TokenRange&) const = default;
};

// The two ends of a selection, in either order; equal for a bare caret.
struct TextSelection {
    TextIndex Start = 0;
    TextIndex End = 0;
    bool operator==(const TextSelection&) const = default;
};

enum class OutsideDirection { Nearer, TowardStart, TowardEnd };

enum class ChipKeyName { Backspace, Delete, Left, Right };

struct ChipKeyPress {
    ChipKeyName Key = ChipKeyName::Backspace;
    // Any modifier key held (Shift, Control, Alt, Meta).
    bool Modified = false;
};

// A text with a token put in, and the caret right after the token.
struct TokenInsertion {
    std::u16string Text;
    TextIndex Caret = 0;
};

// What a chip key does instead of the field's own editing: the new text when the key removed a
// token (none when only the caret moves), and the caret.
struct ChipKeyEffect {
    std::optional<std::u16string> Text;
    TextIndex Caret = 0;
};

class InlineTokens {
public:
    // The tokens in text order. From each "{" the next "}" closes a token when the text between
    // is a name; otherwise the next "{" is tried against that same "}", so "{a{X}" holds "{X}".
    static std::vector<TokenRange> Ranges(std::u16string_view text, const FieldNameSet& names);

    // The index moved to a boundary of the token it lies strictly inside; Nearer goes to the
    // start on a tie. An index inside no token comes back unchanged.
    static TextIndex Outside(
        std::u16string_view text, const FieldNameSet& names, TextIndex index, OutsideDirection direction);

    // The selection clamped to the text and grown outward to whole tokens (a caret to the nearer
    // boundary), its ends in their order; none when nothing moved. The caret then goes to End.
    static std::optional<TextSelection> Snap(
        std::u16string_view text, const FieldNameSet& names, TextSelection selection);

    // Backspace right after a token or Delete right before one removes it whole (with any
    // modifiers); Left right after one or Right right before one, with no modifier, steps over
    // it. Only with no selection; none in every other case, for the field to edit as usual.
    static std::optional<ChipKeyEffect> ChipKey(std::u16string_view text, const FieldNameSet& names,
        TextSelection selection, TextIndex caret, ChipKeyPress press);

    // The token put in place of the replaced span, clamped to the text; a span of equal ends
    // inserts at that index.
    static TokenInsertion Insert(std::u16string_view text, std::u16string_view token, TextSelection replaced);
};

}
