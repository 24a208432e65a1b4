// Placing each label of a sheet into its cell through the page composer.
#include "print/sheets/SheetSceneBuilder.h"

#include "core/json/ValueRules.h"
#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "print/sheets/PlacementKey.h"
#include "rendering/composer/SceneComposer.h"
#include "sheet/Composition.h"
#include "sheet/CompositionReads.h"
#include "sheet/SheetLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Orvane::Print {

namespace {

using Core::Json;
using Core::PointsPerMM;
using Core::ValueRules;
using SheetComposition::SheetLayout;
namespace Reads = SheetComposition::CompositionReads;

// The number under the key, or the fallback when the key is absent or null.
double NumberOr(const Json& placement, const char* key, double fallback)
{
    return Reads::NonNull(placement, key) != nullptr ? ValueRules::N(placement, key) : fallback;
}

// Turns are truncated; only their remainder of a whole turn matters, which also keeps any finite
// number inside 32 bits.
std::int32_t QuarterTurns(double value)
{
    // The remainder keeps the sign, so results run from -3 to 3: 5.7 gives 1 and -5 gives -1.
    // Tests for an odd turn must therefore compare with 0, not with 1.
    return static_cast<std::int32_t>(std::fmod(std::trunc(value), 4.0));
}

// Outlines every cell of the grid, filled or not: 3 columns and 4 rows give the indices 0 to 11.
void AddCutBorders(const Json& sheet, Rendering::SceneComposer& composer)
{
    composer.BeginCutBorders();
    const std::int32_t cells = SheetLayout::Columns(sheet) * SheetLayout::Rows(sheet);
    for (std::int32_t index = 0; index < cells; ++index) {
        const Core::MmRect cell = SheetLayout::Cell(sheet, index);
        composer.AddCutBorder(
            cell.x * PointsPerMM, cell.y * PointsPerMM, cell.width * PointsPerMM, cell.height * PointsPerMM);
    }
}

// Fetches the scene of one label, accounts for it, settles its turn and scale, and appends it at
// the centre of the cell that the key names. A failure at any step leaves through an exception and
// so ends the whole build; the scene is then released by its unique_ptr.
void Place(const Json& sheet, const std::string& key, const Json& placement,
    const SheetSceneBuilder::LabelSceneFunction& labelScene, Rendering::SceneComposer& composer)
{
    const std::unique_ptr<Tamsel::Scene> scene = labelScene(Reads::At(placement, "document"));
    if (scene == nullptr) {
        throw Tamsel::InvalidOperationError("the label scene function gave no scene");
    }
    composer.AccountSource(*scene);

    const Core::MmRect cell = SheetLayout::Cell(sheet, PlacementKey::Parse(key));
    // A size stored with the placement wins over the scene's own, which is converted from points
    // to millimetres. It steers the automatic turn and the contentScale target, while the final
    // scale still divides by the scene's real size.
    const double sourceWidth = NumberOr(placement, "sourceWidthMM", scene->WidthPt() / PointsPerMM);
    const double sourceHeight = NumberOr(placement, "sourceHeightMM", scene->HeightPt() / PointsPerMM);

    // Three sources in rising priority: the automatic choice, the resolved turn, the manual turn.
    // A stored 0 counts as present, so a manual 0 overrides a resolved 1.
    std::int32_t turns
        = SheetComposition::Composition::AutoTurns(sourceWidth, sourceHeight, cell.width, cell.height) ? 1 : 0;
    if (Reads::NonNull(placement, "resolvedRotationQuarterTurns") != nullptr) {
        turns = QuarterTurns(ValueRules::N(placement, "resolvedRotationQuarterTurns"));
    }
    if (Reads::NonNull(placement, "manualRotationQuarterTurns") != nullptr) {
        turns = QuarterTurns(ValueRules::N(placement, "manualRotationQuarterTurns"));
    }

    double targetWidth = cell.width * PointsPerMM;
    double targetHeight = cell.height * PointsPerMM;
    // With contentScale the target comes from the label alone and the cell no longer limits it: 50
    // × 30 mm at 0.5 aims at 25 × 15 mm. It is measured along the label's own sides, so an odd
    // turn needs no swap here.
    if (Reads::NonNull(placement, "contentScale") != nullptr) {
        const double contentScale = ValueRules::N(placement, "contentScale");
        targetWidth = sourceWidth * PointsPerMM * contentScale;
        targetHeight = sourceHeight * PointsPerMM * contentScale;
    } else if (turns % 2 != 0) {
        // The target is compared with the unturned scene, so an odd turn swaps the cell's sides. A
        // label of 80 × 20 mm turned into a 40 × 100 mm cell gets min(100 / 80, 40 / 20) = 1.25;
        // without the swap it would shrink to 0.5.
        std::swap(targetWidth, targetHeight);
    }
    // There is no upper limit of 1, so a small label is enlarged until it meets the nearer side of
    // its target.
    const double scale = std::min(targetWidth / scene->WidthPt(), targetHeight / scene->HeightPt());

    composer.Append(*scene, ValueRules::S(placement, "id"), scale, (cell.x + 0.5 * cell.width) * PointsPerMM,
        (cell.y + 0.5 * cell.height) * PointsPerMM, turns, false);
    // Only one label's pictures are held at a time.
    scene->Dispose();
}

}

// Sizes the composer from the sheet's page, converted to points, then adds the cut borders ahead
// of the labels and completes the scene under the digest of the sheet. The label scene function is
// called once per placement, so it must cope with being asked again for the same document.
std::unique_ptr<Tamsel::Scene> SheetSceneBuilder::Build(
    const Json& sheet, const LabelSceneFunction& labelScene, Tamsel::IRasterBudget& budget, bool withSheetPaper)
{
    const SheetComposition::PageSize page = SheetLayout::Page(sheet);
    // Disposed on every path by its destructor, with whatever it holds.
    Rendering::SceneComposer composer(page.width * PointsPerMM, page.height * PointsPerMM, withSheetPaper, budget);

    // An absent or null flag means no cut borders.
    const Json* cutBorder = Reads::NonNull(sheet, "printsCutBorder");
    if (cutBorder != nullptr && Reads::Boolean(*cutBorder)) {
        AddCutBorders(sheet, composer);
    }
    for (const auto& [key, placement] : Reads::Object(Reads::At(sheet, "placements")).items()) {
        Place(sheet, key, placement, labelScene, composer);
    }
    return composer.Complete(ValueRules::Digest(sheet));
}

}
