// Equality, hashing and display helpers shared by the barcode records.
#include "barcode/RecordValues.h"

#include "core/text/CultureNumbers.h"

namespace Orvane::Barcode::RecordValues {

std::size_t HashNumber(double value)
{
    if (std::isnan(value)) {
        return 0x7ff8;
    }
    return value == 0.0 ? 0 : std::hash<double>{}(value);
}

DisplayText::DisplayText(std::string_view typeName)
    : text_(typeName)
{
    text_ += " { ";
}

DisplayText& DisplayText::Text(std::string_view name, std::string_view value)
{
    if (!first_) {
        text_ += ", ";
    }
    first_ = false;
    text_ += name;
    text_ += " = ";
    text_ += value;
    return *this;
}

DisplayText& DisplayText::Number(std::string_view name, double value)
{
    return Text(name, Core::CultureNumbers::Shortest(value));
}

DisplayText& DisplayText::Number(std::string_view name, float value)
{
    return Text(name, Core::CultureNumbers::Shortest(value));
}

DisplayText& DisplayText::Number(std::string_view name, std::optional<double> value)
{
    // A missing value shows as nothing after the equals sign.
    return Text(name, value ? Core::CultureNumbers::Shortest(*value) : std::string());
}

DisplayText& DisplayText::Integer(std::string_view name, std::int64_t value)
{
    return Text(name, Core::CultureNumbers::Integer(value));
}

std::string DisplayText::Finish() const
{
    return text_ + " }";
}

}
