// A test suite that shares one private cupsd among its tests and skips them when none can run,
// except under CI (CI=true), where a missing or silent cupsd fails them: a green CI run must have
// covered the spooler.
#pragma once

#include "support/PrivateCupsServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

// `Base` is the fixture the suite's tests stand on besides the server.
template <typename Base = ::testing::Test>
class CupsServerSuite : public Base {
protected:
    static void SetUpTestSuite() { server_ = PrivateCupsServer::Start(whyNot_); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override
    {
        Base::SetUp();
        if (server_) {
            return;
        }
        if (UnderCi()) {
            FAIL() << "CI=true needs the private cupsd: " << whyNot_;
        }
        GTEST_SKIP() << whyNot_;
    }

    static const PrivateCupsServer& Server() { return *server_; }

private:
    static bool UnderCi()
    {
        const char* ci = std::getenv("CI");
        return ci != nullptr && std::string_view(ci) == "true";
    }

    inline static std::unique_ptr<PrivateCupsServer> server_;
    inline static std::string whyNot_;
};

using CupsServerTest = CupsServerSuite<>;
