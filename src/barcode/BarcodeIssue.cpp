// Equality, hashing and display text of a barcode finding.
#include "barcode/BarcodeIssue.h"

#include "barcode/RecordValues.h"

namespace Tamsel {

using namespace Orvane::Barcode;

namespace {

bool SameOptional(std::optional<double> a, std::optional<double> b) noexcept
{
    // Presence is compared first, so a missing a means that b is missing too, and both are
    // dereferenced only when both hold a value.
    return a.has_value() == b.has_value() && (!a || RecordValues::Same(*a, *b));
}

}

bool operator==(const BarcodeIssue& a, const BarcodeIssue& b) noexcept
{
    // The physical value goes through SameOptional because a plain == on doubles would make an
    // issue holding NaN unequal to itself.
    return a.fields_.ElementId == b.fields_.ElementId && a.fields_.Level == b.fields_.Level
        && a.fields_.Code == b.fields_.Code && a.fields_.Message == b.fields_.Message
        && a.fields_.Rule == b.fields_.Rule && SameOptional(a.fields_.PhysicalValue, b.fields_.PhysicalValue);
}

std::string BarcodeIssue::ToString() const
{
    RecordValues::DisplayText text("BarcodeIssue");
    text.Text("ElementId", fields_.ElementId)
        .Text("Level", fields_.Level)
        .Text("Code", fields_.Code)
        .Text("Message", fields_.Message);
    // A rule without a name is shown as its number, so the text still tells which value the issue
    // holds.
    if (const std::string_view name = BarcodeRuleKindName(fields_.Rule); !name.empty()) {
        text.Text("Rule", name);
    } else {
        text.Integer("Rule", static_cast<std::int32_t>(fields_.Rule));
    }
    return text.Number("PhysicalValue", fields_.PhysicalValue).Finish();
}

}

std::size_t std::hash<Tamsel::BarcodeIssue>::operator()(const Tamsel::BarcodeIssue& issue) const noexcept
{
    using Orvane::Barcode::RecordValues::Combine;
    const std::hash<std::string> text;
    // The hash covers the same six fields as operator==. A field added to the hash must be
    // compared there too, or equal issues could hash differently and be missed in an unordered
    // container.
    std::size_t seed = text(issue.ElementId());
    Combine(seed, text(issue.Level()));
    Combine(seed, text(issue.Code()));
    Combine(seed, text(issue.Message()));
    Combine(seed, std::hash<std::int32_t>{}(static_cast<std::int32_t>(issue.Rule())));
    // A missing value hashes apart from every present one, NaN included.
    Combine(seed, issue.PhysicalValue() ? Orvane::Barcode::RecordValues::HashNumber(*issue.PhysicalValue()) : 0x5a5a);
    return seed;
}
