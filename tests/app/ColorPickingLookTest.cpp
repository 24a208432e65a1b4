// The colour-picking pieces together in each theme, saved as pictures under ZQ_LOOK_FOLDER for
// looking at: the preset chips, the wheel at two brightnesses, the brightness slider and a row of
// saved colours.
#include "LookSupport.h"
#include "ProgramLookFixture.h"

#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"
#include "toolkit/colours/ColorChip.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/colours/MyColorStore.h"
#include "toolkit/colours/PaletteSlider.h"
#include "toolkit/colours/ProductColorWheel.h"
#include "toolkit/layouts/StackLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace ColorPickingLookTesting {

using namespace Tamsel;

class ColorPickingLookTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    const TempFolder folder {
        Paths::At("runtime/colour-look-tests/" + Orvane::Core::GuidText::NewCompact()),
        {Paths::At("runtime/colour-look-tests")}};
};

TEST_F(ColorPickingLookTest, ThePickerPiecesInEachTheme)
{
    MyColorStore saved(folder.Path("my-colors.json"));
    for (const ColorFractions& color : std::vector<ColorFractions> {
             {0.9, 0.1, 0.3, 1}, {0.1, 0.6, 0.4, 1}, {1, 0.8, 0, 0.5}, {0.2, 0.2, 0.8, 0.25}}) {
        saved.Add(color);
    }
    window.resize(460, 420);
    auto* column = StackLayout(&window, QMargins(16, 16, 16, 16), 10);
    column->addWidget(ColorChip::Presets([](const ColorFractions&) {}, &window));
    auto* wheels = new QHBoxLayout;
    const auto accept = [](const ColorFractions&) { return true; };
    auto* bright = new ProductColorWheel(context, accept, {0.18, 0.48, 0.95, 1}, &window);
    auto* dim = new ProductColorWheel(context, accept, {0.5, 0.25, 0.25, 1}, &window);
    wheels->addWidget(bright);
    wheels->addWidget(dim);
    column->addLayout(wheels);
    auto* slider = new PaletteSlider(context, "look.brightness", &window);
    slider->SetFraction(0.7);
    column->addWidget(slider);
    auto* mine = new QHBoxLayout;
    mine->setSpacing(6);
    for (const ColorFractions& color : saved.Colors()) {
        auto* chip = new ColorChip("Мой цвет", color, [] {}, &window);
        chip->setFixedSize(26, 26);
        mine->addWidget(chip);
    }
    mine->addStretch();
    column->addLayout(mine);

    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        QPalette backdrop = window.palette();
        backdrop.setColor(QPalette::Window, QColor(QString::fromStdString(DesignTokens::Hex("Panel", theme))));
        window.setPalette(backdrop);
        window.setAutoFillBackground(true);
        Theme(theme);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        slider->setFocus();
        QCoreApplication::processEvents();
        const QImage picture = window.grab().toImage();
        LookSupport::Look(picture, QString("colour-picking-") + theme);
        // Three times as large, as on a dense screen: the rims, rings and squares up close.
        QImage dense(window.size() * 3, QImage::Format_ARGB32_Premultiplied);
        dense.setDevicePixelRatio(3);
        window.render(&dense);
        LookSupport::Look(dense, QString("colour-picking-dense-") + theme);

        // The bright wheel: red at the right of its circle, cyan at the left, white in the middle.
        const QRectF circle = bright->Circle().translated(bright->pos());
        const auto pixel = [&picture](QPointF at) { return picture.pixelColor(at.toPoint()); };
        const QColor red = pixel({circle.right() - 4, circle.center().y()});
        EXPECT_GT(red.red(), 240);
        EXPECT_LT(red.green(), 40);
        const QColor cyan = pixel({circle.left() + 4, circle.center().y()});
        EXPECT_LT(cyan.red(), 40);
        EXPECT_GT(cyan.blue(), 240);
        // The dim wheel is drawn at its own brightness.
        const QRectF dimCircle = dim->Circle().translated(dim->pos());
        EXPECT_NEAR(pixel({dimCircle.right() - 4, dimCircle.center().y()}).red(), 128, 6);
    }
}

}
