// Every control family's text against what lies under it, and the outlines that alone show a control
// against the surface around it, in the three themes, as the style engine resolves them: at least
// 4.5:1 for text and 3:1 for outlines (WCAG 2.1, 1.4.3 and 1.4.11). Disabled controls are exempt, as
// WCAG exempts inactive ones.
#include "BoundWidget.h"
#include "ButtonTestSupport.h"
#include "ProgramLookFixture.h"

#include "appearance/elements/UiContracts.h"
#include "toolkit/windows/WindowTheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace ControlContrastTests {

using Colour = std::array<double, 3>;

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Contrast(const Colour& first, const Colour& second)
{
    const auto luminance = [](const Colour& c) {
        return 0.2126 * Linear(c[0]) + 0.7152 * Linear(c[1]) + 0.0722 * Linear(c[2]);
    };
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The colour as it shows over an opaque one.
Colour Over(const Tamsel::PaintValue& value, const Colour& under)
{
    const std::vector<double>& rgba = *value.Rgba();
    Colour shown {};
    for (std::size_t channel = 0; channel < shown.size(); ++channel) {
        shown[channel] = rgba[3] * rgba[channel] + (1 - rgba[3]) * under[channel];
    }
    return shown;
}

std::string Text(const Colour& c)
{
    return QColor::fromRgbF(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]))
        .name()
        .toStdString();
}

Colour Of(const QColor& c) { return {c.redF(), c.greenF(), c.blueF()}; }

// The plain window a form stands on, and a dialog's body.
std::vector<std::pair<const char*, Colour>> Surfaces(Tamsel::InterfaceStyles& styles, const std::string& theme)
{
    const Colour plain = Of(Tamsel::WindowTheme::Palette(theme).color(QPalette::Window));
    const auto body = Tamsel::UiContext::Describe("contrast.body", "Окно", "panel", "productDialogBody", std::nullopt);
    return {{"window", plain}, {"dialog body", Over(styles.Resolve(body, "backing", "normal", "color").first, plain)}};
}

// Where a control's caption is drawn: on its own backing, or beside it on the surface (check boxes,
// switches, links and plain captions). A caption of a row lies on its row.
enum class CaptionOn { Backing, Surface, Row };

struct Control {
    const char* name;
    const char* family;
    const char* role;
    CaptionOn captionOn;
    // The part whose colour alone marks the control out in its unselected states, if any.
    std::optional<std::string> outline;
};

const Control Controls[] = {
    {"button", "button", "", CaptionOn::Backing, std::nullopt},
    {"primary button", "button", "primary", CaptionOn::Backing, std::nullopt},
    {"secondary button", "button", "productDialogSecondary", CaptionOn::Backing, std::nullopt},
    {"link", "button", "link", CaptionOn::Surface, std::nullopt},
    {"toggle", "toggle", "", CaptionOn::Backing, std::nullopt},
    {"check box", "toggle", "checkbox", CaptionOn::Surface, "border"},
    {"switch", "toggle", "", CaptionOn::Surface, std::nullopt},
    {"row", "row", "", CaptionOn::Backing, std::nullopt},
    {"content row", "row", "contentRow", CaptionOn::Backing, std::nullopt},
    {"tab", "tab", "", CaptionOn::Backing, std::nullopt},
    {"disclosure", "disclosure", "headerContent", CaptionOn::Backing, std::nullopt},
    {"field", "field", "", CaptionOn::Backing, std::nullopt},
    {"caption", "caption", "", CaptionOn::Surface, std::nullopt},
    {"secondary caption", "caption", "secondary", CaptionOn::Surface, std::nullopt},
    {"row caption", "rowCaption", "", CaptionOn::Row, std::nullopt},
    {"secondary row caption", "rowCaption", "secondary", CaptionOn::Row, std::nullopt},
};

// The states the family's text is styled in.
std::vector<std::string> TextStates(const std::string& family)
{
    for (const Tamsel::PartContract& part : Tamsel::UiContracts::For(family)) {
        if (part.Id == "text") {
            return *part.StatesOf("color");
        }
    }
    return {};
}

bool Unselected(const std::string& state) { return state == "normal" || state == "hover" || state == "pressed"; }

class ControlContrastTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    // A control shown in the window, or in the row when given: a caption of a row resolves through it.
    const Tamsel::UiDescriptor& Shown(const Control& control, QWidget* row = nullptr)
    {
        const std::string id = "contrast." + std::to_string(shown_++);
        auto* made = new BoundWidget::BoundWidget(styles, id, control.family, row ? row : &window, control.role);
        made->show();
        return made->Binding().Descriptor();
    }

    BoundWidget::BoundWidget* Row()
    {
        auto* row = new BoundWidget::BoundWidget(styles, "contrast.row", "row", &window);
        row->show();
        return row;
    }

    Tamsel::PaintValue Resolved(const Tamsel::UiDescriptor& element, const std::string& part, const std::string& state)
    {
        return styles.Resolve(element, part, state, "color").first;
    }

private:
    int shown_ = 0;
};

TEST_F(ControlContrastTest, EveryCaptionAndLoneOutlineStandsOutFromWhatIsUnderIt)
{
    BoundWidget::BoundWidget* row = Row();
    const Tamsel::UiDescriptor& rowElement = row->Binding().Descriptor();
    std::vector<const Tamsel::UiDescriptor*> elements;
    for (const Control& control : Controls) {
        elements.push_back(&Shown(control, control.captionOn == CaptionOn::Row ? row : nullptr));
    }
    for (const char* theme : ::ProgramLookFixture::Themes) {
        Theme(theme);
        for (const auto& [surfaceName, surface] : Surfaces(styles, theme)) {
            for (std::size_t index = 0; index < std::size(Controls); ++index) {
                const Control& control = Controls[index];
                const Tamsel::UiDescriptor& element = *elements[index];
                for (const std::string& state : TextStates(control.family)) {
                    if (state == "disabled") {
                        continue;
                    }
                    const auto trace = std::string(theme) + ", " + surfaceName + ", " + control.name + ", " + state;
                    const ControlContrastTests::Colour under = control.captionOn == CaptionOn::Surface ? surface
                        : control.captionOn == CaptionOn::Row ? Over(Resolved(rowElement, "backing", state), surface)
                                                              : Over(Resolved(element, "backing", state), surface);
                    const ControlContrastTests::Colour text = Over(Resolved(element, "text", state), under);
                    EXPECT_GE(Contrast(text, under), 4.5)
                        << trace << ": text " << Text(text) << " on " << Text(under);
                    if (control.outline && Unselected(state)) {
                        const ControlContrastTests::Colour outline = Over(Resolved(element, *control.outline, state), surface);
                        EXPECT_GE(Contrast(outline, surface), 3.0)
                            << trace << ": " << *control.outline << " " << Text(outline) << " on " << Text(surface);
                    }
                }
            }
        }
    }
}

// Beyond what the contracts list: a disclosure drawn selected keeps a readable caption, and a
// disabled link loses the blue that invites a click.
TEST_F(ControlContrastTest, LinksStayBlueUntilDisabledSelectedDisclosuresReadAndScrolledAreasShowTheSurfaceToItsEdges)
{
    const Tamsel::UiDescriptor& link = Shown({"link", "button", "link", CaptionOn::Surface, std::nullopt});
    const Tamsel::UiDescriptor& scrolled = Shown({"scrolled", "panel", "scrollHost", CaptionOn::Surface, std::nullopt});
    const Tamsel::UiDescriptor& disclosure
        = Shown({"disclosure", "disclosure", "", CaptionOn::Backing, std::nullopt});
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        const ControlContrastTests::Colour surface = Surfaces(styles, theme).front().second;
        const ControlContrastTests::Colour under = Over(Resolved(disclosure, "backing", "selected"), surface);
        EXPECT_GE(Contrast(Over(Resolved(disclosure, "text", "selected"), under), under), 4.5);
        const std::vector<double> blue = *Resolved(link, "text", "normal").Rgba();
        EXPECT_GT(blue[2], 0.5 + std::max(blue[0], blue[1]) / 2) << "a link is told from its text by its colour";
        const std::vector<double> off = *Resolved(link, "text", "disabled").Rgba();
        EXPECT_LE(off[2], 0.5 + std::max(off[0], off[1]) / 2) << "a disabled link does not look clickable";
        EXPECT_EQ(Resolved(scrolled, "backing", "normal").Rgba()->at(3), 0);
    }
}

// Check boxes and switches as drawn, on each surface: a checked or mixed box's mark against its fill
// and the fill against the surface, a switch's track on or off against the surface and an on knob
// against the track, at least 3:1 each; and an on track shows the accent where an off one is neutral.
// Check boxes are drawn from toggles of the check-box role, and also from plain toggles and buttons.
class DrawnMarkContrastTest : public ButtonTestSupport::ButtonFixture {
protected:
    // The button drawn as a check box or a switch over the surface.
    QImage Drawn(const char* family, const char* role, bool asSwitch, bool mixed, bool on, const Colour& surface)
    {
        Tamsel::UButton* button = Make("contrast.mark" + std::to_string(made_++), "Флажок", family, role);
        button->CheckBox = !asSwitch;
        button->Switch = asSwitch;
        button->SetMixed(mixed);
        button->SetSelected(on);
        const QImage picture = ButtonTestSupport::Grab(
            *button, QColor::fromRgbF(static_cast<float>(surface[0]), static_cast<float>(surface[1]),
                         static_cast<float>(surface[2])));
        delete button;
        return picture;
    }

private:
    int made_ = 0;
};

// How much bluer than its red and green a colour is.
double Blueness(const Colour& c) { return c[2] - std::max(c[0], c[1]); }

TEST_F(DrawnMarkContrastTest, CheckedBoxesAndOnSwitchesShowTheirStateInEveryTheme)
{
    struct Marked {
        const char* name;
        const char* family;
        const char* role;
        bool mixed;
    };
    const Marked boxes[] = {
        {"check box", "toggle", "checkbox", false},
        {"mixed check box", "toggle", "checkbox", true},
        {"check box of a plain toggle", "toggle", "", false},
        {"check box of a button", "button", "", false},
    };
    // A 32 high button: the box spans 2..16 across and 9..23 down, the tick runs from (5, 16) over
    // (8, 19) to (13, 13); the track spans 0..36 and 8..24, an on knob 13.5..34.5.
    const QPoint boxFill(9, 11);
    const QRect boxInside(4, 11, 11, 11);
    const QPoint onTrack(6, 16);
    const QPoint knobAt(24, 16);
    const QPoint offTrackAt(30, 16);
    for (const char* theme : ::ProgramLookFixture::Themes) {
        Theme(theme);
        for (const auto& [surfaceName, surface] : Surfaces(look, theme)) {
            const std::string where = std::string(theme) + ", " + surfaceName;
            for (const Marked& box : boxes) {
                const QImage picture = Drawn(box.family, box.role, false, box.mixed, true, surface);
                const Colour fill = Of(picture.pixelColor(boxFill));
                double mark = 1;
                for (int y = boxInside.top(); y <= boxInside.bottom(); ++y) {
                    for (int x = boxInside.left(); x <= boxInside.right(); ++x) {
                        mark = std::max(mark, Contrast(Of(picture.pixelColor(x, y)), fill));
                    }
                }
                EXPECT_GE(mark, 3.0) << where << ", " << box.name << ": mark on " << Text(fill);
                EXPECT_GE(Contrast(fill, surface), 3.0)
                    << where << ", " << box.name << ": fill " << Text(fill) << " on " << Text(surface);
            }
            const QImage on = Drawn("toggle", "", true, false, true, surface);
            const QImage off = Drawn("toggle", "", true, false, false, surface);
            const Colour track = Of(on.pixelColor(onTrack));
            const Colour knob = Of(on.pixelColor(knobAt));
            const Colour offTrack = Of(off.pixelColor(offTrackAt));
            EXPECT_GE(Contrast(track, surface), 3.0)
                << where << ": on track " << Text(track) << " on " << Text(surface);
            EXPECT_GE(Contrast(offTrack, surface), 3.0)
                << where << ": off track " << Text(offTrack) << " on " << Text(surface);
            EXPECT_GE(Contrast(knob, track), 3.0) << where << ": knob " << Text(knob) << " on " << Text(track);
            EXPECT_GT(Blueness(track), Blueness(offTrack) + 0.15)
                << where << ": on track " << Text(track) << ", off track " << Text(offTrack);
        }
    }
}

}
