// The optional trace of pointer presses, releases and clicks on layer rows and recent-file rows:
// one record per event while the context's layer trace budget lasts, written to UiMeasurement.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QObject;

namespace Tamsel {

class UButton;
class UiContext;

class LayerPointerTrace {
public:
    LayerPointerTrace() = delete;

    struct Point {
        double X = 0;
        double Y = 0;
    };
    struct Bounds {
        double X = 0;
        double Y = 0;
        double Width = 0;
        double Height = 0;
    };
    struct PointerRecord {
        std::string kind = "layer-pointer-evidence";
        std::string phase;
        std::string owner;
        std::string source;
        std::string route;
        bool Handled = false;
        Point point;
        Bounds bounds;
        std::optional<Point> screenOrigin;
        std::optional<double> renderScaling;
        std::string captured;
        std::vector<std::string> hit;
        bool IsFocused = false;
        bool IsPressed = false;
        bool ManualPointerCapture = false;
        std::string method
            = "explicit one-use own fixture request; public local routed input/visual hit test; no OS hooks";
    };
    struct ClickRecord {
        std::string kind = "layer-click-evidence";
        std::string owner;
        std::string source;
        bool Handled = false;
        bool IsFocused = false;
    };

    // Handlers for the button's presses and releases (both phases, handled ones too) and clicks;
    // each asks the context's TakeLayerTrace first and records nothing when it answers false.
    static void Attach(UButton& button, UiContext& context);
    // The id of the nearest bound control at or above a widget; the type's name for anything else;
    // "none" for no object.
    static std::string OwnerName(const QObject* object);
};

}
