// The capped stream between Cairo and the temporary file: the cap, kept failures, nothing thrown into Cairo.
#include "PdfTestSupport.h"

#include "platform/IoError.h"
#include "rendering/pdf/PdfCappedStream.h"
#include "platform/files/ReadWriteFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Orvane::Platform::ReadWriteFile;
using Tamsel::PdfCappedStream;

TEST(PdfCappedStream, CountsFromTheFilesPositionAndStopsAtTheCap)
{
    TempFolder folder;
    ReadWriteFile file = ReadWriteFile::CreateNew(folder.Path("out.pdf"));
    file.Write(std::string_view("head"));
    PdfCappedStream stream(file);
    EXPECT_EQ(stream.Total(), 4);

    const std::vector<unsigned char> chunk(PdfCappedStream::Limit - 8, 'x');
    stream.Write(chunk);
    stream.Write(std::vector<unsigned char>(4, 'y'));
    EXPECT_EQ(stream.Total(), PdfCappedStream::Limit);
    EXPECT_FALSE(stream.OverLimit());
    EXPECT_NO_THROW(stream.ThrowIfFailed());

    // One byte more is refused whole, and so is everything after it, even when it would fit.
    stream.Write(std::vector<unsigned char>(1, 'z'));
    EXPECT_TRUE(stream.OverLimit());
    EXPECT_EQ(stream.Total(), PdfCappedStream::Limit);
    EXPECT_EQ(PdfTestSupport::CodeOf([&] { stream.ThrowIfFailed(); }), "OUTPUT_LIMIT");
    EXPECT_EQ(file.Length(), PdfCappedStream::Limit);
}

TEST(PdfCappedStream, KeepsTheFilesFailureAndReportsItFirst)
{
    TempFolder folder;
    ReadWriteFile file = ReadWriteFile::CreateNew(folder.Path("out.pdf"));
    PdfCappedStream stream(file);
    file.Close();

    // The closed file refuses the write; the stream keeps the failure instead of passing it on.
    EXPECT_NO_THROW(stream.Write(std::vector<unsigned char>(10, 'x')));
    ASSERT_TRUE(stream.WriteFailure());
    stream.Write(std::vector<unsigned char>(PdfCappedStream::Limit, 'x'));
    EXPECT_FALSE(stream.OverLimit()) << "nothing is looked at after a failure";

    try {
        stream.ThrowIfFailed();
        FAIL() << "no error";
    } catch (const Orvane::Platform::IoError& error) {
        EXPECT_STREQ(error.what(), "PDF writer failed");
        try {
            std::rethrow_if_nested(error);
            FAIL() << "no cause inside";
        } catch (const Orvane::Platform::IoError& cause) {
            EXPECT_EQ(cause.Code().value(), EBADF);
        }
    }
}

}
