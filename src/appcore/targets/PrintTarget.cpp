// The turn decision and the label-printer route of one print target.
#include "appcore/targets/PrintTarget.h"

#include "print/profiles/KnownPrinterModels.h"

#include <cmath>

namespace Tamsel {
namespace {

using Orvane::Print::ZiverPrinterProfile;

// Used twice: sides must differ by more than this for a label to count as not square, and a label
// may exceed the head width by up to this much.
constexpr double ToleranceMm = 0.5;

bool SameWidth(const std::optional<double>& a, const std::optional<double>& b)
{
    // NaN never equals itself, so without this case a target with a NaN width would differ from
    // its own copy.
    if (a && b && std::isnan(*a) && std::isnan(*b)) {
        return true;
    }
    return a == b;
}

}

bool PrintTarget::Same(const ZiverPrinterProfile& profile, double widthMm, double heightMm)
{
    return ZiverPrinterRoute::Same(ZiverSize {widthMm, heightMm}, profile);
}

bool PrintTarget::RollSideways(double widthMm, double heightMm) const
{
    // The sides are swapped for the comparison: a 40 x 58 label matches a saved 58 x 40 roll. A
    // square label would match both ways, so it is excluded.
    return fields_.Saved && Same(*fields_.Saved, heightMm, widthMm) && std::abs(widthMm - heightMm) > ToleranceMm;
}

bool PrintTarget::Turned(double widthMm, double heightMm) const
{
    if (!fields_.Direct) {
        return false;
    }
    if (fields_.Turn == TurnYes) {
        return true;
    }
    if (fields_.Turn == TurnNo) {
        return false;
    }
    // An upright match with the saved roll settles it before the head width is looked at, so such
    // a label stays unturned even when wider than the head.
    if (fields_.Saved && Same(*fields_.Saved, widthMm, heightMm)) {
        return false;
    }
    if (RollSideways(widthMm, heightMm)) {
        return true;
    }
    if (!fields_.MaxWidthMm) {
        return false;
    }
    // Too wide for the head, but fits it turned.
    const double head = *fields_.MaxWidthMm + ToleranceMm;
    // With a 56 mm head the limit is 56.5: 58 x 40 is turned, while 58 x 60 is not, since neither
    // side fits.
    return widthMm > head && heightMm <= head;
}

ZiverPrinterRoute PrintTarget::Route(double widthMm, double heightMm) const
{
    const bool turned = Turned(widthMm, heightMm);
    const double acrossMm = turned ? heightMm : widthMm;
    const double alongMm = turned ? widthMm : heightMm;
    const ZiverPrinterProfile base = fields_.Saved
        ? *fields_.Saved
        : Orvane::Print::KnownPrinterModels::DefaultProfile(fields_.Printer, acrossMm, alongMm);
    ZiverPrinterProfile::Fields profile = base.Values();
    profile.ZiverWidthMm = acrossMm;
    profile.ZiverHeightMm = alongMm;
    if (fields_.JobQuality) {
        profile.SpeedIps = fields_.JobQuality->first;
        profile.Density = fields_.JobQuality->second;
    }
    ZiverPrinterProfile sized(std::move(profile));
    // Runs after the size and job quality are replaced, so it checks the values the route will
    // carry, not those first saved.
    sized.Validate();
    return ZiverPrinterRoute {Queue(), fields_.Printer.DisplayName(), std::move(sized), turned};
}

bool operator==(const PrintTarget& a, const PrintTarget& b)
{
    const PrintTarget::Fields& x = a.fields_;
    const PrintTarget::Fields& y = b.fields_;
    return x.Printer == y.Printer && x.Direct == y.Direct && x.Saved == y.Saved && SameWidth(x.MaxWidthMm, y.MaxWidthMm)
        && x.Turn == y.Turn && x.Office == y.Office && x.JobQuality == y.JobQuality;
}

}
