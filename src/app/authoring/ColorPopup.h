// The colour popup of the label editor ("author-color"): one colour edited with the wheel, the
// brightness and transparency sliders, the ready-made and the saved colours and a colour code, every
// change reported to the caller as it is made.
#pragma once

#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class MyColorStore;
class UiContext;

class ColorPopup {
public:
    ColorPopup() = delete;

    static constexpr const char* WindowId = "author-color";
    static constexpr const char* CodeError = "Код цвета: # и 6 знаков, цифры и буквы A–F. Например: #2E7AF2";

    using ChangeCallback = std::function<void(const Orvane::Core::Json& color)>;

    // Opens the popup over the owner, beside the anchor when one is given, and completes with the
    // chosen colour as a new object {r, g, b, a} when "Готово" closes it; with none for "Отмена"
    // and for closing. The starting colour's channels are held to 0..1; a missing one fails with
    // INVALID_NUMBER before anything opens. The callback, when given, gets a new colour object
    // after every change made in the popup, never for the starting colour. The store is the
    // caller's and must outlive the popup. UI thread only.
    static QCoro::Task<std::optional<Orvane::Core::Json>> Edit(UiContext& context, QWidget* owner, std::string title,
        Orvane::Core::Json color, QWidget* anchor, ChangeCallback changed, MyColorStore& saved);
};

}
