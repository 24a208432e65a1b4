// What a queue's PPD says about its pages: its default resolution and the unprintable edges of its
// default paper.
#include "platform/spooler/CupsPpd.h"

#include "core/measures/Units.h"

#include <cups/ppd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <unistd.h>

// libcups marks its whole PPD interface deprecated in favour of cupsCopyDestInfo, which names neither
// a resolution nor the imageable area of the default paper. This file is the one place that still
// reads PPDs, so the warning is silenced around its calls only.
#define ZQ_PPD_CALLS_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define ZQ_PPD_CALLS_END _Pragma("GCC diagnostic pop")

namespace Orvane::Platform {

namespace {

struct PpdDeleter {
    void operator()(ppd_file_t* ppd) const noexcept
    {
        ZQ_PPD_CALLS_BEGIN
        ppdClose(ppd);
        ZQ_PPD_CALLS_END
    }
};
using PpdFile = std::unique_ptr<ppd_file_t, PpdDeleter>;

// The PPD keeps a local copy only as long as it is read.
class DownloadedFile {
public:
    explicit DownloadedFile(const char* path) : path_(path) {}
    DownloadedFile(const DownloadedFile&) = delete;
    DownloadedFile& operator=(const DownloadedFile&) = delete;
    ~DownloadedFile() { ::unlink(path_.c_str()); }

private:
    std::string path_;
};

// "300dpi", "300x600dpi" or the same in dots per centimetre ("118dpcm").
std::optional<PageResolution> ResolutionOf(const char* value)
{
    int x = 0;
    int y = 0;
    char unit[8] = {};
    const int read = std::sscanf(value, "%dx%d%7s", &x, &y, unit);
    if (read != 3) {
        if (std::sscanf(value, "%d%7s", &x, unit) != 2) {
            return std::nullopt;
        }
        y = x;
    }
    if (x <= 0 || y <= 0) {
        return std::nullopt;
    }
    if (std::strcmp(unit, "dpi") == 0) {
        return PageResolution {static_cast<double>(x), static_cast<double>(y)};
    }
    if (std::strcmp(unit, "dpcm") == 0) {
        return PageResolution::PerCM(x, y);
    }
    return std::nullopt;
}

// The imageable area is given as the corners of a box in points from the paper's lower left.
std::optional<PageMargins> MarginsOf(const ppd_size_t& size)
{
    const PageMargins margins {Core::PointsToMM(size.left), Core::PointsToMM(size.length - size.top),
        Core::PointsToMM(size.width - size.right), Core::PointsToMM(size.bottom)};
    if (!margins.LeavePrintableArea(Core::PointsToMM(size.width), Core::PointsToMM(size.length))) {
        return std::nullopt;
    }
    return margins;
}

}

bool PageMargins::LeavePrintableArea(double widthMM, double heightMM) const noexcept
{
    const bool none = LeftMM < 0 || TopMM < 0 || RightMM < 0 || BottomMM < 0;
    return !none && LeftMM + RightMM < widthMM && TopMM + BottomMM < heightMM;
}

PpdPageFacts ReadPpdFile(const std::string& file)
{
    PpdPageFacts facts;
    ZQ_PPD_CALLS_BEGIN
    if (const PpdFile ppd(ppdOpenFile(file.c_str())); ppd) {
        ppd_attr_t* resolution = ppdFindAttr(ppd.get(), "DefaultResolution", nullptr);
        if (resolution != nullptr && resolution->value != nullptr) {
            facts.Resolution = ResolutionOf(resolution->value);
        }
        // The default paper is the page size the PPD marks by default.
        ppdMarkDefaults(ppd.get());
        if (const ppd_size_t* size = ppdPageSize(ppd.get(), nullptr); size != nullptr) {
            facts.Margins = MarginsOf(*size);
        }
    }
    ZQ_PPD_CALLS_END
    return facts;
}

PpdPageFacts ReadQueuePpd(CupsConnection& connection, const std::string& queue)
{
    char file[1024] = {};
    // libcups wants the time of a copy at hand; every PPD is newer than time 0, so it always comes.
    time_t copyTime = 0;
    ZQ_PPD_CALLS_BEGIN
    const http_status_t status = cupsGetPPD3(connection.Http(), queue.c_str(), &copyTime, file, sizeof file);
    ZQ_PPD_CALLS_END
    if (status == HTTP_STATUS_NOT_FOUND) {
        return {};
    }
    if (status != HTTP_STATUS_OK) {
        throw SpoolerError(SpoolerError::PrinterNotOpened, CupsConnection::LastStatus());
    }
    const DownloadedFile downloaded(file);
    return ReadPpdFile(file);
}

}
