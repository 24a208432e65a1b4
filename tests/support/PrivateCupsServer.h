// A private cupsd in a temporary folder for tests: its own socket, queues and spool, never the
// system's CUPS. CUPS_SERVER points the test process (and the CUPS tools it runs) at it.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class PrivateCupsServer {
public:
    // A job as the server records it.
    struct Job {
        std::string Name;
        int State = 0; // IPP job-state: 3 pending … 7 cancelled, 8 aborted, 9 completed
        int Copies = 0; // 0 when the job names none
    };

    // A PPD of a driver that runs no program of its own beyond its filter lines, with one paper,
    // the default. Lengths in points, as PPDs give them.
    struct Ppd {
        // The driver's names, as a vendor's PPD gives them.
        std::string ModelName = "Pass-through";
        std::string NickName = "Pass-through";
        // Whole *cupsFilter or *cupsFilter2 lines.
        std::vector<std::string> Filters;
        // The *DefaultResolution value ("203dpi"); none when empty.
        std::string DefaultResolution;
        // The one paper's name and size.
        std::string PageSize = "Label";
        std::string PaperDimension = "100 100";
        // Left, bottom, right and top of the printable box; none when empty.
        std::string ImageableArea = "0 0 100 100";

        // The filter line that hands documents of the format to the device unchanged.
        static std::string PassThrough(const std::string& format);
        std::string Text() const;
    };

    // Starts cupsd and waits until its socket answers; nothing, with the reason in whyNot, when
    // cupsd cannot run here (missing, or not run as root, which cupsd needs to run jobs as lp).
    static std::unique_ptr<PrivateCupsServer> Start(std::string& whyNot);

    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;
    // Stops cupsd by its pid and removes the folder. CUPS_SERVER keeps naming the dead socket, so
    // that nothing later in the process reaches the system's CUPS by accident.
    ~PrivateCupsServer();

    const std::string& Folder() const { return folder_; }
    const std::string& Socket() const { return socket_; }

    // A raw queue, enabled and accepting jobs.
    void AddQueue(const std::string& name, const std::string& deviceUri) const;
    // A queue that writes its jobs into the file, through a pass-through driver: a raw queue on a
    // file: device completes its jobs without writing a byte (CUPS runs no backend for file:, and a
    // raw queue no filter that would copy).
    void AddFileQueue(const std::string& name, const std::string& file) const;
    // A queue on the device with the PPD as its driver, enabled and accepting jobs.
    void AddPpdQueue(const std::string& name, const std::string& deviceUri, const Ppd& ppd) const;
    void StopQueue(const std::string& name) const;
    void StartQueue(const std::string& name) const;
    void RejectJobs(const std::string& name) const;
    void RemoveQueue(const std::string& name) const;
    void SetDefault(const std::string& name) const;

    // The jobs of the queue the server has not finished; with `everStarted`, also those it finished.
    static int Jobs(const std::string& queue, bool everStarted = false);

    // Asks the server for a job's name and state; State 0 when it does not know the job.
    Job FindJob(int jobId) const;
    // Polls until the job reaches one of the final states (7, 8, 9) or the deadline passes.
    Job WaitUntilFinished(int jobId) const;

private:
    PrivateCupsServer(std::string folder, pid_t pid);

    // Runs a CUPS tool against this server; throws with its output when it fails.
    void Run(const std::string& tool, std::vector<std::string> arguments) const;
    bool WaitUntilAnswering() const;

    std::string folder_;
    std::string socket_;
    pid_t pid_;
};
