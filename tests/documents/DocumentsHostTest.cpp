// The one-time configuration of the storage layer and the diagnostic record.
#include "documents/host/DocumentsHost.h"

#include "core/json/Json.h"
#include "StorageTestEnvironment.h"

#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"
#include "documents/host/DocumentsConfiguration.h"
#include "documents/host/UiMeasurement.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Tamsel::DocumentsHost;

TEST(DocumentsHost, IsConfiguredOnlyOnce)
{
    // The test environment configured it before any test ran.
    try {
        // Both callbacks are given here, so the missing-callback check cannot be what refuses the
        // call.
        DocumentsHost::Configure(Tamsel::UiMeasurement::Write, [](const Orvane::Core::Json&) {});
        FAIL() << "configured twice";
    } catch (const Tamsel::InvalidOperationError& failure) {
        EXPECT_STREQ(failure.what(), "Documents host is already configured");
    }
}

TEST(DocumentsHost, RefusesMissingCallbacksByName)
{
    // The host is already configured when this test runs, so getting `invalid_argument` also shows
    // that the callbacks are checked before the "already configured" state.
    try {
        DocumentsHost::Configure({}, [](const Orvane::Core::Json&) {});
        FAIL() << "accepted no writer";
    } catch (const std::invalid_argument& failure) {
        EXPECT_STREQ(failure.what(), "diagnosticWriter");
    }
    try {
        DocumentsHost::Configure(Tamsel::UiMeasurement::Write, {});
        FAIL() << "accepted no validator";
    } catch (const std::invalid_argument& failure) {
        EXPECT_STREQ(failure.what(), "validateDocument");
    }
}

TEST(DocumentsHost, RunsTheInstalledCallbacks)
{
    EXPECT_NO_THROW(DocumentsHost::ValidateDocument(Orvane::Core::Json{{"format", "x"}}));
    try {
        DocumentsHost::ValidateDocument(Orvane::Core::Json::object());
        FAIL() << "the validator did not run";
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), StorageTestEnvironment::InvalidDocumentCode);
    }

    // Drains whatever earlier tests recorded, so the single record counted below can only come
    // from the `Write` that follows.
    StorageTestEnvironment::TakeDiagnostics();
    DocumentsHost::Write({"kind", "/path", "message"});
    const auto records = StorageTestEnvironment::TakeDiagnostics();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Text(), "{ kind = kind, path = /path, error = message }");
}

TEST(DocumentsHost, StartsUnconfiguredInAFreshSetOfServicesAndLeavesTheOuterOne)
{
    StorageTestEnvironment::TakeDiagnostics();
    {
        const Orvane::Core::ScopedServices fresh;
        // Without a configuration the two calls differ: `Write` does not throw, and its record
        // must not reach the outer writer, which the empty take after the block proves.
        // `ValidateDocument` fails with a code of its own.
        DocumentsHost::Write({"kind", "/path", "message"});
        EXPECT_EQ(TestSupport::CodeOf([] { DocumentsHost::ValidateDocument(Orvane::Core::Json::object()); }),
            "DOCUMENTS_HOST_NOT_CONFIGURED");

        // Succeeds although the outer set is configured, so the configured state belongs to the
        // current set of services. The repeated call below is refused within this same set.
        Tamsel::DocumentsConfiguration::Configure();
        // The program's validator: the whole document check, which wants the set's schema policy.
        EXPECT_EQ(TestSupport::CodeOf([] { DocumentsHost::ValidateDocument(Orvane::Core::Json{{"format", "x"}}); }),
            "SCHEMA_DEFINITIONS_MISSING");
        EXPECT_THROW(Tamsel::DocumentsConfiguration::Configure(), Tamsel::InvalidOperationError);
    }
    EXPECT_TRUE(StorageTestEnvironment::TakeDiagnostics().empty());
    // The outer validator answers again once `fresh` is gone: an empty object gets the test
    // environment's code, not the unconfigured one.
    EXPECT_EQ(TestSupport::CodeOf([] { DocumentsHost::ValidateDocument(Orvane::Core::Json::object()); }),
        StorageTestEnvironment::InvalidDocumentCode);
}
