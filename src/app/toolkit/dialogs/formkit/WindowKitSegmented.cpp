// The segmented choice of the form kit: joined toggle segments in one rounded field-coloured strip.
#include "toolkit/dialogs/formkit/WindowKit.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/layouts/GridLayout.h"

namespace Tamsel {
namespace {

// Lays toggle buttons in a grid with one-pixel separators between them and puts the grid into a
// rounded box that clips it. The list of columns grows with each cell added and its size is the
// next cell's column, so separators and segments stay in step; the grid receives the list once,
// after the loop. OrientationChoice reuses Segmented with two fixed choices and then widens the
// segments.
constexpr double SegmentOuterRadius = 5;
// Two less than the strip's fixed height of 28, which leaves a pixel above and below a centred
// segment.
constexpr int SegmentHeight = 26;
constexpr int PlainMinimumWidth = 64;
// Room for the icon beside the caption.
constexpr int IconMinimumWidth = 96;

// A given `idPart` decides for the empty value too, and it must return different text for
// different values, or two segments would share an id.
std::string SegmentIdPart(const std::string& value, const std::function<std::string(const std::string&)>& idPart)
{
    if (idPart) {
        return idPart(value);
    }
    return value.empty() ? "all" : WindowKit::Short(value);
}

}

// For three segments, index 0 gives {5, 0, 0, 5}, index 1 gives zeroes and index 2 gives {0, 5, 5,
// 0}. A lone segment is both first and last and gets 5 at all four corners.
std::array<double, 4> WindowKit::Corners(int index, int count)
{
    const double left = index == 0 ? SegmentOuterRadius : 0;
    const double right = index == count - 1 ? SegmentOuterRadius : 0;
    return {left, right, right, left};
}

QWidget* WindowKit::Segmented(UiContext& context, const std::string& idPrefix, const std::vector<KitChoice>& choices,
    const std::string& selected, std::function<void(const std::string&)> picked,
    std::function<std::string(const std::string&)> idPart,
    std::function<std::optional<std::string>(const std::string&)> icon)
{
    auto* segments = new QWidget;
    auto* grid = new GridLayout(segments);
    std::vector<GridLength> columns;
    const int count = static_cast<int>(choices.size());
    // Three choices make the columns star, auto, star, auto, star: segments in 0, 2 and 4,
    // separators in 1 and 3.
    for (int index = 0; index < count; ++index) {
        const KitChoice& choice = choices[static_cast<std::size_t>(index)];
        if (index > 0) {
            auto* separator = new DesignKit::TokenBox(context, "FieldLine", std::nullopt, 0);
            separator->setFixedWidth(1);
            grid->Add(separator, {0, static_cast<int>(columns.size())});
            columns.push_back(GridLength::Auto());
        }
        const std::optional<std::string> iconName = icon ? icon(choice.Value) : std::nullopt;
        UButton* segment = context.Button(
            idPrefix + "." + SegmentIdPart(choice.Value, idPart), choice.Caption,
            [picked, value = choice.Value] {
                if (picked) {
                    picked(value);
                }
            },
            iconName, "toggle", "", SegmentHeight);
        // A selected value that matches no choice leaves the whole strip unmarked; there is no
        // fallback to the first one as in Dropdown.
        segment->SetSelected(choice.Value == selected);
        segment->CenterCaption = true;
        segment->Radius = 0;
        segment->Corners = Corners(index, count);
        segment->setMinimumWidth(iconName ? IconMinimumWidth : PlainMinimumWidth);
        if (iconName) {
            segment->IconSize = 16;
            segment->Gap = 6;
        }
        grid->Add(segment, {0, static_cast<int>(columns.size())}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
        columns.push_back(GridLength::Star());
    }
    grid->SetColumns(columns);

    auto* strip = new DesignKit::TokenBox(context, "Field", "FieldLine", 6);
    strip->SetChild(segments);
    strip->SetClipContent(true);
    strip->setFixedHeight(28);
    strip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return strip;
}

QWidget* WindowKit::OrientationChoice(UiContext& context, const std::string& idPrefix, const std::string& selected,
    std::function<void(const std::string&)> picked)
{
    const std::vector<KitChoice> choices {{"portrait", QStringLiteral("Книжная")}, {"landscape", QStringLiteral("Альбомная")}};
    QWidget* strip = Segmented(context, idPrefix, choices, selected, std::move(picked));
    // The search goes down through all levels, so it reaches the segments inside the strip's inner
    // widget and raises their minimum from 64 to 96.
    for (UButton* segment : strip->findChildren<UButton*>()) {
        segment->setMinimumWidth(IconMinimumWidth);
    }
    return strip;
}

}
