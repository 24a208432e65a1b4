// Opening the print window, adopting jobs and targets, and the choices that change them.
#include "appcore/printwindow/PrintWindowState.h"

#include "appcore/printwindow/OutputMedium.h"
#include "core/services/TamselError.h"
#include "print/profiles/KnownPrinterModels.h"

#include <algorithm>

namespace Tamsel::PrintWindowRules {
namespace {

using Orvane::Core::Json;

// The first match in list order wins. The result is a copy, so it stays usable after the list is
// moved or replaced.
std::optional<PrintTarget> ByQueue(const std::vector<PrintTarget>& targets, const std::string& queue)
{
    const auto found = std::find_if(
        targets.begin(), targets.end(), [&queue](const PrintTarget& target) { return target.Queue() == queue; });
    return found == targets.end() ? std::nullopt : std::optional<PrintTarget>(*found);
}

std::optional<std::string> DocumentText(const Json& object, const char* key)
{
    const auto found = object.is_object() ? object.find(key) : object.end();
    return object.is_object() && found != object.end() && found->is_string()
        ? std::optional<std::string>(found->get<std::string>())
        : std::nullopt;
}

// Points into the given root, so it must not be used once that root has been moved or changed;
// null when there is no "last".
const Json* LastJobNode(const Json& root)
{
    const auto last = root.is_object() ? root.find("last") : root.end();
    return root.is_object() && last != root.end() ? &*last : nullptr;
}

// The first source that yields a target wins: the document's preferred queue (labels only), the
// remembered printer, the printer of the last job, the system default, then the first in the list.
// A queue name that is not in the list falls through to the next source.
std::optional<PrintTarget> InitialTarget(const PrintWindowInput& input, const PrintWindowOpening& opening,
    const PrintWindowJob& last)
{
    const auto& targets = opening.targets;
    if (!opening.sheetMode) {
        if (const auto preferred = DocumentText(input.Doc, "preferredPrinter")) {
            if (auto target = ByQueue(targets, *preferred)) {
                return target;
            }
        }
    }
    // Taken as handed over, without looking it up in the list.
    if (opening.remembered) {
        return opening.remembered;
    }
    if (auto target = ByQueue(targets, last.printer)) {
        return target;
    }
    const auto systemDefault = std::find_if(
        targets.begin(), targets.end(), [](const PrintTarget& target) { return target.Printer().IsDefault(); });
    if (systemDefault != targets.end()) {
        return *systemDefault;
    }
    return targets.empty() ? std::nullopt : std::optional<PrintTarget>(targets.front());
}

// Two missing targets do not count as the same, so `remember` stays off when no printer is chosen.
bool SameQueue(const std::optional<PrintTarget>& a, const std::optional<PrintTarget>& b)
{
    return a && b && a->Queue() == b->Queue();
}

std::int32_t RunPositions(const PrintWindowInput& input)
{
    return static_cast<std::int32_t>(input.ZiverRows.size());
}

}

// Adopt reads the sheet mode, opening medium and label size from the state, so these are filled in
// before it is called.
PrintWindowState Open(const PrintWindowInput& input, PrintWindowOpening opening)
{
    PrintWindowState state;
    state.sheetMode = opening.sheetMode;
    state.openingMedium = opening.openingMedium;
    state.medium = opening.openingMedium;
    state.remembered = opening.remembered;
    state.sheetTemplateExists = opening.sheetTemplateExists;
    state.labelSize = ZiverSizeOf(input.Doc);
    for (const std::int32_t row : input.ZiverRows) {
        // Numbers the distinct rows from 1 in order of first appearance; a repeated row keeps its
        // first number. Rows 5, 5, 2 give 5 the place 1 and 2 the place 2.
        state.rowPlaces.try_emplace(row, static_cast<std::int32_t>(state.rowPlaces.size()) + 1);
    }

    const Json* lastNode = LastJobNode(opening.presetsRoot);
    const PrintWindowJob last = PrintWindowJob::Read(lastNode);
    std::optional<PrintTarget> target = InitialTarget(input, opening, last);
    // The node is tested as well as read, because Read turns a missing "last" into a job whose
    // range ends at 1, while DefaultsFor covers the whole run and takes the printer's speed and
    // density.
    PrintWindowJob job = !opening.sheetMode && lastNode != nullptr && lastNode->is_object()
        ? last.WithoutLayout()
        : DefaultsFor(target ? &*target : nullptr, state.labelSize, RunPositions(input));
    // Moved only now: lastNode points into the presets root, and InitialTarget searches the target
    // list.
    state.presetsRoot = std::move(opening.presetsRoot);
    state.targets = std::move(opening.targets);
    Adopt(state, input, std::move(job), std::move(target));
    state.remember = SameQueue(state.target, state.remembered);
    return state;
}

// A saved profile wins whatever the printer's kind; without one, only direct printers get their
// model's default. None means that callers use speed 1 and density 8.
std::optional<Orvane::Print::ZiverPrinterProfile> TargetProfile(const PrintTarget* target, ZiverSize label)
{
    if (target == nullptr) {
        return std::nullopt;
    }
    if (target->Saved()) {
        return target->Saved();
    }
    if (!target->Direct()) {
        return std::nullopt;
    }
    try {
        return Orvane::Print::KnownPrinterModels::DefaultProfile(target->Printer(), label.WidthMm, label.HeightMm);
    } catch (const TamselError&) {
        // A label size the model's profile does not take: no profile to take values from.
        return std::nullopt;
    }
}

// The range end may be 0 for an empty run; Adopt then raises it to 1. Layout fields keep their
// plain defaults.
PrintWindowJob DefaultsFor(const PrintTarget* target, ZiverSize label, std::int32_t positions)
{
    const auto profile = TargetProfile(target, label);
    PrintWindowJob job;
    job.printer = target != nullptr ? target->Queue() : std::string();
    job.speed = profile ? profile->SpeedIps() : 1;
    job.density = profile ? profile->Density() : 8;
    job.to = positions;
    return job;
}

// Open, ChoosePrinter and ChoosePreset all pass through here, so the job and target in the state
// always change together. Afterwards the job's printer is the target's queue, or empty without
// one, and 1 <= from <= to holds.
void Adopt(PrintWindowState& state, const PrintWindowInput& input, PrintWindowJob job, std::optional<PrintTarget> target)
{
    const PrintTarget* chosen = target ? &*target : nullptr;
    if (!state.sheetMode) {
        // Choosing an office printer switches to A4, and leaving it brings back the opening
        // medium. In sheet mode the medium never follows the printer.
        state.medium = chosen != nullptr && chosen->Office() ? OutputMedium::A4 : state.openingMedium;
    }
    job.printer = chosen != nullptr ? chosen->Queue() : std::string();
    const auto profile = TargetProfile(chosen, state.labelSize);
    // A profile exists only for a non-null target, so `chosen` can be dereferenced here.
    const bool tooFast = profile && job.speed > Orvane::Print::KnownPrinterModels::MaxSpeed(chosen->Printer());
    // A speed above the model's limit takes the profile's speed, not the limit itself. Without a
    // profile no upper limit is applied.
    if (job.speed <= 0 || tooFast) {
        job.speed = profile ? profile->SpeedIps() : 1;
    }
    if (job.density < 0 || job.density > 15) {
        job.density = profile ? profile->Density() : 8;
    }
    const std::int32_t positions = RunPositions(input);
    // A range end of 0 or less means the whole run. With 10 positions, 0 and 25 both become 10,
    // and a start of 12 is then pulled back to 10. The end is settled first because the start is
    // limited by it. For an empty run, max(1, 0) keeps the clamp's bounds in order and gives the
    // range 1 to 1.
    if (job.to <= 0) {
        job.to = positions;
    }
    job.to = std::clamp(job.to, 1, std::max(1, positions));
    job.from = job.from <= 0 ? 1 : std::min(job.from, job.to);
    // A preset may ask for selected rows in a run where none are selected.
    if (job.pages == "selected" && input.SelectedRows.empty()) {
        job.pages = "all";
    }
    // Stored last, because `chosen` points into the local target until this point.
    state.job = std::move(job);
    state.target = std::move(target);
}

void ChoosePrinter(PrintWindowState& state, const PrintWindowInput& input, const std::string& queue)
{
    PrintWindowJob job = state.job;
    // Both values are marked as not set, so that Adopt fills in those of the new printer instead
    // of carrying over the old one's.
    job.speed = 0;
    job.density = -1;
    // A queue that is not in the list leaves the window without a target and with an empty printer
    // name.
    Adopt(state, input, std::move(job), ByQueue(state.targets, queue));
    state.remember = SameQueue(state.target, state.remembered);
    state.saveQuality = false;
    StartCheck(state);
}

// Unknown keys and vanished presets return false before the state is touched. A named preset keeps
// its layout fields, while the last job is stripped of them.
bool ChoosePreset(PrintWindowState& state, const PrintWindowInput& input, const std::string& key)
{
    PrintWindowJob job;
    if (key == DefaultPreset) {
        job = DefaultsFor(state.target ? &*state.target : nullptr, state.labelSize, RunPositions(input));
    } else if (key == LastPreset) {
        // Without a stored last job this gives plain defaults, whose unset speed and density Adopt
        // then fills in.
        job = PrintWindowJob::Read(LastJobNode(state.presetsRoot)).WithoutLayout();
    } else if (key.starts_with(PresetPrefix)) {
        const auto presets = state.presetsRoot.find("presets");
        const std::string name = key.substr(std::string_view(PresetPrefix).size());
        if (presets == state.presetsRoot.end() || !presets->is_object() || !presets->contains(name)) {
            return false;
        }
        job = PrintWindowJob::Read(presets->at(name));
    } else {
        return false;
    }
    // The default preset stays on the current printer. The others bring their own, and if that is
    // no longer in the list the current one is kept; Adopt then rewrites the job's printer to
    // match.
    std::optional<PrintTarget> target = key == DefaultPreset ? state.target : ByQueue(state.targets, job.printer);
    if (!target) {
        target = state.target;
    }
    state.presetKey = key;
    Adopt(state, input, std::move(job), std::move(target));
    state.remember = SameQueue(state.target, state.remembered);
    StartCheck(state);
    return true;
}

// A refusal leaves the choice and the preview position as they were.
bool ChoosePages(PrintWindowState& state, const PrintWindowInput& input, const std::string& pages)
{
    if (pages == "selected" && (input.SelectedRows.empty() || input.Express || state.sheetMode)) {
        return false;
    }
    state.job.pages = pages;
    // The old index might lie beyond the end of the new set of pages.
    state.previewIndex = 0;
    return true;
}

// Until CheckAnswered accepts an answer, the printer counts as neither checked nor reachable.
void StartCheck(PrintWindowState& state)
{
    state.checkDone = false;
    state.reachable = false;
}

bool CheckAnswered(PrintWindowState& state, const std::string& queue, const std::optional<std::string>& problem)
{
    // The user may have switched printers while the check ran. If A was asked and B is now chosen,
    // the answer for A is dropped and the check of B stays open.
    if (!state.target || state.target->Queue() != queue) {
        return false;
    }
    state.checkDone = true;
    state.reachable = !problem;
    return true;
}

// Builds a separate target for delivery and leaves the one in the state unchanged. Only direct
// printers carry the job's speed and density, in that order.
std::optional<PrintTarget> JobTarget(const PrintWindowState& state, const std::string& turn)
{
    if (!state.target) {
        return std::nullopt;
    }
    PrintTarget::Fields fields = state.target->Values();
    fields.Turn = turn;
    fields.JobQuality = state.target->Direct()
        ? std::optional<PrintTarget::JobQualityOverride>(std::pair(state.job.speed, state.job.density))
        : std::nullopt;
    return PrintTarget(std::move(fields));
}

// Compares the window's `remember` flag with what is stored. With A remembered and B chosen, a set
// flag disagrees and a cleared one does not.
bool RememberDisagrees(const PrintWindowState& state, const std::optional<std::string>& rememberedQueue)
{
    if (!state.target) {
        return false;
    }
    const bool remembered = rememberedQueue && *rememberedQueue == state.target->Queue();
    return state.remember != remembered;
}

// Copies the saved profile and replaces only its speed and density, so its other values survive. A
// target without a saved profile gives none, even when saving was asked for.
std::optional<Orvane::Print::ZiverPrinterProfile> QualityToSave(const PrintWindowState& state)
{
    if (!state.saveQuality || !state.target || !state.target->Saved()) {
        return std::nullopt;
    }
    Orvane::Print::ZiverPrinterProfile::Fields fields = state.target->Saved()->Values();
    fields.SpeedIps = state.job.speed;
    fields.Density = state.job.density;
    return Orvane::Print::ZiverPrinterProfile(std::move(fields));
}

}
