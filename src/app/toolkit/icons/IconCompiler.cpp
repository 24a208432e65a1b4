// The compiler of the strict SVG subset: elements visited in document order, properties inherited,
// transforms and opacities multiplied down the tree, every paint a filled outline.
#include "toolkit/icons/IconCompiler.h"

#include "toolkit/icons/IconNumbers.h"
#include "toolkit/icons/IconPaints.h"
#include "toolkit/icons/IconRefusal.h"
#include "toolkit/icons/IconShapes.h"
#include "toolkit/icons/IconXmlDocument.h"

#include "core/json/ValueRules.h"
#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/SvgPathData.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace Tamsel::IconCompiler {

namespace {

namespace Geometry = Orvane::Rendering::Geometry;

// Walks an SVG tree and turns it into filled outlines in the root's coordinates. Compile checks
// size and structure, then Visit::Element descends through svg and g elements, handing down the
// properties, matrix and opacity gathered so far. At a shape, IconShape gives the path, IconPaints
// gives its visible fill and stroke, and Add appends the transformed outlines to the parts and
// widens the ink box. Names outside the accepted sets end the compilation, so no partial artwork
// is returned.
const std::set<std::string, std::less<>>& AcceptedAttributes()
{
    static const std::set<std::string, std::less<>> names {"role", "id", "width", "height", "viewBox", "x", "y",
        "rx", "ry", "cx", "cy", "r", "d", "transform", "fill", "stroke", "color", "stroke-width", "stroke-linecap",
        "stroke-linejoin", "fill-rule", "opacity", "fill-opacity", "stroke-opacity", "stroke-miterlimit", "style"};
    return names;
}

// The presentation properties that children inherit; "opacity" multiplies down the tree instead.
const std::set<std::string, std::less<>>& InheritedProperties()
{
    static const std::set<std::string, std::less<>> names {"fill", "stroke", "color", "stroke-width",
        "stroke-linecap", "stroke-linejoin", "fill-rule", "fill-opacity", "stroke-opacity", "stroke-miterlimit"};
    return names;
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\n\v\f\r") - first + 1);
}

// "name: value; ..." over the properties; only empty entries are dropped, so "fill:#000; " fails.
void ApplyStyle(std::string_view style, IconProperties& properties)
{
    std::size_t start = 0;
    // The bound includes the size so that a trailing ";" ends cleanly: "fill:#000;" has size 10,
    // the second round sees an empty entry at 10, and start becomes 11.
    while (start <= style.size()) {
        const std::size_t end = std::min(style.find(';', start), style.size());
        const std::string_view entry = style.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) {
            continue;
        }
        const std::size_t colon = entry.find(':');
        const std::string_view name = colon == std::string_view::npos ? std::string_view() : Trimmed(entry.substr(0, colon));
        // "opacity" is not in the inherited set, so it is accepted as an attribute but refused
        // inside a style.
        if (colon == std::string_view::npos || !InheritedProperties().contains(name)) {
            RefuseIcon("Неподдерживаемый стиль SVG.");
        }
        properties.insert_or_assign(std::string(name), std::string(Trimmed(entry.substr(colon + 1))));
    }
}

class Visit {
public:
    void Element(const IconXmlElement& element, const IconProperties& inherited, const IconMatrix& parentMatrix, double parentOpacity)
    {
        // A title is skipped before its attributes and children are looked at, so nothing in it
        // can refuse the icon.
        if (element.LocalName == "title") {
            return;
        }
        // A copy, so what this element sets reaches its children but not its siblings.
        IconProperties properties = inherited;
        for (const IconXmlAttribute& attribute : element.Attributes) {
            if (!AcceptedAttributes().contains(attribute.LocalName)) {
                RefuseIcon("Неподдерживаемое свойство SVG: " + attribute.FullName);
            }
            if (InheritedProperties().contains(attribute.LocalName)) {
                properties.insert_or_assign(attribute.LocalName, attribute.Value);
            }
        }
        // Applied after the attributes, so a style entry replaces an attribute of the same name.
        if (const auto style = element.Attribute("style")) {
            ApplyStyle(*style, properties);
        }
        const auto ownOpacity = element.Attribute("opacity");
        // Opacity multiplies down the tree: 0.5 inside a group of 0.5 gives 0.25.
        const double opacity = parentOpacity * (ownOpacity ? IconNumbers::Number(ownOpacity) : 1.0);
        if (opacity < 0 || opacity > 1) {
            RefuseIcon("Недопустимая прозрачность SVG.");
        }
        // The element's own transform stands on the left, so points pass through it before the
        // parent's. With translate(2) inside a group of scale(3), x = 1 becomes 3 and then 9; the
        // other order would give 5.
        const IconMatrix matrix = IconNumbers::Transform(element.Attribute("transform")) * parentMatrix;
        if (element.LocalName == "svg" || element.LocalName == "g") {
            for (const IconXmlElement& child : element.Children) {
                Element(child, properties, matrix, opacity);
            }
            return;
        }
        const auto rule = properties.find("fill-rule");
        // Any value other than "evenodd" selects the non-zero rule without a refusal.
        const bool evenOdd = rule != properties.end() && rule->second == "evenodd";
        const Geometry::Path shape = IconShape(element, evenOdd);
        for (IconOutline& paint : IconPaints(shape, properties, opacity)) {
            // The stroke is already an outline here, so the transform scales its thickness too:
            // width 1 under scale(2) comes out 2 wide.
            Add(Geometry::Transform(paint.Outline, matrix.ToGeometry()), paint.Color);
        }
    }

    std::vector<IconPart> parts;
    // Empty until the first part is added, so the union does not start from a box at the origin.
    std::optional<Geometry::RectF> ink;

private:
    void Add(const Geometry::Path& outline, std::uint32_t color)
    {
        const Geometry::RectF bounds = Geometry::TightBounds(outline);
        // An outline with the default rectangle as its bounds adds neither a part nor ink.
        if (bounds == Geometry::RectF {}) {
            return;
        }
        ink = !ink ? bounds
                   : Geometry::RectF {std::min(ink->left, bounds.left), std::min(ink->top, bounds.top),
                         std::max(ink->right, bounds.right), std::max(ink->bottom, bounds.bottom)};
        // The path text does not carry the fill rule, so it is passed beside it for IconPart to
        // use when it parses the text again.
        parts.emplace_back(Geometry::WriteSvgPathData(outline), color, outline.GetFillRule() == Geometry::FillRule::EvenOdd);
    }
};

}

IconArtwork Compile(const QByteArray& bytes)
{
    if (bytes.size() > ByteLimit) {
        RefuseIcon("SVG превышает лимит.");
    }
    const IconXmlDocument document = IconXmlDocument::Read(bytes);
    // Checking the count before the walk also bounds how deep Element can recurse.
    if (document.Root.LocalName != "svg" || document.Descendants > ElementLimit) {
        RefuseIcon("Недопустимая структура SVG.");
    }
    Visit visit;
    visit.Element(document.Root, {}, {}, 1);
    // Add sets the ink before it appends a part, so once the parts are known not to be empty the
    // ink can be dereferenced.
    if (visit.parts.empty() || visit.ink->Width() <= 0 || visit.ink->Height() <= 0) {
        RefuseIcon("Пустой значок SVG.");
    }
    const Geometry::RectF ink = *visit.ink;
    return {Orvane::Core::ValueRules::Hash(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
        std::string(document.Root.Attribute("viewBox").value_or("")), QRectF(ink.left, ink.top, ink.Width(), ink.Height()),
        std::move(visit.parts)};
}

}
