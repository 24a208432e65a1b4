// Pictures are read once per content; the cache is bounded because labels may carry many pictures.
#include "appcore/numbering/PictureMarks.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/codes/HonestPdfCodes.h"
#include "core/digests/Sha256.h"
#include "core/document/MediaRules.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"

namespace Tamsel {

PictureMarks::PictureMarks()
    : PictureMarks([](std::span<const unsigned char> bytes) { return HonestPdfCodes::ReadPicture(bytes).Texts; })
{
}

PictureMarks::PictureMarks(Reader reader)
    : reader_(std::move(reader))
{
}

std::vector<std::string> PictureMarks::Codes(std::string_view base64) const
{
    Orvane::Core::Sha256 hasher;
    hasher.Update(base64);
    const std::string digest = hasher.Final();
    {
        std::lock_guard lock(mutex_);
        if (const auto found = index_.find(digest); found != index_.end()) {
            recent_.splice(recent_.begin(), recent_, found->second);
            return *found->second->second;
        }
    }
    auto codes = std::make_shared<const std::vector<std::string>>(Read(base64));
    std::lock_guard lock(mutex_);
    if (index_.find(digest) == index_.end()) {
        recent_.emplace_front(digest, codes);
        index_.emplace(digest, recent_.begin());
        if (recent_.size() > CacheLimit) {
            index_.erase(recent_.back().first);
            recent_.pop_back();
        }
    }
    return *codes;
}

std::vector<std::string> PictureMarks::Read(std::string_view base64) const
{
    std::vector<std::string> texts;
    try {
        // The same header limits as a picture placed on the label; the type is told by the bytes
        // alone, since a background stores none (PNG begins with "iVBOR" in Base64).
        const Orvane::Core::Json picture {{"imageBase64", base64},
            {"imageMime", base64.starts_with("iVBOR") ? "image/png" : "image/jpeg"}};
        const std::vector<unsigned char> bytes = Orvane::Rendering::MediaRules::ValidateHeader(picture);
        texts = reader_(bytes);
    } catch (const Orvane::Core::Base64FormatError&) {
        return {};
    } catch (const TamselError&) {
        return {};
    } catch (const InvalidDataError&) {
        return {};
    }
    std::vector<std::string> codes;
    for (const std::string& text : texts) {
        if (const auto code = HonestCodeRules::OutputCode(text)) {
            codes.push_back(code->Text);
        }
    }
    return codes;
}

}
