// The window "table-view": a stored table shown whole in a virtualised view, with a check box on
// every column head that chooses whether the label's fields may use the column.
#pragma once

#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class DensityManager;
class LabelSources;
class TableData;
class UiContext;

class TableViewWindow {
public:
    static constexpr const char* WindowId = "table-view";
    static constexpr double RowHeight = 32;
    static constexpr double MinimumColumn = 70;

    // What the window needs of the main window and its data panel.
    struct Shell {
        UiContext& Context;
        QWidget& Owner;
        LabelSources& Sources;
        // The stored table of a library item; the library's invalid-data texts on failure.
        std::function<TableData(const Orvane::Core::Json& item)> Read;
        // The source's display name.
        std::function<std::string(const Orvane::Core::Json& item)> SourceName;
        std::function<void(const std::string& text)> ShowDataMessage;
        std::function<void()> RefreshDataPanel;
        DensityManager* Density = nullptr;
    };

    TableViewWindow() = delete;

    // Completes once the window has closed, or once the message that the table could not be read
    // has been seen.
    static QCoro::Task<> OpenTableView(Shell shell, Orvane::Core::Json item);

    // "Строк: 3 · в полях этикетки столбцов: 1 из 2".
    static std::string CountLine(std::size_t rows, std::size_t shown, std::size_t columns);
};

}
