// Which label a dialog was opened for: its editing session, load generation and document id, so a
// result that arrives after the label was switched, reloaded or closed is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Tamsel {

class DocumentSession;
class StageEditor;

struct DocumentMark {
    std::shared_ptr<DocumentSession> Session;
    std::uint64_t Generation = 0;
    std::string Id;

    static DocumentMark Of(const StageEditor& author);
    // The same session is the editor's, with the same label loaded in it and still open.
    bool Current(const StageEditor& author) const;
};

}
