// The on-screen element picker: candidates under the pointer, presses and releases, and the end of
// every pick with its reason.
#include "appearance/elements/UiBinding.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiDispatcher.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

namespace Tamsel {
namespace {

// Runs one pick at a time, from the token StartPicker hands out to the reason EndPicker gives for
// its end. While it runs, hovering and cycling set the candidates and the index in picker_;
// confirming, a press with its release, or an accessibility request settles the target. Each of
// these copies what it needs, calls EndPicker, and only then lets Report announce the choice,
// because handlers of the end may start another pick or change the profile. A token of 0 means
// that no pick is running.
constexpr auto PressExpiry = std::chrono::milliseconds(750);

constexpr std::array<std::string_view, 19> ActionsWhilePicking = {"appearance-actions.cancel",
    "appearance.pick.hovered", "appearance.pick.repeat", "appearance.toolbar.pin", "appearance.toolbar.theme",
    "appearance.toolbar.theme.dark", "appearance.toolbar.enable", "appearance.toolbar.cancel",
    "appearance.catalogue.live", "appearance.catalogue.more", "appearance.catalogue.group",
    "appearance.catalogue.groups", "appearance.catalogue.family", "appearance.catalogue.window",
    "appearance.catalogue.treeMode", "appearance.catalogue.elements", "appearance.catalogue.navigation",
    "appearance.catalogue.expandSelected", "appearance.context.background"};

bool ActionAllowedWhilePicking(const std::string& id)
{
    // The list holds whole ids; the two prefixes admit ids with a varying tail, and their closing
    // dot matters: "appearance.catalogue.target.x" passes, "appearance.catalogue.targets" does
    // not.
    return std::find(ActionsWhilePicking.begin(), ActionsWhilePicking.end(), id) != ActionsWhilePicking.end()
        || id.starts_with("appearance.catalogue.target.") || id.starts_with("appearance.groups.member.");
}

void AppendOnce(std::vector<std::string>& ids, const std::string& id)
{
    // Keeps the first position of a repeated id, so the front of a filtered list stays the front
    // of the input.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(id);
    }
}

}

std::int64_t InterfaceStyles::StartPicker()
{
    // A new pick replaces a running one, as the user cancelling it would; when a handler of that
    // end started a pick itself, that one is the new pick.
    if (PickerRunning()) {
        EndPicker("explicit-cancel");
        if (PickerRunning()) {
            return picker_.token;
        }
    }
    // Counted from lastToken because EndPicker sets token to 0. After pick 4 ends the next is 5,
    // so a release or timer still holding 4 matches nothing.
    picker_.token = picker_.lastToken + 1;
    picker_.lastToken = picker_.token;
    return picker_.token;
}

bool InterfaceStyles::PickerProtectedWindow(const std::string& windowId)
{
    return windowId == "appearance" || windowId.starts_with("appearance-");
}

bool InterfaceStyles::PickerProtectedTarget(const std::string& id) const
{
    // A catalogued element is judged by its window alone, whatever its id looks like; only an id
    // without an entry is judged by its text.
    if (const UiDescriptor* entry = CatalogueEntry(id)) {
        return PickerProtectedWindow(entry->Window);
    }
    return id.size() > 10 && (id.starts_with("appearance.") || id.starts_with("appearance-"));
}

bool InterfaceStyles::PickerTargetAllowed(const std::string& id) const
{
    if (PickerProtectedTarget(id)) {
        return false;
    }
    // Asked again at every stage of a pick, since a binding that was live at the preview may be
    // gone by the confirmation.
    const UiBinding* binding = Find(id);
    return binding && binding->Live();
}

bool InterfaceStyles::PickerActionAllowed(const std::string& actionId) const
{
    if (!PickerRunning()) {
        return true;
    }
    const UiDescriptor* entry = CatalogueEntry(actionId);
    // An element styled through an owner is judged by the owner's id, so parts of an allowed
    // control work without being listed themselves.
    const std::string& id = entry && entry->StyleOwner ? *entry->StyleOwner : actionId;
    return ActionAllowedWhilePicking(id);
}

std::vector<std::string> InterfaceStyles::AllowedOnly(const std::vector<std::string>& ids) const
{
    std::vector<std::string> allowed;
    for (const std::string& id : ids) {
        if (PickerTargetAllowed(id)) {
            AppendOnce(allowed, id);
        }
    }
    return allowed;
}

void InterfaceStyles::PreviewPicker(const std::vector<std::string>& ids)
{
    if (!PickerRunning()) {
        return;
    }
    std::vector<std::string> candidates = AllowedOnly(ids);
    // An unchanged list keeps the index, so moving the pointer within the same elements does not
    // undo the user's cycling.
    if (candidates == picker_.candidates) {
        return;
    }
    picker_.candidates = std::move(candidates);
    // The old index could lie past the end of the new list.
    picker_.index = 0;
    if (PickerPreview) {
        PickerPreview(picker_.candidates, 0);
    }
}

void InterfaceStyles::CyclePickerCandidate(bool backwards)
{
    if (!PickerRunning() || picker_.candidates.empty()) {
        return;
    }
    const std::size_t n = picker_.candidates.size();
    // The index is unsigned, so n is added before stepping back: with three candidates, 0 goes
    // back to (0 + 3 - 1) % 3 = 2. The empty list was turned away above, which keeps the modulo
    // from dividing by zero.
    picker_.index = backwards ? (picker_.index + n - 1) % n : (picker_.index + 1) % n;
    if (PickerPreview) {
        PickerPreview(picker_.candidates, picker_.index);
    }
}

bool InterfaceStyles::ConfirmPicker()
{
    if (!PickerRunning()) {
        return false;
    }
    std::string target;
    std::vector<std::string> report;
    // The chosen id leads the report and the others keep their order: a, b, c with index 1 gives
    // b, a, c. Without candidates the target stays empty and the pick ends as "missing-target".
    if (picker_.index < picker_.candidates.size()) {
        target = picker_.candidates[picker_.index];
        report.push_back(target);
        for (std::size_t i = 0; i < picker_.candidates.size(); ++i) {
            if (i != picker_.index) {
                report.push_back(picker_.candidates[i]);
            }
        }
    }
    // Copied before EndPicker clears the picker; Report compares them with the state its handlers
    // leave behind.
    const std::int64_t token = picker_.token;
    const std::int64_t epoch = epoch_;
    const bool live = !target.empty() && PickerTargetAllowed(target);
    EndPicker(live ? "selected" : "missing-target");
    return live && Report(token, epoch, target, AllowedOnly(report));
}

bool InterfaceStyles::Report(std::int64_t token, std::int64_t epoch, const std::string& target, std::vector<std::string> ids)
{
    // lastToken also reveals a pick that a handler both started and finished: token 4 is refused
    // once lastToken is 5, although nothing is running. The epoch does the same for a save or
    // discard.
    if (picker_.lastToken != token || PickerRunning() || epoch_ != epoch || !PickerTargetAllowed(target)) {
        return false;
    }
    if (PickerSelected) {
        PickerSelected(ids);
    }
    return true;
}

void InterfaceStyles::Press(std::int64_t token, int pointer, const std::vector<std::string>& ids)
{
    // Without a pick picker_.token is 0 as well, so equality alone would accept a press carrying
    // 0.
    if (token == 0 || token != picker_.token) {
        return;
    }
    // A press wholly on protected elements is not recorded. The emptiness test is needed because
    // all_of is true for an empty list; a press on nothing is recorded and its release ends the
    // pick as "missing-target".
    if (!ids.empty() && std::all_of(ids.begin(), ids.end(), [this](const std::string& id) { return PickerProtectedTarget(id); })) {
        return;
    }
    picker_.pressed = true;
    picker_.pressedPointer = pointer;
    picker_.pressCandidates = AllowedOnly(ids);
    const std::int64_t epoch = epoch_;
    // A release must follow before this timer fires, or the pick ends as "missing-release". The
    // captured token and epoch keep a late timer from ending a newer pick.
    picker_.expiry = dispatcher_.After(PressExpiry, UiPriority::Normal, [this, token, epoch] { ExpirePicker(token, epoch); });
}

void InterfaceStyles::ExpirePicker(std::int64_t token, std::int64_t epoch)
{
    if (token == picker_.token && token != 0 && epoch == epoch_) {
        EndPicker("missing-release");
    }
}

bool InterfaceStyles::Release(std::int64_t token, int pointer, const std::vector<std::string>& ids)
{
    if (!PickerRunning() || token != picker_.token) {
        return false;
    }
    const std::string target = picker_.pressCandidates.empty() ? std::string() : picker_.pressCandidates.front();
    std::vector<std::string> report;
    // Keeps what lay under both press and release, in press order: pressed a, b, c and released
    // over c, a gives a, c.
    for (const std::string& id : picker_.pressCandidates) {
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
            report.push_back(id);
        }
    }
    report = AllowedOnly(report);
    // Tested apart from the match, so that an element that vanished in between is reported as
    // missing and not as a mismatched release.
    const bool missing = target.empty() || !PickerTargetAllowed(target);
    const bool matches = !missing && picker_.pressed && pointer == picker_.pressedPointer
        && std::find(ids.begin(), ids.end(), target) != ids.end();
    const std::int64_t epoch = epoch_;
    // Any release with the current token ends the pick, also one that selects nothing.
    EndPicker(matches ? "selected" : missing ? "missing-target" : "mismatched-release");
    return matches && Report(token, epoch, target, std::move(report));
}

void InterfaceStyles::AccessiblePick(const std::string& id)
{
    // A protected id leaves the pick running, while an id without a live binding ends it below.
    if (!PickerRunning() || PickerProtectedTarget(id)) {
        return;
    }
    const std::int64_t token = picker_.token;
    const std::int64_t epoch = epoch_;
    const bool live = PickerTargetAllowed(id);
    EndPicker(live ? "accessibility-target" : "missing-target");
    if (live) {
        Report(token, epoch, id, {id});
    }
}

void InterfaceStyles::EndPicker(const std::string& reason)
{
    if (!PickerRunning()) {
        return;
    }
    const std::int64_t token = picker_.token;
    // All state is cleared before the first callback: a handler that calls EndPicker again finds
    // nothing to end, and one that starts a pick does not have it wiped afterwards. The local
    // token still names the pick that ended.
    picker_.token = 0;
    picker_.expiry = UiTimer();
    picker_.pressCandidates.clear();
    picker_.candidates.clear();
    picker_.pressed = false;
    picker_.pressedPointer = 0;
    picker_.index = 0;
    if (PickerPreview) {
        PickerPreview({}, 0);
    }
    if (PickerTerminated) {
        const auto tick = std::chrono::duration_cast<std::chrono::nanoseconds>(
            dispatcher_.Clock().Now().time_since_epoch()).count();
        PickerTerminated(PickerTerminal {token, reason, static_cast<std::int64_t>(tick)});
    }
    PickerEnded.Raise();
}

}
