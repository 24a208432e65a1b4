// The storage layer's one-time configuration: where its diagnostics go and how it checks a label document.
#include "documents/host/DocumentsHost.h"

#include "core/services/ServiceSlot.h"
#include "core/services/TamselError.h"

#include <memory>
#include <mutex>
#include <stdexcept>

namespace Tamsel {

namespace {

struct HostCallbacks {
    DiagnosticWriter write;
    DocumentValidator validate;
};

// The host of one set of program services: empty until configured, then never changed.
struct HostConfiguration {
    std::mutex lock;
    // Readers take a copy of the pointer.
    std::shared_ptr<const HostCallbacks> configured;
};

std::shared_ptr<const HostCallbacks> Installed()
{
    const auto host = Orvane::Core::ServiceSlot<HostConfiguration>::Installed();
    std::lock_guard lock(host->lock);
    return host->configured;
}

}

void DocumentsHost::Configure(DiagnosticWriter diagnosticWriter, DocumentValidator validateDocument)
{
    if (!diagnosticWriter) {
        throw std::invalid_argument("diagnosticWriter");
    }
    if (!validateDocument) {
        throw std::invalid_argument("validateDocument");
    }
    const auto host = Orvane::Core::ServiceSlot<HostConfiguration>::Installed();
    std::lock_guard lock(host->lock);
    if (host->configured) {
        throw InvalidOperationError("Documents host is already configured");
    }
    host->configured = std::make_shared<const HostCallbacks>(HostCallbacks{std::move(diagnosticWriter), std::move(validateDocument)});
}

void DocumentsHost::Write(const DiagnosticRecord& record)
{
    if (const std::shared_ptr<const HostCallbacks> host = Installed()) {
        host->write(record);
    }
}

void DocumentsHost::ValidateDocument(const Orvane::Core::Json& document)
{
    const std::shared_ptr<const HostCallbacks> host = Installed();
    if (!host) {
        throw TamselError("DOCUMENTS_HOST_NOT_CONFIGURED", "");
    }
    host->validate(document);
}

}
