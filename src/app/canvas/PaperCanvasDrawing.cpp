// One frame of the canvas: the label layer in the exports' pixels, then in QPainter the rubber band,
// outlines, handles, rotation guide and marquee in the colours of "editor.canvas.selection".
#include "canvas/PaperCanvas.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/CanvasElements.h"
#include "canvas/PaperOutline.h"
#include "editor/DocumentSession.h"
#include "editor/EditorGeometry.h"
#include "editor/StageEditor.h"
#include "rendering/scene/model/Scene.h"
#include "toolkit/context/UiContext.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>
#include <set>
#include <utility>

namespace Tamsel {

namespace {

    // Pen widths and dash patterns (in pen widths, as Qt counts them).
    constexpr double BandWidth = 1.5;
    // Counted in pen widths: at BandWidth 1.5 the dash is 5 units long and the gap 3. A change of
    // BandWidth therefore rescales the pattern too.
    const QList<qreal> BandDashes = {3.3333333333333335, 2};
    const QList<qreal> OutlineDashes = {6, 4};
    // Used with a pen 2 wide, so its dashes come out 6 long with gaps of 4, the same as
    // OutlineDashes gives at width 1.
    const QList<qreal> PaperTargetDashes = {3, 2};
    constexpr double HandleDiameter = 5;

    // An empty dash list gives a solid pen. The flat cap matters for the dashed ones: a square cap
    // would lengthen each dash by half the pen width at both ends and eat into the gaps.
    QPen Pen(const QBrush& brush, double width, const QList<qreal>& dashes = {})
    {
        QPen pen(brush, width, dashes.isEmpty() ? Qt::SolidLine : Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        if (!dashes.isEmpty()) {
            pen.setDashPattern(dashes);
        }
        return pen;
    }

}

// The row scene stands in only while the engine shows the document's own label scene; another
// visible scene is passed through unchanged. The pointer is borrowed, from rowScene_ or the
// engine, and is null when the engine has nothing to show.
const Scene* PaperCanvas::DrawnScene() const
{
    const Scene* visible = engine_.VisibleScene();
    if (rowScene_ && visible && engine_.Document() && visible == engine_.Document()->LabelScene()) {
        return rowScene_.get();
    }
    return visible;
}

// Colours follow the window's activation, so the same key can give another brush once the window
// goes inactive.
QBrush PaperCanvas::Paint(const std::string& key) const
{
    const auto& styles = context_.Styles();
    return UiDefaults::Brush(
        styles.Resolve(binding_->Descriptor(), key, WindowActive() ? "normal" : "inactive", "color").first);
}

// Only an explicit false hides a part: a style that resolves to no flag counts as visible.
bool PaperCanvas::Visible(const std::string& key) const
{
    const auto& styles = context_.Styles();
    const std::optional<bool> flag
        = styles.Resolve(binding_->Descriptor(), key, WindowActive() ? "normal" : "inactive", "visible").first.Flag();
    return !(flag && !*flag);
}

// An unrotated element with an automatic frame is outlined around the ink being edited, 4 units
// wider on each side: ink of 100 by 20 gives 108 by 28. Unset callbacks, empty ink or a rotation
// fall back to the selection frame.
QRectF PaperCanvas::EditFrame(const Json& element) const
{
    if (CanvasElements::Rotation(element) == 0 && FrameAuto && FrameAuto(CanvasElements::Id(element)).Auto
        && InlineInk) {
        if (const auto ink = InlineInk(); ink && ink->width() > 0 && ink->height() > 0) {
            return ink->adjusted(-4, -4, 4, 4);
        }
    }
    return SelectionFrame(element);
}

// Gathers what the raster needs to draw or reuse its pixels. The paper offset is rounded to whole
// device pixels: an offset of 10.3 at ratio 1.5 is 15.45, drawn at 15.
LabelLayer PaperCanvas::LayerFor(const Scene& scene) const
{
    const double ratio = DeviceRatio();
    LabelLayer layer {&scene, zoom_, ratio,
        QPoint(static_cast<int>(std::lround(paperOffset_.x() * ratio)),
            static_cast<int>(std::lround(paperOffset_.y() * ratio))),
        context_.Styles().Theme() != "Dark", InlineEditId.value_or(std::string()), GridLayer(), {}};
    // A drag's previews move, resize or turn the selected elements and nothing else.
    if (gesture_.Active && engine_.GestureRunning() && !rowScene_) {
        layer.Changing = GestureChanging();
    } else if (settled_.To != 0 && settled_.To == scene.Generation()) {
        // Taken only when the recorded step ends at exactly this scene; a To of 0 means that
        // nothing is recorded. A record for another generation is ignored, as its list of changed
        // elements would not describe this scene.
        layer.Changing = settled_.Changing;
        layer.ChangingSince = settled_.From;
    }
    return layer;
}

// Compares the document with what was noted at the last call and records in settled_ which
// elements the step changed, for LayerFor to hand to the raster. Only a single step forward in the
// same session counts: version 7 to 8 does, 7 to 9 does not.
void PaperCanvas::SettleStep()
{
    const DocumentSession* session = engine_.Document().get();
    const Scene* scene = session ? session->LabelScene() : nullptr;
    const ShownStep now {session, session ? session->Version() : 0, scene ? scene->Generation() : 0};
    // Noted before the checks, so a step that is turned down still becomes the starting point for
    // the next comparison.
    const ShownStep before = std::exchange(shownStep_, now);
    // The raster checks that it shows the scene before and that nothing else moved.
    if (!scene || now.Generation == before.Generation || now.Session != before.Session || now.Version != before.Version + 1
        || before.Generation == 0 || gesture_.Active || !session->StepChanges()) {
        return;
    }
    // StepChanges holds positions, which are valid only in the current version's element array, so
    // they are turned into ids here.
    const Json& elements = session->CurrentShared()->at("elements");
    std::vector<std::string> changing;
    for (const std::size_t position : *session->StepChanges()) {
        changing.push_back(CanvasElements::Id(elements[position]));
    }
    settled_ = {std::move(changing), before.Generation, now.Generation};
}

std::vector<std::string> PaperCanvas::GestureChanging() const
{
    std::vector<std::string> ids;
    for (const Json& element : engine_.Selection()) {
        ids.push_back(CanvasElements::Id(element));
    }
    return ids;
}

// The viewport clipped to the widget, widened by the exposed region so that what Qt asks for is
// covered even outside it. The result is rounded outwards to whole device pixels: at ratio 1.25,
// edges at 3 and 11 become 3.75 and 13.75, and then 3 and 14.
QRect PaperCanvas::VisibleDeviceRect(const QRect& exposed) const
{
    QRectF visible = QRectF(viewportOrigin_, viewportSize_).intersected(QRectF(rect()));
    visible = visible.united(QRectF(exposed));
    const double ratio = DeviceRatio();
    return QRectF(visible.topLeft() * ratio, visible.size() * ratio).toAlignedRect();
}

void PaperCanvas::paintEvent(QPaintEvent* event)
{
    if (replacedRowScene_) {
        // Put off to the next turn of the event loop, so the replaced scene outlives this frame.
        // Several such timers do no harm, as resetting an empty pointer does nothing.
        QTimer::singleShot(0, this, [this] { replacedRowScene_.reset(); });
    }
    // The ruler layers draw over this frame's region in the same pass; elsewhere they are drawn
    // again only when they show something else. Redrawn, the viewport's layer paints the canvas
    // beneath it once more, so telling them on every frame would paint each frame twice.
    if (RulerLook look = CurrentRulerLook(); look != rulersTold_) {
        // Stored before the event is raised, so a repaint that a handler causes finds the look
        // already told and does not raise it again.
        rulersTold_ = std::move(look);
        RulerFrameChanged.Raise();
    }
    const Scene* scene = DrawnScene();
    if (!scene) {
        return;
    }
    QPainter painter(this);
    const LabelLayer layer = LayerFor(*scene);
    const QRect visible = VisibleDeviceRect(event->rect());
    if (!raster_.Covers(layer, visible)) {
        if (zoomStandIn_ && !raster_.Empty()) {
            // The previous zoom's pixels, scaled, until the sharp frame of the next turn: in every frame
            // of this one, as the ruler layer over the canvas repaints it at once on each zoom and
            // scroll step of a notch.
            if (!std::exchange(sharpFrameAsked_, true)) {
                QTimer::singleShot(0, this, [this] {
                    // Both flags must be down before the repaint: with zoomStandIn_ still set, the
                    // next frame would show the scaled pixels again instead of preparing sharp
                    // ones.
                    sharpFrameAsked_ = false;
                    zoomStandIn_ = false;
                    update();
                });
            }
        } else {
            raster_.Prepare(layer, visible);
        }
    }
    if (!sharpFrameAsked_) {
        zoomStandIn_ = false;
    }
    // The record serves one frame. LayerFor has already copied it into the layer, so it can be
    // cleared before the raster paints.
    settled_ = {};
    raster_.Paint(painter, QRectF(event->rect()), layer);
    painter.setRenderHint(QPainter::Antialiasing);
    // The overlays ask queries the main window installs; a failing one must not end the program
    // from inside Qt's paint event.
    try {
        RenderServices(painter);
        DrawOverlays(painter);
    } catch (...) {
        Report(std::current_exception());
    }
}

// Draws the rectangle turned by rotation degrees about centre, or about its own middle when none
// is given. The painter's state is restored, so transform, pen and brush do not leak into the next
// overlay.
void PaperCanvas::Outline(QPainter& painter, const QRectF& rect, const std::string& key, double rotation,
    std::optional<QPointF> centre) const
{
    if (!Visible(key)) {
        return;
    }
    const QPointF c = centre.value_or(rect.center());
    painter.save();
    painter.translate(c);
    painter.rotate(rotation);
    painter.translate(-c);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Pen(Paint(key), 1, OutlineDashes));
    painter.drawRect(rect);
    painter.restore();
}

void PaperCanvas::DrawOverlays(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Outlines turn about the centre of the element's own frame, which need not be the middle of
    // the selection or ink frame being drawn.
    const auto frameCentre
        = [this](const Json& element) { return ScreenFrame(Orvane::Editor::EditorGeometry::Frame(element)).center(); };

    if (gesture_.Creating) {
        const MmPoint a = gesture_.CreationStart;
        const MmPoint b = gesture_.CreationCurrent;
        painter.setPen(Pen(Paint("outline"), BandWidth, BandDashes));
        painter.setBrush(Qt::NoBrush);
        // The drag may run in any direction, so the corner and size are normalised: from (30, 10)
        // to (12, 25) gives x 12, y 10, width 18 and height 15.
        painter.drawRect(ScreenFrame(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)}));
    }

    std::set<std::string> selectedIds;
    for (const Json& element : engine_.Selection()) {
        selectedIds.insert(CanvasElements::Id(element));
    }
    const auto visibleElements = engine_.VisibleElements();
    // Points into visibleElements, which must stay alive and unchanged until the handles are
    // drawn. The selection supplies only the ids; the element being edited inline is left out,
    // since it gets its own outline below.
    std::vector<const Json*> selected;
    for (const Json& element : visibleElements) {
        const std::string id = CanvasElements::Id(element);
        if (selectedIds.contains(id) && !CanvasElements::Hidden(element) && InlineEditId != id) {
            selected.push_back(&element);
        }
    }
    for (const Json* element : selected) {
        Outline(painter, SelectionFrame(*element), CanvasElements::Locked(*element) ? "locked" : "outline",
            CanvasElements::Rotation(*element), frameCentre(*element));
    }

    if (InlineEditId) {
        // An element supplied in InlineEditElement takes precedence; otherwise the edited one is
        // looked up by id, and nothing is drawn if it is not there.
        const Json* edited = InlineEditElement ? &*InlineEditElement : nullptr;
        if (!edited) {
            for (const Json& element : visibleElements) {
                if (CanvasElements::Id(element) == *InlineEditId) {
                    edited = &element;
                    break;
                }
            }
        }
        if (edited) {
            Outline(painter, EditFrame(*edited), "outline", CanvasElements::Rotation(*edited), frameCentre(*edited));
        }
    }

    if (LinkedIds || DropTargetId) {
        for (const Json& element : visibleElements) {
            const std::string id = CanvasElements::Id(element);
            if (!CanvasElements::Hidden(element) && ((LinkedIds && LinkedIds->contains(id)) || DropTargetId == id)) {
                Outline(painter, SelectionFrame(element), "outline", CanvasElements::Rotation(element),
                    frameCentre(element));
            }
        }
    }

    // "$paper" is a reserved target that stands for the paper itself, so its outline follows the
    // paper's shape and not an element's frame.
    if (DropTargetId == "$paper") {
        if (const Scene* scene = DrawnScene()) {
            painter.setPen(Pen(Paint("outline"), 2, PaperTargetDashes));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(PaperOutline::OnScreen(*scene, zoom_, paperOffset_));
        }
    }

    if (selected.size() > 1 && Visible("groupOutline")) {
        // Seeded with the first frame, since there is no neutral rectangle to start from; joining
        // that frame with itself in the loop changes nothing.
        MmRect group = StageEditor::Frame(*selected.front());
        for (const Json* element : selected) {
            group = group.Union(StageEditor::Frame(*element));
        }
        Outline(painter, ScreenFrame(group), "groupOutline", 0, std::nullopt);
    }

    painter.setPen(Qt::NoPen);
    for (const Json* element : selected) {
        const std::string key = CanvasElements::Locked(*element) ? "locked" : "handle.fill";
        if (!Visible(key)) {
            continue;
        }
        painter.setBrush(Paint(key));
        // The diameter does not depend on the zoom, so handles keep their size on screen. Each is
        // centred on its point: at x 40 it spans 37.5 to 42.5.
        for (const QPointF point : ElementHandles(*element, true)) {
            painter.drawEllipse(QRectF(point.x() - HandleDiameter / 2, point.y() - HandleDiameter / 2, HandleDiameter,
                HandleDiameter));
        }
    }

    DrawHintBadges(painter);
    DrawFrameMode(painter);
    DrawTextOverflow(painter);

    if (gesture_.Active && gesture_.Rotating) {
        painter.setPen(Pen(Paint("rotation.guide"), BandWidth));
        // The centre is held in millimetres and must be converted, while Last is already a canvas
        // position.
        painter.drawLine(ToScreen(gesture_.RotationCentre.x, gesture_.RotationCentre.y), gesture_.Last);
    }

    if (gesture_.Active && gesture_.Marquee) {
        // Dragging up or left gives a negative size: from (50, 40) to (20, 10) the width is -30,
        // and normalising makes it 20 to 50 across.
        const QRectF area = QRectF(gesture_.Press, gesture_.Last).normalized();
        painter.setPen(Visible("marquee.stroke") ? Pen(Paint("marquee.stroke"), BandWidth, BandDashes) : QPen(Qt::NoPen));
        painter.setBrush(Visible("marquee.fill") ? Paint("marquee.fill") : QBrush(Qt::NoBrush));
        painter.drawRect(area);
    }
}

}
