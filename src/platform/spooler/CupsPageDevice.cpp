// What a CUPS queue tells about the pages it prints, read with one Get-Printer-Attributes and, for
// what that leaves open, the queue's PPD.
#include "platform/spooler/CupsPageDevice.h"

#include "platform/spooler/CupsPpd.h"

#include <array>
#include <optional>

namespace Orvane::Platform {

namespace {

// These names limit what the server sends back, and ReadPageDevice looks each one up again by the
// same spelling. A name missing here would read as an attribute the queue does not have, and the
// resolution or margins would then come from the PPD.
constexpr std::array<const char*, 4> PageAttributes {
    "document-format-supported", "printer-resolution-default", "printer-resolution-supported", "media-col-default"};

// IPP gives media sizes and margins in hundredths of a millimetre.
constexpr double HundredthsPerMM = 100;

// libcups counts zero values for a null attribute, so a queue that reports no formats gives an
// empty list.
std::vector<std::string> FormatsIn(ipp_attribute_t* attribute)
{
    std::vector<std::string> formats;
    for (int i = 0; i < ippGetCount(attribute); ++i) {
        if (const char* format = ippGetString(attribute, i, nullptr); format != nullptr) {
            formats.emplace_back(format);
        }
    }
    return formats;
}

// A missing collection, a missing member and a member that is not an integer all give nothing,
// which keeps them apart from a margin that is really 0. The divisor is a double, so fractions
// survive: 21000 becomes 210 mm and 423 becomes 4.23 mm.
std::optional<double> MillimetresIn(ipp_t* collection, const char* name)
{
    ipp_attribute_t* attribute = collection != nullptr ? ippFindAttribute(collection, name, IPP_TAG_INTEGER) : nullptr;
    if (attribute == nullptr) {
        return std::nullopt;
    }
    return ippGetInteger(attribute, 0) / HundredthsPerMM;
}

// The margins of media-col-default, when it names all four and they leave some of its paper to print
// on. media-*-margin-supported is not read: it spans every paper the queue knows, so its smallest
// margin may belong to another paper than the default one.
std::optional<PageMargins> MarginsIn(ipp_attribute_t* mediaCol)
{
    // Each step passes a null on to the next, so an absent media-col or media-size ends as empty
    // values at the check below.
    ipp_t* media = mediaCol != nullptr ? ippGetCollection(mediaCol, 0) : nullptr;
    ipp_attribute_t* sizeAttribute = media != nullptr ? ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t* size = sizeAttribute != nullptr ? ippGetCollection(sizeAttribute, 0) : nullptr;
    const std::optional<double> width = MillimetresIn(size, "x-dimension");
    const std::optional<double> height = MillimetresIn(size, "y-dimension");
    const std::optional<double> left = MillimetresIn(media, "media-left-margin");
    const std::optional<double> top = MillimetresIn(media, "media-top-margin");
    const std::optional<double> right = MillimetresIn(media, "media-right-margin");
    const std::optional<double> bottom = MillimetresIn(media, "media-bottom-margin");
    if (!width || !height || !left || !top || !right || !bottom) {
        return std::nullopt;
    }
    const PageMargins margins {*left, *top, *right, *bottom};
    // On paper 210 mm wide, side margins of 4.23 mm each pass, while 105 mm each add up to the
    // full width and are refused, which sends ReadPageDevice to the PPD.
    if (!margins.LeavePrintableArea(*width, *height)) {
        return std::nullopt;
    }
    return margins;
}

}

std::optional<PageResolution> ResolutionIn(ipp_attribute_t* attribute)
{
    if (attribute == nullptr || ippGetCount(attribute) == 0) {
        return std::nullopt;
    }
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attribute, 0, &y, &units);
    if (x <= 0 || y <= 0) {
        return std::nullopt;
    }
    // 118 dots per centimetre become about 299.7 dpi, kept as a fraction here.
    if (units == IPP_RES_PER_CM) {
        return PageResolution::PerCM(x, y);
    }
    return PageResolution {static_cast<double>(x), static_cast<double>(y)};
}

SpoolerPageDevice ReadPageDevice(CupsConnection& connection, const std::string& queue)
{
    IppMessage request = CupsConnection::Request(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(PageAttributes.size()),
        nullptr, PageAttributes.data());
    const IppMessage response = connection.Send(std::move(request), "/");
    if (!response || !CupsConnection::Succeeded(cupsLastError())) {
        throw SpoolerError(SpoolerError::PrinterNotOpened, CupsConnection::LastStatus());
    }

    // The default wins; the first supported resolution stands in only when the default is absent
    // or not positive.
    std::optional<PageResolution> resolution = ResolutionIn(ippFindAttribute(response.get(), "printer-resolution-default", IPP_TAG_RESOLUTION));
    if (!resolution) {
        resolution = ResolutionIn(ippFindAttribute(response.get(), "printer-resolution-supported", IPP_TAG_RESOLUTION));
    }
    std::optional<PageMargins> margins = MarginsIn(ippFindAttribute(response.get(), "media-col-default", IPP_TAG_BEGIN_COLLECTION));
    // The PPD costs another request, so it is fetched only for a gap, and it fills just the value
    // that IPP left open. If that fetch throws, the whole call fails, even when the other value
    // was already known.
    if (!resolution || !margins) {
        const PpdPageFacts ppd = ReadQueuePpd(connection, queue);
        resolution = resolution ? resolution : ppd.Resolution;
        margins = margins ? margins : ppd.Margins;
    }

    SpoolerPageDevice device;
    device.Formats = FormatsIn(ippFindAttribute(response.get(), "document-format-supported", IPP_TAG_MIMETYPE));
    // What neither source names ends as 0, so a DPI of 0 means unknown, and unknown margins look
    // the same as margins of zero.
    const PageResolution dpi = resolution.value_or(PageResolution {});
    device.DpiX = dpi.DpiX;
    device.DpiY = dpi.DpiY;
    const PageMargins edges = margins.value_or(PageMargins {});
    device.MarginLeftMM = edges.LeftMM;
    device.MarginTopMM = edges.TopMM;
    device.MarginRightMM = edges.RightMM;
    device.MarginBottomMM = edges.BottomMM;
    return device;
}

}
