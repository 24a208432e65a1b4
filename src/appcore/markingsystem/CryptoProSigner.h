// Qualified electronic signatures and the user's signature certificates, through the CryptoPro
// CSP's command-line tools run as child processes: the program holds no key and signs nothing
// itself. Blocking: run on a worker.
#pragma once

#include "appcore/runs/OffsetDateTime.h"

#include <chrono>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class CryptoProSigner {
public:
    CryptoProSigner() = delete;

    struct Certificate {
        // The subject's common name without its quotes; "Без имени" without one.
        std::string Owner;
        // 40 characters, lower case.
        std::string Thumbprint;
        // In UTC; OffsetDateTime::Smallest when the listing gives no readable date.
        OffsetDateTime NotAfter;
        // The listing links a private key to it.
        bool HasKey = false;
        // The subject's valid taxpayer number, legal entity's first; "" otherwise.
        std::string Inn;

        bool operator==(const Certificate&) const = default;
    };

    // Standard output followed directly by standard error, and the exit code.
    struct ToolRun {
        std::string Output;
        int ExitCode = 0;
    };

    // What a tool may write before it is stopped, so a runaway one cannot fill our memory.
    static constexpr std::size_t OutputLimit = 1'048'576;

    // The tool's full path in the settings' folder; IntegrationProblem naming where the CSP is had
    // when nothing is there.
    static std::string Tool(std::string_view name);

    // Runs one tool by its argument vector, standard input shared so the tool may ask for a PIN.
    // Time-out: the tool and all it started are killed, IntegrationProblem "КриптоПро не отвечает. …";
    // the caller's stop kills them too and ends with CancelledError. A tool that writes past
    // OutputLimit is killed and gives what it wrote with the exit code -1.
    static ToolRun Run(std::string_view tool, const std::vector<std::string>& arguments, std::stop_token stop,
        std::chrono::milliseconds timeout);

    // The personal store's certificates in the listing's order; a failing listing gives none.
    static std::vector<Certificate> Certificates(std::stop_token stop);
    // The certificates of a listing of certmgr, English or Russian labels.
    static std::vector<Certificate> Parse(std::string_view listing);

    // The Base64 text of the signed-data file (the data inside) made under the thumbprint.
    static std::string SignAttached(std::span<const unsigned char> data, std::string_view thumbprint, std::stop_token stop);
    // The Base64 text of a detached signature of exactly these bytes.
    static std::string SignDetached(std::span<const unsigned char> body, std::string_view thumbprint, std::stop_token stop);

    // The user's text for a failed attached signing.
    static std::string Reason(std::string_view output);
    // The provider's error code in the output ("0x…"), "no code" without one.
    static std::string Code(std::string_view output);
};

}
