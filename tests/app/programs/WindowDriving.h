// What the window driver programs of the kill tests share: a shown control found by its id, a click
// as a person makes one, and the process killed at the HIT-th write reaching a step.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "documents/paths/PersistenceProbe.h"

#include <QTest>
#include <QWidget>

#include <csignal>
#include <string>
#include <string_view>

namespace WindowDriving {

inline QWidget* Bound(QWidget& window, const std::string& id)
{
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        auto* bound = dynamic_cast<Tamsel::IUiBound*>(widget);
        if (bound && bound->Binding().Descriptor().Id == id && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

inline void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

// `at` is "STEP:HIT".
inline void KillAt(const std::string& at)
{
    const std::size_t colon = at.rfind(':');
    const std::string step = at.substr(0, colon);
    const int hit = std::stoi(at.substr(colon + 1));
    Tamsel::PersistenceProbe::Observe([step, hit, passed = 0](std::string_view reached, const std::string&) mutable {
        if (reached == step && ++passed == hit) {
            std::raise(SIGKILL);
        }
    });
}

}
