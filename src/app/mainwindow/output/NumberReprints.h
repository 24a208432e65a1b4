// "Повторить печать номеров" of a counter field: the labels of chosen numbers of the open label
// printed again, on the label printer after a confirmation or through the system print dialog,
// taking no number and no marking code.
#pragma once

#include "appcore/route/ZiverPrinterRoute.h"
#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class OutputNumbering;
class PrintEntry;
class TextShaper;
class UiContext;

// UI thread only; the context, the entry and the window outlive it.
class NumberReprints {
public:
    struct Services {
        QWidget* Window = nullptr;
        // The label as a save would write it; none without an open label.
        std::function<std::optional<Orvane::Core::Json>()> SaveDraft;
        // A numbering over the profile's stores, asked only whether labels take marking codes.
        std::function<std::unique_ptr<OutputNumbering>()> NewNumbering;
        // The number the counter shows now.
        std::function<std::int64_t(const Orvane::Core::Json& counter)> Shown;
        std::function<std::optional<ZiverPrinterRoute>(double widthMm, double heightMm)> FindRoute;
        // The reprint history window, for labels with marking codes.
        std::function<QCoro::Task<>(QWidget* owner)> ShowReprint;
        std::shared_ptr<TextShaper> Shaper;
    };

    NumberReprints(UiContext& context, PrintEntry& entry, Services services);

    // The labels of the counter `variableId` asked for in "reprint-numbers" and printed again.
    QCoro::Task<> Reprint(std::string variableId);

private:
    UiContext& context_;
    PrintEntry& entry_;
    Services services_;
};

}
