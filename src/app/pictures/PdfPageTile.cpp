/*
 * Builds one page's tile from two layers in the same cell: a face with the picture and caption,
 * and a button over it that takes the clicks. The owner supplies what selecting and choosing do,
 * and later sets the selection and the picture. Damage is one-way: once marked, a tile stays
 * dimmed and keeps its label.
 */
#include "pictures/PdfPageTile.h"

#include "localization/UiLanguage.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/valueforms/FittedPicture.h"
#include "toolkit/input/DoubleClick.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/pickers/SymbolFace.h"

#include <QGraphicsOpacityEffect>

#include <utility>

namespace Tamsel {
namespace {

constexpr int PageThumbnailBox = 120;
constexpr int PageFaceMargin = 9;
constexpr int PageFaceSpacing = 6;
constexpr double PageButtonRadius = 8;
constexpr double PageCardRadius = 4;

QString PageCaption(std::int32_t page)
{
    return QString::fromStdString(UiLanguage::Text("Страница")) + ' ' + QString::number(page);
}

// The widget takes ownership of the effect and deletes the one it had before.
void DimDamaged(QWidget& widget)
{
    auto* effect = new QGraphicsOpacityEffect(&widget);
    effect->setOpacity(PdfPageTile::DamagedOpacity);
    widget.setGraphicsEffect(effect);
}

}

PdfPageTile::PdfPageTile(UiContext& context, const std::string& windowId, std::int32_t page,
    std::function<void()> select, std::function<void()> choose)
    : page_(page)
{
    setFixedSize(Width, Height);

    // The page's picture is data: family "row" keeps the caption out of translation.
    button_ = context.Button(windowId + ".page." + std::to_string(page), "Страница " + QString::number(page), select,
        std::nullopt, "row", "symbolCard", Height);
    // Empty for now; MarkDamaged() later puts the failure's message here.
    button_->setToolTip(QString());
    button_->ShowCaption = false;
    button_->StretchWidth = true;
    button_->Radius = PageButtonRadius;
    // The window's keys move the selection and Enter imports; a focused tile would take Enter itself.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The last use of select, so it may be moved; the button's own handler above was given a copy.
    DoubleClick::Attach(context, *button_, [select = std::move(select)] {
        select();
        return true;
    }, std::move(choose));

    picture_ = new FittedPicture;
    auto* mark = new DesignKit::TokenText(context, "ErrorText", QString::fromStdString(UiLanguage::Text("Повреждена")), 11);
    mark->SetAlignment(Qt::AlignCenter);
    // Takes no part in the tile until MarkDamaged() shows it.
    mark->hide();
    damaged_ = mark;
    auto* thumbnail = new QWidget;
    auto* layers = new GridLayout(thumbnail);
    // The picture goes in first so that the damage label lies over it.
    layers->Add(picture_);
    layers->Add(mark, {}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    card_ = DesignKit::ZiverOnDesk(thumbnail, PageCardRadius);
    card_->setFixedSize(PageThumbnailBox, PageThumbnailBox);

    auto* caption = new DesignKit::TokenText(context, "Text", PageCaption(page), 12);
    caption->SetAlignment(Qt::AlignHCenter);
    auto* content = new QWidget;
    QVBoxLayout* stack = StackLayout(content,
        QMargins(PageFaceMargin, PageFaceMargin, PageFaceMargin, PageFaceMargin), PageFaceSpacing);
    stack->addWidget(card_, 0, Qt::AlignHCenter);
    stack->addWidget(caption);
    face_ = new SymbolFace(context, *button_, true, content);
    face_->Texts.push_back({caption, "Text", false});
    face_->Paint();

    // The button comes second, so it lies over the face.
    auto* cell = new GridLayout(this);
    cell->Add(face_);
    cell->Add(button_);
}

const QImage& PdfPageTile::Picture() const { return picture_->Image(); }

void PdfPageTile::SetSelected(bool selected)
{
    button_->SetSelected(selected);
    // The face is a separate widget drawn for the button, so it is painted again after the
    // button's state has changed.
    face_->Paint();
}

// A null image empties the tile, which is how the chooser drops pictures out of view.
void PdfPageTile::SetPicture(QImage picture) { picture_->SetImage(std::move(picture)); }

void PdfPageTile::MarkDamaged(const std::string& message)
{
    button_->setToolTip(QString::fromStdString(message));
    damaged_->show();
    // The face's effect doubles as the sign that the tile is already dimmed: a second failure
    // replaces the tooltip but does not dim again.
    if (!face_->graphicsEffect()) {
        // Qt draws a widget's effect out of place inside an ancestor's effect: the dimmed card goes
        // without its shadow.
        card_->setGraphicsEffect(nullptr);
        DimDamaged(*face_);
        // The button is a sibling of the face, not its child, so the face's effect does not reach
        // it.
        DimDamaged(*button_);
    }
}

// Asks relative to the tile, so the answer is right even while the window itself is not shown;
// isVisible() would then be false.
bool PdfPageTile::DamagedShown() const { return damaged_->isVisibleTo(this); }

}
