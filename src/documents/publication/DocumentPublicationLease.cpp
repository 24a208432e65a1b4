// The lease of a document file: an exclusive lock file in the lock folder beside the document.
#include "documents/publication/DocumentPublication.h"

#include "core/json/ValueRules.h"
#include "documents/paths/PersistenceProbe.h"
#include "platform/files/FolderCreation.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <exception>
#include <stdexcept>
#include <system_error>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace Tamsel {

namespace PathText = Orvane::Platform::PathText;
using Orvane::Platform::IoError;
using Orvane::Platform::LockFile;

namespace {

constexpr const char* OtherCopyMessage
    = "Файл сейчас записывает другая копия программы. Повторите позже или выберите «Сохранить как».";

// The name in NFC, upper-cased by invariant rules. Bytes that are not UTF-8 read as U+FFFD, so
// two such names may share a lock file: they are then only saved one after the other.
std::string LockKey(const std::string& fileName)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU NFC normaliser: ") + u_errorName(status));
    }
    icu::UnicodeString key = nfc->normalize(icu::UnicodeString::fromUTF8(fileName), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU NFC normalisation: ") + u_errorName(status));
    }
    key.toUpper(icu::Locale::getRoot());
    std::string text;
    key.toUTF8String(text);
    return text;
}

// The lock is held by someone else: flock's "would block".
bool HeldElsewhere(const IoError& failure)
{
    return failure.Code() == std::errc::resource_unavailable_try_again
        || failure.Code() == std::errc::operation_would_block;
}

}

std::string DocumentPublication::LockFilePath(const std::string& documentPath)
{
    const std::string full = PathText::Absolute(documentPath);
    const std::string lockFolder = PathText::Join(PathText::Parent(full), LockFolderName);
    return PathText::Join(lockFolder, Orvane::Core::ValueRules::Hash(LockKey(PathText::FileName(full))) + ".lock");
}

LockFile DocumentPublication::Acquire(const Paths::Selection& selection)
{
    selection.Revalidate(true);
    const std::string& document = selection.Path();
    const std::string folder = PathText::Parent(document);
    Paths::NoLinks(folder);
    const std::string lockFolder = PathText::Join(folder, LockFolderName);
    Paths::NoLinks(lockFolder);
    Orvane::Platform::FolderCreation::CreateMissing(lockFolder);
    const std::string lockFile = LockFilePath(document);
    PersistenceProbe::At("document.lease", lockFile);
    try {
        return OpenMarker(lockFile);
    } catch (const IoError& failure) {
        if (!HeldElsewhere(failure)) {
            throw;
        }
        std::throw_with_nested(IoError(failure.Code(), OtherCopyMessage, document));
    }
}

LockFile DocumentPublication::OpenMarker(const std::string& lockFilePath)
{
    Paths::NoLinks(lockFilePath);
    return LockFile::Hold(lockFilePath, LockFile::Removal::DeleteOnClose);
}

}
