// The host's drive letters from a mount table: parsing, classification,
// order, repeats of one device, and the drive of a path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/drive_map.h"
#include "platform/linux/fs_kind.h"
#include "platform/linux/mount_table.h"
#include "support.h"

namespace platform {
namespace {

// Every fixture is read from the tests/fixtures/host directory under the source tree, so the tests
// do not depend on the directory they run from.
std::string fixture(const std::string& name) {
  return std::string(KIV_SOURCE_DIR) + "/tests/fixtures/host/" + name;
}

// A mount table from lines of text.
std::vector<MountEntry> table_of(const std::vector<std::string>& lines) {
  // A line that fails to parse is reported as a test failure, but its entry is still appended, so
  // the table always has one entry per input line.
  std::vector<MountEntry> table;
  for (const std::string& line : lines) {
    MountEntry entry;
    EXPECT_TRUE(parse_mount_line(line, entry)) << line;
    table.push_back(entry);
  }
  return table;
}

// Drive numbers start at 1 for A, so '@' plus the number gives the letter: drive 3 at "/" prints
// "C=/ ". A drive with an empty mount point prints as "B= ".
std::string letters_and_places(const DriveMap& map) {
  std::string out;
  for (const HostDrive& d : map.drives()) {
    out += static_cast<char>('@' + d.number);
    out += "=" + d.mount_point + " ";
  }
  return out;
}

// Octal escapes in the mount point decode as \040 to a blank and \134 to a backslash. The optional
// tags before the lone "-" are skipped, so the filesystem type and source come from the fields
// after it.
TEST(HostMountTable, ParsesFieldsEscapesAndOptionalTags) {
  MountEntry e;
  ASSERT_TRUE(parse_mount_line(
      "38 22 8:17 /sub /media/u/USB\\040STICK\\134x rw,nosuid shared:45 master:2 - vfat "
      "/dev/sdb1 rw",
      e));
  EXPECT_EQ(e.id, 38u);
  EXPECT_EQ(e.parent_id, 22u);
  EXPECT_EQ(e.device, "8:17");
  EXPECT_EQ(e.root, "/sub");
  EXPECT_EQ(e.mount_point, "/media/u/USB STICK\\x");
  EXPECT_EQ(e.fs_type, "vfat");
  EXPECT_EQ(e.source, "/dev/sdb1");

  // No optional fields; an escape closing the field; a source with a blank.
  ASSERT_TRUE(parse_mount_line("40 1 0:50 / /mnt/a\\040 rw - fuse.sshfs u@h:/my\\040dir rw", e));
  EXPECT_EQ(e.mount_point, "/mnt/a ");
  EXPECT_EQ(e.fs_type, "fuse.sshfs");
  EXPECT_EQ(e.source, "u@h:/my dir");
}

// The malformed lines, in order, are: empty; no "-" separator; no source after the type; a
// non-numeric id; a device without a colon; and a mount point that is not absolute.
TEST(HostMountTable, RejectsMalformedLines) {
  for (const char* line :
       {"", "22 1 259:2 / / rw", "22 1 259:2 / / rw - ext4", "x 1 259:2 / / rw - ext4 /dev/a rw",
        "22 1 2592 / / rw - ext4 /dev/a rw", "22 1 259:2 / relative rw - ext4 /dev/a rw"}) {
    MountEntry e;
    EXPECT_FALSE(parse_mount_line(line, e)) << line;
  }
  // An escape with fewer than three octal digits is left as it stands rather than decoded.
  EXPECT_EQ(unescape_mount_field("a\\04"), "a\\04");  // cut short: kept as it is
  EXPECT_EQ(unescape_mount_field("tab\\011end"), "tab\tend");
}

TEST(HostMountTable, MissingFileGivesEmptyTable) {
  EXPECT_TRUE(read_mount_table(fixture("no-such-file")).empty());
}

// The type alone does not settle the kind. Squashfs under /snap is pseudo but local elsewhere, and
// an unknown fuse type is remote only when its source looks like a network one.
TEST(HostFsKind, ClassifiesByTypeSourceAndPlace) {
  struct Case {
    const char* type;
    const char* source;
    const char* place;
    FsKind kind;
  } cases[] = {
      {"ext4", "/dev/sda1", "/data", FsKind::local},
      {"btrfs", "/dev/mapper/root", "/home", FsKind::local},
      {"zfs", "rpool/data", "/tank", FsKind::local},
      {"tmpfs", "tmpfs", "/tmp", FsKind::pseudo},
      {"cgroup2", "cgroup2", "/sys/fs/cgroup", FsKind::pseudo},
      {"overlay", "overlay", "/var/lib/docker/x", FsKind::pseudo},
      {"fuse.portal", "portal", "/run/user/1000/doc", FsKind::pseudo},
      {"squashfs", "/dev/loop3", "/snap/core/1", FsKind::pseudo},
      {"squashfs", "/dev/loop4", "/media/live", FsKind::local},
      {"nfs", "srv:/export", "/mnt/a", FsKind::remote},
      {"cifs", "//srv/share", "/mnt/b", FsKind::remote},
      {"fuse.sshfs", "u@host:", "/mnt/c", FsKind::remote},
      {"9p", "hostshare", "/mnt/d", FsKind::remote},
      {"fuse.mystery", "host:/x", "/mnt/e", FsKind::remote},
      {"fuse.mystery", "mystery", "/mnt/f", FsKind::local},
      {"iso9660", "/dev/sr0", "/media/cd", FsKind::cdrom},
      {"udf", "/dev/sr1", "/media/dvd", FsKind::cdrom},
  };
  for (const Case& c : cases) {
    MountEntry e;
    e.fs_type = c.type;
    e.source = c.source;
    e.mount_point = c.place;
    EXPECT_EQ(classify_filesystem(e), c.kind) << c.type << " " << c.source << " " << c.place;
  }
}

// A colon alone does not make a network source. ":x" has an empty host, "rpool/ROOT/a:b" has a
// slash before the colon, and "///x" is not a "//server" share.
TEST(HostFsKind, TellsNetworkSources) {
  for (const char* s : {"server:/export", "u@host:/home", "host:", "[fe80::1]:/x", "//srv/share"})
    EXPECT_TRUE(is_network_source(s)) << s;
  for (const char* s : {"/dev/sda1", "UUID=1234", "rpool/ROOT/a:b", "tmpfs", ":x", "///x", ""})
    EXPECT_FALSE(is_network_source(s)) << s;
}

// The second argument is the number of floppy drives; with 0, letters A and B are never given.
TEST(HostDriveMap, DesktopGetsLettersByMountPointEachDeviceOnce) {
  DriveMap map(read_mount_table(fixture("desktop.mountinfo")), 0);
  // Pseudo filesystems, snaps and the overlay are left out; /srv/data and
  // /opt/x repeat the devices of /home and of the root; the xfs mounted over
  // the ext4 on /mnt/backup is the one seen there.
  EXPECT_EQ(letters_and_places(map),
            "C=/ D=/boot/efi E=/home F=/home/u/remote G=/media/u/CDROM H=/media/u/DVD "
            "I=/media/u/USB STICK J=/mnt/backup K=/mnt/nas L=/mnt/share M=/srv/sync ");
  // Drive 10 is J (/mnt/backup), where the later xfs mount hides the ext4 beneath it.
  EXPECT_EQ(map.drive(10)->fs_type, "xfs");
  struct {
    char letter;
    FsKind kind;
  } kinds[] = {{'C', FsKind::local},  {'E', FsKind::local}, {'F', FsKind::remote},
               {'G', FsKind::cdrom},  {'H', FsKind::cdrom}, {'K', FsKind::remote},
               {'L', FsKind::remote}, {'M', FsKind::remote}};
  for (auto k : kinds) EXPECT_EQ(map.drive(static_cast<uint8_t>(k.letter - '@'))->kind, k.kind);
  // Drive 1 (A) is null because no floppies were asked for, and drive 14 (N) is past the last
  // letter, M.
  EXPECT_EQ(map.drive(1), nullptr);
  EXPECT_EQ(map.drive(14), nullptr);
}

// A path belongs to the mount whose point is its longest prefix ending at a component boundary.
// For example, "/homework" stays on C instead of matching "/home".
TEST(HostDriveMap, FindsTheDriveOfAPath) {
  DriveMap map(read_mount_table(fixture("desktop.mountinfo")), 0);
  struct {
    const char* path;
    uint8_t drive;
    const char* dos;
  } cases[] = {
      {"/usr/bin/kiv", 3, "C:\\usr\\bin\\kiv"},
      {"/", 3, "C:\\"},
      {"/home/u/bin/kiv", 5, "E:\\u\\bin\\kiv"},
      {"/homework/kiv", 3, "C:\\homework\\kiv"},
      {"/home/u/remote/kiv", 6, "F:\\kiv"},
      {"/home", 5, "E:\\"},
      // Through a repeat of a device: the drive of the device, the path as
      // seen from that drive's mount point.
      {"/srv/data/kiv", 5, "E:\\u\\data\\kiv"},
      {"/opt/x/kiv", 3, "C:\\var\\lib\\x\\kiv"},
      // On a filesystem that is no drive: C, with the whole path.
      {"/run/user/kiv", 0, "C:\\run\\user\\kiv"},
      {"/media/u/USB STICK/kiv", 9, "I:\\kiv"},
  };
  for (auto c : cases) {
    EXPECT_EQ(map.drive_of_path(c.path), c.drive) << c.path;
    EXPECT_EQ(map.dos_path(c.path), c.dos) << c.path;
  }
}

// An overlay root still takes C and counts as local, though overlays elsewhere are left out as
// pseudo.
TEST(HostDriveMap, ContainerRootIsDriveCWhateverItsType) {
  DriveMap map(table_of({
                   "600 550 0:60 / / rw,relatime - overlay overlay rw,lowerdir=/a",
                   "601 600 0:63 / /proc rw - proc proc rw",
                   "613 600 8:1 /home/u/project /srv rw - ext4 /dev/sda1 rw",
               }),
               0);
  EXPECT_EQ(letters_and_places(map), "C=/ D=/srv ");
  EXPECT_EQ(map.drive(3)->kind, FsKind::local);
  EXPECT_EQ(map.dos_path("/srv/build/kiv"), "D:\\build\\kiv");
}

// With no mount at "/", C is still "/", and paths outside every mount fall to it (drive 3).
TEST(HostDriveMap, TableWithoutRootStillHasC) {
  DriveMap map(table_of({"30 22 8:1 / /data rw - ext4 /dev/sda1 rw"}), 0);
  EXPECT_EQ(letters_and_places(map), "C=/ D=/data ");
  EXPECT_EQ(map.drive_of_path("/etc"), 3);
}

// The root and 30 more mounts exceed the 24 letters C to Z. D takes /m00, so Z (26) takes /m22,
// and /m23 and later get no drive.
TEST(HostDriveMap, LettersEndAtZ) {
  std::vector<std::string> lines{"1 0 8:0 / / rw - ext4 /dev/sda rw"};
  for (int i = 0; i < 30; ++i) {
    char line[128];
    // Each line has its own mount id and device 9:i, so no mount is dropped as a repeat of another
    // device.
    std::snprintf(line, sizeof line, "%d 1 9:%d / /m%02d rw - ext4 /dev/md%d rw", i + 2, i, i, i);
    lines.push_back(line);
  }
  DriveMap map(table_of(lines), 0);
  ASSERT_EQ(map.drives().size(), 24u);  // C to Z
  EXPECT_EQ(map.drive(26)->mount_point, "/m22");
  EXPECT_EQ(map.drive_of_path("/m23/x"), 0);
}

TEST(HostDriveMap, FloppyDrivesTakeAAndB) {
  auto table = table_of({
      "1 0 8:0 / / rw - ext4 /dev/sda rw",
      "2 1 2:0 / /media/floppy rw - vfat /dev/fd0 rw",
      "3 1 8:16 / /data rw - ext4 /dev/sdb rw",
  });
  DriveMap two(table, 2);
  EXPECT_EQ(letters_and_places(two), "A=/media/floppy B= C=/ D=/data ");
  EXPECT_EQ(two.dos_path("/media/floppy/GAME.EXE"), "A:\\GAME.EXE");
  // Without floppy drives, the vfat on /dev/fd0 is not given a letter at all.
  DriveMap none(table, 0);
  EXPECT_EQ(letters_and_places(none), "C=/ D=/data ");
}

}  // namespace
}  // namespace platform
