// What the head of an answer to a sheet download means, and the body kept within the size limit.
#pragma once

#include "platform/https/HttpsClient.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tamsel::SheetAnswer {

// The bytes of an export, announced and read alike.
inline constexpr std::int64_t SizeLimit = 20'971'520;

// The location a redirect leads to, or none when the body that follows is the table. Refusals are
// thrown with the user's message: not found, no access (also for a page in place of the table),
// too large (by the announced length), and any other status as an input/output failure whose cause
// is the HTTP failure "Google answered <status>".
std::optional<std::string> Judge(const Orvane::Platform::HttpResponse& head);

// The body as it arrives, never more than SizeLimit bytes.
class Body {
public:
    // Room for the announced length (Judge has held it to the limit).
    void Expect(std::optional<std::int64_t> length);
    // Fails with the too-large message when the piece would take the body past the limit.
    void Add(std::span<const unsigned char> piece);
    // The bytes; fails with the no-data message when they are none or only white space.
    std::vector<unsigned char> Finish();

private:
    std::vector<unsigned char> bytes_;
};

}
