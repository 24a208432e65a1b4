// The property row's choice of editor width and stacking, and where it puts its three controls.
#include "toolkit/rows/PropertyRow.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace {

constexpr double CompactEditorWidth = 112;
constexpr double FixedEditorWidth = 140;
// Room the caption and the spacing take out of the available width before the editor gets its share.
constexpr double CaptionReserve = 116;
constexpr double LeastEditorWidth = 105;
constexpr double MostEditorWidth = 260;
constexpr double UnboundedEditorWidth = 170;
constexpr double EditorYieldsDownTo = 140;
constexpr double CaptionGap = 5;
constexpr double TrailingRoom = 30;
constexpr double TrailingWidth = 25;
constexpr double StackGap = 4;
// A caption that cannot get even this much room beside the editor goes above it.
constexpr double LeastCaptionRoom = 40;
constexpr double EditorHeight = 28;

double DesiredWidth(const QWidget* control) { return control ? std::max(control->sizeHint().width(), 0) : 0.0; }

double HeightAt(const QWidget* control, double width)
{
    if (!control) {
        return 0;
    }
    if (control->hasHeightForWidth() && std::isfinite(width)) {
        return std::max(control->heightForWidth(static_cast<int>(std::round(width))), 0);
    }
    return std::max(control->sizeHint().height(), 0);
}

int Px(double value) { return static_cast<int>(std::round(value)); }

}

PropertyRow::PropertyRow(
    UiContext& context, QWidget* caption, QWidget* editor, bool compact, QWidget* trailing, bool fixedWidth)
    : context_(context)
    , compact_(compact)
    , caption_(caption)
    , editor_(editor)
    , trailing_(trailing)
{
    auto* button = dynamic_cast<UButton*>(editor);
    auto* field = dynamic_cast<UField*>(editor);
    if (fixedWidth && editor && !(button && button->CheckBox)) {
        editor->setFixedWidth(Px(FixedEditorWidth));
        if (field) {
            field->TokenLook = true;
            // A line edit never takes line breaks, so every field of a fixed row is one line high.
            field->HeightOverride = EditorHeight;
            field->setFixedHeight(Px(EditorHeight));
            field->Apply(true);
        }
        if (button) {
            button->FieldLook = true;
            button->update();
        }
    }
    if (button && !compact) {
        button->SetHeight(EditorHeight);
    }
    if (auto* unit = dynamic_cast<UZiver*>(trailing); compact && field && unit) {
        field->SetUnitZiver(unit);
        trailing_ = nullptr;
    }
    if (auto* text = dynamic_cast<TruncatingText*>(caption)) {
        // A styled label stays one line (it draws one); a plain text block wraps to two.
        if (!dynamic_cast<UZiver*>(caption)) {
            text->SetWrapping(true);
            text->SetMaxLines(2);
        }
    }
    if (auto* label = dynamic_cast<UZiver*>(caption); label && label->Binding().Descriptor().Role.empty()) {
        label->Binding().SetRole(context.Styles(), "secondary");
    }
    for (QWidget* child : {caption_.data(), editor_.data(), trailing_.data()}) {
        if (child) {
            child->setParent(this);
        }
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

std::optional<double> PropertyRow::ExplicitEditorWidth() const
{
    if (editor_ && editor_->minimumWidth() == editor_->maximumWidth()) {
        return editor_->minimumWidth();
    }
    return std::nullopt;
}

double PropertyRow::MinimumRowHeight() const
{
    if (context_.Density.LargeHits && context_.Density.LargeHits()) {
        return 40;
    }
    const std::string id = UiContext::WindowId(*window());
    const auto& levels = context_.Styles().WindowDensity();
    const auto level = levels.find(id);
    return !id.empty() && level != levels.end() && level->second != 0 ? 32 : 0;
}

PropertyRow::Measure PropertyRow::MeasureFor(double available) const
{
    const bool bounded = std::isfinite(available);
    Measure measure;
    const std::optional<double> explicitWidth = ExplicitEditorWidth();
    if (compact_) {
        measure.EditorWidth = CompactEditorWidth;
    } else {
        measure.EditorWidth
            = bounded ? std::clamp(available - CaptionReserve, LeastEditorWidth, MostEditorWidth) : UnboundedEditorWidth;
    }
    if (explicitWidth) {
        measure.EditorWidth = *explicitWidth;
    }
    measure.TrailingWidth = trailing_ ? TrailingRoom : 0;
    const double captionDesired = DesiredWidth(caption_);
    if (!compact_ && !explicitWidth && bounded) {
        // The editor gives up room to the caption, but not below 140, or below its own width when
        // that is smaller.
        measure.EditorWidth = std::max(
            std::min(measure.EditorWidth, available - CaptionGap - measure.TrailingWidth - captionDesired),
            std::min(EditorYieldsDownTo, measure.EditorWidth));
    }
    const double captionRoom = bounded
        ? std::max(available - CaptionGap - measure.TrailingWidth - measure.EditorWidth, 0.0)
        : Unbounded;
    measure.Stacked = std::min(captionDesired, LeastCaptionRoom) > captionRoom;
    const double captionWidth = measure.Stacked ? available : captionRoom;
    measure.CaptionWidth = std::min(captionDesired, captionWidth);
    measure.CaptionHeight = HeightAt(caption_, captionWidth);
    measure.RowHeight = std::max(HeightAt(editor_, measure.EditorWidth), MinimumRowHeight());
    if (measure.Stacked) {
        measure.DesiredWidth
            = std::min(available, std::max(measure.TrailingWidth + measure.EditorWidth, measure.CaptionWidth));
        measure.DesiredHeight = measure.CaptionHeight + StackGap + measure.RowHeight;
    } else {
        measure.DesiredWidth = std::min(
            available, measure.TrailingWidth + measure.EditorWidth + measure.CaptionWidth + CaptionGap);
        measure.DesiredHeight = std::max(measure.RowHeight, measure.CaptionHeight);
    }
    return measure;
}

QSize PropertyRow::sizeHint() const
{
    const Measure measure = MeasureFor(Unbounded);
    return {Px(measure.DesiredWidth), Px(measure.DesiredHeight)};
}

// Any width will do: the row stacks and the editor shrinks to fit.
QSize PropertyRow::minimumSizeHint() const { return {0, heightForWidth(0)}; }

int PropertyRow::heightForWidth(int width) const { return Px(MeasureFor(width).DesiredHeight); }

void PropertyRow::Arrange()
{
    const double width = this->width();
    const double height = this->height();
    const Measure measure = MeasureFor(width);
    const double editorX = std::max(width - measure.EditorWidth - measure.TrailingWidth, 0.0);
    const double top = measure.Stacked ? measure.CaptionHeight + StackGap : 0;
    if (caption_) {
        if (measure.Stacked) {
            caption_->setGeometry(0, 0, Px(width), Px(measure.CaptionHeight));
        } else {
            // Centred down the row at the height its lines need.
            const double captionWidth = std::max(editorX - CaptionGap, 0.0);
            const double captionHeight = std::min(HeightAt(caption_, captionWidth), height);
            caption_->setGeometry(0, Px((height - captionHeight) / 2), Px(captionWidth), Px(captionHeight));
        }
    }
    if (editor_) {
        const double editorHeight = HeightAt(editor_, measure.EditorWidth);
        const double y = std::max((height - top - editorHeight) / 2, 0.0) + top;
        editor_->setGeometry(Px(editorX), Px(y), Px(std::min(measure.EditorWidth, width)), Px(editorHeight));
    }
    if (trailing_) {
        trailing_->setGeometry(Px(std::max(width - TrailingWidth, 0.0)), Px(top), Px(TrailingWidth), Px(height - top));
    }
}

bool PropertyRow::event(QEvent* event)
{
    // A child whose measures changed asks its parent for a layout: the row has none of Qt's, so it
    // tells its own parent and arranges again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        Arrange();
        return true;
    }
    return QWidget::event(event);
}

void PropertyRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

}
