// The colour popup's window: its parts and their layout, the one way every change is applied, and
// "Готово" and "Отмена".
#include "authoring/ColorPopup.h"

#include "appcore/authoring/ColorCodes.h"
#include "appcore/authoring/ColorValues.h"
#include "authoring/ColorPopupPlacement.h"
#include "authoring/SavedColorsGrid.h"
#include "core/services/ScopedFlag.h"
#include "localization/UiLanguage.h"
#include "toolkit/colours/ColorChip.h"
#include "toolkit/colours/PaletteSlider.h"
#include "toolkit/colours/ProductColorWheel.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace Tamsel {
namespace {

constexpr int PopupWidth = 460;
constexpr int PopupHeight = 400;
constexpr int ContentWidth = 420;
constexpr int WheelSide = 170;
constexpr int WheelGap = 18;
constexpr int PartSpacing = 6;
constexpr int SideSpacing = 2;
constexpr int HeadingSpace = 8;
constexpr int ChosenChipWidth = 32;
constexpr int ChosenChipHeight = 22;
constexpr int PopupActionHeight = 28;
constexpr double ErrorTextSize = 12;
// Below this brightness the wheel shows every hue as black, so a pick there would stay black.
constexpr double NearBlack = 0.02;

const std::string PopupId = ColorPopup::WindowId;

// Which control a change came from; that control is never set back to the colour it gave.
enum class ColorSource { Start, Wheel, Brightness, Transparency, Code, Chip };

double BrightnessOf(const ColorFractions& color) { return std::max({color[0], color[1], color[2]}); }

UZiver* PopupCaption(UiContext& context, const std::string& id, const char* text)
{
    return context.Ziver(id, QString::fromUtf8(text), "", std::nullopt, "caption");
}

// The caption at the left, the value at the right, 8 above both.
QWidget* ColorSliderHeading(UiContext& context, const std::string& id, const char* title, UZiver* value)
{
    auto* heading = new QWidget;
    auto* grid = new GridLayout(heading);
    grid->SetColumns("*,Auto");
    const ChildPlacement below {.Margins = QMargins(0, HeadingSpace, 0, 0)};
    grid->Add(PopupCaption(context, id + ".ziver", title), {.Column = 0}, below);
    grid->Add(value, {.Column = 1}, below);
    return heading;
}

// One open popup: the current colour and the controls that show it. Lives as long as its window.
class ColorEditing final : public QObject {
public:
    ColorEditing(UiContext& context, DialogWindow& window, QWidget* owner, const std::string& title,
        MyColorStore& saved, std::shared_ptr<std::optional<ColorFractions>> result)
        : QObject(&window)
        , context_(context)
        , window_(&window)
        , store_(saved)
        , result_(std::move(result))
    {
        auto* content = new QWidget;
        QVBoxLayout* stack = StackLayout(content, {}, PartSpacing);
        stack->addWidget(PopupCaption(context_, PopupId + ".presets.ziver", "Готовые цвета"));
        stack->addWidget(ColorChip::Presets([this](const ColorFractions& color) { Apply(color, ColorSource::Chip); }));
        stack->addWidget(PopupCaption(context_, PopupId + ".mine.ziver", "Мои цвета"));
        saved_ = new SavedColorsGrid(
            context_, store_, [this](const ColorFractions& color) { Apply(color, ColorSource::Chip); },
            [this] { return current_; });
        stack->addWidget(saved_);
        stack->addWidget(WheelRow());
        hint_ = context_.Ziver(PopupId + ".hex.hint", QStringLiteral("Например: #2E7AF2"), "secondary", std::nullopt,
            "caption");
        code_ = context_.Field(PopupId + ".hex", "Код цвета", QString(), "");
        for (QWidget* hidden : std::initializer_list<QWidget*> {hint_, code_}) {
            hidden->setVisible(false);
            stack->addWidget(hidden);
        }
        error_ = new DesignKit::TokenText(context_, "ErrorText", QString(), ErrorTextSize);
        error_->setObjectName(QString::fromStdString(PopupId + ".error"));
        error_->SetWrapping(true);
        stack->addWidget(error_);
        connect(code_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ExceptionFence::Run(context_, window_, [&] { CodeTyped(text); }); });

        UButton* cancel = context_.Button(PopupId + ".cancel", QStringLiteral("Отмена"),
            [window = window_] {
                if (window) {
                    window->close();
                }
            },
            std::nullopt, "button", "productDialogSecondary", PopupActionHeight);
        apply_ = context_.Button(PopupId + ".apply", QStringLiteral("Готово"), [this] { Choose(); }, std::nullopt,
            "button", "primary", PopupActionHeight);
        const std::vector<UButton*> actions {cancel, apply_};
        Dialogs::Compact(context_, owner, window, PopupId, title, content, actions, ContentWidth);
        connect(&window, &QDialog::finished, this, [this] { saved_->StopListening(); });
        window.installEventFilter(this);
    }

    // The compact layout sizes the window to the code opened or closed (or a longer error line) in a
    // step after the new layout, and would centre it on its owner once it left the working area:
    // kept on screen as it takes the size, the popup moves up instead.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Resize && window_->isVisible()) {
            ExceptionFence::Run(context_, window_, [this] { ColorPopupPlacement::KeepOnScreen(*window_); });
        }
        return false;
    }

    // Makes the colour current and shows it on every control but the one it came from.
    void Apply(const ColorFractions& color, ColorSource source)
    {
        current_ = color;
        {
            const Orvane::Core::ScopedFlag guard(applying_);
            // A brightness change goes through the wheel, which takes it by itself.
            if (source != ColorSource::Wheel && source != ColorSource::Brightness) {
                wheel_->SetValue(current_);
            }
            if (source != ColorSource::Brightness) {
                brightness_->SetFraction(BrightnessOf(current_));
            }
            if (source != ColorSource::Transparency) {
                transparency_->SetFraction(1 - current_[3]);
            }
            if (source != ColorSource::Code) {
                code_->setText(QString::fromStdString(ColorCode(current_)));
            }
        }
        ShowChosen();
        brightnessValue_->SetText(QString::fromStdString(Percent(BrightnessOf(current_))));
        transparencyValue_->SetText(QString::fromStdString(Percent(1 - current_[3])));
        ShowError({});
        apply_->setEnabled(true);
        saved_->RefreshSave();
        if (changed_) {
            changed_(ColorValueObject(current_));
        }
    }

    // The store's load problem, shown once the starting colour is in place.
    void ShowLoadProblem()
    {
        if (const std::optional<std::string>& problem = store_.LoadProblem()) {
            ShowError(*problem);
        }
    }

    // From now on every change goes to the callback.
    void Follow(ColorPopup::ChangeCallback changed) { changed_ = std::move(changed); }

private:
    QWidget* WheelRow()
    {
        auto* row = new QWidget;
        auto* grid = new GridLayout(row);
        grid->SetColumns({GridLength::Pixels(WheelSide), GridLength::Pixels(WheelGap), GridLength::Star()});
        wheel_ = new ProductColorWheel(
            context_,
            [this](const ColorFractions& color) {
                if (applying_) {
                    return false;
                }
                Apply(color, sliding_ ? ColorSource::Brightness : ColorSource::Wheel);
                return true;
            },
            {0, 0, 0, 1});
        wheel_->setFixedSize(WheelSide, WheelSide);
        RoutedInput::Add(context_, *wheel_, RoutedKind::PointerPressed, RoutedPhase::Preview,
            [this](QEvent& event, RoutedEvent&) {
                if (static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton
                    && wheel_->Brightness() < NearBlack) {
                    wheel_->SetValue({1, 1, 1, current_[3]});
                }
            });
        grid->Add(wheel_, {.Column = 0});
        grid->Add(Side(), {.Column = 2}, {.Vertical = ChildAlignment::Centre});
        return row;
    }

    // The chosen colour, the two sliders with their headings and the code's disclosure button.
    QWidget* Side()
    {
        auto* side = new QWidget;
        QVBoxLayout* stack = StackLayout(side, {}, SideSpacing);
        auto* chosenRow = new QWidget;
        chosenGrid_ = new GridLayout(chosenRow);
        chosenGrid_->SetColumns("*,Auto");
        chosenGrid_->Add(PopupCaption(context_, PopupId + ".current.ziver", "Выбранный цвет"),
            {.Column = 0}, {.Vertical = ChildAlignment::Centre});
        stack->addWidget(chosenRow);

        brightnessValue_ = context_.Ziver(PopupId + ".brightness.value", QString(), "secondary",
            std::string("Яркость"), "caption");
        stack->addWidget(ColorSliderHeading(context_, PopupId + ".brightness", "Яркость", brightnessValue_));
        brightness_ = new PaletteSlider(context_, PopupId + ".brightness");
        connect(brightness_, &QSlider::valueChanged, this,
            [this] { ExceptionFence::Run(context_, window_, [this] { BrightnessMoved(); }); });
        stack->addWidget(brightness_);

        transparencyValue_ = context_.Ziver(PopupId + ".transparency.value", QString(), "secondary",
            std::string("Прозрачность"), "caption");
        stack->addWidget(ColorSliderHeading(context_, PopupId + ".transparency", "Прозрачность", transparencyValue_));
        transparency_ = new PaletteSlider(context_, PopupId + ".transparency");
        transparency_->setAccessibleName(QString::fromStdString(UiLanguage::Text("Прозрачность")));
        connect(transparency_, &QSlider::valueChanged, this,
            [this] { ExceptionFence::Run(context_, window_, [this] { TransparencyMoved(); }); });
        stack->addWidget(transparency_);

        disclosure_ = context_.Button(PopupId + ".code", QStringLiteral("Код цвета"), [this] { ToggleCode(); },
            std::string("chevron-right"), "disclosure", "", PopupActionHeight);
        stack->addWidget(disclosure_);
        return side;
    }

    // A chip shows one colour for good, so the chosen colour gets a chip of its own at each change.
    void ShowChosen()
    {
        delete chosenChip_;
        chosenChip_ = new ColorChip("Выбранный цвет", current_);
        chosenChip_->setFixedSize(ChosenChipWidth, ChosenChipHeight);
        chosenGrid_->Add(chosenChip_, {.Column = 1}, {.Vertical = ChildAlignment::Centre});
    }

    void ShowError(const std::string& text)
    {
        error_->SetText(QString::fromStdString(text.empty() ? text : UiLanguage::Text(text)));
    }

    void BrightnessMoved()
    {
        if (applying_) {
            return;
        }
        const Orvane::Core::ScopedFlag sliding(sliding_);
        wheel_->Publish(wheel_->Hue(), wheel_->Saturation(), std::clamp(brightness_->Fraction(), 0.0, 1.0));
    }

    void TransparencyMoved()
    {
        if (applying_) {
            return;
        }
        ColorFractions color = current_;
        color[3] = 1 - transparency_->Fraction();
        Apply(color, ColorSource::Transparency);
    }

    void CodeTyped(const QString& text)
    {
        if (applying_) {
            return;
        }
        if (const std::optional<std::vector<double>> color = ParseColorCode(text.toStdString())) {
            Apply(*color, ColorSource::Code);
            return;
        }
        ShowError(ColorPopup::CodeError);
        apply_->setEnabled(false);
    }

    void ToggleCode()
    {
        codeShown_ = !codeShown_;
        hint_->setVisible(codeShown_);
        code_->setVisible(codeShown_);
        disclosure_->SetIcon(std::string(codeShown_ ? "chevron-down" : "chevron-right"));
        window_->update();
    }

    void Choose()
    {
        *result_ = current_;
        window_->Answer("apply");
    }

    UiContext& context_;
    QPointer<DialogWindow> window_;
    MyColorStore& store_;
    std::shared_ptr<std::optional<ColorFractions>> result_;
    ColorFractions current_ {0, 0, 0, 1};
    // Set while the controls are brought to a colour: the changes they raise meanwhile are their own.
    bool applying_ = false;
    // Set while the brightness slider's value goes through the wheel.
    bool sliding_ = false;
    bool codeShown_ = false;
    ColorPopup::ChangeCallback changed_;

    ProductColorWheel* wheel_ = nullptr;
    GridLayout* chosenGrid_ = nullptr;
    ColorChip* chosenChip_ = nullptr;
    UZiver* brightnessValue_ = nullptr;
    PaletteSlider* brightness_ = nullptr;
    UZiver* transparencyValue_ = nullptr;
    PaletteSlider* transparency_ = nullptr;
    UButton* disclosure_ = nullptr;
    UZiver* hint_ = nullptr;
    UField* code_ = nullptr;
    DesignKit::TokenText* error_ = nullptr;
    SavedColorsGrid* saved_ = nullptr;
    UButton* apply_ = nullptr;
};

// The window, not yet shown, showing the starting colour and placed beside the anchor when there is
// one; "Готово" leaves the colour in the result.
std::unique_ptr<DialogWindow> MakePopup(UiContext& context, QWidget* owner, const std::string& title,
    const ColorFractions& start, QWidget* anchor, ColorPopup::ChangeCallback changed, MyColorStore& saved,
    std::shared_ptr<std::optional<ColorFractions>> result)
{
    std::unique_ptr<DialogWindow> window
        = Dialogs::Create(context, ColorPopup::WindowId, title, PopupWidth, PopupHeight);
    auto* editing = new ColorEditing(context, *window, owner, title, saved, std::move(result));
    editing->Apply(start, ColorSource::Start);
    editing->ShowLoadProblem();
    editing->Follow(std::move(changed));
    if (anchor) {
        ColorPopupPlacement::PlaceBeside(*window, *anchor);
    }
    return window;
}

}

QCoro::Task<std::optional<Orvane::Core::Json>> ColorPopup::Edit(UiContext& context, QWidget* owner, std::string title,
    Orvane::Core::Json color, QWidget* anchor, ChangeCallback changed, MyColorStore& saved)
{
    const ColorFractions start = ReadColorValue(color);
    const auto chosen = std::make_shared<std::optional<ColorFractions>>();
    std::unique_ptr<DialogWindow> window
        = MakePopup(context, owner, title, start, anchor, std::move(changed), saved, chosen);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    if (!*chosen) {
        co_return std::nullopt;
    }
    co_return ColorValueObject(**chosen);
}

}
