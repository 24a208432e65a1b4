/*
 * Lays the stored colours out as chips, row by row, with the save box in the cell after the last
 * one. A click on a chip goes to the pick callback, while saving and removing go to the store. The
 * store's change notice then runs Rebuild, which makes the chips anew, moves the save box and
 * refreshes its button. The notice is subscribed to from construction until StopListening, which
 * the destructor calls too.
 */
#include "authoring/SavedColorsGrid.h"

#include "appcore/authoring/ColorCodes.h"
#include "localization/UiLanguage.h"
#include "toolkit/colours/ColorChip.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/layouts/GridLayout.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <string>

namespace Tamsel {
namespace {

constexpr int ChipHeight = 26;
constexpr int SaveButtonHeight = 24;
constexpr double SaveBoxRadius = 4;
// Left, top, right, bottom: the chips stand 6 apart in both directions.
const QMargins CellMargins(3, 0, 3, 6);

// Fills rows from the left: with ten columns, index 9 is row 0, column 9, and index 23 is row 2,
// column 3.
GridCell SavedCell(std::size_t index)
{
    const int position = static_cast<int>(index);
    return {.Row = position / SavedColorsGrid::Columns, .Column = position % SavedColorsGrid::Columns};
}

}

SavedColorsGrid::SavedColorsGrid(UiContext& context, MyColorStore& store, Pick pick, Current current, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , store_(store)
    , pick_(std::move(pick))
    , current_(std::move(current))
    , grid_(new GridLayout(this))
{
    grid_->SetColumns(std::vector<GridLength>(Columns, GridLength::Star(1)));
    save_ = context_.Button("author-color.mine.add", QStringLiteral("Сохранить цвет"),
        [this] { store_.Add(current_()); }, std::string("add"), "icon", "", SaveButtonHeight);
    save_->setToolTip(QString::fromStdString(UiLanguage::Text("Сохранить текущий цвет в «Мои цвета»")));
    // The box is as tall as a chip, so the last cell lines up with its row; the button, 2 lower,
    // is centred in it.
    auto* box = new DesignKit::TokenBox(context_, "Field", std::string("FieldLine"), SaveBoxRadius);
    box->setFixedHeight(ChipHeight);
    box->SetChild(save_, Qt::AlignCenter);
    saveBox_ = box;
    // The handler holds a bare `this`, so the token is kept to end the subscription before the
    // grid is gone. Rebuild also asks current_ for a colour, so that callback must already work
    // during construction.
    listening_ = store_.Changed.Subscribe([this] { Rebuild(); });
    Rebuild();
}

SavedColorsGrid::~SavedColorsGrid() { StopListening(); }

// Dropping the token makes a second call do nothing, so closing the popup and then destroying the
// grid is fine.
void SavedColorsGrid::StopListening()
{
    if (listening_) {
        store_.Changed.Unsubscribe(*listening_);
        listening_.reset();
    }
}

// Rebuild calls this after a store change. A change of the current colour alone sends no store
// notice, so whoever changes that colour has to call this.
void SavedColorsGrid::RefreshSave()
{
    save_->setEnabled(!store_.LoadProblem() && store_.Colors().size() < MyColorStore::MaximumColors
        && !store_.Contains(current_()));
}

void SavedColorsGrid::Rebuild()
{
    // A chip may be the one whose own event removed its colour: it goes once that event is over.
    for (ColorChip* chip : chips_) {
        // deleteLater leaves the chip alive until control returns to the event loop, so it is
        // taken out of the layout and hidden now, or it would show among the new chips.
        grid_->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    chips_.clear();
    const std::vector<ColorFractions>& colors = store_.Colors();
    // One cell more than the colours is needed, for the save box: 9 colours fit one row with it,
    // while 10 need a second row that holds the box alone.
    std::vector<GridLength> rows(colors.size() / Columns + 1, GridLength::Auto());
    grid_->SetRows(std::move(rows));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        ColorChip* chip = MakeChip(colors[i]);
        grid_->Add(chip, SavedCell(i), {.Margins = CellMargins});
        chips_.push_back(chip);
    }
    // The save box outlives every rebuild: the first one adds it, later ones only move it.
    if (grid_->CellOf(saveBox_)) {
        grid_->SetCell(saveBox_, SavedCell(colors.size()));
    } else {
        grid_->Add(saveBox_, SavedCell(colors.size()), {.Margins = CellMargins});
    }
    RefreshSave();
}

ColorChip* SavedColorsGrid::MakeChip(const ColorFractions& color)
{
    const std::string code = ColorCode(color);
    // The colour is captured by value: the argument refers into the store's list, which may change
    // while the chip lives.
    auto* chip = new ColorChip(code, color, [this, color] { pick_(color); }, this);
    chip->setFixedHeight(ChipHeight);
    // The width comes from the equal star columns, not from the chip's own size hint.
    chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    chip->setToolTip(QString::fromStdString(code + " · " + UiLanguage::Text(RemovalHint)));
    const auto remove = [this, color](RoutedEvent& routed) {
        routed.Handled = true;
        store_.Remove(color);
    };
    // Other buttons leave the event unhandled here, so a left press can still become the chip's
    // click.
    RoutedInput::Add(context_, *chip, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [remove](QEvent& event, RoutedEvent& routed) {
            if (static_cast<const QMouseEvent&>(event).button() == Qt::RightButton) {
                remove(routed);
            }
        });
    RoutedInput::Add(context_, *chip, RoutedKind::KeyDown, RoutedPhase::Preview,
        [remove](QEvent& event, RoutedEvent& routed) {
            const int key = static_cast<const QKeyEvent&>(event).key();
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
                remove(routed);
            }
        });
    return chip;
}

}
