// Every control family's text against what lies under it, and the outlines that alone show a control
// against the surface around it, in the three themes, as the style engine resolves them: at least
// 4.5:1 for text and 3:1 for outlines (WCAG 2.1, 1.4.3 and 1.4.11). Disabled controls are exempt, as
// WCAG exempts inactive ones.
#include "BoundWidget.h"
#include "ProgramLookFixture.h"

#include "appearance/UiContracts.h"
#include "toolkit/WindowTheme.h"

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
    {"switch", "toggle", "", CaptionOn::Surface, "border"},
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

    // The plain window a form stands on, and a dialog's body.
    std::vector<std::pair<const char*, ControlContrastTests::Colour>> Surfaces(const std::string& theme)
    {
        const QColor behind = Tamsel::WindowTheme::Palette(theme).color(QPalette::Window);
        const ControlContrastTests::Colour plain {behind.redF(), behind.greenF(), behind.blueF()};
        const auto body = Tamsel::UiContext::Describe("contrast.body", "Окно", "panel", "productDialogBody", std::nullopt);
        return {{"window", plain}, {"dialog body", Over(Resolved(body, "backing", "normal"), plain)}};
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
        for (const auto& [surfaceName, surface] : Surfaces(theme)) {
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

// Beyond what the contracts list: a disclosure drawn selected keeps a readable caption.
TEST_F(ControlContrastTest, LinksStayBlueSelectedDisclosuresReadAndScrolledAreasShowTheSurfaceToItsEdges)
{
    const Tamsel::UiDescriptor& link = Shown({"link", "button", "link", CaptionOn::Surface, std::nullopt});
    const Tamsel::UiDescriptor& scrolled = Shown({"scrolled", "panel", "scrollHost", CaptionOn::Surface, std::nullopt});
    const Tamsel::UiDescriptor& disclosure
        = Shown({"disclosure", "disclosure", "", CaptionOn::Backing, std::nullopt});
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        const ControlContrastTests::Colour surface = Surfaces(theme).front().second;
        const ControlContrastTests::Colour under = Over(Resolved(disclosure, "backing", "selected"), surface);
        EXPECT_GE(Contrast(Over(Resolved(disclosure, "text", "selected"), under), under), 4.5);
        const std::vector<double> blue = *Resolved(link, "text", "normal").Rgba();
        EXPECT_GT(blue[2], 0.5 + std::max(blue[0], blue[1]) / 2) << "a link is told from its text by its colour";
        EXPECT_EQ(Resolved(scrolled, "backing", "normal").Rgba()->at(3), 0);
    }
}

}
