// What the marking system and its order station answer at sign-in, read from their JSON: the
// challenge to sign, the pass, the station's OMS ID. Any JSON at all may come back, so every
// unusable answer is an IntegrationProblem with the user's text.
#pragma once

#include "core/json/Json.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Tamsel::HonestSignAnswers {

inline constexpr std::size_t ChallengeLimit = 4096;

struct Challenge {
    std::string Uuid;
    std::string Data;
};

// 8-4-4-4-12 hexadecimal digits.
bool GuidShaped(std::string_view text);
// Digits and the letters a-f in either case, `count` of them from `from`.
bool HexRun(std::string_view text, std::size_t from, std::size_t count);

// "uuid" shaped as a GUID and "data" of 1 to 4096 UTF-16 units.
Challenge ReadChallenge(const Orvane::Core::Json& answer);
// The sign-in's pass: printable ASCII, so that a header carries it as it is. Without one, the
// answer's "error_message" (or "description") follows the refusal.
std::string ReadPass(const Orvane::Core::Json& answer);
// The OMS ID the order station's ping names; "" without one.
std::string StationOms(const Orvane::Core::Json& answer);

// A pass a header can carry: printable ASCII, at least one character.
bool SendablePass(std::string_view pass);

}
