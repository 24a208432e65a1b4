// The QR template dialog's template tiles.
#include "authoring/QrTemplateTiles.h"

#include "appcore/qr/QrTemplates.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/pickers/SymbolFace.h"

namespace Tamsel {
namespace {

// Builds a scrolling panel with a tile for each template and shows which one is selected. A tile
// is a button laid over a face that draws the texts: the button takes the click and passes the
// template's key to the chosen callback, while the face gives the tile its look. MakeTile records
// each pair in tiles_, and Select goes through these records to move the selection.
constexpr int TileHeight = 46;
constexpr int TileStackMargin = 10;
constexpr int TileSpacing = 4;
constexpr int TileTextSides = 12;

QString TileText(const std::string& text) { return QString::fromStdString(UiLanguage::Text(text)); }

}

std::string QrTemplateTiles::TileId(const std::string& templateKey) { return "qr-template.templates." + templateKey; }

QrTemplateTiles::QrTemplateTiles(UiContext& context, std::function<void(const std::string& templateKey)> chosen)
{
    auto* stack = new QWidget;
    QVBoxLayout* tiles = StackLayout(
        stack, QMargins(TileStackMargin, TileStackMargin, TileStackMargin, TileStackMargin), TileSpacing);
    for (const QrTemplates::Template& entry : QrTemplates::Templates()) {
        tiles->addWidget(MakeTile(context, entry.Key, entry.Title, entry.Action, chosen));
    }
    // The stretch takes the height left over, so a short list stays at the top at its normal
    // spacing.
    tiles->addStretch(1);
    auto* scroll = new UScroll(context, "qr-template.types.scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetVerticalPolicy(ScrollBarPolicy::Auto);
    scroll->SetContent(stack);
    panel_ = context.Panel("qr-template.types", "Шаблоны", scroll, "body");
}

QWidget* QrTemplateTiles::MakeTile(UiContext& context, const std::string& key, const std::string& title,
    const std::string& action, const std::function<void(const std::string&)>& chosen)
{
    const std::string id = TileId(key);
    // The callback and the key are copied into the handler, since the references passed in need
    // not last until a click.
    UButton* button = context.Button(id, QString::fromStdString(title), [chosen, key] { chosen(key); }, std::nullopt,
        "row", "", TileHeight);
    // The face draws the title, so the button's own caption is turned off to keep it from
    // appearing twice.
    button->ShowCaption = false;
    button->StretchWidth = true;
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* content = new QWidget;
    QVBoxLayout* lines = StackLayout(content, QMargins(TileTextSides, 0, TileTextSides, 0));
    lines->setAlignment(Qt::AlignVCenter);
    auto* caption = new DesignKit::TokenText(context, "Text", TileText(title), 13);
    lines->addWidget(caption);
    auto* face = new SymbolFace(context, *button, true, content);
    face->Texts.push_back({caption, "Text", true});
    // A template without an action gets the title alone, which the layout's alignment then centres
    // in the tile's height.
    if (!action.empty()) {
        auto* under = new DesignKit::TokenText(context, "TextMuted", TileText(action), 11);
        lines->addWidget(under);
        face->Texts.push_back({under, "TextMuted", false});
    }
    // Painted only after its texts are listed, so that the first painting covers both lines.
    face->Paint();
    tiles_.push_back({id, button, face});

    // The button comes second, so it lies over the face.
    auto* tile = new QWidget;
    auto* cell = new GridLayout(tile);
    cell->Add(face);
    cell->Add(button);
    tile->setFixedHeight(TileHeight);
    return tile;
}

void QrTemplateTiles::Select(const std::string& templateKey)
{
    // Tiles are compared by full id, so the key goes through TileId first: "a" becomes
    // "qr-template.templates.a". The loop also deselects every other tile that still has its
    // widgets, so a key that matches no tile leaves none of them selected.
    const std::string selected = TileId(templateKey);
    for (const Tile& tile : tiles_) {
        if (tile.Button && tile.Face) {
            tile.Button->SetSelected(tile.Id == selected);
            // The face is a separate widget from the button, so it is painted again once the
            // button has its new state.
            tile.Face->Paint();
        }
    }
}

}
