// Marking codes read off the Data Matrix symbols of a picture on a label, remembered per picture.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tamsel {

// Safe from any thread.
class PictureMarks {
public:
    // The raw texts the picture's symbols decode to, in reading order; fails for bytes it cannot
    // decode as a picture.
    using Reader = std::function<std::vector<std::string>(std::span<const unsigned char> bytes)>;

    // Pictures remembered, least recently used forgotten first.
    static constexpr std::size_t CacheLimit = 256;

    // The program's reader: the Data Matrix reader of code files (HonestPdfCodes::ReadPicture).
    PictureMarks();
    explicit PictureMarks(Reader reader);

    // The marking codes of the Base64 picture, each in its printed form. None when the text is no
    // Base64, the picture passes the limits of picture import or cannot be decoded; a broken
    // marking code fails with InvalidDataError as HonestCodeRules::OutputCode does.
    std::vector<std::string> Codes(std::string_view base64) const;

private:
    using Entry = std::pair<std::string, std::shared_ptr<const std::vector<std::string>>>;

    std::vector<std::string> Read(std::string_view base64) const;

    Reader reader_;
    mutable std::mutex mutex_;
    // Most recent first; keyed by the SHA-256 of the text, never by the text itself.
    mutable std::list<Entry> recent_;
    mutable std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}
