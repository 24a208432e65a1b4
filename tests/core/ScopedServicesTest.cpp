// A whole fresh set of services for a scope: every slot starts new inside it, and the set in
// force before comes back whole when it ends, also for slots first used inside.
#include "support/Failures.h"
#include "support/Files.h"
#include "support/ShippedPolicy.h"

#include "core/document/CompleteValues.h"
#include "core/document/DocumentSchema.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/ScopedServices.h"
#include "core/services/ServiceSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Orvane::Core::Json;
using Orvane::Core::ScopedServices;
using Orvane::Core::ServiceSlot;
using Orvane::Core::ValueRules;

// A kind of state only these tests know, so that no other test has touched its slot.
struct Tally {
    int count = 0;
};

int CountInForce()
{
    return ServiceSlot<Tally>::Installed()->count;
}

// A kind of state that must wind down before the set before it returns: it notes, as it ends,
// the tally then in force.
struct Winding {
    void End() { tallyAtEnd = CountInForce(); }
    int tallyAtEnd = -1;
};

using WindingSlot = ServiceSlot<Winding, &Winding::End>;

// "ok", or the coded error's message.
std::string Validation(const Json& document)
{
    return TestSupport::OutcomeOf([&] { Tamsel::CompleteValues::Validate(document); });
}

// A policy unlike the shipped one: it allows no document key beyond the validator's own.
const Json SmallPolicy = Json::parse(R"({"document": {}, "ziver": {}, "element": {},
    "optional": {"document": [], "ziver": [], "element": []}})");

TEST(ScopedServices, GivesEachScopeItsOwnSchemaPolicyAndPutsTheOuterOneBack)
{
    TestSupport::InstallShippedPolicy();
    const Json label = Orvane::Core::StrictJson::ParseDocument(TestSupport::ReadFile(ZQ_TEST_DATA_DIR "/documents/valid-label.json"));
    ASSERT_EQ(Validation(label), "ok");
    const Json shipped = ValueRules::Definitions();
    {
        const ScopedServices fresh;
        EXPECT_EQ(TestSupport::CodeOf([] { ValueRules::Definitions(); }), "SCHEMA_DEFINITIONS_MISSING");
        EXPECT_EQ(TestSupport::CodeOf([] { Orvane::Core::DocumentSchema::Installed(); }), "SCHEMA_DEFINITIONS_MISSING");
        ValueRules::InitializeDefinitions(SmallPolicy);
        // The document schema follows the policy of the scope, not the one built before it.
        EXPECT_EQ(Validation(label).rfind("UNKNOWN_FIELD", 0), 0u) << Validation(label);
        {
            const ScopedServices nested;
            TestSupport::InstallShippedPolicy();
            EXPECT_EQ(Validation(label), "ok");
        }
        EXPECT_TRUE(Orvane::Core::JsonEqual(ValueRules::Definitions(), SmallPolicy));
    }
    EXPECT_TRUE(Orvane::Core::JsonEqual(ValueRules::Definitions(), shipped));
    EXPECT_EQ(Validation(label), "ok");
}

TEST(ScopedServices, EmptiesSlotsFirstUsedInsideAndKeepsTheOuterState)
{
    {
        const ScopedServices first;
        ServiceSlot<Tally>::Installed()->count = 5;
    }
    // Nothing held the slot before the scope, so nothing of the scope stays in it.
    EXPECT_EQ(CountInForce(), 0);

    ServiceSlot<Tally>::Installed()->count = 3;
    {
        const ScopedServices second;
        EXPECT_EQ(CountInForce(), 0);
        ServiceSlot<Tally>::Installed()->count = 7;
    }
    EXPECT_EQ(CountInForce(), 3);
    ServiceSlot<Tally>::Installed()->count = 0;
}

TEST(ScopedServices, EndsTheServicesThatEndFirstBeforeAnySlotGetsItsOuterOneBack)
{
    ServiceSlot<Tally>::Installed()->count = 3;
    const std::shared_ptr<Winding> outer = WindingSlot::Installed();
    std::shared_ptr<Winding> inner;
    {
        const ScopedServices scope;
        ServiceSlot<Tally>::Installed()->count = 7;
        inner = WindingSlot::Installed();
    }
    // The scope's tally was still in force as its winding state ended; the outer one never ended.
    EXPECT_EQ(inner->tallyAtEnd, 7);
    EXPECT_EQ(outer->tallyAtEnd, -1);
    EXPECT_EQ(WindingSlot::Installed(), outer);
    EXPECT_EQ(CountInForce(), 3);
    ServiceSlot<Tally>::Installed()->count = 0;
}

}
