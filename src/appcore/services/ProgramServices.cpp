// The program's process-wide services, made and filled as it starts.
#include "appcore/services/ProgramServices.h"

#include "core/StrictJson.h"
#include "core/ValueRules.h"
#include "documents/DocumentsConfiguration.h"
#include "platform/InputFile.h"
#include "platform/PathText.h"

namespace Tamsel {
namespace {

constexpr const char* PolicyFile = "Resources/stage1-subset-policy.json";

// The whole file, parsed with the limits of a composition.
void LoadCoreDefinitions(const std::string& path)
{
    const std::string bytes
        = Orvane::Platform::InputFile::Open(path).ReadAtMost(Orvane::Core::StrictJson::ByteLimit + 1);
    Orvane::Core::ValueRules::InitializeDefinitions(Orvane::Core::StrictJson::ParseComposition(bytes));
}

}

ProgramServices::ProgramServices(const std::string& programFolder)
{
    LoadCoreDefinitions(Orvane::Platform::PathText::Join(programFolder, PolicyFile));
    DocumentsConfiguration::Configure();
}

}
