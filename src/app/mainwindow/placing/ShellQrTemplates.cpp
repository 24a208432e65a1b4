// QR codes whose text is made in the template dialog: a new one put on the label, or the text of one
// already there made again in the same form. The dialog changes nothing; the label is edited after
// it closes, and only when nothing changed meanwhile.
#include "mainwindow/TamselShell.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "authoring/QrTemplateDialog.h"
#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "mainwindow/placing/DocumentMark.h"

#include <QPointer>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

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

QCoro::Task<std::optional<std::string>> TamselShell::EditQrTemplate(std::optional<std::string> initial, std::string confirm)
{
    Json element = author_.NewElement("qr");
    co_return co_await QrTemplateDialog::Edit(context_, this, std::move(initial), std::move(confirm), std::move(element));
}

QCoro::Task<> TamselShell::AddQrFromTemplate()
{
    if (!author_.Document()->CurrentShared()) {
        co_return;
    }
    const QPointer<TamselShell> alive(this);
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::optional<std::string> initial;
    std::string confirm = "Вставить на этикетку";
    const std::optional<std::string> text = co_await EditQrTemplate(initial, confirm);
    if (!alive || !text || !author_.Document()->CurrentShared()) {
        co_return;
    }
    Json element = author_.NewElement("qr");
    element["barcodeValue"] = *text;
    BarcodePolicy::CustomFrame(element);
    const std::string id = ValueRules::S(element, "id");
    author_.Edit([&element](Json& document) { document["elements"].push_back(std::move(element)); });
    author_.SetRotateTool(false);
    author_.Select(id);
}

QCoro::Task<> TamselShell::EditQrByTemplate(std::string elementId)
{
    const std::optional<Json> copy = ElementWithId(author_.Elements(), elementId);
    if (!copy || ValueRules::S(*copy, "kind") != "qr" || !Orvane::Core::AuthoringValues::Editable(*copy)) {
        co_return;
    }
    const DocumentMark mark = DocumentMark::Of(author_);
    const std::string before = ValueRules::S(*copy, "barcodeValue");
    const QPointer<TamselShell> alive(this);
    std::optional<std::string> initial = before;
    std::string confirm = "Сохранить";
    const std::optional<std::string> text = co_await EditQrTemplate(initial, confirm);
    // Dropped silently when the label was switched or the code changed while the dialog stood.
    if (!alive || !text || !mark.Current(author_) || *text == before || ElementWithId(author_.Elements(), elementId) != copy) {
        co_return;
    }
    author_.Edit([&](Json& document) {
        for (Json& element : document["elements"]) {
            if (ValueRules::S(element, "id") == elementId) {
                element["barcodeValue"] = *text;
                BarcodePolicy::CustomFrame(element);
            }
        }
    });
}

}
