#include "output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Output {
namespace {

std::string Name(const Named& file) {
    return file.what.empty() ? file.path : file.what + " " + file.path;
}

// The path with links, `.` and `..` resolved as far as it exists.
std::string Resolved(const std::string& path) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

bool Identical(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return Resolved(a) == Resolved(b);
}

// What stands in the way of writing to a path that exists, or nothing.
std::string Unusable(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return "is a folder";
    if (S_ISREG(info.st_mode) || S_ISCHR(info.st_mode)) return {};
    return S_ISFIFO(info.st_mode) ? "is a named pipe, not a file" : "is not a file";
}

// A new file beside `path`, made with the permissions a new file gets (or
// those of the file it replaces). Returns the descriptor, or -1 with errno.
int CreateBeside(const std::string& path, std::string& temporary) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

std::string CannotWrite(const Named& file, int code) {
    return Name(file) + ": cannot be written (" + std::strerror(code) + ")";
}

std::vector<Named> protectedFiles;

// The new files being written, as a signal handler can read them: a slot's
// path is complete before it counts, and it stops counting only once the
// file has been renamed or removed.
constexpr int kParts = 16;
char partPaths[kParts][PATH_MAX];
volatile std::sig_atomic_t partUsed[kParts];

int RememberPart(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int slot = 0; slot < kParts; ++slot) {
        if (partUsed[slot]) continue;
        std::memcpy(partPaths[slot], path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        partUsed[slot] = 1;
        return slot;
    }
    return -1;
}

void ForgetPart(int& slot) {
    if (slot >= 0) partUsed[slot] = 0;
    slot = -1;
}

void DiscardPartsAndEnd(int sig) {
    for (int slot = 0; slot < kParts; ++slot)
        if (partUsed[slot]) unlink(partPaths[slot]);
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigaction(sig, &usual, nullptr);
    raise(sig);  // delivered as the handler returns
}

}  // namespace

std::string SameFile(const Named& output, const std::vector<Named>& others) {
    for (const Named& other : others)
        if (!other.path.empty() && Identical(output.path, other.path))
            return Name(output) + " is the same file as " + Name(other);
    return {};
}

void Protect(std::vector<Named> inputs) {
    protectedFiles = std::move(inputs);
}

std::string Protected(const Named& target) {
    // A device (/dev/null, a terminal) is written through, never replaced.
    struct stat info {};
    if (stat(target.path.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) return {};
    return SameFile(target, protectedFiles);
}

void DiscardOnSignals() {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction discard {};
        discard.sa_handler = DiscardPartsAndEnd;
        sigemptyset(&discard.sa_mask);
        sigaction(sig, &discard, nullptr);
    }
}

bool File::Open(const Named& target, std::string& error) {
    Discard();
    if (std::string clash = Protected(target); !clash.empty()) {
        error = std::move(clash);
        return false;
    }
    target_ = target;
    final_ = target.path;
    struct stat info {};
    const bool exists = stat(target.path.c_str(), &info) == 0;
    struct stat link {};
    if (!exists && lstat(target.path.c_str(), &link) == 0) {
        error = Name(target) + ": is a link to nothing";
        return false;
    }
    if (exists) {
        if (const std::string why = Unusable(info); !why.empty()) {
            error = Name(target) + ": " + why;
            return false;
        }
        if (access(target.path.c_str(), W_OK) != 0) {
            error = CannotWrite(target_, errno);
            return false;
        }
        char resolved[PATH_MAX];
        if (realpath(target.path.c_str(), resolved)) final_ = resolved;
    }
    int fd = -1;
    if (exists && S_ISCHR(info.st_mode)) {
        // A terminal or /dev/null: written as it is, and never waited for.
        fd = open(final_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    } else {
        fd = CreateBeside(final_, temporary_);
        if (fd >= 0) part_ = RememberPart(temporary_);
        if (fd >= 0 && exists) fchmod(fd, info.st_mode & 07777);
    }
    if (fd >= 0 && !(stream_ = fdopen(fd, "wb"))) close(fd);
    if (!stream_) {
        error = CannotWrite(target_, errno);
        Discard();
        return false;
    }
    return true;
}

bool File::Commit(std::string& error) {
    if (!stream_) {
        error = Name(target_) + ": cannot be written (it was not opened)";
        return false;
    }
    int code = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) code = errno ? errno : EIO;
    if (!code && Replaces() && fsync(fileno(stream_)) != 0) code = errno;
    if (std::fclose(stream_) != 0 && !code) code = errno;
    stream_ = nullptr;
    if (!code && Replaces() && std::rename(temporary_.c_str(), final_.c_str()) != 0) code = errno;
    if (code) {
        error = CannotWrite(target_, code);
        Discard();
        return false;
    }
    ForgetPart(part_);
    temporary_.clear();
    return true;
}

void File::Discard() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    ForgetPart(part_);
    temporary_.clear();
}

bool WriteWhole(const Named& target, std::span<const uint8_t> bytes, std::string& error) {
    File file;
    if (!file.Open(target, error)) return false;
    if (!bytes.empty() &&
        std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
        error = CannotWrite(target, errno);
        return false;
    }
    return file.Commit(error);
}

}  // namespace Output
