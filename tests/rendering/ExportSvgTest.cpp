// The program's own SVG of a scene: read back with libxml2 and compared element by element.
#include "ExportTestSupport.h"
#include "SceneDrawingTestScenes.h"

#include "core/json/ValueRules.h"
#include "core/services/ObjectDisposedError.h"
#include "core/text/Base64.h"
#include "rendering/export/SceneExport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orvane::Rendering::SceneDrawing;
using Orvane::Rendering::SceneExport;
using namespace SceneDrawingTestScenes;

// One element of the parsed document: its name with prefix, attributes in document order, children.
struct SvgElement {
    std::string Name;
    // Kept as a list, not a map, so that comparing two lists also checks the order in which the
    // attributes were written.
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::vector<SvgElement> Children;
    // True when the element itself has a child that is not an element, such as text or the white
    // space of an indented file. Text deeper down sets it on its own parent, not here.
    bool HasText = false;

    // Gives the marker (absent) for a missing name, so that it differs from an attribute that is
    // present but empty and reads plainly in a failed comparison.
    std::string Attribute(const std::string& name) const
    {
        for (const auto& [attribute, value] : Attributes) {
            if (attribute == name) {
                return value;
            }
        }
        return "(absent)";
    }
    std::vector<std::string> ChildNames() const
    {
        std::vector<std::string> names;
        for (const SvgElement& child : Children) {
            names.push_back(child.Name);
        }
        return names;
    }
};

// A name in the default namespace has no prefix and stays bare, as in path, while href under xlink
// becomes xlink:href. The inner brackets make a std::string first; two plain character pointers
// cannot be added.
std::string QualifiedName(const xmlChar* name, const xmlNs* ns)
{
    const std::string local = reinterpret_cast<const char*>(name);
    return ns != nullptr && ns->prefix != nullptr ? reinterpret_cast<const char*>(ns->prefix) + (":" + local) : local;
}

// Copies the node and, by calling itself for each child element, the elements below it in document
// order. The result holds its own strings, so it stays usable after Parse has freed the libxml2
// tree.
SvgElement Convert(const xmlNode* node)
{
    SvgElement element;
    element.Name = QualifiedName(node->name, node->ns);
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        // libxml2 returns a new string with entities already resolved, which is why the tests can
        // compare attributes with unescaped text. It belongs to the caller and is released once
        // emplace_back has copied it.
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
        element.Attributes.emplace_back(
            QualifiedName(attribute->name, attribute->ns), reinterpret_cast<const char*>(value));
        xmlFree(value);
    }
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            element.Children.push_back(Convert(child));
        } else {
            element.HasText = true;
        }
    }
    return element;
}

struct DocumentRelease {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

// The root element of well-formed XML; fails the test otherwise. The namespaces are checked here.
SvgElement Parse(const std::vector<unsigned char>& svg)
{
    const std::unique_ptr<xmlDoc, DocumentRelease> document(xmlReadMemory(reinterpret_cast<const char*>(svg.data()),
        int(svg.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // Parse returns a value, so the ASSERT macros, which leave with a bare return, cannot be used
    // here. ADD_FAILURE records the failure, and an empty element goes back to the test.
    if (document == nullptr) {
        ADD_FAILURE() << "not well-formed: " << std::string(svg.begin(), svg.end());
        return {};
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    EXPECT_STREQ(reinterpret_cast<const char*>(root->ns->href), "http://www.w3.org/2000/svg");
    const xmlNs* xlink = xmlSearchNs(document.get(), const_cast<xmlNode*>(root), BAD_CAST "xlink");
    EXPECT_NE(xlink, nullptr);
    // EXPECT_NE reports but does not stop, so the pointer needs its own check before it is read.
    if (xlink != nullptr) {
        EXPECT_STREQ(reinterpret_cast<const char*>(xlink->href), "http://www.w3.org/1999/xlink");
    }
    return Convert(root);
}

std::string Text(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

// The elements drawn inside the paper clip.
const std::vector<SvgElement>& Drawn(const SvgElement& svg) { return svg.Children.at(1).Children; }

TEST(ExportSvg, WritesTheFixedCompactText)
{
    // Here the bytes themselves are fixed, while a comparison of parsed trees would miss a change
    // of quotes or of spacing inside a tag. 72 points are an inch, hence 25.4 mm, and 36 points
    // are 12.7 mm; the viewBox stays in points.
    const auto scene
        = MakeScene({.WidthPt = 72, .HeightPt = 36, .Paths = {Fill("box", "M0 0L10 0L10 10Z")}, .Order = {"box"}});
    EXPECT_EQ(Text(SceneExport::SVG(*scene)),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"25.4mm\" "
        "height=\"12.7mm\" viewBox=\"0 0 72 36\"><defs><clipPath id=\"paper\"><rect width=\"72\" height=\"36\"/>"
        "</clipPath></defs><g clip-path=\"url(#paper)\"><path d=\"M0 0L10 0L10 10Z\" fill-rule=\"nonzero\" "
        "fill=\"#000000\" fill-opacity=\"1\"/></g></svg>");
}

TEST(ExportSvg, LabelSizeInMillimetresAndThePaperClip)
{
    const std::string paper = RectSvg(0, 0, float(58 * Mm), float(40 * Mm));
    const SvgElement label
        = Parse(SceneExport::SVG(*MakeScene({.WidthPt = 58 * Mm, .HeightPt = 40 * Mm, .PaperSvg = paper})));
    EXPECT_EQ(label.Name, "svg");
    EXPECT_EQ(label.Attribute("width"), "58mm");
    EXPECT_EQ(label.Attribute("height"), "40mm");
    // 58 × 72 / 25.4 is 164.4094488188… points and is written rounded to nine decimals, while the
    // width attribute turns the same number back into 58 mm.
    EXPECT_EQ(label.Attribute("viewBox"), "0 0 164.409448819 113.385826772");
    ASSERT_EQ(label.ChildNames(), (std::vector<std::string> {"defs", "g"}));
    const SvgElement& clip = label.Children[0].Children.at(0);
    EXPECT_EQ(clip.Name, "clipPath");
    EXPECT_EQ(clip.Attribute("id"), "paper");
    ASSERT_EQ(clip.ChildNames(), (std::vector<std::string> {"path"}));
    EXPECT_EQ(clip.Children[0].Attribute("d"), paper);
    EXPECT_EQ(label.Children[1].Attribute("clip-path"), "url(#paper)");

    // A page scene has no paper outline: the page rectangle clips.
    const SvgElement page
        = Parse(SceneExport::SVG(*MakeScene({.WidthPt = 595.2755905511812, .HeightPt = 841.8897637795277})));
    const SvgElement& rect = page.Children[0].Children.at(0).Children.at(0);
    EXPECT_EQ(rect.Name, "rect");
    EXPECT_EQ(rect.Attributes,
        (std::vector<std::pair<std::string, std::string>> {{"width", "595.275590551"}, {"height", "841.88976378"}}))
        << "841.889763779528 to nine decimals, the trailing zero dropped";
    EXPECT_EQ(page.Attribute("width"), "210mm");
    EXPECT_EQ(page.Attribute("height"), "297mm");
}

TEST(ExportSvg, PathsCarryTheirPaint)
{
    Tamsel::ScenePath stroked = Fill("line", "M0 0L20 0", "#80ff0000");
    // Setting a width is what turns the path into a stroke: fill becomes none, and colour and
    // alpha move to the stroke attributes. The alpha comes first in the colour text, so 80 gives
    // 128 / 255 = 0.501960784.
    stroked.StrokeWidth = 0.5f;
    Tamsel::ScenePath evenOdd = Fill("glyph", RectSvg(0, 0, 4, 4) + RectSvg(1, 1, 3, 3), "#ff12ab34");
    evenOdd.EvenOdd = true;
    Tamsel::ScenePath clear = Fill("clear", RectSvg(0, 0, 1, 1), "#00ffffff");
    // The copy is taken after stroked has its width, so it keeps the outline. With its colour
    // removed it is expected in opaque black.
    Tamsel::ScenePath thin = stroked;
    thin.ElementId = "thin";
    thin.StrokeWidth = 12.3f;
    thin.Color = std::nullopt;
    const auto scene = MakeScene({.WidthPt = 50,
        .HeightPt = 50,
        .Paths = {stroked, evenOdd, clear, thin},
        .Order = {"line", "glyph", "clear", "thin"}});
    const SvgElement svg = Parse(SceneExport::SVG(*scene));
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    // Each list fixes names, values and order. Colours come out in upper case without their alpha,
    // which is written as an opacity of its own, and the fully clear path is still written, with
    // opacity 0.
    const std::vector<Attributes> expected = {
        {{"d", "M0 0L20 0"}, {"fill-rule", "nonzero"}, {"fill", "none"}, {"stroke", "#FF0000"}, {"stroke-width", "0.5"},
            {"stroke-opacity", "0.501960784"}},
        {{"d", evenOdd.Svg}, {"fill-rule", "evenodd"}, {"fill", "#12AB34"}, {"fill-opacity", "1"}},
        {{"d", clear.Svg}, {"fill-rule", "nonzero"}, {"fill", "#FFFFFF"}, {"fill-opacity", "0"}},
        // The single-precision width shows as it is stored.
        {{"d", "M0 0L20 0"}, {"fill-rule", "nonzero"}, {"fill", "none"}, {"stroke", "#000000"},
            {"stroke-width", "12.300000191"}, {"stroke-opacity", "1"}},
    };
    ASSERT_EQ(Drawn(svg).size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Drawn(svg)[i].Name, "path");
        EXPECT_EQ(Drawn(svg)[i].Attributes, expected[i]);
    }
}

TEST(ExportSvg, EscapedTextsKeepTheDocumentWellFormed)
{
    const std::string awkward = "M0 0L1 1 & \"quoted\" <tag> 'single'";
    // Written raw, the quote after Z would end the d attribute and start a second one called
    // onload.
    const std::string paper = "M0 0L9 0L9 9Z\" onload=\"alert(1)";
    const auto scene = MakeScene(
        {.WidthPt = 10, .HeightPt = 10, .Paths = {Fill("odd", awkward)}, .Order = {"odd"}, .PaperSvg = paper});
    const std::string text = Text(SceneExport::SVG(*scene));
    // The escaped text is checked first and then the parsed value, which has to be the string that
    // went in; together they show that nothing is lost or escaped twice.
    EXPECT_NE(text.find("M0 0L1 1 &amp; &quot;quoted&quot; &lt;tag&gt; &apos;single&apos;"), std::string::npos) << text;
    const SvgElement svg = Parse(SceneExport::SVG(*scene));
    EXPECT_EQ(svg.Children[0].Children.at(0).Children.at(0).Attribute("d"), paper);
    ASSERT_EQ(Drawn(svg).size(), 1u);
    EXPECT_EQ(Drawn(svg)[0].Attribute("d"), awkward);
    // These are d, fill-rule, fill and fill-opacity: no part of the outline has become an
    // attribute of its own.
    EXPECT_EQ(Drawn(svg)[0].Attributes.size(), 4u);
}

// A 2 × 2 picture of opaque pixels, whose premultiplied and straight values agree.
std::shared_ptr<Tamsel::RasterAsset> Checkers()
{
    // From the top byte down a pixel is alpha, red, green, blue. The last one has three different
    // colour values, so channels in the wrong order show up when the PNG is read back.
    return Picture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF102030u});
}

TEST(ExportSvg, PicturesFollowTheirElementsPathsAndSkipHiddenOnes)
{
    Tamsel::SceneImage hidden = Placed("logo", Checkers(), 0, 0, 5, 5);
    hidden.Hidden = true;
    // Drawing follows Order: an entry draws its element's paths as they are listed, then its
    // pictures. So logo gives both its paths, although under stands between them, and then one
    // image; unknown matches nothing, and the second under is drawn again.
    const auto scene = MakeScene({.WidthPt = 40,
        .HeightPt = 40,
        .Paths = {Fill("logo", RectSvg(0, 0, 10, 10)), Fill("under", RectSvg(0, 0, 40, 40)),
            Fill("logo", RectSvg(20, 20, 30, 30))},
        .Images = {Placed("logo", Checkers(), 1, 2, 3, 4), hidden},
        .Order = {"under", "logo", "unknown", "under"}});
    const SvgElement svg = Parse(SceneExport::SVG(*scene));
    EXPECT_FALSE(svg.HasText);
    std::vector<std::string> drawn;
    for (const SvgElement& element : Drawn(svg)) {
        drawn.push_back(element.Name + (element.Name == "path" ? " " + element.Attribute("d") : ""));
    }
    const std::vector<std::string> expected = {"path " + RectSvg(0, 0, 40, 40), "path " + RectSvg(0, 0, 10, 10),
        "path " + RectSvg(20, 20, 30, 30), "image", "path " + RectSvg(0, 0, 40, 40)};
    EXPECT_EQ(drawn, expected) << "the hidden picture is left out, the paths of its element are not";
}

TEST(ExportSvg, PicturesAreEmbeddedAsPngInTheirFrames)
{
    // The frame starts at (12.3, 2) and is 4 × 6, so its centre is 12.3 + 4 / 2 = 14.3 and 2 + 6 /
    // 2 = 5, the point that the turn of 90 degrees goes round.
    Tamsel::SceneImage turned = Placed("logo", Checkers(), 12.3f, 2, 4, 6);
    turned.Angle = 90;
    const auto scene = MakeScene({.WidthPt = 40, .HeightPt = 40, .Images = {turned}, .Order = {"logo"}});
    const SvgElement svg = Parse(SceneExport::SVG(*scene));
    ASSERT_EQ(Drawn(svg).size(), 1u);
    const SvgElement& image = Drawn(svg)[0];
    ASSERT_EQ(image.Name, "image");
    std::vector<std::string> names;
    for (const auto& attribute : image.Attributes) {
        names.push_back(attribute.first);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"x", "y", "width", "height", "transform", "xlink:href"}))
        << "no preserveAspectRatio";
    EXPECT_EQ(image.Attribute("x"), "12.300000191");
    EXPECT_EQ(image.Attribute("y"), "2");
    EXPECT_EQ(image.Attribute("width"), "4");
    EXPECT_EQ(image.Attribute("height"), "6");
    // The centre in single precision: 12.3f + 2.
    EXPECT_EQ(image.Attribute("transform"), "rotate(90 14.300000191 5)");
    const std::string href = image.Attribute("xlink:href");
    const std::string prefix = "data:image/png;base64,";
    ASSERT_EQ(href.substr(0, prefix.size()), prefix);
    const ExportTestSupport::ReadPicture png
        = ExportTestSupport::ReadPng(Orvane::Core::Base64::Decode(href.substr(prefix.size())));
    // The embedded file holds the picture's own 2 × 2 pixels; fitting them to the 4 × 6 frame is
    // left to the width and height attributes.
    EXPECT_EQ(png.Width, 2);
    EXPECT_EQ(png.Height, 2);
    EXPECT_EQ(
        png.Rgba, (std::vector<unsigned char> {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0x10, 0x20, 0x30, 255}));
}

TEST(ExportSvg, MirroredPicturesFlipInsideTheirTurn)
{
    Tamsel::SceneImage image = Placed("logo", Checkers(), 12.3f, 2, 4, 6);
    EXPECT_EQ(SceneExport::Flip(image), "");
    // Angle is set too, and Flip still returns the mirroring alone. Its leading space lets it
    // follow the rotate text directly.
    image.MirrorX = true;
    image.Angle = -30;
    EXPECT_EQ(SceneExport::Flip(image), " translate(14.300000191 5) scale(-1 1) translate(-14.300000191 -5)");
    const SvgElement svg
        = Parse(SceneExport::SVG(*MakeScene({.WidthPt = 40, .HeightPt = 40, .Images = {image}, .Order = {"logo"}})));
    // SVG applies the list from the right: x = 12.3 moves to -2, is mirrored to 2 and moved back
    // to 16.3, and the mirrored picture is then turned about the same centre. With the turn last,
    // mirroring keeps to the frame's own axis.
    EXPECT_EQ(Drawn(svg).at(0).Attribute("transform"),
        "rotate(-30 14.300000191 5) translate(14.300000191 5) scale(-1 1) translate(-14.300000191 -5)");
}

TEST(ExportSvg, ClippedPicturesShareTheClipOfTheirElement)
{
    const std::string clipSvg = RectSvg(0, 0, 20, 20);
    Tamsel::SceneImage first = Placed("page/logo", Checkers(), 0, 0, 5, 5);
    first.ClipSvg = clipSvg;
    Tamsel::SceneImage second = Placed("page/logo", Checkers(), 6, 0, 5, 5);
    second.ClipSvg = clipSvg;
    const auto scene = MakeScene({.WidthPt = 40,
        .HeightPt = 40,
        .Images = {first, second, Placed("free", Checkers(), 0, 0, 1, 1)},
        .Order = {"page/logo", "free"}});
    const SvgElement svg = Parse(SceneExport::SVG(*scene));
    ASSERT_EQ(Drawn(svg).size(), 5u);
    // The clip id is made from a hash of the element's id, so both pictures get the same one. The
    // prefix has 5 characters and the hash 64, together 69.
    const std::string clipId = "clip-" + Orvane::Core::ValueRules::Hash(std::string_view("page/logo"));
    ASSERT_EQ(clipId.size(), 69u);
    // The drawn list is defs, g, defs, g, image: the clip definitions stand at 0 and 2, each with
    // its group one place on.
    for (const std::size_t at : {0u, 2u}) {
        SCOPED_TRACE(at);
        const SvgElement& defs = Drawn(svg)[at];
        EXPECT_EQ(defs.Name, "defs");
        const SvgElement& clip = defs.Children.at(0);
        EXPECT_EQ(clip.Name, "clipPath");
        EXPECT_EQ(clip.Attribute("id"), clipId);
        EXPECT_EQ(clip.Children.at(0).Attribute("d"), clipSvg);
        const SvgElement& group = Drawn(svg)[at + 1];
        EXPECT_EQ(group.Name, "g");
        EXPECT_EQ(group.Attribute("clip-path"), "url(#" + clipId + ")");
        EXPECT_EQ(group.ChildNames(), (std::vector<std::string> {"image"}));
    }
    EXPECT_EQ(Drawn(svg)[4].Name, "image") << "a picture without a clip is not wrapped";
}

TEST(ExportSvg, SameSceneSameBytesOnOneLine)
{
    Tamsel::SceneImage image = Placed("logo", Checkers(), 1, 1, 8, 8);
    // With a clip and a paper outline in the scene, the checks for equal bytes and a single line
    // cover those parts too.
    image.ClipSvg = RectSvg(0, 0, 5, 5);
    const auto scene = MakeScene({.WidthPt = 58 * Mm,
        .HeightPt = 40 * Mm,
        .Paths = {Fill("box", RectSvg(1, 1, 9, 9), "#ff336699")},
        .Images = {image},
        .Order = {"box", "logo"},
        .PaperSvg = RectSvg(0, 0, float(58 * Mm), float(40 * Mm))});
    const std::vector<unsigned char> first = SceneExport::SVG(*scene);
    EXPECT_EQ(SceneExport::SVG(*scene), first);
    EXPECT_EQ(Text(first).find_first_of("\r\n\t"), std::string::npos);
    EXPECT_NE(Text(first).substr(0, 4), "\xEF\xBB\xBF<") << "no byte order mark";
    EXPECT_EQ(first.front(), '<');
}

TEST(ExportSvg, RefusesDisposedScenesAndFreedPictures)
{
    const auto disposed = MakeScene({.WidthPt = 10, .HeightPt = 10});
    disposed->Dispose();
    // Reaching ADD_FAILURE means that nothing was thrown. Another type of exception is not caught
    // here and fails the test by itself.
    try {
        SceneExport::SVG(*disposed);
        ADD_FAILURE() << "a disposed scene was written";
    } catch (const Tamsel::ObjectDisposedError& error) {
        EXPECT_EQ(error.ObjectName(), "Scene");
    }

    // The test keeps its own pointer, so the asset object is still there while its pixels are
    // gone; the error has to name the picture, not the scene.
    const std::shared_ptr<Tamsel::RasterAsset> asset = Checkers();
    const auto scene
        = MakeScene({.WidthPt = 10, .HeightPt = 10, .Images = {Placed("logo", asset, 0, 0, 5, 5)}, .Order = {"logo"}});
    // Dropping the scene's own reference frees the picture under it.
    asset->Dispose();
    try {
        SceneExport::SVG(*scene);
        ADD_FAILURE() << "a freed picture was written";
    } catch (const Tamsel::ObjectDisposedError& error) {
        EXPECT_EQ(error.ObjectName(), "RasterAsset");
    }
}

}
