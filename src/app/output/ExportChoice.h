// The export choice "export-choice": the file format and, for pictures, the resolution.
#pragma once

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class ExportChoice {
public:
    ExportChoice() = delete;

    struct Choice {
        // "pdf", "png", "jpeg" or "svg".
        std::string Format;
        // 203, 300 or 600.
        std::int32_t Dpi = 300;

        friend bool operator==(const Choice&, const Choice&) = default;
    };

    // (key, caption) pairs.
    using Formats = std::vector<std::pair<std::string, std::string>>;

    // PDF, PNG, JPEG and SVG, the last left out when SVG is not allowed.
    static Formats OwnFormats(bool svgAllowed);

    // Asks over the owner. Without a list of formats the dialog offers its own and always shows the
    // resolution; with one, the resolution shows only while a picture format is chosen. The choice,
    // or none when cancelled or closed.
    static QCoro::Task<std::optional<Choice>> Ask(UiContext& context, QWidget* owner, std::string title,
        bool svgAllowed = true, std::optional<Formats> formats = std::nullopt);
};

}
