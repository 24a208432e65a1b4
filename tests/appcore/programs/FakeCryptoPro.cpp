// Not a test: stands in for the CryptoPro tools "certmgr" and "csptest", told apart by the name it
// is started under. certmgr prints the listing file of ZQ_FAKE_LISTING and exits with ZQ_FAKE_EXIT.
// csptest acts by ZQ_FAKE_CSPTEST: "sign" (the default) writes the output file as "FAKE-SIGNED",
// the thumbprint, "attached" or "detached" and the input, one per line; "fail" and "license" write
// a provider error and exit 1; "silent" exits 0 and writes nothing; "hang" starts a child of its
// own (its pid into ZQ_FAKE_PIDS) and both sleep; "pin" reads a line from standard input and
// signs only when it is "1234". ZQ_FAKE_TRACE names a file that gets the input file's path and the
// modes of it and its folder.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Variable(const char* name, const char* fallback = "")
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

std::string After(const std::vector<std::string>& arguments, std::string_view flag)
{
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == flag) {
            return arguments[i + 1];
        }
    }
    return "";
}

bool Has(const std::vector<std::string>& arguments, std::string_view flag)
{
    for (const std::string& argument : arguments) {
        if (argument == flag) {
            return true;
        }
    }
    return false;
}

unsigned Mode(const std::string& path)
{
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 ? entry.st_mode & 0777U : 0;
}

int Certmgr()
{
    std::ifstream listing(Variable("ZQ_FAKE_LISTING"), std::ios::binary);
    std::cout << listing.rdbuf();
    return std::atoi(Variable("ZQ_FAKE_EXIT", "0").c_str());
}

int Sign(const std::vector<std::string>& arguments)
{
    const std::string input = After(arguments, "-in");
    std::ifstream in(input, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(After(arguments, "-out"), std::ios::binary);
    out << "FAKE-SIGNED\n" << After(arguments, "-my") << '\n' << (Has(arguments, "-detached") ? "detached" : "attached")
        << '\n' << data;
    return 0;
}

int Csptest(const std::vector<std::string>& arguments)
{
    const std::string input = After(arguments, "-in");
    if (const std::string trace = Variable("ZQ_FAKE_TRACE"); !trace.empty()) {
        std::ofstream(trace) << input << '\n'
                             << std::oct << Mode(input) << '\n'
                             << Mode(input.substr(0, input.rfind('/'))) << '\n';
    }
    const std::string mode = Variable("ZQ_FAKE_CSPTEST", "sign");
    if (mode == "fail") {
        std::cout << "Signing the message\n";
        std::cerr << "An error occurred in running the program.\nErrorCode: 0x8009200c\n";
        return 1;
    }
    if (mode == "license") {
        std::cout << "CSP: LiCeNsE iS eXpIrEd.\n";
        std::cerr << "ErrorCode: 0x80090030\n";
        return 1;
    }
    if (mode == "silent") {
        return 0;
    }
    if (mode == "hang") {
        const pid_t child = ::fork();
        if (child == 0) {
            ::sleep(60);
            _exit(0);
        }
        std::ofstream(Variable("ZQ_FAKE_PIDS")) << child << '\n';
        ::sleep(60);
        return 0;
    }
    if (mode == "pin") {
        std::string pin;
        std::getline(std::cin, pin);
        if (pin != "1234") {
            std::cerr << "Wrong PIN\n";
            return 2;
        }
    }
    return Sign(arguments);
}

}

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string_view name(argv[0]);
    const std::string_view tool = name.substr(name.rfind('/') + 1);
    if (tool == "certmgr") {
        return Certmgr();
    }
    if (tool == "csptest") {
        return Csptest(arguments);
    }
    std::cerr << "started as neither certmgr nor csptest\n";
    return 64;
}
