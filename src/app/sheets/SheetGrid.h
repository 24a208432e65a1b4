// The control that shows the active sheet of a composition: the rendered page with its cells, the
// selection, the keyboard focus, blocked cells and rotation badges, and the pointer and keyboard
// handling that selects cells, moves placements and asks for the cell menu.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "core/json/Json.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"
#include "sheet/Composition.h"
#include "toolkit/context/UiContext.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

// UI thread only. The owner calls Update after each change of the composition.
class SheetGrid : public QWidget, public IUiBound {
    Q_OBJECT

public:
    using Composition = Orvane::SheetComposition::Composition;
    // The page scene of a sheet, with or without white sheet paper; a failure is shown as the
    // preview failure.
    using PageScenes = std::function<std::unique_ptr<Scene>(const Orvane::Core::Json& sheet, bool withSheetPaper)>;
    // The main window's text shaper (its print preparation owns it); null lets each label use a
    // temporary one.
    using ShaperSource = std::function<TextShaper*()>;
    // The owner's requests; each handles its own failures and its own waiting (the sheet window
    // opens its cell menu, or switches the rotation mode of the placement at the cell).
    using MenuRequest = std::function<void()>;
    using BadgeRequest = std::function<void(std::int32_t cell, bool manualRotation)>;

    struct Settings {
        // The style key, such as "sheets.grid.paint" (sheet window) or "editor.left.sheet.grid.paint".
        std::string ElementId;
        // Device-independent pixels: 700 in the sheet window, 640 in the side panel.
        double PreferredSize = 700;
        // The sheet window's face: transparent page picture, full drawing, badge clicks.
        bool Interactive = false;
        // The side panel's face: the available width, and a height in the page's proportion.
        bool FitWidth = false;
    };

    struct PageGeometry {
        double Scale = 1.0;
        QPointF Offset {12, 12};
        friend bool operator==(const PageGeometry&, const PageGeometry&) = default;
    };

    // Pages drawn as the application builds them: SheetRendering with the shaper of the source.
    static PageScenes ApplicationPages(ShaperSource shaper);

    // The context must outlive the grid, and so must the composition.
    SheetGrid(UiContext& context, PageScenes pages, Composition& composition, Settings settings,
        QWidget* parent = nullptr);
    ~SheetGrid() override;

    void SetMenuRequested(MenuRequest request) { menuRequested_ = std::move(request); }
    void SetBadgeClicked(BadgeRequest request) { badgeClicked_ = std::move(request); }

    // Renders the page again when the composition or its active sheet changed since the picture was
    // made, or when the grid was marked dirty, and redraws. Never fails: a failed rendering keeps
    // the previous picture and is kept in PreviewFailure.
    void Update();

    UiBinding& Binding() override { return binding_; }
    const std::optional<std::string>& PreviewFailure() const noexcept { return previewFailure_; }
    void SetPreviewFailure(std::optional<std::string> failure) { previewFailure_ = std::move(failure); }

    // The active sheet as last taken from the composition, taken anew after any change.
    const Orvane::Core::Json& SheetSnapshot();
    // Scale (pixels per millimetre) and page offset for the current size; remembered for drawing.
    PageGeometry Geometry();
    QRectF PaperBounds();
    QRectF CellRect(std::int32_t cell);
    // The rotation badge in the cell's top-right corner.
    QRectF Badge(std::int32_t cell);
    // The lowest cell index whose rectangle holds the point, edges included.
    std::optional<std::int32_t> CellAt(QPointF point);
    // Forgets the pointer gesture; whether one was active.
    bool CancelGesture();
    // The resolution to render the page scene at: sharp on this screen, the longer side at most
    // 2048 pixels, never coarser than the preview resolution.
    double SharpDpi(const Scene& scene);

    const QImage& Picture() const noexcept { return picture_; }
    bool SharpeningPending() const noexcept { return sharpenPending_; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Gesture {
        bool captured = false;
        bool movable = false;
        std::int32_t startCell = 0;
        std::int64_t revision = 0;
        bool moved = false;
        QPointF pressPoint;
    };

    void Rerender();
    void RecordFailure(const std::exception_ptr& failure);
    void SharpenLater();
    QBrush Brush(const char* role) const;
    void RenderInteractive(QPainter& painter);
    void RenderLegacy(QPainter& painter);
    std::int32_t CellCount();
    // Runs an owner's request; a failure it lets escape is recorded and stops here, so that the
    // event loop never sees it.
    template <typename Request> void Ask(const char* what, const Request& request);

    UiBinding binding_;
    PageScenes pages_;
    Composition& composition_;
    Settings settings_;
    MenuRequest menuRequested_;
    BadgeRequest badgeClicked_;

    Orvane::Core::Json snapshot_;
    std::int64_t snapshotRevision_ = -1;
    std::string snapshotActive_;

    PageGeometry geometry_;

    QImage picture_;
    std::int64_t shownRevision_ = -1;
    std::string shownActive_;
    bool dirty_ = false;
    bool sharpenPending_ = false;
    std::optional<std::string> previewFailure_;

    Gesture gesture_;
};

}
