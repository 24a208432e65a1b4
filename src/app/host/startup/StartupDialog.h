// The small window of the start phase, made before any window context exists: an icon, a title,
// a text and a row of buttons under the program's own title band, in the saved theme.
#pragma once

#include "host/startup/StartupButton.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Tamsel {

// The window is the dialog, so it lives exactly as long as its window. Its height follows its
// content; its width is fixed. UI thread only.
class StartupDialog final : public QWidget {
public:
    enum class Kind { Progress, Warning, Error };

    static constexpr int Width = 480;
    static constexpr int FooterHeight = 56;

    // Marked as a start-up window, so that the window opening check lets it open.
    StartupDialog(const QString& title, const std::string& windowId, std::string theme);

    const std::string& Theme() const noexcept { return theme_; }

    // A spinning ring (Progress), "validation-warning" in "WarnIcon" or "validation-error" in
    // "ErrorIcon"; the title; the text, hidden when empty; and the buttons, the default ones first.
    void Show(Kind kind, const QString& title, const QString& text, const std::vector<StartupButton*>& buttons);
    // A button for Show, kept by the window; a click runs the action. The primary one is default.
    StartupButton* Button(const QString& text, bool primary, std::function<void()> action, int cornerRadius = 4);
    // Every button of the row.
    void Disable();

    // The parts Show sets, for a window that arranges them itself.
    void SetIcon(QWidget* icon);
    void SetTexts(const QString& title, const QString& text);
    void SetButtons(const std::vector<StartupButton*>& buttons);
    // A part below the texts, such as the details of a failure.
    void AddBelowTexts(QWidget* part);
    // Texts centred on the icon's height instead of from its top.
    void CentreTexts();
    void CloseOnEscape() noexcept { closeOnEscape_ = true; }

    QWidget* Icon() const noexcept { return icon_; }
    const QLabel& TitleText() const noexcept { return *title_; }
    const QLabel& BodyText() const noexcept { return *body_; }
    // The buttons of the row, in their order.
    std::vector<StartupButton*> Buttons() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Height to the content at the fixed width.
    void Fit();

    std::string theme_;
    QGridLayout* grid_;
    QWidget* content_;
    QVBoxLayout* texts_;
    QHBoxLayout* row_;
    QWidget* iconHolder_;
    QWidget* icon_ = nullptr;
    QLabel* title_;
    QLabel* body_;
    bool closeOnEscape_ = false;
};

}
