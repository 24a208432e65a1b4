// The names print targets are shown by in lists and choices.
#include "appcore/targets/PrintAdapters.h"

#include "appcore/printing/QueueNames.h"

#include <algorithm>
#include <string_view>

namespace Tamsel {
namespace {

using Orvane::Print::PrinterConnection;

constexpr std::string_view Separator = " · ";
constexpr std::string_view UsbText = "USB";
constexpr std::string_view NetworkText = "Wi-Fi / сеть";

// The word of the connection a display name may already carry.
std::string_view ShortWord(std::string_view connection)
{
    // Everything but the network text yields "USB", so the caller must rule out an empty
    // connection first.
    return connection == NetworkText ? std::string_view("Wi-Fi") : UsbText;
}

// Ordinal, ignoring case: the simple case folding queue names are compared with.
bool ContainsIgnoringCase(const std::string& text, std::string_view word)
{
    // Both strings go through the same folding, so the search compares folded characters, not
    // bytes.
    return QueueNameKey(text).find(QueueNameKey(std::string(word))) != std::u32string::npos;
}

}

std::string PrintAdapters::Connection(const PrintTarget& target)
{
    switch (target.Printer().Connection()) {
    case PrinterConnection::Usb:
        return std::string(UsbText);
    case PrinterConnection::Network:
        return std::string(NetworkText);
    case PrinterConnection::Other:
        break;
    }
    // Empty means there is no connection to show; TargetName then adds no connection part.
    return {};
}

std::string PrintAdapters::TargetName(const PrintTarget& target, std::span<const PrintTarget> targets)
{
    const std::string& name = target.Printer().DisplayName();
    const std::string connection = Connection(target);
    std::string result = name;
    // "Printer" on USB becomes "Printer · USB", while "Printer usb" stays as it is.
    if (!connection.empty() && !ContainsIgnoringCase(name, ShortWord(connection))) {
        result.append(Separator).append(connection);
    }
    if (target.Direct()) {
        result.append(Separator).append("этикетки");
    } else if (target.Office()) {
        result.append(Separator).append("листы");
    }
    // Compares the plain display name and connection, not the finished text, so a direct and an
    // office target sharing both are still namesakes.
    const auto namesake = [&](const PrintTarget& other) {
        return other.Printer().DisplayName() == name && Connection(other) == connection;
    };
    // A target in the list matches itself, so only a count above one means another shares its
    // name; the queue then tells them apart.
    if (std::count_if(targets.begin(), targets.end(), namesake) > 1) {
        result.append(Separator).append(target.Queue());
    }
    return result;
}

}
