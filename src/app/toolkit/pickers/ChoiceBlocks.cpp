// The blocks of a picker: search field, scroll viewer, empty state, row and footer.
#include "toolkit/pickers/ChoicePicker.h"

#include "core/json/ValueRules.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/pickers/SymbolFace.h"

#include <QHBoxLayout>
#include <QPointer>

namespace Tamsel {
namespace {

// Builds the single widgets from which a picker is put together, and the two small rules its list
// follows: how a row gets its id and when a caption matches the search. Nothing is kept between
// calls; each block is new, and the caller has to put it in a layout, which then takes it over.
// Interactive controls are made through the context, while plain widgets only carry the layout. A
// row is the most involved block, as one widget takes the input and another draws what is seen.
constexpr int SearchHeight = 28;
constexpr std::size_t RowIdDigits = 16;
constexpr int RowTextSides = 12;
constexpr int FooterBarHeight = 56;
constexpr int FooterSides = 20;
constexpr int EmptyMargin = 20;

QString InterfaceText(const std::string& text) { return QString::fromStdString(UiLanguage::Text(text)); }

}

std::string ChoicePicker::RowId(const std::string& pickerId, const std::string& value)
{
    // The picker id is hashed together with the value, so that the same value in two pickers gives
    // two ids: "a|x" and "b|x" for the value "x". Two options with equal values in one picker
    // would share an id.
    return "author-choice.options." + Orvane::Core::ValueRules::Hash(pickerId + "|" + value).substr(0, RowIdDigits);
}

bool ChoicePicker::Matches(const QString& caption, const QString& search)
{
    return caption.contains(search, Qt::CaseInsensitive);
}

UField* ChoicePicker::ChoiceSearch(UiContext& context, const std::string& placeholder)
{
    return ChoiceSearch(context, "author-choice.search", placeholder);
}

UField* ChoicePicker::ChoiceSearch(UiContext& context, const std::string& id, const std::string& placeholder)
{
    UField* field = context.Field(id, "Поиск", QString(), "");
    field->SetSearch(true);
    // The placeholder is put through the interface language here, so callers pass the text as it
    // is written in the code.
    field->SetPlaceholder(InterfaceText(placeholder));
    field->setFixedHeight(SearchHeight);
    return field;
}

UScroll* ChoicePicker::ChoiceScroll(UiContext& context, const std::string& id, QWidget* content)
{
    auto* scroll = new UScroll(context, id);
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetVerticalPolicy(ScrollBarPolicy::Auto);
    scroll->SetContent(content);
    return scroll;
}

ChoiceEmptyState ChoicePicker::ChoiceEmpty(UiContext& context)
{
    ChoiceEmptyState empty;
    empty.Panel = new QWidget;
    // Callers lay this panel in the same grid cell as the scroll viewer, so the pointer has to
    // pass through it to what lies below.
    empty.Panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden explicitly, because Qt shows a child together with its parent unless it was hidden
    // before. From then on the picker's fill alone decides with setVisible.
    empty.Panel->hide();
    QVBoxLayout* stack = StackLayout(empty.Panel, QMargins(EmptyMargin, EmptyMargin, EmptyMargin, EmptyMargin), 2);
    stack->setAlignment(Qt::AlignCenter);
    stack->addWidget(DesignKit::EmptyIcon(context, "empty-rows"), 0, Qt::AlignHCenter);
    empty.Title = new DesignKit::TokenText(context, "Text", InterfaceText("Ничего не найдено"), 14);
    empty.Title->SetWeight(600);
    empty.Hint = new DesignKit::TokenText(context, "TextMuted", InterfaceText("Измените запрос"), 12);
    for (DesignKit::TokenText* line : {empty.Title, empty.Hint}) {
        line->SetAlignment(Qt::AlignHCenter);
        stack->addWidget(line);
    }
    return empty;
}

QWidget* ChoicePicker::ChoiceRow(UiContext& context, const std::string& id, const QString& title,
    std::function<void()> action)
{
    // Options are data: family "row" with role "contentRow" keeps the caption out of translation.
    UButton* button = context.Button(id, title, std::move(action), std::nullopt, "row", "contentRow", RowHeight);
    button->setToolTip(QString());
    // The title is drawn by the caption of the face below, so the button must not draw it a second
    // time over it.
    button->ShowCaption = false;
    button->StretchWidth = true;
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* caption = new DesignKit::TokenText(context, "Text", title, 13);
    auto* content = new QWidget;
    auto* place = new GridLayout(content);
    place->Add(caption, {}, {QMargins(RowTextSides, 0, RowTextSides, 0), ChildAlignment::Stretch, ChildAlignment::Centre});
    auto* face = new SymbolFace(context, *button, false, content);
    face->Texts.push_back({caption, "Text", false});
    face->Paint();

    // The button comes second, so it lies over the face and draws its focus ring above it.
    auto* row = new QWidget;
    auto* cell = new GridLayout(row);
    cell->Add(face);
    cell->Add(button);
    // Keeps a taller parent from stretching the row past the height its button was given.
    row->setFixedHeight(RowHeight);
    return row;
}

QWidget* ChoicePicker::ChoiceFooter(UiContext& context, DialogWindow& dialog)
{
    // The guarded pointer turns null when the dialog is deleted, so a late press does nothing. The
    // button is asked for at the search field's height, so a change of SearchHeight alters both.
    UButton* cancel = context.Button("author-choice.cancel", QStringLiteral("Отмена"),
        [window = QPointer<DialogWindow>(&dialog)] {
            if (window) {
                window->reject();
            }
        },
        std::nullopt, "button", "productDialogSecondary", SearchHeight);
    Dialogs::FitAction(*cancel);

    auto* bar = new QWidget;
    bar->setFixedHeight(FooterBarHeight);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(FooterSides, 0, FooterSides, 0);
    // The stretch takes the spare width and so pushes the button to the right, up to the margin of
    // 20.
    barLayout->addStretch(1);
    barLayout->addWidget(cancel, 0, Qt::AlignVCenter);

    auto* footer = new QWidget;
    QVBoxLayout* stack = StackLayout(footer);
    stack->addWidget(DesignKit::Divider(context, false));
    stack->addWidget(bar);
    return footer;
}

}
