// A one-node Slurm cluster on this machine for one test.
#include "support/SlurmCluster.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <pwd.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ev::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: daemons start slowly on a loaded machine.
constexpr double kStartSeconds = 90.0;
// Used twice over: for cancelled jobs to leave the queue, and for each daemon to end after
// SIGTERM.
constexpr double kStopSeconds = 60.0;
constexpr int kAttempts = 2;

// Ports nobody listens on now. Held open together so that they differ; another program may
// still take one before the daemons bind it, which start() notices and retries.
std::vector<int> freePorts(int count) {
    std::vector<int> sockets, ports;
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t length = sizeof address;
        // The port in the address is 0, so the kernel picks a free one, and getsockname then tells
        // which it was.
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ports.push_back(0);
        } else {
            ports.push_back(ntohs(address.sin_port));
        }
        sockets.push_back(fd);
    }
    for (int fd : sockets) {
        if (fd >= 0) {
            close(fd);
        }
    }
    return ports;
}

// Goes by the effective user, since that is the account the daemons run under.
std::string userName() {
    const passwd* user = getpwuid(geteuid());
    return user ? user->pw_name : "root";
}

// The condition is tested before the clock, so it runs at least once. A slow condition can make
// the wait last longer than the given seconds, because the deadline is only looked at between
// calls.
bool pollUntil(double seconds, const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

// Accepts a daemon that was never started or has already ended. The pointer is empty afterwards,
// which is how startMunge() knows that it has to start a new munged.
void stopDaemon(std::unique_ptr<tools::ChildProcess>& process) {
    if (process && process->running()) {
        process->kill(SIGTERM);
        if (!process->wait(kStopSeconds)) {
            process->kill(SIGKILL);
            process->wait(10);
        }
    }
    process.reset();
}

std::string lastLines(const std::string& text, size_t count) {
    std::vector<std::string> lines = tools::splitLines(text);
    std::string out;
    // With 20 lines and a count of 15 this starts at index 5; with fewer lines than the count it
    // starts at 0, as the unsigned subtraction would wrap.
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
        out += "    " + lines[i] + "\n";
    }
    return out;
}

} // namespace

// A second attempt covers a port lost to another program between choosing and binding it. The logs
// are collected right after a failed start, because stop() drops the daemons together with their
// output. The reason is cleared for each attempt, so problem() describes the last one.
SlurmCluster::SlurmCluster() {
    for (int attempt = 0; attempt < kAttempts && !up; ++attempt) {
        if (attempt > 0) {
            stop();
        }
        why.clear();
        up = start(why);
        if (!up) {
            why += "\n" + logs();
        }
    }
}

SlurmCluster::~SlurmCluster() {
    stop();
}

std::unique_ptr<tools::ChildProcess> SlurmCluster::daemon(std::vector<std::string> argv) const {
    // The daemon ends with the test process even when that is killed.
    std::vector<std::string> command = {"setpriv", "--pdeathsig", "TERM", "--"};
    // setpriv replaces itself with the daemon, so the signals sent by stopDaemon() reach the
    // daemon itself and not a wrapper.
    command.insert(command.end(), argv.begin(), argv.end());
    return std::make_unique<tools::ChildProcess>(command, environment(), dir.path());
}

bool SlurmCluster::start(std::string& error) {
    std::error_code ignored;
    // Each attempt gets empty directories; otherwise slurmctld could load the node and job state
    // saved by a failed one.
    for (const char* sub : {"state", "spool"}) {
        fs::remove_all(dir.file(sub), ignored);
        fs::create_directories(dir.file(sub));
    }
    // The order matters: slurmctld and slurmd authenticate through munged's socket and read the
    // configuration when they start, so both must be there first.
    if (!startMunge(error) || !writeConfig(error)) {
        return false;
    }
    slurmctld = daemon({"slurmctld", "-D", "-f", config});
    slurmd = daemon({"slurmd", "-D", "-f", config});
    return waitUntilIdle(error);
}

bool SlurmCluster::startMunge(std::string& error) {
    const std::string key = dir.file("munge.key");
    const std::string socket = dir.file("munge.socket");
    if (!munged) {
        std::error_code ignored;
        // A socket file left by an earlier munged would satisfy the wait below before the new one
        // listens.
        fs::remove(socket, ignored);
        std::ifstream random("/dev/urandom", std::ios::binary);
        std::string bytes(1024, '\0');
        random.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(key, std::ios::binary) << bytes;
        fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write);
        munged = daemon({"munged", "--foreground", "--force", "--key-file=" + key, "--socket=" + socket,
                         "--pid-file=" + dir.file("munged.pid"), "--seed-file=" + dir.file("munged.seed"),
                         "--log-file=" + dir.file("munged.log")});
    }
    // The wait also ends when munged exits, so a failure does not cost the full 90 seconds. The
    // second check tells the two endings apart.
    if (!pollUntil(kStartSeconds, [&] { return fs::exists(socket) || !munged->running(); }) ||
        !munged->running()) {
        error = "munged did not start";
        return false;
    }
    return true;
}

bool SlurmCluster::writeConfig(std::string& error) {
    // slurmd -C describes this machine as slurmd will find it; its memory is left out, since
    // a node that has less free than configured is taken out of service.
    const auto [status, description] = tools::runCommand({"slurmd", "-C"}, 60);
    std::smatch found;
    // Only the first line holds the node description; what slurmd prints after it does not belong
    // in slurm.conf.
    const std::string firstLine = description.substr(0, description.find('\n'));
    if (status != 0 || !std::regex_search(firstLine, found, std::regex("^NodeName=(\\S+)"))) {
        error = "slurmd -C did not describe this machine: " + description;
        return false;
    }
    node = found[1];
    // For example "NodeName=box CPUs=8 RealMemory=15900" becomes "NodeName=box CPUs=8". The rest
    // is kept as printed and becomes the node's line in the configuration, where the address and
    // state are added to it.
    const std::string hardware = std::regex_replace(firstLine, std::regex(" RealMemory=\\S+"), "");
    const std::vector<int> ports = freePorts(2);

    config = dir.file("slurm.conf");
    std::ofstream conf(config);
    // Both Slurm users are the account running the test, so the daemons need no account of their
    // own. All files named here lie in the temporary directory, which keeps the cluster apart from
    // a Slurm installed on the machine.
    conf << "ClusterName=evtest\n"
         << "SlurmctldHost=" << node << "(127.0.0.1)\n"
         << "SlurmctldPort=" << ports[0] << "\n"
         << "SlurmdPort=" << ports[1] << "\n"
         << "SlurmUser=" << userName() << "\n"
         << "SlurmdUser=" << userName() << "\n"
         << "AuthType=auth/munge\nCredType=cred/munge\n"
         << "AuthInfo=socket=" << dir.file("munge.socket") << "\n"
         << "StateSaveLocation=" << dir.file("state") << "\n"
         << "SlurmdSpoolDir=" << dir.file("spool") << "\n"
         << "SlurmctldPidFile=" << dir.file("slurmctld.pid") << "\n"
         << "SlurmdPidFile=" << dir.file("slurmd.pid") << "\n"
         << "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
         << "JobAcctGatherType=jobacct_gather/none\nAccountingStorageType=accounting_storage/none\n"
         << "MpiDefault=none\nSelectType=select/cons_tres\nSelectTypeParameters=CR_CPU\n"
         << "ReturnToService=2\n"
         << hardware
         << " NodeAddr=127.0.0.1 State=UNKNOWN\n"
         // 198.51.100.0/24 is reserved for documentation: no machine answers there.
         << "NodeName=ev-remote NodeAddr=198.51.100.7 CPUs=1 State=DOWN Reason=elsewhere\n"
         << "PartitionName=" << kLocalPartition << " Nodes=" << node
         << " Default=YES MaxTime=INFINITE State=UP\n"
         << "PartitionName=" << kRemotePartition << " Nodes=ev-remote MaxTime=INFINITE State=UP\n";
    // Flushing before the check brings out write errors still hidden in the buffer, and makes the
    // file complete before the daemons read it.
    if (!conf.flush()) {
        error = "cannot write " + config;
        return false;
    }
    return true;
}

bool SlurmCluster::waitUntilIdle(std::string& error) {
    const bool idle = pollUntil(kStartSeconds, [&] {
        // A daemon that has ended counts as done, so the wait stops at once; the checks after it
        // sort out which case it was.
        if (!slurmctld->running() || !slurmd->running()) {
            return true;
        }
        const auto [status, out] = client({"scontrol", "show", "node", "-o", node}, 10);
        // The leading space makes the match start at a field of that name, not in the tail of a
        // longer one.
        return status == 0 && out.find(" State=IDLE") != std::string::npos;
    });
    if (!slurmctld->running() || !slurmd->running()) {
        // slurmctld is looked at first, so it is the one named when both have ended.
        error = std::string(slurmctld->running() ? "slurmd" : "slurmctld") + " ended at start-up";
        return false;
    }
    if (!idle) {
        error = "node " + node + " did not become idle";
        return false;
    }
    return true;
}

// Works on a partly started cluster too, since missing daemons are skipped. Jobs are cancelled
// while the scheduler can still answer. Then slurmd goes before slurmctld, and munged last,
// because the other two authenticate through it.
void SlurmCluster::stop() {
    if (slurmctld && slurmctld->running()) {
        const auto [status, out] = client({"squeue", "-h", "-o", "%A"}, 10);
        std::vector<std::string> queued = tools::splitLines(out);
        if (status == 0 && !queued.empty()) {
            // squeue prints one job id per line, so the list becomes the arguments of a single
            // scancel call.
            queued.insert(queued.begin(), "scancel");
            client(queued, 10);
            pollUntil(kStopSeconds, [&] {
                const auto [again, left] = client({"squeue", "-h", "-o", "%A"}, 10);
                // A failed query ends the wait as well: a scheduler that no longer answers would
                // not report an empty queue.
                return again != 0 || left.empty();
            });
        }
    }
    stopDaemon(slurmd);
    stopDaemon(slurmctld);
    stopDaemon(munged);
}

std::string SlurmCluster::unreachableConfig() const {
    std::ifstream in(config);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string path = dir.file("unreachable.conf");
    // Only the scheduler's port changes; SlurmdPort does not match the pattern. A client given
    // this file through SLURM_CONF finds the same names and authentication but gets no answer from
    // the scheduler.
    std::ofstream(path) << std::regex_replace(text.str(), std::regex("SlurmctldPort=\\d+"),
                                              "SlurmctldPort=" + std::to_string(freePorts(1)[0]));
    return path;
}

std::pair<int, std::string> SlurmCluster::client(std::vector<std::string> argv, double timeoutSeconds) const {
    return tools::runCommand(argv, timeoutSeconds, environment());
}

std::vector<std::string> SlurmCluster::jobs() const {
    const std::string out = client({"scontrol", "show", "job", "-o"}).second;
    std::vector<std::string> ids;
    // Each job is printed on one line, and the pattern accepts JobId only at the start of a line,
    // so fields such as ArrayJobId further along add no ids.
    const std::regex id("(^|\\n)JobId=(\\d+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), id); it != std::sregex_iterator(); ++it) {
        ids.push_back((*it)[2]);
    }
    return ids;
}

std::string SlurmCluster::logs() const {
    std::string text;
    // The table points at the members, so ownership stays with the cluster. Daemons that were not
    // started are null and are left out of the text.
    const std::pair<const char*, const std::unique_ptr<tools::ChildProcess>*> daemons[] = {
        {"munged", &munged}, {"slurmctld", &slurmctld}, {"slurmd", &slurmd}};
    for (const auto& [name, process] : daemons) {
        if (*process) {
            // Standard error comes after standard output, so it is what remains when the text is
            // cut to 15 lines.
            text += std::string(name) + ":\n" +
                    lastLines((*process)->standardOutput() + (*process)->standardError(), 15);
        }
    }
    return text;
}

} // namespace ev::test
