// The right panel's property inspector: the header that folds every group at once, the bar of
// typed but unapplied values, and the five groups of property rows with their draft tracking.
#include "mainwindow/inspector/PropertyInspector.h"

#include "appcore/shell/MeasurementUnits.h"
#include "appcore/shell/ProgramSettings.h"
#include "canvas/PaperCanvas.h"
#include "editor/StageEditor.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inspector/AuthoringControls.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/InspectorDraftBar.h"
#include "mainwindow/inspector/InspectorRows.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/scrolling/BandDrag.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/rows/PropertyRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace Tamsel {

namespace {

// Builds the inspector's widgets and keeps the bar of waiting values in step with the draft. Build
// works from two tables: each group becomes a section with its own layout, then each row goes into
// the layout of its group, typed rows being tracked by the draft under their row key. The draft
// reports back through the hooks given in the constructor, and DraftChanged then settles the
// remembered context, the canvas and the bar. Build ends by updating the bar, so BuildDraftBar has
// to come before it. Folding works on the sections held by the arrangement, which also keeps the
// result in the layout.
constexpr char InspectorPrefix[] = "editor.inspector.";

bool InspectorGroupOpenAtStart(std::string_view key)
{
    // A key missing from the table counts as closed at the start.
    const auto section = std::find_if(EditorSectionKeys.begin(), EditorSectionKeys.end(),
        [key](const EditorSectionKey& candidate) { return candidate.key == key; });
    return section != EditorSectionKeys.end() && section->openAtStart;
}

// The fixed unit of a row; lengths follow the settings (ApplyUnits).
QString InspectorFixedUnitCaption(InspectorValue value)
{
    switch (value) {
    case InspectorValue::Degrees: return QStringLiteral("°");
    case InspectorValue::Points: return QStringLiteral("пт");
    // Only the starting caption: ApplyUnits overwrites it on the labels collected in lengthUnits_.
    case InspectorValue::Length: return QStringLiteral("мм");
    case InspectorValue::Text:
    case InspectorValue::Count: break;
    }
    return {};
}

}

PropertyInspector::PropertyInspector(ShellServices& services, EditorArrangement& arrangement, InlineTyping& typing, Shell shell)
    : services_(services)
    , arrangement_(arrangement)
    , typing_(typing)
    , shell_(std::move(shell))
    , draft_(std::make_unique<InspectorDraft>(services.Context(), InspectorDraft::Hooks {
          .filling = filling_,
          .run = [this](const std::function<void()>& action) { services_.Run(action); },
          .changed = [this](bool pending) { DraftChanged(pending); },
      }))
{
    // Applying goes from the draft to ApplyFields, which reads the typed texts back out of the
    // same draft.
    draft_->SetApplier([this] { ApplyFields(); });
}

// Defined here because the header only declares InspectorDraft, and unique_ptr needs the complete
// type to delete it.
PropertyInspector::~PropertyInspector() = default;

QWidget* PropertyInspector::BuildHeader()
{
    UiContext& context = services_.Context();
    auto* header = new QWidget;
    auto* cell = new GridLayout(header);
    UButton* title = context.Button("editor.right.title", QStringLiteral("Свойства"), [this] { FoldAllRightSections(); },
        std::nullopt, "disclosure", "", 32);
    title->setToolTip(QStringLiteral("Раскрыть или свернуть все разделы"));
    cell->Add(title);
    foldAllCaption_ = context.Ziver("editor.right.title.expand", QStringLiteral("Раскрыть всё"), "secondary",
        std::nullopt, "caption");
    // The caption shares the layout with the title button, so the mouse must pass through it for a
    // press to reach the button.
    foldAllCaption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    foldAllCaption_->hide();
    cell->Add(foldAllCaption_, {}, {.Margins = QMargins(0, 0, 12, 0), .Horizontal = ChildAlignment::End,
        .Vertical = ChildAlignment::Centre});
    QWidget* band = Section::TitleBand(services_.Context(), "editor.right.band", QStringLiteral("Свойства"), [this] { FoldAllRightSections(); });
    band->hide();
    cell->Add(band);
    return header;
}

QWidget* PropertyInspector::BuildDraftBar()
{
    UiContext& context = services_.Context();
    draftStatus_ = context.Ziver("editor.inspector.draft.status", QStringLiteral("Введённые свойства"), "secondary",
        std::nullopt, "caption");
    auto* group = new QWidget;
    auto* buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    // Not the window's primary button: Enter applies from the inspector's own fields only.
    applyButton_ = context.Button("editor.inspector.apply", QStringLiteral("Применить"),
        [this] { services_.Run([this] { draft_->Apply(); }); }, std::nullopt, "button", "", 28);
    buttons->addWidget(applyButton_);
    buttons->addWidget(context.Button("editor.inspector.cancel", QStringLiteral("Отменить ввод"),
        [this] { services_.Run([this] { draft_->Discard(); }); }, std::nullopt, "button", "", 28));
    auto* bar = new InspectorDraftBar(draftStatus_, group);
    auto* root = context.Panel("editor.inspector.draft.root", "Введённые свойства", bar, "", QMargins(14, 8, 14, 8));
    draftBar_ = root;
    // Stays hidden until UpdateDraftBar finds typed values waiting.
    root->hide();
    return root;
}

QWidget* PropertyInspector::Build(AuthoringControls& controls)
{
    UiContext& context = services_.Context();
    auto* stack = new QWidget;
    auto* groups = new QVBoxLayout(stack);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(0);
    std::map<std::string_view, QVBoxLayout*> bodies;
    for (const InspectorGroup& group : InspectorGroups) {
        const std::string key(group.key);
        const std::string id = InspectorPrefix + key;
        auto* inner = new QWidget;
        auto* rows = new QVBoxLayout(inner);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        // Keyed by the table's text and not by the local key, whose characters are gone after this
        // pass while the map is still read below.
        bodies[group.key] = rows;
        const QString caption = QString::fromUtf8(group.caption);
        auto* body = context.Panel(id + ".body", std::string(group.caption), inner, "inspectorBody", QMargins(14, 10, 14, 10));
        auto* section = new Section(context, id, caption, body, InspectorGroupOpenAtStart(key),
            [this, key](bool open) { arrangement_.KeepSectionOpen(key, open); });
        // Dragged by its header to another place among the groups; the new order is kept.
        new BandDrag(context, *section->Header(), *section->Root(),
            [this] {
                arrangement_.Keep([this](EditorLayoutModel& layout) { return layout.SetRightOrder(arrangement_.OrderKeys(false)); });
            });
        arrangement_.AddSection(key, *section);
        groups->addWidget(section->Root());
    }
    // Takes up the spare height, so the groups stay together at the top when few are open.
    groups->addStretch(1);

    int separators = 0;
    for (const InspectorRow& spec : InspectorRows) {
        // A row naming a group that is not in InspectorGroups throws here, so the two tables must
        // agree.
        QVBoxLayout& rows = *bodies.at(spec.group);
        if (spec.Separator()) {
            // The counter keeps the ids distinct: the first line ends in "separator.0", the next
            // in "separator.1".
            rows.addWidget(context.Line(InspectorPrefix + std::string("ziver.separator.") + std::to_string(separators++), false));
            continue;
        }
        // These rows are not tracked by the draft, so FillProperties does not reach them; what
        // they show has to be kept current in another way, such as a control refresh.
        if (!spec.Typed()) {
            rows.addWidget(controls.Build(spec));
            continue;
        }
        const std::string rowKey = spec.RowKey();
        const std::string id = InspectorPrefix + rowKey;
        const QString caption = QString::fromUtf8(spec.caption);
        UField* field = context.Field(id, std::string(spec.caption), {}, "");
        UZiver* unit = nullptr;
        // Counts are numeric too; only text rows skip the number handling and keep a null unit.
        if (spec.value != InspectorValue::Text) {
            UField::Numeric(*field, {{id, std::nullopt, {}}, {}}, false);
        }
        if (spec.value != InspectorValue::Text) {
            // Shown empty for a count: its field then lines up with those that have a unit.
            unit = context.Ziver(id + ".unit", InspectorFixedUnitCaption(spec.value), "secondary", std::nullopt, "caption");
            // Degrees and points keep their fixed captions, so only length labels are remembered
            // for ApplyUnits.
            if (spec.value == InspectorValue::Length) {
                lengthUnits_.push_back(unit);
            }
        }
        auto* row = new PropertyRow(context, context.Ziver(id + ".ziver", caption, "", std::nullopt, "caption"), field,
            false, unit);
        rows.addWidget(row);
        // From here the row can be filled, applied and looked up by its key, as the label section
        // does with "ziver.widthMM".
        draft_->Track(rowKey, *field, *row);
        // textEdited fires for the user's typing only, so a problem is not cleared by the window
        // setting the text.
        QObject::connect(field, &QLineEdit::textEdited, field, [this, rowKey] { ClearFieldProblem(rowKey); });
    }
    // The bar, built before, shows the draft's state.
    UpdateDraftBar();
    return stack;
}

PendingInspectorInput& PropertyInspector::Input() const noexcept
{
    // The override answers only here: Draft(), the bar and ApplyFields go on using the real draft.
    if (inputOverride_) {
        return *inputOverride_;
    }
    return *draft_;
}

void PropertyInspector::SetInput(std::unique_ptr<PendingInspectorInput> input)
{
    // Passing null brings the draft back as the input.
    inputOverride_ = std::move(input);
}

// Changes the captions only. The numbers are converted when the rows are filled, so a change of
// units also needs a fill for both to agree.
void PropertyInspector::ApplyUnits()
{
    const QString caption = QString::fromUtf8(LengthUnitCaption(services_.Settings().units));
    for (UZiver* unit : lengthUnits_) {
        unit->SetText(caption);
    }
}

void PropertyInspector::FoldAllRightSections()
{
    const std::map<std::string, Section*>& sections = arrangement_.Sections();
    // Decided once before the loop, since folding changes the answer on the way. With one of five
    // groups open, a press closes that one, and the next press opens all five.
    const bool anyOpen = std::any_of(sections.begin(), sections.end(),
        [](const auto& entry) { return RightPanelSection(entry.first) && entry.second->Expanded(); });
    for (const auto& [key, section] : sections) {
        // The arrangement's map is filtered by key, so sections outside the right panel keep their
        // state.
        if (RightPanelSection(key)) {
            section->SetExpanded(!anyOpen);
        }
    }
    arrangement_.Keep([anyOpen](EditorLayoutModel& layout) { return layout.SetPanelSectionsOpen(PanelSide::Right, !anyOpen); });
}

void PropertyInspector::UpdateFoldAllCaption()
{
    const std::map<std::string, Section*>& sections = arrangement_.Sections();
    const bool anyOpen = std::any_of(sections.begin(), sections.end(),
        [](const auto& entry) { return RightPanelSection(entry.first) && entry.second->Expanded(); });
    foldAllCaption_->SetText(anyOpen ? QStringLiteral("Свернуть всё") : QStringLiteral("Раскрыть всё"));
}

void PropertyInspector::HideFoldAllCaption()
{
    foldAllCaption_->hide();
}

bool PropertyInspector::CanApply() const
{
    // A Qt widget also reports itself disabled while a parent is, which is how the panel's state
    // enters the answer.
    return applyButton_->isEnabled();
}

void PropertyInspector::DraftChanged(bool pending)
{
    // Typed values belong to the document and selection they were typed for.
    if (!pending) {
        draftContext_.reset();
    } else if (!draftContext_) {
        // Taken at the first change only. Later keystrokes must not replace it, or Mutation could
        // no longer notice that the selection changed after typing began.
        draftContext_ = services_.Author().Context();
    }
    // Canvas gestures are held off while values wait and come back as soon as the draft is
    // settled.
    services_.Canvas().SetInteractionEnabled(!pending);
    UpdateDraftBar();
}

void PropertyInspector::UpdateDraftBar()
{
    const bool pending = draft_->Pending();
    draftBar_->setVisible(pending);
    const bool read = draft_->NumbersRead();
    draftStatus_->SetText(read ? QStringLiteral("Введённые свойства") : QStringLiteral("Неверное число. Исправьте значение"));
    // Needs both conditions: a number that does not read keeps the bar visible with its message
    // but blocks applying.
    applyButton_->setEnabled(pending && read);
}

}
