// The storage layer's one-time configuration: where its diagnostics go and how it checks a label document.
#pragma once

#include "core/json/JsonFwd.h"
#include "documents/host/DiagnosticRecord.h"

#include <functional>

namespace Tamsel {

using DiagnosticWriter = std::function<void(const DiagnosticRecord&)>;
// Throws a TamselError when the label document is not valid; returns normally otherwise.
using DocumentValidator = std::function<void(const Orvane::Core::Json&)>;

class DocumentsHost {
public:
    // Once per set of program services (Orvane::Core::ServiceSlot), so once in the program, which
    // configures it as it starts. A second call fails with InvalidOperationError; an empty callback with
    // std::invalid_argument naming "diagnosticWriter" or "validateDocument".
    static void Configure(DiagnosticWriter diagnosticWriter, DocumentValidator validateDocument);

    // Hands the record to the writer; does nothing before configuration.
    static void Write(const DiagnosticRecord& record);

    // Runs the validator; before configuration fails with TamselError "DOCUMENTS_HOST_NOT_CONFIGURED".
    static void ValidateDocument(const Orvane::Core::Json& document);
};

}
