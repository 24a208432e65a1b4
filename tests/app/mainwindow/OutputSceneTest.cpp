// The scene of a label as it prints: snapped to printer dots only at a resolution, and refused
// whole when a visible barcode's value does not encode, while a hidden one does not matter.
#include "appcore/scenes/SceneBuilder.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "mainwindow/output/OutputScene.h"
#include "rendering/session/TextShaper.h"
#include "support/EditorLabels.h"
#include "support/ShippedPolicy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Orvane::Core::Json;
using Tamsel::OutputScene;

// A QR code of 20.3 mm, which whole printer dots per module at 203 dpi do not give back, and an
// EAN-13 with the given value, hidden or not.
std::shared_ptr<const Json> OutputSceneLabel(const std::string& eanValue, bool eanHidden)
{
    Json qr = TestSupport::Barcode(1, "qr", 2, 2, 20.3, 20.3);
    Json ean = TestSupport::Barcode(2, "ean13", 26, 2, 30, 20);
    ean["barcodeValue"] = eanValue;
    ean["hidden"] = eanHidden;
    return std::make_shared<const Json>(TestSupport::Label(58, 40, {qr, ean}));
}

double QrInkWidth(const Tamsel::Scene& scene) { return scene.InkBoxes()->at(TestSupport::Guid(1)).W; }

TEST(OutputSceneTest, SnapsOnlyAtAResolutionAndRefusesAVisibleBarcodeLeftOut)
{
    TestSupport::InstallShippedPolicy();
    Tamsel::TextShaper shaper;
    const auto good = OutputSceneLabel("4607012345677", false);
    const std::unique_ptr<Tamsel::Scene> unsnapped = Tamsel::SceneBuilder::BuildForPrint(good, &shaper);

    const struct {
        std::shared_ptr<const Json> Document;
        int Dpi;
        bool Refused;
        bool Snapped;
    } cases[] = {
        {good, 0, false, false},
        {good, -1, false, false},
        {good, 203, false, true},
        {OutputSceneLabel("12AB", false), 0, true, false},
        {OutputSceneLabel("12AB", false), 300, true, false},
        // Hidden, its bars would not print anyway.
        {OutputSceneLabel("12AB", true), 0, false, false},
        {OutputSceneLabel("12AB", true), 203, false, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const auto& row = cases[i];
        if (row.Refused) {
            try {
                OutputScene::Build(row.Document, row.Dpi, &shaper);
                ADD_FAILURE() << "built";
            } catch (const Tamsel::InvalidDataError& failure) {
                EXPECT_EQ(failure.what(), OutputScene::UnencodableMessage);
            }
            continue;
        }
        const std::unique_ptr<Tamsel::Scene> scene = OutputScene::Build(row.Document, row.Dpi, &shaper);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(QrInkWidth(*scene) != QrInkWidth(*unsnapped), row.Snapped) << QrInkWidth(*scene);
    }
}

}
