// Fuzz target: the marking-code rules over any bytes, as a line of a code file or a value about to be
// printed. Aborts when a text gives neither a code nor a reason, a code is not its own canonical form,
// a reason is cut UTF-8, or printing raises anything but the broken-code refusal with Parse's reason.
#include "appcore/codes/HonestCodeRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using Tamsel::HonestCodeRules;

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void CheckParse(std::string_view text, bool stored)
{
    const HonestCodeRules::Parsed parsed = HonestCodeRules::Parse(text, stored);
    if (!parsed.Ok()) {
        const std::string& reason = parsed.Error();
        Require(!reason.empty());
        Require(Orvane::Core::Utf16::ToUtf8(Orvane::Core::Utf16::ToUtf16(reason)) == reason);
        return;
    }
    const HonestCodeRules::Code& code = parsed.Value();
    Require(!code.Gtin.empty() && !code.Serial.empty());
    const HonestCodeRules::Parsed again = HonestCodeRules::Parse(code.Text, stored);
    Require(again.Ok() && again.Value() == code);
    // A code the rules accepted is one the order check reads without failing.
    for (const char* group : {"water", "shoes", "lp", "milk"}) {
        HonestCodeRules::OrderProblem(code, code.Gtin, group);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckParse(text, false);
    CheckParse(text, true);
    const HonestCodeRules::Parsed parsed = HonestCodeRules::Parse(text, false);
    try {
        const auto code = HonestCodeRules::OutputCode(text);
        Require(code.has_value() == parsed.Ok());
        Require(!code || *code == parsed.Value());
    } catch (const Tamsel::InvalidDataError& broken) {
        Require(!parsed.Ok() && broken.what() == parsed.Error());
    }
    return 0;
}
