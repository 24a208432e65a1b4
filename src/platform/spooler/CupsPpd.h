// What a queue's PPD says about its pages: its default resolution and the unprintable edges of its
// default paper. The fallback for servers whose IPP attributes name neither.
#pragma once

#include "platform/spooler/CupsConnection.h"

#include "core/measures/Units.h"

#include <optional>
#include <string>

namespace Orvane::Platform {

struct PageResolution {
    double DpiX = 0;
    double DpiY = 0;

    // From dots per centimetre: an inch is 2.54 cm.
    static PageResolution PerCM(int x, int y) { return {x * Core::MMPerInch / 10, y * Core::MMPerInch / 10}; }
};

struct PageMargins {
    double LeftMM = 0;
    double TopMM = 0;
    double RightMM = 0;
    double BottomMM = 0;

    // Whether the margins leave some paper of the size to print on: a driver that names no imageable
    // area comes out as margins that cover the whole sheet, which is no margin to honour.
    bool LeavePrintableArea(double widthMM, double heightMM) const noexcept;
};

struct PpdPageFacts {
    std::optional<PageResolution> Resolution;
    std::optional<PageMargins> Margins;
};

// Reads the PPD file; what it does not name, or a file that is no PPD, stays empty.
PpdPageFacts ReadPpdFile(const std::string& file);

// Fetches the queue's PPD from the server and reads it; empty when the queue has none (a raw queue).
// Fails with "принтер не открылся" and the call's status when the server does not answer.
PpdPageFacts ReadQueuePpd(CupsConnection& connection, const std::string& queue);

}
