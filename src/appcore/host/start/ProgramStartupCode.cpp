// The code of a start-up failure, and the start-error log written with it.
#include "appcore/host/start/Program.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/host/faults/FailureText.h"
#include "appcore/host/start/StartupCodes.h"
#include "platform/files/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"
#include "platform/processes/Processes.h"

namespace Tamsel {

namespace {

// The temporary folder is shared with other users: the text goes to a file made new (never one
// that exists, a link included) and is renamed over the log, which replaces a link there rather
// than writing through it.
void WriteLog(const std::string& text)
{
    const std::string path = Program::StartErrorLogPath();
    const std::string fresh = path + "." + std::to_string(Orvane::Platform::Processes::CurrentId()) + ".new";
    try {
        Orvane::Platform::OutputFile file = Orvane::Platform::OutputFile::CreateNew(fresh);
        file.Write(text);
        file.Close();
        Orvane::Platform::FileSystem::Replace(fresh, path);
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        try {
            Orvane::Platform::FileSystem::Remove(fresh);
        } catch (...) {
            // The window still shows the code; a stray file in the temporary folder is all it costs.
        }
    }
}

}

std::string Program::StartErrorLogPath()
{
    return Orvane::Platform::PathText::Join(Orvane::Platform::KnownFolders::Temporary(), "Ziver Quorin start error.log");
}

std::string Program::StartupCode(const std::exception_ptr& failure)
{
    WriteLog(FailureText::Full(failure) + "\n");
    return StartupCodes::Of(failure);
}

}
