/*
 * Writes a file by exclusively creating a uniquely named temporary sibling, writing every byte,
 * syncing and closing it, renaming it over the target, and syncing the folder. One process-wide
 * atomic word counts the writers under way, and its top bit marks the end. open() registers
 * through beginWrite and leave() unregisters, so the end's three functions need only lock-free
 * atomics. g_notInPlace counts writers that have not renamed yet. Leftover temporaries are
 * recognised by parsing the name temporarySibling builds, and test hooks can veto writes and
 * syncs.
 */
#include "platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/path_resolver.h"
#include "platform/test_hook.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

// The writers under way, and a flag set for good once the process ends:
// one word, so that a writer that begins and an end that begins see each
// other whichever comes first.
constexpr unsigned kEnding = 1u << 31;
// The low 31 bits count writers; kEnding is never cleared once set.
std::atomic<unsigned> g_writes{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

// The writers whose file is not in place yet, counted before they begin so
// that the end, which looks after its wait, sees each one either here or
// refused.
std::atomic<unsigned> g_notInPlace{0};
std::atomic<bool> g_refused{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// False when the process is ending: the writer may not begin.
bool beginWrite()
{
    // Raised before the writer count, so once the end sees no writers, any writer that registered
    // is either counted here or has set g_refused.
    g_notInPlace.fetch_add(1);
    // One fetch_add both registers the writer and reads the ending bit, so no writer can begin
    // unseen after refuseNewWrites.
    if (!(g_writes.fetch_add(1) & kEnding)) return true;
    g_refused = true;
    g_writes.fetch_sub(1);
    g_notInPlace.fetch_sub(1);
    return false;
}

long long monotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

detail::TestHook<bool(const fs::path&)> g_allowWrite;
detail::TestHook<bool(const fs::path&)> g_allowSync;

bool writeAllowed(const fs::path& target)
{
    const auto hook = g_allowWrite.get();
    return !hook || (*hook)(target);
}

bool syncAllowed(const fs::path& path)
{
    const auto hook = g_allowSync.get();
    return !hook || (*hook)(path);
}

// Syncs an open file, named by path for the test hook.
bool syncDescriptor(int fd, const fs::path& path)
{
    return syncAllowed(path) && ::fsync(fd) == 0;
}

} // namespace

// Succeeds only when both the sync and the close succeed.
bool syncFileToDisk(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = syncDescriptor(fd, file);
    return ::close(fd) == 0 && synced;
}

void syncFolderToDisk(const fs::path& folder)
{
    const fs::path path = folder.empty() ? fs::path(".") : folder;
    // The hook hears of the folder, but its answer is ignored because a folder sync is best
    // effort.
    syncAllowed(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::open(std::string_view sjisPath)
{
    // Drops any earlier temporary file and registration first; failed_ stays true on every early
    // return.
    discard();
    failed_ = true;
    const auto target = resolveForCreate(sjisPath);
    if (!target) return false;

    // The folder must exist already, and the target may not be a folder.
    std::error_code ec;
    const fs::path folder = target->parent_path();
    if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec)) return false;
    struct stat old {};
    const bool replacing = ::stat(target->c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) return false;

    if (!beginWrite()) return false;
    underWay_ = true;
    // Tries at most 100 names. Only a name clash (EEXIST) moves on to the next counter value; any
    // other error stops the loop.
    for (unsigned attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        // A name left behind by an earlier process is skipped by the
        // exclusive create.
        fs::path temp = temporarySibling(*target, kTemporaryFileKind);
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = std::move(temp);
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        leave();
        return false;
    }
    // A replaced file keeps its permissions.
    if (replacing) ::fchmod(fd_, old.st_mode & 07777);
    target_ = *target;
    failed_ = false;
    return true;
}

bool AtomicFile::write(const void* data, std::size_t count)
{
    if (failed_ || fd_ < 0) {
        failed_ = true;
        return false;
    }
    // An empty write succeeds without asking the hook.
    if (count == 0) return true;
    if (!writeAllowed(target_)) {
        failed_ = true;
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    // ::write may take part of the buffer, so the loop advances by what was written and retries on
    // EINTR.
    while (count > 0) {
        const ssize_t n = ::write(fd_, bytes, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit()
{
    if (failed_ || fd_ < 0) {
        discard();
        failed_ = true;
        return false;
    }
    // Both steps run before the check, so the descriptor is closed even when the sync fails; fd_
    // is cleared so discard() does not close it again.
    const bool synced = syncDescriptor(fd_, temp_);
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        discard();
        failed_ = true;
        return false;
    }
    temp_.clear();
    placed_ = true;
    // The target now holds the new bytes, so this writer is no longer lost; placed_ stops leave()
    // from decrementing a second time.
    g_notInPlace.fetch_sub(1);
    syncFolderToDisk(target_.parent_path());
    leave();
    return true;
}

void AtomicFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    leave();
}

void AtomicFile::leave()
{
    if (!underWay_) return;
    underWay_ = false;
    // Decrements g_notInPlace only when commit() has not already, and resets placed_ for reuse of
    // the object.
    if (!std::exchange(placed_, false)) g_notInPlace.fetch_sub(1);
    g_writes.fetch_sub(1);
}

void refuseNewWrites()
{
    g_writes.fetch_or(kEnding);
}

bool awaitWritesUnderWay()
{
    // Polls every millisecond against a monotonic deadline, counting writers without the ending
    // bit.
    const long long limit = monotonicMs() + kWritesEndBoundMs;
    while ((g_writes.load() & ~kEnding) != 0) {
        if (monotonicMs() >= limit) return false;
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    return true;
}

bool writesLost()
{
    return g_notInPlace.load() != 0 || g_refused.load();
}

fs::path temporarySibling(const fs::path& target, std::string_view kind)
{
    // The atomic counter separates writers within the process, and the pid separates processes.
    static std::atomic<unsigned> counter{0};
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += kind;
    name += '-';
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter++);
    return target.parent_path() / name;
}

// ".a.tmp-12-3" loses "3", "-", "12", "-", "tmp" and "." from the end, leaving ".a", so it returns
// "a". ".tmp-1-2" is left empty and is rejected.
std::optional<std::string_view> temporarySiblingTarget(std::string_view name, std::string_view kind)
{
    // From the end: digits, a dash, digits, a dash, the kind, a dot.
    auto takeNumber = [&name] {
        std::size_t digits = 0;
        while (digits < name.size() && name[name.size() - 1 - digits] >= '0' &&
               name[name.size() - 1 - digits] <= '9') {
            ++digits;
        }
        name.remove_suffix(digits);
        return digits > 0;
    };
    auto takeSuffix = [&name](std::string_view suffix) {
        if (!name.ends_with(suffix)) return false;
        name.remove_suffix(suffix.size());
        return true;
    };
    if (!takeNumber() || !takeSuffix("-") || !takeNumber() || !takeSuffix("-") ||
        !takeSuffix(kind) || !takeSuffix(".")) {
        return std::nullopt;
    }
    // What is left is the dot and the target's name.
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    return name.substr(1);
}

std::size_t removeLeftoverTemporaryFiles(std::string_view sjisFolder)
{
    const auto folder = resolveExisting(sjisFolder);
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) return 0;
    // Paths are collected first and unlinked after the walk, so removals do not disturb the
    // iterator. A walk error ends the walk, keeping what was already found.
    std::vector<fs::path> leftovers;
    auto it = fs::recursive_directory_iterator(*folder, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entry;
        // is_regular_file follows links, so the separate is_symlink test is what skips them.
        if (it->is_regular_file(entry) && !it->is_symlink(entry) &&
            temporarySiblingTarget(it->path().filename().string(), kTemporaryFileKind)) {
            leftovers.push_back(it->path());
        }
    }
    std::size_t removed = 0;
    for (const fs::path& path : leftovers) {
        removed += ::unlink(path.c_str()) == 0 ? 1 : 0;
    }
    return removed;
}

void setSyncHook(std::function<bool(const fs::path& path)> allowSync)
{
    g_allowSync.set(std::move(allowSync));
}

void setAtomicWriteFailureHook(std::function<bool(const fs::path& target)> allowWrite)
{
    g_allowWrite.set(std::move(allowWrite));
}

} // namespace plat
