// The test numbering's ledger: one tab-separated line per reservation, return and settlement.
#include "FakeFieldNumbering.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace FileExportTests {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

namespace {

// Plays the numbering side of a file export and leaves a text trail that outlives the process.
// ReserveExport writes a line keyed by the staged file and keeps that path in reserved_;
// CancelFileExport or FinishExport then writes the closing line and clears it. ReadLedger folds
// the lines back into one entry per staged file. WithExportLock sets locked_, which a reservation
// copies so that a test can see whether it ran under the lock. The scripted Setup decides which
// calls fail and where the step hook runs.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

}

Ledger ReadLedger(const std::string& path)
{
    Ledger ledger;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.at(0) == "reserved") {
            // An empty output kind leaves a trailing tab, after which getline yields no field, so
            // such a line has four fields instead of five. Reserving the same staged file again
            // replaces its entry and clears both flags.
            ledger[fields.at(1)] = {fields.at(2), fields.at(3), fields.size() > 4 ? fields[4] : "", false, false};
        } else if (fields.at(0) == "returned") {
            // A return or settlement with no earlier reservation makes at throw, so a wrong order
            // of lines fails the test.
            ledger.at(fields.at(1)).returned = true;
        } else if (fields.at(0) == "settled") {
            ledger.at(fields.at(1)).settled = true;
        } else {
            throw std::runtime_error("ledger line: " + line);
        }
    }
    return ledger;
}

FakeFieldNumbering::FakeFieldNumbering(Setup setup)
    : setup_(std::move(setup))
{
}

void FakeFieldNumbering::ValidateMarkPlacement(const Json&) const
{
    calls.push_back("placement");
    if (setup_.misplacedMark) {
        throw Tamsel::InvalidDataError(*setup_.misplacedMark);
    }
}

DocumentFields::DocumentPtr FakeFieldNumbering::Number(const DocumentFields::DocumentPtr& document)
{
    calls.push_back("number");
    // Copied before any value is applied, so a test sees the document as the export passed it.
    numberedInput = *document;
    // Codes are applied to the result of the counters, so the returned document carries both.
    const auto counted = setup_.counters.empty() ? document : DocumentFields::FixCounters(document, setup_.counters);
    return DocumentFields::FixHonest(counted, setup_.codes);
}

void FakeFieldNumbering::RememberSelectedLayout(const Json& barcodeDocument, const Json& templateDocument, const Json&)
{
    calls.push_back("layout");
    layoutBarcodeDocument = barcodeDocument;
    layoutTemplate = templateDocument;
}

bool FakeFieldNumbering::Any() const { return !setup_.counters.empty() || !setup_.codes.empty(); }

bool FakeFieldNumbering::ExportsMarks() const { return !setup_.codes.empty(); }

void FakeFieldNumbering::ReserveExport(const std::string& target, const std::string& temporary,
    std::span<const unsigned char> bytes, const std::optional<std::string>& outputKind)
{
    calls.push_back("reserve");
    if (!Any()) {
        return;
    }
    // Thrown before anything is written or remembered, so a cancel afterwards adds no line.
    if (setup_.countersTaken) {
        throw Tamsel::InvalidDataError(std::string(CountersTakenMessage));
    }
    // Throws when the staged file does not exist, so the export must have written it before
    // reserving.
    stagedSizeAtReservation = std::filesystem::file_size(temporary);
    reservedUnderLock = locked_;
    Step("reserve.before");
    Record("reserved\t" + temporary + "\t" + target + "\t" + Orvane::Core::ValueRules::Hash(bytes) + "\t"
        + outputKind.value_or(""));
    // Set once the line is written and before the second hook: if that hook throws, a cancel still
    // records the return.
    reserved_ = temporary;
    Step("reserve.after");
}

void FakeFieldNumbering::CancelFileExport()
{
    calls.push_back("cancel");
    if (reserved_) {
        Record("returned\t" + *reserved_);
        reserved_.reset();
    }
}

bool FakeFieldNumbering::FinishExport()
{
    calls.push_back("finish");
    // Refusing or failing leaves reserved_ in place, so the same reservation can be settled later,
    // after SettleFromNowOn, or cancelled.
    switch (setup_.settlement) {
    case Settlement::Refuses:
        return false;
    case Settlement::FailsWithIo:
        throw Orvane::Platform::IoError(std::make_error_code(std::errc::io_error), "счётчики недоступны");
    case Settlement::FailsWithData:
        throw Tamsel::InvalidDataError("Файл памяти счётчиков повреждён");
    case Settlement::FailsWithCode:
        throw Tamsel::TamselError("SYMLINK_REFUSED", "");
    case Settlement::Settles:
        break;
    }
    // With nothing reserved, finishing writes no line and still reports success.
    if (reserved_) {
        Step("settle.before");
        Record("settled\t" + *reserved_);
        reserved_.reset();
        Step("settle.after");
    }
    return true;
}

void FakeFieldNumbering::WithExportLock(const std::function<void()>& action)
{
    calls.push_back("lock");
    locked_ = true;
    try {
        action();
    } catch (...) {
        // Clears the flag on failure too; otherwise a later reservation outside the lock would
        // look locked.
        locked_ = false;
        calls.push_back("unlock");
        throw;
    }
    locked_ = false;
    calls.push_back("unlock");
}

void FakeFieldNumbering::Step(std::string_view name) const
{
    if (setup_.step) {
        setup_.step(name);
    }
}

void FakeFieldNumbering::Record(const std::string& line) const
{
    std::ofstream file(setup_.ledger, std::ios::app);
    file << line << '\n';
    // Flushing before the check brings a failed write into the stream's state; left to the
    // destructor it would pass unnoticed.
    file.flush();
    if (!file) {
        throw std::runtime_error("ledger not written: " + setup_.ledger);
    }
}

}
