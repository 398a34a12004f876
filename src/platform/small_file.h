// The files the program and the run harness read (KIV.CFG, machine
// profiles, input scripts) are small text files. Anything else at their path
// (a FIFO, a terminal, /dev/zero, a directory, a huge file) is refused
// without blocking and without reading it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Far more than any of them needs.
constexpr size_t kSmallFileLimit = 1 << 20;

// Open `path` for reading when it is a regular file of at most `limit`
// bytes; the descriptor, or -1 with `problem` saying why not ("not a
// regular file", "larger than 1048576 bytes", or the system's reason).
int open_small_file(const std::string& path, size_t limit, std::string& problem);

// Each home reads and closes what open_small_file opened: the next bytes
// into `buffer` (0 at the end, -1 with `problem` saying why).
long read_small_file_part(int fd, char* buffer, size_t size, std::string& problem);
void close_small_file(int fd);

// The whole of such a file, or nothing with `problem` saying why.
std::optional<std::string> read_small_file(const std::string& path, size_t limit,
                                           std::string& problem);

}  // namespace platform
