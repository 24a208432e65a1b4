// The small menu of choices a settings row opens under its button.
#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

struct SettingChoice {
    std::string Id;
    std::string Text;
};

// UI thread only.
class SettingPopup {
public:
    SettingPopup() = delete;

    // Opens a menu of exclusive check items under the anchor, at least as wide as it: one per choice,
    // its caption "settings.<key>.options.<id>", checked for the current id. Completes once: with the
    // chosen id while the owner is still the shown window of its id and the anchor is shown, otherwise
    // with none when the menu closes or cannot open. Closing the owner closes the menu; on closing,
    // the keyboard focus goes back to the anchor while the owner is visible.
    static QCoro::Task<std::optional<std::string>> Show(UiContext& context, QWidget& owner, QWidget& anchor,
        std::string key, std::vector<SettingChoice> choices, std::optional<std::string> current);
};

}
