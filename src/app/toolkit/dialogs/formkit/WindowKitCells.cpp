// The small pieces of the form kit: caption cells, check boxes, hints and labelled form rows.
#include "toolkit/dialogs/formkit/WindowKit.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/WrapLayout.h"

#include <QPointer>

#include <cmath>
#include <memory>

namespace Tamsel {

// Builds the small parts of a form from labels and buttons made by the context, giving each a
// fixed role, kind and height. The check box and the hint's link need their own button inside an
// action that is handed over before that button exists, so each action holds a shared QPointer
// that is filled in right after creation. Row takes its label from Cell and lays it beside an
// editor the caller has already made.
UZiver* WindowKit::Cell(UiContext& context, const std::string& id, const QString& text, const std::string& role)
{
    return context.Ziver(id, text, role, std::nullopt, "caption");
}

// The width is fixed from the text's length: 10 characters give 10 * 8.5 + 34 = 119, and 5 give
// 76.5, rounded up to 77. Equal minimum and maximum widths are also what makes Table keep the box
// at the start of its column.
UButton* WindowKit::Check(UiContext& context, const std::string& id, const QString& text, bool selected,
    std::function<void()> action)
{
    auto self = std::make_shared<QPointer<UButton>>();
    UButton* box = context.Button(
        id, text,
        [self, action = std::move(action)] {
            if (*self) {
                (*self)->SetSelected(!(*self)->Selected());
            }
            if (action) {
                action();
            }
        },
        std::nullopt, "toggle", "checkbox", 26);
    *self = box;
    box->CheckBox = true;
    box->SetSelected(selected);
    // The mark and its gap take 34, each character about 8.5.
    box->setFixedWidth(static_cast<int>(std::ceil(text.size() * 8.5 + 34)));
    return box;
}

QWidget* WindowKit::Hint(UiContext& context, const std::string& id, const QString& text, const QString& explanation,
    const QString& linkCaption)
{
    UZiver* label = context.Ziver(id, text, "secondary", std::nullopt, "caption");
    label->SetWrapping(true);
    if (explanation.isEmpty()) {
        return label;
    }
    auto link = std::make_shared<QPointer<UButton>>();
    UButton* more = context.Async(
        id + ".more", linkCaption,
        [&context, link, explanation]() -> QCoro::Task<> {
            QPointer<UButton> button = *link;
            // A link that is destroyed or hidden by the time the action runs ends it here, before
            // its window is asked for.
            if (!button || !button->isVisible()) {
                co_return;
            }
            co_await Dialogs::Message(context, button->window(), explanation.toStdString(), std::nullopt,
                "Понятно");
        },
        std::nullopt, "link", "button");
    *link = more;
    more->PadX = 0;
    more->SetHeight(24);

    auto* hint = new QWidget;
    hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* wrap = new WrapLayout(hint);
    wrap->Add(label, {{0, 0, 10, 0}, ChildAlignment::Start, ChildAlignment::Centre});
    wrap->Add(more, {{}, ChildAlignment::Start, ChildAlignment::Centre});
    return hint;
}

QWidget* WindowKit::Row(UiContext& context, const std::string& id, const QString& label, QWidget* editor,
    const QString& unit, int labelWidth, bool stretch)
{
    auto* row = new QWidget;
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new GridLayout(row);
    grid->setContentsMargins(0, 2, 0, 2);
    // A labelWidth of 150 gives "150,*,Auto" with stretch and "150,Auto,Auto" without. The third
    // column is declared even when there is no unit to put in it.
    grid->SetColumns(std::to_string(labelWidth) + (stretch ? ",*,Auto" : ",Auto,Auto"));
    grid->Add(Cell(context, id + ".ziver", label, "secondary"), {0, 0},
        {{0, 0, 10, 0}, ChildAlignment::Stretch, ChildAlignment::Centre});
    grid->Add(editor, {0, 1}, {{}, stretch ? ChildAlignment::Stretch : ChildAlignment::Start, ChildAlignment::Centre});
    if (!unit.isEmpty()) {
        grid->Add(context.Ziver(id + ".unit", unit, "secondary", std::nullopt, "caption"), {0, 2},
            {{8, 0, 0, 0}, ChildAlignment::Start, ChildAlignment::Centre});
    }
    return row;
}

}
