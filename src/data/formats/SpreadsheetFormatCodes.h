// The number format codes one read has translated, each distinct code translated once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Tamsel {

struct FormatPlan;

// Kept by one read and used on its thread only; a moved-from object is empty and usable again.
class SpreadsheetFormatCodes {
public:
    SpreadsheetFormatCodes();
    ~SpreadsheetFormatCodes();
    SpreadsheetFormatCodes(SpreadsheetFormatCodes&& other) noexcept;
    SpreadsheetFormatCodes& operator=(SpreadsheetFormatCodes&& other) noexcept;
    SpreadsheetFormatCodes(const SpreadsheetFormatCodes&) = delete;
    SpreadsheetFormatCodes& operator=(const SpreadsheetFormatCodes&) = delete;

    // The translation of `code`, made at its first use; it stays at one address while this object lives.
    const FormatPlan& Translated(std::string_view code);

    // How many distinct codes have been translated.
    std::size_t Count() const { return plans_.size(); }

    // An upper bound of the memory the translations hold, for the read's budget: a translation
    // keeps at most 64 bytes per code character (measured: 63 for a run of "#") and its code.
    std::int64_t KeptBytes() const { return keptBytes_; }

private:
    struct CodeHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view code) const { return std::hash<std::string_view>{}(code); }
    };

    std::unordered_map<std::string, std::unique_ptr<const FormatPlan>, CodeHash, std::equal_to<>> plans_;
    // Cells of one column mostly share their code, so the last one is checked before the map.
    std::string_view lastCode_;
    const FormatPlan* lastPlan_ = nullptr;
    std::int64_t keptBytes_ = 0;
};

}
