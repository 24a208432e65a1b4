// A label's code files read again from disk into the store, a moved one asked for, and the
// skipped-lines reports gathered into one.
#include "codes/HonestCodes.h"

#include "appcore/codes/CodeFileText.h"
#include "appcore/codes/HonestPdfCodes.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/HonestImport.h"
#include "codes/CodeFilePicker.h"
#include "platform/files/FileSystem.h"
#include "toolkit/context/OnWorker.h"

#include <qcoro/qcorofuture.h>

namespace Tamsel {

namespace {

namespace FileSystem = Orvane::Platform::FileSystem;

// False sends the refresh to the file picker: a folder, an empty path, or any other entry that is
// not a plain file counts as moved.
bool RegularFileAt(const std::string& path)
{
    return !path.empty() && FileSystem::Inspect(path) == FileSystem::EntryKind::File;
}

}

// Judges the same list that RefreshHonestFiles later walks, and answers false when the shell gives
// no ZiverFiles callback.
bool HonestCodes::HonestRefreshable(const Orvane::Core::Json& document) const
{
    if (!shell_.ZiverFiles) {
        return false;
    }
    return LabelCodeFiles::Refreshable(shell_.ZiverFiles(document));
}

QCoro::Task<std::optional<std::string>> HonestCodes::PickCodeFile(std::string name)
{
    std::string title = "Укажите файл кодов «" + name + "»";
    // The shell's own picker comes first when it has one. Only one branch is evaluated, so the
    // title is moved once.
    QCoro::Task<std::optional<std::string>> picking = shell_.PickFile ? shell_.PickFile(shell_.Window, std::move(title))
                                                                      : PickCodeFileOver(context_, shell_.Window, std::move(title));
    co_return co_await std::move(picking);
}

// Runs in stages: collect the refreshable files, find a path for each, read and store it on a
// worker, then notify the panel and report once.
QCoro::Task<> HonestCodes::RefreshHonestFiles()
{
    const auto document = shell_.CurrentDocument ? shell_.CurrentDocument() : nullptr;
    if (!document || !shell_.ZiverFiles) {
        co_return;
    }
    // Copies of the few files read again: the store's list moves on with every refresh.
    std::vector<HonestFile> files;
    for (const HonestFile* file : shell_.ZiverFiles(*document).Files) {
        if (file->Refreshable()) {
            files.push_back(*file);
        }
    }
    // Counts the files to refresh, not the reports: with two files and skipped lines in one, that
    // report still carries its file's name.
    const bool prefixed = files.size() != 1;
    std::vector<std::string> reports;
    const HonestCodeStore* store = &store_;
    // Each file is finished before the next begins, so at most one picker is open and the
    // refreshes of this call do not overlap.
    for (const HonestFile& file : files) {
        std::optional<std::string> path;
        if (RegularFileAt(file.Source)) {
            path = file.Source;
        } else {
            QCoro::Task<std::optional<std::string>> asking = PickCodeFile(file.Name);
            path = co_await std::move(asking);
        }
        // No path picked leaves this file as it was and goes on to the next.
        if (!path) {
            continue;
        }
        const Paths::Selection selection(*path, false);
        // The lambda takes its own copies of the file and the selection, but only a pointer to the
        // store.
        auto refreshing = OnWorker([store, selection, file] {
            // Comes before the branch, so a PDF passes this check as well as a text file.
            CodeFileText::CheckFile(selection, "Файл кодов «" + file.Name + "» больше 64 МБ");
            // The id ties the new content to the file already listed, while the path may be the
            // one just picked.
            HonestFiles::RefreshInput input {.FileId = file.Id, .Path = selection.Path()};
            std::vector<std::string> lines;
            if (HonestPdfCodes::IsPdf(selection.Path())) {
                HonestPdfCodes::Contents contents = HonestPdfCodes::Read(selection, {});
                lines = std::move(contents.Lines);
                input.Pages = HonestFile::PageMap(contents.Pages.begin(), contents.Pages.end());
                input.PageCount = contents.PageCount;
            } else {
                lines = CodeFileText::Lines(CodeFileText::Read(selection, "Файл кодов «" + file.Name + "» больше 64 МБ"));
            }
            input.Lines = lines;
            std::string report;
            // Writes into a local of this lambda, which lives past the Refresh call; without a
            // call the report stays empty.
            input.Observer = [&report](const HonestImport& imported) { report = imported.SkippedLines(); };
            HonestFiles::Refresh(input, *store);
            return report;
        });
        const std::string skipped = co_await refreshing;
        if (!skipped.empty()) {
            reports.push_back(prefixed ? file.Name + " — " + skipped : skipped);
        }
    }
    // Reached even when every pick was cancelled; only the early return above skips it.
    if (shell_.PanelChanged) {
        shell_.PanelChanged();
    }
    std::string joined;
    for (const std::string& report : reports) {
        joined += (joined.empty() ? "" : " ") + report;
    }
    // An empty text is passed on too, when no file had skipped lines.
    ReportCodesFile(joined);
}

}
