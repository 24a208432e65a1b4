// The data panel's rows of a connected source (tile, title, facts, problem, and its refresh and
// "Ещё" buttons shown while the row is pointed at or focused) and the dashed card shown when the
// label has no source.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class HoverRow;
class LabelSources;
class TableFiles;
class UButton;
class UiContext;

// UI thread only; what it is given outlives it.
class SourceRows {
public:
    struct Panel {
        // The row of this library id was clicked.
        std::function<void(const std::string& id)> Select;
        // "Выбрать источник" and the header's "+".
        std::function<QCoro::Task<>()> ChooseSources;
        // "Ещё" of a row: the source menu under the button for the row's kind and id.
        std::function<void(QWidget& anchor, const std::string& kind, const std::string& id)> OpenMenu;
    };

    SourceRows(UiContext& context, LabelSources& sources, TableFiles& files, Panel panel);

    // Refresh (when titled) and "Ещё" (disabled without an action).
    QWidget* RowActions(const std::string& suffix, const std::optional<QString>& refreshTitle,
        std::function<QCoro::Task<>()> refresh, std::function<void(UButton& anchor)> more);
    // The row of a "table" or "market" source.
    HoverRow* SourceRow(const std::string& id, const std::string& type, const std::string& icon, const QString& title,
        const std::vector<std::string>& lines, const std::optional<std::string>& problem, QWidget* trailing,
        bool selected);
    HoverRow* SourceCardRow(const std::string& icon, const QString& title, const std::vector<std::string>& lines,
        const std::optional<std::string>& problem, QWidget* actions, QWidget* trailing, std::function<void()> select,
        bool selected);
    // "Данные не подключены" with its "Выбрать источник".
    QWidget* EmptySources();

private:
    UiContext& context_;
    LabelSources& sources_;
    TableFiles& files_;
    Panel panel_;
};

}
