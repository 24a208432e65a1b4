// The per-window context through which windows and controls are made, bound to the style engine
// and wired into the services every window shares.
#pragma once

#include "appearance/elements/UiDescriptor.h"
#include "appearance/styles/InterfaceStyles.h"
#include "appearance/styles/OwnedPickerBoundary.h"
#include "toolkit/context/PresentationLocalization.h"

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class UButton;
class UPanel;
class UZiver;

// The application's command router as the context uses it.
struct ContextCommands {
    // Attaches the command keys to a window.
    std::function<void(QWidget& window)> Attach;
    // An operating-system dialog opens or closes: held keys and gestures are let go.
    std::function<void()> NativePanelBoundary;
    // Runs the command bound to a button's style key; false when none is bound.
    std::function<QCoro::Task<bool>(const std::string& id, QWidget& button)> RouteButton;
};

// Services a window is wired into that the context holds as hooks; each optional.
struct WindowAttachments {
    std::function<void(QWidget& window)> WorkArea;
    std::function<void(QWidget& window)> Tooltips;
    std::function<void(QWidget& window, const std::string& id)> Density;
    std::function<void(QWidget& window, const std::string& id)> Geometry;
    std::function<void(QWidget& window, const std::string& id, bool titleBar)> TitleBar;
    std::function<void(QWidget& window)> Centre;
};

// One context serves one tree of windows; the main window makes it over its style engine, which
// must outlive the context and every control made through it. UI thread only.
class UField;

class UiContext {
public:
    // Uses up a layer-trace request left in the private root's temporary folder.
    explicit UiContext(InterfaceStyles& styles);
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    InterfaceStyles& Styles() const noexcept { return styles_; }
    // The interface-text bindings of this context's buttons, labels and fields.
    PresentationLocalization& Localization() noexcept { return localization_; }
    // The pointer presses the element picker took in this context's windows.
    OwnedPickerBoundary& PickerBoundary() noexcept { return pickerBoundary_; }

    // A new descriptor: line feeds and carriage returns of the name become spaces and the name is
    // cut to its first 120 UTF-16 units; the background owner is the parent; the instance "primary";
    // the parts are the family's contract with the three flags (UiContracts::For).
    static UiDescriptor Describe(const std::string& id, const std::string& name, const std::string& family,
        const std::string& role, const std::optional<std::string>& parent, bool icon = false, bool borderless = false,
        bool layout = false);

    // A text field of family "field" holding the text, whose accessible name is the name, which
    // follows the interface language; owned by the parent. The binding's registration failures leave
    // the call.
    UField* Field(const std::string& id, const std::string& name, const QString& text, const std::string& role,
        QWidget* parent = nullptr);

    // Registers the window under its window id and wires it, in this order, into the work area, the
    // commands, the registry of secondary windows, the tooltips, the element picker, its icon and
    // theme, the active-state repaint, density, geometry and the title bar, and its fit to the work
    // area and its centring when first shown. While a visible window with the id is registered, the earliest window
    // registered under the id is activated and the call fails with InvalidDataError "Это окно уже
    // открыто."; a hidden one does not block. The icon is read first: when it cannot be, nothing is
    // registered.
    void Window(QWidget& window, const std::string& id, bool titleBar = false);

    // The registered windows that still exist, in registration order.
    std::vector<QWidget*> Windows() const;
    // The earliest registered visible window with the id, or none.
    QWidget* VisibleWindow(const std::string& id) const;
    // The window id stored on a registered window; empty for any other.
    static std::string WindowId(const QWidget& window);
    // The active window of the context, else the first visible one, else none.
    QWidget* OwnerWindow() const;

    // Runs an operation that shows an operating-system dialog: the pick ends, button clicks are
    // ignored and the commands let go of held keys while it runs.
    template <typename T> QCoro::Task<T> NativeDialog(std::function<QCoro::Task<T>()> operation);
    std::int32_t NativeDialogDepth() const noexcept { return nativeDialogDepth_; }

    // True while the layer trace is on and its budget of 128 lasts.
    bool TakeLayerTrace();
    bool LayerTraceEnabled() const noexcept { return layerTraceEnabled_; }

    // The bytes of the program's icon file, read again for every window.
    std::vector<unsigned char> WindowsIconStream() const;
    // Where the icon file is read from: the program's "Resources" folder.
    std::filesystem::path ResourcesFolder;

    // Assigned by the main window once its command table exists.
    std::optional<ContextCommands> Commands;
    // Asked before a button action runs; false stops it.
    std::function<QCoro::Task<bool>(const std::string& id)> ActionGate;
    WindowAttachments Attachments;

    // --- Texts, panels and lines ---

    // Each made without a parent, for the caller to place.
    // A label showing the text, named by the name or, without one, by the text. The text follows the
    // interface language, except in row captions (family "rowCaption") and tab texts (role "tabText").
    UZiver* Ziver(const std::string& id, const QString& text, const std::string& role,
        const std::optional<std::string>& name, const std::string& family);
    // A panel of family "panel" around the inner control (UPanel::Describe tells its metrics).
    UPanel* Panel(const std::string& id, const std::string& name, QWidget* inner, const std::string& role,
        QMargins paddings = {}, bool metrics = false);
    // A separator named "Разделитель", 1 pixel across: 1 wide and as high as its place when
    // vertical, else 1 high and as wide as its place.
    UPanel* Line(const std::string& id, bool vertical);

    // --- Buttons ---

    // What the density manager tells the buttons; an unset hook answers as ordinary density does.
    struct ButtonDensity {
        // The button's height before any density change; unset: its height when first shown.
        std::function<double(const QWidget& button)> OriginalHeight;
        // Every text button at least 40 high; unset: no.
        std::function<bool()> LargeHits;
    };
    ButtonDensity Density;

    // A new button of the family and role with the given height; its click runs the action under
    // the common policy (ButtonActions). `Primary` is set exactly for the role "primary". The caption
    // follows the interface language, except on buttons that show data: family "row", roles
    // "contentRow", "formatRow" and "symbolCard".
    UButton* Button(const std::string& id, const QString& text, std::function<void()> action,
        const std::optional<std::string>& icon = std::nullopt, const std::string& family = "button",
        const std::string& role = "", double height = 32);
    // The same for an action that runs on; the button shows its working state once the action has
    // taken 350 ms and until it ends.
    UButton* Async(const std::string& id, const QString& text, std::function<QCoro::Task<>()> action,
        const std::optional<std::string>& icon = std::nullopt, const std::string& role = "",
        const std::string& family = "button");

private:
    // Counts an operating-system dialog while it is open.
    class NativeDialogScope {
    public:
        explicit NativeDialogScope(UiContext& context);
        NativeDialogScope(const NativeDialogScope&) = delete;
        NativeDialogScope& operator=(const NativeDialogScope&) = delete;
        ~NativeDialogScope();

    private:
        UiContext& context_;
    };

    InterfaceStyles& styles_;
    PresentationLocalization localization_;
    OwnedPickerBoundary pickerBoundary_;
    // Destroyed windows drop out by themselves.
    std::vector<QPointer<QWidget>> windows_;
    std::int32_t nativeDialogDepth_ = 0;
    bool layerTraceEnabled_ = false;
    std::int32_t layerTraceBudget_ = 128;
};

template <typename T> QCoro::Task<T> UiContext::NativeDialog(std::function<QCoro::Task<T>()> operation)
{
    const NativeDialogScope scope(*this);
    co_return co_await operation();
}

}
