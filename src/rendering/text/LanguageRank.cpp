// The language a text is shaped in, from the scripts of its runes.
#include "rendering/text/TextEngine.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <array>

namespace Orvane::Rendering {
namespace {

struct RankedRange {
    char32_t first;
    char32_t last;
    int rank;
};

// Tested in this order; every other rune from U+2E80 up is rank 1, anything else 0.
constexpr std::array<RankedRange, 4> RankedRanges = {{
    {0x3040, 0x30FF, 4}, // hiragana, katakana
    {0xAC00, 0xD7AF, 3}, // Hangul syllables
    {0x0400, 0x052F, 2}, // Cyrillic and its supplement
    {0x2E80, 0x10FFFF, 1},
}};

constexpr std::array<const char*, 5> RankTags = {"en", "zh-Hans", "ru", "ko", "ja"};

}

int TextEngine::LanguageRank(char32_t rune)
{
    for (const auto& range : RankedRanges) {
        if (rune >= range.first && rune <= range.last) {
            return range.rank;
        }
    }
    return 0;
}

int TextEngine::LanguageRank(std::u16string_view text)
{
    int rank = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        UChar32 rune = 0;
        U16_NEXT(text.data(), offset, text.size(), rune);
        rank = std::max(rank, LanguageRank(static_cast<char32_t>(rune)));
    }
    return rank;
}

std::string TextEngine::LanguageName(int rank)
{
    return rank >= 0 && rank < static_cast<int>(RankTags.size()) ? RankTags[static_cast<std::size_t>(rank)] : "en";
}

}
