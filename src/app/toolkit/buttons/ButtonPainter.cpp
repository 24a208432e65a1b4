/*
 * Paints one button in a single pass, from its settings, its descriptor and the styles resolved
 * for the state read at construction. Paint chooses the course: a switch, a favourite star or a
 * field with a swatch ends early, and other buttons get backing, outline, focus ring, figures,
 * icon, caption and spinner in that order, as their settings ask. PlaceIcon settles the shared
 * geometry and may measure the caption, which PaintIcon and PaintCaption then follow. PaintCaption
 * records where the text landed, and PaintWorking reads those numbers to find room for the
 * spinner, so it has to run last.
 */
#include "toolkit/buttons/ButtonPainter.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/BusySpin.h"
#include "toolkit/buttons/ButtonCaption.h"
#include "toolkit/buttons/ButtonGlyphs.h"
#include "toolkit/kit/CornerPath.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/icons/VectorIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace {

constexpr double SwitchCaptionX = 46;

// NaN marks a button measure as not set, and the caller then falls back to its default.
bool IsNumber(double value) { return !std::isnan(value); }

bool PainterOneOf(const std::string& value, std::initializer_list<const char*> options)
{
    return std::any_of(options.begin(), options.end(), [&value](const char* option) { return value == option; });
}

}

ButtonPainter::ButtonPainter(UButton& button, QPainter& painter)
    : button_(button)
    , painter_(painter)
    , w_(button.width())
    , h_(button.height())
    , state_(button.PaintState())
    , tokenTheme_(button.styles_.Theme() == "Dark" ? "Dark" : "Light")
{
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
}

QBrush ButtonPainter::Brush(
    const std::string& part, const std::string& property, const std::optional<std::string>& state) const
{
    return UiDefaults::Brush(button_.Value(part, property, state.value_or(state_)));
}

// A copy of the descriptor poses as a check box, so the switch and the box take their colours from
// that family's style while the id stays the button's own. "inactive" is looked up as "selected";
// other states pass unchanged.
QBrush ButtonPainter::MarkBrush(const std::string& part) const
{
    UiDescriptor box = button_.Descriptor();
    box.Family = "toggle";
    box.Role = "checkbox";
    const std::string state = state_ == "inactive" ? "selected" : state_;
    return UiDefaults::Brush(button_.styles_.Resolve(box, part, state, "color").first);
}

QColor ButtonPainter::Token(const char* token) const
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, tokenTheme_)));
}

void ButtonPainter::Paint()
{
    if (button_.Switch) {
        PaintSwitch();
        return;
    }
    // The clip is not undone here, so backing, icon, caption and spinner are cut by it as well.
    if (button_.Clip) {
        QPainterPath clip;
        clip.addRoundedRect(*button_.Clip, button_.ClipRadius, button_.ClipRadius);
        painter_.setClipPath(clip);
    }
    const UiDescriptor& d = button_.Descriptor();
    QRectF r = BackingRect();
    const double r0 = DefaultRadius();
    if (button_.Clip) {
        r = QRectF(0, 0, w_, h_);
    }
    if (button_.RowInset) {
        const double inset = d.Id.size() >= 14 && d.Id.starts_with("editor.layers.") ? 2 : 10;
        r = QRectF(r.x() + inset, r.y(), std::max(0.0, r.width() - 2 * inset), r.height());
    }
    // A clip already rounds the corners, so the backing under it is square; otherwise a set Radius
    // beats the family's default.
    const double radius = button_.Clip ? 0 : IsNumber(button_.Radius) ? button_.Radius : r0;

    if (button_.icon_ == "favorite-active") {
        if (button_.PointerOver()) {
            ButtonGlyphs::Fill(painter_, r, 6, Token("Hover"));
        }
        ButtonGlyphs::FavouriteStar(painter_, w_, h_, button_.IconSize);
        return;
    }
    // A swatch fills the plate whole, and PaintFieldPlate then returns false: no icon, caption or
    // spinner is drawn over it.
    if (button_.FieldLook && !PaintFieldPlate(r)) {
        return;
    }
    PaintBacking(r, radius);
    // Compared with true, so an absent flag means no border; PaintBacking compares with false, so
    // there an absent flag does not hide the backing.
    if (!button_.FieldLook && !button_.NoOutline && !button_.CheckBox && d.Part("border")
        && button_.Value("border", "visible").Flag() == true) {
        ButtonGlyphs::Outline(painter_, r, radius, Brush("border", "color"));
    }
    if (!button_.FieldLook && !button_.NoOutline && !button_.StretchWidth && button_.ShowsKeyboardFocus()) {
        ButtonGlyphs::Outline(painter_, r.adjusted(1, 1, -1, -1), radius, Brush("focus", "color", "focus"));
    }
    if (button_.CheckBox) {
        PaintCheckBox();
    }
    if (button_.Dropdown) {
        ButtonGlyphs::Chevron(painter_, w_, h_, Brush("text", "color"));
    }
    if (button_.Swatch) {
        PaintSwatch();
    }
    // PlaceIcon fills this only when it has to measure the text; PaintCaption then takes it over
    // instead of making the caption again.
    std::optional<ButtonCaption> caption;
    const IconPlace place = PlaceIcon(caption);
    PaintIcon(place);
    PaintCaption(place, caption);
    PaintWorking();
}

QRectF ButtonPainter::BackingRect() const
{
    QRectF r(0, 0, w_, h_);
    if (IsNumber(button_.BackingHeight)) {
        // setY moves the top edge and keeps the bottom, so the height must be set after it. With
        // 40 high and a backing of 28, the top goes to 6 and the height to 28; in the other order
        // the height would end at 22.
        r.setY(std::max(0.0, (h_ - button_.BackingHeight) / 2));
        r.setHeight(std::min(h_, button_.BackingHeight));
    }
    // Half a pixel in on each side puts a 1-wide outline on whole pixels instead of across two.
    return r.adjusted(0.5, 0.5, -0.5, -0.5);
}

// The first match wins, so a row inset gives 6 whatever the role or family, and a symbolCard gives
// 7 before its family is looked at.
double ButtonPainter::DefaultRadius() const
{
    const UiDescriptor& d = button_.Descriptor();
    if (button_.RowInset) {
        return 6;
    }
    if (d.Role == "symbolCard") {
        return 7;
    }
    if (d.Family == "disclosure") {
        return 0;
    }
    if (PainterOneOf(d.Family, {"row", "tab"})) {
        return 6;
    }
    if (PainterOneOf(d.Family, {"icon", "iconToggle"})) {
        return d.Id.starts_with("editor.toolbar.") ? 7 : 6;
    }
    return 7;
}

void ButtonPainter::PaintSwitch()
{
    ButtonGlyphs::SwitchLook look;
    look.On = button_.Selected();
    look.Track = MarkBrush(look.On ? "backing" : "border");
    if (button_.ShowsKeyboardFocus()) {
        look.FocusRing = Brush("focus", "color", "focus");
    }
    ButtonGlyphs::Switch(painter_, h_, look);

    ButtonCaption caption = button_.Text();
    const double maxWidth = std::max(1.0, w_ - SwitchCaptionX);
    // Measured before the maximum is set, since afterwards Width gives the cut line: at width 120
    // the room is 74, and a caption of 90 must be noted as cut.
    button_.NoteCaptionCut(caption.Width() > maxWidth);
    caption.SetMaxWidth(maxWidth);
    caption.SetMaxLines(1);
    caption.SetEllipsis(true);
    caption.Draw(painter_, QPointF(SwitchCaptionX, (h_ - caption.Height()) / 2 - 3));
}

bool ButtonPainter::PaintFieldPlate(const QRectF& r)
{
    const QBrush outline = button_.ShowsKeyboardFocus() ? Brush("focus", "color", "focus") : QBrush(Token("FieldLine"));
    const QBrush fill = button_.Swatch                 ? *button_.Swatch
        : button_.PointerOver() && button_.isEnabled() ? QBrush(Token("Hover"))
                                                       : QBrush(Token("Field"));
    ButtonGlyphs::Fill(painter_, r, 6, fill);
    ButtonGlyphs::Outline(painter_, r, 6, outline);
    return !button_.Swatch;
}

void ButtonPainter::PaintBacking(const QRectF& r, double radius)
{
    if (button_.Value("backing", "visible").Flag() == false || button_.FieldLook || button_.CheckBox
        || button_.NoBacking) {
        return;
    }
    const QBrush backing = Brush("backing", "color");
    if (button_.Corners) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(backing);
        painter_.drawPath(CornerPath(QRectF(0, 0, w_, h_), *button_.Corners));
        return;
    }
    ButtonGlyphs::Fill(painter_, r, radius, backing);
}

void ButtonPainter::PaintCheckBox()
{
    const UiDescriptor& d = button_.Descriptor();
    const double side = button_.CheckSize;
    const QRectF box(button_.ShowCaption ? button_.CheckX : (w_ - side) / 2, (h_ - side) / 2, side, side);
    QBrush fill = Qt::transparent;
    if (button_.Selected()) {
        fill = MarkBrush("backing");
    } else if (d.Id.starts_with("sheets.pages.items.") || d.Id == "sheets.pages.count") {
        // The sheet page list's boxes stand on the colour of the numeric fields beside them.
        UiDescriptor field = d;
        field.Family = "field";
        field.Role = "numericField";
        fill = UiDefaults::Brush(button_.styles_.Resolve(field, "backing", "normal", "color").first);
    }
    // Mixed is tested first, so a button both mixed and selected shows the dash, in white on the
    // selected fill.
    const ButtonGlyphs::CheckMark mark = button_.Mixed() ? ButtonGlyphs::CheckMark::Dash
        : button_.Selected()                             ? ButtonGlyphs::CheckMark::Tick
                                                         : ButtonGlyphs::CheckMark::None;
    const QColor markColour = button_.Selected() ? QColor(Qt::white) : Brush("text", "color").color();
    ButtonGlyphs::CheckBox(painter_, box, h_ / 2, fill, MarkBrush("border"), mark, markColour);
}

void ButtonPainter::PaintSwatch()
{
    const QRectF swatch(8, 6, std::max(8.0, w_ - 16), std::max(8.0, h_ - 12));
    ButtonGlyphs::Fill(painter_, swatch, 3, *button_.Swatch);
    ButtonGlyphs::Outline(painter_, swatch, 3, QColor(0x80, 0x80, 0x80));
}

ButtonPainter::IconPlace ButtonPainter::PlaceIcon(std::optional<ButtonCaption>& caption) const
{
    const bool iconOnly = button_.IsIconOnly();
    IconPlace place;
    place.Box = IsNumber(button_.IconBox) ? button_.IconBox : button_.IconSize;
    const double k = place.Box;
    const double size = button_.IconSize;
    place.IconX = iconOnly ? (w_ - size) / 2 : button_.PadX + (k - size) / 2;
    if (button_.CenterContent && !iconOnly && button_.ShowCaption && button_.icon_) {
        caption = button_.Text();
        const double gap = button_.Gap;
        const double maxWidth = std::max(1.0, w_ - 2 * button_.PadX - k - gap);
        const double shown = std::min(caption->Width(), maxWidth);
        // Icon, gap and caption are centred as one block. At width 200, with box and icon 16, gap
        // 8 and caption 60, a is 58: a leading icon stands at 58 and the caption at 82, ending at
        // 142, again 58 from the end.
        const double a = (w_ - shown - k - gap) / 2;
        if (button_.IconAfterCaption) {
            place.CaptionX = a;
            place.IconX = a + shown + gap + (k - size) / 2;
        } else {
            place.IconX = a + (k - size) / 2;
            place.CaptionX = a + k + gap;
        }
        place.CaptionMaxWidth = maxWidth;
    }
    // Applied last, an explicit IconX moves the icon alone; the caption does not follow it.
    if (IsNumber(button_.IconX)) {
        place.IconX = button_.IconX;
    }
    return place;
}

void ButtonPainter::PaintIcon(const IconPlace& place)
{
    if (!button_.icon_) {
        return;
    }
    const UiDescriptor& d = button_.Descriptor();
    const double size = button_.IconSize;
    const bool enabled = button_.isEnabled();
    std::optional<ButtonCaption> toolCaption;
    if (button_.IsIconOnly() && button_.ToolCaption) {
        QFont font(UiDefaults::Family(
            button_.Value("font", "family", "normal").Text().value_or("System"), QFont::Normal, QFont::StyleNormal));
        font.setPixelSize(11);
        font.setWeight(QFont::Normal);
        toolCaption.emplace(*button_.ToolCaption, font, Brush("icon", "color").color());
        // The label may hang 6 over each side: it is drawn from -6, so a maximum of the width plus
        // 12 keeps it centred on the button.
        toolCaption->SetMaxWidth(w_ + 12);
        toolCaption->SetMaxLines(1);
        toolCaption->SetEllipsis(true);
        toolCaption->SetCentred(true);
    }
    // Icon, a gap of 3 and label are centred as a column: height 48, icon 20 and label 13 put the
    // icon at 6 and the label at 29.
    const double iconY = toolCaption ? std::max(0.0, ((h_ - size - 3) - toolCaption->Height()) / 2) : (h_ - size) / 2;
    if (toolCaption) {
        painter_.save();
        painter_.setOpacity(enabled || d.Window == "editor" ? 1 : 0.4);
        toolCaption->Draw(painter_, QPointF(-6, iconY + size + 3));
        painter_.restore();
    }
    // Disabled editor tools keep their full icon: the editor dims them by their own colour.
    const bool editorDisabled = !enabled && d.Window == "editor";
    double opacity = enabled ? 1 : 0.4;
    if (editorDisabled) {
        opacity = 1;
    } else if (button_.IconDim) {
        // With IconDim set, that callback and the press decide the opacity instead of the enabled
        // flag.
        opacity = button_.isDown() || button_.IconDim() ? 0.5 : 1;
    }
    // A disabled button with IconDim keeps its normal icon colour, so the disabled colour is not
    // added to the callback's dimming.
    const bool normalColour = button_.IconDim && state_ == "disabled" && !editorDisabled;
    const QBrush colour = Brush("icon", "color", normalColour ? "normal" : state_);
    const VectorIcons::Artwork& artwork
        = VectorIcons::Get(button_.styles_.Theme() == "Dark" ? "dark" : "light", *button_.icon_);
    painter_.save();
    painter_.setOpacity(opacity);
    if (button_.MirrorIcon) {
        // Maps x to 2 · IconX + size − x, which flips the icon within its own square: from 10 with
        // size 16, the edges 10 and 26 change places.
        painter_.translate(2 * place.IconX + size, 0);
        painter_.scale(-1, 1);
    }
    VectorIcons::Draw(painter_, artwork, QRectF(place.IconX, iconY, size, size), colour, false);
    painter_.restore();
}

void ButtonPainter::PaintCaption(const IconPlace& place, std::optional<ButtonCaption>& made)
{
    if (button_.IsIconOnly() || !button_.ShowCaption) {
        return;
    }
    const UiDescriptor& d = button_.Descriptor();
    ButtonCaption caption = made ? std::move(*made) : button_.Text();
    const bool hasIcon = button_.icon_.has_value();
    double x = 0;
    if (place.CaptionX) {
        x = *place.CaptionX;
    } else if (button_.CenterCaption) {
        // The floor keeps a wide centred caption clear of a leading icon, or of the padding where
        // there is no icon.
        x = std::max(hasIcon ? 36 : button_.PadX, (w_ - caption.Width()) / 2);
    } else if (button_.CheckBox) {
        x = button_.CheckTextX;
    } else if (hasIcon) {
        x = place.Box + button_.PadX + button_.Gap;
    } else {
        x = button_.PadX;
    }
    double reserve = std::min(8.0, button_.SidePad);
    if (button_.Accessory) {
        // The accessory sits at the right end: its width and its margin to the end.
        const QWidget& accessory = *button_.Accessory;
        // For a child of the button x() is in the button's coordinates, so the width less x covers
        // the accessory and its margin; with another parent only its own width can be used.
        reserve = accessory.parentWidget() == &button_ ? w_ - accessory.x() : accessory.width();
    } else if (button_.Dropdown) {
        reserve = 24;
    } else if (button_.RowInset) {
        reserve = 10;
    }
    const double maxWidth = place.CaptionMaxWidth ? *place.CaptionMaxWidth : std::max(1.0, w_ - x - reserve);
    const bool catalogue = PainterOneOf(d.Id, {"appearance.catalogue.elements", "appearance.catalogue.groups"});
    const bool trimmed = !button_.MultiLine && !catalogue;
    if (trimmed) {
        button_.NoteCaptionCut(caption.Width() > maxWidth);
    }
    caption.SetMaxWidth(maxWidth);
    // Multi-line captions wrap without limit, the two catalogue ids wrap to 2 lines and lose the
    // rest, and others are one line ending in an ellipsis.
    caption.SetMaxLines(button_.MultiLine ? 0 : catalogue ? 2 : 1);
    caption.SetEllipsis(trimmed);
    const double y = std::max(0.0, (h_ - caption.Height()) / 2);
    if (d.Part("textBacking") && button_.Value("textBacking", "visible").Flag() == true) {
        painter_.fillRect(
            QRectF(x, y, std::min(caption.Width(), maxWidth), caption.Height()), Brush("backing", "color"));
    }
    caption.Draw(painter_, QPointF(x, y));
    // Kept for PaintWorking; a button that draws no caption leaves these empty.
    captionX_ = x;
    captionEnd_ = x + std::min(caption.Width(), maxWidth);
    captionLimit_ = x + maxWidth;
}

void ButtonPainter::PaintWorking()
{
    if (!button_.WorkingShown()) {
        return;
    }
    const double r = button_.WorkingRadius();
    const bool onFill = button_.Descriptor().Role == "primary";
    const InterfaceStyles& styles = button_.styles_;
    if (button_.CaptionWorking()) {
        // The spinner ends 6 before a centred caption: at width 120, caption 60 and radius 6, x is
        // 18, the circle spans 12 to 24 and the text starts at 30.
        const double x = (w_ - button_.Text().Width()) / 2 - 6 - r;
        // The place beside a centred caption; a caption drawn further left would lie under it.
        const bool clearOfCaption = !captionX_ || x + r + 2 <= *captionX_;
        if (x - r >= 2 && clearOfCaption) {
            BusySpin::Draw(painter_, styles, QPointF(x, h_ / 2), r, 1.8, onFill);
            return;
        }
    }
    // A caption that starts at the left, or after an icon, may leave the room after its end.
    if (captionEnd_ && *captionEnd_ + 6 + 2 * r <= *captionLimit_) {
        // Reached only with room for a gap of 6 and the full circle: an end of 80 with radius 6
        // needs a limit of at least 98, and the centre is then at 92.
        BusySpin::Draw(painter_, styles, QPointF(*captionEnd_ + 6 + r, h_ / 2), r, 1.8, onFill);
        return;
    }
    // No room either side of the caption: the content is covered and the spinner turns in the middle.
    painter_.save();
    painter_.setOpacity(0.8);
    ButtonGlyphs::Fill(painter_, QRectF(0, 0, w_, h_).adjusted(1, 1, -1, -1), 6, Brush("backing", "color"));
    painter_.restore();
    BusySpin::Draw(painter_, styles, QPointF(w_ / 2, h_ / 2), r, 1.8, onFill);
}

}
