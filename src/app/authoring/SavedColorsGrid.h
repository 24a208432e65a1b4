// The colour popup's "Мои цвета": a chip per saved colour in ten columns and, last, the button that
// saves the current colour; rebuilt from the store whenever it changes while the popup is open.
#pragma once

#include "toolkit/colours/ColorFractions.h"
#include "toolkit/colours/MyColorStore.h"
#include "toolkit/context/UiEvent.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace Tamsel {

class ColorChip;
class GridLayout;
class UButton;
class UiContext;

// UI thread only; the store and the context must outlive the grid. A chip's click picks its colour;
// a right press on it, or Backspace or Delete while it has the focus, removes it from the store.
class SavedColorsGrid final : public QWidget {
public:
    static constexpr int Columns = 10;
    static constexpr const char* RemovalHint = "правый щелчок удалит";

    using Pick = std::function<void(const ColorFractions&)>;
    // The popup's colour, which the save button saves.
    using Current = std::function<ColorFractions()>;

    SavedColorsGrid(UiContext& context, MyColorStore& store, Pick pick, Current current, QWidget* parent = nullptr);
    ~SavedColorsGrid() override;
    SavedColorsGrid(const SavedColorsGrid&) = delete;
    SavedColorsGrid& operator=(const SavedColorsGrid&) = delete;

    // The popup has closed: the store's changes no longer reach the grid.
    void StopListening();
    // Enabled only while the store read without a problem, holds fewer than its maximum and lacks
    // the current colour.
    void RefreshSave();

    UButton& SaveButton() const noexcept { return *save_; }
    // The chips in the store's order.
    const std::vector<ColorChip*>& Chips() const noexcept { return chips_; }

private:
    void Rebuild();
    ColorChip* MakeChip(const ColorFractions& color);

    UiContext& context_;
    MyColorStore& store_;
    Pick pick_;
    Current current_;
    GridLayout* grid_;
    QWidget* saveBox_;
    UButton* save_;
    std::vector<ColorChip*> chips_;
    std::optional<UiEvent<>::Token> listening_;
};

}
