// The colours the update indicator and the download bar are drawn in.
#pragma once

#include <QColor>

#include <string_view>

namespace Tamsel {

class UiContext;

class UpdateColours {
public:
    UpdateColours() = delete;

    // The soft green under the indicator and behind the download bar: "#1F3A2C" under the dark
    // theme, "#E3F5EA" under every other.
    static QColor Soft(UiContext& context);
    // A design token in the context's token theme.
    static QColor Token(UiContext& context, std::string_view token);
};

}
