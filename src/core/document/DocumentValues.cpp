// The label document's element kinds and its validator.
#include "core/document/DocumentValues.h"

#include "core/document/DateTimeText.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentSchema.h"
#include "core/json/CompactTextSize.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueReads.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"
#include "core/text/GuidText.h"
#include "core/text/Utf16.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Orvane::Core {

namespace {

using Tamsel::TamselError;

constexpr std::string_view FormatName = "com.orvane.document";
constexpr std::size_t ElementLimit = 10'000;
constexpr std::size_t GuideLimit = 1000;
constexpr std::size_t PictureTextLimit = 25'165'824; // 24 MiB of base64 per key
constexpr std::size_t PrinterNameLimit = 1024;
constexpr std::size_t FeatureNameLimit = 64;
constexpr std::size_t FeatureKeyLimit = 64;
constexpr std::size_t FeatureTextLimit = 120;
// The largest signed 32-bit value, kept as a double because label counts are read and multiplied
// as doubles.
constexpr double LabelCellLimit = 2'147'483'647;
constexpr double LengthLimit = 1000;
constexpr double PositionLimit = 10'000;
constexpr double CircleTolerance = 0.000001;

// The number of names here is also the exact member count CheckColour demands of a colour object.
constexpr std::string_view ColourComponents[] = {"r", "g", "b", "a"};
constexpr std::string_view LabelSpacings[] = {"marginTopMM", "marginLeftMM", "marginRightMM", "marginBottomMM",
    "horizontalGapMM", "verticalGapMM", "cornerRadiusMM"};
constexpr std::string_view DocumentFlags[] = {"guidesVisible", "guidesLocked", "mirrorsOutput", "invertsOutput"};
constexpr std::string_view DocumentPictures[] = {"backgroundImageBase64", "previewPNGBase64"};
// Read for their type when present; no range is applied to them.
constexpr std::string_view ElementOptionalNumbers[] = {"kerningPt", "barcodeBarWidthMM", "barcodeBarHeightMM",
    "barcodeFitMM", "barcodeSpacing", "barcodeBottomOffsetMM"};
constexpr std::string_view ElementCorners[] = {
    "cornerTopLeftMM", "cornerTopRightMM", "cornerBottomRightMM", "cornerBottomLeftMM"};
constexpr std::string_view ElementColours[] = {"foreground", "fill", "stroke"};
constexpr std::string_view ElementFlags[] = {"locked", "hidden", "keepAspect", "bold", "italic", "underline",
    "strikethrough", "wraps", "showHumanReadable", "fillEnabled", "strokeEnabled", "cornerRadiiLinked",
    "barcodeCaptionFontAuto", "barcodeUseCustomSize"};
constexpr std::string_view ElementTexts[] = {
    "text", "fontFamily", "fontName", "barcodeValue", "horizontalAlignment", "verticalAlignment"};

// What other elements and the bindings depend on.
constexpr std::string_view IdentityKeys[] = {"id", "kind"};

// An optional text key of an element and the exact spellings it accepts.
struct Choice {
    std::string_view key;
    std::array<std::string_view, 3> values;
};
constexpr Choice StrokeChoices[] = {
    {"lineCap", {"butt", "round", "square"}},
    {"lineJoin", {"miter", "round", "bevel"}},
    {"strokeStyle", {"solid", "dashed", "dotted"}},
};

[[noreturn]] void Fail(std::string field)
{
    throw TamselError("INVALID_DOCUMENT", std::move(field));
}

// Each kind, and whether its elements take values from a data column (texts and barcodes).
const std::unordered_map<std::string_view, bool>& ElementKinds()
{
    // Built on the first call and shared afterwards. The keys are views of the constexpr kind
    // names, which live as long as the program, so no text is copied.
    static const auto kinds = [] {
        std::unordered_map<std::string_view, bool> table;
        for (const auto kind : DocumentValues::DrawingKinds) {
            table.emplace(kind, kind == "text");
        }
        for (const auto kind : DocumentValues::BarcodeKinds) {
            table.emplace(kind, true);
        }
        return table;
    }();
    return kinds;
}

double Number(const CheckedObject& object, std::string_view key)
{
    return ValueReads::Number(object.Object(), object.Find(key), key);
}

const std::string& Text(const CheckedObject& object, std::string_view key)
{
    return ValueReads::Text(object.Object(), object.Find(key), key);
}

// The small fixed-key records (guides, bindings) are searched directly.
const std::string& RecordText(const Json& record, std::string_view key)
{
    return ValueReads::Text(record, ValueReads::Member(record, key), key);
}

double RecordNumber(const Json& record, std::string_view key)
{
    return ValueReads::Number(record, ValueReads::Member(record, key), key);
}

// Both ends are included. NaN fails both comparisons, so it counts as outside.
bool Within(double value, double low, double high)
{
    return value >= low && value <= high;
}

// A null pointer stands for an absent key and passes, so callers can hand over the result of Find
// directly. A JSON null is present but not boolean, so it fails.
void CheckFlag(const Json* value, std::string_view key)
{
    if (value != nullptr && !value->is_boolean()) {
        Fail(std::string(key));
    }
}

// Unlike CheckFlag, an absent colour fails here. Callers with an optional colour test for the key
// first.
void CheckColour(const Json* value, std::string_view key)
{
    if (value == nullptr || !value->is_object() || value->size() != std::size(ColourComponents)) {
        Fail(std::string(key));
    }
    for (const auto component : ColourComponents) {
        if (!Within(ValueRules::N(*value, component), 0, 1)) {
            // The field names the component too: a red of 1.5 in "fill" is reported as "fill.r".
            Fail(std::string(key) + "." + std::string(component));
        }
    }
}

// Covers U+0000 to U+001F, then U+007F to U+009F; tab and line feed are therefore controls as
// well.
bool IsControl(char32_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

void CheckPrinterName(const std::string& name)
{
    // Stays false for an empty name and for one made of white space alone, and both are refused
    // after the loop.
    bool visible = false;
    for (const char32_t c : Utf16::CodePoints(name)) {
        if (IsControl(c)) {
            Fail("preferredPrinter");
        }
        visible = visible || !u_isUWhiteSpace(static_cast<UChar32>(c));
    }
    if (!visible || Utf16::Length(name) > PrinterNameLimit) {
        Fail("preferredPrinter");
    }
}

void CheckFeatureNames(const Json& names)
{
    if (!names.is_object() || names.size() > FeatureNameLimit) {
        Fail("featureNames");
    }
    for (auto entry = names.begin(); entry != names.end(); ++entry) {
        // The string test stands before get_ref in the chain, so the text is only taken from an
        // entry that holds one. Keys and texts are measured with Utf16::Length, not by their
        // bytes.
        if (Utf16::Length(entry.key()) > FeatureKeyLimit || !entry->is_string()
            || Utf16::Length(entry->get_ref<const std::string&>()) > FeatureTextLimit) {
            Fail("featureNames");
        }
    }
}

// One pass over one document. The checked objects hold the object last given to Check, and the
// readers query that one, so Check comes before any lookup in a section. Elements records the ids
// that Bindings later looks up, which ties their order. An instance serves a single run: ids left
// from an earlier one would be reported as duplicates.
class Validation {
public:
    Validation(const DocumentSchema& schema, const DocumentValues::MediaCheck& mediaCheck)
        : document_(schema.Document())
        , label_(schema.Label())
        , element_(schema.Element())
        , mediaCheck_(mediaCheck)
    {
    }

    void Run(const Json& document)
    {
        if (!document.is_object()) {
            Fail("document");
        }
        // The header and the later sections read through document_, so it is loaded before them.
        document_.Check(document);
        Header();
        Label();
        Appearance();
        Elements();
        Guides();
        Bindings();
        if (document_.Find("variables") != nullptr) {
            DocumentFields::Validate(document);
        }
        // Measured last, so a fault in the content is reported ahead of the size. A text of
        // exactly ByteLimit bytes still passes.
        if (CompactTextSize(document) > StrictJson::ByteLimit) {
            throw TamselError("OUTPUT_LIMIT", "");
        }
    }

    // The elements at `changed` of a document that is `valid` elsewhere, with the same ids and
    // kinds at those positions: every other part passed before, and the ids stay unique and the
    // bindings bound, so only these elements and the new size can fail.
    void RunChanged(const Json& document, const Json& valid, std::span<const std::size_t> changed, std::size_t validSize,
        bool variablesChanged)
    {
        // document_ is not loaded on this path, so Element and whatever it calls must work from
        // the element they are given and not from document_.
        const Json& elements = document.at("elements");
        const Json& before = valid.at("elements");
        std::size_t size = validSize;
        for (const std::size_t position : changed) {
            Element(elements[position]);
            // Swaps the old element's share of the text for the new one. With 5000 bytes before
            // and an element growing from 200 to 260, the result is 5060. The old share is part of
            // the total, so subtracting it first cannot wrap below zero.
            size = size - CompactTextSize(before[position]) + CompactTextSize(elements[position]);
        }
        if (variablesChanged) {
            DocumentFields::Validate(document);
            // The same exchange for the variables; both documents must have the member here, since
            // at throws when it is absent.
            size = size - CompactTextSize(valid.at("variables")) + CompactTextSize(document.at("variables"));
        }
        if (size > StrictJson::ByteLimit) {
            throw TamselError("OUTPUT_LIMIT", "");
        }
    }

private:
    void Header()
    {
        const auto& format = Text(document_, "format");
        const double version = Number(document_, "version");
        // Format and version share one error code and are settled before the remaining fields are
        // looked at. Version must equal 1 exactly, so 1.5 fails too.
        if (format != FormatName || version != 1) {
            throw TamselError("FORMAT_VERSION", "");
        }
        if (!GuidText::IsValid(Text(document_, "id"))) {
            Fail("id");
        }
        if (document_.Find("preferredPrinter") != nullptr) {
            CheckPrinterName(Text(document_, "preferredPrinter"));
        }
        if (const auto* names = document_.Find("featureNames")) {
            CheckFeatureNames(*names);
        }
        // The value is not used; the call is made for the error the reader throws when the title
        // is missing or not a string.
        Text(document_, "title");
        for (const std::string_view key : {"createdAt", "modifiedAt"}) {
            if (!DateTimeText::Accepts(Text(document_, key))) {
                Fail(std::string(key));
            }
        }
    }

    void Label()
    {
        const auto* label = document_.Find("ziver");
        if (!label->is_object()) {
            Fail("label");
        }
        label_.Check(*label);
        Text(label_, "name");
        const double width = Number(label_, "widthMM");
        const double height = Number(label_, "heightMM");
        for (const auto& [key, value] : {std::pair{"widthMM", width}, std::pair{"heightMM", height}}) {
            // Stated as the accepted range and then negated, so NaN is refused along with zero and
            // negative sizes.
            if (!(value > 0 && value <= LengthLimit)) {
                Fail(key);
            }
        }
        // A double holds the product of two counts at the limit, about 4.6e18, without the
        // overflow a 32-bit integer would have.
        double cells = 1;
        for (const std::string_view key : {"columns", "rows"}) {
            const double count = Number(label_, key);
            // The comparison with floor rejects fractions: 2.5 columns fail, 2.0 pass.
            if (!Within(count, 1, LabelCellLimit) || count != std::floor(count)) {
                Fail(std::string(key));
            }
            cells *= count;
        }
        // Both counts may be in range while their product is not: 65536 columns by 32768 rows make
        // 2147483648 cells, one above the limit.
        if (cells > LabelCellLimit) {
            Fail("rows*columns");
        }
        // Zero is allowed for the margins, gaps and corner radius, unlike the label's width and
        // height.
        for (const auto key : LabelSpacings) {
            if (!Within(Number(label_, key), 0, LengthLimit)) {
                Fail(std::string(key));
            }
        }
        if (label_.Find("shape") != nullptr) {
            const auto& shape = Text(label_, "shape");
            if (shape != "roundedRectangle" && shape != "ellipse" && shape != "circle") {
                Fail("shape");
            }
            // Width and height come from decimal text, so a tiny difference is tolerated: 50 and
            // 50.0000005 still form a circle, 50 and 50.001 do not.
            if (shape == "circle" && std::abs(width - height) > CircleTolerance) {
                Fail("circle");
            }
        }
    }

    void Appearance()
    {
        const double grid = Number(document_, "gridMM");
        // A grid of zero is refused, as it would give no spacing.
        if (!(grid > 0 && grid <= LengthLimit)) {
            Fail("gridMM");
        }
        for (const auto key : DocumentFlags) {
            CheckFlag(document_.Find(key), key);
        }
        for (const std::string_view key : {"guideColor", "backgroundColor"}) {
            if (const auto* colour = document_.Find(key)) {
                CheckColour(colour, key);
            }
        }
        for (const auto key : DocumentPictures) {
            if (document_.Find(key) != nullptr) {
                const auto& text = Text(document_, key);
                // The length is compared first, so an oversized text is refused without being
                // scanned as base64.
                if (text.size() > PictureTextLimit || !Base64::IsValid(text)) {
                    Fail(std::string(key));
                }
            }
        }
    }

    void Elements()
    {
        const auto* elements = document_.Find("elements");
        if (!elements->is_array()) {
            Fail("elements");
        }
        // Too many elements get a code of their own, and the test runs before the loop does work
        // for each of them.
        if (elements->size() > ElementLimit) {
            throw TamselError("OBJECT_LIMIT", "");
        }
        elementIds_.reserve(elements->size());
        for (const auto& element : *elements) {
            Element(element);
        }
    }

    // Checks a single element and records its id. Both the full run and the partial one call it,
    // so a rule added here applies to both. The first fault throws, which makes the order of the
    // steps decide what is reported.
    void Element(const Json& element)
    {
        if (!element.is_object()) {
            Fail("element");
        }
        // element_ is loaded anew for each element; lookups before this line would still see the
        // previous one.
        element_.Check(element);
        for (const std::string_view key : {"frameAuto", "shrinkToFit"}) {
            CheckFlag(element_.Find(key), key);
        }

        const auto& id = Text(element_, "id");
        if (!GuidText::IsValid(id)) {
            Fail("id");
        }
        // The id is entered before the kind is known, with false as a placeholder. The map key is
        // a view of the id's text and not a copy, so that text must stay in place while the
        // validation lives.
        const auto entry = elementIds_.emplace(id, false);
        if (!entry.second) {
            Fail("duplicate id");
        }
        const auto& kind = Text(element_, "kind");
        const auto known = ElementKinds().find(kind);
        if (known == ElementKinds().end()) {
            // The unknown kind itself is passed as the field, so the error tells which one it was.
            throw TamselError("UNSUPPORTED_KIND", kind);
        }
        // Nothing is inserted between the emplace and this line, so the iterator is still valid.
        // From here the id tells Bindings whether a data column may be attached.
        entry.first->second = known->second;
        Text(element_, "name");

        // The required numbers are read together before their ranges are tested, so a missing or
        // mistyped one is reported ahead of a range fault.
        const double x = Number(element_, "xMM");
        const double y = Number(element_, "yMM");
        const double width = Number(element_, "widthMM");
        const double height = Number(element_, "heightMM");
        Number(element_, "rotation"); // any finite angle
        const double fontSize = Number(element_, "fontSizePt");
        const double lineSpacing = Number(element_, "lineSpacing");
        const double lineWidth = Number(element_, "lineWidthMM");
        // Zero passes here because a line may have a width or height of zero; the geometry test
        // below decides by kind.
        for (const auto& [key, value] :
            {std::pair{"widthMM", width}, std::pair{"heightMM", height}, std::pair{"lineWidthMM", lineWidth}}) {
            if (value < 0) {
                Fail(key);
            }
        }
        if (!(fontSize > 0)) {
            Fail("fontSizePt");
        }
        // These upper bounds share the field "limit". Line spacing and position may be negative,
        // so their absolute value is compared: an x of -10000 passes, -10001 fails.
        if (fontSize > LengthLimit || std::abs(lineSpacing) > LengthLimit || lineWidth > LengthLimit
            || std::abs(x) > PositionLimit || std::abs(y) > PositionLimit || width > PositionLimit
            || height > PositionLimit) {
            Fail("limit");
        }
        // A line needs extent in one direction only: 30 by 0 is a horizontal line and passes, 0 by
        // 0 fails. For the other kinds both sides must be above zero, so a rectangle of 30 by 0 is
        // empty.
        const bool empty = kind == "line" ? width == 0 && height == 0 : !(width > 0 && height > 0);
        if (empty) {
            Fail("empty geometry");
        }

        for (const auto key : ElementOptionalNumbers) {
            if (element_.Find(key) != nullptr) {
                Number(element_, key);
            }
        }
        for (const auto key : ElementCorners) {
            if (element_.Find(key) != nullptr && !Within(Number(element_, key), 0, LengthLimit)) {
                Fail(std::string(key));
            }
        }
        // These colours are required, even when the element's fill or stroke is switched off.
        for (const auto key : ElementColours) {
            CheckColour(element_.Find(key), key);
        }
        // Optional, so the key is tested first; CheckColour would refuse an absent one.
        if (const auto* colour = element_.Find("barcodeTextColor")) {
            CheckColour(colour, "barcodeTextColor");
        }
        for (const auto key : ElementFlags) {
            CheckFlag(element_.Find(key), key);
        }
        // Required for the kinds that do not show text as well; the returned strings are not used.
        for (const auto key : ElementTexts) {
            Text(element_, key);
        }
        if (element_.Find("groupID") != nullptr && !GuidText::IsValid(Text(element_, "groupID"))) {
            Fail("groupID");
        }
        for (const auto& choice : StrokeChoices) {
            // An absent key passes. A present one must match a listed spelling exactly, so "Round"
            // is refused.
            if (element_.Find(choice.key) != nullptr) {
                const auto& value = Text(element_, choice.key);
                if (std::find(choice.values.begin(), choice.values.end(), value) == choice.values.end()) {
                    Fail("stroke style");
                }
            }
        }

        // Runs last, so the caller's check, which may be costly, only sees an image element whose
        // other values have passed.
        if (kind == "image") {
            mediaCheck_(element);
        }
    }

    void Guides()
    {
        const auto* guides = document_.Find("guides");
        if (guides == nullptr) {
            return;
        }
        if (!guides->is_array() || guides->size() > GuideLimit) {
            Fail("guides");
        }
        // Kept apart from elementIds_, so a guide may carry the same id as an element, but not
        // that of another guide.
        std::unordered_set<std::string_view> ids;
        ids.reserve(guides->size());
        for (const auto& guide : *guides) {
            // Exactly three members, with the three names present, leaves no room for an unknown
            // key.
            if (!guide.is_object() || guide.size() != 3 || !guide.contains("id") || !guide.contains("orientation")
                || !guide.contains("positionMM")) {
                Fail("guide");
            }
            const auto& id = RecordText(guide, "id");
            if (!GuidText::IsValid(id)) {
                Fail("id");
            }
            if (!ids.insert(id).second) {
                Fail("guide");
            }
            const auto& orientation = RecordText(guide, "orientation");
            if (orientation != "horizontal" && orientation != "vertical") {
                Fail("guide");
            }
            // Read for its type; no range is applied to the position.
            RecordNumber(guide, "positionMM");
        }
    }

    void Bindings()
    {
        const auto* bindings = document_.Find("dataColumnBindings");
        if (bindings == nullptr) {
            return;
        }
        if (!bindings->is_array()) {
            Fail("bindings");
        }
        // The ids bound so far, as views of the document's own strings; a second binding of one
        // element is a fault.
        std::unordered_set<std::string_view> boundElements;
        boundElements.reserve(bindings->size());
        for (const auto& binding : *bindings) {
            if (!binding.is_object() || binding.size() != 3 || !binding.contains("tableID")
                || !binding.contains("elementID") || !binding.contains("columnName")) {
                Fail("binding");
            }
            if (!GuidText::IsValid(RecordText(binding, "tableID"))) {
                Fail("tableID");
            }
            const auto& elementId = RecordText(binding, "elementID");
            if (!GuidText::IsValid(elementId)) {
                Fail("elementID");
            }
            if (RecordText(binding, "columnName").empty()) {
                Fail("binding");
            }
            // Three rules share one error: the element is bound once at most, exists in the
            // document, and has a bindable kind. A "qr" element passes, an "image" does not. The
            // lookup compares the ids as exact text, so the binding must spell the id as the
            // element does.
            const auto element = elementIds_.find(elementId);
            if (!boundElements.insert(elementId).second || element == elementIds_.end() || !element->second) {
                Fail("binding");
            }
        }
    }

    CheckedObject document_;
    CheckedObject label_;
    CheckedObject element_;
    // A reference, so the caller's function must outlive this object.
    const DocumentValues::MediaCheck& mediaCheck_;
    // Element id -> whether the element may be bound to a data column.
    std::unordered_map<std::string_view, bool> elementIds_;
};

}

void DocumentValues::Validate(const Json& document, const MediaCheck& mediaCheck)
{
    // Tested up front: an empty function would otherwise throw only once an image element was
    // reached, and documents without images would hide the mistake.
    if (!mediaCheck) {
        throw std::invalid_argument("DocumentValues::Validate needs a media check");
    }
    Validation(DocumentSchema::Installed(), mediaCheck).Run(document);
}

void DocumentValues::ValidateChange(const Json& document, const Json& valid, std::size_t validSize,
    std::span<const std::size_t> changed, const MediaCheck& mediaCheck, bool variablesChanged)
{
    if (!mediaCheck) {
        throw std::invalid_argument("DocumentValues::Validate needs a media check");
    }
    const Json& elements = document.at("elements");
    const Json& before = valid.at("elements");
    // With no changed positions this is true, and the partial check then covers just the variables
    // and the size. The object tests come first because find needs an object. An element that is
    // not one, or lacks "id" or "kind", makes this false, and the full run reports the fault.
    const bool sameIdentity = std::all_of(changed.begin(), changed.end(), [&](std::size_t position) {
        const Json& element = elements[position];
        const Json& earlier = before[position];
        return element.is_object() && earlier.is_object()
            && std::all_of(std::begin(IdentityKeys), std::end(IdentityKeys), [&](std::string_view key) {
                   const auto now = element.find(key);
                   const auto then = earlier.find(key);
                   return now != element.end() && then != earlier.end() && *now == *then;
               });
    });
    Validation validation(DocumentSchema::Installed(), mediaCheck);
    if (sameIdentity) {
        validation.RunChanged(document, valid, changed, validSize, variablesChanged);
    } else {
        // A new id or kind may clash with or unbind another element: the whole document is checked.
        validation.Run(document);
    }
}

// A fixed list beside BarcodeKinds: a new two-dimensional kind has to be entered in both.
bool DocumentValues::Matrix(std::string_view kind)
{
    return kind == "qr" || kind == "qrMicro" || kind == "dataMatrix" || kind == "gs1DataMatrix" || kind == "pdf417"
        || kind == "aztec";
}

bool DocumentValues::Barcode(std::string_view kind)
{
    return std::ranges::find(BarcodeKinds, kind) != BarcodeKinds.end();
}

// Also usable on a document that was not validated: a missing or mistyped "elements" gives null,
// and entries that are not objects are skipped. The search is linear, so repeated lookups in a
// large document add up.
const Json* DocumentValues::ElementWithId(const Json& document, std::string_view id)
{
    const auto elements = document.find("elements");
    if (elements == document.end() || !elements->is_array()) {
        return nullptr;
    }
    for (const Json& element : *elements) {
        if (element.is_object() && ValueRules::S(element, "id") == id) {
            return &element;
        }
    }
    return nullptr;
}

Json* DocumentValues::ElementWithId(Json& document, std::string_view id)
{
    // as_const selects the const overload; without it this function would call itself without end.
    // Casting the const away is sound because the caller's document is itself not const.
    return const_cast<Json*>(ElementWithId(std::as_const(document), id));
}

}
