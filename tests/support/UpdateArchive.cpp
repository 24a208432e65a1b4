// ZIP archives written with libzip into memory. libzip refuses a name that is already in the
// archive, so a repeated name goes in under a stand-in of the same length, put right in the bytes.
#include "support/UpdateArchive.h"

#include <zip.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

namespace TestSupport::UpdateArchive {

namespace {

// PKWARE's Unix extra field: access and modification times, owner and group, then the link target.
constexpr zip_uint16_t UnixField = 0x000d;

// Pass the archive where there is one, since its error text says why the step failed; with null
// the message just ends in "failed".
void Check(bool succeeded, zip_t* archive, const char* step)
{
    if (!succeeded) {
        throw std::runtime_error(std::string(step) + ": " + (archive != nullptr ? zip_strerror(archive) : "failed"));
    }
}

// The first byte changed: a folder's trailing "/", which libzip adds when it is missing, stays.
std::string StandIn(std::string name)
{
    // Needs a name that is not empty. The length stays the same, so the sizes and offsets libzip
    // writes remain right once the name is put back.
    name.front() = '\x7f';
    return name;
}

// Overwrites each occurrence, as a ZIP holds a name twice: in the entry's local header and in the
// central directory. `from` and `to` must be equally long. No checksum needs mending, because an
// entry's CRC covers its content and not its name.
void Replace(std::vector<unsigned char>& bytes, const std::string& from, const std::string& to)
{
    for (auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end()); at != bytes.end();
         at = std::search(at + static_cast<std::ptrdiff_t>(from.size()), bytes.end(), from.begin(), from.end())) {
        std::copy(to.begin(), to.end(), at);
    }
}

// Reads the finished archive out of the source that zip_close wrote to; the caller must still hold
// its own reference to that source.
std::vector<unsigned char> Bytes(zip_source_t* source)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0) {
        throw std::runtime_error("the archive written cannot be read back");
    }
    std::vector<unsigned char> bytes(stat.size);
    const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    // A failed read returns -1 and ends up here as well.
    if (read != static_cast<zip_int64_t>(bytes.size())) {
        throw std::runtime_error("the archive written is short");
    }
    return bytes;
}

std::string UnixFieldWith(const std::string& target)
{
    // Four bytes for each of the two times and two each for owner and group make the 12 zero
    // bytes; the target "a/b" gives a field of 15 bytes.
    return std::string(12, '\0') + target;
}

}

Entry File(std::string name, std::string content, std::uint32_t mode)
{
    return {std::move(name), std::move(content), mode, {}};
}

// The name must end in "/" to be added as a folder; without it Zip adds an empty file that carries
// a folder's mode.
Entry Folder(std::string name)
{
    return {std::move(name), {}, 040755, {}};
}

// As Unix archivers store it: the type bits 0120000 mark a link, and the entry's content is the
// target path.
Entry SymbolicLink(std::string name, std::string target)
{
    return {std::move(name), std::move(target), 0120777, {}};
}

// Looks like an empty regular file by its mode; what makes it a link is the target in the extra
// field.
Entry HardLink(std::string name, std::string target)
{
    return {std::move(name), {}, 0100644, std::move(target)};
}

// Runs in a fixed order: add the entries, close the archive, copy the bytes out, then restore the
// repeated names. Any libzip step that fails throws.
std::vector<unsigned char> Zip(const std::vector<Entry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    // An empty buffer is no valid archive; ZIP_TRUNCATE makes libzip ignore the content and begin
    // a new one.
    zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    Check(archive != nullptr, nullptr, "open");
    // The bytes must outlive the archive: libzip reads them at zip_close.
    zip_source_keep(source);
    std::vector<std::pair<std::string, std::string>> standIns;
    std::set<std::string> names;
    std::vector<std::string> fields;
    fields.reserve(entries.size());
    for (const Entry& entry : entries) {
        std::string name = entry.Name;
        // With "a.txt" given twice, the first goes in as it is and the second as "\x7f.txt", noted
        // for the replacement at the end.
        if (!names.insert(name).second) {
            name = StandIn(name);
            standIns.emplace_back(name, entry.Name);
        }
        zip_int64_t index = -1;
        if (name.ends_with('/')) {
            index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The 0 says that libzip neither copies nor frees the content. It is read at
            // zip_close, so the entries must live until then.
            zip_source_t* data = zip_source_buffer(archive, entry.Content.data(), entry.Content.size(), 0);
            Check(data != nullptr, archive, "data");
            index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
            // A successful zip_file_add takes over the data source, so it is freed here just on
            // failure; freeing it after success would release it twice.
            if (index < 0) {
                zip_source_free(data);
            }
        }
        Check(index >= 0, archive, "add");
        const auto at = static_cast<zip_uint64_t>(index);
        if (entry.Mode == 0) {
            Check(zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_DOS, 0) == 0, archive, "attributes");
        } else {
            // The upper 16 bits hold the Unix mode: 0100644 is 0x81A4 and becomes 0x81A40000.
            Check(zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, entry.Mode << 16) == 0, archive,
                "attributes");
        }
        if (!entry.HardLinkTarget.empty()) {
            const std::string& field = fields.emplace_back(UnixFieldWith(entry.HardLinkTarget));
            // Written to both the local and the central header, so a reader finds the link
            // whichever of the two it uses.
            Check(zip_file_extra_field_set(archive, at, UnixField, ZIP_EXTRA_FIELD_NEW,
                      reinterpret_cast<const zip_uint8_t*>(field.data()), static_cast<zip_uint16_t>(field.size()),
                      ZIP_FL_CENTRAL | ZIP_FL_LOCAL)
                    == 0,
                archive, "extra field");
        }
    }
    // This is where the content is compressed and written. Success also frees the archive and its
    // reference to the source, which is why an extra one was kept for Bytes.
    Check(zip_close(archive) == 0, archive, "close");
    std::vector<unsigned char> bytes = Bytes(source);
    zip_source_free(source);
    // Done on the plain bytes after closing, where libzip can no longer refuse the repeated name.
    for (const auto& [standIn, name] : standIns) {
        Replace(bytes, standIn, name);
    }
    return bytes;
}

}
