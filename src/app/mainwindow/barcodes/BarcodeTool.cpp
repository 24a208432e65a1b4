// The barcode tool: a new barcode of the kind chosen in the kind picker, placed at the label's centre.
#include "mainwindow/barcodes/BarcodeKindPicker.h"

#include "appearance/styles/InterfaceStyles.h"
#include "canvas/PaperCanvas.h"
#include "core/json/ValueRules.h"
#include "editor/StageEditor.h"
#include "localization/UiLanguage.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/placing/QrTemplates.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/Dialogs.h"

#include <algorithm>
#include <chrono>

namespace Tamsel {
namespace {

// The click that closed the picker must not act on the canvas under it.
constexpr auto BarcodeToolPressGuard = std::chrono::milliseconds(600);

}

// Every wait may end with the part gone or the label closed, so both are asked again before they
// are used.
QCoro::Task<> BarcodeKindPicker::RunTool()
{
    StageEditor& author = services_.Author();
    if (author.Document()->CurrentShared() == nullptr) {
        co_return;
    }
    // Any creation chosen earlier is dropped first, so it isn't left waiting on the canvas if the
    // picker is cancelled.
    services_.Canvas().ChooseCreation(std::nullopt);
    const std::weak_ptr<const bool> alive = alive_;
    // A new barcode has no current kind for the picker to start from.
    std::optional<std::string> noKind;
    const std::optional<std::string> kind = co_await Pick(noKind);
    if (alive.expired() || !kind) {
        co_return;
    }
    if (*kind == "qrTemplate") {
        co_await qr_.Add();
    } else if (*kind == "opc") {
        // The encoder cannot make it, so no such barcode is put on the label.
        std::string text = UiLanguage::Text("Этот вид штрихкода пока не поддерживается.\nВыберите другой вид.");
        std::optional<std::string> title = UiLanguage::Text("Тип штрихкода");
        std::string close = UiLanguage::Text("Понятно");
        QWidget* owner = &services_.Window();
        co_await Dialogs::Message(services_.Context(), owner, text, title, close);
    } else if (author.Document()->CurrentShared()) {
        // The label is looked at again because it may have been closed while the picker stood.
        author.AddCentred(*kind);
    }
    if (alive.expired()) {
        co_return;
    }
    // Read after the placing, so it names whatever is primary now; none is possible.
    const std::optional<std::string> noted = author.PrimaryId();
    PaperCanvas& canvas = services_.Canvas();
    // Counted from the end of the last dialog: at 10000 ms on the canvas clock, presses are
    // ignored until 10600 ms.
    canvas.IgnorePressesUntil(canvas.Clock().Now() + BarcodeToolPressGuard);
    // Posted at background priority, so it is queued behind more urgent work. The selection may
    // have changed by then: the noted element is selected again only if it still exists and is no
    // longer primary; otherwise a plain notification is enough.
    services_.Context().Styles().Dispatcher().Post(
        UiPriority::Background, services_.Context(), &services_.Window(), [this, noted] {
            services_.Canvas().setFocus(Qt::OtherFocusReason);
            StageEditor& stage = services_.Author();
            const Orvane::Editor::ElementList elements = stage.Elements();
            const bool stands = noted && std::ranges::any_of(elements, [&noted](const Orvane::Core::Json& element) {
                return Orvane::Core::ValueRules::S(element, "id") == *noted;
            });
            if (stands && stage.PrimaryId() != noted) {
                stage.Select(noted);
            } else {
                stage.Notify();
            }
        });
}

}
