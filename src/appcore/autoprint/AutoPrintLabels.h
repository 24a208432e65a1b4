// The labels a table gives an unattended print: the columns the label needs, each row's quantity
// times the copies, and the document of one row.
#pragma once

#include "appcore/autoprint/AutoPrintFiles.h"
#include "core/DocumentFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class AutoPrintLabels {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    static constexpr std::int64_t MostLabels = 100'000;
    static constexpr std::int64_t MostPerRow = 100'000;

    // Labels of each row, in row order, and their sum. Fails with InvalidDataError: a quantity cell
    // that is no whole number up to 100,000, every quantity 0, or more than 100,000 labels.
    static AutoPrintLabels Count(const AutoPrintTable& table, std::int32_t copies);

    // The column names the label's used column fields read, each once, in field order.
    static std::vector<std::string> Columns(const Orvane::Core::Json& document);
    // The first such column the table lacks, or none.
    static std::optional<std::string> Missing(const Orvane::Core::Json& document, const AutoPrintTable& table);
    // The index of the quantity column ("Количество", "qty", … in any case and with blanks), or none.
    static std::optional<std::size_t> QuantityColumn(const AutoPrintTable& table);
    // The document with its used column fields fixed to the row's cells (empty past a short row).
    static DocumentPtr Row(const DocumentPtr& document, const AutoPrintTable& table, std::size_t row);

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
