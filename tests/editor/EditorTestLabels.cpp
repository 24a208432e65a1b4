// The editor tests' engines and labels.
#include "EditorTestLabels.h"

#include "support/ShippedPolicy.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/services/ProgramServices.h"
#include "localization/R.h"
#include "rendering/scene/model/OperationBudget.h"

#include <gtest/gtest.h>

#include <optional>

namespace EditorTests {

namespace {

// The program's services for the whole test program, as the program's start makes them: label
// files open through the configured storage layer.
class EditorServices final : public testing::Environment {
public:
    void SetUp() override
    {
        services_.emplace();
        TestSupport::InstallShippedPolicy();
    }
    // Ends the services when the test run is over, before the program starts destroying its static
    // objects.
    void TearDown() override { services_.reset(); }

private:
    std::optional<Tamsel::ProgramServices> services_;
};

// Registered while statics are initialized, before main runs the tests; googletest owns the object
// and deletes it. The pointer is there just to carry the initializer.
[[maybe_unused]] testing::Environment* const Services = testing::AddGlobalTestEnvironment(new EditorServices);

}

// The initializers rely on the header's member order: clock, then session, then engine. Both
// subscriptions capture this, so a TestEngine must stay where it was built.
TestEngine::TestEngine()
    : session(std::make_shared<Tamsel::DocumentSession>(SharedShaper(), clock)),
      engine(session, [](std::string_view key) { return Tamsel::R::Get(key); },
          [](Json& element) { Tamsel::BarcodePolicy::MetricsToFrame(element); },
          [] { return std::make_unique<Tamsel::OperationBudget>(); })
{
    TestSupport::InstallShippedPolicy();
    engine.Changed.Subscribe([this] { ++changed; });
    engine.Failed.Subscribe([this](std::exception_ptr failure) { failures.push_back(failure); });
}

TestEngine::TestEngine(const Json& document)
    : TestEngine()
{
    // The delegated constructor has already subscribed, so a notice raised by loading counts too;
    // tests compare changed with an earlier reading.
    session->New(document, false);
}

// Gives a copy, or a null Json when no element has the id, which is how tests see that an element
// is gone.
Json TestEngine::ElementOf(int n) const
{
    for (const Json& element : engine.Elements()) {
        if (element["id"] == Guid(n)) {
            return element;
        }
    }
    return nullptr;
}

std::vector<std::string> TestEngine::ElementIds() const
{
    return engine.Elements().Ids();
}

std::vector<std::string> TestEngine::SelectedIds() const
{
    return engine.Selection().Ids();
}

std::vector<std::string> Ids(std::initializer_list<int> numbers)
{
    std::vector<std::string> ids;
    for (const int n : numbers) {
        ids.push_back(Guid(n));
    }
    return ids;
}

}
