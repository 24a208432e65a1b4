// The barcode tool: a new barcode of the kind chosen in the kind picker, placed at the label's centre.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "core/json/ValueRules.h"
#include "localization/UiLanguage.h"
#include "mainwindow/placing/QrTemplates.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace Tamsel {
namespace {

// The click that closed the picker must not act on the canvas under it.
constexpr auto BarcodeToolPressGuard = std::chrono::milliseconds(600);

}

QCoro::Task<> TamselShell::RunBarcodeTool()
{
    if (author_.Document()->CurrentShared() == nullptr) {
        co_return;
    }
    canvas_->ChooseCreation(std::nullopt);
    const QPointer<TamselShell> alive(this);
    std::optional<std::string> noKind;
    const std::optional<std::string> kind = co_await PickBarcodeKind(noKind);
    if (!alive || !kind) {
        co_return;
    }
    if (*kind == "qrTemplate") {
        co_await qrTemplates_->Add();
    } else if (*kind == "opc") {
        // The encoder cannot make it, so no such barcode is put on the label.
        std::string text = UiLanguage::Text("Этот вид штрихкода пока не поддерживается.\nВыберите другой вид.");
        std::optional<std::string> title = UiLanguage::Text("Тип штрихкода");
        std::string close = UiLanguage::Text("Понятно");
        co_await Dialogs::Message(context_, this, text, title, close);
    } else if (author_.Document()->CurrentShared()) {
        author_.AddCentred(*kind);
    }
    if (!alive) {
        co_return;
    }
    const std::optional<std::string> noted = author_.PrimaryId();
    canvas_->IgnorePressesUntil(canvas_->Clock().Now() + BarcodeToolPressGuard);
    styles_.Dispatcher().Post(UiPriority::Background, context_, this, [this, noted] {
        canvas_->setFocus(Qt::OtherFocusReason);
        const Orvane::Editor::ElementList elements = author_.Elements();
        const bool stands = noted && std::ranges::any_of(elements, [&noted](const Orvane::Core::Json& element) {
            return Orvane::Core::ValueRules::S(element, "id") == *noted;
        });
        if (stands && author_.PrimaryId() != noted) {
            author_.Select(noted);
        } else {
            author_.Notify();
        }
    });
}

}
