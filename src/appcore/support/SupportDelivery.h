// The delivery bookkeeping that support reports and feedback share: the fingerprint of a message,
// the identifier that stays the same while that message is retried, the test of the server's
// acknowledgement, and the HTTPS clients that carry them.
#pragma once

#include "platform/https/HttpsClient.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace Tamsel {

// Where support messages go; the defaults are the program's own.
struct SupportSetup {
    // The vendor's support endpoint: an HTTPS base address whose path is "/api/v1".
    std::string endpoint = "https://support.ziver-quorin.ru/api/v1";
    // The vendor's public web site, where the consent texts are; empty: no link to them.
    std::string site = "https://ziver-quorin.ru";
    // A PEM file of the authorities the support clients trust instead of the system's: tests only.
    std::string certificateAuthorities;
};

// A support client made at its first use; each kind of message derives its own slot type, kept
// in the program's services.
struct SupportClientSlot {
    std::once_flag made;
    std::unique_ptr<Orvane::Platform::HttpsClient> client;
};

// The setup, the pending identifiers (at most one per kind, "report" or "feedback") and the shared
// clients belong to one set of program services (a test's ScopedServices starts afresh). The
// pending map is guarded by one lock, held for the lookup and update only. Safe from any thread.
class SupportDelivery {
public:
    SupportDelivery() = delete;

    // Replaces the setup; clients made before keep the old one.
    static void Configure(SupportSetup setup);
    static SupportSetup Setup();

    // Redirects answered as they come, no cookies, the time-out for each whole exchange, bodies
    // over 262,144 bytes refused, the setup's authorities.
    static Orvane::Platform::HttpsClient NewClient(std::chrono::milliseconds timeout);
    static constexpr std::int64_t BodyLimit = 262'144;
    // The slot's client, made with the time-out when first asked for.
    static const Orvane::Platform::HttpsClient& Client(SupportClientSlot& slot, std::chrono::milliseconds timeout);
    // The endpoint's address of the path ("/support/reports"), the base's trailing slashes dropped.
    static std::string Address(std::string base, std::string_view path);

    // The upper-case hexadecimal SHA-256 of the parts' UTF-8 bytes joined with U+0001.
    static std::string Key(std::span<const std::string> parts);
    // The pending identifier of the kind when it belongs to this fingerprint; otherwise a new random
    // GUID, which becomes the kind's pending one.
    static std::string IdFor(const std::string& kind, const std::string& fingerprint);
    // Forgets the kind's pending identifier when it belongs to this fingerprint.
    static void Delivered(const std::string& kind, const std::string& fingerprint);
    // A JSON object whose "received" is true and whose "id" is exactly the identifier.
    static bool Accepted(std::string_view body, const std::string& id);
};

}
