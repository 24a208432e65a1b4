// Element descriptors, the window list of the per-window context and the wiring of each window.
#include "toolkit/context/UiContext.h"

#include "appcore/host/faults/AppFaults.h"
#include "appearance/elements/UiContracts.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "toolkit/context/LayerTraceRequest.h"
#include "toolkit/context/PrimaryButtonKey.h"
#include "toolkit/fields/UField.h"
#include "toolkit/icons/ProgramIcon.h"
#include "toolkit/input/PickerWindowInput.h"
#include "toolkit/windows/AdditionalWindows.h"
#include "toolkit/windows/ContextWindowWatch.h"

#include <algorithm>
#include <memory>

namespace Tamsel {
namespace {

constexpr std::size_t MaxNameUnits = 120;
constexpr const char* WindowIdProperty = "windowId";

}

// localization_ gets *this while the context is still being built, which works because its
// constructor stores the reference and calls nothing on it.
UiContext::UiContext(InterfaceStyles& styles)
    : ResourcesFolder(ProgramIcon::ProgramResources())
    , styles_(styles)
    , localization_(*this)
    , pickerBoundary_(styles)
    , layerTraceEnabled_(LayerTraceRequest::Take())
{
}

UiDescriptor UiContext::Describe(const std::string& id, const std::string& name, const std::string& family,
    const std::string& role, const std::optional<std::string>& parent, bool icon, bool borderless, bool layout)
{
    std::string oneLine = name;
    std::replace_if(oneLine.begin(), oneLine.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');

    UiDescriptor descriptor;
    descriptor.Id = id;
    // The part before the first dot: "home.recents.3" gives "home". Without a dot, find returns
    // npos and substr keeps the whole id.
    descriptor.Window = id.substr(0, id.find('.'));
    descriptor.Name = Orvane::Core::Utf16::Prefix(oneLine, MaxNameUnits);
    descriptor.Family = family;
    descriptor.Role = role;
    descriptor.Parent = parent;
    descriptor.BackgroundOwner = parent;
    descriptor.Parts = UiContracts::For(family, icon, borderless, layout);
    return descriptor;
}

UField* UiContext::Field(
    const std::string& id, const std::string& name, const QString& text, const std::string& role, QWidget* parent)
{
    // Held by unique_ptr until the binding is done: if Bind throws, the field is destroyed and
    // does not stay behind as a child of the parent.
    auto field = std::make_unique<UField>(*this, Describe(id, name, "field", role, std::nullopt), text, parent);
    // The key is the whole name, before Describe's cleaning and cutting. Bind shows a translation
    // only while the field's accessible name equals that key.
    localization_.Bind(*field, QString::fromStdString(name), false);
    return field.release();
}

void UiContext::Window(QWidget& window, const std::string& id, bool titleBar)
{
    if (VisibleWindow(id)) {
        const auto windows = Windows();
        // The search cannot come up empty, so its result is dereferenced unchecked: VisibleWindow
        // has just found this id in the same list.
        QWidget* earliest = *std::find_if(
            windows.begin(), windows.end(), [&id](QWidget* registered) { return WindowId(*registered) == id; });
        earliest->raise();
        earliest->activateWindow();
        throw InvalidDataError("Это окно уже открыто.");
    }
    // Before anything is registered: a window that cannot get its icon is never left half-made.
    const QIcon icon = ProgramIcon::Icon(ResourcesFolder);

    window.setProperty(WindowIdProperty, QString::fromStdString(id));
    if (Attachments.WorkArea) {
        Attachments.WorkArea(window);
    }
    // Destroyed windows leave null pointers behind; clearing them at each registration keeps the
    // list from growing as windows open and close.
    std::erase_if(windows_, [](const QPointer<QWidget>& registered) { return registered.isNull(); });
    windows_.emplace_back(&window);
    if (Commands && Commands->Attach) {
        Commands->Attach(window);
    }
    AdditionalWindows::Register(window, *this, id);
    if (Attachments.Tooltips) {
        Attachments.Tooltips(window);
    }
    PickerWindowInput::Attach(*this, window, id);
    PrimaryButtonKey::Attach(*this, window);
    window.setWindowIcon(icon);
    ContextWindowWatch::Attach(*this, window, id);
    if (Attachments.Density) {
        Attachments.Density(window, id);
    }
    if (Attachments.Geometry) {
        Attachments.Geometry(window, id);
    }
    if (Attachments.TitleBar) {
        Attachments.TitleBar(window, id, titleBar);
    }
}

std::vector<QWidget*> UiContext::Windows() const
{
    // A snapshot of raw pointers: the list may change while a caller walks it, but each pointer is
    // good only while its window lives.
    std::vector<QWidget*> live;
    for (const auto& window : windows_) {
        if (window) {
            live.push_back(window.data());
        }
    }
    return live;
}

QWidget* UiContext::VisibleWindow(const std::string& id) const
{
    for (QWidget* window : Windows()) {
        if (window->isVisible() && WindowId(*window) == id) {
            return window;
        }
    }
    return nullptr;
}

std::string UiContext::WindowId(const QWidget& window)
{
    return window.property(WindowIdProperty).toString().toStdString();
}

QWidget* UiContext::OwnerWindow() const
{
    const auto windows = Windows();
    // With visible windows A and B registered in that order, B wins while it is active; when
    // another program has the focus, A is returned.
    const auto active = std::find_if(windows.begin(), windows.end(), [](QWidget* w) { return w->isActiveWindow(); });
    if (active != windows.end()) {
        return *active;
    }
    const auto visible = std::find_if(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); });
    return visible == windows.end() ? nullptr : *visible;
}

bool UiContext::TakeLayerTrace()
{
    // With the trace off the budget is left alone. With it on, the first call reads 128 and leaves
    // 127, the 128th reads 1, and the 129th reads 0 and answers false.
    if (!layerTraceEnabled_) {
        return false;
    }
    // The count goes on below zero: at most 128 calls answer true.
    return layerTraceBudget_-- > 0;
}

std::vector<unsigned char> UiContext::WindowsIconStream() const { return ProgramIcon::Bytes(ResourcesFolder); }

UiContext::NativeDialogScope::NativeDialogScope(UiContext& context)
    : context_(context)
{
    // A count and not a flag, so that nested dialogs add up. Raised before the pick is ended, so
    // whatever that sets off already sees a dialog open.
    ++context_.nativeDialogDepth_;
    try {
        context_.styles_.EndPicker("native-panel");
        if (context_.Commands && context_.Commands->NativePanelBoundary) {
            context_.Commands->NativePanelBoundary();
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the count is taken
        // back here; otherwise PrimaryButtonKey would go on ignoring Enter.
        --context_.nativeDialogDepth_;
        throw;
    }
}

UiContext::NativeDialogScope::~NativeDialogScope()
{
    // Lowered before the hook, which thus sees this dialog as closed; inside an outer dialog the
    // depth goes from 2 to 1 and still counts as open.
    --context_.nativeDialogDepth_;
    try {
        if (context_.Commands && context_.Commands->NativePanelBoundary) {
            context_.Commands->NativePanelBoundary();
        }
    } catch (...) {
        // A destructor cannot pass it on: it goes where the application's net would send it.
        AppFaults::UiThreadFault(std::current_exception());
    }
}

}
