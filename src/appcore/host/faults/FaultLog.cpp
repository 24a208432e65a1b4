// Appending to the rolling fault log: read its tail, add the record, keep the last 65,536 units.
#include "appcore/host/faults/FaultLog.h"

#include "core/text/Utf16.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/InputFile.h"

#include <array>
#include <cstdint>
#include <span>

namespace Tamsel {
namespace {

// A UTF-16 unit takes at most three UTF-8 bytes (a pair of units takes four): the kept text is
// never longer than this.
constexpr std::size_t TailBytes = 3 * FaultLog::UnitLimit;

bool ContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}

std::string FaultLog::Tail(const std::string& path)
{
    if (Orvane::Platform::FileSystem::Inspect(path) == Orvane::Platform::FileSystem::EntryKind::Missing) {
        return {};
    }
    // Read in pieces, keeping only the last TailBytes: a log grown elsewhere is never held whole.
    Orvane::Platform::InputFile file = Orvane::Platform::InputFile::Open(path);
    std::string tail;
    std::array<unsigned char, 65536> piece {};
    bool cut = false;
    for (std::size_t read; (read = file.Read(piece)) != 0;) {
        tail.append(reinterpret_cast<const char*>(piece.data()), read);
        if (tail.size() > 2 * TailBytes) {
            tail.erase(0, tail.size() - TailBytes);
            cut = true;
        }
    }
    if (cut) {
        // The cut may have fallen inside a character: its remaining bytes go too.
        std::size_t start = 0;
        while (start < tail.size() && ContinuationByte(tail[start])) {
            ++start;
        }
        tail.erase(0, start);
    }
    return tail;
}

void FaultLog::Append(const std::string& path, std::string_view record)
{
    std::string text = Tail(path);
    text += record;
    text += '\n';
    text = Orvane::Core::Utf16::Suffix(text, UnitLimit);
    Paths::Atomic(path, text, static_cast<std::int32_t>(TailBytes));
}

}
