// The delivery bookkeeping of support messages, in memory for the life of one set of services.
#include "appcore/support/SupportDelivery.h"

#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/ServiceSlot.h"
#include "core/text/GuidText.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace Tamsel {

namespace {

// Keeps what support messages need between attempts: the setup and, for each kind, the identifier
// of the message not yet acknowledged. A sender asks Key for a fingerprint, IdFor for the
// identifier, Client for the connection and Accepted for the verdict, and calls Delivered last, on
// success only. State fetches the shared record, whose lock guards both the setup and the pending
// map and is not held during network traffic.
struct DeliveryState {
    std::mutex lock;
    SupportSetup setup;
    // Kind → fingerprint + "|" + identifier.
    std::map<std::string, std::string> pending;
};

std::shared_ptr<DeliveryState> State()
{
    return Orvane::Core::ServiceSlot<DeliveryState>::Installed();
}

// The length is compared first, so reading the separator stays in range and the empty entry of a
// new kind fails. For the fingerprint "AB", the entry "AB|7" belongs and "ABC|7" does not.
bool BelongsTo(const std::string& entry, const std::string& fingerprint)
{
    return entry.size() > fingerprint.size() && entry.starts_with(fingerprint) && entry[fingerprint.size()] == '|';
}

}

// Senders read the endpoint anew for each message, but a client reads the authorities only when it
// is made. Configure therefore has to come before the first send if new authorities are to count.
void SupportDelivery::Configure(SupportSetup setup)
{
    const auto state = State();
    std::lock_guard guard(state->lock);
    state->setup = std::move(setup);
}

SupportSetup SupportDelivery::Setup()
{
    const auto state = State();
    std::lock_guard guard(state->lock);
    return state->setup;
}

Orvane::Platform::HttpsClient SupportDelivery::NewClient(std::chrono::milliseconds timeout)
{
    Orvane::Platform::HttpsClientOptions options;
    options.timeout = timeout;
    options.followRedirects = false;
    options.bodyLimit = BodyLimit;
    options.certificateAuthorities = Setup().certificateAuthorities;
    return Orvane::Platform::HttpsClient(std::move(options));
}

const Orvane::Platform::HttpsClient& SupportDelivery::Client(SupportClientSlot& slot, std::chrono::milliseconds timeout)
{
    // Threads that arrive together wait for one construction. If it throws, the flag stays unset
    // and the next call tries again. The time-out of later calls is ignored.
    std::call_once(slot.made, [&slot, timeout] {
        slot.client = std::make_unique<Orvane::Platform::HttpsClient>(NewClient(timeout));
    });
    return *slot.client;
}

std::string SupportDelivery::Address(std::string base, std::string_view path)
{
    // The path brings its own leading slash: "base//" with "/support/reports" gives
    // "base/support/reports".
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + std::string(path);
}

std::string SupportDelivery::Key(std::span<const std::string> parts)
{
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            // The separator keeps the borders between parts: without it, "ab", "c" and "a", "bc"
            // would both be hashed as "abc".
            joined += '\x01';
        }
        joined += parts[i];
    }
    std::string digest = Orvane::Core::ValueRules::Hash(std::string_view(joined));
    // The parameter is unsigned char because toupper is undefined for negative values other than
    // EOF.
    std::ranges::transform(digest, digest.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

std::string SupportDelivery::IdFor(const std::string& kind, const std::string& fingerprint)
{
    const auto state = State();
    std::lock_guard guard(state->lock);
    // One entry per kind: sending A, then B, then A again gives A a new identifier, since B
    // replaced the first. The lock covers both the test and the update, so two threads with the
    // same message get the same identifier.
    std::string& entry = state->pending[kind];
    if (BelongsTo(entry, fingerprint)) {
        return entry.substr(fingerprint.size() + 1);
    }
    std::string id = Orvane::Core::GuidText::New();
    entry = fingerprint + "|" + id;
    return id;
}

void SupportDelivery::Delivered(const std::string& kind, const std::string& fingerprint)
{
    const auto state = State();
    std::lock_guard guard(state->lock);
    const auto found = state->pending.find(kind);
    // Another message of this kind may have taken the entry while this one was under way; its
    // identifier must survive.
    if (found != state->pending.end() && BelongsTo(found->second, fingerprint)) {
        state->pending.erase(found);
    }
}

bool SupportDelivery::Accepted(std::string_view body, const std::string& id)
{
    try {
        const auto root = Orvane::Core::StrictJson::ParseComposition(body);
        const auto received = root.find("received");
        const auto answered = root.find("id");
        // The types are tested before get, so "received" given as the text "true" does not count.
        // The identifier must match in letter case too.
        return received != root.end() && received->is_boolean() && received->get<bool>() && answered != root.end()
            && answered->is_string() && answered->get<std::string>() == id;
    } catch (const std::exception&) {
        // A body that is no JSON object acknowledges nothing.
        return false;
    }
}

}
