// A copy killed at any step of saving a connection's keys leaves the old keys or the new ones.
#include "appcore/integrations/IntegrationSecrets.h"

#include "platform/protection/CredentialStore.h"
#include "platform/protection/ProtectionSteps.h"
#include "support/ChildProcess.h"
#include "support/ProtectedStoreFolders.h"

#include <gtest/gtest.h>

#include <csignal>

namespace Tamsel::IntegrationSecretsKillTests {
namespace {

namespace ChildProcess = TestSupport::ChildProcess;

}

TEST(IntegrationSecretsKill, ASaveKilledAtAnyStepLeavesTheOldKeysOrTheNew)
{
    // A step at which the save is killed, and whether the new keys must be found afterwards.
    struct Step {
        const char* step;
        bool newInPlace;
    };
    // In the order a save reaches them. Staging and flushing leave the stored file alone; the
    // replacement is the point from which the new keys count.
    const Step steps[] = {
        {"private.staged", false},
        {"private.flushed", false},
        {"private.replaced", true},
    };
    const IntegrationKeys before(IntegrationKeys::Values {{"token", "old"}});
    // Differs from the old set in a value and in the number of keys, so a mixture of the two would
    // equal neither.
    const IntegrationKeys after(IntegrationKeys::Values {{"token", "new"}, {"client", "7"}});
    for (const Step& row : steps) {
        SCOPED_TRACE(row.step);
        const TestSupport::ProtectedStoreFolders folders;
        IntegrationSecrets::Save("ozon", before);
        const std::string file = Orvane::Platform::CredentialStore::FileOf("Orvane Integrations/ozon");
        const std::string step = row.step;
        EXPECT_EQ(ChildProcess::Run([&] {
            // Observed inside the child, so the saves made by this process are not killed. The
            // path is compared too, so that the same step on another file does not end the child
            // early.
            Orvane::Platform::ProtectionSteps::Observe([&](std::string_view reached, const std::string& path) {
                if (reached == step && path == file) {
                    // SIGKILL can't be caught, so no destructor or cleanup gets to run, just as
                    // when a process is killed from outside.
                    raise(SIGKILL);
                }
            });
            IntegrationSecrets::Save("ozon", after);
        }),
            ChildProcess::Killed);
        EXPECT_EQ(IntegrationSecrets::Load("ozon"), row.newInPlace ? after : before);
        // The next save goes through whatever the killed one left.
        IntegrationSecrets::Save("ozon", after);
        EXPECT_EQ(IntegrationSecrets::Load("ozon"), after);
    }
}

}
