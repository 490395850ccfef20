// A one-node Slurm cluster on this machine for one test: a munge daemon with a key and a
// socket of its own, a generated slurm.conf on free ports with state and spool in a
// temporary directory, and slurmctld and slurmd in the foreground as children of the test
// (they also end when the test process dies). Jobs still queued or running when it goes
// are cancelled before the daemons are stopped. Linux only; needs Debian's slurmctld,
// slurmd, slurm-client and munge.
#pragma once

#include "common/ChildProcess.h"
#include "common/Files.h"
#include "support/TestFiles.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ev::test {

class SlurmCluster {
public:
    // The default partition: the one node, this machine.
    static constexpr const char* kLocalPartition = "local";
    // A partition whose only node is another machine, which never answers (it stays DOWN).
    static constexpr const char* kRemotePartition = "remote";

    SlurmCluster();
    ~SlurmCluster();
    SlurmCluster(const SlurmCluster&) = delete;
    SlurmCluster& operator=(const SlurmCluster&) = delete;

    // True once the node is up and idle; otherwise problem() says why, with the daemons' logs.
    bool ready() const { return up; }
    const std::string& problem() const { return why; }

    // Environment entries for a Slurm client of this cluster.
    std::vector<std::string> environment() const { return {"SLURM_CONF=" + config}; }
    // A configuration of the same cluster whose scheduler port nobody listens on.
    std::string unreachableConfig() const;

    // Runs a Slurm client program (scontrol, squeue, ...) against this cluster: (status, output).
    std::pair<int, std::string> client(std::vector<std::string> argv, double timeoutSeconds = 30) const;
    // Ids of every job the scheduler knows, finished ones included.
    std::vector<std::string> jobs() const;

private:
    bool start(std::string& error);
    bool startMunge(std::string& error);
    bool writeConfig(std::string& error);
    bool waitUntilIdle(std::string& error);
    void stop();
    std::unique_ptr<tools::ChildProcess> daemon(std::vector<std::string> argv) const;
    std::string logs() const;

    TempDir dir{"ev-slurm"};
    std::string config;
    std::string node;
    std::unique_ptr<tools::ChildProcess> munged;
    std::unique_ptr<tools::ChildProcess> slurmctld;
    std::unique_ptr<tools::ChildProcess> slurmd;
    bool up = false;
    std::string why;
};

} // namespace ev::test
