// Inside the paper the canvas shows exactly the pixels the exports make of the label at the
// canvas's resolution; the paper's edge pixels alone may differ. Also run with every pixel doubled.
#include "CanvasFixture.h"

#include "appcore/datapanel/RowScenes.h"
#include "canvas/LabelRaster.h"
#include "data/TableReader.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace CanvasTests {

using TestSupport::Label;
using TestSupport::Rectangle;
using TestSupport::Text;

class CanvasPixelTest : public CanvasFixture {
protected:
    void OpenSample()
    {
        // Wider than the room left: it hangs over the right edge.
        const Json code = TestSupport::Barcode(3, "code128", 32, 4, 40, 12);
        Json turned = Text(4, 5, 18, 25, 6, "Повёрнутый текст");
        turned["rotation"] = 20;
        Open(Label(60, 30, {Text(1, 3, 3, 28, 6, "Этикетка 123"), Rectangle(2, 45, 18, 12, 9), code, turned}));
    }

    struct Compared {
        int compared = 0;
        int differing = 0;
    };

    // The visible part of the paper as a frame painted now, compared with the export's raster at the
    // zoom of the scene shown, or of `drawn`.
    Compared FrameAgainstExport(double zoom, const Tamsel::Scene* drawn = nullptr)
    {
        const Tamsel::Scene& scene = drawn != nullptr ? *drawn : *engine.VisibleScene();
        const double ratio = canvas->devicePixelRatioF();
        const QRectF paper = canvas->ScreenFrame({0, 0, 60, 30});
        const QRectF shown = paper.intersected(QRectF(canvas->ViewportOrigin(), canvas->ViewportSize()));
        const QRect area = shown.toAlignedRect();
        const QImage frame = canvas->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
        const double dpi = 96 * zoom * ratio;
        const auto png = Orvane::Rendering::SceneDrawing::Raster(
            scene, dpi, dpi, false, false, &engine.Shaper()->Session().CoverageMasks());
        const QImage expected
            = QImage::fromData(png.data(), static_cast<int>(png.size())).convertToFormat(QImage::Format_ARGB32);
        // Device pixels of the label's origin within the grabbed frame.
        const QPoint origin(static_cast<int>(std::lround((canvas->PaperOffset().x() - area.x()) * ratio)),
            static_cast<int>(std::lround((canvas->PaperOffset().y() - area.y()) * ratio)));
        Compared result;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QPoint at = QPoint(x, y) - origin;
                // The paper's edge pixels are where its anti-aliased white meets the desk.
                if (at.x() < 1 || at.y() < 1 || at.x() >= expected.width() - 1 || at.y() >= expected.height() - 1) {
                    continue;
                }
                ++result.compared;
                if (frame.pixel(x, y) != expected.pixel(at)) {
                    ++result.differing;
                }
            }
        }
        return result;
    }

    // The label fitted and drawn sharp.
    void Fitted()
    {
        canvas->Fit(QSizeF(view->viewport()->size()));
        Settle();
    }

    // The sharp frame at the zoom, compared with the export's raster; returns the pixels compared.
    int CompareAt(double zoom)
    {
        Fitted();
        canvas->SetZoom(zoom);
        Settle();
        const Compared frame = FrameAgainstExport(zoom);
        EXPECT_EQ(frame.differing, 0) << "of " << frame.compared << " pixels at zoom " << zoom << ", ratio "
                                      << canvas->devicePixelRatioF();
        return frame.compared;
    }
};

TEST_F(CanvasPixelTest, TheCanvasShowsTheExportsPixelsAtEveryZoom)
{
    OpenSample();
    // The export's raster goes up to 2400 dpi.
    const double highest = std::min(16.0, 2400 / (96 * canvas->devicePixelRatioF()));
    for (const double zoom : {1.0, 2.5, highest}) {
        SCOPED_TRACE(zoom);
        EXPECT_GT(CompareAt(zoom), 10000);
    }
}

// The ruler layer over the canvas repaints it at once on each zoom and scroll step of a notch: all
// those frames show the previous zoom's raster scaled, and the next turn draws the sharp one.
TEST_F(CanvasPixelTest, EveryFrameOfAZoomsTurnShowsTheStandInAndTheNextTurnTheSharpRaster)
{
    OpenSample();
    Fitted();
    canvas->SetZoom(2.5);
    canvas->repaint();
    const Compared second = FrameAgainstExport(2.5);
    EXPECT_GT(second.differing, second.compared / 100) << "of " << second.compared << " pixels";
    Settle();
    const Compared sharp = FrameAgainstExport(2.5);
    EXPECT_EQ(sharp.differing, 0) << "of " << sharp.compared << " pixels";
}

// Frames know their scene by its generation: an edit that leaves every element's ink where it was
// (a colour) is drawn, and so is one made after a drag ended but before its frame.
TEST_F(CanvasPixelTest, AFrameAfterAnEditShowsTheEditedLabel)
{
    OpenSample();
    Fitted();
    const auto recolour = [&](double red) {
        engine.Edit([red](Json& document) { document["elements"][1]["stroke"] = {{"r", red}, {"g", 0}, {"b", 0}, {"a", 1}}; });
    };
    recolour(1);
    canvas->repaint();
    const Compared edited = FrameAgainstExport(canvas->Zoom());
    EXPECT_EQ(edited.differing, 0) << "of " << edited.compared << " pixels";

    // The drag's edit draws only the moved code again; the colour changed after it, all of it.
    engine.Select(Guid(3));
    PaintedDrag(At(50, 10), At(40, 12));
    ASSERT_EQ(UndoSteps(), 2U);
    canvas->repaint();
    // Without the selection's and the pointer's marks, which the exports do not show.
    const auto unmarked = [&] {
        engine.Select(std::nullopt);
        MoveTo(QPoint(1, 1));
    };
    unmarked();
    const Compared dragged = FrameAgainstExport(canvas->Zoom());
    EXPECT_EQ(dragged.differing, 0) << "of " << dragged.compared << " pixels";
    engine.Select(Guid(3));
    PaintedDrag(At(40, 12), At(30, 14));
    ASSERT_EQ(UndoSteps(), 3U);
    recolour(0.5);
    canvas->repaint();
    unmarked();
    const Compared both = FrameAgainstExport(canvas->Zoom());
    EXPECT_EQ(both.differing, 0) << "of " << both.compared << " pixels";
}

// A committed step that changed a few elements (a colour, a move, their undo and redo) draws only
// those again, where they were and are: whatever else lies there is drawn with them, and two steps
// between frames draw the whole label.
TEST_F(CanvasPixelTest, AFrameAfterACommittedStepShowsTheLabelAsExported)
{
    OpenSample();
    Fitted();
    const auto matchesExport = [&](const char* step) {
        canvas->repaint();
        const Compared frame = FrameAgainstExport(canvas->Zoom());
        EXPECT_EQ(frame.differing, 0) << step << ": of " << frame.compared << " pixels";
    };
    // The rectangle lies over the turned text: the text where the rectangle was must come back.
    const auto move = [&](double xMM) { engine.Edit([xMM](Json& document) { document["elements"][1]["xMM"] = xMM; }); };
    engine.Edit([](Json& document) { document["elements"][1]["stroke"] = {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}}; });
    ASSERT_EQ(engine.Document()->StepChanges(), std::optional(std::vector<std::size_t>{1}));
    matchesExport("recoloured");
    move(8);
    matchesExport("moved");
    engine.History(false);
    matchesExport("undone");
    engine.History(true);
    matchesExport("redone");
    move(20);
    engine.Edit([](Json& document) { document["elements"][3]["xMM"] = 30; });
    matchesExport("two steps");
}

// The pixels a raster paints of the whole layer.
QImage Painted(const Tamsel::LabelRaster& raster, const Tamsel::LabelLayer& layer, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    raster.Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), layer);
    return image;
}

// A step that changes only variables draws nothing again when no element shows them, and only the
// texts that show a changed one otherwise; either way the frame is the label as exported.
TEST_F(CanvasPixelTest, AVariableChangeDrawsOnlyTheTextsShowingItAgain)
{
    Json label = Label(60, 30, {Text(1, 3, 3, 28, 6, "№ {Счётчик}"), Rectangle(2, 4, 12, 20, 10), Text(3, 30, 14, 25, 6, "Без поля")});
    label["variables"] = Json::array({
        {{"id", "44444444-4444-4444-8444-444444444444"}, {"name", "Счётчик"}, {"kind", "counter"}, {"start", 1},
            {"step", 1}, {"digits", 4}},
        {{"id", "11111111-1111-4111-8111-111111111111"}, {"name", "Дата"}, {"kind", "printDate"},
            {"format", "dd.MM.yyyy"}},
    });
    Open(label);
    Fitted();
    const QSize size(700, 400);
    const QRect visible(QPoint(0, 0), size);
    const auto variableSetting = [&](std::size_t variable, const char* key, const Json& value) {
        engine.Edit([&](Json& document) { document["variables"][variable][key] = value; });
    };
    struct Step {
        const char* name;
        std::size_t variable;
        const char* key;
        Json value;
        std::vector<std::string> changing;
    };
    const std::vector<Step> steps {
        {"a date no element shows", 1, "format", "dd.MM.yy", {}},
        {"the counter a text shows", 0, "digits", 6, {Guid(1)}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::unique_ptr<Tamsel::Scene> before = engine.Document()->LabelScene()->Retain();
        variableSetting(step.variable, step.key, step.value);
        const Tamsel::Scene* after = engine.Document()->LabelScene();
        ASSERT_TRUE(engine.Document()->StepChanges());
        EXPECT_EQ(engine.Document()->StepChanges()->size(), step.changing.size());

        const Tamsel::LabelLayer shown {before.get(), 2.5, 1, QPoint(41, 37), true, {}, std::nullopt, {}};
        Tamsel::LabelLayer stepped = shown;
        stepped.Drawn = after;
        stepped.Changing = step.changing;
        stepped.ChangingSince = before->Generation();
        Tamsel::LabelRaster partly(nullptr);
        partly.Prepare(shown, visible);
        partly.Prepare(stepped, visible);
        EXPECT_TRUE(partly.Covers(stepped, visible));
        EXPECT_EQ(partly.LastDrawn().isEmpty(), step.changing.empty());
        Tamsel::LabelLayer afresh = stepped;
        afresh.Changing.clear();
        afresh.ChangingSince = 0;
        Tamsel::LabelRaster wholly(nullptr);
        wholly.Prepare(afresh, visible);
        EXPECT_EQ(Painted(partly, stepped, size), Painted(wholly, afresh, size));

        canvas->repaint();
        const Compared frame = FrameAgainstExport(canvas->Zoom());
        EXPECT_EQ(frame.differing, 0) << "of " << frame.compared << " pixels";
    }
}

TEST_F(CanvasPixelTest, DuringADragOnlyTheMovedElementIsDrawnAgainWithTheSamePixels)
{
    OpenSample();
    engine.Select(Guid(3));
    const std::uint64_t token = engine.BeginGesture();
    // The overhanging code moves over the text, leaving the edge.
    ASSERT_TRUE(engine.PreviewMove(token, -20, -1.5));
    const Tamsel::Scene* before = engine.Document()->LabelScene();
    const Tamsel::Scene* moved = engine.VisibleScene();
    ASSERT_NE(before, moved);
    const QSize size(700, 400);
    const QRect visible(QPoint(0, 0), size);
    const Tamsel::LabelLayer shown {before, 2.5, 1, QPoint(41, 37), true, {}, std::nullopt, {}};
    Tamsel::LabelLayer dragged = shown;
    dragged.Drawn = moved;
    dragged.Changing = {Guid(3)};

    Tamsel::LabelRaster partly(nullptr);
    partly.Prepare(shown, visible);
    partly.Prepare(dragged, visible);
    Tamsel::LabelRaster wholly(nullptr);
    Tamsel::LabelLayer afresh = dragged;
    afresh.Changing.clear();
    wholly.Prepare(afresh, visible);
    EXPECT_TRUE(partly.Covers(dragged, visible));
    EXPECT_EQ(Painted(partly, dragged, size), Painted(wholly, afresh, size));

    // Another element changed as well: all of it is drawn again.
    Tamsel::LabelLayer wrongly = shown;
    wrongly.Changing = {Guid(1)};
    wrongly.Drawn = moved;
    Tamsel::LabelRaster again(nullptr);
    again.Prepare(shown, visible);
    again.Prepare(wrongly, visible);
    EXPECT_EQ(Painted(again, wrongly, size), Painted(wholly, afresh, size));
    engine.CancelGesture(false);
}

// A row step draws again only where the row's texts were and are: over a turned text, one on top of
// a rectangle and one running past the paper's edge, its pixels are those of drawing it all, whether
// the texts shrink or grow.
TEST_F(CanvasPixelTest, ARowStepDrawsOnlyTheRowsTextsAgainWithTheSamePixels)
{
    Json turned = Text(1, 6, 4, 24, 7, "{Название}");
    turned["rotation"] = 25;
    Json label = Label(60, 30,
        {Rectangle(2, 4, 4, 20, 10), turned, Text(3, 44, 18, 30, 6, "{Артикул}"), Text(4, 8, 20, 20, 6, "Без поля")});
    label["variables"] = Json::array({
        {{"id", "55555555-5555-4555-8555-555555555555"}, {"name", "Название"}, {"kind", "column"},
            {"column", "Название"}, {"sample", "Молоко"}},
        {{"id", "66666666-6666-4666-8666-666666666666"}, {"name", "Артикул"}, {"kind", "column"},
            {"column", "Артикул"}, {"sample", "A-0"}},
    });
    Open(label);
    Fitted();
    const std::string csv = "Артикул,Название\nA-2000000000,Кефир и сметана\nA-1,Сыр\nB-3000000000,Молоко 3,2%\n";
    const Tamsel::TableData table = Tamsel::TableReader::CSV(
        std::span(reinterpret_cast<const unsigned char*>(csv.data()), csv.size()));
    Tamsel::RowScenes rows;
    const Tamsel::RowScenes::DocumentPtr document = engine.Document()->CurrentShared();
    Tamsel::RowScenes::Shown before = rows.Build(document, table, 0, engine.Shaper().get());
    ASSERT_TRUE(before.LabelScene);
    EXPECT_FALSE(before.ChangedSinceLast) << "the first row's scene is new throughout";
    canvas->SetRowScene(before.LabelScene->Retain());
    Settle();

    const QSize size(700, 400);
    const QRect visible(QPoint(0, 0), size);
    // Shorter texts, then longer ones.
    for (const std::int32_t row : {1, 2}) {
        SCOPED_TRACE(row);
        before.Document.reset();
        before.Built.reset();
        Tamsel::RowScenes::Shown after = rows.Build(document, table, row, engine.Shaper().get());
        ASSERT_TRUE(after.LabelScene);
        ASSERT_TRUE(after.ChangedSinceLast);
        EXPECT_EQ(*after.ChangedSinceLast, (std::vector<std::string> {Guid(1), Guid(3)}));
        // The rows copied from one base share its list of ids, which is the label's drawing order.
        EXPECT_EQ(*after.LabelScene->Order(),
            (std::vector<std::string> {"$paper", "$background-image", Guid(2), Guid(1), Guid(3), Guid(4)}));
        EXPECT_EQ(after.LabelScene->Order(), before.LabelScene->Order());

        const Tamsel::LabelLayer shown {before.LabelScene.get(), 2.5, 1, QPoint(41, 37), true, {}, std::nullopt, {}};
        Tamsel::LabelLayer stepped = shown;
        stepped.Drawn = after.LabelScene.get();
        stepped.Changing = *after.ChangedSinceLast;
        stepped.ChangingSince = before.LabelScene->Generation();
        Tamsel::LabelRaster partly(nullptr);
        partly.Prepare(shown, visible);
        const QRect whole = partly.LastDrawn();
        partly.Prepare(stepped, visible);
        const QRect part = partly.LastDrawn();
        EXPECT_FALSE(part.isEmpty());
        EXPECT_LT(part.width() * part.height(), whole.width() * whole.height() / 2);
        Tamsel::LabelLayer afresh = stepped;
        afresh.Changing.clear();
        Tamsel::LabelRaster wholly(nullptr);
        wholly.Prepare(afresh, visible);
        EXPECT_EQ(Painted(partly, stepped, size), Painted(wholly, afresh, size));

        // On the canvas: the frame after the step is the export of the new row, nothing of the last left.
        const std::unique_ptr<Tamsel::Scene> exported = after.LabelScene->Retain();
        canvas->SetRowScene(after.LabelScene->Retain(), std::move(after.ChangedSinceLast));
        Settle();
        ASSERT_EQ(canvas->DrawnScene()->Generation(), exported->Generation());
        const Compared frame = FrameAgainstExport(canvas->Zoom(), exported.get());
        EXPECT_EQ(frame.differing, 0) << "of " << frame.compared << " pixels";
        EXPECT_GT(frame.compared, 10000);
        before = std::move(after);
    }
}


// A bound barcode whose rows hold no code it can encode has no ink in any row: a row step still
// draws only where the row's text was and is, with the pixels of drawing it all.
TEST_F(CanvasPixelTest, ARowStepPastABoundBarcodeThatDrawsNothingDrawsOnlyTheText)
{
    Json code = TestSupport::Barcode(2, "ean13", 40, 4, 16, 10);
    code["barcodeValue"] = "{Штрихкод}";
    Json label = Label(60, 30, {Text(1, 4, 4, 30, 7, "{Артикул}"), code, Rectangle(3, 8, 16, 20, 8)});
    label["variables"] = Json::array({
        {{"id", "66666666-6666-4666-8666-666666666666"}, {"name", "Артикул"}, {"kind", "column"},
            {"column", "Артикул"}, {"sample", "A-0"}},
        {{"id", "77777777-7777-4777-8777-777777777777"}, {"name", "Штрихкод"}, {"kind", "column"},
            {"column", "Штрихкод"}, {"sample", "4601234567893"}},
    });
    Open(label);
    Fitted();
    const std::string csv = "Артикул,Штрихкод\nA-1,нет\nB-2000000000,abc\n";
    const Tamsel::TableData table = Tamsel::TableReader::CSV(
        std::span(reinterpret_cast<const unsigned char*>(csv.data()), csv.size()));
    Tamsel::RowScenes rows;
    const Tamsel::RowScenes::DocumentPtr document = engine.Document()->CurrentShared();
    Tamsel::RowScenes::Shown first = rows.Build(document, table, 0, engine.Shaper().get());
    first.Document.reset();
    first.Built.reset();
    Tamsel::RowScenes::Shown second = rows.Build(document, table, 1, engine.Shaper().get());
    ASSERT_TRUE(first.LabelScene && second.LabelScene && second.ChangedSinceLast);
    EXPECT_EQ(*second.ChangedSinceLast, (std::vector<std::string> {Guid(1), Guid(2)}));
    for (const Tamsel::Scene* scene : {first.LabelScene.get(), second.LabelScene.get()}) {
        ASSERT_FALSE(scene->InkBoxes()->contains(Guid(2))) << "the barcode is drawn";
    }

    const QSize size(700, 400);
    const QRect visible(QPoint(0, 0), size);
    const Tamsel::LabelLayer shown {first.LabelScene.get(), 2.5, 1, QPoint(41, 37), true, {}, std::nullopt, {}};
    Tamsel::LabelLayer stepped = shown;
    stepped.Drawn = second.LabelScene.get();
    stepped.Changing = *second.ChangedSinceLast;
    stepped.ChangingSince = first.LabelScene->Generation();
    Tamsel::LabelRaster partly(nullptr);
    partly.Prepare(shown, visible);
    const QRect whole = partly.LastDrawn();
    partly.Prepare(stepped, visible);
    const QRect part = partly.LastDrawn();
    EXPECT_FALSE(part.isEmpty());
    EXPECT_LT(part.width() * part.height(), whole.width() * whole.height() / 2);
    Tamsel::LabelLayer afresh = stepped;
    afresh.Changing.clear();
    afresh.ChangingSince = 0;
    Tamsel::LabelRaster wholly(nullptr);
    wholly.Prepare(afresh, visible);
    EXPECT_EQ(Painted(partly, stepped, size), Painted(wholly, afresh, size));
}

}
