// The panel "Шаблоны" of the QR template dialog: one tile per content template, in the table's
// order, the current one shown selected.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace Tamsel {

class SymbolFace;
class UButton;
class UiContext;

// UI thread only; the context must outlive the tiles.
class QrTemplateTiles {
public:
    // The id of a template's tile button.
    static std::string TileId(const std::string& templateKey);

    // Choosing a tile hands its template key to `chosen`.
    QrTemplateTiles(UiContext& context, std::function<void(const std::string& templateKey)> chosen);

    // The titled panel with the scrolling stack of tiles; made once, taken over by the caller.
    QWidget* Panel() const noexcept { return panel_; }

    // Each tile selected exactly when it is the template's, and its face repainted.
    void Select(const std::string& templateKey);

private:
    struct Tile {
        std::string Id;
        QPointer<UButton> Button;
        QPointer<SymbolFace> Face;
    };

    QWidget* MakeTile(UiContext& context, const std::string& key, const std::string& title, const std::string& action,
        const std::function<void(const std::string&)>& chosen);

    std::vector<Tile> tiles_;
    QWidget* panel_ = nullptr;
};

}
