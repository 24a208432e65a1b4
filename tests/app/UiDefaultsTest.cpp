// The built-in look: values of every theme for the generic and the element rules, the resolved
// reference and its precedence, the conversions, and the refusals of the resource files.
#include "appearance/builtin/BuiltInColours.h"
#include "appearance/builtin/BuiltInResources.h"
#include "appearance/builtin/NativeBrush.h"
#include "appearance/builtin/PlatformInterfaceFont.h"
#include "appearance/builtin/UiDefaults.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "rendering/text/ResourceFolder.h"
#include "toolkit/context/UiContext.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace BuiltInLookChecks {

using Tamsel::BuiltInResources;
using Tamsel::InvalidDataError;
using Tamsel::PaintValue;
using Tamsel::UiContext;
using Tamsel::UiDefaults;
using Tamsel::UiDescriptor;

// Reads the palette at run time from the program's own folder, so the tests that call this need
// the Resources files deployed beside the test program. The text is a known good base: a test that
// expects a refusal damages one thing and leaves the rest valid.
std::string ShippedPalette()
{
    return Orvane::Rendering::ResourceFolder(Orvane::Rendering::ResourceFolder::ProgramFolder())
        .ReadText(std::string(BuiltInResources::PaletteFile));
}

// A paint value for comparing: "#RRGGBBAA" for a colour, else its text for people.
std::string Shown(const PaintValue& value)
{
    // Numbers, flags and texts carry no RGBA, so they are compared through Display, which is why
    // the tables expect "14,5", "False" or "System". The size check keeps a value with some other
    // channel count out of the hexadecimal form.
    if (!value.Rgba() || value.Rgba()->size() != 4) {
        return value.Display();
    }
    std::string text = "#";
    for (double channel : *value.Rgba()) {
        char digits[3];
        // Channels are scaled from 0–1 to 0–255 and rounded: 0.2 gives 51, shown as "33". The
        // three bytes hold two digits and the closing null, so a channel above 1 would lose its
        // last digit here.
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(std::nearbyint(channel * 255)));
        text += digits;
    }
    return text;
}

// The id fills both of the first two arguments, so a test names an element once. Family and role
// are what separate elements under the generic rules, while the element rules also look at the id.
UiDescriptor Element(const std::string& id, const std::string& family, const std::string& role = "")
{
    return UiContext::Describe(id, id, family, role, std::nullopt);
}

// The values the shipped palette gives the dark rules, remapped to the tokens where they are built-in colours.
constexpr const char* DarkPanelToken = "#2B2F35FF"; // palette "panel" #313841 is the token Panel
constexpr const char* DarkFillToken = "#2A78CCFF"; // palette "accent" #008FFF is the token Fill

// One lookup and the text it must give. The strings are plain pointers, so rows must be filled
// from literals or constants that outlive the table.
struct Case {
    UiDescriptor element;
    const char* theme;
    const char* part;
    const char* state;
    const char* property;
    const char* expected;
};

// Uses EXPECT rather than ASSERT, so one wrong value does not hide the others and a single run
// lists every case that differs.
void ExpectAll(const UiDefaults& defaults, const std::vector<Case>& cases)
{
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The message joins the parts in the order of a reference key,
        // theme|element|part|state|property, so a failed case can be looked up directly in the
        // resolved reference. The expected text is compared by content, since the left side is a
        // std::string.
        EXPECT_EQ(Shown(defaults.Value(c.element, c.theme, c.part, c.state, c.property)), c.expected)
            << "case " << i << ": " << c.theme << "|" << c.element.Id << "|" << c.part << "|" << c.state << "|"
            << c.property;
    }
}

// Asks for the same few elements in several themes, because a rule may split them differently: the
// left header is 13,5 in Light and Gray but 13 in Dark, while the title keeps 14,5 in all three.
// Sizes are display text with a decimal comma, so a change to how numbers are displayed fails here
// too.
TEST(UiDefaultsTest, GenericDefaultsOfEveryTheme)
{
    const auto title = Element("home.heading", "caption", "title");
    const auto leftHeader = Element("editor.left.heading", "caption", "leftHeader");
    const auto primary = Element("print-window.print", "button", "primary");
    const auto caption = Element("print-window.note", "caption");
    const auto field = Element("print-window.copies", "field");
    const auto separator = Element("print-window.line", "separator");
    const auto row = Element("print-window.items.a", "row");
    // Not const, because the metrics are added after the element is described. Only "gap" is
    // given, so the table can show a present key (6), a key missing from the map (paddingLeft, 0)
    // and an element without a map (0).
    auto metrics = Element("print-window.body", "panel");
    metrics.Metrics = std::map<std::string, double> {{"gap", 6}};
    // Program() also carries the shipped resolved reference, which wins over the generic rules.
    // Adding an entry there for one of these ids, parts and states would change the answer even
    // though the rule itself stayed the same.
    ExpectAll(UiDefaults::Program(), {
        {title, "Light", "font", "normal", "size", "14,5"},
        {title, "Dark", "font", "normal", "size", "14,5"},
        {title, "Gray", "font", "normal", "size", "14,5"},
        {leftHeader, "Light", "font", "normal", "size", "13,5"},
        {leftHeader, "Gray", "font", "normal", "size", "13,5"},
        {leftHeader, "Dark", "font", "normal", "size", "13"},
        {title, "Dark", "font", "normal", "weight", "600"},
        {caption, "Light", "font", "normal", "family", "System"},
        {caption, "Light", "font", "normal", "italic", "False"},
        {caption, "Light", "backing", "normal", "visible", "False"},
        {field, "Light", "border", "normal", "visible", "True"},
        {row, "Light", "border", "normal", "visible", "False"},
        {metrics, "Light", "layout", "normal", "gap", "6"},
        {metrics, "Light", "layout", "normal", "paddingLeft", "0"},
        {caption, "Light", "layout", "normal", "gap", "0"}, // no metrics at all
        // "#0075D6" is FillPressed in Light; Gray writes that darker blue itself, under white captions.
        {primary, "Light", "backing", "pressed", "color", "#1465B4FF"},
        {primary, "Gray", "backing", "pressed", "color", "#1465B4FF"},
        {primary, "Dark", "backing", "normal", "color", DarkFillToken},
        {primary, "Light", "text", "normal", "color", "#FFFFFFFF"},
        // Black text becomes the Text token; the dark caption takes the stock white.
        {caption, "Light", "text", "normal", "color", "#12202EFF"},
        {caption, "Gray", "text", "normal", "color", "#000000FF"},
        {caption, "Dark", "text", "normal", "color", "#FFFFFFFF"},
        {field, "Light", "backing", "disabled", "color", "#F3F6F9FF"},
        {field, "Gray", "backing", "disabled", "color", "#F0F0F0FF"},
        {separator, "Light", "backing", "normal", "color", "#C4DDF4FF"}, // the Line token
        {separator, "Dark", "backing", "normal", "color", "#3A3F46FF"},
        {separator, "Gray", "backing", "normal", "color", "#DADADAFF"},
        {row, "Light", "backing", "normal", "color", "#00000000"},
        {row, "Light", "focus", "focus", "color", "#1673CCFF"},
    });
}

// Here the id, family and role together pick a narrower rule, so renaming an id in this list can
// silently turn a case into a test of the generic defaults. Expected colours have the alpha last:
// the dark thumb's "#FFFFFF66" is white at 0x66, or 102 of 255, which is 40 percent.
TEST(UiDefaultsTest, ElementRulesOfEveryTheme)
{
    const auto contentRow = Element("sheets.pages.items.a", "row", "contentRow");
    const auto canvas = Element("editor.canvas.selection", "service");
    const auto ruler = Element("editor.workspace.ruler.corner", "panel", "rulerExtension");
    const auto plainButton = Element("print-window.more", "button");
    const auto dialogBody = Element("print-window.body", "panel", "productDialogBody");
    const auto thumb = Element("print-window.scroll.thumb", "panel", "scrollThumb");
    const auto checkbox = Element("print-window.keep", "toggle", "checkbox");
    const auto category = Element("new-ziver.categories.roll", "row");
    const auto toolbarIcon = Element("editor.toolbar.undo", "icon");
    ExpectAll(UiDefaults::Program(), {
        // A selected content row of the sheets window shows its border only when selected or inactive.
        {contentRow, "Light", "border", "selected", "visible", "True"},
        {contentRow, "Light", "border", "inactive", "visible", "True"},
        {contentRow, "Light", "border", "selectedHover", "visible", "False"},
        {contentRow, "Dark", "border", "hover", "visible", "False"},
        {contentRow, "Light", "backing", "selected", "color", "#DCEFFFFF"}, // "#C3E4FC" is Soft
        // The canvas's grid: its own light tint; the dark panel colour otherwise.
        {canvas, "Light", "grid", "normal", "color", "#EEF4F9FF"},
        {canvas, "Dark", "grid", "normal", "color", DarkPanelToken},
        {canvas, "Light", "locked", "normal", "color", "#FF3B30FF"}, // "#FF383C" is ErrorIcon
        {canvas, "Light", "font", "normal", "size", "13"},
        {canvas, "Dark", "ruler.text", "normal", "color", "#FFFFFFD8"},
        // The ruler corner takes the canvas's ruler backing, answered by the canvas's own rule.
        {ruler, "Light", "backing", "normal", "color", "#F9FDFFFF"},
        {ruler, "Dark", "backing", "normal", "color", DarkPanelToken},
        {ruler, "Gray", "backing", "normal", "color", "#F9FDFFFF"},
        // Selected plain buttons follow Soft before the light button rule; otherwise the light rule.
        {plainButton, "Light", "backing", "selected", "color", "#DCEFFFFF"},
        {plainButton, "Dark", "backing", "selectedHover", "color", "#27456AFF"},
        {plainButton, "Light", "backing", "hover", "color", "#EDF1F5FF"}, // "#CAE7FC" is Hover
        {plainButton, "Light", "border", "disabled", "color", "#DCE7EFFF"},
        {plainButton, "Gray", "backing", "hover", "color", "#D2D2D2FF"},
        // A rule naming only Dark gives Gray its other value.
        {dialogBody, "Gray", "backing", "normal", "color", "#FFFFFFFF"},
        {dialogBody, "Dark", "backing", "normal", "color", DarkPanelToken},
        {thumb, "Light", "backing", "hover", "color", "#82B4DBFF"},
        {thumb, "Dark", "backing", "normal", "color", "#FFFFFF66"}, // the stock medium-low brush
        {checkbox, "Light", "text", "normal", "color", "#12202EFF"},
        // The new-document dialog's categories look like the reference action buttons in Light.
        {category, "Light", "backing", "normal", "color", "#D6ECFFFF"},
        {category, "Dark", "backing", "normal", "color", "#30353CFF"}, // palette "row" #363E48 is Stripe
        {toolbarIcon, "Light", "icon", "normal", "color", "#263D50FF"},
        {toolbarIcon, "Light", "icon", "disabled", "color", "#AEB9C4FF"}, // the editor's Disabled token
    });
}

// A reference of three keys over the shipped palette.
UiDefaults WithReference()
{
    // The three entries also cover the accepted shapes of a value: every field written with nulls
    // for the unused ones, a number alone, and a colour alone. The numbers 20 and 21 differ from
    // the 13 of the rules, so the result tells which source answered.
    const char* reference = R"({
        "Light|print-window.note|font|normal|size": {"Rgba": null, "Number": 20, "Text": null, "Flag": null, "Display": "20"},
        "Light|editor.canvas.selection|font|normal|size": {"Number": 21},
        "Light|sheets.grid.paint|badgeManual|normal|color": {"Rgba": [1, 0, 0, 1]}
    })";
    // Read takes the texts themselves, so no file has to be replaced. Only the reference is made
    // up; colours still come from the shipped palette.
    return UiDefaults(BuiltInResources::Read(reference, ShippedPalette()));
}

// The order of precedence is: the first element rules, then the resolved reference, then the
// remaining element and generic rules. The canvas proves the first step, the sheet grid and the
// note the second.
TEST(UiDefaultsTest, TheReferenceWinsOverAllButTheFirstRules)
{
    const UiDefaults defaults = WithReference();
    const auto note = Element("print-window.note", "caption");
    const auto canvas = Element("editor.canvas.selection", "service");
    const auto grid = Element("sheets.grid.paint", "sheetGrid");
    ExpectAll(defaults, {
        {note, "Light", "font", "normal", "size", "20"}, // over the generic 13
        {note, "Dark", "font", "normal", "size", "13"}, // the key names its theme
        {canvas, "Light", "font", "normal", "size", "13"}, // the canvas's own rule answers first
        {grid, "Light", "badgeManual", "normal", "color", "#FF0000FF"}, // over the sheet window's rule
    });
    // HasFrozen tells whether the reference holds the key, not whether its value wins: the canvas
    // entry is reported although Value answered 13 instead of its 21.
    EXPECT_TRUE(defaults.HasFrozen(note, "Light", "font", "normal", "size"));
    EXPECT_TRUE(defaults.HasFrozen(canvas, "Light", "font", "normal", "size"));
    // Each of these three lookups changes one part of a stored key: the state, the theme, then the
    // element. The key must match exactly, with no falling back from "hover" to "normal".
    EXPECT_FALSE(defaults.HasFrozen(note, "Light", "font", "hover", "size"));
    EXPECT_FALSE(defaults.HasFrozen(note, "Gray", "font", "normal", "size"));
    EXPECT_FALSE(defaults.HasFrozen(Element("print-window.other", "caption"), "Light", "font", "normal", "size"));
}

// An eight-digit literal is alpha, red, green, blue, while Shown prints the alpha last, so the
// first pair moves to the end. Swapping the two orders would still give a valid colour, only a
// wrong one.
TEST(UiDefaultsTest, ColourLiteralsReadTheAlphaFirst)
{
    // Alpha 00, then 8E, FF and 30: a fully transparent colour, not the opaque-looking blue that
    // reading it as RGBA would suggest.
    EXPECT_EQ(Shown(Tamsel::BuiltIn::Hex("#008EFF30")), "#8EFF3000");
    EXPECT_EQ(Shown(Tamsel::BuiltIn::Hex("#00000000")), "#00000000");
    // Alpha 80 with the colour 808070. The one odd pair, 70, shows where each pair goes: it is
    // third in the result and 80 closes it.
    EXPECT_EQ(Shown(Tamsel::BuiltIn::Hex("#80808070")), "#80807080");
    // Six digits mean an opaque colour, so FF is added, and lower-case digits are accepted.
    EXPECT_EQ(Shown(Tamsel::BuiltIn::Hex("#adc9de")), "#ADC9DEFF");
    // Besides the empty text, these lack the "#", have five digits, hold a "G" among eight, and
    // have nine digits. Each must throw instead of yielding a colour from the part that could be
    // read.
    for (const char* text : {"", "008EFF", "#008EF", "#008EFFG0", "#12345678A"}) {
        EXPECT_THROW(Tamsel::BuiltIn::Hex(text), std::invalid_argument) << text;
    }
}

// The key is a list parted by "|" and the first name known to the stock table answers. The low
// brush has 20 percent alpha, 51 of 255 or "33", on white in Dark and on black in Light.
TEST(UiDefaultsTest, StockBrushesFallThroughMissingKeys)
{
    // Neither black nor white, so the fallback cannot be mistaken for one of the stock brushes
    // expected below.
    const PaintValue fallback = PaintValue::Color({0.1, 0.2, 0.3, 1});
    EXPECT_EQ(Shown(Tamsel::BuiltIn::NativeBrush("NoSuchBrush|SystemControlForegroundBaseLowBrush", "Dark", fallback)),
        "#FFFFFF33");
    EXPECT_EQ(Shown(Tamsel::BuiltIn::NativeBrush("SystemControlForegroundBaseLowBrush", "Light", fallback)), "#00000033");
    // Neither name is in the stock table, so the caller's fallback comes back unchanged. It is
    // compared as a PaintValue, without the rounding that Shown would add.
    EXPECT_EQ(Tamsel::BuiltIn::NativeBrush("TextFillColorPrimaryBrush|NoSuchBrush", "Dark", fallback), fallback);
    EXPECT_EQ(Tamsel::BuiltIn::NativeBrush("", "Dark", fallback), fallback);
}

// "System" stands for the platform's interface font and is matched with its exact case; "system"
// and real family names pass through untouched. Bold italic is expected to give the same family as
// the normal style.
TEST(UiDefaultsTest, FamilyAndNumericFieldsInCompactWindows)
{
    EXPECT_EQ(UiDefaults::Family("System", QFont::Bold, QFont::StyleItalic),
        Tamsel::PlatformInterfaceFont::Family(QFont::Normal, QFont::StyleNormal));
    EXPECT_EQ(UiDefaults::Family("system", QFont::Normal, QFont::StyleNormal), "system");
    EXPECT_EQ(UiDefaults::Family("DejaVu Sans Mono", QFont::Normal, QFont::StyleNormal), "DejaVu Sans Mono");

    struct Row {
        const char* id;
        bool keepsHeight;
    };
    // Ids are matched by whole dotted parts, not by leading letters. "printers" counts with and
    // without a child, "editor.inspector.x" counts but "editor" alone does not, "editorial.x"
    // shows that a shared beginning is not enough, and of the sheets window the parameters count
    // while the pages do not.
    const Row rows[] = {{"printers.speed", true}, {"printers", true}, {"new-label-wizard.custom.width", true},
        {"editor.inspector.x", true}, {"sheets.parameters.gap", true}, {"print-window.speed", false},
        {"editorial.x", false}, {"editor", false}, {"sheets.pages.x", false}, {"", false}};
    for (const Row& row : rows) {
        EXPECT_EQ(UiDefaults::DesignNumberField(row.id), row.keepsHeight) << row.id;
    }
}

// Checks the real files that go with the program, so an edit that breaks the reference or the
// palette fails here before the program meets it.
TEST(UiDefaultsTest, TheShippedResourcesAreValid)
{
    EXPECT_NO_THROW(UiDefaults::ValidateResources());
    // A reference of "{}" is also accepted, so passing validation alone would not show that any
    // entries were loaded. This key has to exist in the shipped reference.
    EXPECT_TRUE(UiDefaults::Program().HasFrozen(
        Element("editor.titlebar.title", "caption"), "Dark", "font", "normal", "size"));
}

// A program folder of its own, whose Resources the test fills.
class UiDefaultsResourcesTest : public ::testing::Test {
protected:
    // The file constants already contain "Resources/", so that folder is created first. Writing
    // the same file again replaces its content. The stream is a temporary, so it is flushed and
    // closed by the end of the statement, before a load can read the file.
    void Write(std::string_view file, const std::string& text)
    {
        const auto path = folder / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Turns the outcome into text, so a test can compare the whole message shown to people. Only
    // InvalidDataError counts as a refusal; an exception of another type leaves the method and
    // fails the test.
    std::string LoadRefusal() const
    {
        try {
            BuiltInResources::Load(folder);
        } catch (const InvalidDataError& refusal) {
            return refusal.what();
        }
        return "accepted";
    }

    // Runs after failed expectations as well. A test that wrote nothing has no folder, and
    // remove_all accepts that.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The process id and the test name keep parallel runs and neighbouring tests out of each
    // other's files. current_test_info is set here because the fixture is constructed while its
    // test is running. The folder itself appears with the first Write.
    std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("zq-builtins-" + std::to_string(::getpid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Keeps every other colour, so the refusal can only be about the removed name.
std::string PaletteWithout(const std::string& name)
{
    Orvane::Core::Json palette = Orvane::Core::Json::parse(ShippedPalette());
    palette.erase(name);
    return palette.dump();
}

// The counterpart of LoadRefusal for texts in memory: it needs no folder, and "accepted" again
// stands for no exception.
std::string RefusalOf(const std::string& reference, const std::string& palette)
{
    try {
        BuiltInResources::Read(reference, palette);
    } catch (const InvalidDataError& refusal) {
        return refusal.what();
    }
    return "accepted";
}

// Each step mends what the step before complained about, which also fixes the order: the reference
// is read before the palette. The messages name the path relative to the program folder, not the
// temporary folder.
TEST_F(UiDefaultsResourcesTest, MissingFilesAreNamed)
{
    // Nothing has been written yet, so both files are missing and the first one is reported.
    EXPECT_EQ(LoadRefusal(), "Не удалось прочитать файл оформления программы «Resources/resolved-reference.json». "
                             "Переустановите программу.");
    Write(BuiltInResources::ReferenceFile, "{}");
    EXPECT_EQ(LoadRefusal(), "Не удалось прочитать файл оформления программы «Resources/calibrated-sRGB.json». "
                             "Переустановите программу.");
    Write(BuiltInResources::PaletteFile, ShippedPalette());
    EXPECT_EQ(LoadRefusal(), "accepted");
    // A file that exists but is empty is reported as damaged, not as unreadable, because it was
    // read and is not JSON.
    Write(BuiltInResources::ReferenceFile, "");
    EXPECT_EQ(LoadRefusal(), "Файл оформления программы «Resources/resolved-reference.json» повреждён: это не текст "
                             "JSON. Переустановите программу.");
}

// Each row pairs one damaged text with a valid partner, so the expected file name in the message
// also proves which of the two was blamed. The messages are compared whole; rewording one in the
// program means changing it here.
TEST(UiDefaultsTest, MalformedResourcesAreRefused)
{
    const std::string palette = ShippedPalette();
    const std::string reference = "{}";
    const std::string referenceFile = "Файл оформления программы «Resources/resolved-reference.json» повреждён: ";
    const std::string paletteFile = "Файл оформления программы «Resources/calibrated-sRGB.json» повреждён: ";
    const std::string reinstall = ". Переустановите программу.";
    struct Row {
        std::string reference;
        std::string palette;
        std::string refusal;
    };
    // A repeated key is refused instead of letting the last one win. An unknown theme and a key of
    // four parts share one message, and a well-formed value is still checked against its property:
    // a size needs a number from 1 to 200, a colour four channels. Rows holding only "accent"
    // complain about its value and not about the other missing colours, so it is checked before
    // they are missed.
    const std::vector<Row> rows = {
        {"{", palette, referenceFile + "это не текст JSON" + reinstall},
        {"[]", palette, referenceFile + "ожидается объект JSON" + reinstall},
        {R"({"Light|a.b|font|normal|size": {"Number": 1}, "Light|a.b|font|normal|size": {"Number": 2}})", palette,
            referenceFile + "поле «Light|a.b|font|normal|size» повторяется" + reinstall},
        {R"({"Light|a.b|font|normal|size": null})", palette,
            referenceFile + "значение «Light|a.b|font|normal|size» пусто" + reinstall},
        {R"({"Light|a.b|font|normal|size": {"Number": "13"}})", palette,
            referenceFile + "Некорректное значение оформления" + reinstall},
        {R"({"Light|a.b|font|normal|size": 13})", palette,
            referenceFile + "Некорректное значение оформления" + reinstall},
        {R"({"Sepia|a.b|font|normal|size": {"Number": 13}})", palette,
            referenceFile + "ключ «Sepia|a.b|font|normal|size» не вида «тема|элемент|часть|состояние|свойство»" + reinstall},
        {R"({"Light|a.b|font|size": {"Number": 13}})", palette,
            referenceFile + "ключ «Light|a.b|font|size» не вида «тема|элемент|часть|состояние|свойство»" + reinstall},
        {R"({"Light|a.b|font|normal|size": {"Flag": true}})", palette,
            referenceFile + "значение «Light|a.b|font|normal|size»: Допустимо 1–200" + reinstall},
        {R"({"Light|a.b|backing|normal|color": {"Rgba": [1, 0, 0]}})", palette,
            referenceFile + "значение «Light|a.b|backing|normal|color»: Каналы RGBA: 0–1" + reinstall},
        {reference, "{", paletteFile + "это не текст JSON" + reinstall},
        {reference, "{}", paletteFile + "нет цвета «accent»" + reinstall},
        {reference, R"({"accent": [0, 0.5, 1]})", paletteFile + "цвет «accent» должен состоять из четырёх чисел от 0 до 1" + reinstall},
        {reference, R"({"accent": [0, 0.5, 1, 1.5]})", paletteFile + "цвет «accent» должен состоять из четырёх чисел от 0 до 1" + reinstall},
        {reference, R"({"accent": "#008FFF"})", paletteFile + "цвет «accent» должен состоять из четырёх чисел от 0 до 1" + reinstall},
        {reference, PaletteWithout("text"), paletteFile + "нет цвета «text»" + reinstall},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(RefusalOf(rows[i].reference, rows[i].palette), rows[i].refusal) << "row " << i;
    }
    // The undamaged pair must pass; otherwise the refusals above could come from the shared base
    // texts.
    EXPECT_EQ(RefusalOf(reference, palette), "accepted");
}

}
