// The button of the guide forms that shows the guides' colour and edits it in the colour popup.
#pragma once

#include "core/json/Json.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace Tamsel {

class MyColorStore;
class UButton;
class UiContext;

class GuideColorButton {
public:
    GuideColorButton() = delete;

    static constexpr const char* Title = "Цвет направляющих";
    static constexpr int Height = 28;

    // The button "<prefix>.color" named Title, filled with the value's "guideColor" (the default
    // colour when it has none). A click opens the colour popup over the window, starting from that
    // colour; every colour the popup reports, and at its end the chosen colour or, when it was
    // cancelled, the starting one, is written to the value's "guideColor", shown on the button and
    // followed by `changed` when given. The store must outlive the popup. UI thread only.
    static UButton* Make(UiContext& context, const std::string& prefix, QWidget& window,
        std::shared_ptr<Orvane::Core::Json> value, std::function<void()> changed, MyColorStore& colors);
};

}
