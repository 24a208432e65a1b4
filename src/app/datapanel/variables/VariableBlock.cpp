// The block's header, its rows and the "+" that adds a variable.
#include "datapanel/variables/VariableBlock.h"

#include "appcore/fields/FieldMaking.h"
#include "core/json/ValueRules.h"
#include "datapanel/DataBlocks.h"
#include "datapanel/fields/FieldDrag.h"
#include "datapanel/fields/FieldListParts.h"
#include "datapanel/fields/GripDots.h"
#include "datapanel/variables/VarMark.h"
#include "datapanel/variables/VariableDrop.h"
#include "datapanel/variables/VariableTexts.h"
#include "appcore/output/FieldCounterStore.h"
#include "documents/editing/EditableDocument.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/rows/HoverRow.h"
#include "appearance/styles/InterfaceStyles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSizePolicy>
#include <QLayout>

#include <memory>
#include <utility>
#include <vector>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// A variable row's own input beside the drag: the double click, the context menu and Delete.
class VariableRowInput final : public QObject {
public:
    // Becomes a child of the row, so the filter and its callbacks go when the row does.
    VariableRowInput(QWidget& row, std::function<void()> edit, std::function<void()> menu, std::function<void()> remove)
        : QObject(&row)
        , edit_(std::move(edit))
        , menu_(std::move(menu))
        , remove_(std::move(remove))
    {
        row.installEventFilter(this);
    }

protected:
    // The events handled here return true and go no further. Others, a left press among them,
    // return false and pass on, which the row's drag depends on.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            edit_();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            menu_();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Keys reach the row only while it has the focus, which is why AddVariableRow gives it
            // a focus policy.
            if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && key->modifiers() == Qt::NoModifier) {
                remove_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> edit_;
    std::function<void()> menu_;
    std::function<void()> remove_;
};

}

// Services, blocks and drag are kept by reference, so they must outlive the block.
VariableBlock::VariableBlock(ShellServices& services, DataBlocks& blocks, FieldDrag& drag, Panel panel)
    : services_(services)
    , blocks_(blocks)
    , drag_(drag)
    , panel_(std::move(panel))
{
}

// Null when no row is recorded for the id. Placeholder rows are never recorded, so asking for one
// gives null too.
QWidget* VariableBlock::Row(const std::string& id) const
{
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second.data();
}

// Starts the block in a list being rebuilt, so it comes before any row. Without an open label the
// "+" is made with no action and is disabled.
QWidget* VariableBlock::AddVariableHeader(QWidget& list, bool labelOpen)
{
    UiContext& context = services_.Context();
    const QString caption = QStringLiteral("Добавить переменную");
    // The button anchors its own menu, so the action learns it once it is made.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    UButton* add = labelOpen
        ? context.Async("editor.left.data.var.add", caption,
              [this, anchor] { return services_.Execute([this, anchor] { return AddVariable(*anchor); }); }, "add", "",
              "icon")
        : context.Button("editor.left.data.var.add", caption, {}, "add", "icon");
    *anchor = add;
    add->setFixedSize(26, 26);
    add->setToolTip(caption);
    add->setEnabled(labelOpen);
    // The recorded rows belong to the previous list; leaving them would let Row return a widget
    // that is no longer shown.
    rows_.clear();
    QWidget* header = blocks_.BlockHeader("editor.left.data.var.block", QStringLiteral("Переменные"),
        blocks_.VariablesExpanded(), [this] { blocks_.SetVariablesExpanded(!blocks_.VariablesExpanded()); }, add, list);
    blocks_.SetVariablesHeader(header);
    list.layout()->addWidget(header);
    return header;
}

void VariableBlock::AddVariableHeaderWithoutZiver(QWidget& list) { AddVariableHeader(list, false); }

// Rows are grouped in the order of VariableTexts::Kinds and keep the document's order within a
// kind. A kind with no variable gets one placeholder row made from its default. With two counters
// and no other variables, the counters' group has two rows and each other group has one
// placeholder.
void VariableBlock::AddVariableBlock(const Json& document, QWidget& list)
{
    AddVariableHeader(list, true);
    // These are references into the document, which must stay unchanged while the rows are built.
    // The use counts run parallel to them: uses[i] belongs to variables[i].
    const std::vector<std::reference_wrapper<const Json>> variables = DocumentFields::List(document);
    const std::vector<int> uses = VariableTexts::UseCounts(document, variables);
    // Read once for the whole block, so all rows show counter values from the same moment and the
    // store is not read for each row.
    const FieldCounterStore::ShownNumbers counters = CounterStore().ReadShown();
    for (const VariableTexts::KindTitle& kind : VariableTexts::Kinds) {
        bool any = false;
        for (std::size_t i = 0; i < variables.size(); ++i) {
            const Json& variable = variables[i];
            if (ValueRules::S(variable, "kind") != kind.Kind) {
                continue;
            }
            any = true;
            AddVariableRow(document, list, ValueRules::S(variable, "id"), variable, uses[i], counters);
        }
        if (!any) {
            // The prefix keeps this id apart from a real variable's, and AddVariableRow tests for
            // it to leave out editing. Zero uses means no dot after the name.
            AddVariableRow(document, list, PlaceholderPrefix + std::string(kind.Kind),
                FieldMaking::DefaultVariable(kind.Kind, kind.Title), 0, counters);
        }
    }
}

// Needs an open document, since it is dereferenced without a check. The id and version are the key
// under which the sample time is kept, so rows of one rebuild agree on it.
DocumentFields::Time VariableBlock::SampleTime(const Json& document)
{
    const EditableDocument& session = *services_.Author().Document();
    return sampleTime_.Now(document.value("id", std::string()), session.Version());
}

// Each call makes a new store object over the same file in the profile folder.
FieldCounterStore VariableBlock::CounterStore() const
{
    return FieldCounterStore(services_.ProfileFolder() + "/field-counters.json");
}

// Builds one row, for a real variable or a placeholder, and adds the settings beneath it when it
// is the open one. The id decides which parts it gets; the value is both shown at the right and
// handed to the drag.
void VariableBlock::AddVariableRow(const Json& document, QWidget& list, const std::string& id, const Json& variable, int uses,
    const FieldCounterStore::ShownNumbers& counters)
{
    UiContext& context = services_.Context();
    const QString name = QString::fromStdString(ValueRules::S(variable, "name"));
    const std::string value = VariableTexts::VariableValue(document, variable, SampleTime(document),
        [&counters](const Json& counter) { return counters.Shown(counter); });

    // No click action: a click is the end of a drag that never started.
    auto* row = new HoverRow(context, nullptr, open_ == id, false);
    row->setObjectName(QString::fromStdString("editor.left.data.var.row." + id));
    row->setMinimumHeight(FieldListParts::MinimumRowHeight);
    // Room the blocks leave goes below them, never into the rows.
    row->setSizePolicy(row->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    row->setAccessibleName(name);
    row->setCursor(Qt::PointingHandCursor);
    row->SetMargin({8, 1, 8, 1});
    row->SetPadding({5, 5, 5, 5});
    auto* cells = new QWidget;
    row->SetChild(cells);
    auto* grid = new GridLayout(cells);
    // Grip, mark, name and value. The name's column takes the width the other three leave.
    grid->SetColumns("10,16,*,Auto");
    grid->SetColumnSpacing(8);
    grid->Add(new GripDots(context), {0, 0}, {.Vertical = ChildAlignment::Centre});
    grid->Add(new VarMark(context, 14), {0, 1}, {.Vertical = ChildAlignment::Centre});

    auto* strip = new QWidget;
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* title = new DesignKit::TokenText(context, "Text", name, 13);
    title->setObjectName(QStringLiteral("title"));
    title->setMaximumWidth(120);
    FieldListParts::FitText(*title);
    line->addWidget(title);
    // The dot tells that the label uses the variable at least once; the number itself is not
    // shown.
    if (uses > 0) {
        auto* used = new DesignKit::TokenText(context, "Accent", QStringLiteral(" •"), 13);
        used->setObjectName(QStringLiteral("uses"));
        line->addWidget(used);
    }
    line->addStretch(1);
    grid->Add(strip, {0, 2}, {.Vertical = ChildAlignment::Centre});

    auto* shown = new DesignKit::TokenText(context, "TextMuted", QString::fromStdString(value), 12);
    shown->setObjectName(QStringLiteral("value"));
    shown->SetAlignment(Qt::AlignRight);
    FieldListParts::FitText(*shown);
    grid->Add(shown, {0, 3}, {.Vertical = ChildAlignment::Centre});
    FieldListParts::FitFieldColumns(*cells, *strip, *title, *shown);

    // The drag key is the character 1, then "var:" and the id. Placeholders are attached as well,
    // so they can be dragged although they cannot be edited.
    drag_.Attach(*row, "\x01var:" + id, value);
    // A placeholder stands for no variable in the document, so there is nothing to edit, delete or
    // focus, and Row must not find it.
    if (!id.starts_with(PlaceholderPrefix)) {
        row->setFocusPolicy(Qt::StrongFocus);
        rows_[id] = row;
        // The input's callbacks are plain functions, so this starts the coroutine for them under
        // the exception fence.
        const auto run = [this](std::function<QCoro::Task<>()> task) {
            ExceptionFence::Guard(services_.Context(), &services_.Window(), services_.Execute(std::move(task)));
        };
        // A rebuild may destroy the row before its menu opens. The guarded pointer then turns null
        // and RowMenu ends without doing anything.
        QPointer<QWidget> anchor(row);
        // Each callback copies the id, because the parameter is a reference that need not outlive
        // this call.
        new VariableRowInput(
            *row, [this, run, id] { run([this, id] { return panel_.EditField(id); }); },
            [this, run, id, anchor] { run([this, id, anchor] { return RowMenu(id, anchor); }); },
            [this, run, id] { run([this, id] { return DeleteVariable(id); }); });
    }
    list.layout()->addWidget(row);
    if (open_ == id) {
        list.layout()->addWidget(VariableSettings(id, variable));
    }
}

// Takes its arguments by value because it is suspended while the menu is open. The anchor is used
// only before that wait, so the row may vanish during it.
QCoro::Task<> VariableBlock::RowMenu(std::string id, QPointer<QWidget> anchor)
{
    if (!anchor) {
        co_return;
    }
    std::string menuId = "editor.left.data.var.menu";
    std::vector<DataWindowChrome::PickEntry> entries {{"delete", "Удалить"}};
    const std::optional<std::string> chosen
        = co_await DataWindowChrome::Pick(services_.Window(), *anchor, services_.Context(), std::move(menuId), std::move(entries));
    // A menu closed without a choice gives no value, which does not equal "delete".
    if (chosen == "delete") {
        QCoro::Task<> deleting = DeleteVariable(id);
        co_await std::move(deleting);
    }
}

// A click on the open variable closes it, and a click on another opens that one instead. The state
// and the selected field are settled before Changed, so whatever it redraws sees both. The
// callback that clears the selection may be missing.
void VariableBlock::Clicked(const std::string& id)
{
    open_ = open_ == id ? std::nullopt : std::optional<std::string>(id);
    if (panel_.ClearSelectedField) {
        panel_.ClearSelectedField();
    }
    panel_.Changed();
    FocusOpenVariable();
}

// Unlike Clicked, a second call with the same id leaves the variable open.
void VariableBlock::Open(const std::string& id)
{
    open_ = id;
    panel_.Changed();
    FocusOpenVariable();
}

// Posted to run later, and it looks the row up only then, so it finds the one in the current list
// rather than one replaced meanwhile. If nothing is open, or the row is missing or hidden, the
// focus stays where it is.
void VariableBlock::FocusOpenVariable()
{
    services_.Context().Styles().Dispatcher().Post(UiPriority::Normal, [this] {
        QWidget* row = open_ ? Row(*open_) : nullptr;
        if (row != nullptr && row->window() != nullptr && row->isVisible()) {
            row->setFocus(Qt::OtherFocusReason);
        }
    });
}

// Offers the kinds, then appends a default variable of the chosen kind to the label and opens its
// settings. The label is checked before the menu and again after it.
QCoro::Task<> VariableBlock::AddVariable(QPointer<QWidget> anchor)
{
    StageEditor& author = services_.Author();
    if (!author.Document() || !author.Document()->CurrentShared() || !anchor) {
        co_return;
    }
    std::vector<DataWindowChrome::PickEntry> entries;
    for (const VariableTexts::KindTitle& kind : VariableTexts::Kinds) {
        entries.emplace_back(std::string(kind.Kind), std::string(kind.Title));
    }
    std::string menuId = "editor.left.data.var.add.menu";
    const std::optional<std::string> chosen
        = co_await DataWindowChrome::Pick(services_.Window(), *anchor, services_.Context(), std::move(menuId), std::move(entries));
    // The label may have been closed or edited while the menu was open, so it is fetched anew.
    // Holding the shared pointer keeps the references in the field list valid.
    const auto document = author.Document() ? author.Document()->CurrentShared() : nullptr;
    if (!chosen || !document) {
        co_return;
    }
    const FieldRefs fields = DocumentFields::List(*document);
    // Comes before the edit, with the number of fields the label already has.
    FieldMaking::CheckRoomForField(fields.size());
    std::string_view title;
    // The choice came from this same table, so a title is found. It is the base from which a name
    // not yet taken is made.
    for (const VariableTexts::KindTitle& kind : VariableTexts::Kinds) {
        if (kind.Kind == *chosen) {
            title = kind.Title;
        }
    }
    const Json variable = FieldMaking::DefaultVariable(*chosen, FieldMaking::UniqueFieldName(fields, title));
    // The captured references are to locals of this coroutine, so Run has to call this before it
    // returns.
    services_.Run([this, &author, &variable] {
        author.Edit([&variable](Json& changed) {
            // Indexing creates the key when the label has none. That null, like any other value
            // that is not an array, is replaced by an empty array, as push_back needs one.
            Json& list = changed["variables"];
            if (!list.is_array()) {
                list = Json::array();
            }
            list.push_back(variable);
        });
        // Set before Changed, so that a rebuild already shows the new variable with its settings
        // open.
        open_ = ValueRules::S(variable, "id");
        panel_.Changed();
    });
}

// The free function of the same name decides from an unchanged document, and this method carries
// the decision out. A refusal shows its message and leaves both label and panel as they are.
// Otherwise the edit, if there is one, is applied and the panel is told of the change.
void VariableBlock::DropVariable(const std::string& id, const std::optional<std::string>& target, LabelPoint point)
{
    StageEditor& author = services_.Author();
    const auto document = author.Document() ? author.Document()->CurrentShared() : nullptr;
    if (!document) {
        return;
    }
    // The qualification is needed: inside the class the plain name would find this method instead
    // of the free function.
    const DropDecision decision = Tamsel::DropVariable(*document, {.Id = id, .TargetId = target, .Point = point},
        {.Value =
                [this, &document](const Json& variable) {
                    // Counters are read from the store when asked for, as a drop concerns one
                    // variable and has no block-wide reading to share.
                    return VariableTexts::VariableValue(*document, variable, SampleTime(*document),
                        [this](const Json& counter) { return CounterStore().Shown(counter); });
                },
            .Encode = ColumnBarcodeCheck::ShownEncoding(),
            .NewElement = [&author](std::string_view kind) { return author.NewElement(kind); }});
    if (decision.Refusal) {
        panel_.ShowDataMessage(*decision.Refusal);
        return;
    }
    if (decision.Edit) {
        const LabelDropEdit& edit = *decision.Edit;
        // The edit comes before the selection, because the element to select may be one that the
        // edit has just added.
        author.Edit([&edit](Json& changed) { edit.Apply(changed); });
        author.Select(edit.Selected);
        if (edit.Message) {
            panel_.ShowDataMessage(*edit.Message);
        }
    }
    panel_.Changed();
}

}
