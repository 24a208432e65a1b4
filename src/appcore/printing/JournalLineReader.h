// Reads a text file line by line without holding it whole, as the print journal needs.
#pragma once

#include "platform/files/InputFile.h"

#include <array>
#include <cstddef>
#include <string>

namespace Tamsel {

// Lines end at a line feed, a carriage return or both together; a final line break adds no
// empty line. A UTF-8 byte-order mark at the start of the file is not part of the first line.
// Bytes are passed through unchanged.
class JournalLineReader {
public:
    // Fails with IoError as InputFile::Open does (a link at the path included).
    explicit JournalLineReader(const std::string& path);

    // The next line into `line`; false at the end of the file.
    bool Next(std::string& line);

private:
    bool Fill();

    Orvane::Platform::InputFile file_;
    std::array<unsigned char, 65536> buffer_ {};
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool started_ = false;
    bool afterCarriageReturn_ = false;
};

}
