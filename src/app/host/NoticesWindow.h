// The "Лицензии сторонних компонентов" window: every component of the notices file with its
// licence and notice texts, made anew on each request.
#pragma once

#include "appcore/notices/NoticeSections.h"

#include <qcoro/qcorotask.h>

#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

class NoticesWindow {
public:
    NoticesWindow() = delete;

    // Reads the notices file (beside the program unless a path is given) and shows its sections
    // modally over the owner; completes when the window has closed. A missing, linked or damaged
    // file fails before any window is made. UI thread only.
    static QCoro::Task<> Show(
        UiContext& context, QWidget* owner, std::string path = NoticeSections::DefaultPath());
};

}
