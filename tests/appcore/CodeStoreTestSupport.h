// A marking-code store over a temporary folder with a sealing that only frames the bytes and code
// rules that read GS1 element strings, so the store's own behaviour is what the tests see.
#pragma once

#include "support/TempFolder.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/printing/PrintClock.h"
#include "barcode/Gs1ElementStrings.h"
#include "core/services/TamselError.h"

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace CodeStoreTests {

inline constexpr const char* StoreGtin = "04607004650642";

// The sealed layout with the plain bytes as "ciphertext" and a tag that changes with every sealing.
class FramingVault final : public Tamsel::CodeVault {
public:
    std::vector<unsigned char> Seal(std::span<const unsigned char> bytes) const override
    {
        std::vector<unsigned char> sealed(38 + bytes.size());
        std::memcpy(sealed.data(), "OVHC-AES1\n", 10);
        const auto count = ++seals_;
        std::memcpy(sealed.data() + 22, &count, sizeof count);
        std::memcpy(sealed.data() + 38, bytes.data(), bytes.size());
        return sealed;
    }
    std::vector<unsigned char> Open(std::span<const unsigned char> bytes, const std::string&) const override
    {
        if (bytes.size() >= 38 && std::memcmp(bytes.data(), "OVHC-AES1\n", 10) == 0) {
            return {bytes.begin() + 38, bytes.end()};
        }
        return {bytes.begin(), bytes.end()};
    }

private:
    mutable std::atomic<std::uint64_t> seals_ {0};
};

// Any GS1 element string with a GTIN (01) and a serial (21) is a code, its text as given.
class Gs1Rules final : public Tamsel::StoreCodeRules {
public:
    std::optional<Code> Parse(std::string_view text, bool) const override
    {
        std::vector<Orvane::Barcode::Gs1Element> elements;
        try {
            elements = Orvane::Barcode::Gs1ElementStrings::Parse(text);
        } catch (const Tamsel::TamselError&) {
            return std::nullopt;
        }
        std::string gtin;
        std::optional<std::string> serial;
        for (const auto& element : elements) {
            if (element.Ai() == "01") {
                gtin = element.Data();
            } else if (element.Ai() == "21") {
                serial = element.Data();
            }
        }
        if (gtin.empty() || !serial) {
            return std::nullopt;
        }
        return Code {std::string(text), gtin, gtin + "/" + *serial};
    }
    std::string Refusal(std::string_view) const override { return "не код GS1"; }
};

inline std::string StoreCodeText(int n)
{
    return std::string("01") + StoreGtin + "21S" + std::to_string(n) + "\x1d" + "93ABCD";
}

inline std::string StoreKeyOf(int n)
{
    return std::string(StoreGtin) + "/S" + std::to_string(n);
}

struct StoreFixture {
    TempFolder folder;
    FramingVault vault;
    Gs1Rules rules;
    Tamsel::HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("PC-1"); }};
    Tamsel::HonestCodeStore store {folder.Path("profile/honest-codes.json"), services};

    // Writes the plain JSON text as the store file.
    void Plain(std::string_view text) const { folder.Write("profile/honest-codes.json", text); }
    std::string FileText() const
    {
        const std::string bytes = TempFolder::Read(store.Path());
        return bytes.size() >= 38 && bytes.starts_with("OVHC-AES1\n") ? bytes.substr(38) : bytes;
    }
};

}

namespace CodeStoreTests {

// The print clock, moved only by the test.
class StoreClock final : public Tamsel::TimeProvider {
public:
    std::chrono::system_clock::time_point UtcNow() const override { return now; }
    std::chrono::seconds LocalOffset(std::chrono::system_clock::time_point) const override { return std::chrono::hours(3); }

    std::chrono::system_clock::time_point now =
        std::chrono::sys_days {std::chrono::year(2026) / std::chrono::March / 20} + std::chrono::hours(9);
};

// Installs a clock of its own for the test's lifetime.
struct ClockScope {
    std::shared_ptr<StoreClock> clock = std::make_shared<StoreClock>();
    ClockScope() { Tamsel::PrintClock::Replace(clock); }
    ~ClockScope() { Tamsel::PrintClock::Replace(nullptr); }
};

// The round-trip text of a moment so long before the clock's present.
inline std::string Before(const StoreClock& clock, std::chrono::system_clock::duration ago)
{
    return Tamsel::OffsetDateTime {std::chrono::floor<Tamsel::OffsetDateTime::Ticks>(clock.now - ago), std::chrono::minutes(0)}
        .RoundTrip();
}

}
