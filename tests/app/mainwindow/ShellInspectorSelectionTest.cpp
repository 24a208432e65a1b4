// The inspector following the selection: the groups a selection of each kind opens, what its rows
// show and take, and the geometry in the hundredths of a millimetre the editor keeps.
#include "InspectorFixture.h"

#include "../DialogTestSupport.h"
#include "core/json/Json.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/Section.h"
#include "toolkit/fields/UField.h"

#include <set>
#include <string>
#include <vector>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;

// A 3 × 2 PNG.
constexpr const char* TinyPicture
    = "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACAQMAAACnuvRZAAAABGdBTUEAALGPC/xhBQAAACBjSFJNAAB6JgAAgIQAAPoAAACA6AAAdTAAAOpgAAA6mAAAF3"
      "CculE8AAAABlBMVEX/AAD///9BHTQRAAAAAWJLR0QB/wIt3gAAAAxJREFUCNdjYGBgAAAABAABJzQnCgAAAABJRU5ErkJggg==";

// Both cases build a document in memory, load it into the shell and then read the panel back after
// Select. OpenGroups, FoldAll and Enabled look at the shell directly, so a shell must have been
// started before they are called.
class ShellInspectorSelectionTest : public InspectorFixture {
protected:
    // The right panel's groups shown open.
    std::set<std::string> OpenGroups() const
    {
        std::set<std::string> open;
        for (const char* key : {"ziver", "transform", "graphics", "text", "barcode"}) {
            if (shell->Arrangement().Sections().at(key)->Expanded()) {
                open.insert(key);
            }
        }
        return open;
    }

    // Sets the sections directly instead of clicking headers, so a group found open afterwards was
    // opened by the selection that followed.
    void FoldAll()
    {
        for (const char* key : {"ziver", "transform", "graphics", "text", "barcode"}) {
            shell->Arrangement().Sections().at(key)->SetExpanded(false);
        }
    }

    // The id must name an element that exists, because the result is dereferenced without a check.
    bool Enabled(const std::string& id) const { return Element::Element(*shell, id)->isEnabled(); }
};

TEST_F(ShellInspectorSelectionTest, EachSelectionOpensItsGroupsAndFillsTheRowsThatApplyToIt)
{
    Start("mm");
    EXPECT_EQ(OpenGroups(), (std::set<std::string> {"transform", "barcode"})) << "the start keeps the kept folds";
    // The 58 here is what the label's own width row must go on showing for each selection below.
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string text = Add(document, "text",
        {{"text", "Молоко"}, {"frameAuto", false}, {"xMM", 2}, {"yMM", 3}, {"widthMM", 20}, {"heightMM", 5}});
    // No width is given, which is why the cases holding this code leave the width text unchecked.
    const std::string ean = Add(document, "ean13", {{"xMM", 2}, {"yMM", 10}});
    const std::string qr = Add(document, "qr", {{"xMM", 40}, {"yMM", 2}, {"widthMM", 15}, {"heightMM", 15}});
    const std::string image = Add(document, "image",
        {{"xMM", 40}, {"yMM", 20}, {"widthMM", 10}, {"heightMM", 8}, {"imageBase64", TinyPicture}, {"imageMime", "image/png"}});
    const std::string line = Add(document, "line", {{"xMM", 1}, {"yMM", 38}, {"widthMM", 30}});
    // Drawn off the whole millimetres: the frame shows the hundredths the editor writes.
    const std::string rectangle
        = Add(document, "rectangle", {{"xMM", 30.123456}, {"yMM", 25}, {"widthMM", 12.34567}, {"heightMM", 6}});
    const std::string oval = Add(document, "oval", {{"xMM", 45}, {"yMM", 30}, {"widthMM", 8}, {"heightMM", 8}});
    const std::string locked = Add(document, "rectangle", {{"locked", true}, {"xMM", 10}, {"yMM", 30}});
    Load(document);

    // In the mixed cases below a barcode decides over a text, and a text over a shape: a text with
    // a rectangle opens the text group and leaves the graphics group folded.
    const std::set<std::string> shapes {"transform", "graphics"};
    const std::set<std::string> texts {"transform", "text"};
    const std::set<std::string> codes {"transform", "barcode"};
    struct Case {
        const char* what;
        std::vector<std::string> selected;
        // Compared as a whole set, so a group that opens needlessly fails the case just as a
        // missing one does.
        std::set<std::string> open;
        // The X and width rows: their text, and whether they take input.
        const char* x;
        // A null pointer skips the check, while an empty string demands an empty row.
        const char* width;
        bool geometry;
        // Which colour buttons may paint: the text's, the barcode's and the fill.
        bool textColour;
        bool codeColour;
        bool fill;
    };
    // Several objects show the box around them all. The rectangle and the oval run from 30.12 to
    // 45 + 8 = 53, so the width is 22.88. The text and the rectangle run from 2 to 30.12 + 12.35 =
    // 42.47, so the width is 40.47.
    const std::vector<Case> cases {
        {"nothing", {}, {"ziver"}, "", "", false, false, false, true},
        {"a text", {text}, texts, "2", "20", true, true, false, false},
        {"a linear code", {ean}, codes, "2", nullptr, true, true, true, false},
        {"a QR code", {qr}, codes, "40", "15", true, false, true, false},
        {"a picture", {image}, shapes, "40", "10", true, false, false, false},
        {"a line", {line}, shapes, "1", "30", true, false, false, false},
        {"a rectangle", {rectangle}, shapes, "30,12", "12,35", true, false, false, true},
        {"an oval", {oval}, shapes, "45", "8", true, false, false, true},
        {"two shapes", {rectangle, oval}, shapes, "30,12", "22,88", true, false, false, true},
        {"a text and a shape", {text, rectangle}, texts, "2", "40,47", true, true, false, true},
        {"a code and a text", {ean, text}, codes, "2", nullptr, true, true, true, false},
        {"a locked shape", {locked}, shapes, "", "", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // From another kind of selection, every group folded: only what this one opens shows open.
        Select(c.selected.empty() ? std::vector<std::string> {text} : std::vector<std::string> {});
        // Must stand between the two selections: the first may open groups of its own, and they
        // would be taken for the groups of the case.
        FoldAll();
        Select(c.selected);
        EXPECT_EQ(OpenGroups(), c.open);
        EXPECT_EQ(Field("object.xMM")->text().toStdString(), c.x);
        if (c.width != nullptr) {
            EXPECT_EQ(Field("object.widthMM")->text().toStdString(), c.width);
        }
        EXPECT_EQ(Field("object.xMM")->isEnabled(), c.geometry);
        EXPECT_EQ(Field("object.widthMM")->isEnabled(), c.geometry);
        EXPECT_EQ(Field("ziver.widthMM")->text().toStdString(), "58") << "the label's own rows";
        EXPECT_EQ(Enabled("editor.property.text.foreground"), c.textColour);
        EXPECT_EQ(Enabled("editor.property.foreground"), c.codeColour);
        EXPECT_EQ(Enabled("editor.property.fill"), c.fill);
    }

    // Another selection of the same kinds opens nothing: a group the user folded stays folded.
    Select({rectangle});
    // The rectangle and the locked one are of the same kind, so the selection changes its object
    // but not its kind, and the folds made here must survive it.
    FoldAll();
    Select({locked});
    EXPECT_TRUE(OpenGroups().empty());
}

TEST_F(ShellInspectorSelectionTest, TheFrameShowsTheHundredthsTheEditorKeepsInEachUnit)
{
    // The frame is rounded to hundredths of a millimetre before it is converted. In inches 30.12 /
    // 25.4 gives 1.1858, where the unrounded 30.123456 would give 1.1860; likewise 12.35 gives
    // 0.4862 and not 0.4861. The line width is not rounded that way: 0.33333 mm shows as 0.3333,
    // and not as 0.33.
    const struct {
        const char* units;
        const char* x;
        const char* width;
        const char* lineWidth;
    } rows[] = {
        // 30.123456 and 12.34567 mm to the hundredth; a line width as typed, to four decimals.
        {"mm", "30,12", "12,35", "0,3333"},
        {"cm", "3,012", "1,235", "0,0333"},
        {"in", "1,1858", "0,4862", "0,0131"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.units);
        // The shell of the round before goes away first, so that each unit is read by a shell
        // started with it.
        shell.reset();
        Start(row.units);
        // The document stays in millimetres in each round; only the unit of the rows changes.
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        const std::string rectangle = Add(document, "rectangle",
            {{"xMM", 30.123456}, {"yMM", 25}, {"widthMM", 12.34567}, {"heightMM", 6}, {"lineWidthMM", 0.33333}});
        Load(document);
        Select({rectangle});
        EXPECT_EQ(Field("object.xMM")->text().toStdString(), row.x);
        EXPECT_EQ(Field("object.widthMM")->text().toStdString(), row.width);
        EXPECT_EQ(Field("object.lineWidthMM")->text().toStdString(), row.lineWidth);
    }
}

}
