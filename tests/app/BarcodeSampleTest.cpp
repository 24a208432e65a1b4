// The barcode value editor's sample, drawn offscreen: the symbol on a card, or the error look.
#include "authoring/BarcodeSample.h"

#include "toolkit/colours/DesignTokens.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tamsel::BarcodeRecord;
using Tamsel::BarcodeSample;
using Tamsel::VectorRect;

// A control of 240 × 140 puts the 180 × 90 card at (30, 25).
constexpr int ControlWidth = 240;
constexpr int ControlHeight = 140;

BarcodeRecord Record(float engineWidth, float engineHeight, std::vector<VectorRect> rects)
{
    BarcodeRecord::Fields fields;
    fields.Kind = "qr";
    fields.EngineWidth = engineWidth;
    fields.EngineHeight = engineHeight;
    fields.Rects = std::make_shared<const std::vector<VectorRect>>(std::move(rects));
    return BarcodeRecord(std::move(fields));
}

QImage Drawn(BarcodeSample& sample)
{
    sample.resize(ControlWidth, ControlHeight);
    return sample.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor Token(const char* token, const char* mode)
{
    return QColor(QString::fromStdString(Tamsel::DesignTokens::Hex(token, mode)));
}

TEST(BarcodeSampleTest, ModeIsDarkOnlyForExactlyDark)
{
    std::string theme;
    BarcodeSample sample([&theme] { return theme; });
    for (const auto& [name, mode] : std::vector<std::pair<std::string, std::string>>{
             {"Dark", "Dark"}, {"Light", "Light"}, {"Gray", "Light"}, {"dark", "Light"}, {"", "Light"}}) {
        theme = name;
        EXPECT_EQ(sample.Mode(), mode) << name;
    }
}

TEST(BarcodeSampleTest, ARecordIsDrawnScaledAndCentredOnAWhiteCard)
{
    BarcodeSample sample([] { return std::string("Light"); });
    // A square symbol with its left half dark: the inner card of 156 × 66 scales it by 6.6 to 66 × 66,
    // centred at x 87 to 153, y 37 to 103.
    sample.SetRecord(Record(10, 10, {VectorRect(0, 0, 5, 10)}));
    const QImage image = Drawn(sample);
    EXPECT_EQ(sample.Card(), QRectF(30, 25, 180, 90));
    EXPECT_EQ(image.pixelColor(100, 70), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(84, 70), QColor(Qt::white)) << "left of the symbol";
    EXPECT_EQ(image.pixelColor(140, 70), QColor(Qt::white)) << "the symbol's light half";
    EXPECT_EQ(image.pixelColor(100, 34), QColor(Qt::white)) << "above the symbol";
    // The shadows darken what lies just under the card, not what lies far from it.
    EXPECT_LT(image.pixelColor(120, 117).lightness(), image.pixelColor(120, 138).lightness());
    EXPECT_EQ(image.pixelColor(2, 2), image.pixelColor(ControlWidth - 3, 2));
}

TEST(BarcodeSampleTest, AnEmptyVectorAreaScalesAgainstOne)
{
    BarcodeSample sample([] { return std::string("Light"); });
    // Scale min(156, 66) = 66 with the origin at the inner card's centre (120, 70).
    sample.SetRecord(Record(0, 0, {VectorRect(0, 0, 0.5F, 0.5F)}));
    const QImage image = Drawn(sample);
    EXPECT_EQ(image.pixelColor(135, 85), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(115, 85), QColor(Qt::white));
}

TEST(BarcodeSampleTest, WithoutARecordTheCardShowsTheErrorLookOfTheTheme)
{
    for (const char* mode : {"Light", "Dark"}) {
        SCOPED_TRACE(mode);
        BarcodeSample sample([mode] { return std::string(mode); });
        sample.SetRecord(Record(10, 10, {VectorRect(0, 0, 10, 10)}));
        sample.SetRecord(std::nullopt);
        const QImage image = Drawn(sample);
        EXPECT_EQ(image.pixelColor(40, 35), Token("ErrorBack", mode));
        EXPECT_EQ(image.pixelColor(200, 105), Token("ErrorBack", mode));

        // "Неверный код" is drawn in the centre in the error text colour.
        const QColor text = Token("ErrorText", mode);
        int textPixels = 0;
        for (int y = 55; y < 85; ++y) {
            for (int x = 60; x < 180; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                textPixels += std::abs(pixel.red() - text.red()) + std::abs(pixel.green() - text.green())
                        + std::abs(pixel.blue() - text.blue()) < 40;
            }
        }
        EXPECT_GT(textPixels, 20);

        // The outline along the top edge is dashed: stretches near the error icon colour (blended by
        // the half-pixel line) alternate with gaps of the back colour.
        const QColor icon = Token("ErrorIcon", mode);
        int nearest = 1000;
        int farthest = 0;
        for (int x = 35; x < 205; ++x) {
            const QColor pixel = image.pixelColor(x, 25);
            const int toIcon = std::abs(pixel.red() - icon.red()) + std::abs(pixel.green() - icon.green())
                + std::abs(pixel.blue() - icon.blue());
            nearest = std::min(nearest, toIcon);
            farthest = std::max(farthest, toIcon);
        }
        EXPECT_LT(nearest + 100, farthest);
    }
}

TEST(DesignTokensTest, ErrorTokensOfBothLooks)
{
    EXPECT_EQ(Tamsel::DesignTokens::Hex("ErrorBack", "Light"), "#FFEBEA");
    EXPECT_EQ(Tamsel::DesignTokens::Hex("ErrorBack", "Dark"), "#352120");
    EXPECT_EQ(Tamsel::DesignTokens::Hex("ErrorIcon", "Dark"), "#E5534B");
    EXPECT_EQ(Tamsel::DesignTokens::Hex("ErrorText", "Light"), "#D70015");
    // The gray theme and any other name take the light values.
    EXPECT_EQ(Tamsel::DesignTokens::Hex("ErrorText", "Gray"), "#D70015");
    EXPECT_EQ(Tamsel::DesignTokens::Hex("ErrorText", "dark"), "#D70015");
    EXPECT_THROW(Tamsel::DesignTokens::Hex("errorText", "Light"), std::out_of_range);
}

}
