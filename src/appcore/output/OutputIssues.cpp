// The texts of the barcode check before an output.
#include "appcore/output/OutputIssues.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/numbering/MarkPlacement.h"
#include "core/json/Json.h"

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Drops a text that is already listed and keeps the order of first appearance. Numbered errors
// carry their label's prefix, so only repeats within one label fall together there.
void AppendIssueOnce(std::vector<std::string>& texts, std::string text)
{
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) {
        texts.push_back(std::move(text));
    }
}

}

bool OutputIssues::Blocks(const BarcodeIssue& issue) { return issue.Level() == "error"; }

std::string OutputIssues::IssueText(const Json& document, const BarcodeIssue& issue)
{
    const auto elements = document.find("elements");
    if (elements != document.end() && elements->is_array()) {
        for (const Json& element : *elements) {
            if (!element.is_object() || MarkPlacement::TextOf(element, "id") != issue.ElementId()) {
                continue;
            }
            // The first element with the id settles the answer, even when neither its name nor its
            // kind gives a title; later elements with the same id are not looked at.
            std::string name(MarkPlacement::TextOf(element, "name"));
            if (name.empty()) {
                name = BarcodePolicy::Title(MarkPlacement::TextOf(element, "kind"));
            }
            return name.empty() ? issue.Message() : "«" + name + "»: " + issue.Message();
        }
    }
    return issue.Message();
}

OutputIssues::Texts OutputIssues::Single(const Json& document, const std::vector<BarcodeIssue>& issues)
{
    Texts texts;
    for (const BarcodeIssue& issue : issues) {
        std::string text = IssueText(document, issue);
        if (Blocks(issue)) {
            // A blocking text is copied here because the same string is moved into the warnings
            // just below.
            texts.Errors.push_back(text);
        }
        texts.Warnings.push_back(std::move(text));
    }
    return texts;
}

OutputIssues::Texts OutputIssues::Sequence(std::span<const Orvane::Core::DocumentFields::DocumentPtr> documents,
    const Findings& findings, bool numbered, const Accepted* accepted)
{
    // Positions count from 1 and the span from 0, so position 1 reads documents[0].
    return Sequence(
        documents.size(), [documents](std::size_t position) { return documents[position - 1]; }, findings, numbered,
        accepted);
}

OutputIssues::Texts OutputIssues::Sequence(
    std::size_t count, const DocumentAt& document, const Findings& findings, bool numbered, const Accepted* accepted)
{
    Texts texts;
    // The error test runs only between labels, so a label with an error still adds its remaining
    // findings. With an error in label 2 of 3, labels 1 and 2 are read in full and label 3 is
    // never asked for.
    for (std::size_t position = 1; position <= count && texts.Errors.empty(); ++position) {
        const Orvane::Core::DocumentFields::DocumentPtr label = document(position);
        for (const BarcodeIssue& issue : findings(position)) {
            std::string text = IssueText(*label, issue);
            if (Blocks(issue)) {
                AppendIssueOnce(texts.Errors, numbered ? "Этикетка " + std::to_string(position) + ": " + text : std::move(text));
            } else {
                AppendIssueOnce(texts.Warnings, std::move(text));
            }
        }
    }
    // Accepted texts are matched whole and taken from the warnings alone; errors stay whatever was
    // confirmed.
    if (accepted != nullptr) {
        std::erase_if(texts.Warnings, [accepted](const std::string& text) { return accepted->contains(text); });
    }
    return texts;
}

}
