// Reading the appearance files strictly and writing their bytes.
#include "appearance/styles/AppearanceFiles.h"

#include "appearance/elements/UiContracts.h"
#include "appearance/styles/AppearanceJson.h"
#include "appearance/styles/ProfileValidation.h"
#include "core/digests/Sha256.h"
#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "documents/values/PrivateValueFile.h"
#include "platform/files/FileSystem.h"
#include "platform/files/InputFile.h"
#include "platform/IoError.h"

#include <array>
#include <string_view>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
using Orvane::Core::Json;
using Orvane::Core::JsonWriter;
using Orvane::Core::StrictJson;
using Orvane::Platform::InputFile;
using Orvane::Platform::IoError;

namespace {

// Hashes, reads and serialises the appearance profile and the element catalogue. Reading passes
// through the link check, the size limit and strict parsing, then AppearanceJson builds the values
// and ProfileValidation checks them. ProfileText and CatalogueText go the other way and return
// text without touching a file. VerifyFile compares the file with a hash the caller got earlier,
// which shows whether it has changed since. The parser's failure callbacks return exceptions made
// here, so each file keeps its own wording.
std::exception_ptr Refusal(const char* message)
{
    return std::make_exception_ptr(InvalidDataError(message));
}

// The length the file has now; 0 when it is missing (reading it then says so).
std::int64_t LengthOf(const std::string& path)
{
    return FileSystem::FileExists(path) ? InputFile::Open(path).Length() : 0;
}

Json Parse(const AppearanceFiles::Bytes& bytes, const StrictJson::Failures& failures)
{
    // The view borrows the bytes without copying them, so they must live until the parsing is
    // over.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return StrictJson::ParseValue(text, AppearanceFiles::ByteLimit, AppearanceFiles::DepthLimit, failures);
}

}

std::optional<std::string> AppearanceFiles::FileHash(const std::string& path)
{
    Paths::NoLinks(path);
    switch (FileSystem::Inspect(path)) {
    case FileSystem::EntryKind::Missing:
        return std::nullopt;
    case FileSystem::EntryKind::Folder:
        throw InvalidDataError("Вместо профиля обнаружена папка.");
    default:
        break;
    }
    InputFile file = InputFile::Open(path);
    Orvane::Core::Sha256 hasher;
    std::array<unsigned char, 65536> buffer {};
    // A read of 0 bytes ends the loop. Only the bytes just read are hashed, since the end of the
    // buffer may still hold older ones: with full reads, 100000 bytes arrive as 65536 and 34464.
    for (std::size_t count = file.Read(buffer); count > 0; count = file.Read(buffer)) {
        hasher.Update(std::span(buffer.data(), count));
    }
    return hasher.Final();
}

void AppearanceFiles::VerifyFile(const std::string& path, const std::optional<std::string>& expected)
{
    // Two absent hashes count as equal, so a file expected to be missing passes. A file that has
    // appeared or vanished is refused just like one with other contents.
    if (FileHash(path) != expected) {
        throw InvalidDataError("Оформление изменено снаружи. Перезагрузите его после разрешения черновика.");
    }
}

AppearanceFiles::Bytes AppearanceFiles::ReadProfileBytes(const std::string& path)
{
    std::optional<Bytes> bytes = PrivateValueFile::ReadBoundedBytes(path, ByteLimit);
    if (!bytes) {
        throw IoError(std::make_error_code(std::errc::no_such_file_or_directory), "Профиль отсутствует.", path);
    }
    return std::move(*bytes);
}

InterfaceProfile AppearanceFiles::ReadProfile(const std::string& path)
{
    Paths::NoLinks(path);
    // Refuses a large file before its contents are read. The same limit goes to the reading and to
    // the parser, as the file can change after this check.
    if (LengthOf(path) > ByteLimit) {
        throw InvalidDataError("Профиль превышает 4 МиБ; файл сохранён.");
    }
    static const StrictJson::Failures failures {
        [] { return Refusal("Профиль превышает 4 МиБ; файл сохранён."); },
        [](const std::string&) { return Refusal("Повторное поле профиля."); },
        [] { return Refusal("Некорректный профиль."); },
    };
    const Json json = Parse(ReadProfileBytes(path), failures);
    if (json.is_null()) {
        throw InvalidDataError("Пустой профиль.");
    }
    InterfaceProfile profile = AppearanceJson::ReadProfile(json);
    // Comes last, as it needs the complete profile; AppearanceJson has checked little more than
    // keys and types.
    ProfileValidation::Validate(profile, nullptr);
    return profile;
}

std::string AppearanceFiles::ProfileText(const InterfaceProfile& profile)
{
    return JsonWriter::Write(AppearanceJson::Write(profile), JsonWriter::Layout::Indented);
}

InterfaceProfile AppearanceFiles::Clone(const InterfaceProfile& profile)
{
    static const StrictJson::Failures failures {
        [] { return Refusal("Профиль превышает 4 МиБ."); },
        [](const std::string&) { return Refusal("Повторное поле профиля."); },
        [] { return Refusal("Некорректный профиль."); },
    };
    const std::string text = ProfileText(profile);
    // The limit is the length of the text itself, so a large profile in memory can still be
    // copied; the depth limit applies as usual. The copy is not validated.
    return AppearanceJson::ReadProfile(StrictJson::ParseValue(text, text.size(), DepthLimit, failures));
}

void AppearanceFiles::ReadCatalogue(const std::string& path, const std::function<void(UiDescriptor)>& add)
{
    Paths::NoLinks(path);
    // A missing catalogue counts as an empty one: nothing is added and nothing is thrown. JSON
    // null is treated the same way further down.
    if (!FileSystem::FileExists(path)) {
        return;
    }
    if (LengthOf(path) > ByteLimit) {
        throw InvalidDataError("Сохранённый каталог превышает 4 МиБ.");
    }
    // Our own writer never repeats a key; the catalogue reader does not look for them.
    static const StrictJson::Failures failures {
        [] { return Refusal("Сохранённый каталог превышает 4 МиБ."); },
        {},
        [] { return Refusal("Некорректный каталог."); },
    };
    const Json json = Parse(ReadProfileBytes(path), failures);
    if (json.is_null()) {
        return;
    }
    if (!json.is_array()) {
        throw InvalidDataError("Некорректный каталог.");
    }
    // Checked before the loop, so a catalogue with too many elements adds none of them; 5000 are
    // accepted and 5001 are not.
    if (json.size() > CatalogueLimit) {
        throw InvalidDataError("Слишком большой каталог.");
    }
    for (const Json& item : json) {
        UiDescriptor descriptor = AppearanceJson::ReadDescriptor(item);
        if (descriptor.Family == "service") {
            // Stored service parts never outlive a change of that contract; replaced before the
            // check, so that parts of an older contract do not block the whole profile.
            descriptor.Parts = UiContracts::For("service");
        }
        // Must run before the call below, which moves the descriptor away.
        ProfileValidation::ValidateDescriptor(descriptor);
        add(std::move(descriptor));
    }
}

std::string AppearanceFiles::CatalogueText(const std::map<std::string, UiDescriptor>& catalogue)
{
    Json array = Json::array();
    // The map is sorted by id, so equal catalogues give their elements in the same order. The key
    // itself is not written; a reader finds the id in the descriptor.
    for (const auto& [id, descriptor] : catalogue) {
        ProfileValidation::ValidateDescriptor(descriptor);
        array.push_back(AppearanceJson::Write(descriptor));
    }
    std::string text = JsonWriter::Write(array);
    // Measured on the finished text in bytes, so Cyrillic names count two bytes a letter if
    // written unescaped. Text of exactly the limit passes.
    if (text.size() > static_cast<std::size_t>(ByteLimit)) {
        throw InvalidDataError("Каталог превышает 4 МиБ; запись не выполнена.");
    }
    return text;
}

}
