// Reads any bytes as a code file's text: never a failure; every line well-formed UTF-8 without a
// line feed; bytes that are UTF-8 already (no UTF-16 or UTF-32 mark) come back as themselves,
// split at their line feeds, less the mark and one leading U+FEFF.
#include "appcore/codes/CodeFileText.h"
#include "core/text/Utf8Sequence.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view CodeTextMark = "\xEF\xBB\xBF";

bool WellFormed(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = Orvane::Core::Utf8Sequence::WellFormedLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

bool WideMark(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") || bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    try {
        lines = Tamsel::CodeFileText::Lines(std::span<const unsigned char>(data, size));
    } catch (...) {
        std::abort();
    }
    if (lines.empty()) {
        std::abort();
    }
    std::string joined;
    for (const std::string& line : lines) {
        if (!WellFormed(line) || line.find('\n') != std::string::npos) {
            std::abort();
        }
        joined += line;
        joined += '\n';
    }
    joined.pop_back();
    if (!WideMark(bytes) && WellFormed(bytes)) {
        std::string_view expected = bytes;
        for (int mark = 0; mark < 2 && expected.starts_with(CodeTextMark); ++mark) {
            expected.remove_prefix(CodeTextMark.size());
        }
        if (joined != expected) {
            std::abort();
        }
    }
    return 0;
}
