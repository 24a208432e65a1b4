// The store driver's operations: import, a code file loaded and refreshed, print, export and the
// settling at start.
#include "StoreDriverJobs.h"

#include "appcore/codes/CodeFileText.h"
#include "appcore/codes/CrossProcessLock.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/printing/PrintClock.h"
#include "core/digests/Sha256.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileDescriptor.h"
#include "support/LoopbackClient.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace StoreDriver {

namespace {

using Tamsel::HonestCodeStore;
using Tamsel::ReprintJob;
using Tamsel::ReprintZiver;

// A job asks for at most 600 codes, 200 labels with 3 each.
constexpr int MaxLabels = 200;
constexpr int MaxCodesPerLabel = 3;
// Print attempts are announced to the store in steps of this many labels.
constexpr int AttemptStep = 10;
// Two copies may peek the same free codes; the one that moves second peeks again.
constexpr int MoveTries = 20;
// PrintJob compares the start of a refusal's message with this text to tell a vanished job from
// other refusals, so it must match the store's wording.
constexpr std::string_view ChangedData = "Данные изменились";

// One write may take only part of the bytes, so the accepted part is dropped and the rest offered
// again. A result of zero or below throws, with no second try.
void WriteAll(int descriptor, std::string_view bytes, const char* what)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written <= 0) {
            throw std::runtime_error(std::string("cannot write ") + what);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

ReprintZiver::Moment Now()
{
    const auto instant = Tamsel::PrintClock::UtcNow();
    // The offset is looked up for the same instant, cut to whole seconds, so the pair stays
    // consistent across a clock change.
    return {instant, Tamsel::PrintClock::LocalOffset(std::chrono::floor<std::chrono::seconds>(instant))};
}

// One label becomes one line, its codes joined by CodeSeparator with none at the ends. Prints and
// exports both use it, so a label reads the same in either output.
std::string LineOf(const ReprintZiver& label)
{
    std::string line;
    for (const auto& [variable, code] : label.Codes) {
        if (!line.empty()) {
            line += CodeSeparator;
        }
        line += code;
    }
    return line + '\n';
}

// A job of random size whose codes are free in the store now; none when too few are left.
struct PlannedJob {
    ReprintJob job;
    // Until the first peek only the size counts: 4 labels with 3 codes each give 12 empty strings,
    // and Peeked then asks for 12 codes.
    std::vector<std::string> codes;
};

// Draws the sizes and builds numbered labels without touching the store. The seed decides the
// sizes, but the id is new on every run.
PlannedJob Plan(Work& work, const std::string& title)
{
    std::uniform_int_distribution<int> labelCount(1, MaxLabels);
    std::uniform_int_distribution<int> codeCount(1, MaxCodesPerLabel);
    const int labels = labelCount(work.random);
    const int perLabel = codeCount(work.random);
    PlannedJob planned;
    // Exports get this prefix too. The id names the reservation, the print's lock file and the
    // export's file.
    planned.job.Id = "print-" + Orvane::Core::GuidText::NewCompact();
    planned.job.Title = title;
    planned.job.At = Now();
    planned.job.Printer = "127.0.0.1:" + std::to_string(work.printerPort);
    planned.job.Total = labels;
    planned.codes.resize(static_cast<std::size_t>(labels * perLabel));
    for (int position = 1; position <= labels; ++position) {
        ReprintZiver label;
        label.Position = position;
        label.At = planned.job.At;
        planned.job.Labels.push_back(std::move(label));
    }
    // Traced before anything is reserved, so a planned job in the trace may have no "reserved"
    // line after it.
    work.trace.Line(title + " " + planned.job.Id + " " + std::to_string(labels) + " " + std::to_string(perLabel));
    return planned;
}

// Fills the labels with codes peeked now.
bool Peeked(Work& work, PlannedJob& planned)
{
    std::vector<std::string> codes;
    try {
        codes = work.store.Peek(work.gtin, static_cast<std::int32_t>(planned.codes.size()));
    } catch (const Tamsel::InvalidDataError&) {
        // A refused peek leaves the plan as it was; Reserve turns this into the StoreEmpty stop.
        return false;
    }
    planned.codes = codes;
    // Codes are dealt out in consecutive blocks. With 12 codes and 4 labels each label gets 3, and
    // the label at index 2 takes codes 6 to 8.
    const std::size_t perLabel = codes.size() / planned.job.Labels.size();
    for (std::size_t index = 0; index < planned.job.Labels.size(); ++index) {
        auto& label = planned.job.Labels[index];
        // A retry fills the same labels again, so the codes of the lost attempt must go first.
        label.Codes.clear();
        for (std::size_t code = 0; code < perLabel; ++code) {
            label.Codes.emplace("Код" + std::to_string(code + 1), codes[index * perLabel + code]);
        }
    }
    return true;
}

// Reserves the job's codes with what the reservation needs; retried while another copy takes them.
void Reserve(Work& work, PlannedJob& planned, const std::function<bool()>& move)
{
    // Every try peeks afresh before calling move, and the callers' lambdas read the plan by
    // reference, so they see the new codes. Only a false result is retried; an exception from move
    // ends the job.
    for (int attempt = 0; attempt < MoveTries; ++attempt) {
        if (!Peeked(work, planned)) {
            throw Stop {StoreEmpty};
        }
        if (move()) {
            work.trace.Line("reserved " + planned.job.Id);
            return;
        }
    }
    throw std::runtime_error("the codes were taken by another copy every time");
}

std::string UpperHex(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// PrintJob takes this lock and Settle tests it, so both must build the path here or a running job
// would look abandoned.
std::string JobLock(const std::string& jobFolder, const std::string& job)
{
    return jobFolder + "/" + job + ".lock";
}

}

void ImportFile(const HonestCodeStore& store, const Trace& trace, const std::string& file)
{
    // Lines are split at the newline only, so a carriage return before it stays in the text given
    // to Import.
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        throw std::runtime_error(file + ": cannot be read");
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(input, line);) {
        lines.push_back(std::move(line));
    }
    trace.Line("import " + std::to_string(lines.size()));
    const Tamsel::HonestImport imported = store.Import(std::filesystem::path(file).filename().string(), lines, {});
    trace.Line("imported " + std::to_string(imported.AcceptedTotal()));
    std::cout << "accepted " << imported.AcceptedTotal() << " repeated " << imported.Repeated << " errors "
              << imported.Errors.size() << "\n";
}

// Unlike ImportFile, this passes a source record with the import, made from the file's name, the
// store's organisation and the path.
void LoadFile(const HonestCodeStore& store, const Trace& trace, const std::string& file)
{
    const Tamsel::Paths::Selection selection(file, false);
    const std::vector<std::string> lines = Tamsel::CodeFileText::Lines(Tamsel::CodeFileText::Read(selection, "too large"));
    trace.Line("load " + std::to_string(lines.size()));
    const std::string name = std::filesystem::path(file).filename().string();
    HonestCodeStore::ImportOptions options;
    options.File = Tamsel::HonestFiles::Source(name, store.Organisation(), selection.Path());
    const Tamsel::HonestImport imported = store.Import(name, lines, options);
    std::cout << "accepted " << imported.AcceptedTotal() << "\n";
}

void RefreshFile(const HonestCodeStore& store, const Trace& trace, const std::string& file)
{
    const Tamsel::Paths::Selection selection(file, false);
    const std::string name = std::filesystem::path(file).filename().string();
    const auto files = store.AllFiles();
    // The match is by bare file name and the first hit wins, so a file of that name in another
    // folder refreshes the same record.
    const auto record = std::find_if(files.begin(), files.end(), [&](const Tamsel::HonestFile& one) { return one.Name == name; });
    if (record == files.end()) {
        throw std::runtime_error(name + ": not loaded");
    }
    const std::vector<std::string> lines = Tamsel::CodeFileText::Lines(Tamsel::CodeFileText::Read(selection, "too large"));
    trace.Line("refresh " + std::to_string(lines.size()));
    const auto refreshed = Tamsel::HonestFiles::Refresh({.FileId = record->Id, .Path = selection.Path(), .Lines = lines}, store);
    std::cout << "accepted " << refreshed.Accepted << " removed " << refreshed.Removed << "\n";
}

// Plans a job, locks it, reserves its codes, announces and sends the labels in steps, then settles
// with the number really sent.
void PrintJob(Work& work)
{
    PlannedJob planned = Plan(work, "print");
    const std::string& id = planned.job.Id;
    // Held while the job runs: a copy that starts meanwhile leaves the job alone.
    auto alive = Tamsel::CrossProcessLock::Take(JobLock(work.jobFolder, id), "job lock");
    // The lock is already held here, so no other copy can find the job reserved but unlocked while
    // it runs.
    Reserve(work, planned, [&] {
        // Copied inside the lambda because each try puts different codes into the labels.
        ReprintJob pending = planned.job;
        pending.Attempted = 0;
        return work.store.Move(planned.codes, "free", "reserved", id, std::nullopt, {.pending = &pending});
    });
    // A printer that fails partway, as real ones do.
    std::uniform_int_distribution<int> failing(0, 4);
    const int total = planned.job.Total;
    // One draw in five picks a cut-off from 0 to total, both included. At 0 the loop is skipped
    // and the job settles with nothing sent.
    const int printable = failing(work.random) == 0 ? std::uniform_int_distribution<int>(0, total)(work.random) : total;
    const TestSupport::LoopbackClient printer(work.printerPort);
    int sent = 0;
    try {
        while (sent < printable) {
            // The step is announced before its labels go out, so a kill cannot leave more labels
            // sent than announced. With total 25 and printable 13, Attempt gets 10, ten labels go,
            // Attempt gets 20, three go, and sent ends at 13.
            const int next = std::min(total, sent + AttemptStep);
            work.store.Attempt(id, next);
            for (; sent < std::min(next, printable); ++sent) {
                printer.Send(LineOf(planned.job.Labels[static_cast<std::size_t>(sent)]));
            }
        }
    } catch (const Tamsel::InvalidDataError& failure) {
        // The pending print is gone: another copy settled a job this copy still runs.
        if (std::string_view(failure.what()).starts_with(ChangedData)) {
            throw Stop {OwnJobTaken};
        }
        throw;
    }
    // FinishAttempt ignores a job it does not know: the check and the settling in one frame tell
    // a job settled by another copy meanwhile.
    work.store.WithLock([&] {
        const auto& pending = work.store.ReadQuery()->PendingPrints;
        if (std::ranges::none_of(pending, [&](const ReprintJob& job) { return job.Id == id; })) {
            throw Stop {OwnJobTaken};
        }
        // Settles with the labels sent, which may be fewer than the last announced step.
        work.store.FinishAttempt(id, sent);
    });
    work.trace.Line("done " + id + " " + std::to_string(sent));
}

// The order matters: the reservation comes before any file exists, then the staging file is
// written and flushed, renamed to its final name, and only then is the export finished in the
// store.
void ExportJob(Work& work)
{
    PlannedJob planned = Plan(work, "export");
    const std::string& id = planned.job.Id;
    const std::string file = work.exportFolder + "/" + id + ".txt";
    // Chosen before reserving, because the reservation records the staging file's name.
    const std::string staging = Tamsel::Paths::StagingPathBeside(file);
    std::vector<unsigned char> content;
    HonestCodeStore::ExportReservation reservation;
    Reserve(work, planned, [&] {
        // The lambda runs once per try, and without this the lines of a lost try would stay in
        // front of the new ones.
        content.clear();
        for (const auto& label : planned.job.Labels) {
            const std::string line = LineOf(label);
            content.insert(content.end(), line.begin(), line.end());
        }
        Orvane::Core::Sha256 digest;
        // Taken over the very bytes written below, so the reservation describes the finished file
        // exactly.
        digest.Update(content);
        reservation.File = file;
        reservation.Digest = UpperHex(digest.Final());
        reservation.History = planned.job;
        reservation.Staging = std::filesystem::path(staging).filename().string();
        return work.store.Move(planned.codes, "free", "reserved", id, std::nullopt,
            {.reservation = &reservation, .replay = &content});
    });
    {
        // O_EXCL makes the open fail if the staging file already exists, so no earlier content is
        // overwritten.
        Orvane::Platform::FileDescriptor stage(::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600), staging);
        if (!stage.IsOpen()) {
            throw std::runtime_error("cannot create " + staging);
        }
        work.trace.Line("staged " + id);
        // In two writes, so that a kill can leave a staging file holding part of the content.
        const std::string_view bytes(reinterpret_cast<const char*>(content.data()), content.size());
        // With 101 bytes the first write gets 50 and the second 51.
        WriteAll(stage.Get(), bytes.substr(0, bytes.size() / 2), staging.c_str());
        WriteAll(stage.Get(), bytes.substr(bytes.size() / 2), staging.c_str());
        // Flushed before the rename, so that the final name does not appear ahead of its content
        // after a crash.
        if (::fsync(stage.Get()) != 0) {
            throw std::runtime_error("cannot flush " + staging);
        }
        stage.Close();
    }
    // The rename swaps the name in one step: a reader finds the whole file or none of it.
    if (::rename(staging.c_str(), file.c_str()) != 0) {
        throw std::runtime_error("cannot publish " + file);
    }
    work.trace.Line("published " + id);
    // A false result is taken to mean that the store no longer holds this export. No counters take
    // part, hence the null.
    if (!work.store.FinishExport(id, nullptr)) {
        throw Stop {OwnJobTaken};
    }
    work.trace.Line("done " + id);
}

bool Settle(const HonestCodeStore& store, const Trace& trace, const std::string& jobFolder)
{
    // A job whose lock another process holds is reported as alive; the others are left to the
    // store to settle as orphans.
    const int orphans = store.Orphans([&](const std::string& job) {
        return Tamsel::CrossProcessLock::HeldElsewhere(JobLock(jobFolder, job));
    });
    int errors = 0;
    // Reported errors are printed and counted, and the reservations returned are still finished
    // below. One error is enough to make the result false, which Run turns into exit code 1.
    const auto undecided = store.RecoverExports([&](const std::string& error) {
        std::cerr << error << "\n";
        ++errors;
    });
    for (const auto& reservation : undecided) {
        store.FinishExport(reservation.History.Id, nullptr);
    }
    trace.Line("settled " + std::to_string(orphans) + " " + std::to_string(undecided.size()));
    std::cout << "orphans " << orphans << " undecided exports " << undecided.size() << " errors " << errors << "\n";
    return errors == 0;
}

}
