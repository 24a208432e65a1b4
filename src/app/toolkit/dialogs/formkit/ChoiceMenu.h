// The list of offered values opened under a control, as drop-downs and value forms show it.
#pragma once

#include "toolkit/dialogs/formkit/WindowKit.h"

#include <QMenu>

#include <functional>
#include <string>
#include <vector>

namespace Tamsel {

// UI thread only.
class ChoiceMenu {
public:
    ChoiceMenu() = delete;

    // Opens a menu named `id` under the anchor, the current value marked, and hands a chosen value to
    // `chosen`; closing it without a choice calls nothing. The menu is deleted once it closes. An
    // anchor that is not shown opens nothing: none.
    static QMenu* Open(QWidget& anchor, const std::string& id, const std::vector<KitChoice>& choices,
        const std::string& current, std::function<void(const std::string&)> chosen);
};

}
