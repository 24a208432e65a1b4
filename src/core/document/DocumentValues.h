// The label document's element kinds and its validator.
#pragma once

#include "core/json/JsonFwd.h"

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

namespace Orvane::Core {

class DocumentValues {
public:
    // The element kinds that are not barcodes.
    static constexpr std::array<std::string_view, 6> DrawingKinds = {
        "text", "image", "line", "rectangle", "oval", "ziverFill"};

    // The barcode kinds in their fixed order; an element is a barcode when its kind is one of
    // these (exact comparison).
    static constexpr std::array<std::string_view, 37> BarcodeKinds = {"postnet", "planet", "fimA", "fimB", "fimC",
        "interleaved2of5", "msi", "codabar", "upca", "upce", "japanPost", "intelligentMail", "pharmacode", "code39",
        "code128", "code128A", "code128B", "code128C", "gs1128", "sscc18", "gtin14", "ean13", "ean8", "dataMatrix",
        "gs1DataMatrix", "qr", "qrMicro", "pdf417", "aztec", "pzn8", "opc", "isbn", "issn", "dbarOmni", "dbarLimited",
        "dbarExpanded", "code93"};

    // Receives each image element and throws when its picture is not acceptable.
    using MediaCheck = std::function<void(const Json& imageElement)>;

    // Throws the first fault of the document as a TamselError; the document is never changed.
    // A missing media check is a programming fault (std::invalid_argument).
    static void Validate(const Json& document, const MediaCheck& mediaCheck);
    // Throws what Validate throws for `document`, which differs from `valid` (a document that
    // passed Validate under the same schema and media check, whose compact text is `validSize`
    // bytes) only in its elements at the ascending positions `changed`: its other members are the
    // same and so is its number of elements, but for its "variables" when `variablesChanged`. Only
    // those elements, the variables and the size are checked, unless one of the elements has
    // another "id" or "kind" than before, which checks the whole document.
    static void ValidateChange(const Json& document, const Json& valid, std::size_t validSize,
        std::span<const std::size_t> changed, const MediaCheck& mediaCheck, bool variablesChanged = false);

    // True for the two-dimensional barcode kinds.
    static bool Matrix(std::string_view kind);
    // True for the kinds of BarcodeKinds.
    static bool Barcode(std::string_view kind);
    // The first object of "elements" whose "id" is the text; none without such an element.
    static const Json* ElementWithId(const Json& document, std::string_view id);
    static Json* ElementWithId(Json& document, std::string_view id);
};

}
