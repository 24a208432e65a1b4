// The print window's state as a record, and its rules for opening, adopting a job and a target,
// the user's choices of printer, preset, media and pages, the printer check and what it leaves
// after a delivered print.
#pragma once

#include "appcore/printwindow/MediaSizes.h"
#include "appcore/printwindow/PrintWindowInput.h"
#include "appcore/printwindow/PrintWindowJob.h"
#include "appcore/targets/PrintTarget.h"
#include "core/json/Json.h"
#include "print/ZiverPrinterProfile.h"
#include "print/sheets/PrintPageLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tamsel {

// One per open window, owned by it.
struct PrintWindowState {
    bool sheetMode = false;
    std::vector<PrintTarget> targets;
    std::optional<PrintTarget> target;
    PrintWindowJob job;
    // The main window's output medium when the window opened, and as the window sets it now.
    std::string openingMedium;
    std::string medium;
    // The target remembered for the label size, or none.
    std::optional<PrintTarget> remembered;
    // The presets file's root, read leniently at opening and refreshed by preset operations.
    Orvane::Core::Json presetsRoot = Orvane::Core::Json::object();
    // "default", "last" or "preset:" and a name.
    std::string presetKey = "last";
    ZiverSize labelSize;
    // The check that remembers the printer for this label size, and "Сохранить для этого принтера".
    bool remember = false;
    bool saveQuality = false;
    bool confirmed = false;
    bool checkDone = false;
    bool reachable = false;
    // Whether the library has a sheet template, for the "a4" medium.
    bool sheetTemplateExists = false;

    // The live plan: the index previewed in the flat plan, the pages and the flat plan (none before
    // the first plan), and the refusal of a run that is too large.
    std::int32_t previewIndex = 0;
    std::vector<Orvane::Print::PrintPageLayout::Page> pages;
    std::optional<std::vector<std::int32_t>> flatPlan;
    std::optional<std::string> refusedPlan;
    // The 1-based place of each data row among the run's distinct rows, and their number.
    std::unordered_map<std::int32_t, std::int32_t> rowPlaces;
};

// What the window finds when it opens: the targets for the label size, the one remembered for it
// and the current medium, the presets root read leniently, and whether a sheet template exists.
struct PrintWindowOpening {
    bool sheetMode = false;
    std::vector<PrintTarget> targets;
    std::optional<PrintTarget> remembered;
    Orvane::Core::Json presetsRoot = Orvane::Core::Json::object();
    std::string openingMedium;
    bool sheetTemplateExists = false;
};

namespace PrintWindowRules {

// "default", "last", "save", "edit" and the prefix of a named preset's key.
inline constexpr const char* DefaultPreset = "default";
inline constexpr const char* LastPreset = "last";
inline constexpr const char* PresetPrefix = "preset:";

// The state as the window opens: the initial target (in label mode the document's preferred
// printer, then the remembered target, the last job's printer, the system default, the first),
// the last job without layout in label mode when the root has one, else the defaults for the
// target, adopted; the remember flag when the remembered target is the chosen one.
PrintWindowState Open(const PrintWindowInput& input, PrintWindowOpening opening);

// The profile a target prints with: its saved one, else for a direct label printer the model's
// default profile for the label size (none when the size is outside its bounds).
std::optional<Orvane::Print::ZiverPrinterProfile> TargetProfile(const PrintTarget* target, ZiverSize label);

// A fresh job for the target: its queue, the profile's speed and density (else 1 and 8), and every
// label position in the range.
PrintWindowJob DefaultsFor(const PrintTarget* target, ZiverSize label, std::int32_t positions);

// Stores the job and the target (in label mode the medium becomes "a4" for an office printer, else
// the opening medium) and fits the job to them: the printer, a speed the profile allows, a density
// in 0..15, the range within the run, and "selected" only with selected rows.
void Adopt(PrintWindowState& state, const PrintWindowInput& input, PrintWindowJob job,
    std::optional<PrintTarget> target);

// The printer dropdown: the target of the queue (none for an unknown one) with the job's speed
// and density reset, adopted; the remember flag recomputed, save-quality off, the check flags
// cleared. The caller then starts the printer check.
void ChoosePrinter(PrintWindowState& state, const PrintWindowInput& input, const std::string& queue);

// The preset dropdown's "default", "last" and "preset:" keys: the job of the key (the defaults for
// the current target; the last settings without layout; the named preset as read) with the target
// of its printer, else the current one, adopted; the key kept. False, and nothing changed, for any
// other key or a named preset that is gone. The caller then starts the printer check.
bool ChoosePreset(PrintWindowState& state, const PrintWindowInput& input, const std::string& key);

// The page choice: sets "pages" and previews from the first label; "selected" without selected
// rows, or in express print, changes nothing and gives false.
bool ChoosePages(PrintWindowState& state, const PrintWindowInput& input, const std::string& pages);

// The printer check: StartCheck clears the flags before the check runs on a worker; CheckAnswered
// applies a result (the printer problem, none when reachable) only when that queue is still the
// chosen target's, and says whether it did.
void StartCheck(PrintWindowState& state);
bool CheckAnswered(PrintWindowState& state, const std::string& queue, const std::optional<std::string>& problem);

// The target handed to the delivery after the window closed: a copy with the main window's turn
// choice and, for a direct label printer, the job's speed and density as its job quality.
std::optional<PrintTarget> JobTarget(const PrintWindowState& state, const std::string& turn);

// After a delivered label print: whether the remember flag disagrees with the memory (the
// remembered queue is the target's), so that the target is to be stored or cleared for the size.
bool RememberDisagrees(const PrintWindowState& state, const std::optional<std::string>& rememberedQueue);
// The saved profile with the job's speed and density, when save-quality is set and the target has one.
std::optional<Orvane::Print::ZiverPrinterProfile> QualityToSave(const PrintWindowState& state);

}

}
