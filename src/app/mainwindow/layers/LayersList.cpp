// The layers key, the rebuild of the rows, their selection marks and the row actions.
#include "mainwindow/layers/LayersList.h"

#include "mainwindow/layers/LayerRowDrag.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "editor/EditorEngine.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include <string_view>
#include <unordered_map>
#include <utility>

namespace Tamsel {

namespace {

using Orvane::Core::AuthoringValues;
using Orvane::Core::Json;

// Pairs an element's "kind" text with the icon name its row shows. LayerRowIcon searches the table
// in order, so a kind must be written here exactly as the document spells it.
struct LayerRowKindIcon {
    std::string_view Kind;
    const char* Icon;
};

// Every kind not listed is one of the barcode kinds.
constexpr LayerRowKindIcon LayerRowIcons[] = {
    {"rectangle", "rectangle"},
    {"oval", "oval"},
    {"image", "image"},
    {"line", "line"},
    {"text", "text"},
    {"ziverFill", "background-diagonal-fill"},
};
constexpr const char* LayerRowBarcodeIcon = "barcode";

// The id read in place, as the engine's own reads of the selection require it.
std::string_view LayerRowId(const Json& element)
{
    // A null id counts as missing, as in Read, and gets the same error code; only a value of
    // another type is INVALID_STRING.
    const auto found = element.find("id");
    if (found == element.end() || found->is_null()) {
        throw TamselError("MISSING_STRING", "id");
    }
    if (!found->is_string()) {
        throw TamselError("INVALID_STRING", "id");
    }
    // Bound by reference, so the view points into the element itself and is good only while that
    // element's snapshot lives.
    return found->get_ref<const std::string&>();
}

// A missing kind, one that is not text and an unlisted one all end at the barcode icon. The result
// points at a string literal, so a Row can keep the bare pointer after the snapshot has gone.
const char* LayerRowIcon(const Json* kind)
{
    if (kind != nullptr && kind->is_string()) {
        for (const LayerRowKindIcon& entry : LayerRowIcons) {
            if (entry.Kind == kind->get_ref<const std::string&>()) {
                return entry.Icon;
            }
        }
    }
    return LayerRowBarcodeIcon;
}

// The flag's spelling inside the layers key. It is compared only with keys made by this same
// function.
const char* LayerRowBool(bool value) { return value ? "True" : "False"; }

// Checks the type first so that a wrong value fails as a TamselError naming the member, not as the
// JSON library's own type error.
std::string_view LayerRowString(const Json& value, const char* key)
{
    if (!value.is_string()) {
        throw TamselError("INVALID_STRING", key);
    }
    return value.get_ref<const std::string&>();
}


}

// Views into the snapshot, which the caller keeps alive.
struct LayersList::Facts {
    std::string_view Id;
    // Name and Group stay empty when the member is absent or null, so an element without a name
    // and one with an empty name look alike to the key and the row.
    std::string_view Name;
    std::string_view Group;
    // Points at the value inside the snapshot and stays null without a kind; its type is checked
    // only when LayerRowIcon picks the icon.
    const Json* Kind = nullptr;
    bool Locked = false;
    bool Hidden = false;
};

// One walk over the element's members: the key is made again after every change of the document,
// and each lookup by name would walk them again.
LayersList::Facts LayersList::Read(const Json& element)
{
    Facts facts;
    // Kept apart from Id because an empty id is still an id: "" passes here, and only an absent or
    // null one fails below.
    bool hasId = false;
    for (const auto& [key, value] : element.get_ref<const Json::object_t&>()) {
        // As the engine reads them: null is absent, and a flag that is not a boolean fails.
        if (value.is_null()) {
            continue;
        }
        // By length first: most members are none of these six.
        const std::string_view name = key;
        // The length picks at most two names to compare: a member of 5 letters is passed over
        // without any text comparison, one of 6 is tried as "locked" and then as "hidden".
        switch (name.size()) {
        case 2:
            if (name == "id") {
                facts.Id = LayerRowString(value, "id");
                hasId = true;
            }
            break;
        case 4:
            if (name == "name") {
                facts.Name = LayerRowString(value, "name");
            } else if (name == "kind") {
                facts.Kind = &value;
            }
            break;
        case 6:
            if (name == "locked") {
                facts.Locked = value.get<bool>();
            } else if (name == "hidden") {
                facts.Hidden = value.get<bool>();
            }
            break;
        case 7:
            if (name == "groupID") {
                facts.Group = LayerRowString(value, "groupID");
            }
            break;
        default:
            break;
        }
    }
    if (!hasId) {
        throw TamselError("MISSING_STRING", "id");
    }
    return facts;
}

namespace {

// The layers key made piece by piece. While the pieces repeat the key before, they are only
// compared with it: a refresh after a move or a resize allocates no key at all.
class LayersKeyText {
public:
    // Keeps a reference, not a copy: the earlier key must stay alive and unchanged until Take has
    // run. Refresh therefore assigns key_ only from Take's result.
    explicit LayersKeyText(const std::string& before) : before_(before) { }

    void Add(std::string_view piece)
    {
        if (same_) {
            // matched_ never passes the end of before_, so compare cannot throw. When fewer
            // characters are left than the piece has, compare reports a difference and the copying
            // starts.
            if (before_.compare(matched_, piece.size(), piece) == 0) {
                matched_ += piece.size();
                return;
            }
            same_ = false;
            // First difference: the matched beginning is copied once and later pieces are simply
            // appended. With "w|d|a" before and the pieces "w", "|", "d", "|", "b", four
            // characters match, text_ becomes "w|d|" and then "w|d|b".
            text_.reserve(before_.size() + piece.size());
            text_.assign(before_, 0, matched_);
        }
        text_ += piece;
    }

    // Matching pieces are not enough: if the last element was removed, every piece still matches
    // but before_ has a tail left over, and the length check catches that.
    bool Unchanged() const noexcept { return same_ && matched_ == before_.size(); }

    std::string Take()
    {
        if (same_) {
            // Only a shorter key, the earlier one's beginning.
            text_.assign(before_, 0, matched_);
        }
        // Moves the text out, so it is called once, after the last piece.
        return std::move(text_);
    }

private:
    const std::string& before_;
    bool same_ = true;
    std::size_t matched_ = 0;
    std::string text_;
};

// The icon's opacity: the button draws no backing, so dimming the whole accessory dims its icon.
void LayerRowDim(UButton& accessory, double opacity)
{
    // The widget takes ownership of the effect and deletes any effect set on it before.
    auto* effect = new QGraphicsOpacityEffect(&accessory);
    effect->setOpacity(opacity);
    accessory.setGraphicsEffect(effect);
}

}

LayersList::LayersList(UiContext& context, Orvane::Editor::EditorEngine& engine, RecycledRowsPanel& rows,
    std::function<void(std::function<void()>)> run, std::function<void()> applyFields)
    : context_(context),
      engine_(engine),
      panel_(&rows),
      run_(std::move(run)),
      applyFields_(std::move(applyFields))
{
}

LayersList::~LayersList()
{
    // The rows' handlers hold a pointer to this list, so they must go before its members do. The
    // panel may already have been destroyed, in which case the QPointer is null.
    if (panel_) {
        panel_->Set({}, nullptr);
    }
}

void LayersList::WatchWorkspace(std::function<std::string()> activeWorkspaceId)
{
    activeWorkspace_ = std::move(activeWorkspaceId);
}

bool LayersList::Refresh(const std::string& workspaceId)
{
    const std::shared_ptr<DocumentSession>& session = engine_.Document();
    const std::shared_ptr<const Json>& document = session->CurrentShared();
    bool rebuilt = false;
    // The cheap way out: with the same workspace and the same snapshot the key cannot differ, so
    // the elements are not walked at all and only the selection marks are renewed.
    if (keyWorkspace_ != workspaceId || !keyDocument_.Is(document)) {
        // Keeps the snapshot the facts point into alive.
        const Orvane::Editor::ElementList elements = engine_.Elements();
        const std::string documentId = document ? session->DocumentID().value_or("") : "none";
        LayersKeyText key(key_);
        key.Add(workspaceId);
        key.Add("|");
        key.Add(documentId);
        key.Add("|");
        // Bars stand between elements, not after the last: workspace "w1" with an empty document
        // "d1" gives "w1|d1|".
        for (std::size_t index = 0; index < elements.size(); ++index) {
            if (index > 0) {
                key.Add("|");
            }
            const Facts element = Read(elements[index]);
            key.Add(element.Id);
            key.Add(element.Name);
            key.Add(LayerRowBool(element.Locked));
            key.Add(LayerRowBool(element.Hidden));
            key.Add(element.Group);
        }
        if (!key.Unchanged()) {
            // The facts are read a second time only when a rebuild is certain, so the usual
            // refresh needs no list of them.
            std::vector<Facts> facts;
            facts.reserve(elements.size());
            for (const Json& element : elements) {
                facts.push_back(Read(element));
            }
            // Rebuild comes before the key, workspace and snapshot are stored. It may throw, and
            // storing them earlier would make the next refresh believe the rows are up to date.
            Rebuild(workspaceId, documentId, facts);
            key_ = key.Take();
            rebuilt = true;
        }
        // Stored even when the key came out the same: a move or resize makes a new snapshot, and
        // the next refresh can then skip it.
        keyWorkspace_ = workspaceId;
        keyDocument_.Take(document);
    }
    // Outside the key check, because the selection can change while the document and its key do
    // not.
    MarkSelection();
    return rebuilt;
}

void LayersList::Rebuild(const std::string& workspaceId, const std::string& documentId, const std::vector<Facts>& facts)
{
    // Counted before any row is made, since a row's tooltip tells the size of its whole group. The
    // views used as map keys point into the snapshot held by Refresh.
    std::unordered_map<std::string_view, std::size_t> groupSizes;
    for (const Facts& element : facts) {
        if (!element.Group.empty()) {
            ++groupSizes[element.Group];
        }
    }
    std::vector<Row> rows;
    rows.reserve(facts.size());
    std::vector<std::string> keys;
    keys.reserve(facts.size());
    const std::string prefix = Prefix + documentId + ".";
    // Walked backwards, as the last element is the topmost: elements A, B, C give the rows C, B,
    // A.
    for (auto element = facts.rbegin(); element != facts.rend(); ++element) {
        rows.push_back(Row {
            .ElementId = std::string(element->Id),
            .Name = std::string(element->Name),
            .Icon = LayerRowIcon(element->Kind),
            .Hidden = element->Hidden,
            .Locked = element->Locked,
            .Group = std::string(element->Group),
            .GroupSize = element->Group.empty() ? 0 : groupSizes[element->Group],
            .Modifiers = {},
        });
        keys.push_back(prefix + rows.back().ElementId);
    }

    // From here on the rows of the earlier build do nothing.
    ++generation_;
    // The new rows must be in place before the panel is set, because MakeRow reads them by index
    // when the panel asks for a row.
    rows_ = std::move(rows);
    documentId_ = documentId;
    builtWorkspace_ = workspaceId;
    builtSession_ = engine_.Document();
    if (!panel_) {
        return;
    }
    try {
        panel_->Set(std::move(keys), [this](std::size_t index) { return MakeRow(index); });
    } catch (...) {
        // Two elements with one id: no rows rather than rows of another build.
        rows_.clear();
        panel_->Set({}, nullptr);
        throw;
    }
    // The local key list was moved into the panel, so the ids are read back from there.
    context_.Styles().PruneDynamic(Prefix, panel_->Keys());
}

QWidget* LayersList::MakeRow(std::size_t index)
{
    const Row& row = rows_.at(index);
    const std::string& id = panel_->Keys().at(index);
    // The handlers carry the generation and the index, not a reference to the Row: rows_ is
    // replaced at a rebuild, and the pair lets them find out that they are out of date.
    const std::uint64_t generation = generation_;

    // Held by the unique_ptr until the row is complete: if a later step throws, the button is
    // deleted together with its children.
    std::unique_ptr<UButton> button(context_.Button(id, QString::fromStdString(row.Name),
        [this, generation, index] { Press(generation, index); }, std::string(row.Icon), "row", "contentRow",
        RowHeight));
    button->StretchWidth = true;
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!row.Group.empty()) {
        const QString group = QString::fromStdString(row.Group);
        const QString count = QString::number(row.GroupSize);
        button->setToolTip(QString::fromStdString(row.Name) + QStringLiteral(" · Группа: ") + group
            + QStringLiteral(" · объектов: ") + count);
        button->setAccessibleDescription(QStringLiteral("Группа ") + group + QStringLiteral(", объектов: ") + count);
    }

    UButton* lock = context_.Button(id + ".lock", QStringLiteral("Заблокировать / разблокировать слой"),
        [this, generation, index] { Toggle(generation, index, "locked"); },
        std::string(row.Locked ? "lock-filled" : "unlock"), "icon", "layerAccessory", AccessoryHeight);
    lock->setParent(button.get());
    lock->setFixedWidth(static_cast<int>(AccessoryWidth));
    // The ordinary state is the faint one here: an open lock is dimmed and a closed one stands
    // out. For visibility it is the hidden state that is dimmed.
    if (!row.Locked) {
        LayerRowDim(*lock, 0.45);
    }
    UButton* visibility = context_.Button(id + ".visibility", QStringLiteral("Скрыть / показать слой"),
        [this, generation, index] { Toggle(generation, index, "hidden"); },
        std::string(row.Hidden ? "hidden" : "visible"), "icon", "layerAccessory", AccessoryHeight);
    visibility->setParent(button.get());
    visibility->setFixedWidth(static_cast<int>(AccessoryWidth));
    if (row.Hidden) {
        LayerRowDim(*visibility, 0.4);
    }
    /* Right edges at 4 and 28 from the row's: 4 + 22 + 2 = 28. */
    auto* strip = new QHBoxLayout(button.get());
    strip->setContentsMargins(0, 0, static_cast<int>(VisibilityInset), 0);
    strip->setSpacing(0);
    strip->addStretch(1);
    strip->addWidget(lock, 0, Qt::AlignVCenter);
    strip->addSpacing(static_cast<int>(LockInset - VisibilityInset - AccessoryWidth));
    strip->addWidget(visibility, 0, Qt::AlignVCenter);
    // The caption keeps clear of both: the button reserves from the leftmost accessory to its end.
    button->Accessory = lock;

    // Seen before the button's own handling, also when something already took the event.
    RoutedInput::Add(context_, *button, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [this, generation, index](QEvent& event, RoutedEvent&) {
            // Only notes the keys held at the press; the selection changes later, when the click
            // reaches Press.
            Record(generation, index, static_cast<QMouseEvent&>(event).modifiers());
        },
        HandledEvents::Heard);
    RoutedInput::Add(context_, *button, RoutedKind::KeyDown, RoutedPhase::Preview,
        [this, generation, index, row = button.get()](QEvent& event, RoutedEvent& routed) {
            const auto& key = static_cast<QKeyEvent&>(event);
            const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
            if (!enter && key.key() != Qt::Key_Space) {
                return;
            }
            Record(generation, index, key.modifiers());
            // A button takes only a bare Enter as its click; a row takes Shift and Ctrl with it too.
            if (enter && !routed.Handled && (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
                // Marked before the click, so the button's own key handling does not act on the
                // same Enter. The click may rebuild the rows, and nothing of this row is touched
                // after it.
                routed.Handled = true;
                row->click();
            }
        },
        HandledEvents::Heard);
    // Not leaked: the drag makes itself a child of the button and is deleted with it.
    new LayerRowDrag(context_, *button, row.ElementId, *this);

    // The panel may make a row long after the last refresh, so it is marked at birth;
    // MarkSelection reaches only rows that already exist.
    button->SetSelected(SelectedIds().contains(row.ElementId));
    return button.release();
}

const std::unordered_set<std::string>& LayersList::SelectedIds()
{
    const std::shared_ptr<DocumentSession>& session = engine_.Document();
    const std::shared_ptr<const Json>& document = session->CurrentShared();
    // The cached set holds only while snapshot, selection version and session all agree. The
    // session is compared as well, so a set made for one tab is not reused for another.
    if (selectedDocument_.Is(document) && selectedVersion_ == engine_.SelectionVersion()
        && selectedSession_.lock() == session) {
        return selectedIds_;
    }
    selectedIds_.clear();
    for (const Json& element : engine_.Selection()) {
        selectedIds_.emplace(LayerRowId(element));
    }
    selectedVersion_ = engine_.SelectionVersion();
    selectedSession_ = session;
    selectedDocument_.Take(document);
    return selectedIds_;
}

void LayersList::MarkSelection()
{
    if (!panel_) {
        return;
    }
    const auto [first, end] = panel_->CreatedRange();
    if (first < 0) {
        return;
    }
    const std::unordered_set<std::string>& selected = SelectedIds();
    // The end is exclusive, and the bound by rows_ keeps the lookup of the element id in range.
    for (auto index = static_cast<std::size_t>(first); index < static_cast<std::size_t>(end) && index < rows_.size();
         ++index) {
        if (auto* row = dynamic_cast<UButton*>(panel_->Row(index))) {
            row->SetSelected(selected.contains(rows_[index].ElementId));
        }
    }
}

bool LayersList::RowIsCurrent(std::uint64_t generation, std::size_t index) const
{
    // The generation is checked first, as the index means something only within its own build:
    // after a rebuild, index 2 may be another element.
    if (generation != generation_ || index >= rows_.size()) {
        return false;
    }
    if (ActiveWorkspace() != builtWorkspace_) {
        return false;
    }
    // A tab switch hands the engine the other tab's session before the window refreshes.
    const std::shared_ptr<DocumentSession>& session = engine_.Document();
    if (builtSession_.lock() != session) {
        return false;
    }
    const std::shared_ptr<const Json>& document = session->CurrentShared();
    // Worked out by the same rule as in Refresh, so that "none" matches "none" when there is no
    // document.
    return (document ? session->DocumentID().value_or("") : "none") == documentId_;
}

std::string LayersList::ActiveWorkspace() const
{
    return activeWorkspace_ ? activeWorkspace_() : keyWorkspace_;
}

void LayersList::Run(std::function<void()> action)
{
    // Without the hook the action runs directly and its exceptions reach the caller.
    if (run_) {
        run_(std::move(action));
    } else {
        action();
    }
}

void LayersList::Record(std::uint64_t generation, std::size_t index, Qt::KeyboardModifiers modifiers)
{
    // A press on a row of an earlier build is dropped, or its modifiers would land on whichever
    // row now has that index.
    if (generation == generation_ && index < rows_.size()) {
        rows_[index].Modifiers = modifiers;
    }
}

void LayersList::Press(std::uint64_t generation, std::size_t index)
{
    Run([this, generation, index] {
        if (!RowIsCurrent(generation, index)) {
            return;
        }
        // Taken before applying the input: that may change the document and rebuild the rows.
        const std::string elementId = rows_[index].ElementId;
        // Reading also clears them, so a later click that comes without a recorded press or key
        // counts as a plain one.
        const Qt::KeyboardModifiers modifiers = std::exchange(rows_[index].Modifiers, Qt::KeyboardModifiers());
        // The workspace id wins: "w1" with "d1" gives "w1", no workspace with "d1" gives "d1", and
        // no workspace with "none" gives an empty key.
        const std::string documentKey = !builtWorkspace_.empty() ? builtWorkspace_
            : documentId_ != "none"                               ? documentId_
                                                                  : std::string();
        // Pending input is applied while the earlier selection still stands. From here on the
        // index may be out of date, so only the copied id and modifiers are used.
        if (applyFields_) {
            applyFields_();
        }
        selection_.Select(engine_, documentKey, elementId, modifiers);
    });
}

void LayersList::Toggle(std::uint64_t generation, std::size_t index, const char* flag)
{
    // The flag is kept as a bare pointer, so callers must pass a string that outlives the action;
    // both callers pass literals.
    Run([this, generation, index, flag] {
        if (!RowIsCurrent(generation, index)) {
            return;
        }
        const std::string elementId = rows_[index].ElementId;
        if (applyFields_) {
            applyFields_();
        }
        // The element is looked up again by id, and its flag read from the document as it is now,
        // not from the row, because applying the input may have changed either. If the element has
        // gone, nothing happens.
        for (const Json& element : engine_.Elements()) {
            if (LayerRowId(element) == elementId) {
                // One element, one undo step, whatever else is selected.
                engine_.Flag(flag, !AuthoringValues::Flag(element, flag, false), elementId);
                return;
            }
        }
    });
}

}
