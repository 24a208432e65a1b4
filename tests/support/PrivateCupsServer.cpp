// A private cupsd in a temporary folder for tests: its own socket, queues and spool, never the
// system's CUPS. CUPS_SERVER points the test process (and the CUPS tools it runs) at it.
#include "support/PrivateCupsServer.h"
#include "support/Files.h"

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto StartDeadline = std::chrono::seconds(20);
constexpr auto StopDeadline = std::chrono::seconds(10);
constexpr auto JobDeadline = std::chrono::seconds(30);
constexpr auto PollStep = std::chrono::milliseconds(10);

constexpr const char* Daemon = "/usr/sbin/cupsd";
constexpr const char* ToolFolder = "/usr/sbin/";

void WriteFile(const std::string& file, const std::string& content)
{
    std::ofstream(file, std::ios::binary) << content;
}

// Starts the program with its output in `output`; returns its pid.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output)
{
    // The pointers borrow the strings of arguments, which stay alive until the spawn has returned.
    // The first must be a full path, because posix_spawn does not search PATH.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after standard output is opened, so that errors go to the same file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    // posix_spawn returns the error number itself and does not report through errno.
    const int failure = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(failure));
    }
    return pid;
}

// Only tries to connect and sends no request; a refused connection or a socket file not there yet
// both count as no answer.
bool Answers(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is left free, so the path stays null-terminated.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}

std::unique_ptr<PrivateCupsServer> PrivateCupsServer::Start(std::string& whyNot)
{
    if (!fs::exists(Daemon) || !fs::exists(std::string(ToolFolder) + "lpadmin")) {
        whyNot = "cupsd or lpadmin is not installed";
        return nullptr;
    }
    if (geteuid() != 0) {
        whyNot = "the private cupsd runs only as root (it refuses to run jobs as root and switches to lp)";
        return nullptr;
    }

    std::string folder = (fs::temp_directory_path() / "zq-cups-XXXXXX").string();
    // Replaces the X characters in place, so folder holds the real name afterwards.
    if (mkdtemp(folder.data()) == nullptr) {
        whyNot = "mkdtemp failed";
        return nullptr;
    }
    for (const char* sub : {"spool", "cache", "log", "state", "conf"}) {
        fs::create_directories(folder + "/" + sub);
    }
    WriteFile(folder + "/conf/cupsd.conf",
        "Listen " + folder + "/cups.sock\n"
        "LogLevel warn\n"
        "<Location />\n"
        "  Order allow,deny\n"
        "  Allow all\n"
        "</Location>\n");
    // Every path points into the temporary folder, which keeps the spool, state and logs apart
    // from the system's. FileDevice is needed for the file: queues of AddFileQueue.
    WriteFile(folder + "/conf/cups-files.conf",
        "RequestRoot " + folder + "/spool\n"
        "CacheDir " + folder + "/cache\n"
        "StateDir " + folder + "/state\n"
        "ServerRoot " + folder + "/conf\n"
        "ErrorLog " + folder + "/log/error_log\n"
        "AccessLog " + folder + "/log/access_log\n"
        "PageLog " + folder + "/log/page_log\n"
        "TempDir " + folder + "/spool\n"
        "Sandboxing Relaxed\n"
        "User lp\n"
        "Group lp\n"
        "FileDevice Yes\n");
    // mkdtemp opens the folder to its owner alone, here root, but jobs run as lp and must get in.
    // This comes after the configuration files are written so that it covers them as well.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    }
    // The iterator above visits what is in the folder, not the folder itself.
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);

    // Before the first libcups call of the process, and inherited by every tool we start.
    const std::string socketPath = folder + "/cups.sock";
    setenv("CUPS_SERVER", socketPath.c_str(), 1);
    // Either variable would name a default destination in place of the one set on this server.
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    // Drops a server name set earlier in the process, so that libcups takes the one from
    // CUPS_SERVER.
    cupsSetServer(nullptr);

    // With -f cupsd stays in the foreground, so the pid is the daemon's own and can be waited for
    // and signalled.
    const pid_t pid = Spawn({Daemon, "-f", "-c", folder + "/conf/cupsd.conf", "-s", folder + "/conf/cups-files.conf"}, folder + "/log/cupsd.out");
    // Owned from here on, so a failed start also removes the folder on return; the logs are
    // therefore read into whyNot before that.
    std::unique_ptr<PrivateCupsServer> server(new PrivateCupsServer(folder, pid));
    if (!server->WaitUntilAnswering()) {
        whyNot = "the private cupsd did not answer: " + TestSupport::ReadFileOrEmpty(folder + "/log/cupsd.out") + TestSupport::ReadFileOrEmpty(folder + "/log/error_log");
        return nullptr;
    }
    return server;
}

// socket_ is built from folder_, not from the moved-from parameter, and relies on folder_ being
// declared first.
PrivateCupsServer::PrivateCupsServer(std::string folder, pid_t pid)
    : folder_(std::move(folder)), socket_(folder_ + "/cups.sock"), pid_(pid)
{
}

// Asks cupsd to end, and kills it if it still runs after StopDeadline. The folder goes only after
// that, so the daemon no longer writes into it.
PrivateCupsServer::~PrivateCupsServer()
{
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + StopDeadline;
    // 0 means the child is still running; any other result ends the wait.
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(PollStep);
    }
    // The overload with an error code does not throw on a failed removal, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

bool PrivateCupsServer::WaitUntilAnswering() const
{
    const auto deadline = Clock::now() + StartDeadline;
    while (Clock::now() < deadline) {
        // A cupsd that has already ended, for example over its configuration, fails the start at
        // once instead of after 20 seconds.
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            return false;
        }
        if (Answers(socket_)) {
            return true;
        }
        std::this_thread::sleep_for(PollStep);
    }
    return false;
}

void PrivateCupsServer::Run(const std::string& tool, std::vector<std::string> arguments) const
{
    // The server option goes in front of the tool's own arguments: AddQueue runs /usr/sbin/lpadmin
    // -h, the socket, then -p and the rest.
    arguments.insert(arguments.begin(), {std::string(ToolFolder) + tool, "-h", socket_});
    // One file for each tool, truncated at every run, so an error message quotes only the latest
    // output.
    const std::string output = folder_ + "/log/" + tool + ".out";
    const pid_t pid = Spawn(arguments, output);
    int status = 0;
    // A signal can interrupt the wait; without the retry status would stay 0 and read as success.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A tool ended by a signal counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(tool + " failed: " + TestSupport::ReadFileOrEmpty(output));
    }
}

void PrivateCupsServer::AddQueue(const std::string& name, const std::string& deviceUri) const
{
    // The place of -E matters: after -p it enables the queue and accepts jobs, before it lpadmin
    // would take it as a demand for encryption.
    Run("lpadmin", {"-p", name, "-E", "-v", deviceUri, "-m", "raw"});
}

// For application/pdf the line reads *cupsFilter2: "application/pdf application/pdf 0 -".
std::string PrivateCupsServer::Ppd::PassThrough(const std::string& format)
{
    // cupsd drops the filter "-" from a job's chain; with the format as its own destination nothing
    // converts, and the spooled document reaches the backend as it came.
    return "*cupsFilter2: \"" + format + " " + format + " 0 -\"";
}

// Puts the fields into the text unescaped, so they must hold no double quote or line break. An
// empty DefaultResolution or ImageableArea leaves its lines out altogether.
std::string PrivateCupsServer::Ppd::Text() const
{
    std::string text =
        "*PPD-Adobe: \"4.3\"\n"
        "*FormatVersion: \"4.3\"\n"
        "*FileVersion: \"1.0\"\n"
        "*LanguageVersion: English\n"
        "*LanguageEncoding: ISOLatin1\n"
        "*PCFileName: \"PASS.PPD\"\n"
        "*Manufacturer: \"Test\"\n"
        "*Product: \"(Pass-through)\"\n"
        "*ModelName: \"" + ModelName + "\"\n"
        "*ShortNickName: \"Pass-through\"\n"
        "*NickName: \"" + NickName + "\"\n"
        "*PSVersion: \"(3010.000) 0\"\n"
        "*LanguageLevel: \"3\"\n"
        "*ColorDevice: False\n"
        "*DefaultColorSpace: Gray\n"
        "*FileSystem: False\n"
        "*Throughput: \"1\"\n"
        "*LandscapeOrientation: Plus90\n"
        "*TTRasterizer: Type42\n"
        // Else the socket backend asks the device for its supply levels over SNMP and waits seconds
        // for an answer that a test listener never gives.
        "*cupsSNMPSupplies: False\n";
    for (const std::string& filter : Filters) {
        text += filter + "\n";
    }
    if (!DefaultResolution.empty()) {
        text += "*DefaultResolution: " + DefaultResolution + "\n";
    }
    text +=
        "*OpenUI *PageSize: PickOne\n"
        "*DefaultPageSize: " + PageSize + "\n"
        "*PageSize " + PageSize + ": \"\"\n"
        "*CloseUI: *PageSize\n";
    if (!ImageableArea.empty()) {
        text += "*DefaultImageableArea: " + PageSize + "\n*ImageableArea " + PageSize + ": \"" + ImageableArea + "\"\n";
    }
    text += "*DefaultPaperDimension: " + PageSize + "\n*PaperDimension " + PageSize + ": \"" + PaperDimension + "\"\n";
    return text;
}

void PrivateCupsServer::AddPpdQueue(const std::string& name, const std::string& deviceUri, const Ppd& ppd) const
{
    const std::string file = folder_ + "/" + name + ".ppd";
    // The file is closed when WriteFile returns, so lpadmin reads it whole. A second queue of the
    // same name overwrites it.
    WriteFile(file, ppd.Text());
    Run("lpadmin", {"-p", name, "-E", "-v", deviceUri, "-P", file});
}

void PrivateCupsServer::AddFileQueue(const std::string& name, const std::string& file) const
{
    // CUPS's own gziptoany copies its input unchanged (it only unpacks gzip, which no label job is).
    Ppd ppd;
    ppd.Filters = {"*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\""};
    AddPpdQueue(name, "file://" + file, ppd);
}

// The queue still accepts jobs while stopped; they wait until StartQueue.
void PrivateCupsServer::StopQueue(const std::string& name) const
{
    Run("cupsdisable", {name});
}

void PrivateCupsServer::StartQueue(const std::string& name) const
{
    Run("cupsenable", {name});
}

// Refuses new jobs only; those already in the queue are still processed.
void PrivateCupsServer::RejectJobs(const std::string& name) const
{
    Run("cupsreject", {name});
}

void PrivateCupsServer::RemoveQueue(const std::string& name) const
{
    Run("lpadmin", {"-x", name});
}

void PrivateCupsServer::SetDefault(const std::string& name) const
{
    Run("lpadmin", {"-d", name});
}

// Being static, it has no socket of its own and asks the default server, which Start has pointed
// at this cupsd. Counts the jobs of all users; a failed request gives libcups' -1, not 0.
int PrivateCupsServer::Jobs(const std::string& queue, bool everStarted)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(
        CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, everStarted ? CUPS_WHICHJOBS_ALL : CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

PrivateCupsServer::Job PrivateCupsServer::FindJob(int jobId) const
{
    // Connects to this object's socket by name, with a limit of 30 seconds, and so does not depend
    // on CUPS_SERVER.
    http_t* http = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
    if (http == nullptr) {
        throw std::runtime_error("the private cupsd does not answer");
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request, so only the response is left to delete.
    ipp_t* response = cupsDoRequest(http, request, "/jobs/");
    Job job;
    // The last of the successful status codes, so every success passes and an unknown job leaves
    // the defaults.
    if (response != nullptr && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t* name = ippFindAttribute(response, "job-name", IPP_TAG_ZERO)) {
            // Copied into the string here, because the text belongs to the response deleted below.
            job.Name = ippGetString(name, 0, nullptr);
        }
        if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
            job.State = ippGetInteger(state, 0);
        }
        if (ipp_attribute_t* copies = ippFindAttribute(response, "copies", IPP_TAG_INTEGER)) {
            job.Copies = ippGetInteger(copies, 0);
        }
    }
    ippDelete(response);
    httpClose(http);
    return job;
}

PrivateCupsServer::Job PrivateCupsServer::WaitUntilFinished(int jobId) const
{
    const auto deadline = Clock::now() + JobDeadline;
    for (;;) {
        const Job job = FindJob(jobId);
        // Cancelled is 7, and aborted and completed come after it, so one comparison covers all
        // final states. At the deadline the job is returned as last seen, so callers must check
        // State; an unknown job stays at 0 and takes the full 30 seconds.
        if (job.State >= IPP_JSTATE_CANCELED || Clock::now() > deadline) {
            return job;
        }
        std::this_thread::sleep_for(PollStep);
    }
}
