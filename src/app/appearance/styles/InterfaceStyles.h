// The style service: the element catalogue, the live bindings, the theme and the user's profile;
// resolution of every style value, the re-application queue and the on-screen element picker.
#pragma once

#include "appearance/elements/PaintValue.h"
#include "appearance/elements/UiDescriptor.h"
#include "appearance/styles/AppearanceFiles.h"
#include "appearance/styles/InterfaceProfile.h"
#include "appearance/styles/PickerTerminal.h"
#include "appearance/styles/ResolvedStyles.h"
#include "appearance/styles/StyleDefaults.h"
#include "toolkit/context/UiEvent.h"
#include "toolkit/context/UiTimer.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tamsel {

class UiBinding;
class UiDispatcher;

// UI thread only; controls are held weakly, so the service never keeps a closed window alive. Made
// once by the main window; it must outlive every binding registered with it.
class InterfaceStyles {
public:
    // The catalogue file holds no more either.
    static constexpr std::size_t CatalogueLimit = AppearanceFiles::CatalogueLimit;

    // Passes run and picker timers wait on the dispatcher; built-in values come from `defaults`. Both
    // must outlive the service. No profile file: the profiles stay the defaults and Save is refused.
    InterfaceStyles(UiDispatcher& dispatcher, const StyleDefaults& defaults);
    // Loads the catalogue and the profile of the file and its companions; a failure to load is kept
    // in LoadError and leaves the default profiles (and the catalogue entries read before it).
    InterfaceStyles(UiDispatcher& dispatcher, const StyleDefaults& defaults, const std::string& profilePath);
    // Over the application's dispatcher, the program's built-in look and DefaultProfilePath; a
    // private root that cannot be used leaves no file and sets LoadError.
    InterfaceStyles();
    InterfaceStyles(const InterfaceStyles&) = delete;
    InterfaceStyles& operator=(const InterfaceStyles&) = delete;
    ~InterfaceStyles();

    UiDispatcher& Dispatcher() const noexcept { return dispatcher_; }
    // Expires with the service: for work and windows that may outlive it (a pass still waiting on
    // the application's dispatcher, a window deleted later).
    std::weak_ptr<const bool> Lifetime() const noexcept { return alive_; }

    // --- The catalogue and the live bindings ---

    // Records the binding's descriptor in the catalogue and the binding as the live one for its id.
    // InvalidDataError "Лимит каталога оформления." for a 5001st id, "Повторный ID: <id>" while
    // another live control holds the id.
    void Register(UiBinding& binding);
    // The id no longer finds the binding, if it was the live one for it.
    void Release(const std::string& id, const UiBinding& binding);
    // Records the binding's attached descriptor (its new parent and background owner).
    void Attach(UiBinding& binding);
    // The live binding under the id; none when there is none or its control is gone.
    UiBinding* Find(const std::string& id) const;
    // Records the ids now present under a list prefix and drops stale catalogue entries.
    void PruneDynamic(const std::string& prefix, const std::vector<std::string>& presentIds);

    const std::map<std::string, UiDescriptor>& Catalogue() const noexcept { return catalogue_; }
    const UiDescriptor* CatalogueEntry(const std::string& id) const;

    // Window id to density level: 0 ordinary, any other compact.
    std::map<std::string, int>& WindowDensity() noexcept { return windowDensity_; }
    int DensityOf(const std::string& windowId) const;

    // --- The profile and the theme ---

    static std::string Key(const std::string& theme, const std::string& target, const std::string& part,
        const std::string& state, const std::string& property);

    const std::string& Theme() const noexcept { return theme_; }
    // "Dark", "Light" or "Gray" (InvalidDataError for any other): ends the pick with "theme-change",
    // raises the epoch, queues every catalogue element with metrics and raises ContextChanged, also
    // when the theme stays the same.
    void SetTheme(const std::string& theme);

    const InterfaceProfile& Saved() const noexcept { return saved_; }
    const InterfaceProfile& Draft() const noexcept { return draft_; }
    // The copy that the appearance editor changes.
    InterfaceProfile& EditDraft() noexcept { return draft_; }
    // While set, resolution reads the draft instead of the saved profile.
    bool PreviewDraft() const noexcept { return previewDraft_; }
    void SetPreviewDraft(bool preview) noexcept { previewDraft_ = preview; }

    // The appearance editor's selection; pruning keeps the selected target.
    std::optional<std::string> SelectedTarget;
    std::string SelectedPart = "backing";
    std::string SelectedState = "normal";

    // Raised by every theme change, save and discard.
    std::int64_t Epoch() const noexcept { return epoch_; }

    // --- The profile's files ---

    // "runtime/profile/interface-style.json" of the private root.
    static std::string DefaultProfilePath();
    // None for a service made without a file.
    const std::optional<std::string>& ProfilePath() const noexcept { return profilePath_; }

    // Why loading stopped; while set (and no replacement is confirmed) Save is refused.
    const std::optional<std::string>& LoadError() const noexcept { return loadError_; }
    // What the last successful save could not finish (the previous version, the windows' update).
    const std::optional<std::string>& RecoveryWarning() const noexcept { return recoveryWarning_; }
    // Permits a save over a profile that failed to load; the damaged file is set aside first.
    bool ReplaceConfirmed() const noexcept { return replaceConfirmed_; }
    void SetReplaceConfirmed(bool confirmed) noexcept { replaceConfirmed_ = confirmed; }

    // A replacement is confirmed, or the draft's stored text differs from the saved profile's.
    bool Dirty() const;
    // Validates the draft and makes it the saved profile on disk, with the catalogue beside it.
    // InvalidDataError for a refused draft, a load error without confirmation, another copy
    // saving, or files changed outside since they were read; the files, the draft and the saved
    // profile are then as before. Raises the epoch, ends the pick with "saved" and raises
    // ContextChanged.
    void Save();
    // Throws the draft away: the draft becomes a copy of the saved profile, the elements that
    // change are queued for re-application, the pick ends with "discard".
    void Discard();

    // --- Resolution ---

    // The value and, in Russian, where it came from. Never fails on missing profile data. Kept for
    // the next call unless the draft is previewed or the value follows a live control's state.
    std::pair<PaintValue, std::string> Resolve(
        const UiDescriptor& element, const std::string& part, const std::string& state, const std::string& property) const;
    // The source of the built-in values answers differently now (the program's own never does).
    void DefaultsChanged() noexcept { ForgetResolved(); }
    // The built-in value, with the compact adjustments in a compact window.
    PaintValue BaseValue(
        const UiDescriptor& element, const std::string& part, const std::string& state, const std::string& property) const;

    // --- Re-application ---

    // Queues the elements for paint (or metrics and paint) in one pass posted to the dispatcher.
    void Queue(const std::vector<std::string>& ids, bool metrics);
    // The pass; runs from the dispatcher only.
    void Flush();
    // The ids and every catalogue element below any of them.
    std::set<std::string> Inheritors(const std::vector<std::string>& ids) const;

    // --- The element picker ---

    // Starts a pick (the appearance editor does) and returns its token.
    std::int64_t StartPicker();
    std::int64_t PickerToken() const noexcept { return picker_.token; }
    std::int64_t LastPickerToken() const noexcept { return picker_.lastToken; }
    bool PickerRunning() const noexcept { return picker_.token != 0; }
    const std::vector<std::string>& Candidates() const noexcept { return picker_.candidates; }
    std::size_t CandidateIndex() const noexcept { return picker_.index; }

    static bool PickerProtectedWindow(const std::string& windowId);
    bool PickerProtectedTarget(const std::string& id) const;
    bool PickerTargetAllowed(const std::string& id) const;
    bool PickerActionAllowed(const std::string& actionId) const;
    void PreviewPicker(const std::vector<std::string>& ids);
    void CyclePickerCandidate(bool backwards);
    bool ConfirmPicker();
    void Press(std::int64_t token, int pointer, const std::vector<std::string>& ids);
    void ExpirePicker(std::int64_t token, std::int64_t epoch);
    bool Release(std::int64_t token, int pointer, const std::vector<std::string>& ids);
    void AccessiblePick(const std::string& id);
    void EndPicker(const std::string& reason);

    // --- Events and hooks ---

    // The theme, the saved profile or the draft changed as a whole.
    UiEvent<> ContextChanged;
    // A re-application pass ended.
    UiEvent<> PaintApplied;
    // A pass that included metrics ended, with the ids whose metrics were applied.
    UiEvent<std::vector<std::string>> MetricsApplied;
    // A pick ended.
    UiEvent<> PickerEnded;

    // Called with the control after its descriptor was attached.
    std::function<void(QWidget&)> ElementAttached;
    // An entry was added, changed in name, family, role, parent or background owner, or removed.
    std::function<void()> CatalogueChanged;
    // The highlighted candidates of a pick.
    std::function<void(const std::vector<std::string>& candidates, std::size_t index)> PickerPreview;
    // A selection: the chosen element first.
    std::function<void(const std::vector<std::string>& ids)> PickerSelected;
    std::function<void(const PickerTerminal&)> PickerTerminated;

private:
    struct PickerState {
        std::int64_t token = 0;
        std::int64_t lastToken = 0;
        std::vector<std::string> candidates;
        std::size_t index = 0;
        std::vector<std::string> pressCandidates;
        bool pressed = false;
        int pressedPointer = 0;
        UiTimer expiry;
    };

    const InterfaceProfile& ResolvingProfile() const noexcept { return previewDraft_ ? draft_ : saved_; }
    std::pair<PaintValue, std::string> ResolveIn(const UiDescriptor& element, const std::string& part,
        const std::string& state, const std::string& property, int depth) const;
    std::optional<std::pair<PaintValue, std::string>> Inherited(
        const UiDescriptor& element, const std::string& part, const std::string& property) const;
    std::optional<std::pair<PaintValue, std::string>> GroupValue(const InterfaceProfile& profile,
        const std::string& elementId, const std::string& part, const std::string& state,
        const std::string& property) const;
    struct ProfileFiles;

    void LoadProfile();
    void LoadCatalogue(const std::string& path);
    // Writes the rejected copy, the catalogue and the profile; rolls back on a failure.
    void WriteFiles(const ProfileFiles& files, const std::string& catalogueText, const std::string& profileText,
        const std::optional<std::vector<unsigned char>>& oldCatalogue);
    // Reports a selection when the step left the pick, the token and the epoch as they were.
    bool Report(std::int64_t token, std::int64_t epoch, const std::string& target, std::vector<std::string> ids);
    std::vector<std::string> AllowedOnly(const std::vector<std::string>& ids) const;

    // A catalogue entry, the theme or the saved profile changed: no kept value holds.
    void ForgetResolved() noexcept { resolved_.Clear(); }
    // The density of a window while resolving; one that is not the resolved element's own makes the
    // value one not to keep (kept values are keyed by their element's window's density).
    int ResolvingDensity(const std::string& windowId) const;

    UiDispatcher& dispatcher_;
    const StyleDefaults& defaults_;
    mutable ResolvedStyles resolved_;
    // Set by a resolution that read a live control (a row's selection) or another window's density,
    // which must not be kept.
    mutable bool unkept_ = false;
    // The window of the element being resolved; none outside Resolve.
    mutable const std::string* resolvingWindow_ = nullptr;

    std::map<std::string, UiDescriptor> catalogue_;
    std::unordered_map<std::string, QPointer<UiBinding>> live_;
    std::map<std::string, int> windowDensity_;
    std::map<std::string, std::set<std::string>> dynamicGroups_;
    std::string theme_ = "Dark";
    InterfaceProfile saved_;
    InterfaceProfile draft_;
    bool previewDraft_ = false;
    std::int64_t epoch_ = 0;
    std::optional<std::string> profilePath_;
    // SHA-256 of each file as last read or written; none while it did not exist.
    std::optional<std::string> profileHash_;
    std::optional<std::string> catalogueHash_;
    std::optional<std::string> lastValidHash_;
    std::optional<std::string> loadError_;
    std::optional<std::string> recoveryWarning_;
    bool replaceConfirmed_ = false;

    // "p:" or "m:" and an element id, in the order first queued.
    std::vector<std::string> pending_;
    std::set<std::string> pendingSet_;
    bool flushPosted_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);

    PickerState picker_;
};

}
