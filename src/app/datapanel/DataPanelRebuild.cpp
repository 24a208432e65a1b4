// The data panel's rows rebuilt when what they show has changed: the content signature, the
// no-label and no-source states, the source rows and the variables header.
#include "datapanel/DataPanel.h"

#include "appcore/datapanel/ObjectsUsing.h"
#include "appcore/sources/SourceTimes.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/PaperCanvas.h"
#include "core/document/DocumentFields.h"
#include "datapanel/EmptyZiverIcon.h"
#include "datapanel/problems/DataBadges.h"
#include "datapanel/problems/NoteBadge.h"
#include "documents/editing/EditableDocument.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/HoverRow.h"
#include "toolkit/scrolling/UScroll.h"

#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Missing, non-text and non-object cases all give the empty string, so an incomplete entry still
// contributes to a signature or a row instead of throwing.
std::string PanelMember(const Json& entry, const char* key)
{
    const auto found = entry.is_object() ? entry.find(key) : entry.end();
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The separator goes in once something has been joined: "a" and "b" with "|" give "a|b". Leading
// empty texts leave no separator, which does not matter to the signature below, as its texts
// contain "#".
template <typename Items, typename Text> std::string PanelJoined(const Items& items, const char* between, Text text)
{
    std::string joined;
    for (const auto& item : items) {
        joined += (joined.empty() ? "" : between) + text(item);
    }
    return joined;
}

}

// Adds the label to the sources' signature as id, version and load generation, for example
// "a:5:2". The load generation tells a reloaded label from the earlier one even when id and
// version agree. Without a label this part is empty.
std::string DataPanel::ContentSignature(const Current& now)
{
    std::string label;
    if (now.Document) {
        const EditableDocument& session = *services_.Author().Document();
        label = now.Document->value("id", std::string()) + ":" + std::to_string(session.Version()) + ":"
            + std::to_string(session.LoadGeneration());
    }
    return SourcesSignature(now) + "#" + label;
}

// Gathers what can change the rows without an edit to the label: the library entries, live times,
// table file problems, codes, the day, the selected field and the open variable. The selected
// source is not in it, which is why SelectSource clears signature_ itself. New state that the rows
// show has to be added here or be followed by such a clear.
std::string DataPanel::SourcesSignature(const Current& now)
{
    const std::string library = PanelJoined(now.Entries, "|", [this](const Json& entry) {
        const std::string id = PanelMember(entry, "id");
        const std::optional<std::chrono::sys_seconds> live = sources_.LiveTime(id);
        const std::string liveMs = live ? std::to_string(std::chrono::milliseconds(live->time_since_epoch()).count()) : "";
        return id + "#" + PanelMember(entry, "name") + "#" + PanelMember(entry, "sha256") + "#" + liveMs + "#"
            + files_.TableFileProblem(id).value_or("");
    });
    const std::string codes = HonestSource::Signature(now.Codes);
    return library + "#" + (now.Item ? PanelMember(*now.Item, "id") : "") + "#" + codes + "#"
        + sources_.ZiverData().dump() + "#" + SourceTimes::Today() + "#"
        + selectedField_.value_or("") + "#" + variables_.OpenVariable().value_or("");
}

// True when the last step touched no element and no column or marking-code variable, so that
// RebuildVariables is enough. It compares with what NoteBuilt recorded, and any doubt gives false,
// which costs a full rebuild but leaves no stale row.
bool DataPanel::VariablesOnlyChanged(const Current& now, const std::string& sources) const
{
    const EditableDocument& session = *services_.Author().Document();
    // StepChanges describes one step, so the built version must be exactly one behind: built 4 and
    // now 5 passes, built 4 and now 6 does not. An unset StepChanges refuses as well; an empty one
    // means that no element changed.
    if (!now.Document || !built_.Document || built_.Session != &session || built_.Version + 1 != session.Version()
        || !session.StepChanges() || !session.StepChanges()->empty() || sources != built_.Sources) {
        return false;
    }
    // Columns and marking codes are the field rows' and the sources' own.
    const auto others = [](const Json& document) {
        std::vector<const Json*> kept;
        for (const Json& variable : Orvane::Core::DocumentFields::List(document)) {
            if (Orvane::Core::DocumentFields::IsColumn(variable) || Orvane::Core::DocumentFields::IsHonestSign(variable)) {
                kept.push_back(&variable);
            }
        }
        return kept;
    };
    const std::vector<const Json*> before = others(*built_.Document);
    const std::vector<const Json*> after = others(*now.Document);
    // The comparison goes by content and order, and the four-iterator form also catches a variable
    // added or removed at the end.
    return std::equal(before.begin(), before.end(), after.begin(), after.end(),
        [](const Json* a, const Json* b) { return *a == *b; });
}

// Needs an open label. A layout item does not own its widget, so both are deleted. The deletion is
// immediate: this must not run from inside a click on one of these widgets.
void DataPanel::RebuildVariables(const Current& now)
{
    QLayout* layout = variablesList_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    variables_.AddVariableBlock(*now.Document, *variablesList_);
    blocks_.ApplyDataBlocks();
}

// Holding the document keeps the built version available for comparison after an edit replaces it.
// The session is noted by address, to recognise a different one.
void DataPanel::NoteBuilt(const Current& now, std::string sources)
{
    const EditableDocument& session = *services_.Author().Document();
    built_ = {std::move(sources), now.Document, &session, session.Version()};
}

// Empties both lists for a full rebuild; deleted widgets are gone at once, so pointers to old rows
// must not be used afterwards.
void DataPanel::ClearLists()
{
    for (QWidget* list : {blockList_.data(), variablesList_.data()}) {
        QLayout* layout = list->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            // Read before the item is deleted, since the item is the way to the widget.
            QWidget* widget = item->widget();
            delete item;
            // The placeholder and the field rows are made once and kept.
            if (widget == placeholderHost_ || widget == fieldRows_.Widget()) {
                widget->hide();
            } else {
                delete widget;
            }
        }
    }
    // The anchors point at widgets of the old lists; a leftover one could match a new widget at
    // the same address and put a divider in the wrong place.
    dividerAnchors_.clear();
}

// Accepts null, so a caller can pass on the result of a row maker that had nothing to show.
void DataPanel::AddToBlocks(QWidget* control)
{
    if (control != nullptr) {
        blockList_->layout()->addWidget(control);
    }
}

// Made anew in each full rebuild, because ClearLists deletes the old header; blocks_ is then given
// the new one. Without an open label the add button is there but disabled.
QWidget* DataPanel::SectionHeader(bool labelOpen)
{
    UiContext& context = services_.Context();
    UButton* add = context.Async("editor.left.data.sources.add", QStringLiteral("Выбрать источники"),
        [this] { return ChooseZiverSources(); }, "add", "", "icon");
    add->setFixedSize(26, 26);
    add->setToolTip(QStringLiteral("Выбрать источники"));
    add->setEnabled(labelOpen);
    QWidget* header = blocks_.BlockHeader("editor.left.data.block.data", QStringLiteral("Интеграции"),
        blocks_.IntegrationsExpanded(), [this] { blocks_.SetIntegrationsExpanded(!blocks_.IntegrationsExpanded()); },
        add, *blockList_);
    blocks_.SetIntegrationsHeader(header);
    return header;
}

// The layout doubles as the mark that the content exists, so the texts and icon are made on the
// first call and reused later.
void DataPanel::ShowPlaceholder()
{
    if (placeholderHost_->layout() == nullptr) {
        UiContext& context = services_.Context();
        auto* stack = new QVBoxLayout(placeholderHost_);
        stack->setContentsMargins(16, 16, 16, 16);
        stack->setSpacing(2);
        stack->addWidget(new EmptyZiverIcon(context), 0, Qt::AlignHCenter);
        auto* title = new DesignKit::TokenText(context, "Text", QStringLiteral("Нет открытой этикетки"), 13);
        title->SetAlignment(Qt::AlignHCenter);
        auto* hint = new DesignKit::TokenText(context, "TextMuted", QStringLiteral("Откройте или создайте этикетку"), 12);
        hint->SetWrapping(true);
        hint->SetAlignment(Qt::AlignHCenter);
        hint->setMaximumWidth(220);
        stack->addWidget(title, 0, Qt::AlignHCenter);
        stack->addWidget(hint, 0, Qt::AlignHCenter);
    }
    AddToBlocks(placeholderHost_);
    // ClearLists hides the placeholder when it takes it out, so adding it back is not enough.
    placeholderHost_->show();
}

// The main source comes first, then the extras. The main one is recognised by its address, not its
// id, so shown has to point at now.Item itself and not at a copy.
void DataPanel::AddSourceRows(const Current& now)
{
    std::vector<const Json*> shown {&*now.Item};
    const std::vector<const Json*> extras = Extras(now);
    shown.insert(shown.end(), extras.begin(), extras.end());
    for (const Json* entry : shown) {
        const std::string id = PanelMember(*entry, "id");
        const bool shop = sources_.MarketOf(id) != nullptr;
        // An unreadable main source shows its name and a request to reconnect, as there is no
        // table to describe.
        const SourceCardText card = entry == &*now.Item && !now.Table
            ? SourceCardText {cards_.SourceName(*entry), {"Не читается — подключите заново"}}
            : cards_.SourceCard(*entry);
        // A market source is not asked for a table file problem.
        const std::optional<std::string> problem = shop ? std::nullopt : files_.TableFileProblem(id);
        // The notes are worked out from now.Table, which belongs to the main source, so extras get
        // no badge.
        QWidget* badge = entry == &*now.Item ? SourceBadge(now, id, card.Title, shop) : nullptr;
        AddToBlocks(rows_.SourceRow(id, shop ? "market" : "table", sources_.SourceIcon(*entry),
            QString::fromStdString(card.Title), card.Lines, problem, badge, selectedSource_ == id));
    }
}

// The click handler captures groups by value although it is a reference here: the flyout may open
// long after notes_ has replaced its result.
QWidget* DataPanel::SourceBadge(const Current& now, const std::string& id, const std::string& title, bool shop)
{
    if (!now.Document || !now.Table) {
        return nullptr;
    }
    const std::vector<PanelTexts::DataNoteGroup>& groups = notes_.Source(*now.Document, *now.Table, shop);
    return NoteBadge::Make(services_.Context(), WindowKit::Short(id), groups, &*now.Table,
        [this, title, groups](QWidget& badge, std::int64_t count) { notesFlyout_.Show(badge, title, groups, count); });
}

// Runs before Rebuild looks for a label, so the document, the table and the main icon may all be
// absent.
void DataPanel::RefreshBadges(const Current& now)
{
    PanelTexts::HintSources hints;
    if (now.Item) {
        hints.MainIcon = sources_.SourceIcon(*now.Item);
    }
    hints.Table = now.Table ? &*now.Table : nullptr;
    hints.CodesLeft = HonestSource::CodesLeft(now.Codes);
    DataBadges::RefreshDataBadges(services_.Canvas(), services_.Context().Styles().Theme() == "Dark", now.Document.get(), hints);
}

// Takes one of three ways: no label, a label without sources, or the full list. Each one fills the
// variables list, applies the folds and sets the highlight, so that nothing of the previous label
// stays on the canvas. The old widgets are deleted first, hence the callers that post the rebuild.
void DataPanel::Rebuild(const Current& now)
{
    UiContext& context = services_.Context();
    ClearLists();
    context.Styles().PruneDynamic("editor.left.data.source.", {});
    RefreshBadges(now);
    honest_.RefreshHonestCard();
    AddToBlocks(SectionHeader(now.Document != nullptr));
    AddToBlocks(files_.LibraryDamagedRow());

    if (!now.Document) {
        ShowPlaceholder();
        variables_.AddVariableHeaderWithoutZiver(*variablesList_);
        blocks_.ApplyDataBlocks();
        Highlight({});
        return;
    }
    // A marking-code field alone is no source: without code files its product has no codes to show.
    if (!now.Item && now.Codes.Files.Files.empty()) {
        AddToBlocks(rows_.EmptySources());
        // With no source to group them, the column and marking-code variables are listed as plain
        // buttons that open their editing.
        for (const Json& variable : Orvane::Core::DocumentFields::List(*now.Document)) {
            if (!Orvane::Core::DocumentFields::IsColumn(variable) && !Orvane::Core::DocumentFields::IsHonestSign(variable)) {
                continue;
            }
            // Copied into the handler, because the variable belongs to a document that an edit may
            // replace before the click.
            const std::string id = PanelMember(variable, "id");
            UButton* field = context.Async("editor.property.fields.source." + id,
                QString::fromStdString(PanelMember(variable, "name")), [this, id]() -> QCoro::Task<> {
                    QCoro::Task<> editing = services_.Execute([this, id]() { return shell_.EditField(id); });
                    co_await std::move(editing);
                });
            AddToBlocks(field);
        }
        variables_.AddVariableBlock(*now.Document, *variablesList_);
        blocks_.ApplyDataBlocks();
        Highlight({});
        return;
    }
    if (now.Item) {
        AddSourceRows(now);
    }
    AddToBlocks(honest_.Row(*now.Document, now.Codes, now.Table ? &*now.Table : nullptr));
    AddFields(now);
    variables_.AddVariableBlock(*now.Document, *variablesList_);
    // Walking up from the last, so that the indices below stay valid.
    auto* list = static_cast<QVBoxLayout*>(blockList_->layout());
    // With an anchor at 3, the divider takes 3 and the anchor moves to 4, while the walk goes on
    // at 2. Index 0 is left out: there is nothing above it to divide from. The dividers are not
    // kept; ClearLists deletes them with the rows.
    for (int i = list->count() - 1; i >= 1; --i) {
        QWidget* item = list->itemAt(i)->widget();
        const bool anchor = std::any_of(dividerAnchors_.begin(), dividerAnchors_.end(),
            [item](const auto& entry) { return entry.second == item; });
        if (anchor) {
            DesignKit::TokenBox* divider = DesignKit::Divider(context, false);
            divider->SetMargin(QMargins(14, 8, 14, 0));
            list->insertWidget(i, divider);
        }
    }
    blocks_.ApplyDataBlocks();
    std::vector<std::string> highlighted;
    if (selectedField_) {
        highlighted = PanelTexts::ObjectsUsing(*now.Document, *selectedField_);
    }
    Highlight(std::move(highlighted));
}

// No ids becomes nullopt rather than an empty set, so the canvas can tell "nothing is highlighted"
// from a set of linked objects. The repaint is asked for even when the ids are the same.
void DataPanel::Highlight(std::vector<std::string> ids)
{
    highlighted_ = std::move(ids);
    PaperCanvas& canvas = services_.Canvas();
    canvas.LinkedIds = highlighted_.empty() ? std::nullopt
                                            : std::optional<std::set<std::string>>(std::in_place, highlighted_.begin(), highlighted_.end());
    canvas.update();
}

// Takes the selection away from the honest_ card, so the two are not marked together. The posted
// call keeps its own copy of id, since the argument may be gone by then, and reveals the group
// after the refresh so that it looks in the new field rows.
void DataPanel::SelectSource(const std::string& id)
{
    selectedSource_ = id;
    honest_.Deselect();
    signature_.clear();
    // Rebuilt after the row's click is over: the rebuild deletes the row.
    services_.Context().Styles().Dispatcher().Post(UiPriority::Normal, services_.Context(), &services_.Window(), [this, id] {
        RefreshDataPanel();
        fieldRows_.Reveal(id);
    });
}

QCoro::Task<> DataPanel::ChooseZiverSources()
{
    QCoro::Task<> choosing = chooser_.ChooseZiverSources();
    co_await std::move(choosing);
}

}
