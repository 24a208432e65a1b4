// The program's one button control: every clickable element draws itself through it, its look
// resolved from the style engine at every measure and paint.
#pragma once

#include "appearance/elements/ISelectableButton.h"
#include "appearance/elements/IUiBound.h"
#include "appearance/elements/PaintValue.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/elements/UiDescriptor.h"
#include "toolkit/context/UiTimer.h"
#include "toolkit/controls/CutTextTip.h"

#include <QAbstractButton>
#include <QBrush>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace Tamsel {

class ButtonCaption;
class InterfaceStyles;
class UiContext;

// Keeps the framework button's press, release, click and keyboard activation (Space, and Enter on a
// focused button) but draws everything itself. Nothing of the look is cached between paints. The
// plain members below are read at measure and paint time; setting one neither remeasures nor
// repaints by itself. UI thread only; the context and its style engine must outlive the button.
class UButton final : public QAbstractButton, public IUiBound, public ISelectableButton {
    Q_OBJECT

public:
    static constexpr double Unset = std::numeric_limits<double>::quiet_NaN();

    // The binding's registration failures (duplicate id, full catalogue) leave the constructor.
    UButton(UiContext& context, UiDescriptor descriptor, const QString& text,
        const std::optional<std::string>& icon = std::nullopt, QWidget* parent = nullptr);
    ~UButton() override;

    UiBinding& Binding() override { return binding_; }
    const UiDescriptor& Descriptor() const noexcept { return binding_.Descriptor(); }
    UiContext& Context() const noexcept { return context_; }

    // The caption; its accessible name too.
    const QString& Ziver() const noexcept { return ziver_; }
    void SetZiver(const QString& text);
    // An icon name of the interface icon folders, without ".svg".
    const std::optional<std::string>& Icon() const noexcept { return icon_; }
    void SetIcon(const std::optional<std::string>& icon);
    bool Selected() const override { return selected_; }
    void SetSelected(bool selected);
    // The indeterminate state of a check box.
    bool Mixed() const noexcept { return mixed_; }
    void SetMixed(bool mixed);
    // The working indicator: repaints every 40 ms while on; a caption button too narrow for it is
    // widened and given back its width when it goes off.
    bool Working() const noexcept { return working_; }
    void SetWorking(bool working);

    // The window's default button, pressed by Enter (UiContext).
    bool Primary = false;
    // The owner handles presses itself (a drag has started): no press or release handling here.
    bool ManualPointerCapture = false;
    // Takes the whole available width; no focus ring.
    bool StretchWidth = false;
    bool ShowCaption = true;
    bool CenterCaption = false;
    // Icon and caption centred as one group; the icon after the caption with IconAfterCaption.
    bool CenterContent = false;
    bool IconAfterCaption = false;
    // List-row look: the backing inset horizontally.
    bool RowInset = false;
    // Neither border nor focus ring.
    bool NoOutline = false;
    bool NoBacking = false;
    bool CheckBox = false;
    bool Switch = false;
    // A small down chevron at the right end.
    bool Dropdown = false;
    bool MultiLine = false;
    // Drawn as a text-field plate.
    bool FieldLook = false;
    // Asked at paint time: the icon is drawn at half opacity while it holds.
    std::function<bool()> IconDim;
    // The icon drawn mirrored left to right: a back arrow from a forward one.
    bool MirrorIcon = false;
    // Laid over the right end; the caption keeps clear of it.
    QPointer<QWidget> Accessory;
    // A short caption under the icon of an icon-only button.
    std::optional<QString> ToolCaption;
    // The colour a colour-picking button shows.
    std::optional<QBrush> Swatch;
    // The height before density changes; taken from the density baseline when first shown.
    double BaseHeight = 32;
    // The height the density manager decided for the window's level; Unset: the height follows
    // BaseHeight here. A caption button is never made lower than its caption needs.
    double DensityHeight = Unset;
    // Corner radius of the backing; Unset: the family's.
    double Radius = Unset;
    // Top-left, top-right, bottom-right, bottom-left: the backing fills the whole bounds with them.
    std::optional<std::array<double, 4>> Corners;
    // All painting clipped to this rectangle rounded by ClipRadius; the backing then fills the whole
    // bounds with square corners.
    std::optional<QRectF> Clip;
    double ClipRadius = 7.5;
    double IconSize = 14;
    // Width reserved for the icon; Unset: IconSize.
    double IconBox = Unset;
    // Explicit x of the icon; Unset: computed.
    double IconX = Unset;
    double PadX = 12;
    double Gap = 10;
    double SidePad = 12;
    // Height of the backing, centred; Unset: the full height.
    double BackingHeight = Unset;
    double CheckSize = 14;
    double CheckX = 2;
    double CheckTextX = 24;

    // The state every state-dependent style value is resolved in.
    std::string PaintState() const override;
    bool IsIconOnly() const;
    // Focused, and the focus came from keyboard navigation.
    bool ShowsKeyboardFocus() const;
    // The working indicator sits beside a caption with no icon.
    bool CaptionWorking() const;
    double WorkingRadius() const;
    double WorkingWidth() const;
    // The resolved value in the given state, the paint state when none.
    PaintValue Value(const std::string& part, const std::string& property,
        const std::optional<std::string>& state = std::nullopt) const;
    // The caption in the resolved font and text colour; a font weight or size without a number is
    // a programming fault: std::logic_error.
    ButtonCaption Text() const;
    // The pointer is over the button (between enter and leave).
    bool PointerOver() const noexcept { return pointerOver_; }
    // The caption had to be shortened at the last paint.
    bool CaptionCut() const noexcept { return captionCut_; }

    // The button's height; rounded up to whole pixels.
    void SetHeight(double height);
    // Height from the caption's font and the density.
    void SizeText();
    // Re-applies the style of a row's caption labels and accessory buttons.
    void SyncRowCaptions();
    // The caption as tooltip exactly when it was cut or the button is icon-only.
    void SyncTip();
    // Remembers whether the caption was cut; the tooltip follows on the dispatcher, never inside a paint.
    void NoteCaptionCut(bool cut);
    // Metrics re-size from the caption; always repaints.
    void Apply(bool metrics);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class ButtonPainter;
    friend class UButtonAutomationPeer;

    void Repaint();
    void ScheduleWorkingTick();
    // The spinner is hidden while a system dialog, an inactive window or an open popup of the
    // button would cover or confuse it.
    bool WorkingShown() const;
    QSize MeasuredSize() const;
    // The caption's width on one line, kept while its text and font stay the same: layouts ask
    // for the size hint many times in one pass, and laying the text out is most of its cost.
    double NaturalCaptionWidth() const;
    // The fixed width set on the button; none when it has none.
    std::optional<int> ExplicitWidth() const;

    UiContext& context_;
    InterfaceStyles& styles_;
    QString ziver_;
    std::optional<std::string> icon_;
    bool selected_ = false;
    bool mixed_ = false;
    bool working_ = false;
    UiTimer workingTick_;
    bool widthWidened_ = false;
    // The fixed width the button had before the working state widened it; none when it had none.
    std::optional<int> savedWidth_;
    int savedBoundsWidth_ = 0;
    // Until keyboard navigation brings the focus, no focus ring.
    bool pointerFocus_ = true;
    bool pointerOver_ = false;
    bool captionCut_ = false;
    bool densityCaptured_ = false;
    // An accessibility peer exists and hears the check state's changes.
    bool peerMade_ = false;
    CutTextTip tip_;
    struct MeasuredCaption {
        QString Text;
        QFont Font;
        double Width = 0;
    };
    mutable std::optional<MeasuredCaption> measuredCaption_;
    UiBinding binding_;
};

}
