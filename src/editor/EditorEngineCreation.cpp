// New documents and new elements: the blank label, an element of a kind with its defaults, one
// added in the middle of the label and a picture fitted into it.
#include "editor/EditorEngine.h"

#include "barcode/BarcodeDimensions.h"
#include "barcode/BarcodeRules.h"
#include "core/document/BlankDocument.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "core/text/Base64.h"
#include "core/text/GuidText.h"
#include "editor/EditorRounding.h"
#include "rendering/scene/pictures/RasterAsset.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Orvane::Editor {

using Core::Json;
using Core::ValueRules;

namespace {

// Pictures fill at most this part of the label each way; small ones may be enlarged to this side.
constexpr double PictureShareOfLabel = 0.72;
// Applied by ImportBytes to the shorter side, and only when the caller asks for enlarging.
constexpr double SmallestEnlargedSideMM = 5;

// A linear barcode as wide as its recommended module asks, and as high as its retail standard.
void GiveNaturalSize(Json& element, std::string_view kind, double labelWidth, double labelHeight)
{
    // Encoding reads the element, so its barcode value must be set before this function is called.
    const Tamsel::BarcodeRecord record = Barcode::BarcodeRules::Encode(element);
    const float modules = record.EngineWidth() / 2.0F;
    const double natural = std::ceil(Barcode::BarcodeRules::RecommendedModule(kind) * modules);
    // The width already in the element is the lower limit and the label the upper one, which wins.
    // A module of 0.33 with 95 modules gives 31.35, rounded up to 32, so a default of 20 grows to
    // 32 if the label is that wide.
    element["widthMM"] = std::min(std::max(natural, ValueRules::N(element, "widthMM")), labelWidth);
    const double retail = Barcode::BarcodeDimensions::RetailHeight(kind);
    if (retail > 0) {
        // A retail height of 25 gives 25 * 0.8 + 4 = 24, which replaces a default of 20. Kinds
        // without a positive retail height keep the height they came with.
        const double height = std::ceil(retail * 0.8 + 4);
        element["heightMM"] = std::min(std::max(height, ValueRules::N(element, "heightMM")), labelHeight);
    }
}

// Appends the element on top of all others.
EditorEngine::Mutation Appending(const Json& element)
{
    // The element is captured by reference, so the mutation must run while the caller's element is
    // still alive; both callers pass it straight to Edit.
    return [&element](Json& document) { document["elements"].push_back(element); };
}

// Holds a decoded picture for one scope and disposes it on every way out, including an exception.
class PictureReference {
public:
    // An empty pointer is accepted here and skipped by the destructor, but dereferencing needs an
    // asset.
    explicit PictureReference(std::shared_ptr<Tamsel::RasterAsset> asset) : asset_(std::move(asset)) { }
    ~PictureReference()
    {
        if (asset_) {
            asset_->Dispose();
        }
    }
    // A copy would dispose the same asset a second time.
    PictureReference(const PictureReference&) = delete;
    PictureReference& operator=(const PictureReference&) = delete;
    const Tamsel::RasterAsset& operator*() const { return *asset_; }

private:
    std::shared_ptr<Tamsel::RasterAsset> asset_;
};

}

Json EditorEngine::Blank(double widthMM, double heightMM)
{
    return Core::BlankDocument(widthMM, heightMM, std::chrono::system_clock::now());
}

// The running gesture is dropped before the document is replaced, since its snapshot belongs to
// the old one. The selection is emptied last because its IDs name elements of the old document.
void EditorEngine::New(double widthMM, double heightMM)
{
    CancelGesture(false);
    document_->New(Blank(widthMM, heightMM), true);
    SelectSet({});
}

// Builds an element with a fresh ID at the corner 0,0 but does not add it; AddCentred and
// ImportBytes place and append it. The policy defaults come first, so the values set afterwards
// override them.
Json EditorEngine::NewElement(std::string_view kind) const
{
    const Json& ziver = Ziver();
    const double width = ValueRules::N(ziver, "widthMM");
    const double height = ValueRules::N(ziver, "heightMM");

    Json element = ValueRules::Policy("element");
    element["id"] = Core::GuidText::New();
    element["name"] = kind == "ziverFill" ? std::string("Фон макета") : getText_("kind." + std::string(kind));
    element["kind"] = std::string(kind);
    element["xMM"] = 0;
    element["yMM"] = 0;
    // The label limits the default size: on a label of 30 by 15 a code128 starts at 30 by 15
    // instead of 55 by 20. A line has no height at all.
    element["widthMM"] = std::min(kind == "code128" ? 55.0 : 20.0, width);
    element["heightMM"] = kind == "line" ? 0.0 : std::min(kind == "text" ? 5.0 : 20.0, height);

    if (kind == "text") {
        element["text"] = "";
        element["frameAuto"] = true;
        element["fontSizePt"] = 10;
        element["horizontalAlignment"] = "left";
        element["verticalAlignment"] = "top";
    } else if (kind == "line" || kind == "rectangle" || kind == "oval") {
        element["lineWidthMM"] = 0.2;
    } else if (Core::DocumentValues::Barcode(kind)) {
        const bool matrix = Core::DocumentValues::Matrix(kind);
        element["showHumanReadable"] = !matrix;
        // The sample value has to be in place before GiveNaturalSize, which encodes it to find the
        // width.
        element["barcodeValue"] = Barcode::BarcodeRules::Sample(kind);
        // Matrix codes and opc keep the size chosen above.
        if (!matrix && kind != "opc") {
            GiveNaturalSize(element, kind, width, height);
        }
        element["barcodeCaptionFontAuto"] = true;
        element["barcodeUseCustomSize"] = false;
        element["barcodeBarWidthMM"] = nullptr;
    }
    return element;
}

// NewElement has already limited the size to the label, so the centred corner is not negative: 20
// by 20 on a label of 100 by 50 lands at 40, 15.
void EditorEngine::AddCentred(std::string_view kind)
{
    Json element = NewElement(kind);
    const Json& ziver = Ziver();
    element["xMM"]
        = EditorRounding::Hundredths((ValueRules::N(ziver, "widthMM") - ValueRules::N(element, "widthMM")) / 2);
    element["yMM"]
        = EditorRounding::Hundredths((ValueRules::N(ziver, "heightMM") - ValueRules::N(element, "heightMM")) / 2);
    Edit(Appending(element));
    rotateTool_ = false;
    // The element can be selected only after the edit has put it into the document.
    Select(ValueRules::S(element, "id"));
}

// Decodes the picture for its pixel size, derives a size in millimetres, places the element and
// appends it. The edit comes last, so a picture that fails to decode leaves the document
// unchanged.
void EditorEngine::ImportBytes(std::span<const unsigned char> bytes, const std::string& mediaType,
    const std::string& name, bool enlargeSmall, const std::optional<Core::MmPoint>& point)
{
    Json element = NewElement("image");
    element["name"] = name;
    element["imageBase64"] = Core::Base64::Encode(bytes);
    element["imageMime"] = mediaType;

    double width = 0;
    double height = 0;
    {
        // The budget is declared before the picture and so outlives it: the asset is disposed
        // while its budget still exists.
        const std::unique_ptr<Tamsel::IRasterBudget> budget = createRasterBudget_();
        // Decoding takes the picture from the element, so the encoded bytes and the media type
        // must be set by now.
        const PictureReference picture(Tamsel::RasterAsset::Decode(element, *budget));
        const Json& ziver = Ziver();
        const double pixelWidth = (*picture).Width();
        const double pixelHeight = (*picture).Height();
        // The smaller of the two factors fits both sides and keeps the proportions. On a label of
        // 100 by 50, a picture of 800 by 600 pixels gets min(72 / 800, 36 / 600) = 0.06 and
        // becomes 48 by 36. Each side's allowance is at least 1 mm, even on a tiny label.
        const double scale = std::min(std::max(1.0, PictureShareOfLabel * ValueRules::N(ziver, "widthMM")) / pixelWidth,
            std::max(1.0, PictureShareOfLabel * ValueRules::N(ziver, "heightMM")) / pixelHeight);
        width = pixelWidth * scale;
        height = pixelHeight * scale;
    }
    // Only long, thin pictures on a usual label get here: 1000 by 50 pixels on 100 by 50 mm first
    // give 72 by 3.6. Raising the short side to 5 also stretches the long one to 100, beyond the
    // share used above.
    if (enlargeSmall && std::min(width, height) < SmallestEnlargedSideMM) {
        const double enlarge = SmallestEnlargedSideMM / std::min(width, height);
        width *= enlarge;
        height *= enlarge;
    }
    const Json& ziver = Ziver();
    // The size is rounded before the position is worked out, so the corner is derived from the
    // size that is stored.
    const double finalWidth = EditorRounding::Hundredths(width);
    const double finalHeight = EditorRounding::Hundredths(height);
    element["widthMM"] = finalWidth;
    element["heightMM"] = finalHeight;
    // A given point becomes the centre of the picture, with the corner in whole millimetres;
    // without one the picture is centred on the label to hundredths.
    if (point) {
        element["xMM"] = EditorRounding::WholeMillimetres(point->x - finalWidth / 2);
        element["yMM"] = EditorRounding::WholeMillimetres(point->y - finalHeight / 2);
    } else {
        element["xMM"] = EditorRounding::Hundredths((ValueRules::N(ziver, "widthMM") - finalWidth) / 2);
        element["yMM"] = EditorRounding::Hundredths((ValueRules::N(ziver, "heightMM") - finalHeight) / 2);
    }
    element["keepAspect"] = true;
    Edit(Appending(element));
    rotateTool_ = false;
    Select(ValueRules::S(element, "id"));
}

}
