// Reading the third-party notices file.
#include "appcore/notices/NoticeSections.h"

#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/system/KnownFolders.h"
#include "platform/files/PathText.h"

#include <filesystem>
#include <optional>
#include <utility>

namespace Tamsel::NoticeSections {

namespace {

// Reads the notices file into sections. Read loads the bytes within the size limit and hands them
// to Parse, which takes one line at a time from NextNoticeLine and feeds headings and finished
// text blocks to NoticeCollector. The collector closes a section when the next heading arrives or
// when the result is taken, so a section's blocks are those that follow its heading. Lines outside
// a block that are neither heading nor marker are dropped.
constexpr std::string_view NoticeHeaderStart = "### ";
constexpr std::string_view NoticeBlockMarker = "~~~~~~~~";
constexpr std::string_view NoticeKindSeparator = " \u00b7 ";
constexpr std::string_view NoticeByteOrderMark = "\xef\xbb\xbf";

// Collects sections while the lines pass; blocks read before the first heading wait for it.
class NoticeCollector {
public:
    void Heading(std::string_view heading)
    {
        Finish();
        heading_ = std::string(heading);
    }

    void Text(std::string text) { texts_.push_back(std::move(text)); }

    // Callable only on an expiring collector, because it moves the sections out. The last section
    // has no heading after it and must be closed here.
    std::vector<NoticeSection> Sections() &&
    {
        Finish();
        return std::move(sections_);
    }

private:
    void Finish()
    {
        // Without a heading the collected texts stay where they are, so the first section takes
        // them over; if no heading ever comes, they are dropped.
        if (!heading_) {
            return;
        }
        const std::string_view heading = *heading_;
        // Only the first separator splits: "A · B · C" gives the name "A" and the kind "B · C".
        // Without one, substr up to npos takes the whole heading as the name.
        const std::size_t separator = heading.find(NoticeKindSeparator);
        NoticeSection section;
        section.Name = std::string(heading.substr(0, separator));
        if (separator != std::string_view::npos) {
            section.Kind = std::string(heading.substr(separator + NoticeKindSeparator.size()));
        }
        section.Texts = std::move(texts_);
        // A moved-from vector has an unspecified content, so it is emptied before the next section
        // collects into it.
        texts_.clear();
        sections_.push_back(std::move(section));
    }

    std::optional<std::string> heading_;
    std::vector<std::string> texts_;
    std::vector<NoticeSection> sections_;
};

// The next line from `position`, which moves past its ending (CR, LF or CR LF).
std::string_view NextNoticeLine(std::string_view text, std::size_t& position)
{
    const std::size_t end = text.find_first_of("\r\n", position);
    const std::string_view line = text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
    if (end == std::string_view::npos) {
        position = text.size();
    } else {
        // CR LF counts as one ending: in "a\r\nb" the position goes from 0 to 3, so no empty line
        // appears between them.
        position = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return line;
}

std::string JoinNoticeLines(const std::vector<std::string_view>& lines)
{
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            joined += '\n';
        }
        joined += lines[i];
    }
    return joined;
}

}

std::string DefaultPath()
{
    return Orvane::Platform::PathText::Join(Orvane::Platform::KnownFolders::Program(), RelativePath);
}

std::vector<NoticeSection> Parse(std::string_view text, std::string_view fileName)
{
    if (text.starts_with(NoticeByteOrderMark)) {
        text.remove_prefix(NoticeByteOrderMark.size());
    }
    NoticeCollector collector;
    // The lines of the open text block; none outside a block.
    std::optional<std::vector<std::string_view>> block;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::string_view line = NextNoticeLine(text, position);
        // An open block is tested first, so a line starting with "### " inside it stays licence
        // text. The same marker line opens and closes a block.
        if (block) {
            if (line == NoticeBlockMarker) {
                collector.Text(JoinNoticeLines(*block));
                block.reset();
            } else {
                block->push_back(line);
            }
        } else if (line == NoticeBlockMarker) {
            block.emplace();
        } else if (line.starts_with(NoticeHeaderStart)) {
            collector.Heading(line.substr(NoticeHeaderStart.size()));
        }
    }
    if (block) {
        throw InvalidDataError(std::string(UnclosedText) + std::string(fileName));
    }
    return std::move(collector).Sections();
}

std::vector<NoticeSection> Read(const std::string& path)
{
    const auto tooLarge = [] { return std::make_exception_ptr(InvalidDataError("Файл уведомлений слишком велик")); };
    const auto grew = [] { return std::make_exception_ptr(InvalidDataError("Файл уведомлений изменился при чтении")); };
    const auto folder = [] { return std::make_exception_ptr(InvalidDataError("Вместо файла уведомлений обнаружена папка")); };
    const std::optional<std::vector<unsigned char>> bytes = Paths::ReadBounded(path, ByteLimit, tooLarge, grew, folder, false);
    // The view borrows from the bytes, which live until the return; the sections own copies of
    // their strings.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return Parse(text, std::filesystem::path(path).filename().string());
}

}
