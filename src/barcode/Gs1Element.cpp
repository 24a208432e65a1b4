// Display text and hashing of a GS1 element.
#include "barcode/Gs1Element.h"

#include "barcode/RecordValues.h"

namespace Orvane::Barcode {

std::string Gs1Element::ToString() const
{
    return RecordValues::DisplayText("Gs1Element").Text("Ai", ai_).Text("Data", data_).Finish();
}

}

std::size_t std::hash<Orvane::Barcode::Gs1Element>::operator()(const Orvane::Barcode::Gs1Element& element) const noexcept
{
    std::size_t seed = std::hash<std::string>{}(element.Ai());
    Orvane::Barcode::RecordValues::Combine(seed, std::hash<std::string>{}(element.Data()));
    return seed;
}
