// The chooser's two tabs under one segmented switch, its message line and save button kept to
// the check after every change.
#include "sources/shops/ChooseShopFields.h"

#include "appcore/sources/shops/ChooserCheck.h"
#include "appcore/sources/shops/ChosenGoods.h"
#include "appcore/sources/shops/ShopFields.h"
#include "appcore/sources/shops/ShopTexts.h"
#include "appearance/styles/InterfaceStyles.h"
#include "sources/ChoiceMark.h"
#include "sources/shops/ShopDisplayText.h"
#include "sources/shops/ShopFrame.h"
#include "sources/shops/ShopGoodsTab.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/rows/HoverRow.h"
#include "toolkit/rows/ListColumns.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <memory>
#include <set>

namespace Tamsel {
namespace {

// A field row's height until it is measured: the 13-pixel text line and the row's padding.
constexpr double FieldRowHeight = 30;

// The dialog's state and controls; owned by the window.
class ShopFieldsWindow final : public QObject {
public:
    // The initialisers depend on their order: context_ is read before the request is moved, and
    // offered_ and checked_ are worked out from request_, the moved copy. In the body the controls
    // come first and the two fills last. Making the goods tab already calls GoodsChanged, at a
    // time when goods_ is still null and save_ does not exist.
    ShopFieldsWindow(ChooseShopFields::Request request, DialogWindow& window, std::shared_ptr<std::optional<ShopChoice>> result)
        : QObject(&window)
        , context_(*request.Context)
        , window_(&window)
        , request_(std::move(request))
        , result_(std::move(result))
        , offered_(AllShopFields(request_.Cards))
        , checked_(InitialShopFields(request_.Cards, offered_, request_.Earlier))
        , columns_(std::make_unique<ListColumns>(context_, "shop-fields", "16!,*", 10))
    {
        // Without an earlier choice the goods tab starts from an empty one.
        const ShopChoice start = request_.Earlier ? VariantChoices(request_.Cards, *request_.Earlier) : ShopChoice {};

        auto* body = LineHost(Qt::Vertical, 0);
        tabsHost_ = LineHost(Qt::Vertical, 0, QMargins(0, 0, 0, 12));
        body->layout()->addWidget(tabsHost_);
        auto* content = new QWidget;
        // The order in which pages are added counts: ShowTab picks them by number, 0 for the
        // fields and 1 for the goods.
        pages_ = new QStackedLayout(content);
        body->layout()->addWidget(content);
        static_cast<QVBoxLayout*>(body->layout())->setStretchFactor(content, 1);
        message_ = new DesignKit::TokenText(context_, "ErrorText", QString(), 12);
        message_->SetWrapping(true);
        message_->setObjectName(QStringLiteral("data-shop.fields.message"));
        message_->setContentsMargins(0, 8, 0, 0);
        body->layout()->addWidget(message_);

        fieldRows_ = new RecycledRowsPanel(context_, 0, FieldRowHeight, true);
        QWidget* header = columns_->Header("data-shop.fields.columns", {"", "Характеристика"}, QMargins(12, 0, 12, 0), 34);
        pages_->addWidget(ShopFrame(context_, "data-shop.fields.", FieldsTop(), header, fieldRows_));
        goods_ = new ShopGoodsTab(context_, window, ShopProducts(request_.Cards), start, [this] { GoodsChanged(); });
        pages_->addWidget(goods_->Root());

        UButton* cancel = context_.Button("data-shop.fields.cancel", QStringLiteral("Отмена"), [this] { Close(); }, std::nullopt,
            "button", "", 28);
        // Only the caption depends on whether the source exists already; both cases end in the
        // same Save.
        save_ = context_.Button("data-shop.fields.save", request_.Existing ? QStringLiteral("Сохранить") : QStringLiteral("Подключить"),
            [this] { Save(); }, std::nullopt, "button", "primary", 28);
        for (UButton* button : {cancel, save_}) {
            button->setMinimumWidth(88);
            Dialogs::FitAction(*button);
        }
        auto* padded = LineHost(Qt::Vertical, 0, QMargins(20, 16, 20, 12));
        padded->layout()->addWidget(body);
        auto* outer = LineHost(Qt::Vertical, 0);
        outer->layout()->addWidget(padded);
        static_cast<QVBoxLayout*>(outer->layout())->setStretchFactor(padded, 1);
        outer->layout()->addWidget(DesignKit::Divider(context_, false));
        outer->layout()->addWidget(DesignKit::Footer(nullptr, cancel, save_, true));

        const std::string title = ShopTexts::ChooserTitle(request_.Title);
        auto* stack = new QVBoxLayout(&window);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(context_.Panel("data-shop.fields.root", title, outer, "body"));
        // ShowTab needs goods_ for its caption, and FillFields ends in Check, which needs the
        // message and the save button as well; hence both come after everything is made.
        ShowTab();
        FillFields();
    }

private:
    // Also makes fieldCount_, so it has to run before the first FillFields, which writes the
    // count.
    QWidget* FieldsTop()
    {
        auto* top = LineHost(Qt::Horizontal, 12, QMargins(0, 0, 0, 8));
        top->layout()->addWidget(context_.Button("data-shop.fields.all", QStringLiteral("Выбрать все"), [this] {
            // Names already ticked are left alone, as a set takes each name once.
            checked_.insert(offered_.begin(), offered_.end());
            FillFields();
        }, std::nullopt, "button", "link", 22));
        top->layout()->addWidget(context_.Button("data-shop.fields.none", QStringLiteral("Снять все"), [this] {
            checked_.clear();
            FillFields();
        }, std::nullopt, "button", "link", 22));
        static_cast<QHBoxLayout*>(top->layout())->addStretch(1);
        fieldCount_ = new DesignKit::TokenText(context_, "TextMuted", QString(), 12);
        fieldCount_->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fieldCount_->setObjectName(QStringLiteral("data-shop.fields.count"));
        top->layout()->addWidget(fieldCount_);
        return top;
    }

    // Each change to checked_ is followed by this call. It brings the rows, the count and, through
    // Check, the message and the save button in line with the ticks.
    void FillFields()
    {
        // The empty list keeps nothing: the rows are made again under the same ids, so the looks
        // of the old ones go first.
        context_.Styles().PruneDynamic("data-shop.fields.f.", {});
        // A row's key is its index in offered_ as text, "0", "1" and so on.
        std::vector<std::string> keys;
        keys.reserve(offered_.size());
        for (std::size_t index = 0; index < offered_.size(); ++index) {
            keys.push_back(std::to_string(index));
        }
        // The panel calls back for a row by its index, and FieldRow reads checked_ at that moment.
        fieldRows_->Set(std::move(keys), [this](std::size_t index) { return FieldRow(index); });
        fieldCount_->SetText(QString::fromStdString(
            ShopTexts::SelectedOf(static_cast<std::int64_t>(checked_.size()), static_cast<std::int64_t>(offered_.size()))));
        Check();
    }

    QWidget* FieldRow(std::size_t index)
    {
        const std::string& name = offered_[index];
        QWidget* cells = columns_->Row();
        auto* grid = static_cast<GridLayout*>(cells->layout());
        const ChildPlacement centred {.Vertical = ChildAlignment::Centre};
        grid->Add(new ChoiceMark(context_, false, checked_.contains(name)), {.Column = 0}, centred);
        // Only the text on screen goes through ShopDisplayText; checked_ holds the name just as it
        // stands in offered_, and lookups depend on that.
        grid->Add(new DesignKit::TokenText(context_, "Text", ShopDisplayText(name), 13), {.Column = 1}, centred);
        auto* row = new HoverRow(context_, [this, name] {
            // erase returns how many names it removed, so 0 means the field was not ticked and is
            // to be ticked now.
            if (!checked_.erase(name)) {
                checked_.insert(name);
            }
            FillFields();
        }, false, false);
        row->SetPadding(QMargins(12, 6, 12, 6));
        row->SetChild(cells);
        row->setObjectName(QString::fromStdString("data-shop.fields.f." + std::to_string(index)));
        row->setAccessibleName(ShopDisplayText(name));
        auto* holder = LineHost(Qt::Vertical, 0);
        // The line stands above each row but the first, outside the HoverRow, so it takes no part
        // in the hover or the click.
        if (index > 0) {
            holder->layout()->addWidget(DesignKit::RowLine(context_, 12, 12));
        }
        holder->layout()->addWidget(row);
        return holder;
    }

    // The switch made again, so that the goods caption is current.
    void ShowTab()
    {
        QLayout* layout = tabsHost_->layout();
        // Gone at once, so that the new switch can take the ids; a click on it never runs this
        // inside its own handler.
        while (QLayoutItem* item = layout->takeAt(0)) {
            // The widget goes before its layout item, since the item is the way to reach it;
            // takeAt has already removed the item from the layout.
            delete item->widget();
            delete item;
        }
        // The first strings are the values tab_ takes; the goods caption holds counts, which is
        // why the switch is remade when they change.
        const std::vector<KitChoice> choices {{"fields", QStringLiteral("Характеристики")},
            {"goods", QString::fromStdString(ShopTexts::GoodsCaption(
                          static_cast<std::int64_t>(goods_->Selected()), static_cast<std::int64_t>(goods_->Total())))}};
        layout->addWidget(WindowKit::Segmented(context_, "data-shop.fields.tabs", choices, tab_, [this](const std::string& picked) {
            // The pick is kept at once and only the rebuild waits. With this as the context
            // object, Qt drops the queued call if the window's object is destroyed first.
            tab_ = picked;
            // After the click: the switch that was clicked goes.
            QMetaObject::invokeMethod(this, [this] { ShowTab(); }, Qt::QueuedConnection);
        }, [](const std::string& value) { return value; }));
        pages_->setCurrentIndex(tab_ == "goods" ? 1 : 0);
        // Remembers the counts the switch was made with, such as "3/10", for GoodsChanged to
        // compare.
        caption_ = std::to_string(goods_->Selected()) + "/" + std::to_string(goods_->Total());
    }

    void GoodsChanged()
    {
        // The tab's first paint runs while it is made.
        if (goods_ == nullptr) {
            return;
        }
        // Checked on each change, as the number of goods still needing a decision can alter while
        // the selected count stays the same.
        Check();
        // The switch is rebuilt only when its caption would differ, so a change that leaves "3/10"
        // as it was keeps the present switch.
        if (caption_ != std::to_string(goods_->Selected()) + "/" + std::to_string(goods_->Total())) {
            ShowTab();
        }
    }

    // Worked out anew from the goods tab and the ticks on each call, so that Check and Save go by
    // one rule and neither relies on a stored result.
    ChooserVerdict Verdict() const
    {
        return CheckChooser({.Selected = goods_->Selected(), .Undecided = goods_->Needing().size(), .Used = request_.Used},
            offered_, checked_);
    }

    void Check()
    {
        if (goods_ == nullptr) {
            return;
        }
        const ChooserVerdict verdict = Verdict();
        message_->SetText(QString::fromStdString(verdict.Message));
        // Hidden when empty, so that the line and its top margin take no room in the layout.
        message_->setVisible(!verdict.Message.empty());
        // Follows CanSave and not the message: the two parts of the verdict are applied
        // separately.
        save_->setEnabled(verdict.CanSave);
    }

    // Asks for the verdict again and does not lean on the button's state. The result is written
    // before the window closes, because Show reads it as soon as the closing lets it go on.
    void Save()
    {
        if (!Verdict().CanSave) {
            return;
        }
        *result_ = goods_->Choice(SavedShopFields(offered_, checked_));
        Close();
    }

    // Also what the cancel button runs; result_ is then left empty, which is how Show reports that
    // nothing was chosen.
    void Close()
    {
        if (window_) {
            window_->close();
        }
    }

    UiContext& context_;
    QPointer<DialogWindow> window_;
    ChooseShopFields::Request request_;
    // Shared with Show, which reads it after the window, and this object with it, may be gone.
    std::shared_ptr<std::optional<ShopChoice>> result_;
    // Constant for the life of the window, so an index used as a row's key or id keeps meaning the
    // same field.
    const std::vector<std::string> offered_;
    std::set<std::string> checked_;
    std::unique_ptr<ListColumns> columns_;
    std::string tab_ = "fields";
    // The selected and total goods as the present switch shows them, written only by ShowTab.
    std::string caption_;
    QWidget* tabsHost_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    DesignKit::TokenText* message_ = nullptr;
    DesignKit::TokenText* fieldCount_ = nullptr;
    RecycledRowsPanel* fieldRows_ = nullptr;
    ShopGoodsTab* goods_ = nullptr;
    UButton* save_ = nullptr;
};

}

QCoro::Task<std::optional<ShopChoice>> ChooseShopFields::Show(Request request)
{
    // The context and the owner are taken out here because the request is moved into the window's
    // object before the owner is needed.
    UiContext& context = *request.Context;
    QWidget* owner = request.Owner;
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, WindowId, ShopTexts::ChooserTitle(request.Title), 560, 600);
    window->setMinimumSize(560, 600);
    auto result = std::make_shared<std::optional<ShopChoice>>();
    // The window is the parent and deletes the object, so no pointer is kept.
    new ShopFieldsWindow(std::move(request), *window, result);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    // Empty unless Save ran, whichever other way the window was closed.
    co_return *result;
}

}
