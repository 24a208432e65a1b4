// The ways the selection can be aligned, numbered as the command ids "align0" to "align7" are.
#pragma once

#include "core/measures/MmRect.h"

#include <string>
#include <vector>

namespace Orvane::Editor {

enum class AlignMode {
    Left = 0,
    CentreX = 1,
    Right = 2,
    Bottom = 3,
    CentreY = 4,
    Top = 5,
    // The whole selection moved together onto the label's middle.
    LabelCentreY = 6,
    LabelCentreX = 7,
};

// What moves as one when aligning and distributing: a group's selected members, or one element,
// with the union of their visible bounds.
struct AlignmentParticipant {
    std::vector<std::string> Ids;
    Core::MmRect Bounds;
};

}
