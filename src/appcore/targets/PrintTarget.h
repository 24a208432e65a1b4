// One installed printer as a place to print: whether the program drives it directly, its saved
// label-printer profile and the per-print choices, and the label-printer route it gives a label size.
#pragma once

#include "appcore/route/ZiverPrinterRoute.h"
#include "print/ZiverPrinterProfile.h"
#include "print/profiles/PrinterDescription.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Tamsel {

// Immutable; a per-print change of turn or quality is a modified copy made from Values().
class PrintTarget {
public:
    // The turn choices.
    static constexpr const char* TurnAuto = "auto"; // decided from the sizes
    static constexpr const char* TurnYes = "yes";   // always a quarter turn
    static constexpr const char* TurnNo = "no";     // never turned

    // Speed in inches per second and density, in place of the profile's.
    using JobQualityOverride = std::pair<std::int32_t, std::int32_t>;

    struct Fields {
        Orvane::Print::PrinterDescription Printer;
        // Takes the program's own TSPL or ZPL raster jobs, sent raw.
        bool Direct = false;
        // The profile saved for the queue; only on direct targets whose driver agrees with its language.
        std::optional<Orvane::Print::ZiverPrinterProfile> Saved = {};
        // Printable width across the head of a known model; only on direct targets.
        std::optional<double> MaxWidthMm = {};
        std::string Turn = TurnAuto;
        // A known office (sheet) printer.
        bool Office = false;
        std::optional<JobQualityOverride> JobQuality = {};
    };

    explicit PrintTarget(Fields fields) : fields_(std::move(fields)) {}

    const Fields& Values() const noexcept { return fields_; }

    const Orvane::Print::PrinterDescription& Printer() const noexcept { return fields_.Printer; }
    bool Direct() const noexcept { return fields_.Direct; }
    const std::optional<Orvane::Print::ZiverPrinterProfile>& Saved() const noexcept { return fields_.Saved; }
    std::optional<double> MaxWidthMm() const noexcept { return fields_.MaxWidthMm; }
    const std::string& Turn() const noexcept { return fields_.Turn; }
    bool Office() const noexcept { return fields_.Office; }
    const std::string& Queue() const noexcept { return fields_.Printer.Queue(); }
    const std::optional<JobQualityOverride>& JobQuality() const noexcept { return fields_.JobQuality; }

    // The label-printer route for labels of this size: the saved profile, or the printer's default
    // one, sized to the label (turned when Turned says so) and with the job quality applied.
    // Fails with TamselError PRINTER_PROFILE when that profile is invalid.
    ZiverPrinterRoute Route(double widthMm, double heightMm) const;
    // Whether labels of this size go to the printer turned by a quarter.
    bool Turned(double widthMm, double heightMm) const;
    // The profile's label size lies within 0.5 mm of the given one on each side.
    static bool Same(const Orvane::Print::ZiverPrinterProfile& profile, double widthMm, double heightMm);
    // The label fits the saved roll only turned, and is not square.
    bool RollSideways(double widthMm, double heightMm) const;

    // Every stored member equal; two NaN widths count as equal.
    friend bool operator==(const PrintTarget& a, const PrintTarget& b);

private:
    Fields fields_;
};

}
