// A PDF code file read page by page: each page drawn grey, its symbols read, its codes mapped to it.
#include "appcore/codes/HonestPdfCodes.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/pdf/PdfPages.h"
#include "core/digests/Sha256.h"
#include "core/services/TamselError.h"
#include "rendering/pdf/CancelledError.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Tamsel {

namespace {

// No PNG is made for a code file's page, so its picture is known by the digest of its grey pixels
// with their size; such keys are only ever compared with keys of this program's own readings.
std::string PageImageKey(const MacPdfPages::GreyImage& image)
{
    Orvane::Core::Sha256 digest;
    digest.Update(std::to_string(image.Width) + "x" + std::to_string(image.Height) + "\n");
    digest.Update(image.Pixels);
    std::string hex = digest.Final();
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::toupper(c); });
    return "page-image:" + hex;
}

void NoteCodePage(std::vector<std::int32_t>& pages, std::int32_t page)
{
    if (pages.empty() || pages.back() != page) {
        pages.push_back(page);
    }
}

}

bool HonestPdfCodes::IsPdf(std::string_view path)
{
    constexpr std::string_view Extension = ".pdf";
    if (path.size() < Extension.size()) {
        return false;
    }
    const std::string_view tail = path.substr(path.size() - Extension.size());
    return std::equal(tail.begin(), tail.end(), Extension.begin(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

HonestPdfCodes::Contents HonestPdfCodes::Read(const Paths::Selection& file, std::stop_token stop)
{
    Contents contents;
    contents.PageCount = PdfPages::Inspect(file, 1, stop).Count;
    // The page service admits far fewer pages; kept so that this reader's own limit stays its own.
    if (contents.PageCount > MaximumPages) {
        throw InvalidDataError("В PDF больше " + std::to_string(MaximumPages)
            + " страниц. Разделите файл и загрузите его по частям.");
    }
    PdfPages::GreyPages pages(file, PageLongestSide);
    for (std::int32_t page = 1; page <= contents.PageCount; ++page) {
        if (stop.stop_requested()) {
            throw CancelledError();
        }
        const MacPdfPages::GreyImage image = pages.Render(page, stop);
        const PictureCodes codes = ReadGrey({image.Pixels, image.Width, image.Height});
        // The reader takes no stop of its own: a stop that came while it read ends the file here.
        if (stop.stop_requested()) {
            throw CancelledError();
        }
        bool heldCode = false;
        for (const std::string& text : codes.Texts) {
            contents.Lines.push_back(text);
            const HonestCodeRules::Parsed parsed = HonestCodeRules::Parse(text, false);
            if (parsed.Ok()) {
                NoteCodePage(contents.Pages[parsed.Value().Key()], page);
                heldCode = true;
            }
        }
        if (!codes.Blank && !heldCode) {
            NoteCodePage(contents.Pages[PageImageKey(image)], page);
        }
    }
    return contents;
}

}
