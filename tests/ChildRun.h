// A check run in a child process: one that may hang or must not run with root's powers.
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirt {

struct TChildRun {
    bool Finished = false; // false: still running after the time given, then killed
    int Status = -1;       // the check's return value
    std::string Errors;    // what it wrote to stderr
};

// Runs check in a child process and gives it `seconds` to finish. With `unprivileged`, a child
// of root first becomes the user nobody, for whom file modes mean what they mean to any user
// (root reads a file of mode 000 and writes into any folder); other users are already bound by
// them. The check's gtest expectations are lost with the child: it reports by its return value.
inline TChildRun RunInChild(const std::function<int()>& check, bool unprivileged, int seconds) {
    constexpr uid_t Nobody = 65534;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return {};
    }
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDERR_FILENO);
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(125);
        const int status = check();
        _exit(status);
    }
    close(pipeEnds[1]);
    TChildRun run;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        char buffer[4096];
        ssize_t got = 0;
        if (poll(&readable, 1, 100) > 0)
            got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            run.Errors.append(buffer, static_cast<size_t>(got));
        else if (got == 0 && readable.revents != 0)
            usleep(10000); // the pipe is closed: only the child's end is awaited
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            for (; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
                run.Errors.append(buffer, static_cast<size_t>(got));
            close(pipeEnds[0]);
            run.Finished = true;
            run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return run;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    return run;
}

} // namespace mirt
