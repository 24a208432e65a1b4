// libzip over the open workbook file through a data source of positioned reads, and its entries' bounded streams.
#include "data/xlsx/WorkbookArchive.h"

#include "core/services/TamselError.h"
#include "data/xlsx/Damaged.h"

#include <zip.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace Tamsel::Xlsx {

namespace {

// Lets libzip pull the workbook's bytes through a callback and hands out entries as streams that
// decompress on demand. The callback and the C++ side share one ArchiveFileSource: an exception
// from the file is parked there, libzip sees a plain read error, and the calling method throws the
// parked exception before it would blame the archive. Each stream points at that shared state, so
// it must not be read once its archive is destroyed.
constexpr const char* NotAnArchive = "Не удалось открыть книгу XLSX. Проверьте, открывается ли файл в Excel, и "
                                     "сохраните его как книгу XLSX.";

}

// The file as libzip's data source. A failure of the file is kept here and thrown again once
// libzip has returned, since no exception may cross its C frames.
struct ArchiveFileSource {
    // Length is taken from the member, as the parameter has already been moved from; this relies
    // on File being declared before Length.
    explicit ArchiveFileSource(Orvane::Platform::InputFile file) : File(std::move(file)), Length(File.Length())
    {
        zip_error_init(&Error);
    }
    ~ArchiveFileSource() { zip_error_fini(&Error); }

    // Clears the failure as it throws, so a later error of the archive itself is not reported as
    // this old one. Does nothing when the file has not failed.
    void RethrowFailure()
    {
        if (Failure) {
            std::rethrow_exception(std::exchange(Failure, nullptr));
        }
    }

    Orvane::Platform::InputFile File;
    const std::int64_t Length;
    // Offset of the next read: reset by open, advanced by read and moved by seek.
    std::int64_t Position = 0;
    zip_error_t Error;
    std::exception_ptr Failure;
};

namespace {

// Answers libzip's commands with its conventions: a byte count or offset where one is asked for, 0
// for plain success, -1 after recording the reason in Error.
zip_int64_t ServeArchiveSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) noexcept
{
    auto& source = *static_cast<ArchiveFileSource*>(state);
    try {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            source.Position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Clamped to what is left of the file: with Length 100 and Position 90, a request for
            // 64 bytes becomes 10, and at the end it becomes 0. The subtraction cannot go
            // negative, because seeking refuses offsets beyond Length.
            const auto wanted = static_cast<std::size_t>(
                std::min<zip_uint64_t>(length, static_cast<zip_uint64_t>(source.Length - source.Position)));
            const std::size_t count
                = source.File.ReadAt(source.Position, std::span(static_cast<unsigned char*>(data), wanted));
            // Advances by the bytes delivered, not by those wanted, so a short read leaves the
            // position right.
            source.Position += static_cast<std::int64_t>(count);
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_CLOSE:
        // Nothing is released here: the state belongs to WorkbookArchive, and the file has to stay
        // open for libzip's next open command.
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = static_cast<zip_uint64_t>(source.Length);
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source.Error, data, length);
        case ZIP_SOURCE_SEEK: {
            // Resolves an offset given from the start, the current position or the end, and
            // records an error when the result falls outside the file.
            const zip_int64_t position = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(source.Position),
                static_cast<zip_uint64_t>(source.Length), data, length, &source.Error);
            if (position < 0) {
                return -1;
            }
            source.Position = position;
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return source.Position;
        case ZIP_SOURCE_SUPPORTS:
            // The list ends with -1 and has to match the cases above. Seek and tell matter because
            // a ZIP file's directory lies at its end.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&source.Error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    } catch (...) {
        // Keeps the original exception for RethrowFailure; libzip itself learns only of a generic
        // read error.
        source.Failure = std::current_exception();
        zip_error_set(&source.Error, ZIP_ER_READ, 0);
        return -1;
    }
}

}

WorkbookArchive::WorkbookArchive(Orvane::Platform::InputFile file)
    : source_(std::make_unique<ArchiveFileSource>(std::move(file)))
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* data = zip_source_function_create(ServeArchiveSource, source_.get(), &error);
    // Without ZIP_CHECKCONS: libzip would refuse a repeated name as no archive, where the user is
    // told of the repeated entry; the entries' data are bounded as they are read.
    archive_ = data == nullptr ? nullptr : zip_open_from_source(data, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive_ == nullptr) {
        // Only an opened archive owns its source.
        zip_source_free(data);
        // A failure of the file takes precedence, so a disk error is not shown to the user as a
        // bad workbook.
        source_->RethrowFailure();
        throw InvalidDataError(NotAnArchive);
    }
}

// Discarding closes the archive without writing. It runs before source_ is destroyed, which it
// must, since libzip still calls the callback to close and free the source.
WorkbookArchive::~WorkbookArchive() { zip_discard(archive_); }

std::uint64_t WorkbookArchive::EntryCount() const
{
    return static_cast<std::uint64_t>(std::max<zip_int64_t>(0, zip_get_num_entries(archive_, 0)));
}

ArchiveEntry WorkbookArchive::Entry(std::uint64_t index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
        source_->RethrowFailure();
        throw Damaged(std::string("archive entry unreadable: ") + zip_strerror(archive_));
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive_, index, 0, &system, &attributes) != 0) {
        throw Damaged(std::string("archive entry attributes unreadable: ") + zip_strerror(archive_));
    }
    // An entry without a known size is declared as 0, so the first byte its stream delivers is
    // refused as Damaged.
    return {
        .Name = stat.name,
        .Index = index,
        .DeclaredSize = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0,
        .ExternalAttributes = attributes,
    };
}

EntryStream WorkbookArchive::Open(const ArchiveEntry& entry) const
{
    zip_file_t* file = zip_fopen_index(archive_, entry.Index, 0);
    if (file == nullptr) {
        source_->RethrowFailure();
        throw Damaged("archive entry " + entry.Name + " cannot be opened: " + zip_strerror(archive_));
    }
    return EntryStream(file, entry, *source_);
}

EntryStream::EntryStream(zip_file_t* file, const ArchiveEntry& entry, ArchiveFileSource& source)
    : file_(file), declared_(entry.DeclaredSize), name_(entry.Name), source_(&source)
{
}

// Taking the handle leaves null in the other stream, so it is closed just once; a moved-from
// stream may only be destroyed or assigned to.
EntryStream::EntryStream(EntryStream&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), declared_(other.declared_), delivered_(other.delivered_),
      name_(std::move(other.name_)), source_(other.source_)
{
}

EntryStream& EntryStream::operator=(EntryStream&& other) noexcept
{
    if (this != &other) {
        // The entry held so far is closed before its handle is overwritten, otherwise it would
        // stay open until the archive goes.
        if (file_ != nullptr) {
            zip_fclose(file_);
        }
        file_ = std::exchange(other.file_, nullptr);
        declared_ = other.declared_;
        delivered_ = other.delivered_;
        name_ = std::move(other.name_);
        source_ = other.source_;
    }
    return *this;
}

EntryStream::~EntryStream()
{
    if (file_ != nullptr) {
        zip_fclose(file_);
    }
}

std::size_t EntryStream::Read(std::span<unsigned char> buffer)
{
    // One byte more than the rest may hold is asked for, so data past the declared end show at once.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), declared_ - delivered_ + 1));
    // With 10 bytes declared and 8 delivered, up to 3 are requested. Getting 2 reaches the limit
    // exactly, and the next call asks for 1 and finds the end; getting 3 makes 11 and is refused
    // below.
    const zip_int64_t count = zip_fread(file_, buffer.data(), wanted);
    if (count < 0) {
        source_->RethrowFailure();
        throw Damaged("archive entry " + name_ + " does not decompress: " + zip_file_strerror(file_));
    }
    delivered_ += static_cast<std::uint64_t>(count);
    if (delivered_ > declared_) {
        throw Damaged("archive entry " + name_ + " holds more than its declared " + std::to_string(declared_) + " bytes");
    }
    return static_cast<std::size_t>(count);
}

}
