// The choice picker's dialog: built from its blocks, refilled at every change of the search text.
#include "toolkit/pickers/ChoicePicker.h"

#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/pickers/ChoiceRows.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QVBoxLayout>

#include <memory>

namespace Tamsel {
namespace {

// Puts the picker's blocks into a dialog and suspends the caller's coroutine until that dialog is
// closed. The options are moved into one shared, unchanging list; a fill turns the search text
// into the positions of the matching options and hands the rows their keys, a maker and a press
// action. It runs once by hand before the opening and then at each change of the text. A press by
// pointer or keyboard ends in the same action, which answers the dialog with the option's value.
constexpr int PickerWidth = 480;
constexpr int PickerHeight = 560;
constexpr int LeastPickerWidth = 420;
constexpr int PickerSides = 20;

// Fills the rows with the options whose caption holds the search text, and shows the empty state
// exactly when none does.
struct ChoiceFill {
    // The context, the dialog and the widgets are held by reference, so a fill must not run once
    // they are gone. The copy kept by the search connection goes with the rows, which the dialog
    // owns.
    UiContext& Context;
    DialogWindow& Dialog;
    std::string PickerId;
    std::shared_ptr<const std::vector<ChoiceOption>> Options;
    ChoiceRows& Rows;
    QWidget& Scroll;
    QWidget& Empty;

    void operator()(const QString& search) const
    {
        // Maps a row to its option. With captions "A", "Ab", "Cb" and the search "b" it holds {1,
        // 2}, so row 0 answers with option 1. Each fill makes a new list instead of changing the
        // old one, so closures from an earlier fill still find the options they were made for.
        auto shown = std::make_shared<std::vector<std::size_t>>();
        std::vector<std::string> keys;
        for (std::size_t index = 0; index < Options->size(); ++index) {
            if (ChoicePicker::Matches(QString::fromStdString((*Options)[index].Caption), search)) {
                shown->push_back(index);
                keys.push_back(ChoicePicker::RowId(PickerId, (*Options)[index].Value));
            }
        }
        const auto choose = [dialog = &Dialog, options = Options, shown](std::size_t row) {
            dialog->Answer((*options)[(*shown)[row]].Value);
        };
        Rows.Set(
            keys,
            [context = &Context, options = Options, shown, keys, choose](std::size_t row) {
                const ChoiceOption& option = (*options)[(*shown)[row]];
                auto* holder = new QWidget;
                QVBoxLayout* stack = StackLayout(holder);
                // The line depends on the place in the filtered list, not on the option: whichever
                // option is shown first has none above it.
                if (row > 0) {
                    stack->addWidget(DesignKit::Divider(*context, false));
                }
                stack->addWidget(ChoicePicker::ChoiceRow(
                    *context, keys[row], QString::fromStdString(option.Caption), [choose, row] { choose(row); }));
                return holder;
            },
            choose);
        // Both widgets share one grid cell, so exactly one of them may be visible.
        Empty.setVisible(shown->empty());
        Scroll.setVisible(!shown->empty());
    }
};

}

QCoro::Task<std::optional<std::string>> ChoicePicker::PickValue(UiContext& context, QWidget* owner,
    std::string pickerId, std::string title, std::vector<ChoiceOption> options)
{
    // A default override has Use off, so the usual texts stay even when there are no options.
    return PickValue(context, owner, std::move(pickerId), std::move(title), std::move(options), ChoiceEmptyOverride {});
}

QCoro::Task<std::optional<std::string>> ChoicePicker::PickValue(UiContext& context, QWidget* owner,
    std::string pickerId, std::string title, std::vector<ChoiceOption> options, ChoiceEmptyOverride emptyOverride)
{
    std::unique_ptr<DialogWindow> dialog = Dialogs::Create(context, WindowId, title, PickerWidth, PickerHeight);
    dialog->setMinimumWidth(LeastPickerWidth);
    Dialogs::CloseOnly(*dialog);

    // Shared, because the row maker and the press action go on reading the options long after this
    // statement.
    const auto fixed = std::make_shared<const std::vector<ChoiceOption>>(std::move(options));
    UField* search = ChoiceSearch(context, "Поиск");
    auto* rows = new ChoiceRows(context, RowHeight, dialog.get());
    const ChoiceEmptyState empty = ChoiceEmpty(context);
    // Concerns a picker given no options at all, not a search that finds nothing. The field is
    // hidden as there is nothing to search, and the focus filter of ChooseFromKeyboard then passes
    // it over.
    if (fixed->empty() && emptyOverride.Use) {
        empty.Title->SetText(QString::fromStdString(emptyOverride.Title));
        empty.Hint->SetText(QString::fromStdString(emptyOverride.Hint));
        search->hide();
    }
    ChooseFromKeyboard(context, *dialog, *search, *rows);

    auto* framed = new QWidget;
    QVBoxLayout* frameStack = StackLayout(framed, QMargins(PickerSides, 0, PickerSides, 16));
    frameStack->addWidget(DesignKit::ListFrame(context, &rows->Panel()));
    // Takes the spare height, so that a short list stays at the top instead of being spread over
    // the viewport.
    frameStack->addStretch(1);
    UScroll* scroll = ChoiceScroll(context, "author-choice.scroll", framed);

    auto* body = new QWidget;
    auto* grid = new GridLayout(body);
    // The search field and the footer keep their own heights and the middle row gets the rest; the
    // list and the empty state both lie in that middle row.
    grid->SetRows("Auto,*,Auto");
    grid->Add(search, {0, 0}, {QMargins(PickerSides, 16, PickerSides, 10)});
    grid->Add(scroll, {1, 0});
    grid->Add(empty.Panel, {1, 0}, {{}, ChildAlignment::Centre, ChildAlignment::Centre});
    grid->Add(ChoiceFooter(context, *dialog), {2, 0});
    UPanel* root = context.Panel("author-choice.root", title, body, "productDialogBody");
    auto* windowLayout = new QVBoxLayout(dialog.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(root);
    dialog->setMaximumHeight(PickerHeight);
    Dialogs::HeightToContent(*dialog);

    const ChoiceFill fill {context, *dialog, pickerId, fixed, *rows, *scroll, *empty.Panel};
    // The rows are the receiver, so the connection ends with them. The fence is there because an
    // exception must not leave a slot through Qt's signal code.
    QObject::connect(search, &QLineEdit::textChanged, rows,
        [fill, &context, search](const QString& text) { ExceptionFence::Run(context, search, [&] { fill(text); }); });
    // The field starts empty and has sent no textChanged yet, so without this call the dialog
    // would open with no rows. An empty search matches every option.
    fill(QString());
    // The dialog is moved away here, so everything that reaches it through the local pointer has
    // to stand above this line.
    co_return co_await AdditionalWindows::OpenAdditionalDialog(std::move(dialog), owner);
}

}
