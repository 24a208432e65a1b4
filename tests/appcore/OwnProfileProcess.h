// Checks run in a child process with a private root and a configuration folder of its own, so
// that the marking-code key made there is no other test's: the key file lives under the private
// root, which a process fixes at its first use, and parallel test processes share it otherwise.
#pragma once

#include "documents/paths/Paths.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace OwnProfileProcess {

// The child's exit code when this process fixed its private root before the child could choose one.
inline constexpr int RootFixedEarlier = 5;

// Runs the checks (gtest assertions allowed) in a child whose private root is `folder`/data,
// configuration folder `folder`/config and session bus none. The child fails when an assertion
// failed in it; the outcome of ChildProcess::Run.
inline int Run(const TempFolder& folder, const std::function<void()>& checks)
{
    return TestSupport::ChildProcess::Run(
        [&] {
            setenv("XDG_DATA_HOME", folder.Folder("data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", folder.Folder("config").c_str(), 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            if (!Tamsel::Paths::Root().starts_with(Tamsel::Paths::RealPath(folder.Path("data")))) {
                throw std::logic_error("root fixed");
            }
            checks();
            if (::testing::Test::HasFailure()) {
                throw std::runtime_error("a check failed");
            }
        },
        [] {
            try {
                throw;
            } catch (const std::logic_error&) {
                return RootFixedEarlier;
            } catch (...) {
                return TestSupport::ChildProcess::Failed;
            }
        });
}

}

// Runs the checks in a child of its own profile, skipping the test when this process's private
// root was fixed by an earlier test.
#define IN_OWN_PROFILE(folder, ...)                                                                      \
    do {                                                                                                 \
        const int outcome_ = OwnProfileProcess::Run(folder, __VA_ARGS__);                                  \
        if (outcome_ == OwnProfileProcess::RootFixedEarlier) {                                           \
            GTEST_SKIP() << "an earlier test fixed this process's private root";                        \
        }                                                                                                \
        EXPECT_EQ(outcome_, TestSupport::ChildProcess::Succeeded);                                       \
    } while (false)
