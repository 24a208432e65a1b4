// The data status area, the row scene and the text problems of the label filled with a row.
#include "datapanel/DataStatus.h"

#include "appcore/datapanel/LabelTables.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "rendering/scene/model/Scene.h"
#include "canvas/PaperCanvas.h"
#include "core/services/TamselError.h"
#include "data/TableData.h"
#include "documents/editing/EditableDocument.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "rendering/fitting/TextFit.h"
#include "rendering/scene/model/Scene.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/kit/DesignKit.h"

#include <QHBoxLayout>

#include <chrono>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;

// How long the day of the text problem key is trusted: the canvas asks per element and paint.
constexpr auto DayCheckInterval = std::chrono::seconds(1);
// Lives as long as the program, so IdOf can return a reference even when there is no id.
const std::string NoId;

// The node's "id" text, without a copy; empty when it has none.
const std::string& IdOf(const Orvane::Core::Json& node)
{
    // The returned reference points into the node: it must not outlive the node or a change to its
    // id.
    const auto id = node.find("id");
    return id != node.end() && id->is_string() ? id->get_ref<const std::string&>() : NoId;
}

// Sorts a caught failure by rethrowing it here. True means that the label or row data could not be
// used, which callers turn into an empty result; for anything else they rethrow. The pointer must
// hold an exception.
bool FailsAsBadData(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TamselError&) {
        return true;
    } catch (const InvalidDataError&) {
        return true;
    } catch (const std::invalid_argument&) {
        return true;
    } catch (...) {
        return false;
    }
}

}

// Hooks the problem lookup into the canvas through this object's address, so the object must not
// be moved or copied after construction.
DataStatus::DataStatus(ShellServices& services, LabelTables& tables, std::function<void()> refreshPanel)
    : services_(services), tables_(tables), refreshPanel_(std::move(refreshPanel))
{
    // The window deletes the canvas before its parts, so the canvas never asks a status that has gone.
    services_.Canvas().CanvasTextProblem = [this](const std::string& id) { return CanvasTextProblem(id); };
}

DataStatus::~DataStatus() = default;

// Repeated calls return the same widget. Until the first call the other methods find no area or
// message and do nothing, so a refresh may come before it.
QWidget* DataStatus::Build()
{
    if (area_) {
        return area_;
    }
    area_ = new QWidget;
    area_->setObjectName(QStringLiteral("editor.status.data"));
    areaLayout_ = new QHBoxLayout(area_);
    areaLayout_->setContentsMargins(0, 0, 0, 0);
    areaLayout_->setSpacing(10);
    areaLayout_->setAlignment(Qt::AlignCenter);
    area_->hide();
    message_ = services_.Context().Ziver("editor.status.data.message", QString(), "secondary", std::nullopt, "caption");
    message_->hide();
    // Last in the area: the stepper goes in front of it.
    areaLayout_->addWidget(message_);
    return area_;
}

// Before Build there is nowhere to show the text, and the message is dropped. Otherwise it shows
// for MessageTime and is then hidden and emptied.
void DataStatus::ShowDataMessage(const std::string& text)
{
    if (!message_) {
        return;
    }
    message_->SetText(QString::fromStdString(text));
    message_->show();
    messageTimer_ = UiDispatcher::Application().After(MessageTime, UiPriority::Normal, services_.Context(),
        &services_.Window(), [this] {
            message_->hide();
            message_->SetText(QString());
        });
    // The area may have been hidden, as it is when no row stepper is needed.
    area_->show();
}

// Asks isHidden rather than isVisible, so a message still counts while the window around it is not
// on screen.
QString DataStatus::Message() const
{
    return message_ && !message_->isHidden() ? message_->Text() : QString();
}

// The stepper needs a label that uses at least one column and a table to step through. The row and
// count are remembered for Step, which has no table of its own.
void DataStatus::RefreshDataStatus(const DocumentPtr& document, const TableData* table, std::int32_t row)
{
    if (!area_) {
        return;
    }
    if (document && table != nullptr && !LabelTables::ColumnsUsed(document.get()).empty()) {
        stepRow_ = row;
        stepCount_ = static_cast<std::int32_t>(table->Rows().size());
        // Kept, not rebuilt: a step refreshes the panel from inside its button's press.
        if (!stepper_) {
            BuildStepper();
        }
        // Rows count from 0 and are shown from 1: row 0 of 12 reads "Строка 1 из 12".
        position_->SetText(stepCount_ > 0 ? QStringLiteral("Строка %1 из %2").arg(row + 1).arg(stepCount_)
                                          : QStringLiteral("Таблица пуста"));
        stepper_->show();
        area_->show();
    } else {
        if (stepper_) {
            stepper_->hide();
        }
        // Without the stepper the area stays for a message that is still showing, and otherwise
        // goes away.
        area_->setVisible(!message_->isHidden());
    }
}

// Called once, on the first refresh that needs it. Both buttons use the same chevron, mirrored for
// the previous row.
void DataStatus::BuildStepper()
{
    UiContext& context = services_.Context();
    auto* previous = context.Button("editor.status.data.previous", QStringLiteral("Предыдущая строка"),
        [this] { Step(-1); }, "chevron-right", "icon", "", 20);
    previous->MirrorIcon = true;
    previous->setToolTip(QStringLiteral("Предыдущая строка"));
    auto* next = context.Button("editor.status.data.next", QStringLiteral("Следующая строка"), [this] { Step(1); },
        "chevron-right", "icon", "", 20);
    next->setToolTip(QStringLiteral("Следующая строка"));
    for (UButton* button : {previous, next}) {
        button->setFixedSize(20, 20);
    }
    position_ = new DesignKit::TokenText(context, "TextMuted", QString(), 12);
    position_->setObjectName(QStringLiteral("editor.status.data.position"));
    stepper_ = new QWidget;
    auto* stack = new QHBoxLayout(stepper_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(previous);
    stack->addWidget(position_);
    stack->addWidget(next);
    // Index 0 puts it before the message, which Build has already added.
    areaLayout_->insertWidget(0, stepper_);
}

// An empty table stops here, which also keeps the remainder below from dividing by zero.
void DataStatus::Step(std::int32_t delta)
{
    const DocumentPtr& document = services_.Author().Document()->CurrentShared();
    if (!document || stepCount_ <= 0) {
        return;
    }
    // Steps wrap around. The count is added first because a C++ remainder keeps the sign: with 5
    // rows, back from row 0 is (-1 + 0 + 5) % 5 = 4, and forward from row 4 is (1 + 4 + 5) % 5 =
    // 0.
    tables_.SetCurrentRow(document->value("id", std::string()), (delta + stepRow_ + stepCount_) % stepCount_);
    refreshPanel_();
}

// Builds the label filled with the given row, unless the same one is already shown. When a label,
// a source, a table row or a used column is missing, the row scene is taken off and its key
// emptied, so the next usable input builds again.
void DataStatus::RefreshRowScene(const DocumentPtr& document, const Json* source, const TableData* table, std::int32_t row)
{
    if (!document || source == nullptr || table == nullptr || table->Rows().empty()
        || LabelTables::ColumnsUsed(document.get()).empty()) {
        SetRowScene(nullptr, std::string());
        return;
    }
    const auto& session = *services_.Author().Document();
    // Holds what the scene depends on: label id, version, load generation, joined table version
    // and row. "a|5|2|v|0" and "a|5|2|v|1" differ in the row alone.
    std::string key = document->value("id", std::string()) + "|" + std::to_string(session.Version()) + "|"
        + std::to_string(session.LoadGeneration()) + "|" + tables_.JoinedVersion(*source) + "|" + std::to_string(row);
    if (key == rowSceneKey_) {
        return;
    }
    RowScenes::Shown shown;
    try {
        // Let go of the last row's documents first, so that it is rewritten for this row rather than copied.
        rowDocument_.reset();
        rowBuilt_.reset();
        shown = rowScenes_.Build(document, *table, row, services_.Author().Shaper().get());
        rowDocument_ = std::move(shown.Document);
        rowBuilt_ = std::move(shown.Built);
    } catch (...) {
        if (!FailsAsBadData(std::current_exception())) {
            throw;
        }
        // Bad data leaves no scene, but the key is still stored below, so the same row is not
        // built again at each refresh. An edit, a new table version or another row changes the key
        // and tries again.
        shown = {};
    }
    SetRowScene(std::move(shown.LabelScene), std::move(key), std::move(shown.ChangedSinceLast));
}

// Hands the scene to the canvas and keeps what the text check reuses. A null scene also drops the
// row's documents, so CanvasTextProblem goes back to the label itself.
void DataStatus::SetRowScene(
    std::unique_ptr<Scene> scene, std::string key, std::optional<std::vector<std::string>> changedSinceLast)
{
    if (!scene) {
        rowDocument_.reset();
        rowBuilt_.reset();
    }
    // Taken before the scene is moved to the canvas below.
    rowSpans_ = scene ? scene->Spans() : nullptr;
    rowGlyphs_ = scene ? scene->Glyphs() : nullptr;
    // Collects the ids changed by each row since the last text check: if one step changes a and
    // the next b, the set holds both. If a link is missing, such as no earlier scene or unknown
    // changes, the set is dropped, and being unset it forces a full check.
    if (rowSceneShown_ && scene && changedSinceLast && rowChangedSinceProblems_) {
        rowChangedSinceProblems_->insert(changedSinceLast->begin(), changedSinceLast->end());
    } else {
        rowChangedSinceProblems_.reset();
    }
    rowSceneKey_ = std::move(key);
    rowSceneShown_ = scene != nullptr;
    services_.Canvas().SetRowScene(std::move(scene), std::move(changedSinceLast));
}

// Makes the next refresh build and the next lookup measure everything again. The scene on the
// canvas stays until then. An emptied key cannot match a real one, which contains "|".
void DataStatus::ForgetRowScene()
{
    rowSceneKey_.clear();
    textProblemKey_.reset();
    rowChangedSinceProblems_.reset();
}

// Keeps the counters' numbers in two forms: by id for filling the texts, and as one string for the
// problem key. The commas keep 1 and 12 ("1,12,") apart from 11 and 2 ("11,2,"). Has to run again
// when a counter moves, or the check keeps using the old number.
void DataStatus::NoteShownCounters(const DocumentPtr& document)
{
    countersShown_.clear();
    counterNumbers_.clear();
    if (!document || !document->contains("variables") || !(*document)["variables"].is_array()) {
        return;
    }
    const FieldCounterStore store(services_.ProfileFolder() + "/field-counters.json");
    for (const Json& variable : (*document)["variables"]) {
        if (variable.is_object() && variable.value("kind", std::string()) == "counter") {
            const std::int64_t shown = store.Shown(variable);
            counterNumbers_[variable.value("id", std::string())] = shown;
            countersShown_ += std::to_string(shown) + ",";
        }
    }
}

// Answers from the stored problems and measures only when the key no longer fits. It then checks
// the elements changed by a row step, those changed by the last edit, or the whole document. A
// nullopt means no open label or no problem found.
std::optional<std::string> DataStatus::CanvasTextProblem(const std::string& elementId)
{
    const auto& session = *services_.Author().Document();
    if (!session.CurrentShared()) {
        return std::nullopt;
    }
    // With a row shown its filled document is checked, since the row's values decide what fits.
    const bool rowShown = rowSceneShown_ && rowDocument_;
    const DocumentPtr& document = rowShown ? rowDocument_ : session.CurrentShared();
    const std::string& documentId = IdOf(*document);
    // The day and the counters' numbers too: a month name or a counter that grows changes the fit
    // without any edit.
    const std::int64_t day = Today();
    // The row scene is left out here on purpose: when nothing but that differs, the collected row
    // changes are enough.
    const bool sameLabel = textProblemKey_ && textProblemKey_->DocumentId == documentId
        && textProblemKey_->Version == session.Version() && textProblemKey_->RowShown == rowShown
        && textProblemKey_->Day == day && textProblemKey_->Counters == countersShown_;
    if (!sameLabel || textProblemKey_->RowScene != rowSceneKey_) {
        if (sameLabel && rowShown && rowChangedSinceProblems_) {
            // Another row of the same label: the texts it does not change fit as they did.
            for (const std::string& changed : *rowChangedSinceProblems_) {
                // Erased first because ComputeTextProblems only adds, and a text that fits now
                // would keep its old problem.
                textProblems_.erase(changed);
            }
            const SomeElements changed = OnlyElements(document, *rowChangedSinceProblems_);
            ComputeTextProblems(changed.Document, changed.Positions);
        } else if (const std::optional<std::set<std::string>> stepped = ChangedByLastStep(documentId, rowShown, day)) {
            // The same narrowing for an edit without a row: elements the step did not touch keep
            // their answers.
            for (const std::string& changed : *stepped) {
                textProblems_.erase(changed);
            }
            const SomeElements changed = OnlyElements(document, *stepped);
            ComputeTextProblems(changed.Document, changed.Positions);
        } else {
            textProblems_.clear();
            ComputeTextProblems(document);
        }
        textProblemKey_ = TextProblemKey {.DocumentId = documentId,
            .Version = session.Version(),
            .RowShown = rowShown,
            .Day = day,
            .Counters = countersShown_,
            .RowScene = rowSceneKey_};
        // An empty set means "nothing changed since this check" and lets SetRowScene start
        // collecting; an unset one means "unknown".
        rowChangedSinceProblems_.emplace();
    }
    const auto found = textProblems_.find(elementId);
    return found == textProblems_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// Gives the ids touched by the last edit when the stored problems are exactly one version behind
// and all else in the key is equal. Problems from version 7 can be carried to 8 but not to 9,
// since StepChanges covers a single step. With a row shown it declines.
std::optional<std::set<std::string>> DataStatus::ChangedByLastStep(const std::string& documentId, bool rowShown, std::int64_t day) const
{
    const EditableDocument& session = *services_.Author().Document();
    if (rowShown || !session.StepChanges() || session.Version() == 0 || !textProblemKey_
        || textProblemKey_->DocumentId != documentId || textProblemKey_->Version + 1 != session.Version()
        || textProblemKey_->RowShown || textProblemKey_->Day != day || textProblemKey_->Counters != countersShown_
        || textProblemKey_->RowScene != rowSceneKey_) {
        return std::nullopt;
    }
    const Json& elements = session.CurrentShared()->at("elements");
    std::set<std::string> ids;
    // The positions index the current elements without a bounds check, so StepChanges must belong
    // to this version of the document.
    for (const std::size_t position : *session.StepChanges()) {
        ids.insert(elements[position].value("id", std::string()));
    }
    return ids;
}

// Copies the document with just the given elements. The variables and label settings stay, because
// resolving and fitting need them. The positions lead back to the full document: from a, b, c with
// the id c come one element and the position 2.
DataStatus::SomeElements DataStatus::OnlyElements(const DocumentPtr& document, const std::set<std::string>& ids)
{
    std::vector<std::size_t> positions;
    auto only = std::make_shared<Json>(Json::object());
    for (const auto& [name, value] : document->items()) {
        if (name != "elements") {
            (*only)[name] = value;
        }
    }
    // Set even when nothing matches, so the reader of "elements" finds an array.
    Json& elements = (*only)["elements"] = Json::array();
    const auto all = document->find("elements");
    if (all != document->end() && all->is_array()) {
        for (std::size_t position = 0; position < all->size(); ++position) {
            const Json& element = (*all)[position];
            if (element.is_object() && ids.contains(IdOf(element))) {
                elements.push_back(element);
                positions.push_back(position);
            }
        }
    }
    return {std::move(only), std::move(positions)};
}

// Lends the glyphs the row scene has already laid out for an element, or nullopt when it has to be
// measured again. The span points into rowGlyphs_ and is good until the row scene changes. The
// first check makes sure that the spans were made from rowBuilt_ and not from another document.
std::optional<std::span<const GlyphRecord>> DataStatus::RowSceneLetters(const Json& element, std::size_t position) const
{
    if (!rowSceneShown_ || !rowBuilt_ || !rowSpans_ || !rowGlyphs_ || rowSpans_->Source.lock() != rowBuilt_) {
        return std::nullopt;
    }
    const Json& built = rowBuilt_->at("elements");
    // The position alone is not enough: resolving or fitting may have changed the element, and
    // then the old glyphs no longer describe it.
    if (position >= built.size() || position >= rowSpans_->Elements.size() || built[position] != element) {
        return std::nullopt;
    }
    const SceneRecordRange& range = rowSpans_->Elements[position].Glyphs;
    if (range.End > rowGlyphs_->size() || range.Begin > range.End) {
        return std::nullopt;
    }
    // Begin is included and End is not: 10 to 14 gives four glyphs, starting with the one at 10.
    return std::span<const GlyphRecord>(rowGlyphs_->data() + range.Begin, range.End - range.Begin);
}

// The steady clock times the interval, so setting the system clock does not stretch it; the day
// itself comes from the print clock.
std::int64_t DataStatus::Today()
{
    const auto now = std::chrono::steady_clock::now();
    if (now >= dayCheckedUntil_) {
        day_ = std::chrono::floor<std::chrono::days>(PrintClock::Now()).time_since_epoch().count();
        dayCheckedUntil_ = now + DayCheckInterval;
    }
    return day_;
}

// Adds problems to textProblems_ without removing old ones, so callers erase first. Empty
// positions mean that the document is whole and indexes match; a partial document passes one
// position for each element. If nothing was picked, both are empty and the loop does not run.
void DataStatus::ComputeTextProblems(const DocumentPtr& document, const std::vector<std::size_t>& positions)
{
    TextShaper* shaper = services_.Author().Shaper().get();
    try {
        const DocumentPtr resolved = DocumentFields::Resolve(document, PrintClock::Now(), [this](const Json& counter) {
            const auto found = counterNumbers_.find(counter.value("id", std::string()));
            // A counter that NoteShownCounters did not record is measured with its start number.
            return found == counterNumbers_.end() ? DocumentFields::Start(counter) : found->second;
        });
        // Automatic texts grow before fixed ones are shrunk, and the checks below see the result
        // of both.
        const DocumentPtr fitted = TextFit::ShrinkFixed(TextFit::GrowAuto(resolved, shaper), shaper);
        const Json& label = fitted->at("ziver");
        textsMeasured_ = 0;
        textsLaidOut_ = 0;
        const Json& elements = fitted->at("elements");
        for (std::size_t index = 0; index < elements.size(); ++index) {
            const Json& element = elements[index];
            const std::string id = element.value("id", std::string());
            textsMeasured_ += TextFit::Shown(element) ? 1 : 0;
            // The row scene laid most of them out already, from the same element.
            const auto laidOut = RowSceneLetters(element, positions.empty() ? index : positions[index]);
            // Counts the shown texts for which the row scene had no usable glyphs.
            textsLaidOut_ += TextFit::Shown(element) && !laidOut ? 1 : 0;
            // An element gets one problem at most, and being cut comes before passing the edge.
            // Both tests use the borrowed glyphs when there are some and the shaper otherwise.
            if (laidOut ? TextFit::Cut(element, *laidOut) : TextFit::Cut(element, *shaper)) {
                textProblems_[id] = TextFit::CutHint(element);
            } else if (laidOut ? TextFit::PastEdge(element, label, *laidOut) : TextFit::PastEdge(element, label, *shaper)) {
                textProblems_[id] = "Текст выходит за край этикетки — часть не напечатается";
            }
        }
    } catch (...) {
        // What was found stays; the key keeps the same inputs from being tried again.
        if (!FailsAsBadData(std::current_exception())) {
            throw;
        }
    }
}

}
