// Opening outside files without blocking and replacing files whole.

#include "safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

int SF_OpenRead(const char *path) {
    // Without blocking: a FIFO in a file's place must not stop the program in open.
    const int handle = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) return -1;
    struct stat st;
    if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(handle);
        errno = EINVAL;
        return -1;
    }
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

FILE *SF_FOpenRead(const char *path) {
    const int handle = SF_OpenRead(path);
    if (handle < 0) return nullptr;
    FILE *file = fdopen(handle, "rb");
    if (!file) {
        const int err = errno;
        close(handle);
        errno = err;
    }
    return file;
}

const char *SF_Reason(int err) { return err == EINVAL ? "not a regular file" : strerror(err); }

namespace {

// The folder a path lies in, for the temporary and for flushing the rename to disk.
std::string FolderOf(const char *path) {
    const char *slash = std::strrchr(path, '/');
    if (!slash) return ".";
    if (slash == path) return "/";
    return std::string(path, size_t(slash - path));
}

bool WriteAll(int handle, const unsigned char *data, size_t size) {
    while (size) {
        const ssize_t put = write(handle, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        if (put == 0) {
            errno = EIO;
            return false;
        }
        data += put;
        size -= size_t(put);
    }
    return true;
}

}  // namespace

bool SF_WriteTemporary(const char *path, const void *data, std::size_t size, std::string &temporary,
                       unsigned mode) {
    // A file-size limit makes the write fail with EFBIG instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    temporary.clear();
    struct stat st;
    if (lstat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    temporary = std::string(path) + ".XXXXXX";
    const int handle = mkostemp(temporary.data(), O_CLOEXEC);
    if (handle < 0) {
        temporary.clear();
        return false;
    }
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(handle, mode_t(mode) & 0777 & ~mask) == 0;
    ok = ok && WriteAll(handle, static_cast<const unsigned char *>(data), size);
    ok = ok && fsync(handle) == 0;
    int err = errno;
    if (close(handle) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        SF_Discard(temporary);
        temporary.clear();
        errno = err;
    }
    return ok;
}

// The rename or link of a finished temporary reaches the disk only with its folder.
static bool SyncFolderOf(const char *path) {
    const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool synced = fsync(folder) == 0 || errno == EINVAL;
    const int err = errno;
    close(folder);
    errno = err;
    return synced;
}

bool SF_Commit(const std::string &temporary, const char *path) {
    if (std::rename(temporary.c_str(), path) != 0) {
        const int err = errno;
        SF_Discard(temporary);
        errno = err;
        return false;
    }
    return SyncFolderOf(path);
}

bool SF_WriteNewFile(const char *path, const void *data, std::size_t size) {
    struct stat st;
    if (lstat(path, &st) == 0) {
        errno = EEXIST;
        return false;
    }
    std::string temporary;
    if (!SF_WriteTemporary(path, data, size, temporary)) return false;
    // A link claims the name only if it is free: the check and the write are one step.
    const bool linked = link(temporary.c_str(), path) == 0;
    const int err = errno;
    SF_Discard(temporary);
    if (!linked) {
        errno = err;
        return false;
    }
    return SyncFolderOf(path);
}

void SF_Discard(const std::string &temporary) {
    if (temporary.empty()) return;
    const int err = errno;
    unlink(temporary.c_str());
    errno = err;
}

bool SF_WriteFile(const char *path, const void *data, std::size_t size, unsigned mode) {
    std::string temporary;
    return SF_WriteTemporary(path, data, size, temporary, mode) && SF_Commit(temporary, path);
}

bool SF_WriteFile(const char *path, const void *data, std::size_t size) {
    return SF_WriteFile(path, data, size, 0644);
}
