// The layout form "guide-layout": columns, rows and margins that make a layout of guides, with a
// live preview of the guides on the label.
#pragma once

#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class MyColorStore;
class UiContext;

class GuideLayoutForm {
public:
    GuideLayoutForm() = delete;

    static constexpr const char* WindowId = "guide-layout";
    static constexpr int Width = 720;
    static constexpr int Height = 560;
    static constexpr int MinimumWidth = 600;
    static constexpr int MinimumHeight = 480;

    // Shows the resizable form modally over the owner on new settings at their defaults, for the
    // label (a copy of the document's "ziver" object; sizes in the units) and completes with the
    // settings in mm when "Создать" finds them valid, or none for "Отмена", Escape and closing.
    // Every change of a field, a section or the colour reads the form again: the first failing field
    // shows its error under it, the preview shows the guides the settings make (none on error), and
    // "Создать" is enabled only when there is no error and the layout makes guides. The store must
    // outlive the form. UI thread only.
    static QCoro::Task<std::optional<Orvane::Core::Json>> Show(UiContext& context, QWidget* owner,
        Orvane::Core::Json label, std::string units, MyColorStore& colors);
};

}
