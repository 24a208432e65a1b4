// The label canvas of the editor: the label at any zoom in the exports' own pixels, on a surface
// larger than the view, turning pointer input into edits of the editor engine.
#pragma once

#include "appearance/elements/UiBinding.h"
#include "canvas/CanvasCursors.h"
#include "canvas/CanvasHints.h"
#include "canvas/CanvasRulers.h"
#include "canvas/LabelRaster.h"
#include "core/json/Json.h"
#include "core/measures/MmRect.h"
#include "editor/ElementIndex.h"
#include "editor/Snapping.h"
#include "toolkit/context/UiClock.h"
#include "toolkit/context/UiEvent.h"
#include "toolkit/rulers/RulerCanvas.h"

#include <QBrush>
#include <QPointF>
#include <QPointer>
#include <QWindow>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tamsel {

class DocumentSession;
class Scene;
class StageEditor;
class UiContext;

// UI thread only. The canvas is the content of the workspace's scroll viewer: its host tells it
// where the viewport lies (SetViewport) after every scroll or resize, adds each NavigationShift to
// the scroll offset (summed over one turn) and subtracts each Pan from it. Millimetres are label
// millimetres from the label's top-left corner, y downwards; pixels are device-independent pixels
// of the canvas.
class PaperCanvas final : public QWidget, public RulerCanvas {
    Q_OBJECT

public:
    using ErrorCallback = std::function<void(std::exception_ptr)>;
    using ElementRef = Orvane::Editor::ElementRef;
    using Json = Orvane::Core::Json;
    using MmPoint = Orvane::Core::MmPoint;
    using MmRect = Orvane::Core::MmRect;

    // 96 / 25.4 pixels a millimetre at zoom 1.
    static constexpr double PixelsPerMM = 3.7795275590551185;
    // 800 mm at zoom 1: the lower zoom bound lets that much fill the smaller free side.
    static constexpr double LowerZoomSpanPixels = 3023.6220472440946;
    static constexpr double MaxZoom = 16;
    static constexpr double RulerBand = 30;

    // The context must outlive the canvas: its input, capture and style binding run through it.
    PaperCanvas(StageEditor& engine, ErrorCallback onError, UiContext& context, QWidget* parent = nullptr);
    ~PaperCanvas() override;

    // --- Notifications ---
    // A context menu asked for over the canvas: by the pointer at its point, or by the Menu key at
    // KeyboardContextPoint.
    struct ContextRequest {
        QPointF Point;
        bool FromPointer = true;
    };
    UiEvent<ContextRequest> ContextRequested;
    UiEvent<std::string, MmRect> CreationCompleted;
    UiEvent<std::string> TextEditRequested;
    UiEvent<std::string> BarcodeEditRequested;
    UiEvent<> DisplayOptionsChanged;
    UiEvent<> ZoomChanged;
    UiEvent<QPointF> Pan;
    UiEvent<QPointF> NavigationShift;

    StageEditor& Engine() const noexcept { return engine_; }
    UiBinding& Binding() const noexcept { return *binding_; }

    // --- Display state ---
    double Zoom() const noexcept { return zoom_; }
    // Pixels a millimetre at the current zoom.
    double Scale() const noexcept { return PixelsPerMM * zoom_; }
    double UnitScale() const noexcept { return unitScale_; }
    void SetUnitScale(double millimetresPerUnit) { unitScale_ = millimetresPerUnit; }
    bool Rulers() const noexcept { return rulers_; }
    void SetRulers(bool shown);
    bool Grid() const noexcept { return grid_; }
    void SetGrid(bool shown);
    bool SmartSnapping() const noexcept { return smartSnapping_; }
    void SetSmartSnapping(bool on) { smartSnapping_ = on; }
    bool InteractionEnabled() const noexcept { return interactionEnabled_; }
    void SetInteractionEnabled(bool enabled);
    // Presses before this moment of the UI clock are swallowed (after a tool dialog closed).
    void IgnorePressesUntil(std::optional<UiClock::TimePoint> until) { ignorePressesUntil_ = until; }
    void UseClock(std::shared_ptr<UiClock> clock) { clock_ = std::move(clock); }
    const UiClock& Clock() const noexcept { return *clock_; }
    bool CreatedLineRises() const noexcept { return createdLineRises_; }

    // --- Viewport and coordinates ---
    QPointF ViewportOrigin() const noexcept { return viewportOrigin_; }
    QSizeF ViewportSize() const noexcept { return viewportSize_; }
    QPointF PaperOffset() const noexcept { return paperOffset_; }
    void SetViewport(QPointF origin, QSizeF size);
    // Clamped to [the zoom at which 800 mm fill the smaller free side, 16]; NaN and infinities are ignored.
    void SetZoom(double zoom);
    // Another label takes the canvas (a tab switch), shown at `zoom`: `arriving` holds its pixels as
    // it was last shown (BlankRaster when never), and the leaving label's come back for its tab to
    // keep, so that returning to an unchanged tab draws nothing again. The leaving label's pixels
    // never stand in for the arriving one's.
    LabelRaster SwapDocumentView(LabelRaster arriving, double zoom);
    LabelRaster BlankRaster() const;
    // Zooms so that the label fits the size and centres it; nothing without a document.
    void Fit(QSizeF viewport);
    MmRect NavigationBoundsMM() const;
    void ResizeSurface();
    MmPoint ToMM(QPointF point) const;
    QPointF ToScreen(double xMM, double yMM) const;
    QRectF ScreenFrame(const MmRect& frame) const;
    // A positive angle (degrees) turns clockwise on screen.
    static QPointF RotatePoint(QPointF point, QPointF centre, double degrees);
    static double Distance(QPointF a, QPointF b);
    bool Panning() const noexcept { return panning_; }
    void SetPanning(bool on);
    // A pointer gesture, panning or an engine gesture is running.
    bool InputGestureActive() const;

    // --- Hit testing ---
    struct HandleHit {
        ElementRef Element;
        int Index = -1;
    };
    QRectF InteractionFrame(const Json& element) const;
    QRectF SelectionFrame(const Json& element) const;
    // The corners and edge middles in handle order (top-left, top-right, bottom-right, bottom-left,
    // top, right, bottom, left), turned by the element's rotation about its frame's centre.
    std::array<QPointF, 8> ElementHandles(const Json& element, bool fromSelectionFrame) const;
    std::optional<HandleHit> TryHitHandle(QPointF point) const;
    bool RotationCornerAt(QPointF point) const;
    ElementRef HitElementAt(QPointF point) const;
    void SelectMarquee();
    // Where a menu asked for from the keyboard opens: the centre of the selection's bounds, else
    // the view's centre, kept inside the view.
    QPointF KeyboardContextPoint() const;

    // --- Gestures ---
    const std::optional<std::string>& CreationKind() const noexcept { return creationKind_; }
    // "text", "line", "rectangle", "oval"…, or none for the selection tool.
    void ChooseCreation(const std::optional<std::string>& kind);
    bool BeginValueEditAt(QPointF point);
    bool BeginAt(QPointF point, bool additive);
    void MoveAt(QPointF point, bool shift);
    void EndAt();
    void Cancel();
    bool BeginCreation(QPointF point);
    bool FinishCreation();
    bool ResizeAt(double dx, double dy, bool shift);
    // Collected at the start of every move, resize and ruler-resize gesture.
    void CacheSnapTargets();
    // The snapped displacement of a move since the press; sets the smart guides.
    MmPoint SnapMove(double dx, double dy);
    // Where the move or resize snapped to, in millimetres: the x of a vertical line, the y of a
    // horizontal one.
    std::optional<double> VerticalSmartGuide() const noexcept { return smartX_; }
    std::optional<double> HorizontalSmartGuide() const noexcept { return smartY_; }
    bool GestureActive() const noexcept { return gesture_.Active; }
    bool Creating() const noexcept { return gesture_.Creating; }
    bool Marquee() const noexcept { return gesture_.Marquee; }
    bool Rotating() const noexcept { return gesture_.Rotating; }
    void UpdatePointerCursor(QPointF point);
    const CanvasCursors& Cursors() const noexcept { return cursors_; }

    // --- Guides ---
    const std::optional<std::string>& SelectedGuide() const noexcept { return selectedGuide_; }
    void DeselectGuide();
    // The guide becomes the selected one (a dialog has just placed it).
    void SelectGuide(const std::string& id);
    // Selects the guide under the point (locked ones too) and clears the element selection.
    bool SelectGuideAt(QPointF point);
    // A press on a ruler band makes a new guide, one on a guide takes it; the corner does nothing.
    bool GuidePress(QPointF point);
    // Shift holds the guide to whole millimetres.
    void GuideMove(QPointF point, bool shift);
    // Moves, adds or (dropped on its own ruler) removes the guide as one undo step.
    bool GuideEnd();
    void DeleteGuide();
    bool GuideDragging() const noexcept { return guideDrag_.has_value(); }
    // Where the dragged guide lies now, in millimetres.
    std::optional<double> GuideDragPosition() const;

    // --- Rulers ---
    void RenderViewportRulers(QPainter& painter) override;
    void RenderRulerExtension(QPainter& painter, bool verticalBar, QSize size) override;
    // The editable selection on the rulers: turned elements by their drawn box, others by frame.
    std::optional<MmRect> RulerSelectionBounds() const;
    // Where the rulers' markers stand, in canvas pixels; they follow a resize preview.
    std::optional<QRectF> RulerMarkerFrame() const;
    // A press within 8 px of a marker resizes the selection by that edge.
    bool BeginRulerResize(QPointF point);
    bool RulerResizing() const noexcept { return gesture_.RulerResize; }
    bool RulerGroupMode() const noexcept { return gesture_.RulerGroup; }

    // --- Set by the main window ---
    // The label filled with the data row chosen in the data panel, shown while no preview is.
    // `changedSinceLast`: the elements in which it differs from the row scene shown before, which
    // alone are drawn again; none for all of it.
    void SetRowScene(std::unique_ptr<Scene> scene, std::optional<std::vector<std::string>> changedSinceLast = std::nullopt);
    std::optional<std::string> InlineEditId;
    std::optional<Json> InlineEditElement;
    std::optional<std::set<std::string>> LinkedIds;
    std::optional<std::string> DropTargetId;
    // Installed by the text editing: whether an element's frame grows with its text, and the ink
    // of the text being typed, in canvas pixels.
    struct FrameMode {
        bool Text = false;
        bool Auto = false;
    };
    std::function<FrameMode(const std::string& id)> FrameAuto;
    std::function<std::optional<QRectF>()> InlineInk;
    // The outline of an element edited in place: around the typed text for a growing, unturned
    // frame, else its selection frame.
    QRectF EditFrame(const Json& element) const;

    // The scene a frame draws; null when there is none.
    const Scene* DrawnScene() const;
    // The ids of the elements a running gesture changes.
    std::vector<std::string> GestureChanging() const;
    // The overlay colours and switches of "editor.canvas.selection".
    QBrush Paint(const std::string& key) const;
    bool Visible(const std::string& key) const;
    // The brush of "grid", "guide" and "smart"; guides take the document's guide colour while the
    // appearance leaves theirs built in.
    QBrush ServiceBrush(const std::string& key) const;
    // The on-label hints: the data badges, tags and marks, and the "авто"/"фикс" pill.
    bool ShowHints = true;
    // The dark theme's colours for the pill, badges and marks.
    bool DarkBadges = false;
    // Installed by the data panel: the badge of each bound element; none when nothing is bound.
    std::optional<std::map<std::string, DataBadge>> Badges;
    // Installed by the main window: why a text would print cut, or none.
    std::function<std::optional<std::string>(const std::string& id)> CanvasTextProblem;
    // Chooses the tip under the pointer from the last frame's badges and marks.
    void ShowVariableTip(QPointF point);
    // Sets ShowHints and repaints; switched off, the tip showing goes at once.
    void SetHintsShown(bool shown);
    const CanvasHints& Hints() const noexcept { return hints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Gesture {
        bool Active = false;
        bool RulerResize = false;
        bool RulerGroup = false;
        bool Additive = false;
        bool ShiftNow = false;
        QPointF Press;
        QPointF Last;
        MmPoint PressMM;
        bool DragStarted = false;
        int Handle = -1;
        bool Marquee = false;
        bool Rotating = false;
        bool Creating = false;
        MmPoint CreationStart;
        MmPoint CreationCurrent;
        std::vector<std::string> MarqueeBase;
        MmRect StartFrame;
        std::map<std::string, MmRect> StartFrames;
        MmPoint RotationCentre;
        double StartAngle = 0;
        std::uint64_t Token = 0;
    };

    struct GuideDrag {
        std::string Id;
        bool Vertical = false;
        bool New = false;
        double Position = 0;
        // Millimetres between the guide and the pointer along the guide's axis.
        double GrabOffset = 0;
        QPointF Pointer;
        bool ShiftBefore = false;
        bool Pending = false;
    };

    void RegisterInput(UiContext& context);
    void ShiftChanged(bool down);
    std::optional<std::string> GuideAt(QPointF point) const;
    double GuideAxisMM(QPointF point, bool vertical) const;
    bool InTopBand(QPointF point) const;
    bool InLeftBand(QPointF point) const;
    void RenderRulers(QPainter& painter, QSizeF extension) const;
    // What the rulers show now: whether they are on, where and in which look.
    struct RulerLook {
        bool Shown = false;
        CanvasRulers::Frame Frame;
        CanvasRulers::Style Style;

        friend bool operator==(const RulerLook&, const RulerLook&) = default;
    };
    RulerLook CurrentRulerLook() const;
    CanvasRulers::Frame RulerFrame(QSizeF extension) const;
    CanvasRulers::Style RulerStyle() const;
    void Pressed(QEvent& event, bool& handled);
    void Moved(QEvent& event, bool& handled);
    void Released(QEvent& event, bool& handled);
    void CaptureLost();
    void Report(std::exception_ptr error) const;
    bool PickerActive() const;
    bool WindowActive() const;
    void EngineChanged();
    // After a committed step that changed a few elements of the label shown (a nudge, an undo):
    // those elements, settled as after a drag, so that only they are drawn again.
    void SettleStep();
    // The zoom clamped and set, the point at the viewport's centre kept in place; whether it changed.
    bool ApplyZoom(double zoom);
    QPointF SnappedOffset(QPointF offset) const;
    double DeviceRatio() const;

    // Drawing.
    LabelLayer LayerFor(const Scene& scene) const;
    QRect VisibleDeviceRect(const QRect& exposed) const;
    void DrawOverlays(QPainter& painter);
    // The grid the label layer draws now, if any.
    std::optional<GridLines> GridLayer() const;
    void RenderServices(QPainter& painter) const;
    // Guides on the screen: the x of each vertical one, the y of each horizontal one.
    struct GuideMarks {
        std::vector<double> Xs;
        std::vector<double> Ys;
        void Add(const PaperCanvas& canvas, bool vertical, double positionMM);
    };
    // The guides in the look of plain, selected or smart ones.
    void DrawGuides(QPainter& painter, const GuideMarks& marks, bool selected, bool smart) const;
    void DrawFrameMode(QPainter& painter) const;
    void DrawHintBadges(QPainter& painter);
    void DrawTextOverflow(QPainter& painter);
    void Outline(QPainter& painter, const QRectF& rect, const std::string& key, double rotation,
        std::optional<QPointF> centre) const;
    std::optional<MmRect> BarcodeFrame(const Json& element) const;

    StageEditor& engine_;
    ErrorCallback onError_;
    UiContext& context_;
    std::unique_ptr<UiBinding> binding_;
    std::uint64_t changedSubscription_ = 0;
    std::shared_ptr<UiClock> clock_;

    double zoom_ = 1;
    double unitScale_ = 1;
    bool rulers_ = true;
    bool grid_ = false;
    bool smartSnapping_ = true;
    bool interactionEnabled_ = true;
    std::optional<UiClock::TimePoint> ignorePressesUntil_;
    QPointF viewportOrigin_;
    QSizeF viewportSize_ {700, 500};
    QPointF paperOffset_ {32, 32};
    bool panning_ = false;
    bool createdLineRises_ = false;

    std::optional<std::string> creationKind_;
    Gesture gesture_;
    // The gesture's pointer: the mouse, while a press started a gesture.
    bool pointerHeld_ = false;

    std::optional<std::string> selectedGuide_;
    std::optional<GuideDrag> guideDrag_;
    Orvane::Editor::SnapTargets snapTargets_;
    std::optional<MmRect> drawnStart_;
    std::optional<MmRect> frameStart_;
    std::optional<double> smartX_;
    std::optional<double> smartY_;

    CanvasHints hints_;
    CanvasCursors cursors_;
    // The rulers as the ruler layers were last told to draw them; none until then and after a hide.
    std::optional<RulerLook> rulersTold_;
    std::unique_ptr<Scene> rowScene_;
    // The row scene last replaced, let go of after the frame that shows the next one: freeing a
    // crowded label's scene takes a good part of a frame.
    std::unique_ptr<Scene> replacedRowScene_;
    LabelRaster raster_;
    // The frames until the next turn of the event loop may show the raster of the previous zoom,
    // scaled; a sharp one follows on that turn, once asked for.
    bool zoomStandIn_ = false;
    bool sharpFrameAsked_ = false;
    // Where the gesture's press was on the screen.
    QPointF pressGlobal_;
    // The last press, for the double-press action.
    QPointF lastPress_;
    QPointer<QWindow> watchedScreenOf_;
    // After a gesture's edit or a row step, until its scene is drawn: the elements it changed, the
    // generation of the scene shown before (the gesture's last preview) and that of the new one.
    struct Settled {
        std::vector<std::string> Changing;
        std::uint64_t From = 0;
        std::uint64_t To = 0;
    };
    Settled settled_;
    // The session, its version and the generation of its label's scene as the last change found them.
    struct ShownStep {
        const DocumentSession* Session = nullptr;
        std::uint64_t Version = 0;
        std::uint64_t Generation = 0;
    };
    ShownStep shownStep_;
    // The barcode frames of one scene, by its generation.
    mutable std::uint64_t barcodeFramesScene_ = 0;
    mutable std::map<std::string, MmRect, std::less<>> barcodeFrames_;
};

}
