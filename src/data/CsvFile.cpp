// Reading a CSV file whole, bounded by the size cap and refused when it changes while it is read.
#include "data/TableReader.h"

#include "core/services/TamselError.h"
#include "data/StopCheck.h"
#include "data/TableLimits.h"
#include "data/TableReaderMessages.h"
#include "platform/files/InputFile.h"

#include <algorithm>

namespace Tamsel {

namespace {

constexpr const char* ChangedWhileRead = "Файл изменился во время чтения. Повторите чтение.";

}

std::vector<unsigned char> TableReader::ReadCsvFile(const std::string& path, const std::stop_token& stop)
{
    // Linux has no sharing modes: a writer elsewhere shows as a length that changed while reading.
    Orvane::Platform::InputFile file = Orvane::Platform::InputFile::Open(path);
    const std::int64_t length = file.Length();
    if (length > TableLimits::MaxCsvBytes) {
        throw InvalidDataError(TableReaderMessages::CsvTooLarge);
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    const auto chunk = static_cast<std::size_t>(TableLimits::CsvReadChunk);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ThrowIfStopped(stop);
        const std::size_t wanted = std::min(chunk, bytes.size() - filled);
        const std::size_t count = file.Read(std::span(bytes).subspan(filled, wanted));
        if (count == 0) {
            throw InvalidDataError(ChangedWhileRead);
        }
        filled += count;
    }
    unsigned char extra = 0;
    if (file.Read(std::span(&extra, 1)) != 0) {
        throw InvalidDataError(ChangedWhileRead);
    }
    return bytes;
}

}
