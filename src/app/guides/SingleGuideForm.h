// The form of one guide ("guide-dialog"): its orientation, its position in the window's units and
// the guides' colour.
#pragma once

#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace Tamsel {

class MyColorStore;
class UiContext;

class SingleGuideForm {
public:
    SingleGuideForm() = delete;

    static constexpr const char* WindowId = "guide-dialog";
    static constexpr int Width = 420;
    static constexpr int Height = 236;
    static constexpr const char* NotANumber = "Введите число";

    // The position as the field first shows it, in the Russian culture: whole millimetres, at most
    // three decimals of centimetres, four of inches.
    static std::string PositionText(double position, std::string_view units);

    // Shows the fixed-size form modally over the owner on a copy of the value {"orientation",
    // "positionMM" in the units, "guideColor"} ("Изменить направляющую" when editing, else "Новая
    // направляющая") and completes with the value as edited, or none for "Отмена", Escape and
    // closing. The typed position is taken only when its text differs from the one first shown, so
    // that an untouched field keeps the exact stored number; a text that is no number keeps the form
    // open with "Введите число" under the field. The store must outlive the form. UI thread only.
    static QCoro::Task<std::optional<Orvane::Core::Json>> Show(UiContext& context, QWidget* owner, bool edit,
        Orvane::Core::Json value, std::string units, MyColorStore& colors);
};

}
