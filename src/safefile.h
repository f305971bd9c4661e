// Files the game and its tools read and write from outside: a reader that never blocks on a FIFO
// or a device, and a writer that replaces a file whole or not at all.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Opens an existing file for reading without blocking; only a regular file is taken. -1 on failure
// with errno set (EINVAL for anything but a regular file). The handle reads in blocking mode.
int SF_OpenRead(const char *path);
// The same as a stdio stream; null on failure with errno set.
FILE *SF_FOpenRead(const char *path);
// Why an open or a write failed, for a message that names the file.
const char *SF_Reason(int err);

// Replaces `path` with exactly `size` bytes: a temporary file beside it, written in full and
// flushed to disk, then renamed over it. A symlink in its place is replaced, never written through.
// Anything else in its place (a folder, a device, a FIFO) is refused with EINVAL. A new file gets
// the permission bits `mode` less the umask. False on any failure, with errno kept and the
// earlier file untouched.
bool SF_WriteFile(const char *path, const void *data, std::size_t size);
bool SF_WriteFile(const char *path, const void *data, std::size_t size, unsigned mode);

// Writes a new file at `path` whole, as SF_WriteFile does, but never in the place of anything:
// false with errno EEXIST when the name is taken, by a file, a link or anything else.
bool SF_WriteNewFile(const char *path, const void *data, std::size_t size);

// The two halves of SF_WriteFile, for a group of files that should all be written before any is
// replaced. SF_WriteTemporary names the temporary it wrote in `temporary`.
bool SF_WriteTemporary(const char *path, const void *data, std::size_t size, std::string &temporary,
                       unsigned mode = 0644);
bool SF_Commit(const std::string &temporary, const char *path);
void SF_Discard(const std::string &temporary);
