// The one-time configuration of the storage layer and the diagnostic record.
#include "documents/DocumentsHost.h"

#include "StorageTestEnvironment.h"
#include "core/Json.h"

#include "core/TamselError.h"
#include "documents/UiMeasurement.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Tamsel::DocumentsHost;

TEST(DocumentsHost, IsConfiguredOnlyOnce)
{
    // The test environment configured it before any test ran.
    try {
        DocumentsHost::Configure(Tamsel::UiMeasurement::Write, [](const Orvane::Core::Json&) {});
        FAIL() << "configured twice";
    } catch (const Tamsel::InvalidOperationError& failure) {
        EXPECT_STREQ(failure.what(), "Documents host is already configured");
    }
}

TEST(DocumentsHost, RefusesMissingCallbacksByName)
{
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

    StorageTestEnvironment::TakeDiagnostics();
    DocumentsHost::Write({"kind", "/path", "message"});
    const auto records = StorageTestEnvironment::TakeDiagnostics();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Text(), "{ kind = kind, path = /path, error = message }");
}
