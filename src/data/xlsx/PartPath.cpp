// Relationship targets resolved against the workbook's folder, refused when they leave it.
#include "data/xlsx/PartPath.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <vector>

namespace Tamsel::Xlsx {

// Resolves a relationship target to a plain part name below "xl/", or throws InvalidDataError. A
// leading slash counts from the package root, anything else from "xl/": "worksheets/a.xml" becomes
// "xl/worksheets/a.xml".
std::string ResolvePartPath(std::string_view target)
{
    if (target.find_first_of(":\\") != std::string_view::npos) {
        throw InvalidDataError("Неверный путь листа");
    }
    std::string path;
    if (target.starts_with('/')) {
        // A target of slashes alone gives an empty path, which the last check refuses.
        path = target.substr(std::min(target.find_first_not_of('/'), target.size()));
    } else {
        path = "xl/" + std::string(target);
    }
    std::vector<std::string_view> kept;
    const std::string_view all = path;
    for (std::size_t start = 0; start <= all.size();) {
        const std::size_t end = std::min(all.find('/', start), all.size());
        const std::string_view segment = all.substr(start, end - start);
        start = end + 1;
        // Steps back one kept segment; with none left, the path would climb above the root.
        if (segment == "..") {
            if (kept.empty()) {
                throw InvalidDataError("Лист вне книги");
            }
            kept.pop_back();
        } else if (!segment.empty() && segment != ".") {
            kept.push_back(segment);
        }
    }
    std::string resolved;
    for (std::string_view segment : kept) {
        if (!resolved.empty()) {
            resolved += '/';
        }
        resolved += segment;
    }
    // Tested only after the dots are resolved: "../xl/a.xml" passes as "xl/a.xml", while
    // "../a.xml" ends as "a.xml" and is refused.
    if (!resolved.starts_with("xl/")) {
        throw InvalidDataError("Данные листа находятся вне книги. Скопируйте лист в отдельную книгу XLSX и повторите "
                               "импорт.");
    }
    return resolved;
}

}
