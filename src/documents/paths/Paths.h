// The private data root of the program and the rules every stored or user-chosen path passes,
// and the atomic replacement through which stored files are written.
#pragma once

#include "platform/files/OutputFile.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class Paths {
public:
    // A path the user chose, checked when it was made.
    class Selection {
    public:
        // Fails with the errors of ValidateSelected.
        Selection(const std::string& rawPath, bool writable);

        // The real path ValidateSelected returned.
        const std::string& Path() const noexcept { return path_; }
        bool Writable() const noexcept { return writable_; }

        // Checks again just before use; "FILE_CAPABILITY" when writing through a selection made
        // for reading, or when the path now resolves elsewhere (a new link, for example).
        bool Revalidate(bool forWriting) const;

    private:
        std::string path_;
        bool writable_;
    };

    // Makes the error a failed check throws.
    using ErrorFactory = std::function<std::exception_ptr()>;
    using Writer = std::function<void(Orvane::Platform::OutputFile&)>;
    using TemporaryAction = std::function<void(const std::string& temporaryPath)>;

    // Each may be empty.
    struct AtomicCallbacks {
        TemporaryAction beforeReplace; // just before each rename attempt
        TemporaryAction staged;        // once the temporary file exists
        std::function<bool()> retain;  // true: keep a temporary file that was never renamed
    };

    // The application-data folder joined with "Ziver Quorin"; not created here.
    static std::string CustomerRoot();
    // The real path of CustomerRoot, computed once per process and link-checked on every use.
    static std::string Root();
    // A relative path ("/" separated) below the program folder when it begins with "fixtures/",
    // else below Root. No check, no folder creation.
    static std::string At(std::string_view relative);
    // The absolute path when it lies strictly inside one of the allowed folders (relative, as
    // for At) and has no link on it; "PATH_OUTSIDE_STAGE" or "SYMLINK_REFUSED" otherwise.
    static std::string Checked(const std::string& path, std::initializer_list<std::string_view> allowedFolders);

    // The file's bytes, read with its length bounded. `isFolder` may be empty (no folder check);
    // with `missingGivesNothing` a missing file gives none. Linux has no sharing modes to pass.
    static std::optional<std::vector<unsigned char>> ReadBounded(const std::string& path, std::int64_t limit,
        const ErrorFactory& tooLarge, const ErrorFactory& grew, const ErrorFactory& isFolder, bool missingGivesNothing);

    // The path with every link on it resolved (at most 32 nested); missing parts kept as written.
    static std::string RealPath(const std::string& path, int depth = 0);
    // "SYMLINK_REFUSED" when the entry or any folder above it is a link; a missing path passes.
    static void NoLinks(const std::string& path);

    // The real path of a path the user chose, for reading or for writing; see Selection.
    static std::string ValidateSelected(const std::string& path, bool forWriting);
    // The two name one file: the same real path (letters as they are: Linux tells "A" from "a"), or
    // the same file under another name (a hard link).
    static bool SameDocumentPath(const std::optional<std::string>& a, const std::string& b);

    // Replaces the target whole with the bytes; "OUTPUT_LIMIT" before anything is touched when
    // there are more bytes than the limit.
    static void Atomic(const std::string& target, std::span<const unsigned char> bytes, std::int32_t limit,
        const AtomicCallbacks& callbacks = {});
    // The same with the bytes of the text.
    static void Atomic(const std::string& target, std::string_view text, std::int32_t limit, const AtomicCallbacks& callbacks = {});
    // Replaces the target whole with what the writer writes into a temporary file beside it.
    // A failed rename gives PublicationException (Uncertain) and keeps the temporary file.
    static void Atomic(const std::string& target, const Writer& writer, const AtomicCallbacks& callbacks = {});
    // Renames the source over the target, retrying transient failures.
    static void Replace(const std::string& source, const std::string& target, const std::function<void()>& beforeReplace);
    // Whether a file name is a temporary name of Atomic: ".tamsel-", 32 hexadecimal digits, ".tmp".
    static bool StagingName(std::string_view fileName);
    // A new temporary name of that form in the target's folder.
    static std::string StagingPathBeside(const std::string& target);
};

}
