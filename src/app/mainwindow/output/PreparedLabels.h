// The labels of one output: a fresh numbering, every label's document with its dates fixed to one
// print time, and the counter numbers and marking codes each label takes, applied on demand.
#pragma once

#include "appcore/numbering/FieldNumbering.h"
#include "core/document/DocumentFields.h"
#include "mainwindow/output/OutputNumbering.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

// Made whole by Prepare and only read afterwards; UI thread only, like its numbering.
class PreparedLabels {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;
    using Time = Orvane::Core::DocumentFields::Time;

    // One label per document, in order. The same document object given twice shares one fixed copy,
    // so a source's copies share their template. The values are taken in label order.
    static std::shared_ptr<PreparedLabels> Prepare(
        std::unique_ptr<OutputNumbering> numbering, std::span<const DocumentPtr> documents, Time at);

    std::int32_t Count() const noexcept { return std::int32_t(templates_.size()); }
    // Label i (0 .. Count − 1) with its dates fixed, its numbers not applied.
    const DocumentPtr& TemplateAt(std::int32_t index) const { return templates_.at(std::size_t(index)); }
    // Label i as it prints: its numbers and codes applied anew on every call; the template itself
    // when it takes none.
    DocumentPtr Ziver(std::int32_t index) const;
    // How many of the first `count` labels took a value of the counter or code `key`.
    std::int64_t Handed(std::int32_t count, const std::string& key) const;
    FieldNumbering& Numbering() const noexcept { return numbering_->Run(); }
    Time At() const noexcept { return at_; }

private:
    PreparedLabels(std::unique_ptr<OutputNumbering> numbering, Time at);

    std::unique_ptr<OutputNumbering> numbering_;
    Time at_;
    std::vector<DocumentPtr> templates_;
    std::vector<FieldNumbering::Values> slots_;
};

}
