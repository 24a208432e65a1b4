// settings.json read while the window is built and put in force, written after every change, and
// the switches and choices that change it.
#include "mainwindow/settings/WindowSettings.h"

#include "appcore/shell/MeasurementUnits.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/PaperCanvas.h"
#include "core/services/TamselError.h"
#include "localization/UiLanguage.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/settings/WindowTheme.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/tools/ToolColumn.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <filesystem>

namespace Tamsel {

// Carries the values of settings.json between the file, the copy in values_ and the widgets that
// show them. Load fills values_ and pushes it outwards; a switch changes its value, puts it in
// force and ends in Save, which writes the whole set. The canvas and UiLanguage hold the live
// rulers, grid, snapping and language, so Save collects those from them. ApplyCaptions serves both
// the start and the later switch.
WindowSettings::WindowSettings(ShellServices& services, WindowTheme& theme, InlineTyping& typing,
    EditorToolbar& toolbar, ToolColumn& tools, EditorArrangement& arrangement, Shell shell)
    : services_(services)
    , theme_(theme)
    , typing_(typing)
    , toolbar_(toolbar)
    , tools_(tools)
    , arrangement_(arrangement)
    , shell_(std::move(shell))
    , path_((std::filesystem::path(services.ProfileFolder()) / "settings.json").string())
    , file_(path_)
{
}

void WindowSettings::Load()
{
    LoadBadges();
    const LoadedSettings loaded = file_.Load(UiLanguage::Current());
    values_ = loaded.values;
    PaperCanvas& canvas = services_.Canvas();
    canvas.SetRulers(values_.rulers);
    canvas.SetGrid(values_.grid);
    canvas.SetSmartSnapping(values_.smart);
    canvas.SetUnitScale(MillimetresPerUnit(values_.units));
    shell_.ShowInspectorUnits();
    // Reported only after the values were applied, so a failed load still leaves the canvas with a
    // complete set.
    if (loaded.failure) {
        services_.Error(std::make_exception_ptr(InvalidDataError(loaded.failure->message)));
    }
    // Posted because Load runs while the window is still being built, and ApplyCaptions reaches
    // the toolbar, the tool column and the arrangement.
    if (values_.captions) {
        UiContext& context = services_.Context();
        context.Styles().Dispatcher().Post(
            UiPriority::Normal, context, &services_.Window(), [this] { ApplyCaptions(); });
    }
    // A language that cannot be set is reported, and Load still completes.
    if (values_.language != UiLanguage::Current()) {
        try {
            UiLanguage::Set(values_.language);
        } catch (const std::exception& failure) {
            services_.Error(std::make_exception_ptr(
                InvalidDataError(std::string("Не удалось обновить подписи интерфейса: ") + failure.what())));
        }
    }
}

void WindowSettings::Save()
{
    RefreshSettingsWindow();
    const PaperCanvas& canvas = services_.Canvas();
    // These four are overwritten here, so a change made to them in values_ alone would be lost; it
    // must go through the canvas or UiLanguage.
    values_.rulers = canvas.Rulers();
    values_.grid = canvas.Grid();
    values_.smart = canvas.SmartSnapping();
    values_.language = UiLanguage::Current();
    file_.Save(values_);
}

void WindowSettings::ToggleRulers()
{
    PaperCanvas& canvas = services_.Canvas();
    canvas.SetRulers(!canvas.Rulers());
    Save();
}

void WindowSettings::ToggleGrid()
{
    PaperCanvas& canvas = services_.Canvas();
    canvas.SetGrid(!canvas.Grid());
    Save();
}

void WindowSettings::KeepQualityDpi(std::int32_t dpi)
{
    values_.qualityDpi = dpi;
    Save();
}

void WindowSettings::ChangeTheme(const std::string& theme)
{
    // Stored first, since WindowTheme::Show takes no argument and reads the theme from the
    // settings.
    values_.theme = theme;
    theme_.Show();
    Save();
}

void WindowSettings::CycleApplicationTheme()
{
    // With "System" on a dark desktop this stores "Light", and later desktop changes no longer
    // alter the theme.
    ChangeTheme(theme_.Opposite());
}

void WindowSettings::ChangeCaptions(bool on)
{
    // ApplyCaptions reads the stored value, so it is set before the call.
    values_.captions = on;
    ApplyCaptions();
    Save();
}

void WindowSettings::ChangeOutputWarnings(bool on)
{
    values_.outputWarnings = on;
    Save();
}

void WindowSettings::ApplyCaptions()
{
    toolbar_.ApplyCaptions(values_.captions);
    tools_.ApplyCaptions(values_.captions);
    // The tool column and the alignment buttons follow the captions.
    arrangement_.Arrange();
}

}
