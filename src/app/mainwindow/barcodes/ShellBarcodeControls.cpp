// The barcode section's kind chooser "Тип штрихкода" and "Сбросить", and the order of its rows;
// each change one edit after the typed values are applied.
#include "mainwindow/TamselShell.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appearance/elements/IUiBound.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "mainwindow/barcodes/BarcodeSectionEdits.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiPause.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/rows/PropertyRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// The code the library cannot encode in any frame: a kind change to it would fail at the frame.
constexpr char BarcodeKindUnsupported[] = "Этот вид штрихкода пока не поддерживается.\nВыберите другой вид.";

// The row of the section's stack that holds the bound control with the id.
QWidget* BarcodeSectionRowOf(QWidget& container, const std::string& id)
{
    for (QWidget* widget : container.findChildren<QWidget*>()) {
        auto* bound = dynamic_cast<IUiBound*>(widget);
        if (bound == nullptr || bound->Binding().Descriptor().Id != id) {
            continue;
        }
        while (widget->parentWidget() != &container) {
            widget = widget->parentWidget();
        }
        return widget;
    }
    throw std::logic_error("barcode section row " + id);
}

// The control at the right end of its row, at its own width.
QWidget* BarcodeSectionRightAligned(QWidget* control, int above)
{
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, above, 0, 0);
    line->addStretch(1);
    line->addWidget(control);
    return holder;
}

}

QWidget* TamselShell::BarcodePopupRow(const std::string& key, const QString& caption, QWidget* control)
{
    return new PropertyRow(context_,
        context_.Ziver("editor.barcode." + key + ".caption", caption, "", std::nullopt, "caption"), control, false);
}

void TamselShell::BuildBarcodeControls(QWidget* container)
{
    auto& rows = static_cast<QVBoxLayout&>(*container->layout());
    UButton* kind = context_.Button("editor.barcode.kind", QStringLiteral("—"),
        [this] { ExceptionFence::Guard(context_, this, Execute([this] { return ChooseBarcodeKind(); })); }, std::nullopt,
        "button", "", 24);
    QWidget* kindRow = BarcodePopupRow("kind", QStringLiteral("Тип штрихкода"), BarcodeSectionRightAligned(kind, 0));
    UButton* reset = context_.Button("editor.barcode.reset", QStringLiteral("Сбросить"),
        [this] { Run([this] { ResetBarcodeSizes(); }); }, std::nullopt, "button", "", 28);
    reset->setMinimumWidth(88);
    QWidget* resetRow = BarcodeSectionRightAligned(reset, 10);

    std::vector<QWidget*> order {kindRow, BarcodeSectionRowOf(*container, "editor.property.foreground"),
        BarcodeSectionRowOf(*container, "editor.property.barcodeUseCustomSize")};
    for (const char* key : {"object.barcodeBarWidthMM", "object.barcodeBarHeightMM", "object.barcodeFitMM",
             "object.barcodeSpacing", "object.barcodeBottomOffsetMM"}) {
        order.push_back(inspector_->Row(key));
    }
    order.push_back(resetRow);
    order.push_back(BarcodeSectionRowOf(*container, "editor.property.showHumanReadable"));
    // Rows put in place keep their order at the top; whatever else the section holds follows them.
    for (std::size_t index = 0; index < order.size(); ++index) {
        rows.removeWidget(order[index]);
        rows.insertWidget(static_cast<int>(index), order[index]);
    }

    authoringRefreshes_.push_back([this, kind, reset, resetRow] {
        const Orvane::Editor::ElementRef element = author_.Element();
        const bool barcode = element && Orvane::Core::DocumentValues::Barcode(element->value("kind", std::string()));
        const bool changes = barcode && BarcodeSectionChanges(*element);
        kind->setEnabled(changes);
        reset->setEnabled(changes);
        resetRow->setVisible(barcode && Orvane::Core::AuthoringValues::Flag(*element, "barcodeUseCustomSize", false));
        kind->SetZiver(barcode ? QString::fromStdString(BarcodePolicy::Title((*element)["kind"].get<std::string>()))
                               : QStringLiteral("—"));
    });
    BuildBarcodeStatus(container);
}

QCoro::Task<> TamselShell::ChooseBarcodeKind()
{
    ApplyFields();
    const std::string context = AuthoringContext();
    const std::optional<std::string> id = author_.PrimaryId();
    std::optional<std::string> kind;
    if (const Orvane::Editor::ElementRef element = author_.Element()) {
        kind = element->value("kind", std::string());
    }
    const QPointer<TamselShell> alive(this);
    // The picker opens after the press has been delivered.
    const std::chrono::milliseconds turn(0);
    co_await UiPause(turn);
    if (!alive) {
        co_return;
    }
    // Named first: g++ 12 destroys a temporary of an awaited expression twice.
    QCoro::Task<std::optional<std::string>> picking = barcodeKindPicker_ ? barcodeKindPicker_(kind) : PickBarcodeKind(kind);
    const std::optional<std::string> chosen = co_await std::move(picking);
    if (!alive || !chosen || chosen == kind || *chosen == "qrTemplate" || AuthoringContext() != context || !id) {
        co_return;
    }
    if (*chosen == "opc") {
        throw InvalidDataError(BarcodeKindUnsupported);
    }
    ChangeBarcodeKind(*id, *chosen);
}

void TamselShell::ChangeBarcodeKind(const std::string& id, const std::string& kind)
{
    // What a new code of the kind starts with, for a value the kind cannot encode.
    const Json newValue = author_.NewElement(kind).at("barcodeValue");
    author_.Edit([&](Json& document) {
        if (Json* element = BarcodeSectionTarget(document, id)) {
            SetBarcodeKind(*element, kind, newValue);
        }
    });
}

void TamselShell::ResetBarcodeSizes()
{
    ApplyFields();
    const std::optional<std::string> id = author_.PrimaryId();
    if (!id) {
        return;
    }
    author_.Edit([&id](Json& document) {
        if (Json* element = BarcodeSectionTarget(document, *id)) {
            ClearBarcodeSizes(*element);
        }
    });
}

}
