// Output files written whole or not at all. A run that fails half-way (a
// full disk, a lost mount) must not leave a cut-off file in place of the
// one that was there before.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace platform {

// Write the file at `path` through `write`, which returns false when it
// failed. "-" is standard output. A path that exists and is no regular file
// (a device, a FIFO) is written in place. Otherwise the bytes go to a new
// file beside it that replaces the old one only once all are written and
// flushed. False, with the reason in `why`, when anything was lost.
bool write_whole_file(const std::string& path, const std::function<bool(std::FILE*)>& write,
                      std::string& why);

// The directory that holds a file about to be written ("." for a bare name).
std::string directory_of_file(const std::string& path);

// The reason a file at `path` cannot be made, checked before a run: its
// directory is missing or is no directory. Empty when nothing stands in the way.
std::string why_file_cannot_be_made(const std::string& path);

}  // namespace platform
