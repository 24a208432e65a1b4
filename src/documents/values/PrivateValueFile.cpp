// A small settings document of the program (one JSON object) under the private runtime folder,
// saved only when it changed, with the generation before kept beside it, and never written over
// when it could not be read or when another running copy changed it.
#include "documents/values/PrivateValueFile.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/host/DocumentsHost.h"
#include "documents/paths/Paths.h"
#include "documents/paths/RuntimeArea.h"
#include "documents/publication/RunningCopyGuard.h"
#include "documents/values/PrivateValueParser.h"
#include "platform/files/PathText.h"

#include <span>
#include <stdexcept>

namespace Tamsel {

namespace PathText = Orvane::Platform::PathText;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

std::exception_ptr Failure(const char* message)
{
    return std::make_exception_ptr(InvalidDataError(message));
}

// A view into the bytes, valid while the vector lives and is not changed.
std::string_view Text(const PrivateValueFile::Bytes& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}

// previousPath_ is built from path_, so path_ must stay declared before it in the class. The
// validator is checked before Load, which calls it and would turn the failure into loadError_
// instead of throwing.
PrivateValueFile::PrivateValueFile(
    const std::string& path, std::int32_t byteLimit, Validator validator, Parser parser, Serializer serializer)
    : path_(PathText::Absolute(path))
    , previousPath_(path_ + ".previous")
    , byteLimit_(byteLimit)
    , validator_(std::move(validator))
    , parser_(parser ? std::move(parser) : Parser(PrivateValueParser::Parse))
    , serializer_(serializer ? std::move(serializer) : Serializer(Orvane::Core::CompactText))
{
    if (!validator_) {
        throw std::invalid_argument("validator");
    }
    Load();
}

std::optional<PrivateValueFile::Bytes> PrivateValueFile::ReadBoundedBytes(const std::string& path, std::int32_t limit)
{
    return Paths::ReadBounded(path, limit, [] { return Failure("Настройки превышают предел"); },
        [] { return Failure("Настройки изменились при чтении"); },
        [] { return Failure("Вместо настроек обнаружена папка"); }, true);
}

// A path outside the runtime area ends the work before the previous file is read. A damaged
// current file does not, so loadError_ can report both generations.
void PrivateValueFile::Load()
{
    try {
        if (!RuntimeArea::Contains(path_)) {
            throw InvalidDataError("Настройки вне частного хранилища");
        }
        usable_ = true;
        const std::optional<Bytes> bytes = ReadBoundedBytes(path_, byteLimit_);
        if (bytes) {
            currentHash_ = ValueRules::Hash(*bytes);
            current_ = Accept(*bytes);
        }
    } catch (const std::exception& failure) {
        loadError_ = failure.what();
    }
    if (!usable_) {
        return;
    }
    try {
        const std::optional<Bytes> bytes = ReadBoundedBytes(previousPath_, byteLimit_);
        if (bytes) {
            // Stored before the content is judged: the handler below uses its presence to tell
            // content that was read but refused from a file that could not be read, and Save
            // compares the file with it.
            previousHash_ = ValueRules::Hash(*bytes);
            // The value is dropped; the call is made for its exceptions.
            Accept(*bytes);
        }
    } catch (const std::exception& failure) {
        // If the current file loaded and the previous one was read but refused, saving stays
        // possible. If the previous one could not be read, for example because it is too large, or
        // the current file failed too, loadError_ blocks saving.
        if (!loadError_ && previousHash_) {
            // Only a backup: set aside at the next changing save, never in the way of the current file.
            previousUnreadable_ = true;
        } else {
            loadError_ = (loadError_ ? *loadError_ + "; " : std::string()) + "Предыдущее поколение: " + failure.what();
        }
    }
}

// Turns bytes into a validated object for Load. The object test guards against a supplied parser
// that returns another kind of value; its exception ends up in Load's handlers, not with the
// caller.
Json PrivateValueFile::Accept(const Bytes& bytes) const
{
    Json value = parser_(Text(bytes));
    if (!value.is_object()) {
        throw std::invalid_argument("The parser of a value file returned no JSON object");
    }
    validator_(value);
    return value;
}

// Checks the value before taking the lock, then compares both files with their stored hashes
// before writing. current_ and currentHash_ change after the atomic write, so a write that throws
// leaves them as they were.
void PrivateValueFile::Save(const Json& value)
{
    maintenanceWarning_.reset();
    if (loadError_) {
        throw InvalidDataError("Исходные настройки сохранены; запись заблокирована: " + *loadError_);
    }
    if (!value.is_object()) {
        throw std::invalid_argument("value");
    }
    Json copy = value;
    validator_(copy);
    const std::string text = serializer_(copy);
    // Measured on the serialized bytes, and a text of exactly byteLimit_ bytes passes.
    if (static_cast<std::int64_t>(text.size()) > byteLimit_) {
        throw InvalidDataError("Настройки превышают предел");
    }

    // Held until return, so another copy using this lock cannot write between the comparison and
    // the replacement.
    const auto lock = RunningCopyGuard::Lock(path_, PathText::Parent(path_), path_ + ".lock");
    const std::optional<Bytes> oldCurrent = RunningCopyGuard::Unchanged(ReadBoundedBytes(path_, byteLimit_), currentHash_);
    const std::optional<Bytes> oldPrevious =
        RunningCopyGuard::Unchanged(ReadBoundedBytes(previousPath_, byteLimit_), previousHash_);
    // Comes after the comparison with the disk, so a file changed by another copy is reported even
    // when the value equals current_. Skipping the write also keeps the previous generation
    // different from the current one.
    if (current_ && Orvane::Core::JsonEqual(copy, *current_)) {
        return;
    }
    Paths::Atomic(path_, text, byteLimit_);
    current_ = std::move(copy);
    currentHash_ = ValueRules::Hash(text);
    // A first save finds no earlier file, so there is nothing to back up.
    if (oldCurrent) {
        UpdatePrevious(*oldCurrent, oldPrevious);
    }
}

void PrivateValueFile::UpdatePrevious(const Bytes& oldCurrent, const std::optional<Bytes>& oldPrevious)
{
    try {
        // The refused backup is copied aside before it is overwritten below. If that copy fails,
        // the old file and the flag both stay, and the next changing save tries again.
        if (previousUnreadable_ && oldPrevious) {
            Paths::Atomic(previousPath_ + ".unreadable-" + Orvane::Core::GuidText::NewCompact(), *oldPrevious, byteLimit_);
        }
        Paths::Atomic(previousPath_, oldCurrent, byteLimit_);
        // Updated after the write has succeeded, so the hash keeps describing the file on disk;
        // otherwise the next Save would take it for a foreign change.
        previousHash_ = ValueRules::Hash(oldCurrent);
        previousUnreadable_ = false;
    } catch (const std::exception& failure) {
        // The new settings are in place; only the backup is behind.
        maintenanceWarning_ =
            "Настройки сохранены. Не удалось обновить резервную копию. Проверьте доступ к папке и свободное место.";
        DocumentsHost::Write({"private-backup-failed", previousPath_, failure.what()});
    }
}

}
