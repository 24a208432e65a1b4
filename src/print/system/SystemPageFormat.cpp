// The system page formats' MIME types and the choice among those a queue takes.
#include "print/system/SystemPageFormat.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Orvane::Print {

namespace {

// In order of preference: CUPS raster carries every page header the driver needs, PWG raster is its
// standard sibling, and PDF is the last resort of queues that take neither.
constexpr std::array PreferredFormats { SystemPageFormat::CupsRaster, SystemPageFormat::PwgRaster,
    SystemPageFormat::PdfImages };

// MIME types are ASCII, so the ASCII case fold is the whole rule.
bool SameMimeType(std::string_view left, std::string_view right)
{
    return std::ranges::equal(left, right, [](unsigned char a, unsigned char b) {
        return std::tolower(a) == std::tolower(b);
    });
}

}

std::string_view SystemPageMimeType(SystemPageFormat format) noexcept
{
    switch (format) {
    case SystemPageFormat::CupsRaster:
        return "application/vnd.cups-raster";
    case SystemPageFormat::PwgRaster:
        return "image/pwg-raster";
    case SystemPageFormat::PdfImages:
        return "application/pdf";
    }
    return {};
}

std::optional<SystemPageFormat> ChooseSystemPageFormat(std::span<const std::string> queueFormats)
{
    for (const SystemPageFormat format : PreferredFormats) {
        const bool taken = std::ranges::any_of(queueFormats, [format](const std::string& queueFormat) {
            return SameMimeType(queueFormat, SystemPageMimeType(format));
        });
        if (taken) {
            return format;
        }
    }
    return std::nullopt;
}

}
