// One number format code translated: which of the display paths it may take, each prepared.
#include "data/formats/FormatPlan.h"

#include "data/formats/CodeSyntax.h"

namespace Tamsel {

FormatPlan FormatPlan::Translate(std::string_view code)
{
    FormatPlan plan;
    plan.Text = code == "@";
    if (plan.Text) {
        return plan;
    }
    plan.Elapsed = ElapsedFormat::Of(code);
    plan.LiteralClock = LiteralClockFormat::Of(code);
    plan.Date = DateFormat::Of(code);
    // A time code outside its range would show its letters as literal text around the number
    // ("-mm-dd-yy"); it shows the general form instead.
    const bool timeCode = plan.Elapsed || plan.LiteralClock || plan.Date;
    if (!timeCode && LowerAscii(code) != "general") {
        plan.Number = NumberPattern::Of(code);
    }
    return plan;
}

}
