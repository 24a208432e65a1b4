// Barcode elements as the application shows and edits them: kind titles, field tokens filled
// from the open document, and the metrics function handed to the barcode rules.
#include "appcore/barcodes/BarcodePolicy.h"

#include "appcore/barcodes/BarcodeCaption.h"
#include "barcode/BarcodeRules.h"
#include "core/json/Json.h"
#include "core/services/ServiceSlot.h"
#include "localization/R.h"

namespace Tamsel {
namespace {

using Orvane::Barcode::BarcodeRules;
using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

constexpr std::string_view ValueKey = "barcodeValue";

// The provider of one set of program services: the field panel that installs it lives on the UI
// thread, as do its readers, so it takes no lock of its own.
struct FieldValuesSetting {
    BarcodePolicy::FieldValues provider;
};

BarcodePolicy::FieldValues& Provider()
{
    return Orvane::Core::ServiceSlot<FieldValuesSetting>::Installed()->provider;
}

// The filled copy, or none when the element is shown as it is.
std::optional<Json> FilledCopy(const Json& element)
{
    if (!Provider() || !element.is_object()) {
        return std::nullopt;
    }
    const auto value = element.find(ValueKey);
    if (value == element.end() || !value->is_string()) {
        return std::nullopt;
    }
    const auto& text = value->get_ref<const std::string&>();
    if (text.find('{') == std::string::npos) {
        return std::nullopt;
    }
    Json copy = element;
    copy[ValueKey] = DocumentFields::Fill(text, Provider()());
    return copy;
}

// What the edit changed on the shown form, written back; "barcodeValue" keeps its tokens.
void WriteBack(const Json& shown, Json& element)
{
    for (const auto& [name, value] : shown.items()) {
        if (name == ValueKey) {
            continue;
        }
        const auto current = element.find(name);
        if (value.is_null()) {
            if (current != element.end() && !current->is_null()) {
                *current = nullptr;
            }
        } else if (current == element.end() || !Orvane::Core::JsonEqual(*current, value)) {
            element[name] = value;
        }
    }
}

BarcodeMetrics MetricsWithOwnShaper(const Json& element, const BarcodeRecord& record)
{
    return BarcodePolicy::Metrics(element, record);
}

}

void BarcodePolicy::SetFieldValues(FieldValues provider)
{
    Provider() = std::move(provider);
}

std::string BarcodePolicy::Title(std::string_view kind)
{
    std::string title = R::Get("kind." + std::string(kind));
    if (kind == "opc") {
        title += " — кодирование не поддерживается";
    }
    return title;
}

Json BarcodePolicy::Shown(const Json& element)
{
    std::optional<Json> filled = FilledCopy(element);
    return filled ? std::move(*filled) : element;
}

void BarcodePolicy::OnShown(Json& element, const Edit& edit)
{
    std::optional<Json> shown = FilledCopy(element);
    if (!shown) {
        edit(element);
        return;
    }
    edit(*shown);
    if (shown->is_object()) {
        WriteBack(*shown, element);
    }
}

void BarcodePolicy::SynchronizeCustom(Json& element, bool on)
{
    OnShown(element, [on](Json& shown) { BarcodeRules::SynchronizeCustom(shown, on, MetricsWithOwnShaper); });
}

void BarcodePolicy::MetricsToFrame(Json& element)
{
    OnShown(element, [](Json& shown) { BarcodeRules::MetricsToFrame(shown, MetricsWithOwnShaper); });
}

void BarcodePolicy::CustomFrame(Json& element)
{
    OnShown(element, [](Json& shown) { BarcodeRules::CustomFrame(shown, MetricsWithOwnShaper); });
}

BarcodeMetrics BarcodePolicy::Metrics(
    const Json& element, const BarcodeRecord& record, TextShaper* shaper, const std::optional<CaptionGeometry>& caption)
{
    if (shaper == nullptr) {
        // Its destruction disposes the engine on every path out, failures included.
        TextShaper temporary;
        return Metrics(element, record, &temporary, std::nullopt);
    }
    const CaptionGeometry measured = caption ? *caption : BarcodeCaption::Measure(element, record, *shaper);
    return BarcodeRules::Metrics(element, record, NumericCaption(measured));
}

Orvane::Barcode::CaptionMetrics BarcodePolicy::NumericCaption(const CaptionGeometry& caption)
{
    return Orvane::Barcode::CaptionMetrics(caption.FontSize, caption.HeightMM, caption.GapMM);
}

}
