// A print that carries numbers: its counters and marking codes reserved before the first label is
// sent, each attempt reported, and afterwards settled, printed or given back, so that no code is
// left reserved whatever the print does.
#pragma once

#include "appcore/numbering/FieldNumbering.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

class PrintNumbered {
public:
    PrintNumbered() = delete;

    // Told the number of labels sent so far.
    using Progress = std::function<void(std::int32_t sent)>;
    // The print itself: true when it was delivered.
    using PrintFunction = std::function<QCoro::Task<bool>(Progress progress)>;
    // How many of each variable's numbers and codes the first `sent` labels used.
    using Counts = std::function<FieldNumbering::UsedCounts(std::int32_t sent)>;

    // Holds the job in the print-job folder while it takes marking codes, reserves, prints, then
    // settles: with the attempts settled by the print path, the store settles the attempt and the
    // unsent numbers return (all of them when nothing was sent); otherwise nothing sent returns
    // everything, a returned print with counts returns what was not used, and anything else counts
    // as printed. `refresh` runs after the settling. The print's result, or its failure passed on.
    static QCoro::Task<bool> Run(FieldNumbering& numbering, std::string printJobsFolder, PrintFunction print,
        Counts counts = {}, std::function<void(std::int32_t)> attempts = {}, std::function<void()> refresh = {});
};

}
