// Request files of the print verb change hands by renames that never replace: whoever renames
// first, the serving copy taking or the verb withdrawing, owns the request.
#include "appcore/autoprint/AutoPrintFiles.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FreshNameMove.h"
#include "platform/IoError.h"

namespace Tamsel {

namespace {

// False when the other side renamed first or the request is gone.
bool MoveFirst(const std::string& source, const std::string& target)
{
    try {
        return Orvane::Platform::FreshNameMove::Move(source, target);
    } catch (const Orvane::Platform::IoError&) {
        return false;
    }
}

}

std::optional<std::string> AutoPrintFiles::TakeRequest(const std::string& path)
{
    const std::string taken = path + AutomationFolder::TakenSuffix;
    if (!MoveFirst(path, taken)) {
        return std::nullopt;
    }
    return taken;
}

bool AutoPrintFiles::WithdrawRequest(const std::string& path)
{
    const std::string withdrawn = path + AutomationFolder::WithdrawnSuffix;
    if (!MoveFirst(path, withdrawn)) {
        return false;
    }
    try {
        Orvane::Platform::FileSystem::Remove(withdrawn);
    } catch (const Orvane::Platform::IoError&) {
        // The request is withdrawn all the same: nobody serves a withdrawn file.
    }
    return true;
}

}
