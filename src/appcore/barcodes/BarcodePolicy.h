// Barcode elements as the application shows and edits them: kind titles, field tokens filled
// from the open document, and the metrics function handed to the barcode rules.
#pragma once

#include "barcode/BarcodeMetrics.h"
#include "barcode/BarcodeRecord.h"
#include "barcode/CaptionMetrics.h"
#include "core/document/DocumentFields.h"
#include "core/json/JsonFwd.h"
#include "rendering/scene/model/CaptionGeometry.h"
#include "rendering/session/TextShaper.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

// Static; UI thread only.
class BarcodePolicy {
public:
    // The current values of the open document's variables, by name; empty when no document is open.
    using FieldValues = std::function<Orvane::Core::DocumentFields::ValueMap()>;
    using Edit = std::function<void(Orvane::Core::Json& element)>;

    // Installed (and replaced) by the main window's field controls whenever it builds them; until
    // then elements are shown as they are. An empty function uninstalls.
    static void SetFieldValues(FieldValues provider);

    // The display name of the kind from the text catalogue; fails as R::Get fails for a missing key.
    static std::string Title(std::string_view kind);

    // The element with the field tokens of its "barcodeValue" filled from the current values
    // (names without a value and unmatched braces stay as written); the element unchanged when
    // no provider is installed, it is no object, or its value is no text or holds no "{".
    static Orvane::Core::Json Shown(const Orvane::Core::Json& element);

    // Runs the edit on the shown form and writes what it changed back to the element, except
    // "barcodeValue", which keeps its tokens; properties the edit removed stay. A failing edit on
    // the shown form leaves the element untouched; one that ran on the element itself (nothing to
    // fill) may leave it partly changed.
    static void OnShown(Orvane::Core::Json& element, const Edit& edit);

    // The barcode rules' frame operations through OnShown, each metrics call with its own shaper.
    static void SynchronizeCustom(Orvane::Core::Json& element, bool on);
    static void MetricsToFrame(Orvane::Core::Json& element);
    static void CustomFrame(Orvane::Core::Json& element);

    // The element's layout for its record, its caption measured with the shaper unless one is
    // given. Without a shaper a temporary one is made and disposed, also when this fails; errors of
    // encoding, caption measurement and the rules pass unchanged.
    static BarcodeMetrics Metrics(const Orvane::Core::Json& element, const BarcodeRecord& record,
        TextShaper* shaper = nullptr, const std::optional<CaptionGeometry>& caption = std::nullopt);

    static Orvane::Barcode::CaptionMetrics NumericCaption(const CaptionGeometry& caption);

    // The document with its barcode modules snapped to whole printer dots (the same document when
    // nothing qualifies); captions measured with the shaper, or temporary ones without it.
    static std::shared_ptr<const Orvane::Core::Json> SnapToPrinterDots(
        const std::shared_ptr<const Orvane::Core::Json>& document, std::int32_t dpi, TextShaper* shaper);
};

}
