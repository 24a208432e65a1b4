// The diagnostic writer the program configures the storage layer with.
#pragma once

#include "documents/host/DiagnosticRecord.h"

namespace Tamsel {

class UiMeasurement {
public:
    // Discards the record: the program keeps no diagnostic log. Never fails.
    static void Write(const DiagnosticRecord& record) noexcept;
};

}
