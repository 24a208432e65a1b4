// The numbering of an output that takes no counter numbers and no marking codes: nothing to
// reserve, return or settle. A document that needs numbers is refused, never output with samples.
#pragma once

#include "appcore/fileexport/ExportNumbering.h"

namespace Tamsel {

class UnnumberedOutput final : public ExportNumbering {
public:
    // It places no marking codes.
    void ValidateMarkPlacement(const Orvane::Core::Json&) const override {}
    // The document itself; InvalidOperationError when it uses counter or marking-code variables.
    Orvane::Core::DocumentFields::DocumentPtr Number(const Orvane::Core::DocumentFields::DocumentPtr& document) override;
    void RememberSelectedLayout(const Orvane::Core::Json&, const Orvane::Core::Json&, const Orvane::Core::Json&) override {}
    bool Any() const override { return false; }
    bool ExportsMarks() const override { return false; }
    void ReserveExport(const std::string&, const std::string&, std::span<const unsigned char>,
        const std::optional<std::string>&) override
    {
    }
    void CancelFileExport() override {}
    bool FinishExport() override { return true; }
    void WithExportLock(const std::function<void()>& action) override { action(); }
};

}
