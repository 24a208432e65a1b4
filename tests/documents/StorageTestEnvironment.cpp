// The process-wide state every storage test runs under: a private data root in a fresh folder
// (reached through a link, as a real home may be) and a configured documents host whose
// diagnostic writer records what it is given.
#include "StorageTestEnvironment.h"

#include "core/json/Json.h"
#include "support/TempFolder.h"


#include "core/services/TamselError.h"
#include "documents/host/DocumentsHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace StorageTestEnvironment {

namespace {

std::mutex diagnosticsLock;
std::vector<Tamsel::DiagnosticRecord> diagnostics;
// Removed when the process ends.
std::unique_ptr<TempFolder> dataFolder;

class Environment : public ::testing::Environment {
public:
    // Runs before every repetition of the test run; the root and the host outlive the first.
    void SetUp() override
    {
        if (dataFolder) {
            return;
        }
        dataFolder = std::make_unique<TempFolder>();
        dataFolder->Folder("real-data");
        dataFolder->Link("data", dataFolder->Path("real-data"));
        // Before anything asks for the data root: it is computed once per process.
        setenv("XDG_DATA_HOME", DataHomeLink().c_str(), 1);
        Tamsel::DocumentsHost::Configure(
            [](const Tamsel::DiagnosticRecord& record) {
                std::lock_guard lock(diagnosticsLock);
                diagnostics.push_back(record);
            },
            [](const Orvane::Core::Json& document) {
                if (!document.contains("format")) {
                    throw Tamsel::TamselError(InvalidDocumentCode, "format");
                }
            });
    }
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new Environment);

}

std::string DataHomeLink()
{
    return dataFolder->Path("data");
}

std::string DataHomeReal()
{
    return dataFolder->Path("real-data");
}

std::vector<Tamsel::DiagnosticRecord> TakeDiagnostics()
{
    std::lock_guard lock(diagnosticsLock);
    return std::exchange(diagnostics, {});
}

}
