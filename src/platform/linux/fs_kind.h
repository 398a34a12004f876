// What a mounted filesystem is to the drive list: a pseudo filesystem that
// holds no files of the user's, a local disk, a network share or a CD-ROM.
#pragma once

#include "platform/linux/mount_table.h"

namespace platform {

enum class FsKind { pseudo, local, remote, cdrom };

// Classify by the filesystem type, the source and (for snaps) the place.
FsKind classify_filesystem(const MountEntry& entry);

// True for a source naming a server: "host:/export", "user@host:", "//host/share".
bool is_network_source(const std::string& source);

}  // namespace platform
