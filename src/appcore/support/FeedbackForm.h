// The rules and the request of a user's feedback: its kind, its text, the attached files, and one
// multipart request to the vendor's support endpoint.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class FeedbackForm {
public:
    FeedbackForm() = delete;

    struct Kind {
        std::string_view Key;
        std::string_view Title;
    };
    static constexpr std::array<Kind, 3> Kinds {{{"idea", "Предложение"}, {"missing", "Чего не хватает"}, {"other", "Другое"}}};
    static constexpr std::array<std::string_view, 8> Extensions {".ov", ".quorin", ".csv", ".xlsx", ".png", ".jpg", ".jpeg", ".pdf"};

    // UTF-16 units of the trimmed text.
    static constexpr std::size_t TextLimit = 5000;
    static constexpr std::size_t AttachmentLimit = 10;
    static constexpr std::int64_t TotalSizeLimit = 10'485'760;
    static constexpr std::chrono::seconds Timeout {180};

    static constexpr std::string_view BlankMessage = "Введите текст отзыва.";
    static constexpr std::string_view AttachmentMessage
        = "Можно прикрепить этикетку, таблицу, снимок экрана или PDF, всего до 10 МБ";
    static constexpr std::string_view FailedMessage
        = "Не удалось отправить отзыв. Проверьте подключение к интернету и попробуйте снова.";
    static std::string TooLongMessage();

    // A file as it was when attached.
    struct Attachment {
        std::string Path;
        std::string Name;
        std::int64_t Size = 0;
        friend bool operator==(const Attachment&, const Attachment&) = default;
    };

    // A file holds more bytes than the budget left for it.
    class TooLarge : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The blank or too-long message, or none.
    static std::optional<std::string> Check(std::string_view text);
    // Adds the file to the list, or refuses it with AttachmentMessage (missing, another kind of
    // file, or over the count or total size). The same path twice changes nothing and is no refusal.
    static std::optional<std::string> Attach(std::vector<Attachment>& attachments, const std::string& path);
    // The file's bytes, read while others may still write it; TooLarge when it holds more than the
    // limit, also when it grew while being read. A file that cannot be opened: filesystem_error.
    static std::string ReadLimited(const std::string& path, std::int64_t limit);

    // The multipart form-data request body and the boundary it was built with.
    struct Request {
        std::string Boundary;
        std::string ContentType;
        std::string Bytes;
    };
    // The parts "id", "kind", "text" (trimmed), "version", "platform", "consent", then a "file"
    // part per attachment, read within TotalSizeLimit together (TooLarge past it).
    static Request Body(const std::string& id, std::string_view kind, std::string_view text,
        const std::vector<Attachment>& attachments);

    // Blocks: run on a worker. Checks the text, then POSTs the feedback to the base address (none:
    // the support setup's endpoint) followed by "/support/feedback" through the feedback client,
    // made once per set of services with a 180 s time-out. None when the server acknowledged this
    // message's identifier, which is then forgotten; AttachmentMessage for 413, a 400 naming the file
    // field, or a file grown past the budget; FailedMessage for every other answer, no answer, the
    // time-out, a stop request, an unreadable file or a malformed address. The same kind, text and
    // unchanged files sent again reuse their identifier.
    static std::optional<std::string> Send(std::string_view kind, std::string_view text,
        const std::vector<Attachment>& attachments, const std::optional<std::string>& apiBase = std::nullopt,
        std::stop_token stop = {});
};

}
