// Small labels made of numbered elements, new elements as the editor makes them, and the process's one text shaper.
#include "support/EditorLabels.h"

#include "support/ShippedPolicy.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "barcode/BarcodeRules.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "editor/DocumentSession.h"
#include "editor/EditorEngine.h"
#include "localization/R.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/session/TextShaper.h"

namespace TestSupport {

using Orvane::Core::ValueRules;

// Builds labels and elements as JSON. Element combines the policy defaults with an id, name and
// frame, Text, Barcode and Rectangle add the fields of their kind, and Label puts finished
// elements into a blank document. NewElement goes through a document session and the editor engine
// instead, with the shared shaper, which is created on the first call and then reused.
std::shared_ptr<Tamsel::TextShaper> SharedShaper()
{
    static const std::shared_ptr<Tamsel::TextShaper> shaper = std::make_shared<Tamsel::TextShaper>();
    return shaper;
}

Json Element(int n, const std::string& kind, double x, double y, double width, double height)
{
    // Comes before the defaults are read on the next line, so callers need no setup of their own.
    InstallShippedPolicy();
    Json element = ValueRules::Policy("element");
    element["id"] = Guid(n);
    element["name"] = std::to_string(n);
    element["kind"] = kind;
    element["xMM"] = x;
    element["yMM"] = y;
    element["widthMM"] = width;
    element["heightMM"] = height;
    return element;
}

Json Text(int n, double x, double y, double width, double height, const std::string& text)
{
    Json element = Element(n, "text", x, y, width, height);
    element["text"] = text;
    element["fontSizePt"] = 8;
    return element;
}

Json Barcode(int n, const std::string& kind, double x, double y, double width, double height)
{
    Json element = Element(n, kind, x, y, width, height);
    // Taken per kind, since one fixed value would not suit kinds with different content rules.
    element["barcodeValue"] = Orvane::Barcode::BarcodeRules::Sample(kind);
    element["showHumanReadable"] = !Orvane::Core::DocumentValues::Matrix(kind);
    return element;
}

Json Rectangle(int n, double x, double y, double width, double height)
{
    Json element = Element(n, "rectangle", x, y, width, height);
    element["fill"] = {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 1}};
    return element;
}

Json Label(double width, double height, const std::vector<Json>& elements)
{
    InstallShippedPolicy();
    Json document = Orvane::Editor::EditorEngine::Blank(width, height);
    // Fixed id and times replace those of the blank document, so labels built in separate runs
    // carry the same values. An element numbered 900 would share this id.
    document["id"] = Guid(900);
    document["createdAt"] = "2026-01-01T00:00:00Z";
    document["modifiedAt"] = "2026-01-01T00:00:00Z";
    // An empty vector becomes an empty array, not null.
    document["elements"] = Json(elements);
    return document;
}

Json NewElement(const std::string& kind)
{
    auto session = std::make_shared<Tamsel::DocumentSession>(SharedShaper());
    // The session gets its empty label before the engine is asked for an element.
    session->New(Label(58, 40, {}), false);
    const Orvane::Editor::EditorEngine engine(
        session, [](std::string_view key) { return Tamsel::R::Get(key); },
        [](Json& element) { Tamsel::BarcodePolicy::MetricsToFrame(element); },
        [] { return std::make_unique<Tamsel::OperationBudget>(); });
    // Returned by value, so the element outlives the local engine and session.
    return engine.NewElement(kind);
}

}
