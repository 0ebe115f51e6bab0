#include "src/main.hpp"
#include "src/error.hpp"

#include <signal.h>

#include <span>

namespace {

void ignoreSignal(int) {}

}  // namespace

int main(int argc, char** argv) {
    // First of all: a write to a closed pipe, or one past the file-size limit, must fail as an
    // error (WriteFailed), not end the process. A handler that does nothing (rather than
    // SIG_IGN) does not pass on to programs we never run.
    struct sigaction action = {};
    action.sa_handler = &ignoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr);

    auto run = app::main::main(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
    if (!run) {
        app::writeReport(run.error(), 2);
        return 1;
    }
    return 0;
}
