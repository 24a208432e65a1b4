// The code check program on a code file as real ones come: a byte-order mark, Windows line ends, an empty line.
#include "platform/processes/ProgramRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(HonestCodeCheck, PrintsEachLinesCodeAndKeyOrItsReason)
{
    TempFolder folder;
    const std::string file = folder.Path("codes.txt");
    const std::string gs = "\x1D";
    const std::string unordered = "0104607004650642" "215GjdOJ+X1aDtr" + gs + "93Ab1c" + gs + "8005000123";
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" "]d2" "0104607004650642" "215GjdOJ+X1aDtr" + gs + "93Ab1c\r\n"
                                          << "04607004650642ABC1234xyz-+9=!\n"
                                          << "\n"
                                          << "0104607004650642" "215GjdOJ+X1aDtr" "93Ab1c\n"
                                          << unordered + "\n";
    const auto run = [&file](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), std::string(ZQ_BIN_DIR) + "/honest_code_check");
        arguments.push_back(file);
        Orvane::Platform::ProgramRequest request;
        request.Arguments = arguments;
        request.CaptureOutput = true;
        const Orvane::Platform::ProgramResult result = Orvane::Platform::RunProgram(request);
        EXPECT_TRUE(result.Succeeded()) << result.Errors;
        return result.Output;
    };
    EXPECT_EQ(run({}),
        "1: 0104607004650642215GjdOJ+X1aDtr<GS>93Ab1c  ключ 04607004650642/5GjdOJ+X1aDtr\n"
        "2: 04607004650642ABC1234xyz-+9=!  ключ 04607004650642/ABC1234\n"
        "3: отказ: пустая строка\n"
        "4: отказ: потерян разделитель GS после серийного номера: (21) 5GjdOJ+X1aDtr и (93) Ab1c\n"
        "5: отказ: Неверный порядок частей кода маркировки\n");
    const std::string stored = run({"--stored"});
    EXPECT_NE(stored.find("5: 0104607004650642215GjdOJ+X1aDtr<GS>93Ab1c<GS>8005000123  ключ "), std::string::npos)
        << stored;
}

}
