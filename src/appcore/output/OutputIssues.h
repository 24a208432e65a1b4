// What the barcode check before an output shows: each finding's text, the errors that block, the
// warnings asked about, for one label or for a sequence of labels.
#pragma once

#include "barcode/BarcodeIssue.h"
#include "core/document/DocumentFields.h"
#include "core/json/JsonFwd.h"

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class OutputIssues {
public:
    OutputIssues() = delete;

    static constexpr std::string_view ErrorsText = "Печать и экспорт недоступны. Исправьте перечисленные ниже ошибки.";
    static constexpr std::string_view WarningsText = "Есть замечания к этикетке.\nПродолжить?";

    // The texts to show, in the order found.
    struct Texts {
        std::vector<std::string> Errors;
        std::vector<std::string> Warnings;
    };
    // The findings of the document at a position counted from 1.
    using Findings = std::function<std::vector<BarcodeIssue>(std::size_t position)>;
    // The document at a position counted from 1, asked before its findings.
    using DocumentAt = std::function<Orvane::Core::DocumentFields::DocumentPtr(std::size_t position)>;
    // Warning texts a print-queue run has already had confirmed.
    using Accepted = std::set<std::string, std::less<>>;

    // Whether the finding blocks: the level "error" exactly; every other level warns.
    static bool Blocks(const BarcodeIssue& issue);

    // "«name»: message" for the first top-level element with the finding's id, named by its "name"
    // or else its barcode kind's title; the message alone when no element or no name is found.
    static std::string IssueText(const Orvane::Core::Json& document, const BarcodeIssue& issue);

    // One label: the error texts, and every finding's text as the warnings, as found.
    static Texts Single(const Orvane::Core::Json& document, const std::vector<BarcodeIssue>& issues);

    // Labels in output order: each text once per list, errors prefixed "Этикетка N: " when
    // numbered; the walk ends after the first label with an error. The warnings of the accepted set
    // are left out.
    static Texts Sequence(std::span<const Orvane::Core::DocumentFields::DocumentPtr> documents, const Findings& findings,
        bool numbered, const Accepted* accepted = nullptr);
    // The same over `count` labels made one at a time, so that no run keeps every label.
    static Texts Sequence(std::size_t count, const DocumentAt& document, const Findings& findings, bool numbered,
        const Accepted* accepted = nullptr);
};

}
