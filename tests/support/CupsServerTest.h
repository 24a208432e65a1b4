// A test suite that shares one private cupsd among its tests and skips them when none can run.
#pragma once

#include "support/PrivateCupsServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CupsServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = PrivateCupsServer::Start(whyNot_); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override
    {
        if (!server_) {
            GTEST_SKIP() << whyNot_;
        }
    }

    static const PrivateCupsServer& Server() { return *server_; }

private:
    inline static std::unique_ptr<PrivateCupsServer> server_;
    inline static std::string whyNot_;
};
