// Field tokens in a text edited on the label, treated as single characters.
#include "appcore/fields/InlineTokens.h"

#include <algorithm>

namespace Tamsel {

namespace {

// The pointer leads into `ranges`, so the vector must be kept in a variable for as long as the
// result is used; null means no range passed the test.
template <typename Test> const TokenRange* FirstRange(const std::vector<TokenRange>& ranges, Test test)
{
    const auto found = std::find_if(ranges.begin(), ranges.end(), test);
    return found != ranges.end() ? &*found : nullptr;
}

// Strict on both sides: for the token [2, 5) the indexes 3 and 4 are inside, while 2 and 5 are its
// boundaries, where a caret may stand.
const TokenRange* Containing(const std::vector<TokenRange>& ranges, TextIndex index)
{
    return FirstRange(ranges, [index](const TokenRange& range) { return range.Start < index && index < range.End; });
}

// Ranges do not overlap, so at most one can end at an index. Between two tokens that touch, as at
// index 3 of "{X}{X}", this finds the first and StartingAt the second.
const TokenRange* EndingAt(const std::vector<TokenRange>& ranges, TextIndex index)
{
    return FirstRange(ranges, [index](const TokenRange& range) { return range.End == index; });
}

const TokenRange* StartingAt(const std::vector<TokenRange>& ranges, TextIndex index)
{
    return FirstRange(ranges, [index](const TokenRange& range) { return range.Start == index; });
}

// The caret lands where the token began: "a{X}b" without [1, 4) is "ab" with the caret at 1.
ChipKeyEffect WithoutToken(std::u16string_view text, const TokenRange& range)
{
    std::u16string rest(text.substr(0, static_cast<std::size_t>(range.Start)));
    rest += text.substr(static_cast<std::size_t>(range.End));
    return {std::move(rest), range.Start};
}

// Indexes are signed, so a negative one has to become 0 before it is cast to an unsigned size,
// where it would turn into a huge number.
TextIndex ClampedToText(std::u16string_view text, TextIndex index)
{
    return std::clamp<TextIndex>(index, 0, static_cast<TextIndex>(text.size()));
}

}

// With the name "X", the text "{a{X}" is first tried from index 0 as "a{X", which is no name, then
// from index 2 as "X", which gives [2, 5).
std::vector<TokenRange> InlineTokens::Ranges(std::u16string_view text, const FieldNameSet& names)
{
    std::vector<TokenRange> ranges;
    std::size_t open = text.find(u'{');
    while (open != std::u16string_view::npos) {
        const std::size_t close = text.find(u'}', open + 1);
        // With no "}" left, no later "{" can be closed either.
        if (close == std::u16string_view::npos) {
            break;
        }
        std::size_t from = open;
        if (names.contains(text.substr(open + 1, close - open - 1))) {
            ranges.push_back({static_cast<TextIndex>(open), static_cast<TextIndex>(close + 1)});
            // After a match the search goes on behind the closing brace, so ranges never overlap,
            // and a "{" inside a matched name starts no token of its own. Without a match it goes
            // on right after the "{" just tried.
            from = close;
        }
        open = text.find(u'{', from + 1);
    }
    return ranges;
}

TextIndex InlineTokens::Outside(
    std::u16string_view text, const FieldNameSet& names, TextIndex index, OutsideDirection direction)
{
    const std::vector<TokenRange> ranges = Ranges(text, names);
    const TokenRange* range = Containing(ranges, index);
    if (range == nullptr) {
        return index;
    }
    switch (direction) {
    case OutsideDirection::TowardStart:
        return range->Start;
    case OutsideDirection::TowardEnd:
        return range->End;
    case OutsideDirection::Nearer:
        break;
    }
    // For the token [2, 6), index 4 is two away from both ends and goes to 2, while index 5 goes
    // to 6.
    return range->End - index >= index - range->Start ? range->Start : range->End;
}

std::optional<TextSelection> InlineTokens::Snap(
    std::u16string_view text, const FieldNameSet& names, TextSelection selection)
{
    const TextIndex start = ClampedToText(text, selection.Start);
    const TextIndex end = ClampedToText(text, selection.End);
    TextSelection snapped;
    // Compared after clamping, so a selection lying wholly beyond the end of the text is treated
    // as a caret at the end.
    if (start == end) {
        snapped.Start = snapped.End = Outside(text, names, start, OutsideDirection::Nearer);
    } else {
        // Each end moves away from the other, so the selection only ever grows.
        const bool forward = start < end;
        const auto startWay = forward ? OutsideDirection::TowardStart : OutsideDirection::TowardEnd;
        const auto endWay = forward ? OutsideDirection::TowardEnd : OutsideDirection::TowardStart;
        // In "a{X}b" a selection from 2 to 5 becomes 1 to 5, and one made backwards from 5 to 2
        // becomes 5 to 1.
        snapped.Start = Outside(text, names, start, startWay);
        snapped.End = Outside(text, names, end, endWay);
    }
    // Compared with the selection as it was passed in, so clamping alone also counts as a move.
    if (snapped == selection) {
        return std::nullopt;
    }
    return snapped;
}

std::optional<ChipKeyEffect> InlineTokens::ChipKey(std::u16string_view text, const FieldNameSet& names,
    TextSelection selection, TextIndex caret, ChipKeyPress press)
{
    // With a selection the key acts on the selected span, not on the token beside the caret, so
    // the field handles it.
    if (selection.Start != selection.End) {
        return std::nullopt;
    }
    const std::vector<TokenRange> ranges = Ranges(text, names);
    switch (press.Key) {
    case ChipKeyName::Backspace:
        // Only a caret exactly at the token's end counts. One strictly inside a token matches
        // neither test and is left to the field, so the caret should be snapped beforehand.
        if (const TokenRange* range = EndingAt(ranges, caret)) {
            return WithoutToken(text, *range);
        }
        break;
    case ChipKeyName::Delete:
        if (const TokenRange* range = StartingAt(ranges, caret)) {
            return WithoutToken(text, *range);
        }
        break;
    case ChipKeyName::Left:
        // An arrow with a modifier has another meaning, such as extending the selection with
        // Shift, so it stays with the field. Otherwise the caret jumps over the token: from 4 to 1
        // in "a{X}b".
        if (const TokenRange* range = EndingAt(ranges, caret); range != nullptr && !press.Modified) {
            return ChipKeyEffect{std::nullopt, range->Start};
        }
        break;
    case ChipKeyName::Right:
        if (const TokenRange* range = StartingAt(ranges, caret); range != nullptr && !press.Modified) {
            return ChipKeyEffect{std::nullopt, range->End};
        }
        break;
    }
    return std::nullopt;
}

// The span is used as given, in either order of its ends. It is not widened to whole tokens, so
// one that ends inside a token would cut it; Snap gives a span that does not.
TokenInsertion InlineTokens::Insert(std::u16string_view text, std::u16string_view token, TextSelection replaced)
{
    const auto from = static_cast<std::size_t>(ClampedToText(text, std::min(replaced.Start, replaced.End)));
    const auto to = static_cast<std::size_t>(ClampedToText(text, std::max(replaced.Start, replaced.End)));
    std::u16string result(text.substr(0, from));
    result += token;
    result += text.substr(to);
    // Putting "{X}" into "ab" at index 1 gives "a{X}b" with the caret at 1 + 3 = 4.
    return {std::move(result), static_cast<TextIndex>(from + token.size())};
}

}
