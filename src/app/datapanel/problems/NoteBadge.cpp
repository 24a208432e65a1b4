// The count badge of a source row with data notes.
#include "datapanel/problems/NoteBadge.h"

#include "localization/CountWords.h"
#include "toolkit/controls/PressAction.h"
#include "toolkit/kit/DesignKit.h"

#include <QPointer>

#include <algorithm>

namespace Tamsel {

// Turns the notes of a source into a small pressable badge, or into no widget when there are no
// groups. Make asks Count once, and that number goes into the text, the tooltip, the accessible
// name and the press callback, so they agree with each other. It is not worked out again: changed
// notes need a new badge.
std::int64_t NoteBadge::Count(std::span<const PanelTexts::DataNoteGroup> groups, const TableData* table)
{
    if (table != nullptr) {
        return PanelTexts::NoteRowCount(groups, *table);
    }
    // A row listed in two groups counts twice here: groups of 3 and 2 entries give 5.
    std::int64_t entries = 0;
    for (const PanelTexts::DataNoteGroup& group : groups) {
        entries += static_cast<std::int64_t>(group.Rows.size());
    }
    return entries;
}

QWidget* NoteBadge::Make(UiContext& context, const std::string& key, std::span<const PanelTexts::DataNoteGroup> groups,
    const TableData* table, std::function<void(QWidget& badge, std::int64_t count)> open)
{
    if (groups.empty()) {
        return nullptr;
    }
    const std::int64_t count = Count(groups, table);
    // One error group is enough to give the whole badge the error colours.
    const bool error = std::any_of(groups.begin(), groups.end(), [](const PanelTexts::DataNoteGroup& group) { return group.Error; });
    auto* badge = new DesignKit::TokenBox(context, error ? "ErrorBack" : "WarnBack", std::string(error ? "ErrorLine" : "WarnLine"), 9);
    auto* text = new DesignKit::TokenText(context, error ? "ErrorText" : "WarnText", QString::fromStdString("! " + std::to_string(count)), 11);
    text->SetWeight(600);
    text->SetAlignment(Qt::AlignCenter);
    badge->SetPadding(QMargins(6, 0, 6, 0));
    badge->SetMargin(QMargins(0, 4, 4, 0));
    badge->SetChild(text, Qt::AlignCenter);
    // The added 4 matches the top margin set above, and in the width below the right margin.
    badge->setFixedHeight(18 + 4);
    badge->setMinimumWidth(30 + 4);
    badge->setObjectName(QString::fromStdString("editor.left.data.notes." + key));
    // A copy: Word hands back one of the texts it was given, here temporaries.
    const std::string plural = CountWords::Word(count, "строка", "строки", "строк");
    badge->setToolTip(QString::fromStdString(std::to_string(count) + " " + plural + " с замечаниями. Нажмите, чтобы посмотреть."));
    badge->setAccessibleName(QString::fromStdString("Замечания к данным: " + std::to_string(count) + " " + plural));
    // Keeps a press from handing `open` a badge that has already been destroyed.
    QPointer<QWidget> self(badge);
    new PressAction(*badge, [self, count, open = std::move(open)] {
        if (self) {
            open(*self, count);
        }
    });
    return badge;
}

}
