// Saving a label document over the file the user opened: one writer at a time per document file
// (a lease on a lock file beside it), and only while nobody else has changed the file.
#pragma once

#include "documents/paths/Paths.h"
#include "documents/publication/DocumentTarget.h"
#include "documents/publication/PublicationException.h"
#include "platform/files/LockFile.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace Tamsel {

struct PublicationResult {
    PublicationState State = PublicationState::Published;
    std::optional<std::string> Warning;

    friend bool operator==(const PublicationResult&, const PublicationResult&) = default;
};

class DocumentPublication {
public:
    // The folder beside a document that holds the lock files of its folder.
    static constexpr std::string_view LockFolderName = ".ziverquorin-locks";

    using Callback = std::function<void()>;
    // Receives the "id" of the document found on disk after an uncertain rename; none when no file is there.
    using UncertainOutcome = std::function<void(const std::optional<std::string>& documentId)>;

    // The lock file of a document: in the lock folder beside it, named by the hash of the
    // document's file name in NFC and upper case, so that names differing in case share it.
    static std::string LockFilePath(const std::string& documentPath);

    // Takes the lease of the selection's document; while another owner (another running copy, or
    // another save in this process) holds it, fails at once with the other-copy IoError.
    static Orvane::Platform::LockFile Acquire(const Paths::Selection& selection);
    // The lease on a lock file: link check, then the exclusive lock; the file is removed when released.
    static Orvane::Platform::LockFile OpenMarker(const std::string& lockFilePath);

    // Writes the bytes over the selection's document through a temporary file beside it, once the
    // file is unchanged since `target` was captured. Returns Published (with a warning when only
    // the step after the rename failed); every other outcome throws, and a rename whose result is
    // not known throws PublicationException (Uncertain). `beforeFinalCheck` is required.
    static PublicationResult Publish(const Paths::Selection& selection, const DocumentTarget& target,
        std::span<const unsigned char> bytes, const Callback& beforeFinalCheck, const Callback& beforeReplace = {},
        const UncertainOutcome& uncertainOutcome = {});
};

}
