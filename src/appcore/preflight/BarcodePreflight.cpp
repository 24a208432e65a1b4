// The barcode findings of a label document as it would print now, cached per text shaper.
#include "appcore/preflight/BarcodePreflight.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/preflight/BarcodeVisibleContent.h"
#include "appcore/preflight/PreflightCache.h"
#include "appcore/preflight/SkippedBarcodeFindings.h"
#include "appcore/printing/PrintClock.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueReads.h"
#include "core/json/ValueRules.h"
#include "rendering/ink/SceneQuality.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

bool VisibleBarcode(const Json& element)
{
    if (!element.is_object()) {
        return false;
    }
    const auto kind = element.find("kind");
    if (kind == element.end() || !kind->is_string()) {
        return false;
    }
    const auto& kinds = Orvane::Core::DocumentValues::BarcodeKinds;
    return std::find(kinds.begin(), kinds.end(), kind->get_ref<const std::string&>()) != kinds.end()
        && !Orvane::Core::AuthoringValues::Flag(element, "hidden", false);
}

bool HasVisibleBarcode(const Json& document)
{
    const Json* elements = Orvane::Core::ValueReads::Member(document, "elements");
    return elements != nullptr && elements->is_array()
        && std::any_of(elements->begin(), elements->end(), VisibleBarcode);
}

BarcodePreflight::Findings Compute(const DocumentFields::DocumentPtr& resolved, std::int32_t dpi, TextShaper& shaper)
{
    BarcodeVisibleContent probe(*resolved, shaper);
    std::vector<BarcodeIssue> findings = Orvane::Rendering::SceneQuality::Issues(
        *resolved, dpi, shaper.Engine(), &probe, &BarcodePolicy::Title, &TextShaper::CreateBudget);
    return std::make_shared<const std::vector<BarcodeIssue>>(
        WithSkippedBarcodes(std::move(findings), probe.SkippedBarcodes()));
}

}

BarcodePreflight::Findings BarcodePreflight::Issues(
    const DocumentFields::DocumentPtr& document, std::int32_t dpi, const std::shared_ptr<TextShaper>& shaper)
{
    if (!document) {
        throw std::invalid_argument("BarcodePreflight needs a document");
    }
    // Resolving writes only the texts and values of elements, never their kinds or hiding.
    if (!HasVisibleBarcode(*document)) {
        return std::make_shared<const std::vector<BarcodeIssue>>();
    }
    DocumentFields::ValueMap values = DocumentFields::Values(*document, PrintClock::Now(), FieldCounterStore::ShownInProfile);
    if (!shaper) {
        // Asked once and gone afterwards (its destruction disposes the engine, also on failure),
        // so its answer is not worth an entry.
        TextShaper temporary;
        return Compute(DocumentFields::Resolve(document, values), dpi, temporary);
    }

    const std::shared_ptr<PreflightCache::Entry> entry = PreflightCache::For(shaper);
    std::lock_guard guard(entry->Lock);
    // The same document with the same values resolves alike: no need to resolve and digest the
    // label again to know it.
    if (entry->Answer && entry->Document == document && entry->Values == values && entry->Dpi == dpi) {
        return entry->Answer;
    }
    const DocumentFields::DocumentPtr resolved = DocumentFields::Resolve(document, values);
    const std::string digest = Orvane::Core::ValueRules::Digest(*resolved);
    Findings answer = entry->Answer && entry->Digest == digest && entry->Dpi == dpi
        ? entry->Answer
        : Compute(resolved, dpi, *shaper);
    entry->Document = document;
    entry->Values = std::move(values);
    entry->Digest = digest;
    entry->Dpi = dpi;
    entry->Answer = answer;
    return answer;
}

}
