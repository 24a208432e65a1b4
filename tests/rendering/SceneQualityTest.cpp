// The scene of the barcode checks (the label as designed, never mirrored or inverted) and the checks run over it.
#include "SceneConstructionTestSupport.h"

#include "barcode/quality/VisibleContentProbe.h"
#include "rendering/ink/SceneGeometry.h"
#include "rendering/ink/SceneQuality.h"
#include "rendering/ink/VisibleInk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ConstructionTests;
using Orvane::Rendering::SceneGeometry;
using Orvane::Rendering::SceneQuality;
using Orvane::Rendering::VisibleInk;

// Answers the checks' question from one scene, as the application's probe does.
class SceneInk final : public Orvane::Barcode::VisibleContentProbe {
public:
    // Keeps a reference only, so the scene must outlive the probe; the tests hold it in a named
    // variable for that reason.
    explicit SceneInk(const Tamsel::Scene& scene) : scene_(scene) {}

    bool HasVisibleContent(const Json& element, std::span<const Tamsel::BarcodePoint> polygon,
        const std::optional<std::string>& coveringId) const override
    {
        return VisibleInk::HasVisibleContent(scene_, element, polygon, coveringId);
    }

private:
    const Tamsel::Scene& scene_;
};

// Returns the kind unchanged, so the checks need no table of display names here.
std::string Title(std::string_view kind) { return std::string(kind); }

// Filled and without a stroke, so the ink ends at the frame given and the tests can place it to
// fractions of a millimetre.
Json Box(int n, double x, double y, double width, double height)
{
    Json element = Element(n, "rectangle", x, y, width, height);
    element["fill"] = Colour(0, 0, 0, 1);
    element["fillEnabled"] = true;
    element["strokeEnabled"] = false;
    return element;
}

class SceneQualityTest : public ConstructionTest {
protected:
    // A factory rather than one budget: each call makes a new log, so no charges carry over from
    // one build to the next.
    SceneConstruction::BudgetFactory budgets = [] { return std::make_unique<ChargeLog>(); };

    std::unique_ptr<Tamsel::Scene> Visible(const Json& document)
    {
        return SceneQuality::BuildVisibleScene(document, *session, budgets, budgets, LayoutMetrics).Scene;
    }

    std::vector<Tamsel::BarcodeIssue> Issues(const Json& document, const Orvane::Barcode::VisibleContentProbe* probe)
    {
        // The probe may be null, which the checks report as an issue of its own. The factory is
        // passed along because the checks are run with budgets too.
        return SceneQuality::Issues(document, 300, *engine, probe, Title, budgets);
    }

    // A Code 128 symbol on the left of a 100 × 40 mm label, and where its bars' ink lies.
    Json Barcode() { return BarcodeElement(1, "code128", "ABC123", 10, 10, 40, 20); }
    Orvane::Core::MmRect BarInk(const Json& document)
    {
        const auto scene = Visible(document);
        // Looks up element 1, so the document must hold the barcode under that number. Without
        // visible ink value() throws and the test fails.
        return SceneGeometry::VisibleBounds(scene.get(), Guid(1)).value();
    }

    // Keeps the issues of two rules, each as code and level such as "overlap error", in the order
    // they came. Issues of other rules are dropped, so an expected empty list means no overlap
    // finding, not a barcode without remarks.
    static std::vector<std::string> OverlapLevels(const std::vector<Tamsel::BarcodeIssue>& issues)
    {
        std::vector<std::string> levels;
        for (const Tamsel::BarcodeIssue& issue : issues) {
            if (issue.Rule() == Tamsel::BarcodeRuleKind::Overlap
                || issue.Rule() == Tamsel::BarcodeRuleKind::GeometryUnavailable) {
                levels.push_back(issue.Code() + " " + issue.Level());
            }
        }
        return levels;
    }
};

TEST_F(SceneQualityTest, OutputTransformsAreSwitchedOffOnACopy)
{
    Json plain
        = With(Document(100, 40), {Barcode(), Box(2, 70, 5, 20, 10), TextElement(3, "Справа", 60, 25, 30, 8)});
    plain["mirrorsOutput"] = false;
    plain["invertsOutput"] = false;
    const auto designed = Visible(plain);
    // The pair with both flags off is left out, since that is the plain document the others are
    // compared with.
    const std::vector<std::pair<bool, bool>> rows {{true, false}, {false, true}, {true, true}};
    for (const auto& [mirrors, inverts] : rows) {
        SCOPED_TRACE(testing::Message() << "mirrors " << mirrors << ", inverts " << inverts);
        Json document = plain;
        document["mirrorsOutput"] = mirrors;
        document["invertsOutput"] = inverts;
        const Json before = document;
        const auto printed = Build(document).Scene;
        // Guards the check that follows: if the flags did not change the printout, an equal digest
        // of the visible scene would prove nothing.
        ASSERT_NE(printed->Digest(), designed->Digest()) << "the printout differs";

        const auto visible = Visible(document);
        EXPECT_EQ(visible->Digest(), designed->Digest());
        EXPECT_EQ(document, before) << "the caller's document keeps its flags";
    }
}

TEST_F(SceneQualityTest, ObjectsOverTheBarsOrInTheQuietZoneAreFound)
{
    const Json label = With(Document(100, 40), {Barcode()});
    // The bars are measured on a label that holds nothing else. Boxes are then placed relative to
    // this ink rather than to the 40 mm frame, which need not be filled by bars to its edges.
    const Orvane::Core::MmRect bars = BarInk(label);
    const double middle = bars.y + bars.height / 2;
    struct Row {
        const char* Name;
        std::vector<Json> Elements;
        std::vector<std::string> Expected;
    };
    // The quiet zone box starts 0.5 mm to the right of the last ink and is 0.5 mm wide, so it
    // touches no bar and gives a warning, not an error. The plate spans 5 to 55 mm across and 5 to
    // 35 mm down, around the whole frame of 10 to 50 by 10 to 30.
    const Row rows[] = {
        {"alone", {Barcode()}, {}},
        {"a box over the bars", {Barcode(), Box(2, bars.x + 5, middle - 1, 3, 2)}, {"overlap error"}},
        {"a box in the quiet zone", {Barcode(), Box(2, bars.x + bars.width + 0.5, middle - 1, 0.5, 2)},
            {"overlap warning"}},
        {"a box far away", {Barcode(), Box(2, 80, 5, 10, 10)}, {}},
        // Drawn first, the plate lies under the bars; its ink between them still shows.
        {"a plate under the barcode", {Box(2, 5, 5, 50, 30), Barcode()}, {"overlap error"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const Json document = With(Document(100, 40), row.Elements);
        const auto scene = Visible(document);
        const SceneInk probe(*scene);
        EXPECT_EQ(OverlapLevels(Issues(document, &probe)), row.Expected);
    }
}

TEST_F(SceneQualityTest, MirroredLabelsAreCheckedWhereTheDesignPutsTheirMarks)
{
    const Json label = With(Document(100, 40), {Barcode()});
    const Orvane::Core::MmRect bars = BarInk(label);
    // The box is placed in design coordinates over the unmirrored bars, and the flag is set
    // afterwards.
    Json document = With(Document(100, 40), {Barcode(), Box(2, bars.x + 5, bars.y + bars.height / 2 - 1, 3, 2)});
    document["mirrorsOutput"] = true;

    const auto visible = Visible(document);
    const SceneInk visibleInk(*visible);
    EXPECT_EQ(OverlapLevels(Issues(document, &visibleInk)), std::vector<std::string> {"overlap error"});

    // The printout's marks are mirrored away from the ink boxes, which stay where the design has them.
    const auto printed = Build(document).Scene;
    const SceneInk printedInk(*printed);
    // The document and its ink boxes are the same as above and only the probe's scene differs, so
    // the missing overlap shows that the answer depends on which scene the probe looks at.
    EXPECT_EQ(OverlapLevels(Issues(document, &printedInk)), std::vector<std::string> {});
}

TEST_F(SceneQualityTest, WithoutAProbeOverlapsCannotBeChecked)
{
    // The box stands where a probe finds nothing to report, so the error comes from the missing
    // probe and not from the layout.
    const Json document = With(Document(100, 40), {Barcode(), Box(2, 80, 5, 10, 10)});
    EXPECT_EQ(OverlapLevels(Issues(document, nullptr)), std::vector<std::string> {"geometryUnavailable error"});
}

TEST_F(SceneQualityTest, ConstructionErrorsPassOn)
{
    Json document = With(Document(100, 40), {Barcode()});
    document["mirrorsOutput"] = true;
    // Puts a string where a number belongs. With mirroring on as well, the failure has to come
    // through the path that switches the output flags off.
    document["ziver"]["widthMM"] = "wide";
    EXPECT_ANY_THROW(Visible(document));
}

}
