// The program's entry: its version texts, the schema definitions it starts with, and Main.
#include "appcore/host/start/Program.h"

#include "appcore/host/start/FatalFailure.h"
#include "appcore/host/start/ProgramStart.h"
#include "appcore/host/start/StartupSteps.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "platform/files/InputFile.h"
#include "platform/system/KnownFolders.h"
#include "platform/files/PathText.h"

namespace Tamsel {

namespace {

// Builds the version texts, loads the schema definitions and runs the start-up sequence under a
// catch-all. Main gives the hooks both to the standard steps and to the sequence itself; one of
// those steps comes back to LoadCoreDefinitions with CoreDefinitionsPath.
constexpr std::string_view Version = "1.0.10";
constexpr std::string_view CoreDefinitionsFile = "Resources/stage1-subset-policy.json";

}

std::string Program::FormatVersion(std::string_view version, std::optional<int> build, bool hideBuild)
{
    if (hideBuild || !build) {
        return std::string(version);
    }
    return std::string(version) + " (сборка " + std::to_string(*build) + ")";
}

std::string Program::DisplayVersion()
{
    // With hideBuild true the build passed here does not show.
    return FormatVersion(Version, Build, true);
}

std::string Program::UpdateVersion()
{
    // The "1.0." is written out here and not taken from Version, so a change of the major or minor
    // number has to be made in both places.
    return "1.0." + std::to_string(Build);
}

std::string Program::CoreDefinitionsPath()
{
    return Orvane::Platform::PathText::Join(Orvane::Platform::KnownFolders::Program(), CoreDefinitionsFile);
}

void Program::LoadCoreDefinitions(const std::string& path)
{
    // One byte over the limit is enough for the parser to refuse the file as too large.
    const std::string bytes
        = Orvane::Platform::InputFile::Open(path).ReadAtMost(Orvane::Core::StrictJson::ByteLimit + 1);
    // Parsing finishes before the call is made, so a file that does not parse leaves the
    // definitions as they were.
    Orvane::Core::ValueRules::InitializeDefinitions(Orvane::Core::StrictJson::ParseComposition(bytes));
}

int Program::Main(const ProgramArguments& arguments, const ProgramHooks& hooks)
{
    try {
        // The steps are built inside the try as well, so a failure while building them also
        // becomes an exit code.
        return ProgramStart(hooks, StartupSteps::Standard(hooks)).Run(arguments);
    } catch (...) {
        return FatalFailure::Report(std::current_exception());
    }
}

}
