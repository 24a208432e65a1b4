// The marking system's test data without servers or tools: the identifiers of one connection, a
// block of certmgr's listing, and a connection's keys.
#pragma once

#include "appcore/integrations/IntegrationKeys.h"

#include <string>

namespace MarkingSystemTests {

inline constexpr const char* Oms = "0d2c6a0e-5b7e-4f62-9a4e-3c1b2a9d8e7f";
inline constexpr const char* Connection = "6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
inline constexpr const char* Thumbprint = "a1b2c3d4e5f60718293a4b5c6d7e8f9001122334";
inline constexpr const char* Challenge = "2b7c5d1e-0f4a-4b8c-9d2e-1f3a5b7c9d0e";

// One certificate block of certmgr's English listing.
inline std::string CertificateBlock(int number, const std::string& subject, const std::string& thumbprint,
    const std::string& notAfter = "01/06/2030 10:00:00 UTC", const std::string& key = "Yes")
{
    return std::to_string(number) + "-------\nIssuer              : CN=Test CA\nSubject             : " + subject +
        "\nSerial              : 0x0120\nSHA1 Thumbprint     : " + thumbprint + "\nNot valid before    : 01/06/2024 10:00:00 UTC" +
        "\nNot valid after     : " + notAfter + "\nPrivateKey Link     : " + key + "\n";
}

inline Tamsel::IntegrationKeys Keys(const std::string& stand = "sandbox", const std::string& oms = Oms,
    const std::string& connection = Connection, const std::string& certificate = Thumbprint)
{
    return Tamsel::IntegrationKeys({{"stand", stand}, {"omsId", oms}, {"connection", connection}, {"certificate", certificate}});
}

}
