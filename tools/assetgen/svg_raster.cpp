// rsvg-convert as a child process: posix_spawnp with an argument vector (no shell, so file names are
// never interpreted), stdout captured through a close-on-exec pipe so concurrent workers don't hold
// each other's pipes open, and the exit status checked before the bytes are trusted.
#include "tools/assetgen/svg_raster.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

// Turns SVG files into decoded images by running an external converter once per file. RasteriseSvg
// starts the child, drains its output to the end, reaps it, and only then passes the collected
// bytes to DecodePng. RasteriseSvgs runs that function on several threads, which share an atomic
// index and write to per-file result and error slots.
extern char** environ;

namespace assetgen {

const char* RsvgConvertProgram() {
    // An empty variable counts as unset, so the default name still applies.
    const char* custom = std::getenv("POPDOLL_RSVG_CONVERT");
    return custom && *custom ? custom : "rsvg-convert";
}

RgbaImage RasteriseSvg(const std::filesystem::path& svg) {
    const std::string file = svg.string();
    if (!std::filesystem::is_regular_file(svg)) throw std::runtime_error(file + ": no such SVG file");
    const std::string program = RsvgConvertProgram();

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error(file + ": cannot make a pipe for " + program + ": " + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on stdout doesn't inherit close-on-exec, so it survives the exec while both
    // original pipe descriptors close in the child.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);

    std::string format = "png";
    // These pointers borrow from program, format and file, which must outlive the spawn call; the
    // null entry ends the vector.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--format"), format.data(),
                               const_cast<char*>(file.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, hence spawnError rather than errno in the
    // message below.
    const int spawnError = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawnError != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error(file + ": cannot run " + program + " (" + std::strerror(spawnError) +
                                 "); install the package librsvg2-bin");
    }

    // Read before waiting: a child with more output than the pipe holds would block, and waitpid
    // would never return. End of file arrives only because the parent has closed its own write
    // end.
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipeFds[0]);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // exec failing inside the child (posix_spawnp may report it only through the status).
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            throw std::runtime_error(file + ": cannot run " + program + "; install the package librsvg2-bin");
        throw std::runtime_error(file + ": " + program + " failed (" +
                                 (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                                    : "killed by signal " + std::to_string(WTERMSIG(status))) +
                                 ")");
    }
    if (bytes.empty()) throw std::runtime_error(file + ": " + program + " printed no picture");
    return DecodePng(bytes, file);
}

std::vector<RgbaImage> RasteriseSvgs(const std::vector<std::filesystem::path>& svgs) {
    std::vector<RgbaImage> images(svgs.size());
    std::vector<std::exception_ptr> errors(svgs.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // Each fetch-and-increment hands out an index once, so no two threads touch the same slot
        // and the vectors need no lock.
        for (std::size_t i = next++; i < svgs.size(); i = next++) {
            try {
                images[i] = RasteriseSvg(svgs[i]);
            } catch (...) {
                // An exception leaving a thread function would end the process, so it is kept for
                // the caller.
                errors[i] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0, which the clamp raises to 1.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread works too: with six workers and two files,
    // one extra thread starts.
    for (unsigned i = 1; i < workers && i < svgs.size(); ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    return images;
}

}  // namespace assetgen
