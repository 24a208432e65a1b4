// Element descriptors and the window list of the per-window context.
#include "toolkit/UiContext.h"

#include "appearance/UiContracts.h"
#include "core/TamselError.h"
#include "core/Utf16.h"
#include "toolkit/AdditionalWindows.h"
#include "toolkit/PickerWindowInput.h"

#include <algorithm>

namespace Tamsel {
namespace {

constexpr std::size_t MaxNameUnits = 120;
constexpr const char* WindowIdProperty = "windowId";

}

UiDescriptor UiContext::Describe(const std::string& id, const std::string& name, const std::string& family,
    const std::string& role, const std::optional<std::string>& parent, bool icon, bool borderless, bool layout)
{
    std::string oneLine = name;
    // Replaces single bytes, which is safe in UTF-8 because these two never occur inside a longer
    // character. "\r\n" becomes two spaces.
    std::replace_if(oneLine.begin(), oneLine.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');

    UiDescriptor descriptor;
    descriptor.Id = id;
    // The part before the first dot: "message.details" gives "message". Without a dot find()
    // returns npos and the whole id is taken.
    descriptor.Window = id.substr(0, id.find('.'));
    descriptor.Name = Orvane::Core::Utf16::Prefix(oneLine, MaxNameUnits);
    descriptor.Family = family;
    descriptor.Role = role;
    descriptor.Parent = parent;
    descriptor.BackgroundOwner = parent;
    descriptor.Parts = UiContracts::For(family, icon, borderless, layout);
    return descriptor;
}

void UiContext::Window(QWidget& window, const std::string& id)
{
    // Checked before anything is stored, so a refused window leaves no id, list entry or
    // registration behind.
    if (QWidget* open = VisibleWindow(id)) {
        open->raise();
        open->activateWindow();
        throw Tamsel::InvalidDataError("Это окно уже открыто.");
    }
    window.setProperty(WindowIdProperty, QString::fromStdString(id));
    // Destroyed windows leave null entries; clearing them at each registration keeps the list from
    // growing as dialogs come and go.
    std::erase_if(windows_, [](const QPointer<QWidget>& registered) { return registered.isNull(); });
    windows_.emplace_back(&window);
    AdditionalWindows::Register(window, *this, id);
    PickerWindowInput::Attach(*this, window, id);
}

std::vector<QWidget*> UiContext::Windows() const
{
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
        // Hidden windows are passed over, so several entries may share an id while at most the
        // visible one blocks a new window.
        if (window->isVisible() && WindowId(*window) == id) {
            return window;
        }
    }
    return nullptr;
}

std::string UiContext::WindowId(const QWidget& window)
{
    // A window without the property yields an invalid variant, which converts to an empty string.
    return window.property(WindowIdProperty).toString().toStdString();
}

}
