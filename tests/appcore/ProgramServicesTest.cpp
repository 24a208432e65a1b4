// The program's start-up step: a fresh set of services with the storage layer configured and the
// shipped policy loaded into it, in force for the life of the object, and the set before it back afterwards.
#include "appcore/services/ProgramServices.h"

#include "appcore/host/start/Program.h"

#include "BarcodePreflightTestSupport.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include "appcore/printing/PrintClock.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"
#include "documents/host/DocumentsConfiguration.h"
#include "documents/host/DocumentsHost.h"
#include "localization/UiLanguage.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Tamsel::DocumentsHost;
using Tamsel::PrintClock;

class ServicesFixedTime final : public Tamsel::TimeProvider {
public:
    system_clock::time_point UtcNow() const override { return sys_days{2000y / January / 1}; }
    seconds LocalOffset(system_clock::time_point) const override { return 0s; }
};

// What the set in force before the program's shows: a language and a clock of its own, no policy.
class ProgramServicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        Tamsel::UiLanguage::Set("en");
        PrintClock::Replace(std::make_shared<ServicesFixedTime>());
    }

    static void ExpectTheSetBefore()
    {
        EXPECT_EQ(Tamsel::UiLanguage::Current(), "en");
        EXPECT_EQ(PrintClock::UtcNow(), sys_days{2000y / January / 1});
        EXPECT_EQ(TestSupport::CodeOf([] { ValueRules::Definitions(); }), "SCHEMA_DEFINITIONS_MISSING");
        EXPECT_EQ(TestSupport::CodeOf([] { DocumentsHost::ValidateDocument(Json::object()); }),
            "DOCUMENTS_HOST_NOT_CONFIGURED");
    }

private:
    const Orvane::Core::ScopedServices before_;
};

TEST_F(ProgramServicesTest, InstallsTheShippedPolicyAndTheStorageLayerForItsLife)
{
    {
        const Tamsel::ProgramServices services;
        Tamsel::Program::LoadCoreDefinitions(Tamsel::Program::CoreDefinitionsPath());
        // Made from the policy in force, so only now.
        const Json label = PreflightTests::Label({PreflightTests::Element(1, "text", "Текст", 5, 5, 40, 10)});
        EXPECT_TRUE(Orvane::Core::JsonEqual(ValueRules::Definitions(),
            Orvane::Core::StrictJson::ParseComposition(
                TestSupport::ReadFile(ZQ_BIN_DIR "/Resources/stage1-subset-policy.json"))));
        EXPECT_NO_THROW(DocumentsHost::ValidateDocument(label));
        Json unknown = label;
        unknown["stamp"] = true;
        EXPECT_EQ(TestSupport::CodeOf([&] { DocumentsHost::ValidateDocument(unknown); }), "UNKNOWN_FIELD");
        EXPECT_THROW(Tamsel::DocumentsConfiguration::Configure(), Tamsel::InvalidOperationError);

        // Nothing of the set before: the program starts at "system" on the system clock.
        EXPECT_EQ(Tamsel::UiLanguage::Current(), "system");
        EXPECT_LT(abs(PrintClock::UtcNow() - system_clock::now()), minutes(1));
    }
    ExpectTheSetBefore();
}

TEST_F(ProgramServicesTest, APolicyThatFailsToLoadLeavesNone)
{
    {
        const Tamsel::ProgramServices services;
        const TempFolder noResources;
        EXPECT_THROW(Tamsel::Program::LoadCoreDefinitions(noResources.Path("Resources/stage1-subset-policy.json")),
            Orvane::Platform::IoError);
        EXPECT_EQ(TestSupport::CodeOf([] { ValueRules::Definitions(); }), "SCHEMA_DEFINITIONS_MISSING");

        TempFolder malformed;
        const std::string path = malformed.Write("Resources/stage1-subset-policy.json", R"({"document": {}})");
        EXPECT_EQ(TestSupport::CodeOf([&] { Tamsel::Program::LoadCoreDefinitions(path); }), "SCHEMA_DEFINITIONS");
        EXPECT_EQ(TestSupport::CodeOf([] { ValueRules::Definitions(); }), "SCHEMA_DEFINITIONS_MISSING");
    }
    ExpectTheSetBefore();
}

}
