// One finding of the barcode quality checks.
#pragma once

#include "barcode/BarcodeRuleKind.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Tamsel {

// Immutable.
class BarcodeIssue {
public:
    struct Fields {
        // The "id" of the barcode element concerned.
        std::string ElementId = {};
        // "error" or "warning".
        std::string Level = {};
        // Machine code of the finding, derived from the rule.
        std::string Code = {};
        // Russian text for the user.
        std::string Message = {};
        BarcodeRuleKind Rule = BarcodeRuleKind::UnsupportedOPC;
        // The measured quantity behind the finding, when the rule has one.
        std::optional<double> PhysicalValue = {};
    };

    explicit BarcodeIssue(Fields fields)
        : fields_(std::move(fields))
    {
    }

    const std::string& ElementId() const noexcept { return fields_.ElementId; }
    const std::string& Level() const noexcept { return fields_.Level; }
    const std::string& Code() const noexcept { return fields_.Code; }
    const std::string& Message() const noexcept { return fields_.Message; }
    BarcodeRuleKind Rule() const noexcept { return fields_.Rule; }
    std::optional<double> PhysicalValue() const noexcept { return fields_.PhysicalValue; }

    // A copy with the fields that `change` sets on a copy of these fields.
    template <class Change>
    BarcodeIssue With(Change&& change) const
    {
        Fields copy = fields_;
        std::forward<Change>(change)(copy);
        return BarcodeIssue(std::move(copy));
    }

    // Field by field; two missing physical values are equal, NaN equals NaN.
    friend bool operator==(const BarcodeIssue& a, const BarcodeIssue& b) noexcept;

    std::string ToString() const;

private:
    Fields fields_;
};

}

template <>
struct std::hash<Tamsel::BarcodeIssue> {
    std::size_t operator()(const Tamsel::BarcodeIssue& issue) const noexcept;
};
