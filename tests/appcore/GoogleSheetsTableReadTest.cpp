// table_read's download command as a person runs it: a shared sheet fetched from the HTTPS stand-in
// and printed as the CSV reader reads it, and a refusal printed as the user would see it.
#include "support/HttpsStandIn.h"
#include "support/SpawnedProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What table_read printed for the link, after it ended with the exit code.
std::string TableReadOutput(const HttpsStandIn& server, const std::string& link, int exitCode)
{
    const TestSupport::ProgramRun run = TestSupport::RunToEnd({std::string(ZQ_BIN_DIR) + "/table_read", link,
        "--stand-in", std::to_string(server.Port()) + ":" + server.AuthorityFile()}, std::chrono::seconds(20));
    EXPECT_EQ(run.Status, exitCode);
    return run.Output;
}

TEST(GoogleSheetsTableRead, TheDownloadCommandPrintsTheSheetOrTheRefusal)
{
    HttpsStandIn server;
    const auto answer = [](const httplib::Request& request, httplib::Response& response) {
        if (request.get_param_value("gid") == "5") {
            response.status = 404;
            return;
        }
        response.set_content("Артикул,Цена\nA-1,100\nA-2,250\n", "text/csv; charset=utf-8");
    };
    server.Routes().Get("/spreadsheets/d/1AbC-d_EfGhIjK/export", answer);
    server.Start();

    EXPECT_EQ(TableReadOutput(server, "https://localhost/spreadsheets/d/1AbC-d_EfGhIjK/edit#gid=0", 0),
        "Столбцы (2): Артикул | Цена\n"
        "Строк: 2; формул без значения: 0; ячеек с ошибкой: 0\n"
        "  [2] A-1 | 100\n"
        "  [3] A-2 | 250\n"
        "Параметры: вид «csv», часть нет, лист нет, кодировка «utf8», разделитель «comma», заголовок да, первая строка 1\n");
    EXPECT_EQ(TableReadOutput(server, "https://localhost/spreadsheets/d/1AbC-d_EfGhIjK/edit#gid=5", 1),
        "Отказ: Таблица или лист по ссылке не найдены. Скопируйте ссылку заново, открыв нужный лист\n");
}

}
