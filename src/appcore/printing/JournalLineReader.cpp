// Line splitting over buffered reads.
#include "appcore/printing/JournalLineReader.h"

namespace Tamsel {

// Splits a file into lines from a fixed buffer: Next takes one byte at a time and calls Fill once
// the buffer is used up, so a line may span several reads.
JournalLineReader::JournalLineReader(const std::string& path)
    : file_(Orvane::Platform::InputFile::Open(path))
{
}

bool JournalLineReader::Fill()
{
    end_ = file_.Read(buffer_);
    position_ = 0;
    if (!started_) {
        started_ = true;
        if (end_ >= 3 && buffer_[0] == 0xEF && buffer_[1] == 0xBB && buffer_[2] == 0xBF) {
            position_ = 3;
        }
    }
    return position_ < end_;
}

bool JournalLineReader::Next(std::string& line)
{
    line.clear();
    bool read = false;
    while (position_ < end_ || Fill()) {
        const char c = static_cast<char>(buffer_[position_++]);
        // The flag outlives both the call and the buffer, so "a\r\nb" gives "a" and "b" even when
        // a read ends between the two break bytes.
        if (afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            if (c == '\n') {
                continue;
            }
        }
        if (c == '\n') {
            return true;
        }
        if (c == '\r') {
            afterCarriageReturn_ = true;
            return true;
        }
        line.push_back(c);
        read = true;
    }
    return read;
}

}
