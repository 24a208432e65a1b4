// The process-wide state every storage test runs under: a private data root in a fresh folder
// (reached through a link, as a real home may be) and a configured documents host whose
// diagnostic writer records what it is given.
#pragma once

#include "documents/host/DiagnosticRecord.h"

#include <string>
#include <vector>

namespace StorageTestEnvironment {

// The folder XDG_DATA_HOME names (a link) and the real folder behind it.
std::string DataHomeLink();
std::string DataHomeReal();

std::vector<Tamsel::DiagnosticRecord> TakeDiagnostics();

// The code the test validator throws for a document without "format".
inline constexpr const char* InvalidDocumentCode = "TEST_INVALID_DOCUMENT";

}
