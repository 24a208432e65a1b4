// The self-checks of the installation that the diagnostics report runs on a small built-in label:
// saving and reopening it, encoding its two barcodes, writing a PDF and writing into the template
// folder. None of them touches what the user has open.
#pragma once

#include "core/json/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tamsel {

class TextShaper;

// UI thread; each run makes and discards its own session, folder and files.
class DiagnosticChecks {
public:
    DiagnosticChecks() = delete;

    using Check = std::function<bool()>;

    // The test-print label: 58 × 40 mm, "Тестовая этикетка", a text, a Code 128 and a QR code in
    // that order.
    static Orvane::Core::Json TestPrintDocument(const std::shared_ptr<TextShaper>& shaper);
    // The test-print label without its text: the Code 128 is element 0, the QR code element 1.
    static Orvane::Core::Json Sample(const std::shared_ptr<TextShaper>& shaper);

    // "✓ " and the title when the check passes, "✗ " and the title when it returns false, and
    // "✗ ", the title, " — " and the failure's user text when it throws. Never throws.
    static std::string Line(const std::string& title, const Check& check);

    // The five lines of the sample, in order: save and open, Code 128, QR, PDF, template folder.
    static std::vector<std::string> Lines(const Orvane::Core::Json& sample, const std::shared_ptr<TextShaper>& shaper);

    // Saved into a new folder runtime/temp/diagnostic-<32 hex digits> of the private root and
    // opened again in a new session: true when the document kept after saving and the one read back
    // are equal JSON trees (or neither exists). The file is deleted and the folder removed when
    // nothing else is left in it, whatever happens.
    static bool DiagnosticRoundTrip(const Orvane::Core::Json& document, const std::shared_ptr<TextShaper>& shaper);
    // The element as shown (fields filled) encodes into a symbol of at least one module.
    static bool Encodes(const Orvane::Core::Json& element);
    // The document's label scene written as a one-page PDF gives bytes that begin with "%PDF".
    static bool WritesPdf(const Orvane::Core::Json& document, const std::shared_ptr<TextShaper>& shaper);
    // A new file ".diagnostic-<32 hex digits>" can be created for writing in the profile's
    // templates folder (made when missing; "SYMLINK_REFUSED" when a link is on its path). The file
    // is unlinked as it is closed, at once.
    static bool TemplatesWritable();
};

}
