// Picture counts by identity and the running total of an undo history.
#include "core/budgets/HistoryCharges.h"

#include "core/text/Utf16.h"

#include <unordered_set>

namespace Orvane::Core {

// Keeps the byte total of a history: each entry's own cost, plus each distinct picture once
// however many entries hold it. Pictures are told apart by pointer, not by content. Measure prices
// an entry's pictures, Uncharged tells what they would add, and Charge and Release move the total;
// Release must get what an earlier Charge got, since it looks the pictures up unchecked.
std::int64_t HistoryCharges::Cost(const std::string& text)
{
    return 2 * static_cast<std::int64_t>(Utf16::Length(text));
}

std::vector<ChargedPicture> HistoryCharges::Measure(const std::vector<PictureText>& pictures) const
{
    std::vector<ChargedPicture> measured;
    measured.reserve(pictures.size());
    std::unordered_set<const std::string*> seen;
    for (const auto& text : pictures) {
        // Skips nulls and repeats, so an entry counts as one holder of a picture it lists twice.
        if (text == nullptr || !seen.insert(text.get()).second) {
            continue;
        }
        const auto held = held_.find(text.get());
        // A picture already held keeps its recorded cost, which saves measuring its text again.
        measured.push_back({text, held != held_.end() ? held->second.cost : Cost(*text)});
    }
    return measured;
}

bool HistoryCharges::ExceedsAlone(std::int64_t own, const std::vector<ChargedPicture>& pictures, std::int64_t limit)
{
    // Stops at the first sum over the limit, so adding never overflows.
    std::int64_t sum = own;
    for (const auto& picture : pictures) {
        if (sum > limit) {
            return true;
        }
        sum += picture.cost;
    }
    return sum > limit;
}

std::int64_t HistoryCharges::Uncharged(const std::vector<ChargedPicture>& pictures) const
{
    std::int64_t sum = 0;
    for (const auto& picture : pictures) {
        if (!held_.contains(picture.text.get())) {
            sum += picture.cost;
        }
    }
    return sum;
}

void HistoryCharges::Charge(std::int64_t own, const std::vector<ChargedPicture>& pictures)
{
    for (const auto& picture : pictures) {
        // The count starts at 0 because the increment below adds this entry. A second entry with
        // the same picture raises it to 2 and adds only its own cost to the total.
        const auto [held, added] = held_.try_emplace(picture.text.get(), Holding{picture.cost, 0});
        if (added) {
            total_ += picture.cost;
        }
        ++held->second.entries;
    }
    total_ += own;
}

void HistoryCharges::Release(std::int64_t own, const std::vector<ChargedPicture>& pictures)
{
    for (const auto& picture : pictures) {
        const auto held = held_.find(picture.text.get());
        if (--held->second.entries == 0) {
            total_ -= held->second.cost;
            held_.erase(held);
        }
    }
    total_ -= own;
}

void HistoryCharges::Reset()
{
    held_.clear();
    total_ = 0;
}

}
