// "Наборы настроек" over the print window: each saved preset with "Переименовать" and "Удалить".
#pragma once

#include "printwindow/PrintWindowFrame.h"

#include <qcoro/qcorotask.h>

namespace Tamsel {

class PrintPresetsEditor {
public:
    PrintPresetsEditor() = delete;

    // Shows the editor over the frame's window and completes when it closed; the frame's presets
    // root and preset key follow every rename and delete.
    static QCoro::Task<> Show(SharedFrame frame);
};

}
