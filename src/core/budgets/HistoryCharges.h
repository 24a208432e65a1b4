// The running byte total of an undo history: entries' own costs plus each picture text once,
// however many entries hold it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvane::Core {

// A picture as entries hold it: an immutable text shared by every snapshot that keeps it.
// Identity is the text object, never its content.
using PictureText = std::shared_ptr<const std::string>;

// A picture of one entry with its cost, measured once when the entry was pushed.
struct ChargedPicture {
    PictureText text;
    std::int64_t cost;
};

class HistoryCharges {
public:
    // Two bytes per UTF-16 code unit: the size of the text as the picture is kept.
    static std::int64_t Cost(const std::string& text);

    // The distinct texts (by object; null ones skipped) with their costs. A text already held
    // keeps the cost measured when it was first charged, so it is not measured again.
    std::vector<ChargedPicture> Measure(const std::vector<PictureText>& pictures) const;

    // Whether own plus every one of the pictures exceeds the limit, as if nothing were held.
    static bool ExceedsAlone(std::int64_t own, const std::vector<ChargedPicture>& pictures, std::int64_t limit);

    // The cost of those pictures that no entry holds yet.
    std::int64_t Uncharged(const std::vector<ChargedPicture>& pictures) const;

    void Charge(std::int64_t own, const std::vector<ChargedPicture>& pictures);
    // Undoes one Charge; a picture no entry holds any more is forgotten.
    void Release(std::int64_t own, const std::vector<ChargedPicture>& pictures);
    void Reset();

    std::int64_t Total() const noexcept { return total_; }
    // The number of distinct picture texts charged.
    std::size_t PictureCount() const noexcept { return held_.size(); }

private:
    struct Holding {
        std::int64_t cost;
        std::int32_t entries;
    };

    std::unordered_map<const std::string*, Holding> held_;
    std::int64_t total_ = 0;
};

}
