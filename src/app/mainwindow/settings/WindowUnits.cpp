// The units lengths are shown and typed in: chosen in a picker, shown by the canvas, its status
// line and the inspector, and kept in settings.json. The document always keeps millimetres.
#include "mainwindow/settings/WindowSettings.h"

#include "appcore/shell/MeasurementUnits.h"
#include "canvas/PaperCanvas.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/pickers/ChoicePicker.h"

namespace Tamsel {

QCoro::Task<> WindowSettings::SetUnits()
{
    if (!typing_.End(false)) {
        co_return;
    }
    QCoro::Task<bool> settling = services_.ResolveInspectorDraft();
    if (!co_await std::move(settling)) {
        co_return;
    }
    std::vector<ChoiceOption> options {{"mm", "Миллиметры (мм)"}, {"cm", "Сантиметры (см)"}, {"in", "Дюймы"}};
    // Named: g++ 12 mishandles temporaries handed to an awaited coroutine's parameters.
    std::string pickerId = "units";
    std::string title = "Единицы измерения";
    const std::optional<std::string> units = co_await ChoicePicker::PickValue(
        services_.Context(), &services_.Window(), std::move(pickerId), std::move(title), std::move(options));
    if (units) {
        ChangeUnits(*units);
    }
}

void WindowSettings::ChangeUnits(const std::string& units)
{
    values_.units = units;
    PaperCanvas& canvas = services_.Canvas();
    canvas.SetUnitScale(MillimetresPerUnit(units));
    canvas.update();
    shell_.ShowInspectorUnits();
    services_.Refresh();
    // Saved after it is shown: a failed save leaves the choice in force for the run.
    Save();
}

}
