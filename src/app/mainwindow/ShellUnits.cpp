// The units lengths are shown and typed in: chosen in a picker, shown by the canvas and the
// status line, and kept in settings.json. The document always keeps millimetres.
#include "mainwindow/TamselShell.h"

#include "appcore/shell/MeasurementUnits.h"
#include "canvas/PaperCanvas.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "toolkit/pickers/ChoicePicker.h"

namespace Tamsel {

QCoro::Task<> TamselShell::SetUnits()
{
    // Typed values were typed in the units in force; a text typed on the label keeps its text.
    if (!typing_->End(false) || !co_await ResolveInspectorDraft()) {
        co_return;
    }
    std::vector<ChoiceOption> options {{"mm", "Миллиметры (мм)"}, {"cm", "Сантиметры (см)"}, {"in", "Дюймы"}};
    const std::optional<std::string> units
        = co_await ChoicePicker::PickValue(context_, this, "units", "Единицы измерения", std::move(options));
    if (units) {
        ApplyUnits(*units);
    }
}

void TamselShell::ApplyUnits(const std::string& units)
{
    settings_.units = units;
    canvas_->SetUnitScale(MillimetresPerUnit(units));
    canvas_->update();
    inspector_->ApplyUnits();
    Refresh();
    // Saved after it is shown: a failed save leaves the choice in force for the run.
    SettingsSave();
}

}
