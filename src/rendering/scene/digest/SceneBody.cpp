// The rows whose compact text is digested into a scene's digest.
#include "rendering/scene/digest/SceneBody.h"

#include "core/json/Json.h"
#include "core/json/ValueReads.h"

#include <stdexcept>

namespace Orvane::Rendering {

namespace {

using Core::Json;
namespace ValueReads = Core::ValueReads;

// A missing or non-string kind counts as not text rather than as an error; get_ref is reached only
// once is_string has held.
bool IsTextElement(const Json& element)
{
    const Json* kind = ValueReads::Member(element, "kind");
    return kind != nullptr && kind->is_string() && kind->get_ref<const std::string&>() == "text";
}

// Absent and null read as no text.
std::string OptionalText(const Json& element, std::string_view key)
{
    const Json* value = ValueReads::Member(element, key);
    if (value == nullptr || value->is_null()) {
        return {};
    }
    return ValueReads::Text(element, value, key);
}

// An absent family or name becomes empty text, but the font size has no such fallback here and
// goes to ValueReads::Number as found.
TextStyleRow StyleOf(const Json& element, const std::string& id)
{
    return TextStyleRow{
        id,
        ValueReads::Number(element, ValueReads::Member(element, "fontSizePt"), "fontSizePt"),
        OptionalText(element, "fontFamily"),
        OptionalText(element, "fontName"),
    };
}

ImageRow RowOf(const Tamsel::SceneImage& image)
{
    // Checked before Asset is dereferenced for its hash; one image without a picture fails the
    // whole build.
    if (!image.Asset) {
        throw std::invalid_argument("A scene image needs a picture.");
    }
    return ImageRow{
        image.ElementId, image.Asset->Hash(), image.X, image.Y, image.W, image.H, image.Angle, image.Hidden};
}

// A null list would be written as null and an empty one as [], so swapping in an empty list gives
// both cases the same text and digest. A list that is present is shared, not copied.
template <class List>
List OrEmpty(const List& list)
{
    return list ? list : std::make_shared<typename List::element_type>();
}

}

SceneBody SceneBody::Build(const Json& document, const Tamsel::Scene::Content& content)
{
    const Json* elements = ValueReads::Member(document, "elements");
    if (elements == nullptr || !elements->is_array()) {
        throw std::invalid_argument("A scene body needs the document's elements.");
    }

    SceneBody body;
    body.wp = content.WidthPt;
    body.hp = content.HeightPt;
    body.clipSvg = content.PaperSvg;
    body.Order.reserve(elements->size());
    for (const Json& element : *elements) {
        const std::string& id = ValueReads::Text(element, ValueReads::Member(element, "id"), "id");
        // With a text element a followed by an element b of another kind, TextStyles holds a alone
        // while Order holds a and b.
        if (IsTextElement(element)) {
            body.TextStyles.push_back(StyleOf(element, id));
        }
        body.Order.push_back(id);
    }
    body.Paths = OrEmpty(content.Paths);
    body.Glyphs = OrEmpty(content.Glyphs);
    body.Codes = OrEmpty(content.Codes);
    body.Images.reserve(content.Images.size());
    for (const Tamsel::SceneImage& image : content.Images) {
        body.Images.push_back(RowOf(image));
    }
    return body;
}

}
