// What a queue tells about the pages it prints: the document formats it takes, its resolution and
// the margins its printer cannot print.
#pragma once

#include <string>
#include <vector>

namespace Orvane::Platform {

struct SpoolerPageDevice {
    // The MIME types the queue takes, in the spooler's order (IPP document-format-supported).
    std::vector<std::string> Formats;
    // The queue's default resolution in dots per inch (IPP printer-resolution-default, else the
    // queue's PPD); 0 when it names none.
    double DpiX = 0;
    double DpiY = 0;
    // The unprintable edges of the queue's default paper in millimetres (IPP media-col-default
    // margins, else the PPD's imageable area); 0 when it names none.
    double MarginLeftMM = 0;
    double MarginTopMM = 0;
    double MarginRightMM = 0;
    double MarginBottomMM = 0;

    bool operator==(const SpoolerPageDevice&) const = default;
};

}
