// The diagnostic writer the program configures the storage layer with.
#include "documents/host/UiMeasurement.h"

namespace Tamsel {

void UiMeasurement::Write(const DiagnosticRecord&) noexcept {}

}
