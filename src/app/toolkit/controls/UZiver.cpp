/*
 * Draws a label whose colour and font are looked up in the style engine whenever they are needed
 * and are not stored. The binding's callback, a new text and a Show event all go through Apply,
 * which re-measures and refreshes the tooltip before it repaints. TextState picks the state the
 * colour is resolved in, and TextColour and TextFont serve both the one-line painting here and the
 * base class, which paints wrapping text.
 */
#include "toolkit/controls/UZiver.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/elements/ISelectableButton.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/BoundAccessible.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace {

// The nearest enclosing self-drawn button bound as a row or a tab.
const ISelectableButton* EnclosingRowButton(const QWidget& label)
{
    // A selectable button of another family does not end the walk; it goes on upwards until a row
    // or tab is found or the parents run out.
    for (QWidget* up = label.parentWidget(); up; up = up->parentWidget()) {
        const auto* button = dynamic_cast<const ISelectableButton*>(up);
        auto* bound = dynamic_cast<IUiBound*>(up);
        if (button && bound) {
            const std::string& family = bound->Binding().Descriptor().Family;
            if (family == "row" || family == "tab") {
                return button;
            }
        }
    }
    return nullptr;
}

}

UZiver::UZiver(UiContext& context, UiDescriptor descriptor, const QString& text, QWidget* parent)
    : TruncatingText(text, parent)
    , binding_(context.Styles(), this, std::move(descriptor), UiBinding::ApplyCallback([this](bool metrics) {
        Apply(metrics);
    }))
{
    BoundAccessible::Install();
}

void UZiver::Apply(bool metrics)
{
    // The size hints depend on the resolved font, so a layout must ask for them again when metrics
    // change. A change of paint alone skips that and costs no layout pass.
    if (metrics) {
        updateGeometry();
        SyncTip();
    }
    update();
}

void UZiver::SetText(const QString& text)
{
    // An unchanged text returns early and so triggers no new layout.
    if (text == Text()) {
        return;
    }
    TruncatingText::SetText(text);
    Apply(true);
}

std::string UZiver::TextState() const
{
    const UiDescriptor& d = binding_.Descriptor();
    if (d.Id.starts_with("sheets.menu.") && !isEnabled()) {
        return "disabled";
    }
    // A row caption follows its button's paint state, so the text changes colour together with the
    // row behind it. Outside such a button it falls back to "normal".
    if (d.Family == "rowCaption") {
        const ISelectableButton* row = EnclosingRowButton(*this);
        return row ? row->PaintState() : "normal";
    }
    return "normal";
}

QColor UZiver::TextColour() const
{
    const InterfaceStyles& styles = binding_.Styles();
    // A disabled label returns here with the token colour, so neither TextState nor Opacity
    // affects it. Any theme other than "Dark" uses the light palette.
    if (!isEnabled()) {
        const char* palette = styles.Theme() == "Dark" ? "Dark" : "Light";
        return UiDefaults::Brush(PaintValue::Color(DesignTokens::Rgba("Disabled", palette, 1))).color();
    }
    QColor colour = UiDefaults::Brush(styles.Resolve(binding_.Descriptor(), "text", TextState(), "color").first).color();
    // Opacity scales the alpha the style already gave: 0.8 at an Opacity of 0.5 becomes 0.4.
    colour.setAlphaF(colour.alphaF() * Opacity);
    return colour;
}

// Each property has its own fallback, so a style that leaves some out still gives a full font:
// weight 400, upright, family "System", 13 pixels.
QFont UZiver::TextFont() const
{
    const InterfaceStyles& styles = binding_.Styles();
    const UiDescriptor& d = binding_.Descriptor();
    const auto number = [&](const char* property, double fallback) {
        return styles.Resolve(d, "font", "normal", property).first.Number().value_or(fallback);
    };
    // Qt's weights are the same 100-900 scale; held inside it so a stray number stays a valid font.
    const auto weight = static_cast<QFont::Weight>(std::clamp(static_cast<int>(std::lround(number("weight", 400))), 1, 1000));
    const bool italic = styles.Resolve(d, "font", "normal", "italic").first.Flag().value_or(false);
    const QFont::Style style = italic ? QFont::StyleItalic : QFont::StyleNormal;
    const std::string family = styles.Resolve(d, "font", "normal", "family").first.Text().value_or("System");

    QFont font(UiDefaults::Family(family, weight, style));
    const double size = number("size", 13);
    // Qt accepts only pixel sizes above zero. A size of 12.5 rounds to 13, and 0.3 rounds to 0 and
    // is raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

QSize UZiver::minimumSizeHint() const
{
    // A layout may squeeze the label down to the width of a lone ellipsis, since paintEvent cuts
    // the text to whatever width is left.
    const QFontMetrics metrics(TextFont());
    return {metrics.horizontalAdvance(QStringLiteral("…")), metrics.height()};
}

bool UZiver::event(QEvent* event)
{
    // The base class handles the event first. Enabling or disabling only repaints because the font
    // is resolved in "normal" whatever the state, so the size cannot change.
    const bool handled = TruncatingText::event(event);
    if (event->type() == QEvent::Show) {
        Apply(true);
    } else if (event->type() == QEvent::EnabledChange) {
        Apply(false);
    }
    return handled;
}

void UZiver::paintEvent(QPaintEvent* event)
{
    if (Wrapping()) {
        TruncatingText::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QFont font = TextFont();
    painter.setFont(font);
    painter.setPen(TextColour());
    // The text is cut with the metrics of the very font the painter uses; another font would cut
    // it too early or let it run over the edge.
    const QString shown = QFontMetrics(font).elidedText(Text(), Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}
