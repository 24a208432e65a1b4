// The third-party notices file delivered beside the program: sections of a component name, an
// optional kind and the component's licence texts, read before the notices window is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct NoticeSection {
    // The heading up to its first " · ".
    std::string Name;
    // The heading after its first " · ", empty without one.
    std::string Kind;
    // The section's text blocks in file order, each line kept as written.
    std::vector<std::string> Texts;
};

namespace NoticeSections {

inline constexpr std::string_view RelativePath = "Resources/Third-party notices window.txt";
// Far above any notices file we ship; a larger file is no notices file.
inline constexpr std::int64_t ByteLimit = 4 * 1024 * 1024;
inline constexpr std::string_view UnclosedText = "Незакрытый текст в файле уведомлений: ";

// The notices file beside the running program.
std::string DefaultPath();

// The sections of the file's text (UTF-8, a byte-order mark skipped, lines ending with CR, LF or
// CR LF). InvalidDataError UnclosedText plus fileName when a text block is still open at the end.
std::vector<NoticeSection> Parse(std::string_view text, std::string_view fileName);

// The file's sections; the file must exist, be a plain file and have no link on its path. File
// failures pass through; a file above ByteLimit is invalid data.
std::vector<NoticeSection> Read(const std::string& path);

}

}
