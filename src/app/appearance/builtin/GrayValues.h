// The Gray theme's own colours: neutral greys with the program's blue for focus and selection.
#pragma once

#include "appearance/builtin/BuiltInQuestion.h"

namespace Tamsel::BuiltIn {

// The colour of the part in the state; asked for every colour question of the Gray theme outside
// the service and sheet-grid families.
PaintValue GrayValue(const Question& question);

}
