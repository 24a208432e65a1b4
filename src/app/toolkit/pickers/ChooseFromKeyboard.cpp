// A picker's keys: the search field leads into the rows, the arrows move between them and back.
#include "toolkit/pickers/ChoicePicker.h"

#include "toolkit/fields/UField.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/pickers/ChoiceRows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace Tamsel {
namespace {

// Gives the search field the focus each time the window opens.
class FocusSearchOnOpen final : public QObject {
public:
    // The filter is a child of the window and is deleted with it; the field is held weakly, as it
    // may go earlier.
    FocusSearchOnOpen(QWidget& window, UField& search)
        : QObject(&window), search_(&search)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A field hidden on purpose, as PickValue does for a picker without options, gets no
        // focus.
        if (event->type() == QEvent::Show && search_ && search_->isVisibleTo(search_->window())) {
            search_->setFocus(Qt::OtherFocusReason);
        }
        // The event is only watched, so it still reaches the window.
        return false;
    }

private:
    QPointer<UField> search_;
};

// Qt reports the main key as Return and the keypad's as Enter.
bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}

void ChoicePicker::ChooseFromKeyboard(UiContext& context, QWidget& window, UField& search, ChoiceRows& rows)
{
    new FocusSearchOnOpen(window, search);

    // Before the field: its own Enter and Down would otherwise be taken by the line edit.
    RoutedInput::Add(context, search, RoutedKind::KeyDown, RoutedPhase::Preview,
        [&rows](QEvent& event, RoutedEvent& routed) {
            const int key = static_cast<QKeyEvent&>(event).key();
            // Left unhandled, the key goes on to the field, so typing and editing work as usual.
            if (rows.Count() == 0 || (!IsEnter(key) && key != Qt::Key_Down)) {
                return;
            }
            routed.Handled = true;
            if (IsEnter(key)) {
                rows.PressFirst();
            } else {
                rows.Focus(0);
            }
        });

    RoutedInput::Add(context, window, RoutedKind::KeyDown, RoutedPhase::Preview,
        [&rows, field = QPointer<UField>(&search)](QEvent& event, RoutedEvent& routed) {
            const int key = static_cast<QKeyEvent&>(event).key();
            if (key != Qt::Key_Up && key != Qt::Key_Down) {
                return;
            }
            // With the focus in the search field no row is found and the key is left alone, so
            // that Down can reach the field's own handler above.
            const std::optional<std::size_t> focused = rows.FocusedIndex();
            if (!focused) {
                return;
            }
            routed.Handled = true;
            // On the last row the index runs past the end and Focus ignores it: with 3 rows and
            // row 2 focused, Focus(3) does nothing. The key still counts as handled, so the focus
            // stays. Upwards, 0 has to be tested first, since the unsigned index would wrap round.
            if (key == Qt::Key_Down) {
                rows.Focus(*focused + 1);
            } else if (*focused > 0) {
                rows.Focus(*focused - 1);
            } else if (field) {
                field->setFocus(Qt::BacktabFocusReason);
            }
        });
}

}
