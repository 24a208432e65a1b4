// Reading a CSV file whole: the size limit, cancellation and files that cannot be read.
#include "data/TableReader.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

using Tamsel::InvalidDataError;
using Tamsel::TableReader;
using TestSupport::MessageOf;

TEST(CsvFile, ReadsTheWholeFile)
{
    TempFolder folder;
    // The text mixes Cyrillic letters, CRLF line ends and 600,000 filler bytes, so an exact match
    // shows that ReadCsvFile hands back raw bytes: nothing is decoded and no line end is changed.
    const std::string content = "Имя;Цена\r\nЧай;5\r\n" + std::string(600'000, 'x');
    const std::vector<unsigned char> bytes = TableReader::ReadCsvFile(folder.Write("a.csv", content));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    EXPECT_TRUE(TableReader::ReadCsvFile(folder.Write("empty.csv", "")).empty());
}

TEST(CsvFile, SixtyFourMebibytesAtMost)
{
    TempFolder folder;
    const std::string path = folder.Write("big.csv", "");
    // Sparse: no 64 MiB written to the disk.
    std::filesystem::resize_file(path, 67'108'864);
    EXPECT_EQ(TableReader::ReadCsvFile(path).size(), 67'108'864u);
    // One byte more than 64 × 1,048,576 = 67,108,864, the size accepted just above.
    std::filesystem::resize_file(path, 67'108'865);
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { TableReader::ReadCsvFile(path); }),
        "Таблица CSV слишком велика для импорта. Пределы — 64 МиБ на файл и 128 МиБ на обработку данных. "
        "Уменьшите число строк или разделите файл на части.");
}

TEST(CsvFile, ARequestedStopEndsTheRead)
{
    TempFolder folder;
    const std::string path = folder.Write("a.csv", "a,b");
    // The stop is requested before the call, so the outcome does not depend on how fast a
    // three-byte file is read.
    std::stop_source stop;
    stop.request_stop();
    try {
        TableReader::ReadCsvFile(path, stop.get_token());
        // FAIL() records the failure and returns from the test without throwing, so the handler
        // below does not swallow it.
        FAIL() << "no failure";
    } catch (const std::system_error& failure) {
        EXPECT_EQ(failure.code(), std::errc::operation_canceled);
    }
}

TEST(CsvFile, MissingFilesAndFoldersAreInputOutputFailures)
{
    TempFolder folder;
    EXPECT_THROW(TableReader::ReadCsvFile(folder.Path("missing.csv")), Orvane::Platform::IoError);
    // A folder whose name ends in .csv exists but has no bytes to read; it must fail the same way
    // as a missing path.
    EXPECT_THROW(TableReader::ReadCsvFile(folder.Folder("folder.csv")), Orvane::Platform::IoError);
}
