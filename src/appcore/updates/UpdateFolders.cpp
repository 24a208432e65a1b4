// The folders of an update: the work folder of its archives and the program folder it replaces.
#include "appcore/updates/ProgramUpdates.h"

#include "appcore/updates/UpdateState.h"
#include "documents/paths/Paths.h"
#include "platform/system/KnownFolders.h"
#include "platform/files/PathText.h"

namespace Tamsel {

std::string ProgramUpdates::Work()
{
    const std::string& chosen = CurrentUpdateState()->setup.workFolder;
    if (!chosen.empty()) {
        return Orvane::Platform::PathText::Absolute(chosen);
    }
    return Orvane::Platform::PathText::Join(
        Paths::RealPath(Orvane::Platform::KnownFolders::Temporary()), "Ziver Quorin updates");
}

std::string ProgramUpdates::ProgramRoot()
{
    const std::string& chosen = CurrentUpdateState()->setup.programRoot;
    return Orvane::Platform::PathText::Absolute(chosen.empty() ? Orvane::Platform::KnownFolders::Program() : chosen);
}

}
