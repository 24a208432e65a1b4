// The window "Замечания к данным" beside a note badge: the groups with the first one open, up to 200
// entries each with "Показать" for a row, and "Сохранить список". One is open at a time.
#pragma once

#include "appcore/datapanel/DataNotes.h"
#include "toolkit/kit/DesignKit.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

class UiContext;

// UI thread only; the context outlives it.
class DataNotesFlyout {
public:
    // The entry rows a group shows; the saved file has them all.
    static constexpr std::size_t ShownEntries = 200;

    struct Panel {
        // A label is open: entries of a row get "Показать".
        std::function<bool()> LabelOpen;
        // "Показать": the label shows this row.
        std::function<void(std::int32_t row)> ShowRow;
        // "Сохранить список".
        std::function<QCoro::Task<>(std::string title, std::vector<PanelTexts::DataNoteGroup> groups)> Save;
    };

    DataNotesFlyout(UiContext& context, Panel panel);

    // Closes an open one first; opens to the right of the anchor, tops aligned.
    void Show(QWidget& anchor, const std::string& title, std::span<const PanelTexts::DataNoteGroup> groups, std::int64_t count);
    void Close();
    // The open one's content, or null.
    QWidget* Content() const;

    // The text of an entry as one line: line breaks, other controls and direction marks as spaces,
    // a very long text cut.
    static QString SingleLine(const std::string& text);

private:
    QWidget* Build(const std::string& title, std::span<const PanelTexts::DataNoteGroup> groups, std::int64_t count);
    QWidget* GroupBlock(const PanelTexts::DataNoteGroup& group, std::size_t index);
    QWidget* EntryRow(const PanelTexts::NoteEntry& entry, std::size_t index);
    void FitScroll();

    UiContext& context_;
    Panel panel_;
    QPointer<DesignKit::PlainFlyout> open_;
    QPointer<QWidget> scroll_;
    QPointer<QWidget> list_;
};

}
