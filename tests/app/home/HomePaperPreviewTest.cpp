// The paper card of the large preview: the picture's aspect fitted and centred, the inset picture,
// and the theme it follows.
#include "home/HomePaperPreview.h"

#include "appearance/styles/InterfaceStyles.h"

#include <QImage>
#include <gtest/gtest.h>

namespace HomePaperPreviewTests {

using Tamsel::HomePaperPreview;

TEST(HomePaperPreviewTest, TheCardKeepsThePicturesAspectCentredInTheControl)
{
    Tamsel::InterfaceStyles styles;
    struct Case {
        QSize picture;
        QSizeF control;
        QRectF card;
    };
    // The smaller of the two side ratios scales the picture: 200 × 100 in 400 × 400 takes min(2,
    // 4) = 2, which makes 400 × 200 with (400 − 200) / 2 = 100 left above. A control with a zero
    // or negative side gives a null card.
    for (const Case& c : std::vector<Case>{{{200, 100}, {400, 400}, {0, 100, 400, 200}},
             {{100, 200}, {400, 400}, {100, 0, 200, 400}}, {{200, 100}, {600, 100}, {200, 0, 200, 100}},
             {{200, 100}, {0, 100}, {}}, {{200, 100}, {100, -1}, {}}}) {
        QImage picture(c.picture, QImage::Format_ARGB32);
        const HomePaperPreview paper(picture, styles);
        EXPECT_EQ(paper.Card(c.control), c.card) << c.control.width() << "×" << c.control.height();
    }
}

TEST(HomePaperPreviewTest, ThePictureSitsEightInsideOrAQuarterOfASmallCard)
{
    EXPECT_EQ(HomePaperPreview::Inner({0, 0, 400, 200}), QRectF(8, 8, 384, 184));
    // Here a quarter of the width, 20 / 4 = 5, replaces the 8, which would leave a strip only 4
    // wide.
    EXPECT_EQ(HomePaperPreview::Inner({10, 10, 20, 40}), QRectF(15, 15, 10, 30));
}

TEST(HomePaperPreviewTest, FollowsTheThemeAndTakesNoPointerInput)
{
    Tamsel::InterfaceStyles styles;
    styles.SetTheme("Light");
    HomePaperPreview paper(QImage(QSize(20, 10), QImage::Format_ARGB32), styles);
    EXPECT_TRUE(paper.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(paper.DrawnTheme(), "Light");
    // The theme changes after the card is made and with nothing painted between, so a name kept
    // from construction would fail here.
    styles.SetTheme("Dark");
    EXPECT_EQ(paper.DrawnTheme(), "Dark");
}

}
