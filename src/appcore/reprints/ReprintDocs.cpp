// Saving, loading and reading back the stored documents of the reprint store.
#include "appcore/reprints/ReprintDocs.h"

#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/WhiteSpaceText.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <span>
#include <vector>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
using Orvane::Core::Json;

namespace {

// Keeps documents as files named by a hash of their compact JSON text, so equal documents share
// one name and a load can check the bytes against it. Save hashes the text before any sealing, and
// LoadChecked opens the file through the vault before hashing again, so sealed and plain copies
// have the same key. Load turns the exceptions of that path into a null document, and Page builds
// on Load to put a label's own numbers and codes into the shared document.
constexpr std::string_view PlainExtension = ".json";
constexpr std::string_view SealedExtension = ".vault";

std::string FolderOrDefault(const ReprintDocs::Folder& folder)
{
    return folder ? *folder : ReprintDocs::DefaultFolder();
}

std::string FileIn(const std::string& folder, std::string_view key, std::string_view extension)
{
    return folder + "/" + std::string(key) + std::string(extension);
}

std::span<const unsigned char> TextBytes(std::string_view text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// SaveAll works out the same key on its own, so a change of hash or length must be made there too,
// or one document would get two names.
std::string KeyOfText(std::string_view compactText)
{
    return Orvane::Core::ValueRules::Hash(compactText).substr(0, ReprintDocs::KeyLength);
}

// The key becomes part of a file path, and hex digits alone leave no room for a slash or a dot.
// The exact length also refuses an empty key.
bool WellFormedKey(std::string_view key)
{
    return key.size() == ReprintDocs::KeyLength
        && std::all_of(key.begin(), key.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Ignores letter case and fails on different lengths. The file name still uses the key as given,
// so on a case-sensitive disk the case must match there.
bool SameKey(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Oversized, growing or a folder: the read stops and the load gives no document.
std::exception_ptr UnreadableReprint()
{
    return std::make_exception_ptr(TamselError("OUTPUT_LIMIT", ""));
}

ReprintDocs::DocumentPtr LoadChecked(const CodeVault& vault, std::string_view key, const std::string& folder)
{
    if (!WellFormedKey(key)) {
        return nullptr;
    }
    std::string path = FileIn(folder, key, SealedExtension);
    // The choice is made by existence alone: when a sealed file is there but cannot be opened, the
    // plain one is not tried.
    if (!FileSystem::FileExists(path)) {
        path = FileIn(folder, key, PlainExtension);
    }
    const auto stored = Paths::ReadBounded(
        path, ReprintDocs::FileLimit, UnreadableReprint, UnreadableReprint, UnreadableReprint, true);
    if (!stored) {
        return nullptr;
    }
    const std::vector<unsigned char> opened = vault.Open(*stored, path);
    const std::string_view text(reinterpret_cast<const char*>(opened.data()), opened.size());
    // The hash is taken over the opened bytes as they are, not over re-written JSON. A file with
    // one space added is therefore refused, before any parsing.
    if (!SameKey(KeyOfText(text), key)) {
        return nullptr;
    }
    Json document = Orvane::Core::StrictJson::ParseDocument(text);
    if (!document.is_object()) {
        return nullptr;
    }
    return std::make_shared<const Json>(std::move(document));
}

}

// Holds references, not copies, so the vault and the journal must outlive this object.
ReprintDocs::ReprintDocs(const CodeVault& vault, ReprintJournal& journal)
    : vault_(vault)
    , journal_(journal)
{
}

std::string ReprintDocs::DefaultFolder()
{
    return Paths::At("runtime/profile/reprint-labels");
}

std::string ReprintDocs::KeyOf(const Json& document)
{
    return KeyOfText(Orvane::Core::CompactText(document));
}

std::string ReprintDocs::Save(const Json& document, bool sealed, const Folder& folder) const
{
    const std::string text = Orvane::Core::CompactText(document);
    const std::string key = KeyOfText(text);
    const std::string store = FolderOrDefault(folder);
    const std::string path = FileIn(store, key, sealed ? SealedExtension : PlainExtension);
    // The name is the content's hash: a file already there holds these very bytes.
    if (FileSystem::FileExists(path)) {
        return key;
    }
    Orvane::Platform::FolderCreation::CreateMissingChain(store);
    if (sealed) {
        Paths::Atomic(path, vault_.Seal(TextBytes(text)), FileLimit);
    } else {
        Paths::Atomic(path, text, FileLimit);
    }
    return key;
}

ReprintDocs::DocumentPtr ReprintDocs::Load(std::string_view key, const Folder& folder) const
{
    // A damaged, foreign or unreadable file under a key counts as no document, whatever went wrong.
    try {
        // The default folder is resolved inside the try as well, so a failure there also gives no
        // document.
        return LoadChecked(vault_, key, FolderOrDefault(folder));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string ReprintDocs::TitleOf(const Json* document)
{
    if (document != nullptr && document->is_object()) {
        const auto title = document->find("title");
        if (title != document->end() && title->is_string()) {
            // The trimmed view points into the document's own string, so it is copied before being
            // returned.
            const std::string_view trimmed = WhiteSpaceText::Trim(title->get_ref<const std::string&>());
            if (!trimmed.empty()) {
                return std::string(trimmed);
            }
        }
    }
    return "Этикетка";
}

ReprintDocs::DocumentPtr ReprintDocs::Page(const ReprintZiver& record) const
{
    // No folder is passed, so a record's document is looked up only in the default store.
    DocumentPtr document = Load(record.Doc);
    if (!document) {
        return nullptr;
    }
    if (!record.Numbers.empty()) {
        document = Orvane::Core::DocumentFields::FixCounters(document, record.Numbers);
    }
    return Orvane::Core::DocumentFields::FixHonest(document, record.Codes);
}

}
