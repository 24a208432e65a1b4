// The product-card identifiers of one variant packed into one text.
#include "data/joins/PackedCards.h"

#include "core/text/Utf16.h"
#include "data/joins/ColumnIdentity.h"
#include "data/joins/JoinValue.h"

#include <algorithm>

namespace Tamsel::Joins {
namespace {

// Packs card pairs into one canonical text and reads them back. PackCards strips, trims, sorts and
// deduplicates, so the same cards in another order give the same text. Cards and CardValue split
// that text again and rely on the separators occurring nowhere inside a header or value.
constexpr char PairSeparator = '\x1e';
constexpr char PartSeparator = '\x1f';

std::string WithoutSeparators(std::string_view text)
{
    std::string kept(text);
    std::erase_if(kept, [](char c) { return c == PairSeparator || c == PartSeparator; });
    return kept;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // The rest counts as a piece even when empty, so an empty text gives one empty piece;
            // Cards returns early to avoid a false pair from it.
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}

std::string PackCards(const std::vector<CardPair>& pairs)
{
    std::vector<CardPair> kept;
    kept.reserve(pairs.size());
    for (const auto& [header, value] : pairs) {
        // Separators go before trimming, so white space next to one is trimmed too. The copy is
        // made while the temporary that the view points into still lives.
        std::string trimmed(Trimmed(WithoutSeparators(value)));
        if (!trimmed.empty()) {
            kept.emplace_back(WithoutSeparators(CardHeader(header)), std::move(trimmed));
        }
    }
    std::sort(kept.begin(), kept.end(), [](const CardPair& a, const CardPair& b) {
        const int byHeader = Orvane::Core::Utf16::CompareOrdinal(a.first, b.first);
        return byHeader != 0 ? byHeader < 0 : Orvane::Core::Utf16::CompareOrdinal(a.second, b.second) < 0;
    });
    // Only neighbours are compared, so this needs the sort above. Values "9" and "10" under one
    // header both stay, and CardValue returns "10", which sorts first.
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    std::string packed;
    for (const auto& [header, value] : kept) {
        if (!packed.empty()) {
            packed.push_back(PairSeparator);
        }
        packed.append(header).push_back(PartSeparator);
        packed.append(value);
    }
    return packed;
}

std::vector<CardPair> Cards(std::string_view packed)
{
    std::vector<CardPair> pairs;
    if (packed.empty()) {
        return pairs;
    }
    for (std::string_view piece : Split(packed, PairSeparator)) {
        const auto parts = Split(piece, PartSeparator);
        if (parts.size() == 2) {
            pairs.emplace_back(parts[0], parts[1]);
        } else {
            pairs.emplace_back();
        }
    }
    return pairs;
}

std::string CardValue(std::string_view packed, std::string_view header)
{
    if (packed.empty()) {
        return {};
    }
    const std::string wanted = CardHeader(header);
    // The pairs belong to this loop alone, so the value can be moved out.
    for (auto& [cardHeader, value] : Cards(packed)) {
        if (cardHeader == wanted) {
            return std::move(value);
        }
    }
    return {};
}

}
