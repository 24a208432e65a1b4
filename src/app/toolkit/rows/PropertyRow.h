// One form row: a caption, an editor and an optional trailing control (a unit), side by side, or
// the caption above the editor when the row is too narrow for it.
#pragma once

#include <QPointer>
#include <QWidget>

#include <limits>
#include <optional>

namespace Tamsel {

class UiContext;

// Owns its three controls. UI thread only; the context must outlive it.
class PropertyRow final : public QWidget {
public:
    static constexpr double Unbounded = std::numeric_limits<double>::infinity();

    // With `fixedWidth` every editor but a check box is 140 wide and a field or button takes the
    // field look. A styled trailing label of a compact row with a field becomes the field's unit.
    PropertyRow(UiContext& context, QWidget* caption, QWidget* editor, bool compact, QWidget* trailing = nullptr,
        bool fixedWidth = false);

    // What the row decides for an available width (Unbounded: as wide as it likes).
    struct Measure {
        bool Stacked = false;
        double EditorWidth = 0;
        double TrailingWidth = 0;
        double CaptionWidth = 0;
        double CaptionHeight = 0;
        double RowHeight = 0;
        double DesiredWidth = 0;
        double DesiredHeight = 0;
    };
    Measure MeasureFor(double available) const;

    bool Compact() const noexcept { return compact_; }
    QWidget* Caption() const noexcept { return caption_; }
    QWidget* Editor() const noexcept { return editor_; }
    // None when there is none, or when it went into the field as its unit.
    QWidget* Trailing() const noexcept { return trailing_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();
    // 40 with large hit areas, 32 in a compact window, else 0.
    double MinimumRowHeight() const;
    // An editor made exactly as wide as something chose (Qt's fixed width).
    std::optional<double> ExplicitEditorWidth() const;

    UiContext& context_;
    const bool compact_;
    QPointer<QWidget> caption_;
    QPointer<QWidget> editor_;
    QPointer<QWidget> trailing_;
};

}
