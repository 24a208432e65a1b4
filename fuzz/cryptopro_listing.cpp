// Reads any bytes as certmgr's listing: certificates or none, never a failure; each has a
// 40-character lower-case thumbprint that the bytes hold in some letter case, an owner, and a
// taxpayer number that is empty or passes the check.
#include "appcore/codes/store/HonestFiles.h"
#include "appcore/markingsystem/CryptoProSigner.h"
#include "core/text/InvariantCase.h"
#include "core/text/Utf16.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The tool's output is decoded before it is parsed, so the listing is valid UTF-8.
    const std::string listing = Orvane::Core::Utf16::ToUtf8(
        Orvane::Core::Utf16::ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
    std::vector<Tamsel::CryptoProSigner::Certificate> certificates;
    try {
        certificates = Tamsel::CryptoProSigner::Parse(listing);
    } catch (...) {
        std::abort();
    }
    const std::string folded = Orvane::Core::InvariantCase::Lower(listing);
    for (const auto& certificate : certificates) {
        if (Orvane::Core::Utf16::Length(certificate.Thumbprint) != 40
            || Orvane::Core::InvariantCase::Lower(certificate.Thumbprint) != certificate.Thumbprint
            || folded.find(certificate.Thumbprint) == std::string::npos || certificate.Owner.empty()
            || (!certificate.Inn.empty() && !Tamsel::HonestFiles::ValidInn(certificate.Inn))) {
            std::abort();
        }
    }
    return 0;
}
