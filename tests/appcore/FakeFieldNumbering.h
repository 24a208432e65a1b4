// A field numbering for the file-export tests: applies fixed counter values and codes, and keeps
// the ledger of its reservations, returns and settlements in a file, so that the test process can
// read what a killed child left.
#pragma once

#include "appcore/fileexport/ExportNumbering.h"
#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FileExportTests {

// What the ledger file says of one reservation, keyed by its staged file.
struct LedgerEntry {
    std::string target;
    std::string sha256;
    std::string outputKind;
    bool returned = false;
    bool settled = false;
};
using Ledger = std::map<std::string, LedgerEntry>;

// Every line of the ledger file, in order; a missing file is an empty ledger.
Ledger ReadLedger(const std::string& path);

class FakeFieldNumbering final : public Tamsel::ExportNumbering {
public:
    enum class Settlement { Settles, Refuses, FailsWithIo, FailsWithData, FailsWithCode };

    struct Setup {
        std::string ledger {};                               // the ledger file
        Orvane::Core::DocumentFields::CounterValues counters {}; // id → the number Number applies
        Orvane::Core::DocumentFields::MarkingCodes codes {};   // id → the code Number applies
        bool countersTaken = false;                         // ReserveExport meets another print
        Settlement settlement = Settlement::Settles;
        std::optional<std::string> misplacedMark {};           // ValidateMarkPlacement's failure
        // Called at "reserve.before", "reserve.after", "settle.before" and "settle.after", around
        // the ledger lines, so that a test can kill the process there.
        std::function<void(std::string_view step)> step {};
    };

    // What the export asked, in order: "placement", "number", "layout", "lock", "unlock",
    // "reserve", "cancel", "finish".
    mutable std::vector<std::string> calls;
    // At the reservation: the staged file's size then, and whether the export lock was held.
    std::optional<std::uintmax_t> stagedSizeAtReservation;
    bool reservedUnderLock = false;
    // What Number and RememberSelectedLayout were given.
    std::optional<Orvane::Core::Json> numberedInput;
    std::optional<Orvane::Core::Json> layoutBarcodeDocument;
    std::optional<Orvane::Core::Json> layoutTemplate;

    explicit FakeFieldNumbering(Setup setup);

    // How later settlements end, as when the stores come back.
    void SettleFromNowOn(Settlement settlement) { setup_.settlement = settlement; }

    void ValidateMarkPlacement(const Orvane::Core::Json& document) const override;
    Orvane::Core::DocumentFields::DocumentPtr Number(const Orvane::Core::DocumentFields::DocumentPtr& document) override;
    void RememberSelectedLayout(const Orvane::Core::Json& barcodeDocument, const Orvane::Core::Json& templateDocument,
        const Orvane::Core::Json& barcode) override;
    bool Any() const override;
    bool ExportsMarks() const override;
    void ReserveExport(const std::string& target, const std::string& temporary, std::span<const unsigned char> bytes,
        const std::optional<std::string>& outputKind) override;
    void CancelFileExport() override;
    bool FinishExport() override;
    void WithExportLock(const std::function<void()>& action) override;

private:
    void Step(std::string_view name) const;
    // Appends one line and hands it to the kernel before returning: a process killed afterwards
    // cannot take it back.
    void Record(const std::string& line) const;

    Setup setup_;
    std::optional<std::string> reserved_;
    bool locked_ = false;
};

}
