/*
 * Sorts each mount into pseudo, cdrom, remote or local, from fixed lists of type names, the mount
 * point of snap images and the shape of the source. The checks run in a fixed order, and the first
 * match wins. A pseudo type therefore stays pseudo even with a server-like source. A CD-ROM type
 * stays cdrom before any network test.
 */
#include "platform/linux/fs_kind.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace platform {
namespace {

// Kernel and FUSE filesystems that show the system's own state, memory or
// a union over other mounts, never a disk of their own.
constexpr std::string_view kPseudoTypes[] = {
    "proc",          "sysfs",
    "devtmpfs",      "devpts",
    "tmpfs",         "ramfs",
    "cgroup",        "cgroup2",
    "overlay",       "aufs",
    "autofs",        "mqueue",
    "debugfs",       "tracefs",
    "securityfs",    "pstore",
    "bpf",           "hugetlbfs",
    "configfs",      "fusectl",
    "binfmt_misc",   "nsfs",
    "efivarfs",      "rpc_pipefs",
    "nfsd",          "selinuxfs",
    "smackfs",       "rootfs",
    "devfs",         "usbfs",
    "sockfs",        "pipefs",
    "cpuset",        "fuse.gvfsd-fuse",
    "fuse.portal",   "fuse.lxcfs",
    "fuse.snapfuse", "fuse.vmware-vmblock",
};

// Filesystems whose files live on another machine.
constexpr std::string_view kRemoteTypes[] = {
    "nfs",
    "nfs4",
    "cifs",
    "smb3",
    "smbfs",
    "smb",
    "afs",
    "9p",
    "ceph",
    "glusterfs",
    "lustre",
    "gpfs",
    "beegfs",
    "coda",
    "ncpfs",
    "ncp",
    "davfs",
    "orangefs",
    "pvfs2",
    "fuse.sshfs",
    "fuse.rclone",
    "fuse.s3fs",
    "fuse.gcsfuse",
    "fuse.glusterfs",
    "fuse.ceph-fuse",
    "fuse.cephfs",
    "fuse.curlftpfs",
    "fuse.davfs",
    "fuse.smbnetfs",
    "fuse.goofys",
    "fuse.httpfs",
    "fuse.blobfuse",
    "fuse.blobfuse2",
    "fuse.juicefs",
    "fuse.mfs",
    "fuse.afpfs",
};

// Checked before the remote tests, so an iso9660 or udf mount whose source looks like "host:/x"
// still counts as a CD-ROM.
constexpr std::string_view kCdromTypes[] = {"iso9660", "udf"};

template <size_t N>
bool listed(const std::string_view (&list)[N], const std::string& type) {
  // An exact, case-sensitive match against the whole type string: "NFS" or "fuse.sshfs2" is not
  // listed.
  return std::find(std::begin(list), std::end(list), std::string_view(type)) != std::end(list);
}

bool under(const std::string& path, std::string_view dir) {
  // A strict prefix followed by '/': "/snap/core/123" is under "/snap", but "/snap" itself and
  // "/snapshots/a" are not.
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
         path[dir.size()] == '/';
}

}  // namespace

bool is_network_source(const std::string& source) {
  // "//server/share" (SMB); "server:/export", "user@host:path", "[::1]:/x".
  if (source.size() > 2 && source[0] == '/' && source[1] == '/' && source[2] != '/') return true;
  // An empty source or a local path ("/dev/sda1") names no server; "///x" also ends here.
  if (source.empty() || source[0] == '/') return false;
  size_t colon = source.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  // A colon must come before any slash: "nas:/export" (colon 3, slash 4) is remote, "./a:b" (slash
  // 1, colon 3) is not.
  return source.find('/') == std::string::npos || source.find('/') > colon;
}

FsKind classify_filesystem(const MountEntry& entry) {
  const std::string& type = entry.fs_type;
  if (listed(kPseudoTypes, type)) return FsKind::pseudo;
  // Snap packages are squashfs images, one mount per package revision.
  if (type == "squashfs" &&
      (under(entry.mount_point, "/snap") || under(entry.mount_point, "/var/lib/snapd/snap")))
    return FsKind::pseudo;
  if (listed(kCdromTypes, type)) return FsKind::cdrom;
  // Either test suffices, so an unlisted type such as "ext4" with source "host:/disk" still counts
  // as remote.
  if (listed(kRemoteTypes, type) || is_network_source(entry.source)) return FsKind::remote;
  return FsKind::local;
}

}  // namespace platform
