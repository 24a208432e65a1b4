// The schema policy the program ships, installed as its start sequence installs it, for tests and
// benchmarks that read or build label documents.
#pragma once

namespace TestSupport {

// Installs the policy into the set of services in force (see Orvane::Core::ScopedServices); the
// same policy again is accepted, so every fixture may call it.
void InstallShippedPolicy();

}
