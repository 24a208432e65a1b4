// Code files as text: the encodings a byte-order mark chooses, damaged bytes, the leading mark
// and the line feeds; and the checks that come before a chosen file is read.
#include "support/TempFolder.h"

#include "appcore/codes/CodeFileText.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::vector<unsigned char> TextBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

}

// UTF-32 LE starts with the same two bytes as UTF-16 LE, so its longer mark has to be tried first.
// Damage costs one U+FFFD per bad UTF-8 byte, so C0 AF gives two; in UTF-16 the lone surrogate
// D800 gives one and the odd last byte another.
TEST(CodeFileText, EachEncodingAndDamageReadsAsUtf8Lines)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    using namespace std::string_literals;
    // Rows with NUL bytes carry the s suffix, because a std::string made from a plain literal ends
    // at the first NUL. A literal is split before a letter such as a or b, which the hex escape
    // would otherwise take as another digit.
    const std::vector<Case> cases {
        {"plain UTF-8 with a trailing line feed", "a\r\nб\n", {"a\r", "б", ""}},
        {"UTF-8 mark", "\xEF\xBB\xBF" "a\nb", {"a", "b"}},
        {"only one leading U+FEFF goes after the mark", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", {"a"}},
        {"a second U+FEFF after the mark stays", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" "a", {"\xEF\xBB\xBF" "a"}},
        {"U+FEFF without a mark", "\xEF\xBB\xBF" "x", {"x"}},
        {"UTF-16 LE", "\xFF\xFE" "a\0\n\0\x31\x04"s, {"a", "б"}},
        {"UTF-16 BE with a surrogate pair", "\xFE\xFF\xD8\x3D\xDE\x00"s, {"\xF0\x9F\x98\x80"}},
        {"UTF-16 with a lone surrogate and an odd byte", "\xFF\xFE\x00\xD8" "a"s, {"\xEF\xBF\xBD\xEF\xBF\xBD"}},
        {"UTF-32 LE", "\xFF\xFE\0\0" "a\0\0\0\n\0\0\0"s, {"a", ""}},
        {"UTF-32 BE past U+10FFFF", "\0\0\xFE\xFF\0\x11\0\0"s, {"\xEF\xBF\xBD"}},
        {"invalid UTF-8 bytes", "a\xC0\xAF" "b\xED\xA0\x80", {"a\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}},
        {"NUL bytes stay in their line", "a\0b"s, {"a\0b"s}},
        {"empty", "", {""}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Tamsel::CodeFileText::Lines(TextBytes(row.bytes)), row.lines);
    }
}

TEST(CodeFileText, AFileIsReadUpToExactly64MiBAndOnlyWhenItIsARegularFile)
{
    TempFolder folder;
    const std::string exact = folder.Path("exact.txt");
    const std::string over = folder.Path("over.txt");
    folder.Write("exact.txt", "");
    folder.Write("over.txt", "");
    // truncate grows the empty file with zero bytes, so the limit can be met exactly, and passed
    // by one byte, without writing the content.
    ASSERT_EQ(::truncate(exact.c_str(), Tamsel::CodeFileText::ByteLimit), 0);
    ASSERT_EQ(::truncate(over.c_str(), Tamsel::CodeFileText::ByteLimit + 1), 0);
    const std::string fifo = folder.Path("fifo.txt");
    // A plain open of a FIFO for reading blocks until a writer comes, so the kind of file has to
    // be judged before reading or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_EQ(Tamsel::CodeFileText::Read(Tamsel::Paths::Selection(exact, false), "велик").size(),
        static_cast<std::size_t>(Tamsel::CodeFileText::ByteLimit));
    // The caller's own text is used for the size refusal only; a FIFO and the folder itself share
    // the fixed message.
    for (const auto& [path, message] : {std::pair {over, std::string("велик")},
             std::pair {fifo, std::string("Выберите файл кодов, а не папку или устройство")},
             std::pair {folder.Path(), std::string("Выберите файл кодов, а не папку или устройство")}}) {
        SCOPED_TRACE(path);
        try {
            Tamsel::CodeFileText::Read(Tamsel::Paths::Selection(path, false), "велик");
            ADD_FAILURE() << "read";
        } catch (const Tamsel::InvalidDataError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}
