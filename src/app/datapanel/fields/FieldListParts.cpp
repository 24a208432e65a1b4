// The field list's heading, group headers, hints and field rows, built from design-kit texts.
#include "datapanel/fields/FieldListParts.h"

#include "datapanel/fields/GripDots.h"
#include "datapanel/fields/TextDot.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/rows/DataRowLayout.h"
#include "toolkit/rows/HoverRow.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>

namespace Tamsel {

namespace {

// The title keeps its first maximum width as the most the strip may give it.
class FieldColumnsFit final : public QObject {
public:
    // A child of the grid, so it is deleted with it. The title's limit is read here, before this
    // object first changes the title's maximum width, so the caller has to set that maximum
    // earlier.
    FieldColumnsFit(QWidget& grid, QWidget& strip, TruncatingText& title, TruncatingText& value)
        : QObject(&grid)
        , grid_(grid)
        , strip_(strip)
        , title_(title)
        , value_(value)
        , titleLimit_(title.maximumWidth())
    {
        grid.installEventFilter(this);
        strip.installEventFilter(this);
    }

protected:
    // Two widths drive the fit: the grid's caps the value, and the strip's caps the title. It
    // returns false for each event, so the widgets still handle their own resizing.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Resize) {
            return false;
        }
        if (watched == &grid_) {
            // The value gets at most half the row: 150 in a grid 300 wide. A narrower value can
            // leave the strip more room, and the strip's own resize then fits the title again.
            value_.setMaximumWidth(std::max(grid_.width() / 2, 0));
        } else if (watched == &strip_) {
            int others = 0;
            for (QWidget* child : strip_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // isHidden is true only for a child hidden on purpose, so the dots are counted
                // even before the window is on screen, when isVisible would still be false.
                if (child != &title_ && !child->isHidden()) {
                    others += child->sizeHint().width();
                }
            }
            // With a limit of 150, a strip of 120 and dots taking 20, the title may have 100; a
            // strip of 10 gives 0 rather than a negative width. The upper bound is the first limit
            // and not the present maximum, which would let the title shrink but never grow back.
            title_.setMaximumWidth(std::clamp(strip_.width() - others, 0, titleLimit_));
        }
        return false;
    }

private:
    QWidget& grid_;
    QWidget& strip_;
    TruncatingText& title_;
    TruncatingText& value_;
    const int titleLimit_;
};

// The colour is chosen for the theme at the time of the call, and the dot made with it receives a
// plain colour.
QColor FieldNoteColour(UiContext& context, bool error)
{
    const bool dark = DesignKit::Theme(context) == "Dark";
    if (error) {
        return QColor(dark ? "#F28B82" : "#D70015");
    }
    return QColor(dark ? "#FFB340" : "#C93400");
}

}

// Turns wrapping off, so the text stays on one line, and returns the same object.
TruncatingText& FieldListParts::FitText(TruncatingText& text)
{
    text.SetWrapping(false);
    return text;
}

void FieldListParts::FitFieldColumns(QWidget& grid, QWidget& strip, TruncatingText& title, TruncatingText& value)
{
    // Not stored: the grid owns it as its parent and deletes it.
    new FieldColumnsFit(grid, strip, title, value);
}

QString FieldListParts::ShownValue(const std::string& value)
{
    QString shown = DataRowLayout::CellText(QString::fromStdString(value));
    // A row shows one line, so a line break that CellText leaves in the value becomes a space.
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown;
}

QWidget* FieldListParts::FieldsHeader(UiContext& context)
{
    auto* header = new QWidget;
    QVBoxLayout* stack = StackLayout(header, {14, 12, 14, 0});
    stack->addWidget(DesignKit::Divider(context, false));
    auto* title = new DesignKit::TokenText(context, "Text", QStringLiteral("Поля"), 13);
    title->SetWeight(600);
    stack->addSpacing(12);
    stack->addWidget(title);
    stack->addSpacing(2);
    auto* hint = new DesignKit::TokenText(context, "TextMuted", QStringLiteral("Перетащите поле на этикетку"), 12);
    hint->SetWrapping(true);
    stack->addWidget(hint);
    stack->addSpacing(2);
    return header;
}

// The tile and the button are both optional: a null tile or an empty `choose` just leaves its cell
// out.
QWidget* FieldListParts::GroupHeader(UiContext& context, const std::string& key, QWidget* tile, const QString& title,
    std::function<void()> choose)
{
    auto* header = new QWidget;
    QVBoxLayout* stack = StackLayout(header);
    auto* line = new QWidget;
    StackLayout(line, {14, 8, 14, 0})->addWidget(DesignKit::Divider(context, false));
    stack->addWidget(line);

    auto* row = new QWidget;
    auto* grid = new GridLayout(row);
    // The first column is 22 wide even without a tile, so the titles of all group headers start at
    // the same place. The last is as wide as the button.
    grid->SetColumns("22,*,Auto");
    grid->SetColumnSpacing(8);
    grid->setContentsMargins(14, 10, 14, 2);
    if (tile != nullptr) {
        grid->Add(tile, {0, 0}, {.Vertical = ChildAlignment::Centre});
    }
    // The "missing" key is the one drawn in the error colour.
    auto* text = new DesignKit::TokenText(context, key == "missing" ? "ErrorText" : "Text", title, 12);
    text->SetWeight(400);
    FitText(*text);
    text->setObjectName(QStringLiteral("title"));
    grid->Add(text, {0, 1}, {.Vertical = ChildAlignment::Centre});
    if (choose) {
        UButton* pick = context.Button("editor.left.data.group.choose." + WindowKit::Short(key), QStringLiteral("Выбрать"),
            std::move(choose), std::nullopt, "button", "link", 22);
        grid->Add(pick, {0, 2}, {.Vertical = ChildAlignment::Centre});
    }
    stack->addWidget(row);
    return header;
}

QWidget* FieldListParts::Hint(UiContext& context, const QString& text)
{
    auto* hint = new QWidget;
    auto* shown = new DesignKit::TokenText(context, "TextMuted", text, 12);
    shown->SetWrapping(true);
    StackLayout(hint, {14, 10, 14, 12})->addWidget(shown);
    return hint;
}

// A field without a value is a missing one: it gets error colours and a tooltip, and no hand
// pointer. Nothing here attaches the drag; the row only gets its looks.
QWidget* FieldListParts::FieldRow(UiContext& context, const FieldFacts& facts)
{
    // An empty string is still a value: such a row has normal colours and an empty value cell.
    // Only an absent value counts as missing.
    const bool missing = !facts.Value.has_value();
    // The payload stands in for an empty title, both on screen and as the accessible name.
    const QString title = facts.Title.isEmpty() ? QString::fromStdString(facts.Payload) : facts.Title;

    // No click action: a click is the end of a drag that never started.
    auto* row = new HoverRow(context, nullptr, facts.Selected, false);
    row->setMinimumHeight(MinimumRowHeight);
    row->setAccessibleName(title);
    if (missing) {
        row->setToolTip(QString::fromUtf8(MissingTip));
    } else {
        row->setCursor(Qt::PointingHandCursor);
    }
    row->SetMargin({8, 1, 8, 1});
    row->SetPadding({5, 5, 5, 5});
    auto* cells = new QWidget;
    row->SetChild(cells);
    auto* grid = new GridLayout(cells);
    // The grip dots, then the strip with the title and its dots in what is left, then the value at
    // its own width up to the cap from FitFieldColumns.
    grid->SetColumns("10,*,Auto");
    grid->SetColumnSpacing(9);
    grid->Add(new GripDots(context), {0, 0}, {.Vertical = ChildAlignment::Centre});

    auto* strip = new QWidget;
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* name = new DesignKit::TokenText(context, missing ? "ErrorText" : "Text", title, 13);
    name->setObjectName(QStringLiteral("title"));
    // Has to be set before FitFieldColumns below, which takes it as the most the title may ever
    // get.
    name->setMaximumWidth(TitleWidth);
    FitText(*name);
    line->addWidget(name);
    if (facts.Uses > 0) {
        line->addSpacing(4);
        auto* used = new TextDot(QColor(QString::fromStdString(DesignTokens::Hex("Accent", DesignKit::Theme(context)))), *name, 3);
        used->setObjectName(QStringLiteral("uses"));
        line->addWidget(used);
    }
    // Whether Note is set decides if there is a dot, and its content decides the colour: true
    // gives the error red, false the orange, and no note draws nothing.
    if (facts.Note) {
        line->addSpacing(5);
        auto* note = new TextDot(FieldNoteColour(context, *facts.Note), *name, 6);
        note->setObjectName(QStringLiteral("note"));
        line->addWidget(note);
    }
    // Takes up the spare width, so the dots stand right after the title and not at the far edge of
    // the strip.
    line->addStretch(1);
    grid->Add(strip, {0, 1}, {.Vertical = ChildAlignment::Centre});

    // The value is read only on the branch where it exists; a missing field shows a fixed text
    // instead.
    auto* value = new DesignKit::TokenText(context, missing ? "ErrorText" : "TextMuted",
        missing ? QStringLiteral("нет в источнике") : ShownValue(*facts.Value), 12);
    value->setObjectName(QStringLiteral("value"));
    value->SetAlignment(Qt::AlignRight);
    FitText(*value);
    grid->Add(value, {0, 2}, {.Vertical = ChildAlignment::Centre});
    // Comes last, as it needs all four widgets and the title's maximum width already set.
    FitFieldColumns(*cells, *strip, *name, *value);
    return row;
}


}
