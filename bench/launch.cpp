// Starts a program and reports its start-up as the learner sees it: from the moment before the
// process is created (dynamic linking included) to the frame the program reports.
//   startup_launch program [arguments...]
// The program prints "frame <monotonic ns> <peak KiB>" and may print further lines; this prints
// "<milliseconds> <peak KiB>" followed by those further lines.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [arguments...]\n", argv[0]);
        return 2;
    }
    int out[2];
    if (pipe(out) != 0) {
        return 2;
    }
    const long long started = monotonicNs();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    close(out[1]);
    FILE *lines = fdopen(out[0], "r");
    char line[512];
    bool framed = false;
    while (std::fgets(line, sizeof line, lines)) {
        long long at = 0;
        long kib = 0;
        if (!framed && std::sscanf(line, "frame %lld %ld", &at, &kib) == 2) {
            framed = true;
            std::printf("%.2f %ld\n", double(at - started) / 1e6, kib);
        } else {
            std::fputs(line, stdout);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!framed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: no frame or a failed run (status %d)\n", argv[1], status);
        return 1;
    }
    return 0;
}
