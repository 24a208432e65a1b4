// The layout form's preview drawn into images at device pixel ratios 1 and 2: each guide covers
// exactly its rounded pixel column or row (half to even) of the control's raster, inside the label.
#include "../DialogTestSupport.h"

#include "appcore/guides/GuideLayout.h"
#include "guides/GuidePreview.h"

#include <QImage>

#include <cmath>
#include <string>
#include <vector>

namespace GuidePreviewTests {

using Orvane::Core::Json;
using GuidePreviewTest = DialogTestSupport::DialogFixture;

struct DrawnGuide {
    const char* Orientation;
    double PositionMM;
    // The logical pixel column or row it must cover.
    int Pixel;
};

QImage Drawn(Tamsel::GuidePreview& preview, double ratio)
{
    QImage image(preview.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // What the preview paints itself: its background is its parent's.
    preview.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

Json GuidesOf(const std::vector<DrawnGuide>& guides)
{
    Json made = Json::array();
    for (const DrawnGuide& guide : guides) {
        made.push_back(Json {{"orientation", guide.Orientation}, {"positionMM", guide.PositionMM}});
    }
    return made;
}

TEST_F(GuidePreviewTest, EachGuideCoversItsRoundedColumnOrRowAtEveryPixelRatio)
{
    // 348 × 248 less the room of 48 fits 58 × 40 mm at 5 pixels a millimetre, from (29, 24).
    // Halves go to the even pixel, where rounding halves up would take the next one.
    const std::vector<DrawnGuide> guides {
        {"vertical", 1.5, 36},
        {"vertical", 3.5, 46},
        {"vertical", 10, 79},
        {"horizontal", 0.5, 26},
        {"horizontal", 30, 174},
    };
    Tamsel::GuidePreview preview(context, Json {{"widthMM", 58}, {"heightMM", 40}});
    preview.resize(348, 248);
    EXPECT_DOUBLE_EQ(preview.Scale(), 5);
    EXPECT_EQ(preview.LabelRect(), QRectF(29, 24, 290, 200));
    preview.SetGuides(GuidesOf(guides), Json {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}});
    const QColor red(Qt::red);
    const QColor white(Qt::white);
    for (const int ratio : {1, 2}) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        const QImage image = Drawn(preview, ratio);
        for (const DrawnGuide& guide : guides) {
            SCOPED_TRACE(std::string(guide.Orientation) + " at " + std::to_string(guide.PositionMM));
            // Along row 100 or column 200, which no guide crosses.
            const bool vertical = std::string(guide.Orientation) == "vertical";
            const auto at = [&](int device) {
                return vertical ? image.pixelColor(device, 100 * ratio) : image.pixelColor(200 * ratio, device);
            };
            for (int device = guide.Pixel * ratio; device < (guide.Pixel + 1) * ratio; ++device) {
                EXPECT_EQ(at(device), red) << "device pixel " << device;
            }
            EXPECT_EQ(at(guide.Pixel * ratio - 1), white);
            EXPECT_EQ(at((guide.Pixel + 1) * ratio), white);
        }
        EXPECT_EQ(image.pixelColor(10 * ratio, 10 * ratio).alpha(), 0) << "nothing drawn round the label";
    }
}

TEST_F(GuidePreviewTest, AControlWithoutRoomForTheLabelDrawsNothing)
{
    Tamsel::GuidePreview preview(context, Json {{"widthMM", 58}, {"heightMM", 0.2}});
    preview.SetGuides(GuidesOf({{"vertical", 10, 0}}), Tamsel::GuideLayout::DefaultColor());
    preview.resize(48, 200);
    EXPECT_TRUE(preview.LabelRect().isEmpty());
    const QImage image = Drawn(preview, 1);
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << ", " << y;
        }
    }
    // A label under 1 mm is drawn as 1 mm: 58 × 1 in 148 × 60 takes the whole width less the room.
    preview.resize(148, 60);
    EXPECT_DOUBLE_EQ(preview.Scale(), 100.0 / 58);
    EXPECT_DOUBLE_EQ(preview.LabelRect().height(), 100.0 / 58);
}

}
