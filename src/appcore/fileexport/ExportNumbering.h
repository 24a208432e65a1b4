// The counters and marking codes one output takes, as a file export sees them: numbering the
// document, then reserving, returning or settling what the written file carries.
#pragma once

#include "core/document/DocumentFields.h"
#include "core/json/JsonFwd.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tamsel {

// One numbering per output, used on one thread. The output subsystem implements it over the
// counter store and the marking-code store; nothing else here does.
class ExportNumbering {
public:
    // ReserveExport's InvalidDataError when another print moved the counters since numbering.
    static constexpr std::string_view CountersTakenMessage = "Номера счётчика заняты другой печатью. Повторите печать";

    virtual ~ExportNumbering() = default;

    // Whether the document has counter or marking-code variables.
    static bool Needed(const Orvane::Core::Json& document);

    // Fails when a marking-code element of the document is not visible on the label.
    virtual void ValidateMarkPlacement(const Orvane::Core::Json& document) const = 0;
    // The document with the next counter values and marking codes applied, when it needs them.
    virtual Orvane::Core::DocumentFields::DocumentPtr Number(const Orvane::Core::DocumentFields::DocumentPtr& document) = 0;
    // The layout of a one-barcode export, for the reprint record of the codes it takes.
    virtual void RememberSelectedLayout(const Orvane::Core::Json& barcodeDocument,
        const Orvane::Core::Json& templateDocument, const Orvane::Core::Json& barcode) = 0;

    // Whether the numbering uses counters or marking codes.
    virtual bool Any() const = 0;
    // Whether it takes marking codes.
    virtual bool ExportsMarks() const = 0;

    // Does nothing when Any is false. Reserves the counter ranges and codes of the export for the
    // file at `target`, now staged at `temporary`, with the SHA-256 of `bytes`, so that a later
    // process can tell from the target whether the file came to exist. InvalidDataError
    // CountersTakenMessage when the counters were changed by another print.
    virtual void ReserveExport(const std::string& target, const std::string& temporary,
        std::span<const unsigned char> bytes, const std::optional<std::string>& outputKind)
        = 0;
    // Returns the reserved numbers and codes of the export.
    virtual void CancelFileExport() = 0;
    // Settles the counters and marks the codes printed: true when done, false when the stores refused.
    virtual bool FinishExport() = 0;

    // Runs the action under the marking-code store's lock when codes are taken, else under the
    // counter store's output lock.
    virtual void WithExportLock(const std::function<void()>& action) = 0;
};

}
