// Texts numbered 0, 1, 2 ... in the order they were first added, found again by their text.
#include "data/joins/TextNumbers.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace Tamsel::Joins {
namespace {

// At most half the slots are held, so that a probe stays short.
std::size_t SlotsFor(std::size_t texts) { return std::bit_ceil(std::max<std::size_t>(16, texts * 2)); }

// The slot index comes from the hash's low bits, so the upper half tells apart most texts that
// share a probe path without reading them.
std::uint32_t TagOf(std::size_t hash) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32); }

}

TextNumbers::TextNumbers(std::size_t expected)
    : slots_(SlotsFor(expected))
{
    texts_.reserve(expected);
}

std::size_t TextNumbers::SlotOf(std::string_view text, std::size_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = TagOf(hash);
    // The loop has no other exit than a match or an empty slot. It ends because Add keeps at least
    // half the slots empty.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.Held == 0 || (slot.Tag == tag && texts_[slot.Held - 1] == text)) {
            return at;
        }
    }
}

std::pair<std::size_t, bool> TextNumbers::Add(std::string_view text)
{
    // Growing comes before the slot is looked up, as Rehash replaces all slots and would leave the
    // reference below dangling. With 16 slots, eight texts fit; the call made with eight held asks
    // for 18, rounded up to 32.
    if (SlotsFor(texts_.size() + 1) > slots_.size()) {
        Rehash(SlotsFor(texts_.size() + 1));
    }
    const std::size_t hash = std::hash<std::string_view>()(text);
    Slot& slot = slots_[SlotOf(text, hash)];
    if (slot.Held != 0) {
        return {slot.Held - 1, false};
    }
    texts_.emplace_back(text);
    slot = {.Held = static_cast<std::uint32_t>(texts_.size()), .Tag = TagOf(hash)};
    return {texts_.size() - 1, true};
}

std::optional<std::size_t> TextNumbers::Find(std::string_view text) const
{
    const Slot& slot = slots_[SlotOf(text, std::hash<std::string_view>()(text))];
    return slot.Held == 0 ? std::nullopt : std::optional<std::size_t>(slot.Held - 1);
}

void TextNumbers::Rehash(std::size_t slots)
{
    slots_.assign(slots, Slot{});
    const std::size_t mask = slots - 1;
    for (std::size_t number = 0; number < texts_.size(); ++number) {
        const std::size_t hash = std::hash<std::string_view>()(texts_[number]);
        std::size_t at = hash & mask;
        // The texts are distinct, so the first empty slot will do and no text is compared. Numbers
        // stay as they were, since texts_ is not touched.
        while (slots_[at].Held != 0) {
            at = (at + 1) & mask;
        }
        slots_[at] = {.Held = static_cast<std::uint32_t>(number + 1), .Tag = TagOf(hash)};
    }
}

}
