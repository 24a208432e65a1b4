// The count badge of a source row with data notes: "! n" in error or warning colours; a left press
// opens the notes.
#pragma once

#include "appcore/datapanel/DataNotes.h"

#include <functional>
#include <span>
#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

class NoteBadge {
public:
    NoteBadge() = delete;

    // How many rows the badge counts: the affected rows with a table, else every entry.
    static std::int64_t Count(std::span<const PanelTexts::DataNoteGroup> groups, const TableData* table);
    // None without groups. `open` gets the badge and the count.
    static QWidget* Make(UiContext& context, const std::string& key, std::span<const PanelTexts::DataNoteGroup> groups,
        const TableData* table, std::function<void(QWidget& badge, std::int64_t count)> open);
};

}
