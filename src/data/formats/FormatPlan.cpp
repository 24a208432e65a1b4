// One number format code translated: which of the display paths it may take, each prepared.
#include "data/formats/FormatPlan.h"

namespace Tamsel {

FormatPlan FormatPlan::Translate(std::string_view code)
{
    FormatPlan plan;
    plan.Text = code == "@";
    return plan;
}

}
