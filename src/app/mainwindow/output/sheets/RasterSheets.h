// Output sheets written as one PNG or JPEG file per sheet: each sheet numbered again just before it
// is written and refused when that gives other numbers than the confirmed ones, its numbers
// reserved and settled with its file. Sheets with marking codes are rendered first into a private
// folder, sealed, and written under the marking-code store's lock.
#pragma once

#include "core/json/Json.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/OutputNumbering.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class TextShaper;

// The marking codes the sheets need are not all in the store; the message names the shortage.
class SheetCodeShortage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RasterSheets {
public:
    RasterSheets() = delete;

    static constexpr const char* PlanRefused = "Неверный план растрового экспорта";
    // Below Paths::At: each sealed run makes "sheet-export-" + 32 hexadecimal digits in it.
    static constexpr const char* SealedFolder = "runtime/temp";

    // A new numbering with the placed documents of the sheets numbered in place.
    using NumberSheets = std::function<std::unique_ptr<OutputNumbering>(std::vector<Orvane::Core::Json>& sheets)>;
    // Told the count of sheets done.
    using Progress = std::function<void(std::int32_t done)>;

    struct Plan {
        // Numbered as confirmed, and the same sheets before numbering, in output order.
        std::vector<Orvane::Core::Json> Sheets;
        std::vector<Orvane::Core::Json> Unnumbered;
        std::vector<Paths::Selection> Targets;
        // "png" or "jpeg".
        std::string Format;
        std::int32_t Dpi = 300;
    };

    // "Лист " + (index + 1) + ".png" or ".jpg" in the folder, one per sheet index; each path is
    // checked for writing.
    static std::vector<Paths::Selection> Targets(
        const std::string& folder, const std::vector<std::int32_t>& indices, const std::string& format);

    // Writes the sheets in order, appending each written path to `written`. CancelledError when
    // stopped or once the owner is hidden, SheetCodeShortage when codes are short, "Данные
    // изменились. Повторите действие" when a sheet's numbers moved; sheets written before stay.
    // A sealed run's folder is removed in every case.
    static QCoro::Task<> WriteRasterSheets(QPointer<QWidget> owner, Plan plan, NumberSheets number,
        std::shared_ptr<TextShaper> shaper, Progress progress, std::stop_token stop,
        std::shared_ptr<std::vector<std::string>> written);
};

}
