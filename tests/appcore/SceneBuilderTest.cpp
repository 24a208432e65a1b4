// Label scenes as the application builds them: filled from the print clock and the counter file,
// refused for printing while a marking code is unfixed or a shown barcode would be missing.
#include "BarcodePreflightTestSupport.h"

#include "appcore/printing/PrintClock.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/document/DocumentFields.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "rendering/scene/model/OperationBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace PreflightTests;
using namespace std::chrono;
using Orvane::Core::DocumentFields;
using Tamsel::SceneBuilder;

// Compares scenes by their digests: a label built by SceneBuilder must match one composed from the
// same document with its fields already resolved. The fixture puts a fixed time into the
// process-wide print clock and gives the tests one counter file, so both sides of a comparison see
// the same time and counter. A test that needs a stored value writes the file before it builds;
// without the file the counter's own start applies. Refusals are checked through the code of the
// thrown TamselError, because Build and BuildForPrint treat the same label differently.
class FixedTime final : public Tamsel::TimeProvider {
public:
    system_clock::time_point UtcNow() const override { return sys_days{2025y / March / 1} + 9h; }
    seconds LocalOffset(system_clock::time_point) const override { return 3h; }
};

const char* const SceneCounterId = "44444444-4444-4444-8444-444444444444";

Json SceneCounter()
{
    return {{"id", SceneCounterId}, {"name", "Номер"}, {"kind", "counter"}, {"start", 7}, {"step", 1}, {"digits", 4}};
}

// Code 128C takes only an even count of digits: the start "0007" encodes, a stored 12345 does not.
DocumentPtr NumberedLabel()
{
    Json code = Barcode(1, "code128C", "0007", 10, 10, 0.5);
    // The token takes the place of the fixed value, so the counter decides whether the barcode
    // encodes.
    code["barcodeValue"] = "{Номер}";
    return Shared(Label({code, Text(2, "Номер", "№ {Номер}", 10, 40, 40, 8)}, Json::array({SceneCounter()})));
}

class SceneBuilderTest : public testing::Test {
protected:
    SceneBuilderTest() { DataHome(); }
    void SetUp() override { Tamsel::PrintClock::Replace(std::make_shared<FixedTime>()); }
    // Runs after a failed assertion too, so neither the fixed time nor a stored counter reaches
    // the next test; removing a file that was never written is no error.
    void TearDown() override
    {
        Tamsel::PrintClock::Replace(nullptr);
        std::filesystem::remove(CounterFile());
    }

    static std::string CounterFile() { return Tamsel::Paths::At("runtime/profile/field-counters.json"); }
    static void StoreCounter(long long next)
    {
        std::filesystem::create_directories(std::filesystem::path(CounterFile()).parent_path());
        // The temporary stream closes at the end of the statement, so the whole text is written
        // out before the next build reads it.
        std::ofstream(CounterFile()) << R"({"version":1,"counters":{")" << SceneCounterId << R"(":)" << next << "}}";
    }

    // Gives the expected side of a comparison: Compose takes the document as it is and fills no
    // fields, so a caller resolves them first.
    std::string ComposedDigest(const Json& document)
    {
        return SceneBuilder::Compose(document, &shaper).Scene->Digest();
    }

    static DocumentFields::Time Now() { return Tamsel::PrintClock::Now(); }

    Tamsel::TextShaper shaper;
};

TEST_F(SceneBuilderTest, FieldsAreFilledFromTheClockAndTheCounterFileAtEachBuild)
{
    const DocumentPtr label = NumberedLabel();
    const std::string fromStart = SceneBuilder::Build(label, &shaper)->Digest();
    // No counter file exists yet, so the build must agree with the start resolver: 7 in four
    // digits, 0007.
    EXPECT_EQ(fromStart, ComposedDigest(*DocumentFields::Resolve(label, Now(), DocumentFields::Start)));
    EXPECT_NE(fromStart, ComposedDigest(*label)) << "the tokens themselves are never drawn";

    StoreCounter(12);
    const std::string stored = SceneBuilder::Build(label, &shaper)->Digest();
    EXPECT_NE(stored, fromStart);
    EXPECT_EQ(stored, ComposedDigest(*DocumentFields::Resolve(label, Now(), [](const Json&) { return 12; })));
    // Build has already run with 12 and the print still gets 12: a build reads the counter without
    // advancing it.
    EXPECT_EQ(SceneBuilder::BuildForPrint(label, &shaper)->Digest(), stored);
}

TEST_F(SceneBuilderTest, PrintingRefusesABarcodeThePreviewLeavesOut)
{
    StoreCounter(12345);
    const DocumentPtr label = NumberedLabel();
    const Json resolved = *DocumentFields::Resolve(label, Now(), [](const Json&) { return 12345; });
    const auto composed = SceneBuilder::Compose(resolved, &shaper);
    ASSERT_EQ(composed.SkippedBarcodes.size(), 1u);

    EXPECT_EQ(SceneBuilder::Build(label, &shaper)->Digest(), composed.Scene->Digest());
    try {
        SceneBuilder::BuildForPrint(label, &shaper);
        FAIL() << "printed without its barcode";
    } catch (const Tamsel::TamselError& error) {
        // The refusal has to name the same code and field that Compose recorded for the skipped
        // barcode.
        EXPECT_EQ(error.Code(), composed.SkippedBarcodes.front().Error.Code());
        EXPECT_EQ(error.Field(), composed.SkippedBarcodes.front().Error.Field());
    }
}

TEST_F(SceneBuilderTest, PrintingRefusesAnUnfixedMarkingCodeThatThePreviewShowsAsASample)
{
    const Json honest = {{"id", "66666666-6666-4666-8666-666666666666"}, {"name", "Код"}, {"kind", "honestSign"},
        {"gtin", "04607004650642"}, {"remark", true}};
    Json matrix = Barcode(1, "gs1DataMatrix", "0104607004650642215Mq7T", 10, 10, 0.5);
    matrix["barcodeValue"] = "{Код}";
    const DocumentPtr label = Shared(Label({matrix}, Json::array({honest})));

    EXPECT_FALSE(SceneBuilder::Build(label, &shaper)->Digest().empty());
    try {
        SceneBuilder::BuildForPrint(label, &shaper);
        FAIL() << "printed a sample marking code";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "HONEST_SIGN_UNFIXED");
    }
}

TEST_F(SceneBuilderTest, WithoutAShaperFramesStayAsAuthoredAndATemporaryShaperConstructs)
{
    // No tokens here, so the two digests can differ only through the shaper.
    const DocumentPtr plain = Shared(Label({Code128(1, 10, 10), Text(2, "Цена", "89,90 ₽", 10, 40, 30, 8)}));
    EXPECT_EQ(SceneBuilder::Build(plain, nullptr)->Digest(), SceneBuilder::Build(plain, &shaper)->Digest());
}

TEST_F(SceneBuilderTest, AGivenBudgetIsChargedAndItsCapStopsTheBuild)
{
    const DocumentPtr label = NumberedLabel();
    Tamsel::OperationBudget budget;
    SceneBuilder::Build(label, &shaper, {}, &budget);
    EXPECT_GT(budget.Accounting().Reserved(), 0);

    Tamsel::OperationBudget spent;
    // Leaves 16 bytes of the 128 MiB, less than the label's build reserves.
    spent.Reserve(128LL * 1024 * 1024 - 16);
    try {
        SceneBuilder::Build(label, &shaper, {}, &spent);
        FAIL() << "built past the cap";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "OPERATION_STAGING_CAP");
    }
}

TEST_F(SceneBuilderTest, AnInvalidDocumentFailsWhetherOrNotAnythingWasFilled)
{
    for (const bool withVariables : {false, true}) {
        SCOPED_TRACE(withVariables);
        Json broken = withVariables ? *NumberedLabel() : Label({Code128(1, 10, 10)});
        // A text where a number belongs; the label without variables must fail just as the one
        // whose fields are filled first.
        broken["ziver"]["widthMM"] = "wide";
        EXPECT_ANY_THROW(SceneBuilder::Build(Shared(broken), &shaper));
    }
}

}
