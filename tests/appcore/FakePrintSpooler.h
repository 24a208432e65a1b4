// A print spooler in memory for the transport, catalog and system print tests: a scripted page
// device, scripted failures, a step that hangs until released, a record of every call, and the jobs
// it holds by their identities.
#pragma once

#include "platform/spooler/PrintSpooler.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FakePrintSpooler : public Orvane::Platform::PrintSpooler {
public:
    // The steps a test can make fail or hang. StartPage stands for the start of a document of any
    // format.
    enum class Step { Open, PageDevice, StartJob, StartPage, Write, EndPage, EndJob, FindJobs };

    struct Record {
        std::vector<std::string> calls;
        std::string written;
        int opened = 0;
    };

    std::vector<Orvane::Platform::SpoolerQueue> queues;
    std::string defaultName;
    // What every opened queue answers to PageDevice.
    Orvane::Platform::SpoolerPageDevice pageDevice;

    void Fail(Step step, bool failing = true)
    {
        std::lock_guard guard(lock_);
        failing_[step] = failing;
    }
    void Hang(Step step)
    {
        std::lock_guard guard(lock_);
        hanging_[step] = true;
    }
    void Release()
    {
        std::lock_guard guard(lock_);
        hanging_.clear();
        released_.notify_all();
    }
    // How DeleteJob answers for a job id; Deleted unless set.
    void AnswerDelete(int jobId, Orvane::Platform::JobDeletion outcome)
    {
        std::lock_guard guard(lock_);
        deletions_[jobId] = outcome;
    }
    Record Recorded() const
    {
        std::lock_guard guard(lock_);
        return record_;
    }
    // A job started with the identity: held unclosed by StartJob, pending once EndJob came, cancelled
    // by DeleteJob (unless its answer is scripted otherwise). Put adds a job or replaces the one of
    // its id, so that a test can give any state; ids below 41 keep clear of those StartJob gives.
    void Put(const std::string& identity, const Orvane::Platform::SpoolerJob& job)
    {
        std::lock_guard guard(lock_);
        jobs_[job.Id] = {identity, job};
    }
    std::vector<Orvane::Platform::SpoolerJob> Jobs(const std::string& identity) const;

    std::vector<Orvane::Platform::SpoolerQueue> Queues() override { return queues; }
    std::string DefaultName() override { return defaultName; }
    std::unique_ptr<Orvane::Platform::SpoolerPrinter> Open(const std::string& queue) override;

private:
    class Printer;

    // Records the call, waits while the step hangs, then throws when it fails.
    void Pass(Step step, const std::string& call);
    // Records a call that never fails.
    void Note(const std::string& call);
    Orvane::Platform::JobDeletion Delete(int jobId);
    void Write(const std::string& bytes);
    int NextJob(const std::string& identity);
    void Close(int jobId);
    Orvane::Platform::SpoolerPageDevice ScriptedPageDevice() const;

    mutable std::mutex lock_;
    std::condition_variable released_;
    std::map<Step, bool> failing_;
    std::map<Step, bool> hanging_;
    std::map<int, Orvane::Platform::JobDeletion> deletions_;
    struct HeldJob {
        std::string identity;
        Orvane::Platform::SpoolerJob job;
    };
    std::map<int, HeldJob> jobs_;
    Record record_;
    int nextJob_ = 40;
};
