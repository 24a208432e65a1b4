// The main window's Google tables refreshed through the program's own library and download, from a
// local HTTPS stand-in answering as a sheet's CSV export: a new table is stored in the profile, each
// refusal leaves its text on the table and the table stored before; opening a label reads its Google
// tables again.
#include "ShellFixture.h"

#include "appcore/googlesheets/GoogleSheets.h"
#include "core/json/Json.h"
#include "data/TableData.h"
#include "data/TableReader.h"
#include "data/library/DataLibrary.h"
#include "sources/LabelSources.h"

#include "support/AnswerGate.h"
#include "support/HttpsStandIn.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Orvane::Core::Json;

// The header row gives the two column names that tell a refreshed table from the stored one, which
// has a single column.
const std::string SheetCsv = "Артикул,Цена\nA-1,10\n";
// 20 × 1024 × 1024 = 20,971,520 bytes, the "20 МБ" of the refusal text. The oversized answer
// announces one byte more, so it lies just past the limit.
constexpr std::size_t SheetExportLimit = 20'971'520;

// The routes are registered before the server starts, and the download is configured after it,
// because the port is known only then.
class ShellGoogleRefreshTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        server_.Routes().Get("/spreadsheets/d/sheetok12345/export", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(SheetCsv, "text/csv");
        });
        server_.Routes().Get("/spreadsheets/d/forbidden123/export", [](const httplib::Request&, httplib::Response& response) {
            response.status = 403;
            response.set_content("<html><body>Вам нужен доступ</body></html>", "text/html");
        });
        server_.Routes().Get("/spreadsheets/d/notfound1234/export", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<html><body>Not Found</body></html>", "text/html");
        });
        server_.Routes().Get("/spreadsheets/d/toolarge1234/export", [](const httplib::Request&, httplib::Response& response) {
            // The announced length is 20,971,521 bytes, and the body is made on request in blocks
            // of up to 65,536 bytes: 320 full blocks and one last byte. The whole body is thus not
            // held in memory, and a false from the write, when the client has hung up, ends the
            // transfer.
            response.set_content_provider(
                SheetExportLimit + 1, "text/csv", [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                    const std::string block(std::min<std::size_t>(length, 65'536), 'a');
                    return sink.write(block.data(), block.size());
                });
        });
        // The handler blocks before it returns, and the server sends nothing until it does. The
        // client therefore sees an accepted request with no headers, which runs into the
        // one-second headers deadline.
        server_.Routes().Get("/spreadsheets/d/hangingsheet/export", [this](const httplib::Request&, httplib::Response& response) {
            gate_.Wait();
            response.set_content(SheetCsv, "text/csv");
        });
        server_.Start();
        const std::string port = std::to_string(server_.Port());
        Tamsel::GoogleSheets::Configure({.DocumentHost = "localhost",
            .UserContentSuffix = ".sheets-content.test",
            .Port = server_.Port(),
            .CertificateAuthorities = server_.AuthorityFile(),
            .Resolve = {"localhost:" + port + ":127.0.0.1"},
            .HeadersDeadline = 1s,
            .Deadline = 2s});
    }

    void TearDown() override
    {
        // The configuration belongs to no object of the test, so it would outlast the fixture.
        // Default values are put back before the base class tears down, and the next test does not
        // inherit a stopped server's port.
        Tamsel::GoogleSheets::Configure({});
        ShellFixture::TearDown();
    }

    // This is the address a user would copy from the browser, ending in "/edit", while the routes
    // answer under "/export". A refresh has to derive the second from the first.
    static std::string Link(const std::string& sheet) { return "https://localhost/spreadsheets/d/" + sheet + "/edit"; }

    // A table stored in the profile's library as one read from the sheet before; its id.
    std::string StoreSheet(const std::string& sheet) const
    {
        Tamsel::DataLibrary library(profile.Path());
        const std::string csv = "Старый столбец\nпрежнее\n";
        const Tamsel::TableData table
            = Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(csv.data()), csv.size()));
        return library.Put(table, Link(sheet), "Таблица " + sheet)["id"].get<std::string>();
    }

    // The columns of the table the profile's library holds now under the id.
    std::vector<std::string> StoredColumns(const std::string& id) const
    {
        // A library of its own is opened on each call, so the answer comes from the profile folder
        // and not from what the shell holds in memory.
        Tamsel::DataLibrary library(profile.Path());
        for (const Json& entry : Tamsel::ManagedStore::SnapshotRows(library.Store().Current())) {
            if (entry["id"] == id) {
                return library.Read(entry).Columns();
            }
        }
        // An id that is not listed gives an empty list. The tests compare with non-empty lists, so
        // a lost table fails them too.
        return {};
    }

    // Members are destroyed in reverse order of declaration: the gate goes first, then the server.
    // Swapping the two could leave the server waiting for a handler that still stands at the gate.
    HttpsStandIn server_;
    // Opened before the server stops, so that the hanging answer lets go.
    AnswerGate gate_;
};

TEST_F(ShellGoogleRefreshTest, ARefreshStoresTheSheetAndEachRefusalKeepsThePreviousTableWithItsText)
{
    const std::string ok = StoreSheet("sheetok12345");
    struct Refusal {
        std::string sheet;
        std::string problem;
    };
    // The sheet names match the routes of SetUp. The texts are the opening part of the message;
    // the sentence with the time follows them in the check below.
    const std::vector<Refusal> refusals = {
        {"forbidden123", "Нет доступа к таблице."},
        {"notfound1234", "Таблица или лист по ссылке не найдены."},
        {"toolarge1234", "Таблица больше 20 МБ."},
        // No headers within the injected deadline.
        {"hangingsheet", "Нет доступа к Google Таблице без интернета — подключитесь к сети и повторите загрузку."},
    };
    std::vector<std::string> refusedIds;
    for (const Refusal& refusal : refusals) {
        refusedIds.push_back(StoreSheet(refusal.sheet));
    }
    const auto shell = Shell();
    Tamsel::LabelSources& sources = shell->Sources();
    EXPECT_EQ(sources.GoogleLink(ok), Link("sheetok12345"));

    // Waiting here runs the event loop until the refresh is finished, so the checks after it see
    // the final state.
    QCoro::waitFor(sources.RefreshGoogle(ok));
    EXPECT_EQ(StoredColumns(ok), (std::vector<std::string> {"Артикул", "Цена"}));
    EXPECT_TRUE(sources.LiveTime(ok));
    EXPECT_FALSE(sources.TableProblems().contains(ok));

    for (std::size_t i = 0; i < refusals.size(); ++i) {
        const std::string& id = refusedIds[i];
        // Stamped as shown from an earlier reading, so that the text says since when.
        sources.SetLive(id, std::nullopt, true);
        QCoro::waitFor(sources.RefreshGoogle(id));
        const std::string problem = sources.TableProblems()[id];
        // For the oversized sheet the text must begin "Таблица больше 20 МБ. Показаны данные от ".
        // The time behind it depends on the moment of the run and is left out of the comparison. A
        // refusal does not throw out of the refresh; it is found among the table problems.
        EXPECT_TRUE(problem.starts_with(refusals[i].problem + " Показаны данные от "))
            << refusals[i].sheet << ": " << problem;
        EXPECT_EQ(StoredColumns(id), (std::vector<std::string> {"Старый столбец"})) << refusals[i].sheet;
    }
}

TEST_F(ShellGoogleRefreshTest, OpeningALabelReadsItsGoogleTablesAgain)
{
    const std::string id = StoreSheet("sheetok12345");
    const std::string path = LabelCopy();
    {
        const auto shell = Shell();
        QCoro::waitFor(shell->Documents().OpenLabel(path));
        Settle();
        // The table is tied to the label by the document's ID. The shell is destroyed right after,
        // so the second one can know of the tie only from what was left on disk.
        shell->Sources().SetZiverSources(shell->Author().Document()->DocumentID().value_or(""), id, {}, {});
    }
    // The first shell opened the label before the table was tied to it and read nothing. New
    // columns later on must therefore come from the second opening.
    ASSERT_EQ(StoredColumns(id), (std::vector<std::string> {"Старый столбец"}));

    const auto shell = Shell();
    QCoro::waitFor(shell->Documents().OpenLabel(path));
    // The reading may still be running when the opening is done. The loop gives it up to 200 × 25
    // ms = 5 s and ends as soon as the table has a live time.
    for (int waited = 0; waited < 200 && !shell->Sources().LiveTime(id); ++waited) {
        QTest::qWait(25);
    }
    EXPECT_TRUE(shell->Sources().LiveTime(id));
    EXPECT_EQ(StoredColumns(id), (std::vector<std::string> {"Артикул", "Цена"}));
}

}
