// Whether a text is a Chestny ZNAK marking code, its product number and serial, and its canonical form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Tamsel {

// Pure functions, safe from any thread. Refusals are finished Russian fragments that callers show
// after a line number or a file name; lengths count UTF-16 code units.
class HonestCodeRules {
public:
    HonestCodeRules() = delete;

    // Codes longer than this are refused before anything else is looked at.
    static constexpr std::size_t MaxLength = 512;
    // A pack code: 14 digits of GTIN, 7 characters of serial, 8 more, no separator.
    static constexpr std::size_t PackLength = 29;

    struct Code {
        // What the store keeps and the label prints: for a unit code the GS1 message rebuilt from its
        // elements (GS after every variable-length element but the last, no "]d2"); for a pack code
        // its 29 characters.
        std::string Text;
        std::string Gtin;
        std::string Serial;

        // The identity of a code everywhere: two codes with one key are one code, whatever their check parts.
        std::string Key() const { return Gtin + "/" + Serial; }

        friend bool operator==(const Code&, const Code&) = default;
    };

    // Exactly one of a code or the reason the text is not one.
    class Parsed {
    public:
        Parsed(HonestCodeRules::Code code)
            : outcome_(std::move(code))
        {
        }
        static Parsed Refused(std::string reason) { return Parsed(std::move(reason)); }

        bool Ok() const noexcept { return std::holds_alternative<HonestCodeRules::Code>(outcome_); }
        // The code; only when Ok.
        const HonestCodeRules::Code& Value() const { return std::get<HonestCodeRules::Code>(outcome_); }
        // The reason; only when not Ok.
        const std::string& Error() const { return std::get<std::string>(outcome_); }

    private:
        explicit Parsed(std::string reason)
            : outcome_(std::move(reason))
        {
        }

        std::variant<HonestCodeRules::Code, std::string> outcome_;
    };

    // Exactly 29 characters and no GS: printed as a plain DataMatrix, every other code as GS1 DataMatrix.
    static bool IsPack(std::string_view text);

    // `stored`: the text is one the store already holds (read back, or its key computed); every check
    // runs except the order of the parts. False for every code that enters the program.
    static Parsed Parse(std::string_view text, bool stored);

    // A text that IsPack holds for.
    static Parsed Pack(std::string_view text);

    // For a value about to be printed as (GS1) DataMatrix: its code when it is a marking code, none when
    // it is not one and prints unchanged. A broken marking code (01, 21 and a check part, yet refused)
    // raises InvalidDataError with Parse's reason.
    static std::optional<Code> OutputCode(std::string_view text);

    // A code received for an order of the order station against the order's GTIN and product group:
    // the reason it does not fit, or none. A Text the GS1 parser refuses raises its TamselError.
    static std::optional<std::string> OrderProblem(const Code& code, std::string_view orderGtin,
        std::string_view productGroup);
};

}
