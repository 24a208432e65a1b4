// The connection dialog: the form built from the connector's fields, the check, save and disconnect.
#include "integrations/ConnectionDialog.h"

#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/integrations/IntegrationSecrets.h"
#include "appcore/integrations/IntegrationStatusStore.h"
#include "appcore/runs/OffsetDateTime.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/protection/ProtectionError.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

namespace Tamsel {
namespace {

// Pixel width of the field titles. The key help, the action row and the result area use the same
// number as their left margin, so they start at the editors' left edge; change it here and they
// move together.
constexpr int LabelColumn = 150;

// Makes a new store object over the same file at every call, so Connect, Save and Disconnect share
// the status through the file.
IntegrationStatusStore StatusStore()
{
    return IntegrationStatusStore(Paths::At(IntegrationStatusStore::MainFile));
}

DesignKit::TokenText* Muted(UiContext& context, const QString& text, double size)
{
    auto* line = new DesignKit::TokenText(context, "TextMuted", text, size);
    line->SetWrapping(true);
    return line;
}

QWidget* IndentedBlock(QWidget* child, QMargins margins)
{
    auto* host = new QWidget;
    StackLayout(host, margins)->addWidget(child);
    return host;
}

// The calendar day in the moment's own offset, not in the computer's time zone. The offset is
// added before rounding down to days: an instant at 22:30 on 31 January with +180 minutes becomes
// 01:30 on 1 February and prints as "01.02." and the year.
std::string LocalDay(const OffsetDateTime& moment)
{
    using namespace std::chrono;
    const auto local = floor<days>(moment.instant + moment.offset);
    const year_month_day date(local);
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
        static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text;
}

// One round of the dialog; lives with its window and stops its running work when the window goes.
class ConnectionForm final : public QObject {
public:
    // The window becomes the QObject parent and deletes the form, so the form must be made with
    // new and not deleted by a caller. The footer creates the save button before the rows exist,
    // but the result area comes after them. Clear uses both, so nothing may call it while the rows
    // are being built.
    ConnectionForm(UiContext& context, DialogWindow& window, std::shared_ptr<IntegrationConnector> connector,
        std::optional<IntegrationKeys> saved, bool isNew, std::vector<ConnectionDialog::Link> links)
        : QObject(&window), context_(context), window_(&window), connector_(std::move(connector)), saved_(std::move(saved)),
          isNew_(isNew), links_(std::move(links))
    {
        auto* body = new QWidget;
        auto* dock = new DockLayout(body);
        dock->Add(Footer(), DockSide::Bottom);
        auto* rows = new QWidget;
        content_ = StackLayout(rows, QMargins(20, 16, 16, 16), 8);
        for (const IntegrationField& field : connector_->Fields()) {
            // An empty option list counts as none and gets a text editor, because AddChoice takes
            // the first option without asking.
            if (field.Options && !field.Options->empty()) {
                AddChoice(field);
            } else {
                AddText(field);
            }
        }
        content_->addWidget(IndentedBlock(
            Muted(context_, QStringLiteral("Где взять ключ: ") + QString::fromStdString(connector_->KeyHelp()), 12),
            QMargins(LabelColumn, 0, 0, 0)));
        auto* actions = new QWidget;
        auto* actionRow = new QHBoxLayout(actions);
        actionRow->setContentsMargins(LabelColumn, 4, 0, 0);
        actionRow->setSpacing(12);
        check_ = context_.Async("integration-connect.check", QStringLiteral("Проверить ключ"), [this] { return Check(); },
            std::nullopt, "productDialogSecondary");
        Dialogs::FitAction(*check_);
        actionRow->addWidget(check_);
        // Only a connection already saved has the keys the linked windows work with.
        if (!isNew_ && saved_) {
            for (const ConnectionDialog::Link& link : links_) {
                // The link passes the keys loaded when the dialog opened, not what has been typed
                // in the form since.
                actionRow->addWidget(context_.Async(link.Id, QString::fromStdString(link.Caption),
                    [this, open = link.Open] { return open(window_, *saved_); }, std::nullopt, "link"));
            }
        }
        actionRow->addStretch(1);
        content_->addWidget(actions);
        resultArea_ = new QWidget;
        resultArea_->setObjectName(QStringLiteral("integration-connect.result"));
        StackLayout(resultArea_, QMargins(LabelColumn, 0, 0, 0), 4);
        resultArea_->hide();
        content_->addWidget(resultArea_);
        content_->addWidget(IndentedBlock(
            Muted(context_, QStringLiteral("Доступ только для чтения. Ключ хранится только на этом компьютере."), 12),
            QMargins(0, 8, 0, 0)));
        content_->addStretch(1);
        dock->Add(Dialogs::FormRows(context_, "integration-connect", rows), DockSide::Top);
        UPanel* root = context_.Panel("integration-connect.root", "Подключение", body, "body");
        StackLayout(&window)->addWidget(root);
    }

    // Covers a window destroyed without its finished signal; asking for a stop a second time does
    // nothing.
    ~ConnectionForm() override { stop_.request_stop(); }
    ConnectionForm(const ConnectionForm&) = delete;
    ConnectionForm& operator=(const ConnectionForm&) = delete;

    void Stop() { stop_.request_stop(); }

    // Fills empty text fields from what the connector suggests; its problem is shown as an error.
    QCoro::Task<> Suggest()
    {
        // The form can be deleted while a coroutine waits, which leaves "this" dangling. Suggest,
        // Check, Save and Disconnect take this guarded pointer before they wait and test it before
        // they touch a member again.
        const QPointer<ConnectionForm> self(this);
        std::optional<std::string> failure;
        IntegrationConnector::Suggested suggested;
        try {
            // The worker gets its own share of the connector and a stop token, but no pointer to
            // the form, so it may still be running after the form is deleted.
            QFuture<IntegrationConnector::Suggested> asking
                = OnWorker([connector = connector_, stop = stop_.get_token()] { return connector->Suggestions(stop); });
            suggested = co_await asking;
        } catch (const CancelledError&) {
            co_return;
        } catch (const IntegrationProblem& problem) {
            failure = problem.what();
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            Result(QString::fromStdString(*failure), "error");
            co_return;
        }
        // The user may have typed during the wait, so a field with text keeps it, and a key
        // without a text field is passed over. setText fires textChanged and so Clear, which drops
        // a check made meanwhile, as the keys have changed.
        for (const auto& [key, value] : suggested) {
            const auto field = fields_.find(key);
            if (field != fields_.end() && field->second->text().trimmed().isEmpty()) {
                field->second->setText(QString::fromStdString(value));
            }
        }
    }

private:
    // The title in the label column (wrapping, at the top), the editor and its hint beside it.
    void AddRow(const IntegrationField& field, QWidget* editor)
    {
        auto* row = new QWidget;
        row->setObjectName(QString::fromStdString("integration-connect.row." + field.Key));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        auto* title = Muted(context_, QString::fromStdString(field.Title), 13);
        title->setContentsMargins(0, 6, 8, 0);
        title->setFixedWidth(LabelColumn);
        line->addWidget(title, 0, Qt::AlignTop);
        auto* column = new QWidget;
        QVBoxLayout* stack = StackLayout(column, {}, 4);
        stack->addWidget(editor, 0, Qt::AlignLeft);
        if (!field.Hint.empty()) {
            stack->addWidget(Muted(context_, QString::fromStdString(field.Hint), 12));
        }
        line->addWidget(column, 1);
        content_->addWidget(row);
    }

    void AddText(const IntegrationField& field)
    {
        const std::string savedValue = saved_ ? (*saved_)[field.Key] : std::string();
        // A saved secret is not put into the editor: the text stays empty and the placeholder says
        // that a key is stored. Keys turns that blank back into the saved value.
        UField* input = context_.Field("integration-connect.field." + field.Key, field.Title,
            field.Secret ? QString() : QString::fromStdString(savedValue), "");
        input->setFixedHeight(28);
        input->setMinimumWidth(420);
        if (field.Secret) {
            input->setEchoMode(QLineEdit::Password);
            if (!savedValue.empty()) {
                input->SetPlaceholder(QStringLiteral("Ключ сохранён"));
            }
        }
        // Connected after the initial text is set, so filling in a saved value does not reach
        // Clear while the result area is still null.
        connect(input, &QLineEdit::textChanged, this, [this] { Clear(); });
        fields_.emplace(field.Key, input);
        AddRow(field, input);
    }

    void AddChoice(const IntegrationField& field)
    {
        const std::string savedValue = saved_ ? (*saved_)[field.Key] : std::string();
        std::vector<KitChoice> choices;
        // The saved value wins if it is still offered, otherwise the first option stands. With
        // options "a" and "b", a saved "b" selects "b", while a saved "c" selects "a". The choice
        // is recorded below at once, so Keys has a value even if the dropdown is not touched.
        std::string selected = field.Options->front().first;
        for (const auto& [key, title] : *field.Options) {
            choices.push_back({key, QString::fromStdString(title)});
            if (key == savedValue) {
                selected = key;
            }
        }
        choices_[field.Key] = selected;
        UButton* dropdown = WindowKit::Dropdown(context_, "integration-connect.choice." + field.Key, choices, selected,
            [this, key = field.Key](const std::string& value) {
                choices_[key] = value;
                Clear();
            },
            260);
        AddRow(field, dropdown);
    }

    QWidget* Footer()
    {
        std::vector<QWidget*> buttons;
        // Stays null for a new connection, which has nothing to disconnect; the loop below must
        // skip it.
        UButton* disconnect = nullptr;
        if (!isNew_) {
            disconnect = context_.Async("integration-connect.disconnect", QStringLiteral("Отключить"),
                [this] { return Disconnect(); }, std::nullopt, "productDialogSecondary");
        }
        UButton* cancel = context_.Button("integration-connect.cancel", QStringLiteral("Отмена"),
            [window = window_] {
                if (window) {
                    window->close();
                }
            },
            std::nullopt, "button", "productDialogSecondary");
        save_ = context_.Async("integration-connect.save", isNew_ ? QStringLiteral("Подключить") : QStringLiteral("Сохранить"),
            [this] { return Save(); }, std::nullopt, "primary");
        // Enabled when Check succeeds for the keys in the form, and disabled again by Clear at an
        // edit.
        save_->setEnabled(false);
        for (UButton* button : {disconnect, cancel, save_}) {
            if (button != nullptr) {
                Dialogs::FitAction(*button);
                buttons.push_back(button);
            }
        }
        DesignKit::SameWidth(buttons);
        auto* footer = new QWidget;
        QVBoxLayout* stack = StackLayout(footer);
        stack->addWidget(DesignKit::Divider(context_, false));
        stack->addWidget(DesignKit::Footer(disconnect, cancel, save_, true));
        return footer;
    }

    void EmptyResult()
    {
        // takeAt hands over the layout item, and deleting an item does not delete its widget, so
        // both are deleted here. The layout itself stays for the next result.
        while (QLayoutItem* item = resultArea_->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        resultArea_->hide();
    }

    // A confirmation or an error line in its token's colour.
    void AddNote(const QString& text, const std::string& kind)
    {
        auto* note = new DesignKit::TokenText(context_, kind == "ok" ? "OkText" : "ErrorText", text, 12);
        note->SetWrapping(true);
        resultArea_->layout()->addWidget(note);
        resultArea_->show();
    }

    void Result(const QString& text, const std::string& kind)
    {
        // Replaces what was shown. An empty kind gives a muted progress line, and an empty text
        // leaves the area empty and hidden.
        EmptyResult();
        if (text.isEmpty()) {
            return;
        }
        if (kind.empty()) {
            resultArea_->layout()->addWidget(Muted(context_, text, 12));
            resultArea_->show();
        } else {
            AddNote(text, kind);
        }
    }

    void Clear()
    {
        // Makes a check that is still running stale, so its success cannot bring back an account
        // for older keys.
        ++version_;
        account_.reset();
        checkedKeys_.reset();
        EmptyResult();
        save_->setEnabled(false);
    }

    // Reads the form as it stands now. A blank secret means the saved one is kept: with "k1" saved
    // and nothing typed the result holds "k1", and typing "k2" gives "k2". So a saved secret can
    // be replaced here but not emptied. Other blank fields stay blank.
    IntegrationKeys Keys() const
    {
        IntegrationKeys::Values values;
        for (const IntegrationField& field : connector_->Fields()) {
            if (const auto text = fields_.find(field.Key); text != fields_.end()) {
                std::string typed = text->second->text().toStdString();
                if (typed.empty() && field.Secret && saved_) {
                    typed = (*saved_)[field.Key];
                }
                values[field.Key] = typed;
            } else if (const auto choice = choices_.find(field.Key); choice != choices_.end()) {
                values[field.Key] = choice->second;
            }
        }
        return IntegrationKeys(std::move(values));
    }

    // Compares the connector's fields alone, so a shop name held with the keys makes no
    // difference.
    bool SameKeys(const IntegrationKeys& a, const IntegrationKeys& b) const
    {
        return std::ranges::all_of(connector_->Fields(), [&](const IntegrationField& field) { return a[field.Key] == b[field.Key]; });
    }

    void ShowAccount(const IntegrationAccount& account)
    {
        EmptyResult();
        AddNote(QStringLiteral("Ключ действителен. Кабинет: ") + QString::fromStdString(account.Shop), "ok");
        for (const std::string& line : account.Lines.value_or(std::vector<std::string> {})) {
            if (!line.empty()) {
                AddNote(QString::fromStdString(line), "ok");
            }
        }
        if (account.ExpiresAt) {
            resultArea_->layout()->addWidget(
                Muted(context_, QStringLiteral("Действует до ") + QString::fromStdString(LocalDay(*account.ExpiresAt)) + ".", 12));
        }
    }

    QCoro::Task<> Check()
    {
        // Must come before version_ is noted below: Clear raises the number, and a check that
        // noted the old one would find itself stale.
        Clear();
        Result(QStringLiteral("Проверка"), "");
        const int version = version_;
        const IntegrationKeys keys = Keys();
        const QPointer<ConnectionForm> self(this);
        std::optional<std::string> failure;
        std::optional<IntegrationAccount> account;
        try {
            QFuture<IntegrationAccount> checking = OnWorker([connector = connector_, keys, key = connector_->Key(),
                                                                stop = stop_.get_token()] {
                const std::optional<IntegrationKeys> stored = IntegrationSecrets::Load(key);
                // The saved keys checked again keep the shop name known for them.
                const bool savedOnes = stored && std::ranges::all_of(connector->Fields(),
                    [&](const IntegrationField& field) { return (*stored)[field.Key] == keys[field.Key]; });
                // Keys builds its result from the fields and gives no shop name. If "k1" is stored
                // and the form holds "k1", the stored name goes along; with "k2" in the form the
                // name is empty, so a name known for other keys is not passed on.
                const IntegrationKeys checked(keys.All(), savedOnes ? stored->Shop() : std::string());
                return connector->Check(checked, stop);
            });
            account = co_await checking;
        } catch (const CancelledError&) {
            co_return;
        } catch (const IntegrationProblem& problem) {
            failure = problem.what();
        } catch (const Orvane::Platform::ProtectionError& problem) {
            failure = problem.what();
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            Result(QString::fromStdString(*failure), "error");
            co_return;
        }
        // Success counts if nothing changed during the wait. An edit that was undone counts as a
        // change too: noted at version 1, one letter typed and then deleted makes it 3, and the
        // result is dropped though the keys match.
        if (version_ == version && SameKeys(keys, Keys())) {
            account_ = std::move(account);
            checkedKeys_ = keys;
            ShowAccount(*account_);
            save_->setEnabled(true);
        }
    }

    QCoro::Task<> Save()
    {
        // The button's state is not relied on alone: without an account, or with keys other than
        // the checked ones, nothing is stored and Clear disables the button until a new check.
        if (!account_ || !checkedKeys_ || !SameKeys(*checkedKeys_, Keys())) {
            Clear();
            co_return;
        }
        const IntegrationKeys keys = *checkedKeys_;
        const std::string key = connector_->Key();
        const QPointer<ConnectionForm> self(this);
        std::optional<std::string> failure;
        try {
            // The returned true carries no meaning; what counts is that the future ends or throws.
            QFuture<bool> saving = OnWorker([key, keys] {
                IntegrationSecrets::Save(key, keys);
                return true;
            });
            co_await saving;
        } catch (const IntegrationProblem& problem) {
            failure = problem.what();
        } catch (const Orvane::Platform::ProtectionError& problem) {
            failure = problem.what();
        } catch (const InvalidDataError& problem) {
            // The key store's "too long" refusal.
            failure = problem.what();
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            Result(QString::fromStdString(*failure), "error");
            co_return;
        }
        // Reached once the keys are stored. Connect takes an entry in the status file as the sign
        // of an existing connection, so a new connection whose keys could not be saved must get no
        // entry.
        IntegrationStatus status;
        status.Shop = account_->ShopFor(keys);
        status.Inn = account_->Inn;
        status.ExpiresAt = account_->ExpiresAt;
        status.Test = account_->Test;
        status.CheckedAt = OffsetDateTime::Now();
        // Changes the offset and not the instant, so the time is written as UTC: a check at 15:00
        // with +180 minutes becomes 12:00 with offset 0.
        status.CheckedAt.offset = std::chrono::minutes(0);
        StatusStore().Write(key, status);
        window_->Answer("saved");
    }

    QCoro::Task<> Disconnect()
    {
        const QPointer<ConnectionForm> self(this);
        const bool confirmed = co_await Dialogs::Confirm(context_, window_, "integration-connect.disconnect.confirm",
            "Отключить " + connector_->Title() + "?\nКлюч будет удалён с этого компьютера. В кабинете продавца он останется.",
            "Отключить", true);
        if (!confirmed || !self) {
            co_return;
        }
        QFuture<bool> deleting = OnWorker([key = connector_->Key()] {
            IntegrationSecrets::Delete(key);
            return true;
        });
        // Waited for before the status is touched. If the deletion throws, the coroutine ends here
        // and the connection still counts as existing, so it can be disconnected later.
        co_await deleting;
        if (!self) {
            co_return;
        }
        StatusStore().Write(connector_->Key(), std::nullopt);
        window_->Answer("disconnected");
    }

    UiContext& context_;
    QPointer<DialogWindow> window_;
    std::shared_ptr<IntegrationConnector> connector_;
    // Empty for a new connection and also when the key store could not be read. isNew_ tells the
    // two apart: in the second case disconnecting is offered, though the links are not.
    std::optional<IntegrationKeys> saved_;
    bool isNew_;
    std::vector<ConnectionDialog::Link> links_;
    // Its tokens go to suggestions and checks. One request stops them all and cannot be taken
    // back, so work started after Stop begins already stopped.
    std::stop_source stop_;
    QVBoxLayout* content_ = nullptr;
    QWidget* resultArea_ = nullptr;
    UButton* check_ = nullptr;
    UButton* save_ = nullptr;
    // The editors belong to their Qt parents; the map finds them by field key. The constructor
    // puts a field either here or in choices_.
    std::map<std::string, UField*> fields_;
    std::map<std::string, std::string> choices_;
    int version_ = 0;
    // Set together with checkedKeys_ when a check succeeds, and reset together with it in Clear.
    std::optional<IntegrationAccount> account_;
    std::optional<IntegrationKeys> checkedKeys_;
};

// The stored keys of a connection; a store that cannot give them is told and none is returned.
QCoro::Task<std::optional<IntegrationKeys>> LoadSaved(UiContext& context, QWidget* owner, std::string key)
{
    // co_await is not allowed inside a catch handler, so the text is kept here and the message
    // shown after the try block.
    std::optional<std::string> failure;
    try {
        QFuture<std::optional<IntegrationKeys>> loading = OnWorker([key] { return IntegrationSecrets::Load(key); });
        co_return co_await loading;
    } catch (const IntegrationProblem& problem) {
        failure = problem.what();
    } catch (const Orvane::Platform::ProtectionError& problem) {
        failure = problem.what();
    }
    co_await Dialogs::Message(context, owner, *failure, std::nullopt, "Понятно");
    co_return std::nullopt;
}

}

QCoro::Task<> ConnectionDialog::Connect(
    UiContext& context, QWidget* owner, std::shared_ptr<IntegrationConnector> connector, std::vector<Link> links)
{
    const std::string key = connector->Key();
    // The status file decides, not the key store: keys without a status entry are treated as a new
    // connection and are not loaded.
    const bool isNew = !StatusStore().Read().contains(key);
    std::optional<IntegrationKeys> saved;
    if (!isNew) {
        QCoro::Task<std::optional<IntegrationKeys>> loading = LoadSaved(context, owner, key);
        saved = co_await std::move(loading);
    }
    // Needs the connector, so it is built before the connector is moved into the form.
    const std::string title = isNew ? "Подключить магазин" : "Подключение — " + connector->Title();
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, WindowId, title, 640, 520);
    Dialogs::CloseOnly(*window);
    window->setMaximumHeight(720);
    auto* form = new ConnectionForm(context, *window, std::move(connector), std::move(saved), isNew, std::move(links));
    // finished comes when the dialog closes, so running work is told to stop without waiting for
    // the form's destructor.
    QObject::connect(window.get(), &QDialog::finished, form, [form] { form->Stop(); });
    // Runs on beside the dialog; the form stops it when the window closes.
    ExceptionFence::Guard(context, window.get(), form->Suggest());
    // Gives the window away, and the form with it, so neither may be used here afterwards.
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
