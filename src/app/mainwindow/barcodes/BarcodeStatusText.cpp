/*
 * Turns the findings of a barcode check into the words and looks of the status strip. Select
 * narrows them to one element and decides whether errors or remarks are listed; its result feeds
 * Look, while its size and error flag feed Count. Nothing is kept between calls. Look returns
 * untranslated interface text, whereas Count translates its own.
 */
#include "mainwindow/barcodes/BarcodeStatusText.h"

#include "localization/CountWords.h"
#include "localization/UiLanguage.h"

#include <set>
#include <utility>

namespace Tamsel {

BarcodeStatusIssues BarcodeStatusText::Select(const std::vector<BarcodeIssue>& findings, const std::string& elementId)
{
    BarcodeStatusIssues issues;
    std::vector<BarcodeIssue> remarks;
    // Two checks may word one finding alike (a quiet zone past an edge and past the label's rounded
    // corner): the user reads it once.
    std::set<std::pair<bool, std::string>> listed;
    for (const BarcodeIssue& finding : findings) {
        const bool error = finding.Level() == "error";
        // Another element's finding is skipped before its wording is noted, so it can't hide the
        // same wording here. The level is part of the key.
        if (finding.ElementId() != elementId || !listed.emplace(error, finding.Message()).second) {
            continue;
        }
        (error ? issues.Shown : remarks).push_back(finding);
    }
    issues.HasErrors = !issues.Shown.empty();
    // Remarks are dropped when there is an error.
    if (!issues.HasErrors) {
        issues.Shown = std::move(remarks);
    }
    return issues;
}

BarcodeStatusLook BarcodeStatusText::Look(const BarcodeStatusIssues& issues)
{
    if (issues.HasErrors) {
        return {"Штрихкод некорректен", "barcodeError", "validation-error"};
    }
    if (!issues.Shown.empty()) {
        return {"Требует внимания", "barcodeWarning", "validation-warning"};
    }
    return {"Проверка пройдена", "barcodeSuccess", "validation-success"};
}

std::string BarcodeStatusText::Count(std::int64_t count, bool errors)
{
    static const std::string errorOne = "{0} ошибка", errorFew = "{0} ошибки", errorMany = "{0} ошибок";
    static const std::string remarkOne = "{0} замечание", remarkFew = "{0} замечания", remarkMany = "{0} замечаний";
    const std::string& form = errors ? CountWords::Word(count, errorOne, errorFew, errorMany)
                                     : CountWords::Word(count, remarkOne, remarkFew, remarkMany);
    std::string text = UiLanguage::Text(form);
    // A translation without the placeholder stays as it is, without a number.
    if (const std::size_t at = text.find("{0}"); at != std::string::npos) {
        text.replace(at, 3, std::to_string(count));
    }
    return text;
}

}
