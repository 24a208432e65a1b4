// The barcode section's kind chooser "Тип штрихкода" and "Сбросить", and the order of its rows;
// each change one edit after the typed values are applied.
#include "mainwindow/barcodes/BarcodeSection.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appearance/elements/IUiBound.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "editor/StageEditor.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "mainwindow/barcodes/BarcodeSectionEdits.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiPause.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/rows/PropertyRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// The code the library cannot encode in any frame: a kind change to it would fail at the frame.
constexpr char BarcodeKindUnsupported[] = "Этот вид штрихкода пока не поддерживается.\nВыберите другой вид.";

// The row of the section's stack that holds the bound control with the id.
QWidget* BarcodeSectionRowOf(QWidget& container, const std::string& id)
{
    // The search goes through nested children too, since a bound control can sit several widgets
    // deep in its row. The first control whose descriptor id matches decides the row.
    for (QWidget* widget : container.findChildren<QWidget*>()) {
        auto* bound = dynamic_cast<IUiBound*>(widget);
        if (bound == nullptr || bound->Binding().Descriptor().Id != id) {
            continue;
        }
        // Climbs from the control to the direct child of the container, because only that widget
        // is an item of the stack that Build can move. The loop ends because the control was found
        // below the container.
        while (widget->parentWidget() != &container) {
            widget = widget->parentWidget();
        }
        return widget;
    }
    // An id without a bound control stops Build here, so no null row ever reaches the ordering
    // loop.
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

// The settings path is read from the parameter `services`, not from services_, so it does not
// depend on the order in which the members are declared.
BarcodeSection::BarcodeSection(ShellServices& services, BarcodeKindPicker& picker, QrTemplates& qr, Shell shell)
    : services_(services)
    , picker_(picker)
    , qr_(qr)
    , shell_(std::move(shell))
    , automaticDpi_(PrinterSettingsStore(services.ProfileFolder() + "/printer-settings.json"))
{
}

QWidget* BarcodeSection::PopupRow(const std::string& key, const QString& caption, QWidget* control)
{
    UiContext& context = services_.Context();
    return new PropertyRow(context,
        context.Ziver("editor.barcode." + key + ".caption", caption, "", std::nullopt, "caption"), control, false);
}

// Needs the inspector's property rows already in place: the bar width row leads to the container,
// and its layout is cast unchecked, so it must be a QVBoxLayout.
void BarcodeSection::Build(const InspectorDraft& inspector)
{
    UiContext& context = services_.Context();
    QWidget& container = *inspector.Row("object.barcodeBarWidthMM")->parentWidget();
    auto& rows = static_cast<QVBoxLayout&>(*container.layout());
    kind_ = context.Button("editor.barcode.kind", QStringLiteral("—"),
        [this] {
            // ChooseKind is a coroutine that outlasts the click, so its task goes to the fence
            // together with the window. ResetSizes finishes within the click and uses Run.
            ExceptionFence::Guard(
                services_.Context(), &services_.Window(), services_.Execute([this] { return ChooseKind(); }));
        },
        std::nullopt, "button", "", 24);
    QWidget* kindRow = PopupRow("kind", QStringLiteral("Тип штрихкода"), BarcodeSectionRightAligned(kind_, 0));
    reset_ = context.Button("editor.barcode.reset", QStringLiteral("Сбросить"),
        [this] { services_.Run([this] { ResetSizes(); }); }, std::nullopt, "button", "", 28);
    reset_->setMinimumWidth(88);
    resetRow_ = BarcodeSectionRightAligned(reset_, 10);

    std::vector<QWidget*> order {kindRow, BarcodeSectionRowOf(container, "editor.property.foreground"),
        BarcodeSectionRowOf(container, "editor.property.barcodeUseCustomSize")};
    for (const char* key : {"object.barcodeBarWidthMM", "object.barcodeBarHeightMM", "object.barcodeFitMM",
             "object.barcodeSpacing", "object.barcodeBottomOffsetMM"}) {
        order.push_back(inspector.Row(key));
    }
    order.push_back(resetRow_);
    order.push_back(BarcodeSectionRowOf(container, "editor.property.showHumanReadable"));
    // Rows put in place keep their order at the top; whatever else the section holds follows them.
    for (std::size_t index = 0; index < order.size(); ++index) {
        // Taking the row out first keeps it from being listed twice; for the new kind and reset
        // rows this does nothing. Places before the index are already final, so a foreground row
        // found at 5 is removed and put in at 1 without moving the kind row at 0.
        rows.removeWidget(order[index]);
        rows.insertWidget(static_cast<int>(index), order[index]);
    }
    BuildStatus(container);
}

void BarcodeSection::Refresh()
{
    RefreshControls();
    RefreshStatus();
}

void BarcodeSection::RefreshControls()
{
    // Without an element `barcode` is false, and the && chains and the conditional below then
    // never dereference it. The buttons are disabled, the reset row hidden and the kind shown as a
    // dash.
    const Orvane::Editor::ElementRef element = services_.Author().Element();
    const bool barcode = element && Orvane::Core::DocumentValues::Barcode(element->value("kind", std::string()));
    const bool changes = barcode && BarcodeSectionChanges(*element);
    kind_->setEnabled(changes);
    reset_->setEnabled(changes);
    resetRow_->setVisible(barcode && Orvane::Core::AuthoringValues::Flag(*element, "barcodeUseCustomSize", false));
    kind_->SetZiver(barcode ? QString::fromStdString(BarcodePolicy::Title((*element)["kind"].get<std::string>()))
                            : QStringLiteral("—"));
}

QCoro::Task<> BarcodeSection::ChooseKind()
{
    shell_.ApplyFields();
    StageEditor& author = services_.Author();
    // The context and id are copied before the first wait and the element is held only inside the
    // block below, so no reference into the document lives across a suspension.
    const std::string context = author.Context();
    const std::optional<std::string> id = author.PrimaryId();
    std::optional<std::string> kind;
    if (const Orvane::Editor::ElementRef element = author.Element()) {
        kind = element->value("kind", std::string());
    }
    // Held by the coroutine itself, so it can still be tested after a wait when the section is
    // gone; it must be tested before any member is used.
    const std::weak_ptr<const bool> alive = alive_;
    // The picker opens after the press has been delivered.
    const std::chrono::milliseconds turn(0);
    co_await UiPause(turn);
    if (alive.expired()) {
        co_return;
    }
    // Named first: g++ 12 destroys a temporary of an awaited expression twice.
    QCoro::Task<std::optional<std::string>> picking = kindPicking_ ? kindPicking_(kind) : picker_.Pick(kind);
    const std::optional<std::string> chosen = co_await std::move(picking);
    // The expiry test comes first because the later ones use the author. Choosing the current kind
    // makes no edit: "opc" chosen for an "opc" barcode ends here, before the refusal below. A
    // changed context also ends it, as the id was taken in the earlier one.
    if (alive.expired() || !chosen || chosen == kind || *chosen == "qrTemplate" || author.Context() != context || !id) {
        co_return;
    }
    // Thrown before ChangeKind, so the refusal leaves the barcode as it was.
    if (*chosen == "opc") {
        throw InvalidDataError(BarcodeKindUnsupported);
    }
    ChangeKind(*id, *chosen);
}

void BarcodeSection::ChangeKind(const std::string& id, const std::string& kind)
{
    StageEditor& author = services_.Author();
    // What a new code of the kind starts with, for a value the kind cannot encode.
    const Json newValue = author.NewElement(kind).at("barcodeValue");
    // The lambda captures by reference and finds the element again by id in the document it is
    // given; when there is no target, it changes nothing.
    author.Edit([&](Json& document) {
        if (Json* element = BarcodeSectionTarget(document, id)) {
            SetBarcodeKind(*element, kind, newValue);
        }
    });
}

void BarcodeSection::ResetSizes()
{
    // Applied before the sizes are cleared, so that a size still being typed is not written back
    // after the reset.
    shell_.ApplyFields();
    StageEditor& author = services_.Author();
    const std::optional<std::string> id = author.PrimaryId();
    if (!id) {
        return;
    }
    author.Edit([&id](Json& document) {
        if (Json* element = BarcodeSectionTarget(document, *id)) {
            ClearBarcodeSizes(*element);
        }
    });
}

}
