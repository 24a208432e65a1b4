// The labels a table gives an unattended print: each row's quantity times the copies.
#pragma once

#include "appcore/autoprint/AutoPrintFiles.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Tamsel {

class AutoPrintLabels {
public:
    static constexpr std::int64_t MostLabels = 100'000;
    static constexpr std::int64_t MostPerRow = 100'000;

    // Labels of each row, in row order, and their sum. Fails with InvalidDataError: a quantity cell
    // that is no whole number up to 100,000, every quantity 0, or more than 100,000 labels.
    static AutoPrintLabels Count(const AutoPrintTable& table, std::int32_t copies);

    // The index of the quantity column ("Количество", "qty", … in any case and with blanks), or none.
    static std::optional<std::size_t> QuantityColumn(const AutoPrintTable& table);

    const std::vector<std::int32_t>& PerRow() const noexcept { return perRow_; }
    std::int32_t Total() const noexcept { return total_; }

    // The rows still to print after `skip` labels: each row with labels left and how many.
    struct Remaining {
        std::size_t Row = 0;
        std::int32_t Labels = 0;
    };
    std::vector<Remaining> After(std::int32_t skip) const;

private:
    std::vector<std::int32_t> perRow_;
    std::int32_t total_ = 0;
};

}
