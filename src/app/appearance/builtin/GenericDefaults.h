// The generic built-in look: values by part, family, role, state and theme, for every element that
// no element rule names.
#pragma once

#include "appearance/builtin/BuiltInQuestion.h"

namespace Tamsel::BuiltIn {

// The font, layout metric, visibility or colour the question asks for; always answers.
PaintValue GenericDefault(const Question& question);

// The part's colour with the generic overrides of toolbars, numeric fields, tabs, headers and rows
// applied, a later override replacing an earlier.
PaintValue OverriddenColour(const Question& question, PaintValue partColour);

}
