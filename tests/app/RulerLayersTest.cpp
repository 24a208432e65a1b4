// The ruler layers of the label canvas: above the scroll viewer's content and following its
// offset, redrawn once per render pass for frame changes and at once for frame moves.
#include "PaintCounter.h"
#include "StyleEngineFixture.h"

#include "toolkit/rulers/RulerCanvas.h"
#include "toolkit/rulers/RulerExtension.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/rulers/ViewportRulers.h"

#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <utility>
#include <vector>

namespace RulerLayersTests {

using Tamsel::RulerExtension;
using Tamsel::UScroll;
using Tamsel::ViewportRulers;

// Checks the two layers that draw a canvas's rulers: ViewportRulers, laid over the viewport of a
// scroll viewer, and RulerExtension, a strip outside it. TickCanvas plays the canvas: it draws a
// single tick, records the strips it is asked for, counts its own paints and raises the frame
// events that the layers listen to. The tests then read pixels, paint counts and listener counts.
// Events are processed after showing and before measuring, so that the first layout and paint are
// over.
constexpr QColor Paper(255, 255, 255);
constexpr QColor Tick(200, 0, 0);

// A canvas whose ruler has one tick at its own x = 100, drawn in the viewport's coordinates.
class TickCanvas final : public QWidget, public Tamsel::RulerCanvas {
public:
    // Larger than the 300 by 200 viewer in both directions, so there is something to scroll.
    TickCanvas() { setFixedSize(1000, 800); }

    // Scrolling moves the canvas to a negative x: at offset 40, x() is -40 and the tick lands at
    // 60 in the viewport.
    void RenderViewportRulers(QPainter& painter) override { painter.fillRect(100 + x(), 0, 2, 20, Tick); }
    void RenderRulerExtension(QPainter& painter, bool vertical, QSize size) override
    {
        extensions.emplace_back(vertical, size);
        painter.fillRect(QRect(QPoint(0, 0), size), Tick);
    }

    std::vector<std::pair<bool, QSize>> extensions;
    int paints = 0;
    // When set, painting the canvas itself reports a changed frame. A listener that answered by
    // repainting the canvas would then never come to rest.
    bool framesEachPaint = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        // As the label canvas does at the start of every frame it draws.
        if (framesEachPaint) {
            RulerFrameChanged.Raise();
        }
        QPainter(this).fillRect(rect(), Paper);
    }
    // The canvas tells of a moved viewport as its frame moving.
    void moveEvent(QMoveEvent*) override { RulerFrameMoved.Raise(); }
};

class RulerLayersTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    RulerLayersTest()
    {
        scroll->setGeometry(0, 0, 300, 200);
        scroll->SetContent(canvas);
    }

    QColor At(QPoint inViewport)
    {
        // Grabbing the window renders all its visible children in their stacking order, so the
        // pixel shows what lies on top at that point, not just what the canvas drew.
        return window.grab().toImage().pixelColor(scroll->viewport()->mapTo(&window, inViewport));
    }

    UScroll* scroll = new UScroll(context, "editor.workspace.scroll", &window);
    TickCanvas* canvas = new TickCanvas;
};

TEST_F(RulerLayersTest, TheViewportRulersLieAboveTheContentAndFollowItsOffset)
{
    auto* rulers = new ViewportRulers(context, *canvas);
    rulers->Cover(*scroll);
    scroll->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(rulers->geometry(), scroll->viewport()->geometry());
    // The layer covers the whole viewport, so without this attribute it would take the mouse
    // events meant for the canvas.
    EXPECT_TRUE(rulers->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Each row pairs a scroll offset with the tick's place in the viewport, 100 minus the offset.
    const std::pair<int, int> rows[] = {{0, 100}, {40, 60}, {90, 10}};
    for (const auto& [offset, tickX] : rows) {
        SCOPED_TRACE(offset);
        scroll->horizontalScrollBar()->setValue(offset);
        EXPECT_EQ(At({tickX, 10}), Tick);
        // The tick is 2 pixels wide, so 20 pixels further on the canvas's paper must show through
        // the layer.
        EXPECT_EQ(At({tickX + 20, 10}), Paper);
    }

    scroll->resize(260, 180);
    QCoreApplication::processEvents();
    EXPECT_EQ(rulers->geometry(), scroll->viewport()->geometry()) << "kept on the viewport";
}

TEST_F(RulerLayersTest, FrameChangesRedrawOncePerPassAndFrameMovesAtOnce)
{
    auto* rulers = new ViewportRulers(context, *canvas);
    rulers->Cover(*scroll);
    scroll->show();
    QCoreApplication::processEvents();
    PaintCounter paints;
    // The counter is attached only after the first showing, so the paints that belong to it are
    // not counted.
    rulers->installEventFilter(&paints);

    for (int i = 0; i < 5; ++i) {
        canvas->RulerFrameChanged.Raise();
    }
    EXPECT_EQ(paints.paints, 0) << "not before the render pass";
    QCoreApplication::processEvents();
    // A second turn would bring out a further redraw queued by the first, so the count of one also
    // means that the layer has settled.
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.paints, 1);

    canvas->RulerFrameMoved.Raise();
    // No events are processed between the raise and this check, so the paint must have happened
    // inside the Raise call.
    EXPECT_EQ(paints.paints, 2) << "a move redraws at once";

    rulers->hide();
    EXPECT_EQ(canvas->RulerFrameChanged.Count(), 0U) << "a hidden layer stops listening";
    EXPECT_EQ(canvas->RulerFrameMoved.Count(), 0U);
    rulers->show();
    // The count is one again, not two, so showing the layer does not subscribe it twice. Deleting
    // it while visible must also end the subscription.
    EXPECT_EQ(canvas->RulerFrameChanged.Count(), 1U);
    delete rulers;
    EXPECT_EQ(canvas->RulerFrameChanged.Count(), 0U);
}

TEST_F(RulerLayersTest, ACanvasThatTellsOfEveryFrameSettlesOnceTheRulersHaveDrawnIt)
{
    canvas->framesEachPaint = true;
    auto* rulers = new ViewportRulers(context, *canvas);
    rulers->Cover(*scroll);
    scroll->show();
    QTest::qWait(100);
    PaintCounter paints;
    rulers->installEventFilter(&paints);
    // Paints made up to here belong to showing and settling, and the limit below counts only those
    // caused by the single update.
    const int canvasPaints = canvas->paints;

    canvas->update();
    QTest::qWait(300);
    EXPECT_GE(paints.paints, 1) << "the canvas's frame drawn on the rulers";
    EXPECT_LE(paints.paints, 2);
    EXPECT_LE(canvas->paints - canvasPaints, 3) << "no endless repainting of the canvas under the rulers";
}

TEST_F(RulerLayersTest, TheExtensionDrawsTheCanvasStripOnlyWhileTheViewerShowsTheCanvas)
{
    scroll->show();
    auto* extension = new RulerExtension(context, *scroll, true, &window);
    extension->setGeometry(310, 0, 14, 30);
    extension->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(extension->Canvas(), canvas);
    // Strips drawn while the extension was first shown are dropped, so the one entry expected next
    // can come only from the raise.
    canvas->extensions.clear();
    canvas->RulerFrameMoved.Raise();
    ASSERT_EQ(canvas->extensions.size(), 1U);
    EXPECT_EQ(canvas->extensions[0], std::make_pair(true, QSize(14, 30)));

    extension->hide();
    EXPECT_EQ(extension->Canvas(), nullptr);
    EXPECT_EQ(canvas->RulerFrameMoved.Count(), 0U);

    // A canvas that goes first is let go of.
    extension->show();
    ASSERT_EQ(extension->Canvas(), canvas);
    // takeWidget hands the canvas back to the caller, who must delete it. The extension is still
    // visible then and has to drop its pointer by itself.
    delete scroll->takeWidget();
    EXPECT_EQ(extension->Canvas(), nullptr);
    // Forces a paint with no canvas left, which must get by without one.
    extension->repaint();
    delete extension;

    // Another content is no label canvas: nothing to draw.
    UScroll other(context, "other.scroll", &window);
    other.SetContent(new QWidget);
    other.show();
    // Declared after the viewer it refers to, so at the end of the test it is destroyed first.
    // Both then leave the window, which outlives them as part of the fixture.
    RulerExtension strip(context, other, false, &window);
    strip.setGeometry(0, 210, 30, 14);
    strip.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(strip.Canvas(), nullptr);
}

}
