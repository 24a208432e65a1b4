// What the canvas draws over the label for the user: the grid inside the paper, the frame pill of
// the selected text, the data badges hidden while elements are dragged, the tips under the pointer
// and the overflow marks, also when a query the main window installs fails.
#include "CanvasFixture.h"

#include "../PaintCounter.h"

#include "toolkit/rulers/ViewportRulers.h"

#include <QImage>

#include <stdexcept>

namespace CanvasTests {

using TestSupport::Label;
using TestSupport::Rectangle;
using TestSupport::Text;

class CanvasOverlaysTest : public CanvasFixture {
protected:
    // The canvas's pixels over a label rectangle in millimetres.
    QImage Grab(const Orvane::Core::MmRect& area) const
    {
        canvas->repaint();
        return canvas->grab(canvas->ScreenFrame(area).toAlignedRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static int NotWhite(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) != qRgb(255, 255, 255);
            }
        }
        return count;
    }
    void Frame() const { canvas->repaint(); }
};

// The viewport's ruler layer paints the canvas beneath it whenever it redraws: a row step, which
// leaves the rulers as they were, paints the canvas once, and a new selection redraws the rulers.
TEST_F(CanvasOverlaysTest, ARowStepPaintsTheCanvasOnceAndTheRulersOnlyWhenTheyChange)
{
    Open(Label(60, 30, {Text(1, 3, 3, 28, 6, "Этикетка"), Rectangle(2, 30, 10, 12, 9)}), true);
    (new Tamsel::ViewportRulers(context, *canvas, view))->Cover(*view);
    Frame();
    Settle();
    PaintCounter paints;
    canvas->installEventFilter(&paints);
    int told = 0;
    canvas->RulerFrameChanged.Subscribe([&] { ++told; });

    canvas->SetRowScene(engine.Document()->LabelScene()->Retain());
    Settle();
    EXPECT_EQ(paints.paints, 1);
    EXPECT_EQ(told, 0);

    engine.Select(Guid(2));
    Settle();
    EXPECT_EQ(told, 1) << "the markers follow the selection";
}

TEST_F(CanvasOverlaysTest, TheGridShowsFromThreePixelsAStepOnlyWhenSwitchedOn)
{
    Json label = Label(60, 30, {});
    label["gridMM"] = 1;
    Open(label);
    const Orvane::Core::MmRect blank {10.2, 10.2, 9.6, 9.6};
    canvas->SetZoom(1);
    Settle();
    EXPECT_EQ(NotWhite(Grab(blank)), 0) << "the grid is off";
    canvas->SetGrid(true);
    EXPECT_GT(NotWhite(Grab(blank)), 0) << "3.78 px a step at zoom 1";
    canvas->SetZoom(0.5);
    Settle();
    EXPECT_EQ(NotWhite(Grab(blank)), 0) << "1.89 px a step at zoom 0.5";
}

TEST_F(CanvasOverlaysTest, TheSelectedTextShowsWhetherItsFrameGrows)
{
    Open(Label(60, 30, {Text(1, 10, 12, 30, 8), Rectangle(2, 45, 12, 10, 8)}));
    canvas->FrameAuto = [](const std::string& id) { return Tamsel::PaperCanvas::FrameMode {id == Guid(1), true}; };
    engine.Select(Guid(1));
    // The pill stands 3 px above the frame's right end, in the light "авто" fill.
    const QRectF frame = canvas->SelectionFrame(ElementOf(1));
    const QPoint inside = QPointF(frame.right() - 3, frame.top() - 10).toPoint();
    Frame();
    const QImage shown = canvas->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(inside)).name(), "#e3eefc");

    engine.SelectSet(std::vector<std::string> {Guid(1), Guid(2)});
    Frame();
    EXPECT_NE(QColor(canvas->grab().toImage().pixel(inside)).name(), "#e3eefc") << "two selected: no pill";
}

TEST_F(CanvasOverlaysTest, BadgesHideWhileElementsAreDraggedAndTheirTipsFollowThePointer)
{
    Open(Label(80, 40, {Rectangle(1, 20, 10, 20, 10), Rectangle(2, 50, 10, 10, 10)}));
    canvas->Badges = std::map<std::string, Tamsel::DataBadge> {{Guid(1), {"source-file", "Наименование", false}},
        {Guid(2), {"source-honest", "Код маркировки", true}}};
    Frame();
    ASSERT_EQ(canvas->Hints().PlacedBadges().size(), 2U);

    // Resting on the warning badge shows its red tip.
    const QRectF warning = canvas->Hints().PlacedBadges()[1];
    MoveTo(warning.center().toPoint());
    EXPECT_EQ(canvas->Hints().TipText(), std::optional<std::string>("Код маркировки"));
    EXPECT_EQ(canvas->Hints().TipKind(), "bad");
    MoveTo((warning.center() + QPointF(0, 40)).toPoint());
    EXPECT_FALSE(canvas->Hints().TipText());

    engine.Select(Guid(2));
    ASSERT_TRUE(canvas->BeginAt(At(55, 15), false));
    canvas->MoveAt(At(58, 18), false);
    Frame();
    EXPECT_TRUE(canvas->Hints().PlacedBadges().empty()) << "hidden during the drag";
    canvas->EndAt();

    ASSERT_TRUE(canvas->BeginAt(At(5, 35), false));
    canvas->MoveAt(At(15, 38), false);
    ASSERT_TRUE(canvas->Marquee());
    Frame();
    EXPECT_EQ(canvas->Hints().PlacedBadges().size(), 2U) << "a marquee keeps them";
    canvas->EndAt();
}

TEST_F(CanvasOverlaysTest, OverflowMarksGoOnUnturnedShownTextsAndAFailingQueryIsReported)
{
    Json turned = Text(3, 10, 25, 30, 6);
    turned["rotation"] = 90;
    Json hidden = Text(4, 45, 25, 30, 6);
    hidden["hidden"] = true;
    Open(Label(80, 40, {Text(1, 10, 5, 30, 6), Text(2, 45, 5, 30, 6), turned, hidden}));
    canvas->FrameAuto = [](const std::string&) { return Tamsel::PaperCanvas::FrameMode {true, true}; };
    canvas->CanvasTextProblem = [](const std::string&) -> std::optional<std::string> {
        return "Текст выходит за край этикетки — часть не напечатается";
    };
    canvas->ShowHints = false;
    Frame();
    ASSERT_EQ(canvas->Hints().TipAreas().size(), 2U) << "texts 1 and 2 only, with the hints off too";
    EXPECT_EQ(canvas->Hints().TipAreas()[0].Kind, "bad");
    // Centred 9 px right of the frame's top-right corner.
    const QRectF frame = canvas->ScreenFrame({10, 5, 30, 6});
    EXPECT_EQ(canvas->Hints().TipAreas()[0].Area.center(), QPointF(frame.right() + 9, frame.top() + 1));

    canvas->CanvasTextProblem = [](const std::string&) -> std::optional<std::string> {
        throw std::runtime_error("the problem query failed");
    };
    Frame();
    EXPECT_FALSE(errors.empty()) << "reported, not thrown through the paint event";
}

}
