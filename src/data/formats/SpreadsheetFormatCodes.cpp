// The number format codes one read has translated, each distinct code translated once.
#include "data/formats/SpreadsheetFormatCodes.h"

#include "data/formats/FormatPlan.h"

#include <utility>

namespace Tamsel {

namespace {

// The map node, the plan's own members and the allocator's rounding.
constexpr std::int64_t TranslationOverhead = 1024;

}

SpreadsheetFormatCodes::SpreadsheetFormatCodes() = default;

SpreadsheetFormatCodes::~SpreadsheetFormatCodes() = default;

// The map's nodes move with it, so the remembered last code stays valid in the new owner.
SpreadsheetFormatCodes::SpreadsheetFormatCodes(SpreadsheetFormatCodes&& other) noexcept
    : plans_(std::move(other.plans_)), lastCode_(std::exchange(other.lastCode_, {})),
      lastPlan_(std::exchange(other.lastPlan_, nullptr)), keptBytes_(std::exchange(other.keptBytes_, 0))
{
    other.plans_.clear();
}

SpreadsheetFormatCodes& SpreadsheetFormatCodes::operator=(SpreadsheetFormatCodes&& other) noexcept
{
    if (this != &other) {
        plans_ = std::move(other.plans_);
        other.plans_.clear();
        lastCode_ = std::exchange(other.lastCode_, {});
        lastPlan_ = std::exchange(other.lastPlan_, nullptr);
        keptBytes_ = std::exchange(other.keptBytes_, 0);
    }
    return *this;
}

const FormatPlan& SpreadsheetFormatCodes::Translated(std::string_view code)
{
    if (lastPlan_ != nullptr && code == lastCode_) {
        return *lastPlan_;
    }
    auto found = plans_.find(code);
    if (found == plans_.end()) {
        found = plans_.emplace(std::string(code), std::make_unique<const FormatPlan>(FormatPlan::Translate(code))).first;
        keptBytes_ += TranslationOverhead + 65 * static_cast<std::int64_t>(code.size());
    }
    lastCode_ = found->first;
    lastPlan_ = found->second.get();
    return *lastPlan_;
}

}
