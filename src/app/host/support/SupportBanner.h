// The error banner of the support windows: hidden while empty, a toolkit banner with its text.
#pragma once

#include <QWidget>

#include <optional>

namespace Tamsel {

class UiContext;

class SupportBanner final : public QWidget {
public:
    explicit SupportBanner(UiContext& context);

    // Visible exactly with a text; the banner is made anew for each text.
    void Show(const std::optional<QString>& text);
    // The text shown; empty while hidden.
    const QString& Text() const noexcept { return text_; }

private:
    UiContext& context_;
    QString text_;
};

}
