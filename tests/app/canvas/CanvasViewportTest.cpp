// The canvas's zoom, fitting, navigation area and surface, and the host's shifts that keep the
// label point under the viewport's centre.
#include "CanvasFixture.h"

#include <cmath>
#include <limits>

namespace CanvasTests {

using TestSupport::Label;
using TestSupport::Rectangle;
using TestSupport::Text;

class CanvasViewportTest : public CanvasFixture {
protected:
    // In the canvas's own coordinates, which is what ToMM takes: the viewport's origin on the
    // surface plus half its size.
    QPointF ViewportCentre() const
    {
        return canvas->ViewportOrigin()
            + QPointF(canvas->ViewportSize().width() / 2, canvas->ViewportSize().height() / 2);
    }
};

TEST_F(CanvasViewportTest, ZoomIsClampedBetweenTheEightHundredMillimetreBoundAndSixteen)
{
    Open(Label(100, 50, {}));
    struct Row {
        const char* name;
        QSizeF viewport;
        bool rulers;
        double requested;
        double zoom;
    };
    // The lower bound is the shorter free side over 800 mm at zoom 1, 3023.62 pixels. Rulers take
    // 30 pixels off the side, so a height of 500 leaves 470 and a bound of about 0.155; without
    // them it is about 0.165. A 20 pixel viewport would leave less than nothing, and counts as 1
    // pixel.
    const Row rows[] = {
        {"below the bound, rulers", {700, 500}, true, 0.01, 470 / 3023.6220472440946},
        {"above sixteen", {700, 500}, true, 20, 16},
        {"within", {700, 500}, true, 2.5, 2.5},
        {"below the bound, no rulers", {700, 500}, false, 0.01, 500 / 3023.6220472440946},
        {"a viewport under the ruler band", {20, 20}, true, 1e-9, 1 / 3023.6220472440946},
    };
    // Outside a scroll host, so that the viewport is the one the rows give; the look holds one
    // canvas binding, so the hosted one goes first.
    delete view;
    canvas = nullptr;
    Tamsel::PaperCanvas bare(engine, nullptr, context);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rulers and viewport go in before the zoom, because the bound it is clamped to depends on
        // both.
        bare.SetRulers(row.rulers);
        bare.SetViewport({0, 0}, row.viewport);
        bare.SetZoom(row.requested);
        EXPECT_NEAR(bare.Zoom(), row.zoom, 1e-12);
    }
    // 3 lies within the last row's range, so it is taken as it is. Infinity then has to be ignored
    // like NaN, not clamped to 16.
    bare.SetZoom(3);
    bare.SetZoom(std::numeric_limits<double>::quiet_NaN());
    bare.SetZoom(std::numeric_limits<double>::infinity());
    EXPECT_EQ(bare.Zoom(), 3) << "not finite: nothing happens";
}

TEST_F(CanvasViewportTest, AHugeFreeSideCapsTheLowerBoundAtSixteen)
{
    Open(Label(100, 50, {}));
    // The free side of 59970 pixels over 3023.62 gives about 19.8, above the upper bound. Capped
    // there, both bounds are 16, and a request for 1 ends at 16 too.
    canvas->SetViewport({0, 0}, {60000, 60000});
    canvas->SetZoom(1);
    EXPECT_EQ(canvas->Zoom(), 16);
}

TEST_F(CanvasViewportTest, FitUsesTheGivenSizeLessTheBandAndMargins)
{
    Open(Label(100, 50, {}));
    // The width allows 900 / 377.95 = 2.381 and the height 600 / 188.98 = 3.175; the smaller wins,
    // so that the whole label shows.
    canvas->Fit({1000, 700});
    // min((1000 − 100) / 377.95, (700 − 100) / 188.98)
    EXPECT_NEAR(canvas->Zoom(), 2.381, 5e-4);
    EXPECT_EQ(canvas->ViewportSize(), QSizeF(1000, 700));
}

TEST_F(CanvasViewportTest, FitWithoutADocumentDoesNothing)
{
    // Open is not called here, so the test builds the canvas and its scroll host itself, after the
    // document is closed.
    engine.Document()->Close();
    canvas = new Tamsel::PaperCanvas(engine, nullptr, context);
    host = new Tamsel::CanvasScrollHost(context, "editor.workspace.scroll", *canvas, &window);
    view = &host->View();
    canvas->Fit({1000, 700});
    EXPECT_EQ(canvas->Zoom(), 1);
}

TEST_F(CanvasViewportTest, TheNavigationAreaHoldsTheLabelAndEveryShownElementWithItsMargin)
{
    // Spans 150 to 160 mm, so counting it would push the right edge well past the 120.1 mm
    // expected below.
    Json hidden = Rectangle(2, 150, 10, 10, 10);
    hidden["hidden"] = true;
    Open(Label(100, 50, {Rectangle(1, 90, 40, 30, 20), hidden}));
    // The margin is 14 screen pixels turned into millimetres, so it covers less of the label as
    // the zoom grows. It surrounds elements and not the label, whose corner therefore stays at 0,
    // 0.
    const double margin = 14 / canvas->Scale();
    auto n = canvas->NavigationBoundsMM();
    EXPECT_NEAR(n.x, 0, 1e-9);
    EXPECT_NEAR(n.y, 0, 1e-9);
    // The rectangle's 0.2 mm outline reaches 0.1 mm beyond its frame; ink is kept in single precision.
    EXPECT_NEAR(n.x + n.width, 120.1 + margin, 1e-5) << "the hidden element widens nothing";
    EXPECT_NEAR(n.y + n.height, 60.1 + margin, 1e-5);

    engine.Select(Guid(1));
    engine.SetRotateTool(true);
    n = canvas->NavigationBoundsMM();
    EXPECT_NEAR(n.x + n.width, 120.1 + 41 / canvas->Scale(), 1e-5) << "room for the rotation zone";
}

TEST_F(CanvasViewportTest, TheSurfaceIsTwoViewportsAndTheAreaAndNeverSmallerThanTwoHundredByOneFifty)
{
    Open(Label(100, 50, {}));
    canvas->SetViewport({0, 0}, {700, 500});
    const double s = canvas->Scale();
    // One viewport of room lies on either side of the area, hence the paper's offset of exactly
    // one viewport.
    EXPECT_EQ(canvas->width(), static_cast<int>(std::ceil(1400 + 100 * s)));
    EXPECT_EQ(canvas->height(), static_cast<int>(std::ceil(1000 + 50 * s)));
    EXPECT_EQ(canvas->PaperOffset(), QPointF(700, 500));

    // Two viewports of 10 pixels and a label at the smallest zoom come to little more than 20
    // pixels, so the minimum size decides.
    canvas->SetViewport({0, 0}, {10, 10});
    canvas->SetZoom(0.0001);
    EXPECT_GE(canvas->width(), 200);
    EXPECT_GE(canvas->height(), 150);
}

TEST_F(CanvasViewportTest, TheSameViewportSizeAgainRaisesNoShift)
{
    Open(Label(100, 50, {}));
    int shifts = 0;
    int moved = 0;
    canvas->NavigationShift.Subscribe([&](QPointF) { ++shifts; });
    canvas->RulerFrameMoved.Subscribe([&] { ++moved; });
    // Only the origin differs: it is stored and the rulers are told once, while the unchanged size
    // gives no reason to shift.
    canvas->SetViewport({12, 34}, canvas->ViewportSize());
    EXPECT_EQ(shifts, 0);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(canvas->ViewportOrigin(), QPointF(12, 34));
}

TEST_F(CanvasViewportTest, ZoomingAndResizingKeepTheLabelPointUnderTheViewportCentre)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 20, 20)}), true);
    const auto before = canvas->ToMM(ViewportCentre());
    canvas->SetZoom(canvas->Zoom() * 1.7);
    Settle();
    auto after = canvas->ToMM(ViewportCentre());
    EXPECT_NEAR(after.x, before.x, 0.5 / canvas->Scale());
    EXPECT_NEAR(after.y, before.y, 0.5 / canvas->Scale());

    view->resize(700, 560);
    Settle();
    // Compared with the point from before the zoom, so the drift of both steps together has to
    // stay within one pixel.
    after = canvas->ToMM(ViewportCentre());
    EXPECT_NEAR(after.x, before.x, 1 / canvas->Scale());
    EXPECT_NEAR(after.y, before.y, 1 / canvas->Scale());
}

TEST_F(CanvasViewportTest, FitCentresTheLabelInTheViewport)
{
    Open(Label(100, 50, {}), true);
    // The band covers the first 30 pixels, so the free part runs from 30 to the width and its
    // middle is (width + 30) / 2: 365 for a width of 700.
    const QRectF paper = canvas->ScreenFrame({0, 0, 100, 50});
    // Centred in the viewport less the ruler band along the top and the left.
    const QPointF centre = canvas->ViewportOrigin()
        + QPointF((canvas->ViewportSize().width() + 30) / 2, (canvas->ViewportSize().height() + 30) / 2);
    EXPECT_NEAR(paper.center().x(), centre.x(), 1);
    EXPECT_NEAR(paper.center().y(), centre.y(), 1);
}

TEST_F(CanvasViewportTest, TheSurfaceStaysWhileADragRuns)
{
    Open(Label(100, 50, {Rectangle(1, 10, 10, 20, 20)}));
    const QSize surface = canvas->size();
    const QPointF offset = canvas->PaperOffset();
    Press(At(20, 20));
    MoveTo(At(20, 20));
    // The pointer goes from 50 to 170 mm. Gripped at 20 mm, the rectangle that began at 10 to 30
    // mm ends near 160 to 180 mm, far beyond the 100 mm label.
    for (int step = 1; step <= 5; ++step) {
        QMouseEvent move(QEvent::MouseMove, QPointF(At(20 + 30 * step, 20)),
            canvas->mapToGlobal(QPointF(At(20 + 30 * step, 20))), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(canvas, &move);
    }
    EXPECT_EQ(canvas->size(), surface) << "the element now reaches past the navigation area";
    EXPECT_EQ(canvas->PaperOffset(), offset);
    Release(At(170, 20));
    EXPECT_NE(canvas->size(), surface) << "the release commits and the surface follows";
}

}
