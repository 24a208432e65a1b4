// The main window with the data panel over real table files in the test's folder and the profile's
// own library: CSV files, workbooks of several sheets, a label whose texts use column fields, and
// the connect dialog opened as the user opens it.
#pragma once

#include "../mainwindow/ShellFixture.h"

#include "XlsxTestWorkbooks.h"
#include "core/json/Json.h"
#include "data/library/DataLibrary.h"
#include "datapanel/DataPanel.h"
#include "datapanel/DataStatus.h"
#include "datapanel/TableConnect.h"
#include "documents/values/ManagedStore.h"
#include "support/EditorLabels.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;

class DataPanelFixture : public ShellFixture {
protected:
    using Rows = std::vector<std::vector<std::string>>;

    // A sheet's rows as inline-string cells, a formula without a value where a cell is "=…".
    static std::string SheetRows(const Rows& rows)
    {
        std::string xml;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::string n = std::to_string(r + 1);
            xml += "<row r=\"" + n + "\">";
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const std::string at = std::string(1, static_cast<char>('A' + c)) + n;
                const std::string& cell = rows[r][c];
                xml += cell.starts_with("=") ? "<c r=\"" + at + "\"><f>" + cell.substr(1) + "</f></c>"
                                             : "<c r=\"" + at + "\" t=\"inlineStr\"><is><t>" + cell + "</t></is></c>";
            }
            xml += "</row>";
        }
        return xml;
    }

    // A workbook of these sheets (Лист1, Лист2 …) in the test's folder; a sheet given as "broken"
    // is one the reader refuses.
    std::string Workbook(const std::string& name, const std::vector<std::optional<Rows>>& sheets) const
    {
        std::vector<std::string> xml;
        for (const std::optional<Rows>& sheet : sheets) {
            xml.push_back(sheet ? SheetRows(*sheet) : "<row r=\"0\"><c r=\"A0\" t=\"inlineStr\"><is><t>x</t></is></c></row>");
        }
        return XlsxTestWorkbooks::Save(files, XlsxTestWorkbooks::Workbook(xml), name);
    }

    std::string Csv(const std::string& name, const std::string& text) const { return files.Write(name, text); }

    static Rows Goods(int count, const std::string& prefix = "A-")
    {
        Rows rows {{"Артикул", "Название", "Штрихкод"}};
        for (int i = 1; i <= count; ++i) {
            rows.push_back({prefix + std::to_string(i), "Товар " + std::to_string(i), "460000000000" + std::to_string(i % 10)});
        }
        return rows;
    }

    // A label whose two texts show the column fields Название and Артикул; the first text's frame
    // is wide, the second's narrow.
    static Json BoundLabel()
    {
        Json label = TestSupport::Label(58, 40,
            {TestSupport::Text(1, 2, 2, 50, 10, "{Название}"), TestSupport::Text(2, 2, 20, 6, 5, "{Артикул}")});
        label["variables"] = Json::array({
            {{"id", "55555555-5555-4555-8555-555555555555"}, {"name", "Название"}, {"kind", "column"},
                {"column", "Название"}, {"sample", "Молоко"}},
            {{"id", "66666666-6666-4666-8666-666666666666"}, {"name", "Артикул"}, {"kind", "column"},
                {"column", "Артикул"}, {"sample", "A-0"}},
        });
        return label;
    }

    static std::string LabelId(TamselShell& shell) { return shell.Author().Document()->DocumentID().value_or(""); }

    // The connect dialog for the given file, open; the task ends when it has closed.
    static QCoro::Task<std::optional<std::string>> StartConnect(TamselShell& shell, const std::string& path,
        std::optional<std::string> source = std::nullopt, std::optional<std::string> name = std::nullopt)
    {
        return shell.Data().Connect().ConnectTable(true, path, std::move(source), std::move(name));
    }

    // The failure's text of a task that fails; QCoro's waitFor never returns from one that does.
    template <typename T> static std::string FailureOf(QCoro::Task<T> task)
    {
        const auto ending = [](QCoro::Task<T> running) -> QCoro::Task<std::string> {
            try {
                co_await std::move(running);
            } catch (const std::exception& failure) {
                co_return failure.what();
            }
            co_return std::string();
        };
        return QCoro::waitFor(ending(std::move(task)));
    }

    // The first descendant of that class: these classes have no meta-object of their own, so
    // findChild would take any widget for them.
    template <typename Control> static Control* Descendant(const QWidget& widget)
    {
        for (QWidget* child : widget.findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<Control*>(child)) {
                return found;
            }
        }
        return nullptr;
    }
    // The bind menu opened from its "+", with its first rows made.
    static QMenu* OpenedBindMenu(QWidget& add)
    {
        QMenu* menu = nullptr;
        if (!QTest::qWaitFor([&] { return (menu = add.findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000)) {
            return nullptr;
        }
        auto* panel = Descendant<Tamsel::RecycledRowsPanel>(*menu);
        return QTest::qWaitFor([&] { return panel != nullptr && panel->CreatedCount() > 0; }, 2000) ? menu : nullptr;
    }
    // The bind menu's made rows as shown: a divider as "-", a group's heading, then the entry.
    static QStringList BindMenuShown(QMenu& menu)
    {
        QStringList shown;
        const auto* panel = Descendant<Tamsel::RecycledRowsPanel>(menu);
        for (std::size_t index = 0; index < panel->Keys().size(); ++index) {
            const QWidget* row = panel->Row(index);
            for (int part = 0; row != nullptr && part < row->layout()->count(); ++part) {
                QWidget* piece = row->layout()->itemAt(part)->widget();
                if (auto* heading = dynamic_cast<Tamsel::TruncatingText*>(piece)) {
                    shown << heading->Text();
                } else if (auto* entry = Descendant<Tamsel::TruncatingText>(*piece)) {
                    shown << entry->Text();
                } else {
                    shown << QStringLiteral("-");
                }
            }
        }
        return shown;
    }
    // Clicks the made row of the bind menu that shows the text.
    static void ChooseBound(QMenu& menu, const QString& text)
    {
        for (auto* button : menu.findChildren<Tamsel::UButton*>()) {
            const auto* entry = Descendant<Tamsel::TruncatingText>(*button->parentWidget());
            if (entry != nullptr && entry->Text() == text && button->isVisible()) {
                Click(button);
                Settle();
                return;
            }
        }
        ADD_FAILURE() << "no row " << text.toStdString();
    }

    static Tamsel::UButton* DialogButton(TamselShell& shell, const std::string& id)
    {
        QWidget* dialog = shell.Context().VisibleWindow("data-connect");
        return dialog == nullptr ? nullptr : DialogTestSupport::DialogFixture::Button(*dialog, id);
    }
    static QWidget* DialogElement(TamselShell& shell, const std::string& id)
    {
        QWidget* dialog = shell.Context().VisibleWindow("data-connect");
        return dialog == nullptr ? nullptr : dialog->findChild<QWidget*>(QString::fromStdString(id));
    }
    static QString DialogText(TamselShell& shell, const std::string& id)
    {
        QWidget* dialog = shell.Context().VisibleWindow("data-connect");
        return dialog == nullptr ? QString() : DialogTestSupport::DialogFixture::Text(*dialog, id);
    }
    // Picks the sheet from the sheet button's menu with a real click.
    static void PickSheet(TamselShell& shell, const std::string& sheet)
    {
        SCOPED_TRACE(sheet);
        Settle();
        // A press on the button just after its last menu closed counts as the press that closed it.
        QTest::qWait(300);
        // Held weakly: a fault that made the dialog's top again would delete it under the test.
        const QPointer<Tamsel::UButton> button = DialogButton(shell, "data-connect.sheet");
        ASSERT_FALSE(button.isNull());
        ASSERT_TRUE(QTest::qWaitFor([&] { return button && button->isVisible() && button->isEnabled() && button->width() > 0; }, 2000));
        Click(button);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return button && (menu = button->findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000))
            << "the sheet menu stays open on its button";
        QAction* item = menu->findChild<QAction*>(QString::fromStdString("data-connect.sheet.menu." + sheet));
        ASSERT_NE(item, nullptr) << sheet;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        Settle();
    }

    // The entries of the profile's library as stored on disk.
    std::vector<Json> StoredEntries() const
    {
        Tamsel::DataLibrary library(profile.Path());
        return Tamsel::ManagedStore::SnapshotRows(library.Store().Current());
    }
    std::vector<std::string> StoredColumns(const Json& entry) const
    {
        Tamsel::DataLibrary library(profile.Path());
        return library.Read(entry).Columns();
    }
};

}
