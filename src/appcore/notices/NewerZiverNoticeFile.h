// newer-label-notices.json in the profile folder: the documents whose newer-label notice was
// already shown, so that each document shows it once.
#pragma once

#include "core/json/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class NewerZiverNoticeFile {
public:
    static constexpr std::int32_t ByteLimit = 262144;
    // The newest ids kept: 5,000 document ids of 36 characters stay far below the byte limit, so
    // the file never fills up and refuses every save.
    static constexpr std::size_t KeptIds = 5000;
    static constexpr std::string_view UnknownFileText = "Неизвестный файл уведомлений";

    // runtime/profile/newer-label-notices.json under the private root.
    static std::string DefaultPath();

    // InvalidDataError UnknownFileText for a key other than `version` and `shown`, or a `shown`
    // that is missing, not an array or holds anything but texts.
    static void Validate(const Orvane::Core::Json& content);

    explicit NewerZiverNoticeFile(std::string path);

    // Whether the notice is to be shown for the document, remembering it when it is. A document
    // without an id shows it every time and is not remembered. A file that does not load is set
    // aside beside itself and a fresh one started; file failures of reading, setting aside and
    // saving only cost the remembering, so the notice then comes again next time.
    bool ShowFor(const std::string& documentId);

private:
    std::string path_;
};

// The notice's sentence: "Этикетка создана в более новой версии Ziver Quorin. Не поддерживается: ",
// the feature names joined with ", ", and ".".
std::string NewerZiverNoticeText(const std::vector<std::string>& features);

}
