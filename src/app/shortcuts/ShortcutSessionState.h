// What the shortcuts window leaves behind when it closes, for the next one of the same run.
#pragma once

#include <QPointF>

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

struct ShortcutSessionState {
    // The search field's text as typed.
    std::string Query;
    // The current section alone.
    std::vector<std::string> Expanded;
    // "command:" and an id, or "group:" and a section name.
    std::optional<std::string> Selected;
    // Kept empty: the list's columns are fixed.
    std::vector<double> Widths;
    QPointF Offset;
    double Width = 0;
    double Height = 0;
};

}
