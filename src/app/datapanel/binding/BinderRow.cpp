// The inspector's "Данные" row of a selected text or barcode.
#include "datapanel/binding/BinderRow.h"

#include "core/document/DocumentFields.h"
#include "core/json/ValueRules.h"
#include "datapanel/binding/BindingTags.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/WrapLayout.h"
#include "toolkit/rows/PropertyRow.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Builds the inspector row that lists the fields bound to one text or barcode. Binder lays out a
// chip for each entry of the input's Fields, or a hint when there are none, and FieldChip dresses
// each chip by the field's kind and by ChipMissing. Nothing here edits the label: the two kinds of
// button only call the Remove and Add callbacks that came with the input. The input is read while
// the row is built and the buttons keep copies of the ids and callbacks, so the row may outlive
// it.
bool IsVariableField(const Json& field)
{
    return !DocumentFields::IsColumn(field) && !DocumentFields::IsHonestSign(field);
}

// The order of the tests decides. An «Честный знак» field and a variable have icons of their own,
// so only a column field reaches the last line and takes the source's icon, or "source-file" when
// SourceIcon is empty.
std::string ChipIcon(const Json& field, const BinderInput& input)
{
    if (DocumentFields::IsHonestSign(field)) {
        return "source-honest";
    }
    if (IsVariableField(field)) {
        return "variable";
    }
    return input.SourceIcon.empty() ? "source-file" : input.SourceIcon;
}

QWidget* FieldChip(UiContext& context, const Json& field, const BinderInput& input)
{
    // Worked out once and handed to the box, the icon and the name, so that the three agree on the
    // colours. A table that changes later shows only in a newly built chip.
    const bool missing = ChipMissing(field, input.Table);
    auto* box = new TagBox(context, missing);
    box->SetPadding(QMargins(8, 0, 2, 0));
    box->setFixedHeight(22);
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new TagIcon(context, ChipIcon(field, input), missing), 0, Qt::AlignVCenter);

    auto* name = new TruncatingText(QString::fromStdString(ValueRules::S(field, DocumentFields::IsColumn(field) ? "column" : "name")));
    QFont font = name->font();
    font.setPixelSize(12);
    name->setFont(font);
    name->setMaximumWidth(150);
    QPalette palette = name->palette();
    palette.setBrush(QPalette::WindowText, TagInk(context, missing));
    name->setPalette(palette);
    row->addWidget(name, 0, Qt::AlignVCenter);

    // Copied out as strings because the click comes after Binder has returned, when the field and
    // the input may be gone.
    const std::string objectId = ValueRules::S(input.Object, "id");
    const std::string fieldId = ValueRules::S(field, "id");
    UButton* remove = context.Button("editor.property.data.remove." + WindowKit::Short(fieldId), QStringLiteral("Убрать поле"),
        [remove = input.Remove, objectId, fieldId] { remove(objectId, fieldId); }, "close", "icon");
    remove->IconSize = 10;
    remove->setFixedSize(18, 18);
    remove->setToolTip(QStringLiteral("Убрать поле с объекта"));
    row->addWidget(remove, 0, Qt::AlignVCenter);
    box->SetChild(strip);
    return box;
}

}

bool ChipMissing(const Json& field, const TableData* table)
{
    if (!DocumentFields::IsColumn(field)) {
        return false;
    }
    if (table == nullptr) {
        return true;
    }
    // The names must match exactly: a field bound to «Цена» counts as missing in a table whose
    // column reads «цена».
    const auto& columns = table->Columns();
    return std::find(columns.begin(), columns.end(), ValueRules::S(field, "column")) == columns.end();
}

QWidget* Binder(UiContext& context, const BinderInput& input)
{
    auto* chips = new QWidget;
    auto* wrap = new WrapLayout(chips);
    if (input.Fields.empty()) {
        auto* hint = new DesignKit::TokenText(context, "TextMuted", QStringLiteral("перетащите поле сюда"), 11);
        hint->SetWrapping(true);
        wrap->Add(hint, {.Margins = QMargins(4, 0, 4, 0), .Vertical = ChildAlignment::Centre});
    }
    for (const Json& field : input.Fields) {
        wrap->Add(FieldChip(context, field, input), {.Margins = QMargins(0, 2, 6, 2), .Vertical = ChildAlignment::Centre});
    }

    // The click handler needs the very button it is attached to, which exists only once Button has
    // returned. The shared pointer is therefore captured empty and filled right after; it turns
    // null when the button is deleted, and the handler then opens nothing.
    auto anchor = std::make_shared<QPointer<UButton>>();
    UButton* add = context.Button("editor.property.data.add", QStringLiteral("Добавить поле"),
        [anchor, open = input.Add] {
            if (*anchor) {
                open(**anchor);
            }
        },
        "add", "icon");
    *anchor = add;
    add->setFixedSize(22, 22);
    add->setToolTip(QStringLiteral("Вставить поле: дату, счётчик, «годен до», столбец")
        + (input.Slot == "barcodeValue" ? QStringLiteral(", код «Честного знака»") : QString()));
    // A click must leave the caret where it is (in the typed text while typing on the label), so
    // only the keyboard brings the focus here, and only while nothing is typed.
    add->setFocusPolicy(input.Typing ? Qt::NoFocus : Qt::TabFocus);

    auto* grid = new QWidget;
    // A chip is 22 high with margins of 2 above and 2 below, 26 in all, so the row with only the
    // hint is no lower than one with a line of chips.
    grid->setMinimumHeight(26);
    auto* layout = new GridLayout(grid);
    // The chips take the width that is left and wrap inside it, while "+" keeps its own column and
    // is never pushed to another line.
    layout->SetColumns("*,Auto");
    layout->Add(chips, {.Column = 0});
    layout->Add(add, {.Column = 1}, {.Vertical = ChildAlignment::Centre});

    auto* box = new DesignKit::TokenBox(context, "Field", std::string("FieldLine"), 6);
    box->SetPadding(QMargins(4, 2, 4, 2));
    box->SetChild(grid);
    auto* row = new PropertyRow(context,
        context.Ziver("editor.property.data.caption", QStringLiteral("Данные"), "", std::nullopt, "caption"), box, false);
    row->setContentsMargins(0, 0, 0, 8);
    return row;
}

}
