// Whether a copy of the program runs to serve the verb's request, and starting one when none does.
#include "appcore/autoprint/AutoPrintCommand.h"

#include "appcore/host/start/HungCopy.h"
#include "core/services/TamselError.h"
#include "platform/processes/DetachedProgram.h"
#include "platform/IoError.h"
#include "platform/system/KnownFolders.h"

namespace Tamsel {

bool AutoPrintCommand::Running() { return HungCopy::RecordedCopyRuns(); }

void AutoPrintCommand::StartProgram()
{
    std::string program;
    try {
        program = Orvane::Platform::KnownFolders::ProgramFile();
    } catch (const Orvane::Platform::IoError&) {
        throw InvalidOperationError("путь программы");
    }
    Orvane::Platform::DetachedProgram::Start({program});
}

}
