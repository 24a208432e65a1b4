// Whole barcode elements kept by the text engine: a label built from them must be the label a fresh
// engine builds, with the same charges, caption budgets and traces, and the cache stays bounded.
#include "SceneConstructionLabels.h"

#include "core/document/DocumentValues.h"
#include "rendering/session/TextShaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using ConstructionTests::Json;
using Orvane::Rendering::SceneConstruction;

// A budget that adds its charges, in the ChargeLog form, to its own list among `lists`.
class KeptCharges final : public Tamsel::ITextBudget {
public:
    explicit KeptCharges(std::vector<std::vector<std::int64_t>>& lists)
        : lists_(lists)
        , index_(lists.size())
    {
        lists.emplace_back();
    }
    void Reserve(std::int64_t bytes) override { lists_[index_].push_back(bytes); }
    void Path(const Orvane::Rendering::Geometry::Path& path) override
    {
        lists_[index_].push_back(~std::int64_t{Tamsel::BudgetPointCount(path)});
    }
    void ReplayPath(std::int32_t pointCount) override { lists_[index_].push_back(~std::int64_t{pointCount}); }

private:
    std::vector<std::vector<std::int64_t>>& lists_;
    std::size_t index_;
};

// Everything one construction shows of itself.
struct Built {
    std::vector<std::vector<std::int64_t>> sceneCharges;
    std::vector<std::vector<std::int64_t>> captionCharges;
    std::vector<std::string> traced;
    std::unique_ptr<Tamsel::Scene> scene;
};

Built Build(const Json& document, Orvane::Rendering::RenderingSession& session,
            const SceneConstruction::MetricsFunction& metrics = ConstructionTests::LayoutMetrics)
{
    Built built;
    KeptCharges budget(built.sceneCharges);
    auto result = SceneConstruction::Build(
        document, session, Tamsel::TextShaper::CreateBudget,
        [&built] { return std::make_unique<KeptCharges>(built.captionCharges); }, metrics,
        [&built](std::string_view what) { built.traced.emplace_back(what); }, &budget);
    EXPECT_TRUE(result.SkippedBarcodes.empty());
    built.scene = std::move(result.Scene);
    return built;
}

void ExpectSame(const Built& actual, const Built& expected)
{
    EXPECT_EQ(actual.scene->Digest(), expected.scene->Digest());
    ASSERT_EQ(actual.scene->Paths()->size(), expected.scene->Paths()->size());
    for (std::size_t i = 0; i < expected.scene->Paths()->size(); ++i) {
        EXPECT_EQ((*actual.scene->Paths())[i].ToString(), (*expected.scene->Paths())[i].ToString()) << i;
    }
    // Records compare their rectangle lists by identity; their text shows every value.
    ASSERT_EQ(actual.scene->Codes()->size(), expected.scene->Codes()->size());
    for (std::size_t i = 0; i < expected.scene->Codes()->size(); ++i) {
        EXPECT_EQ((*actual.scene->Codes())[i].ToString(), (*expected.scene->Codes())[i].ToString()) << i;
        EXPECT_EQ(*(*actual.scene->Codes())[i].Rects(), *(*expected.scene->Codes())[i].Rects()) << i;
    }
    EXPECT_EQ(*actual.scene->InkBoxes(), *expected.scene->InkBoxes());
    EXPECT_EQ(actual.sceneCharges, expected.sceneCharges);
    EXPECT_EQ(actual.captionCharges, expected.captionCharges);
    EXPECT_EQ(actual.traced, expected.traced);
}

bool IsBarcodePath(const Tamsel::ScenePath& path)
{
    const auto& kinds = Orvane::Core::DocumentValues::BarcodeKinds;
    return std::find(kinds.begin(), kinds.end(), path.Kind) != kinds.end();
}

Json WithCode(Json document, std::size_t index, const std::string& code)
{
    document["elements"][index]["barcodeValue"] = code;
    return document;
}

class BarcodeElementCache : public ::testing::Test {
protected:
    BarcodeElementCache() { ConstructionTests::InstallShippedPolicy(); }
};

// The product label (EAN-13 with retail digit groups, GS1 DataMatrix without caption) and the
// shipping label (SSCC with a text caption), each built again after another code in between.
TEST_F(BarcodeElementCache, LabelBuiltAgainIsTheLabelOfAFreshEngine)
{
    struct Case {
        const char* name;
        Json document;
        std::size_t code;
        const char* otherCode;
    };
    const Case cases[] = {
        {"product", ConstructionTests::Labels::Product(), 6, "4607001234579"},
        {"shipping", ConstructionTests::Labels::Shipping(), 7, "376104250021234576"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Tamsel::TextShaper warm;
        const Built first = Build(row.document, warm.Session());
        Build(WithCode(row.document, row.code, row.otherCode), warm.Session());
        const Built again = Build(row.document, warm.Session());
        Tamsel::TextShaper fresh;
        ExpectSame(again, Build(row.document, fresh.Session()));
        EXPECT_GT(warm.Engine().BarcodeCacheCount(), 0u);

        // The bars and captions of both warm scenes share the outlines read once.
        std::size_t shared = 0;
        for (std::size_t i = 0; i < first.scene->Paths()->size(); ++i) {
            const Tamsel::ScenePath& path = (*again.scene->Paths())[i];
            if (IsBarcodePath(path)) {
                EXPECT_EQ(path.Outline(), (*first.scene->Paths())[i].Outline()) << i;
                ++shared;
            }
        }
        EXPECT_GT(shared, 0u);
    }
}

// The policy may place the same symbol elsewhere: new metrics build the element again.
TEST_F(BarcodeElementCache, NewMetricsBuildTheElementAgain)
{
    double shift = 0;
    const SceneConstruction::MetricsFunction metrics = [&shift](const Json& element, const Tamsel::BarcodeRecord& record,
                                                                 const Tamsel::CaptionGeometry& caption) {
        return ConstructionTests::LayoutMetrics(element, record, caption).With([&shift](auto& fields) {
            fields.OriginX += shift;
        });
    };
    const Json document = ConstructionTests::Labels::Product();
    Tamsel::TextShaper warm;
    const Built before = Build(document, warm.Session(), metrics);
    shift = 1.5;
    const Built moved = Build(document, warm.Session(), metrics);
    Tamsel::TextShaper fresh;
    ExpectSame(moved, Build(document, fresh.Session(), metrics));
    EXPECT_NE(moved.scene->Digest(), before.scene->Digest());
}

// A budget that refuses part-way through a cached element refuses at the same charge as building it.
TEST_F(BarcodeElementCache, RefusedReplayFailsWhereBuildingFails)
{
    const Json document = ConstructionTests::Labels::Product();
    Tamsel::TextShaper warm;
    const Built whole = Build(document, warm.Session());
    const std::size_t total = whole.sceneCharges.front().size();
    for (const std::size_t refuseAfter : {total - 1, total - 40}) {
        SCOPED_TRACE(refuseAfter);
        const auto failure = [&document, refuseAfter](Orvane::Rendering::RenderingSession& session) {
            ConstructionTests::ChargeLog budget;
            budget.refuseAfter = refuseAfter;
            try {
                SceneConstruction::Build(document, session, Tamsel::TextShaper::CreateBudget,
                                         Tamsel::TextShaper::CreateBudget, ConstructionTests::LayoutMetrics, {},
                                         &budget);
            } catch (const Tamsel::TamselError& error) {
                return error.Code() + " after " + std::to_string(budget.charges.size());
            }
            return std::string("no failure");
        };
        Tamsel::TextShaper fresh;
        EXPECT_EQ(failure(warm.Session()), failure(fresh.Session()));
    }
}

}
