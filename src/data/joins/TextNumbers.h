// Texts numbered 0, 1, 2 ... in the order they were first added, found again by their text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tamsel::Joins {

// The texts are kept in number order and found through an open-addressing table of their numbers,
// each slot with part of its text's hash: a look-up reads a slot and, on a likely hit, one text,
// with no node per text to allocate, chase and free.
class TextNumbers {
public:
    // Room for `expected` texts before the table grows.
    explicit TextNumbers(std::size_t expected = 0);

    // The text's number, and whether the text was added now.
    std::pair<std::size_t, bool> Add(std::string_view text);
    std::optional<std::size_t> Find(std::string_view text) const;
    std::size_t size() const noexcept { return texts_.size(); }
    const std::string& Text(std::size_t number) const { return texts_[number]; }

private:
    struct Slot {
        // The number + 1; 0 for an empty slot.
        std::uint32_t Held = 0;
        // The hash's upper half, compared before the text.
        std::uint32_t Tag = 0;
    };
    // The slot that holds the text, else the empty slot where it would go.
    std::size_t SlotOf(std::string_view text, std::size_t hash) const;
    void Rehash(std::size_t slots);

    std::vector<std::string> texts_;
    std::vector<Slot> slots_;
};

}
