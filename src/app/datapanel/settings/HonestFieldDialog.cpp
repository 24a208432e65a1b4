// The marking-code field dialog ("field-honest"): the field's name, the product whose codes it
// prints (chosen from the store's products or typed as a GTIN) with its re-marking stock, deletion,
// and the reprint link.
#include "datapanel/settings/FieldDialogs.h"
#include "datapanel/settings/FieldForm.h"

#include "core/document/DocumentFields.h"
#include "core/text/WhiteSpaceText.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"

#include <QHBoxLayout>

#include <algorithm>
#include <utility>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

namespace {

// Compared by exact equality with a product's name. On a match, both the dropdown and
// HonestSummary show the GTIN in the name's place.
constexpr std::string_view UnnamedProduct = "Название не указано";
// Ends the dropdown key of a re-marking line. The choice handler cuts the key at its first slash,
// so a GTIN must not contain one.
constexpr std::string_view RemarkKey = "/remark";

// The dropdown key of a product line. GTIN 04601234567893 gives "04601234567893", and its
// re-marking line gives "04601234567893/remark", so the two can stand in one list and be told
// apart.
std::string ProductKey(const HonestProduct& line)
{
    return line.Remark ? line.Gtin + std::string(RemarkKey) : line.Gtin;
}

// A child of the form, so it goes with the window.
class HonestDialog final : public QObject {
public:
    HonestDialog(UiContext& context, FieldForm& form, FieldDialogRequest request, HonestFieldChoices choices)
        : QObject(&form), context_(context), form_(form), request_(std::move(request)), choices_(std::move(choices))
    {
        // A missing key or a value that is not a boolean reads as off, so an odd field still
        // opens.
        const auto remark = request_.Field.find("remark");
        remark_ = remark != request_.Field.end() && remark->is_boolean() && remark->get<bool>();
    }

    // Adds the rows in the order they are shown and returns the root panel. The callbacks made
    // here hold this object, which lives as long as the form that is its parent.
    QWidget* Build(const std::string& title)
    {
        const std::string prefix = form_.Prefix();
        name_ = form_.Field("name", QStringLiteral("Название"), QString::fromStdString(request_.Field.value("name", "")));
        std::string gtin = request_.Field.value("gtin", "");
        if (!choices_.Products.empty()) {
            // The GTIN alone is not enough to find the line, since the ordinary and the re-marking
            // stock are separate lines of the list.
            const auto selected = std::find_if(choices_.Products.begin(), choices_.Products.end(),
                [&](const HonestProduct& line) { return line.Gtin == gtin && line.Remark == remark_; });
            const HonestProduct& shown = selected != choices_.Products.end() ? *selected : choices_.Products.front();
            // A new field takes over the GTIN and stock of the line shown, so confirming at once
            // inserts what the dropdown says. An existing field keeps its own values until the
            // user changes them.
            if (request_.IsNew) {
                gtin = shown.Gtin;
                remark_ = shown.Remark;
            }
            std::vector<KitChoice> items;
            for (const HonestProduct& line : choices_.Products) {
                const std::string name = line.Name == UnnamedProduct ? line.Gtin : line.Name;
                items.push_back({ProductKey(line), QString::fromStdString(name + " · свободно " + std::to_string(line.Free))});
            }
            // The handler reaches gtin_ through this, and that row is made only after this one. It
            // must therefore run on a user's choice, not while the dropdown is being built.
            form_.Row("product", QStringLiteral("Товар"), WindowKit::Dropdown(context_, prefix + "product", items, ProductKey(shown),
                [this](const std::string& key) {
                    remark_ = key.ends_with(RemarkKey);
                    // Without a slash, find gives npos and substr keeps the whole key. With
                    // "04601234567893/remark" only the 14 digits before the slash go into the
                    // input.
                    gtin_->setText(QString::fromStdString(key.substr(0, key.find('/'))));
                },
                120));
        }
        // This input holds the GTIN that Confirm reads. The dropdown only writes into it, so a
        // number can also be typed when there are no products to choose from.
        gtin_ = form_.Field("gtin", QStringLiteral("Номер товара (GTIN)"), QString::fromStdString(gtin));
        gtin_->setAccessibleName(QStringLiteral("Номер товара (GTIN)"));
        if (!request_.IsNew) {
            form_.Row("reprint", {}, ReprintLink(prefix));
        }

        UButton* cancel = context_.Button(prefix + "cancel", QStringLiteral("Отмена"), [this] { form_.Window().reject(); },
            std::nullopt, "button", "", 28);
        cancel->setMinimumWidth(88);
        UButton* done = context_.Button(prefix + "done", request_.IsNew ? QStringLiteral("Вставить") : QStringLiteral("Готово"),
            [this] { Confirm(); }, std::nullopt, "button", "primary", 28);
        done->setMinimumWidth(92);
        // Null for a new field, which has nothing on the label to delete yet; Page gets the null
        // as it is.
        UButton* remove = request_.IsNew ? nullptr : form_.DeleteFieldButton(request_.Field);
        QWidget* page = form_.Page(remove, cancel, done);
        form_.FocusOnOpen(*name_);
        return context_.Panel(prefix + "root", title, page, "body");
    }

private:
    // The result is an object with the single key "reprint" instead of a field, so the caller has
    // to look for that key first. Whatever was typed into the form is not returned with it.
    QWidget* ReprintLink(const std::string& prefix)
    {
        UButton* link = context_.Button(prefix + "reprint", QStringLiteral("Повторить печать испорченной этикетки"),
            [this] { form_.Finish(Json {{"reprint", true}}); }, std::nullopt, "button", "link", 28);
        if (!choices_.ReprintOffered) {
            link->setEnabled(false);
            link->setToolTip(QStringLiteral("Повторить печать испорченной этикетки — В разработке"));
        }
        return link;
    }

    // The checks run in order, and the first that fails shows its message without finishing the
    // form. Only when all three pass is a field returned.
    void Confirm()
    {
        // The name is taken as typed, because spaces at its edges are refused with a message. The
        // GTIN is trimmed, so a number pasted with spaces around it passes.
        const std::string name = name_->text().toStdString();
        const std::string gtin(WhiteSpaceText::Trim(gtin_->text().toStdString()));
        // Names are compared exactly, so two that differ only in letter case count as different.
        const auto& taken = request_.OtherNames;
        if (!DocumentFields::ValidName(name)) {
            form_.Problem(std::nullopt, "Название: от 1 до 40 знаков, без фигурных скобок и пробелов по краям.", true);
        } else if (std::find(taken.begin(), taken.end(), name) != taken.end()) {
            form_.Problem(std::nullopt, "Поле с таким названием уже есть.", true);
        } else if (!DocumentFields::ValidGtin(gtin)) {
            form_.Problem(std::nullopt, "Номер товара: 14 цифр с верной контрольной цифрой, как в коде после (01).", true);
        } else {
            // Starts from a copy of the requested field, so keys this dialog does not show are
            // returned unchanged.
            Json field = request_.Field;
            field["name"] = name;
            field["gtin"] = gtin;
            // Off is no key at all, never false.
            if (remark_) {
                field["remark"] = true;
            } else {
                field.erase("remark");
            }
            form_.Finish(std::move(field));
        }
    }

    UiContext& context_;
    FieldForm& form_;
    const FieldDialogRequest request_;
    const HonestFieldChoices choices_;
    // Both inputs are null until Build makes them.
    UField* name_ = nullptr;
    UField* gtin_ = nullptr;
    bool remark_ = false;
};

}

// The title is made first because the request is moved into the dialog afterwards. The builder
// captures by reference, which holds while it waits since the parameters and the title live in
// this coroutine's frame. It moves the request and choices out, so it can run only once.
QCoro::Task<std::optional<Json>> FieldDialogs::HonestSettings(UiContext& context, QWidget* owner, FieldDialogRequest request,
    HonestFieldChoices choices)
{
    const std::string title = request.IsNew ? "Новое поле «Код Честного знака»" : "Поле «" + request.Field.value("name", "") + "»";
    QCoro::Task<std::optional<Json>> opening = FieldForm::Open(context, owner, "field-honest", title, [&](FieldForm& form) {
        return (new HonestDialog(context, form, std::move(request), std::move(choices)))->Build(title);
    });
    co_return co_await std::move(opening);
}

// A named product gives "«Молоко» · свободно 12", and an unnamed one "товар 04601234567893 ·
// свободно 12". A GTIN not in the list gives "товар 04601234567893 · кодов нет".
std::string FieldDialogs::HonestSummary(const Json& field, const std::vector<HonestProduct>& products)
{
    const std::string gtin = DocumentFields::Gtin(field);
    const auto line = std::find_if(products.begin(), products.end(), [&](const HonestProduct& one) { return one.Gtin == gtin; });
    if (line == products.end()) {
        return "товар " + gtin + " · кодов нет";
    }
    const std::string name = line->Name == UnnamedProduct ? "товар " + gtin : "«" + line->Name + "»";
    return name + " · свободно " + std::to_string(line->Free);
}

}
