// The exponent and logarithm tables, built once on first use.
#include "GaloisField256.h"

#include <array>

namespace Tamsel::DataMatrix::GaloisField256 {

namespace {

struct FieldTables {
    std::array<std::uint8_t, 512> exp {};
    // log[0] keeps its initial 0 but is no logarithm, as zero is not a power of 2. This is why
    // Multiply and Divide handle zero operands before using the tables.
    std::array<int, 256> log {};

    FieldTables()
    {
        int value = 1;
        for (int i = 0; i < 255; ++i) {
            exp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
            log[static_cast<std::size_t>(value)] = i;
            value <<= 1;
            // Brings a value over 8 bits back into the field: 128 doubles to 256, and 256 ^ 0x12D
            // = 45, so exp[8] is 45.
            if (value & 0x100)
                value ^= 0x12D;
        }
        for (int i = 255; i < 512; ++i)
            exp[static_cast<std::size_t>(i)] = exp[static_cast<std::size_t>(i - 255)];
    }
};

const FieldTables& Tables()
{
    // Initialisation of a local static is thread-safe, so simultaneous first calls build the
    // tables once.
    static const FieldTables tables;
    return tables;
}

}

std::uint8_t Exp(int power)
{
    // No range check: power must lie within 0 to 511.
    return Tables().exp[static_cast<std::size_t>(power)];
}

int Log(std::uint8_t value)
{
    return Tables().log[value];
}

std::uint8_t Multiply(std::uint8_t a, std::uint8_t b)
{
    if (a == 0 || b == 0)
        return 0;
    const FieldTables& tables = Tables();
    return tables.exp[static_cast<std::size_t>(tables.log[a] + tables.log[b])];
}

std::uint8_t Divide(std::uint8_t a, std::uint8_t b)
{
    if (a == 0)
        return 0;
    const FieldTables& tables = Tables();
    // Adding 255 keeps the index from going negative: 1 / 2 looks up 0 + 255 - 1 = 254. The
    // largest possible index is 509.
    return tables.exp[static_cast<std::size_t>(tables.log[a] + 255 - tables.log[b])];
}

}
