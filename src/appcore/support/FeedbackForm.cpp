// The rules of a feedback message: its text and its attached files.
#include "appcore/support/FeedbackForm.h"

#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <system_error>

namespace Tamsel {

namespace {

// Checks a feedback text, keeps the attachment list within its limits and reads the attached
// files. Attach looks at a file's type and size but not its content, and records the size of that
// moment. ReadLimited measures again when the request body is built, since the file may have
// changed in between. There the limit passed in is what earlier files left of the total. ReadPiece
// is how many bytes one read asks for.
constexpr std::size_t ReadPiece = 81'920;

// Compares the last extension with its dot, so ".PDF" passes as ".pdf", while "table.csv.zip" and
// a name without an extension do not.
bool AllowedExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // Every allowed extension is ASCII, so lowering ASCII letters is lowering for the comparison.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::ranges::find(FeedbackForm::Extensions, extension) != FeedbackForm::Extensions.end();
}

}

std::string FeedbackForm::TooLongMessage()
{
    return "Текст длиннее " + std::to_string(TextLimit) + " символов. Сократите его.";
}

std::optional<std::string> FeedbackForm::Check(std::string_view text)
{
    const std::string_view trimmed = WhiteSpaceText::Trim(text);
    if (trimmed.empty()) {
        return std::string(BlankMessage);
    }
    // The limit counts UTF-16 units, so an emoji outside the basic plane takes two. Exactly 5000
    // units still pass.
    if (Orvane::Core::Utf16::Length(trimmed) > TextLimit) {
        return TooLongMessage();
    }
    return std::nullopt;
}

std::optional<std::string> FeedbackForm::Attach(std::vector<Attachment>& attachments, const std::string& path)
{
    const std::filesystem::path file(path);
    std::error_code error;
    // The error_code overload does not throw for a path that cannot be examined; such a path is
    // refused like a missing file or a folder.
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::string(AttachmentMessage);
    }
    if (!AllowedExtension(file)) {
        return std::string(AttachmentMessage);
    }
    const std::uintmax_t length = std::filesystem::file_size(file, error);
    if (error) {
        return std::string(AttachmentMessage);
    }
    const std::int64_t attached = std::accumulate(attachments.begin(), attachments.end(), std::int64_t {0},
        [](std::int64_t sum, const Attachment& attachment) { return sum + attachment.Size; });
    // The cast needs a difference that is not negative, which holds for a list filled through this
    // method. With 10,000,000 bytes attached, 485,760 are left, and a file of exactly that size
    // fits.
    if (length > static_cast<std::uintmax_t>(TotalSizeLimit - attached) || attachments.size() >= AttachmentLimit) {
        return std::string(AttachmentMessage);
    }
    if (std::ranges::any_of(attachments, [&path](const Attachment& attachment) { return attachment.Path == path; })) {
        return std::nullopt;
    }
    attachments.push_back({path, file.filename().string(), static_cast<std::int64_t>(length)});
    return std::nullopt;
}

std::string FeedbackForm::ReadLimited(const std::string& path, std::int64_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::filesystem::filesystem_error(
            "cannot open the attachment", path, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // Measuring first refuses a file that is already too large before any of it is read.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length > limit) {
        throw TooLarge("attachment over the budget: " + path);
    }
    in.seekg(0, std::ios::beg);
    std::string content;
    // tellg gives -1 on failure, which as an unsigned size would ask for an enormous reserve, so
    // it is raised to 0.
    content.reserve(static_cast<std::size_t>(std::max<std::streamoff>(length, 0)));
    std::string piece(ReadPiece, '\0');
    // The last read usually comes up short and fails, yet its bytes count, hence the gcount test.
    // A file of 200,000 bytes arrives as 81,920, 81,920 and 36,160.
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        const auto read = static_cast<std::size_t>(in.gcount());
        // The length measured above may be out of date, so the limit is tested again before each
        // append and content never grows past it.
        if (static_cast<std::int64_t>(content.size() + read) > limit) {
            throw TooLarge("attachment grew over the budget: " + path);
        }
        content.append(piece, 0, read);
    }
    // Reaching the end also sets the fail state, so only bad() tells a real read error from a
    // finished file.
    if (in.bad()) {
        throw std::filesystem::filesystem_error(
            "cannot read the attachment", path, std::make_error_code(std::errc::io_error));
    }
    return content;
}

}
