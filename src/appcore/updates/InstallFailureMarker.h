// The marker a failed installation leaves in the work folder for the next start to show.
#pragma once

#include "appcore/updates/ProgramUpdates.h"
#include "platform/files/PathText.h"

#include <string>
#include <string_view>

namespace Tamsel::InstallFailureMarker {

inline constexpr std::string_view Name = "install-failed";

inline std::string Path()
{
    return Orvane::Platform::PathText::Join(ProgramUpdates::Work(), Name);
}

}
