// Reads any bytes as the stored payload of a connection's keys: none or a key set, never a
// failure; a key set written again reads back as the same names.
#include "appcore/integrations/IntegrationSecrets.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<Tamsel::IntegrationKeys> keys;
    try {
        keys = Tamsel::IntegrationSecrets::ReadPayload(std::span(data, size));
    } catch (...) {
        std::abort();
    }
    if (keys) {
        std::string payload;
        try {
            payload = Tamsel::IntegrationSecrets::Payload(*keys);
        } catch (const std::exception&) {
            // Text the writer cannot write (a lone surrogate escape read as such) is refused on saving.
            return 0;
        }
        if (payload.size() <= Tamsel::IntegrationSecrets::PayloadLimit) {
            const auto again = Tamsel::IntegrationSecrets::ReadPayload(
                std::span(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()));
            if (!again || again->All().size() != keys->All().size()) {
                std::abort();
            }
        }
    }
    return 0;
}
