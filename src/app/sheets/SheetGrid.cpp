// The sheet grid's state: the sheet snapshot, the page geometry and the rendered page picture.
#include "sheets/SheetGrid.h"

#include "appcore/sheets/SheetRendering.h"
#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "documents/host/UiMeasurement.h"
#include "localization/R.h"
#include "localization/UiLanguage.h"
#include "rendering/drawing/SceneDrawing.h"
#include "sheet/SheetLayout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace Tamsel {
namespace {

using Orvane::Rendering::SceneDrawing;
using Orvane::SheetComposition::SheetLayout;

// The picture is refined once it is more than 15 % coarser than the screen.
constexpr double CoarseFactor = 1.15;
// 2048 pixels on the longer side: 2048 × 72.
constexpr double LongestSideDots = 2048 * Orvane::Core::PointsPerInch;
// One below the 2048 cap, so a picture whose longer side lands a pixel short still counts as full
// size and is not refined again and again.
constexpr int SharpenLimitPixels = 2047;

const QEvent::Type SharpenEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

std::string FullText(const std::exception_ptr& failure)
{
    // An exception_ptr can only be inspected by throwing it again. The pointer must not be null,
    // since rethrowing null is undefined.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown failure";
    }
}

}

SheetGrid::PageScenes SheetGrid::ApplicationPages(ShaperSource shaper)
{
    return [shaper = std::move(shaper)](const Orvane::Core::Json& sheet, bool withSheetPaper) {
        // The shaper is asked for at each rendering, not when the function is made, so the source
        // may change its answer; an empty source gives null.
        return SheetRendering::Build(sheet, shaper ? shaper() : nullptr, withSheetPaper);
    };
}

SheetGrid::SheetGrid(
    UiContext& context, PageScenes pages, Composition& composition, Settings settings, QWidget* parent)
    : QWidget(parent)
    , binding_(context.Styles(), this, UiContext::Describe(settings.ElementId, "Сетка листа", "sheetGrid", "", {}),
          std::function<void()>([this] { update(); }))
    , pages_(std::move(pages))
    , composition_(composition)
    , settings_(std::move(settings))
{
    setFocusPolicy(Qt::StrongFocus);
    if (settings_.FitWidth) {
        // A layout calls heightForWidth only when the size policy announces it.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
}

SheetGrid::~SheetGrid()
{
    CancelGesture();
}

const Orvane::Core::Json& SheetGrid::SheetSnapshot()
{
    // The sheet is copied only when the revision or the active sheet differs. The returned
    // reference is to the member, so a call after a composition change overwrites the JSON that
    // earlier references and placement pointers look into.
    if (composition_.Revision() != snapshotRevision_ || composition_.Active() != snapshotActive_) {
        snapshot_ = composition_.Sheet();
        snapshotRevision_ = composition_.Revision();
        snapshotActive_ = composition_.Active();
    }
    return snapshot_;
}

SheetGrid::PageGeometry SheetGrid::Geometry()
{
    const auto page = SheetLayout::Page(SheetSnapshot());
    if (settings_.Interactive || settings_.FitWidth) {
        const double margin = settings_.FitWidth ? 12 : 8;
        // The page is fitted inside the margins and centred: with FitWidth, a 200 × 100 page in a
        // 224 × 124 widget gets scale 1 and offset (12, 12). The floor keeps the scale positive
        // when the widget is smaller than its margins, because CellAt divides by it.
        const double scale = std::max(0.0001,
            std::min((width() - 2 * margin) / page.width, (height() - 2 * margin) / page.height));
        geometry_ = {scale, {(width() - page.width * scale) / 2, (height() - page.height * scale) / 2}};
    } else {
        // The scale stops at 1.6: a 210 × 297 page with a preferred size of 700 would allow about
        // 2.36 and gets 1.6.
        const double scale
            = std::min(1.6, std::min(settings_.PreferredSize / page.width, settings_.PreferredSize / page.height));
        geometry_ = {scale, {12, 12}};
    }
    return geometry_;
}

QRectF SheetGrid::PaperBounds()
{
    const auto page = SheetLayout::Page(SheetSnapshot());
    const PageGeometry at = Geometry();
    return {at.Offset.x(), at.Offset.y(), page.width * at.Scale, page.height * at.Scale};
}

QRectF SheetGrid::CellRect(std::int32_t cell)
{
    const auto mm = SheetLayout::Cell(SheetSnapshot(), cell);
    const PageGeometry at = Geometry();
    return {at.Offset.x() + mm.x * at.Scale, at.Offset.y() + mm.y * at.Scale, mm.width * at.Scale,
        mm.height * at.Scale};
}

QRectF SheetGrid::Badge(std::int32_t cell)
{
    const QRectF r = CellRect(cell);
    // The badge is sized in pixels and does not scale with the page: in a cell starting at x = 100
    // and 80 wide it spans 156 to 176.
    return {r.x() + r.width() - 24, r.y() + 4, 20, 20};
}

std::int32_t SheetGrid::CellCount()
{
    const auto& sheet = SheetSnapshot();
    // The product is taken in 64 bits, so it cannot overflow before the clamp brings it back into
    // the 32-bit range.
    const std::int64_t count
        = static_cast<std::int64_t>(SheetLayout::Columns(sheet)) * static_cast<std::int64_t>(SheetLayout::Rows(sheet));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, INT32_MAX));
}

std::optional<std::int32_t> SheetGrid::CellAt(QPointF point)
{
    const PageGeometry at = Geometry();
    // This undoes CellRect's mapping: with offset 12 and scale 2, pixel 52 is 20 mm.
    const double x = (point.x() - at.Offset.x()) / at.Scale;
    const double y = (point.y() - at.Offset.y()) / at.Scale;
    const auto& sheet = SheetSnapshot();
    const std::int32_t count = CellCount();
    for (std::int32_t cell = 0; cell < count; ++cell) {
        const auto r = SheetLayout::Cell(sheet, cell);
        if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) {
            return cell;
        }
    }
    return std::nullopt;
}

bool SheetGrid::CancelGesture()
{
    // The answer is read before the flags are cleared. The start cell, revision and press point
    // stay as they were, as they mean nothing without the flags.
    const bool active = gesture_.captured;
    gesture_.captured = false;
    gesture_.movable = false;
    gesture_.moved = false;
    if (mouseGrabber() == this) {
        releaseMouse();
    }
    return active;
}

double SheetGrid::SharpDpi(const Scene& scene)
{
    const double base = SceneDrawing::PreviewDpi(scene, settings_.PreferredSize >= 300 ? 2048 : 512);
    const double screen = SheetLayout::Page(SheetSnapshot()).width * Geometry().Scale * devicePixelRatioF();
    // This is the resolution at which one picture pixel meets one screen pixel: a page 595 pt wide
    // covering 1190 device pixels needs 1190 × 72 / 595 = 144. With a height of 842 pt the cap is
    // 147456 / 842, about 175, so 144 stands unless the preview resolution is higher.
    const double crisp = screen > 0 ? screen * Orvane::Core::PointsPerInch / scene.WidthPt() : 0;
    const double cap = LongestSideDots / std::max(scene.WidthPt(), scene.HeightPt());
    return std::max(base, std::min(crisp, cap));
}

void SheetGrid::Update()
{
    // A failed rendering leaves these fields untouched, so the next Update tries again.
    const bool current = !picture_.isNull() && !dirty_ && composition_.Revision() == shownRevision_
        && composition_.Active() == shownActive_;
    if (!current) {
        Rerender();
    }
    if (!settings_.Interactive && !settings_.FitWidth) {
        const auto page = SheetLayout::Page(SheetSnapshot());
        const double scale = Geometry().Scale;
        // The extra 24 pixels are the 12-pixel offset that Geometry uses, on both sides.
        setFixedSize(static_cast<int>(std::ceil(page.width * scale + 24)),
            static_cast<int>(std::ceil(page.height * scale + 24)));
    }
    if (settings_.FitWidth) {
        // A changed page may have another proportion, so the layout has to ask heightForWidth
        // again.
        updateGeometry();
    }
    update();
}

void SheetGrid::Rerender()
{
    try {
        // The sheet is copied together with its revision and active name, so the picture is marked
        // with the state it was made from even if the composition changes during the rendering.
        const Orvane::Core::Json sheet = SheetSnapshot();
        const std::int64_t revision = snapshotRevision_;
        const std::string active = snapshotActive_;
        std::unique_ptr<Scene> scene = pages_(sheet, !settings_.Interactive);
        if (!scene) {
            throw InvalidOperationError("the page renderer gave no scene");
        }
        const double dpi = SharpDpi(*scene);
        const std::vector<unsigned char> png = SceneDrawing::Raster(*scene, dpi, dpi, false, settings_.Interactive);
        QImage picture;
        if (!picture.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) {
            throw InvalidOperationError("the page raster did not decode");
        }
        // Members change only after the raster has decoded; a failure before this point keeps the
        // old picture and its revision together.
        picture_ = std::move(picture);
        shownRevision_ = revision;
        shownActive_ = active;
        dirty_ = false;
        previewFailure_.reset();
        setToolTip(QString());
        scene->Dispose();
    } catch (...) {
        RecordFailure(std::current_exception());
    }
}

void SheetGrid::RecordFailure(const std::exception_ptr& failure)
{
    // While this is set SharpenLater posts nothing; the next successful rendering clears it.
    previewFailure_ = R::Error(failure);
    std::string caption = "Предварительный просмотр";
    try {
        caption = UiLanguage::Text(caption);
    } catch (const std::exception&) {
        // The catalogue could not be read: the key is the Russian text itself.
    }
    setToolTip(QString::fromStdString(caption + ": " + *previewFailure_));
    UiMeasurement::Write(DiagnosticRecord {"sheet-preview-refused", "", FullText(failure)});
}

void SheetGrid::SharpenLater()
{
    if (picture_.isNull() || sharpenPending_ || previewFailure_) {
        return;
    }
    const double screen = SheetLayout::Page(SheetSnapshot()).width * Geometry().Scale * devicePixelRatioF();
    // A picture 1000 pixels wide is refined for a page covering 1200 screen pixels, since 1150 <
    // 1200, but not for one covering 1100. At the size limit a new rendering could gain nothing.
    if (picture_.width() * CoarseFactor < screen && picture_.width() < SharpenLimitPixels
        && picture_.height() < SharpenLimitPixels) {
        sharpenPending_ = true;
        // Below input and painting, so that a resize settles before the page is rendered again.
        QCoreApplication::postEvent(this, new QEvent(SharpenEvent), Qt::LowEventPriority);
    }
}

bool SheetGrid::event(QEvent* event)
{
    if (event->type() == SharpenEvent) {
        sharpenPending_ = false;
        // A resize changes neither the revision nor the active sheet, so without this mark Update
        // would keep the coarse picture.
        dirty_ = true;
        Update();
        return true;
    }
    return QWidget::event(event);
}

void SheetGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // This only repaints at the new size; the page is not rendered again here.
    update();
}

bool SheetGrid::hasHeightForWidth() const
{
    return settings_.FitWidth;
}

int SheetGrid::heightForWidth(int width) const
{
    if (!settings_.FitWidth) {
        return QWidget::heightForWidth(width);
    }
    // SheetSnapshot is not const, so the sheet is read from the composition directly. The sum
    // mirrors Geometry's 12-pixel margins: width 224 and a 200 × 100 page give 24 + 200 × 100 /
    // 200 = 124.
    const auto page = SheetLayout::Page(composition_.CurrentSheet());
    return static_cast<int>(
        std::ceil(24 + std::max(width - 24, 0) * page.height / std::max(page.width, 0.0001)));
}

}
