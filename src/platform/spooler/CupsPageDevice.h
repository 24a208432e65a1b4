// What a CUPS queue tells about the pages it prints, read with one Get-Printer-Attributes and, for
// what that leaves open, the queue's PPD.
#pragma once

#include "platform/spooler/CupsConnection.h"
#include "platform/spooler/CupsPpd.h"
#include "platform/spooler/SpoolerPageDevice.h"

#include <optional>
#include <string>

namespace Orvane::Platform {

// Fails with "принтер не открылся" and the call's status when the server refuses or does not answer.
SpoolerPageDevice ReadPageDevice(CupsConnection& connection, const std::string& queue);

// The first value of a resolution attribute, in dots per inch; nothing when it names none.
std::optional<PageResolution> ResolutionIn(ipp_attribute_t* attribute);

}
