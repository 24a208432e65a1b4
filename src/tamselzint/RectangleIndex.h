// Constant-time access to a symbol's vector rectangles, bounded so that one run holds at most 8 MB of pointers.
#pragma once

#include <cstdint>
#include <memory>

struct zint_vector_rect;

namespace TamselZint {

class RectangleIndex {
public:
    static constexpr std::int32_t kBudget = 1'000'000;

    enum class Outcome { Built, OverBudget, AllocationFailed };

    // Counts zint's list and, within the budget, indexes it in list order. Called once per index.
    Outcome Build(const zint_vector_rect* first) noexcept;

    // The counted number, also after a failure (kBudget + 1 once the budget is exceeded).
    std::int32_t Count() const noexcept { return count_; }

    // Rectangle i, or null when i is out of range or no index was built.
    const zint_vector_rect* At(std::int32_t i) const noexcept;

private:
    std::int32_t count_ = 0;
    std::unique_ptr<const zint_vector_rect*[]> entries_;
};

}
