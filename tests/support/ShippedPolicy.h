// The schema policy the program ships, installed as its start sequence installs it, for tests and
// benchmarks that read or build label documents.
#pragma once

namespace TestSupport {

// Installs the policy once per process; throws the store's "SCHEMA_DEFINITIONS_CHANGED" when the
// process already holds another policy.
void InstallShippedPolicy();
// The same, but false in place of that throw, for fixtures that then skip.
bool TryInstallShippedPolicy();

}
