// QR codes by template (QrTemplates.h).
#include "mainwindow/placing/QrTemplates.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "authoring/QrTemplateDialog.h"
#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/placing/DocumentMark.h"

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Gets the text of a QR code from a dialog and writes it to the label once the dialog has closed,
// either in a new element or in the one with the given id. Add and Edit both go through Ask, which
// returns text and leaves the document alone; the change is then one StageEditor edit. The part
// may be gone when the dialog returns, so both test the alive_ token before they touch the editor
// again. Elements are found by id and copied, so no reference into the document is held across the
// wait.
std::optional<Json> ElementWithId(const Orvane::Editor::ElementList& elements, const std::string& id)
{
    for (const Json& element : elements) {
        if (ValueRules::S(element, "id") == id) {
            return element;
        }
    }
    return std::nullopt;
}

}

QrTemplates::QrTemplates(ShellServices& services) : services_(services)
{
}

QCoro::Task<std::optional<std::string>> QrTemplates::Ask(std::optional<std::string> initial, std::string confirm)
{
    // A fresh element for the dialog to work with, even when Edit asks; it is not put on the label
    // here.
    Json element = services_.Author().NewElement("qr");
    co_return co_await QrTemplateDialog::Edit(
        services_.Context(), &services_.Window(), std::move(initial), std::move(confirm), std::move(element));
}

QCoro::Task<> QrTemplates::Add()
{
    StageEditor& author = services_.Author();
    if (!author.Document()->CurrentShared()) {
        co_return;
    }
    const std::weak_ptr<const bool> alive = alive_;
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::optional<std::string> initial;
    std::string confirm = "Вставить на этикетку";
    const std::optional<std::string> text = co_await Ask(initial, confirm);
    // The order matters: the token comes first, so the short circuit keeps the editor untouched
    // once the part is gone.
    if (alive.expired() || !text || !author.Document()->CurrentShared()) {
        co_return;
    }
    Json element = author.NewElement("qr");
    element["barcodeValue"] = *text;
    BarcodePolicy::CustomFrame(element);
    // Read before the element is moved into the document, because Select needs the id afterwards.
    const std::string id = ValueRules::S(element, "id");
    author.Edit([&element](Json& document) { document["elements"].push_back(std::move(element)); });
    author.SetRotateTool(false);
    author.Select(id);
}

QCoro::Task<> QrTemplates::Edit(std::string elementId)
{
    StageEditor& author = services_.Author();
    // Kept as the state before the dialog and later compared whole: a change in any field, such as
    // a moved position, or a removed element drops the new text.
    const std::optional<Json> copy = ElementWithId(author.Elements(), elementId);
    if (!copy || ValueRules::S(*copy, "kind") != "qr" || !Orvane::Core::AuthoringValues::Editable(*copy)) {
        co_return;
    }
    const DocumentMark mark = DocumentMark::Of(author);
    const std::string before = ValueRules::S(*copy, "barcodeValue");
    const std::weak_ptr<const bool> alive = alive_;
    std::optional<std::string> initial = before;
    std::string confirm = "Сохранить";
    const std::optional<std::string> text = co_await Ask(initial, confirm);
    // Dropped silently when the label was switched or the code changed while the dialog stood.
    if (alive.expired() || !text || !mark.Current(author) || *text == before || ElementWithId(author.Elements(), elementId) != copy) {
        co_return;
    }
    // The search is repeated inside the edit because the copy above is detached: writing to it
    // would not reach the document.
    author.Edit([&](Json& document) {
        for (Json& element : document["elements"]) {
            if (ValueRules::S(element, "id") == elementId) {
                element["barcodeValue"] = *text;
                BarcodePolicy::CustomFrame(element);
            }
        }
    });
}

}
