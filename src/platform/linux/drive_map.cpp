#include "platform/linux/drive_map.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace platform {
namespace {

constexpr uint8_t kDriveA = 1;
constexpr uint8_t kDriveC = 3;
constexpr uint8_t kDriveZ = 26;

// Mounts not covered by another mount on the same place: a mount whose
// parent sits on its own mount point hides that parent. (Each mount's
// children are looked at once: a host may have a hundred thousand mounts.)
std::vector<const MountEntry*> visible_mounts(const std::vector<MountEntry>& table) {
  std::unordered_map<uint32_t, std::vector<const MountEntry*>> children;
  children.reserve(table.size());
  for (const MountEntry& entry : table) children[entry.parent_id].push_back(&entry);
  std::vector<const MountEntry*> visible;
  for (const MountEntry& entry : table) {
    auto found = children.find(entry.id);
    bool covered =
        found != children.end() &&
        std::any_of(found->second.begin(), found->second.end(), [&entry](const MountEntry* child) {
          return child != &entry && child->mount_point == entry.mount_point;
        });
    if (!covered) visible.push_back(&entry);
  }
  return visible;
}

// The floppy drive (0 = A) of a source like "/dev/fd0", or -1.
int floppy_of_source(const std::string& source) {
  if (source == "/dev/fd0") return 0;
  if (source == "/dev/fd1") return 1;
  return -1;
}

bool holds_path(const std::string& mount_point, const std::string& path) {
  if (mount_point == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, mount_point.size(), mount_point) == 0 &&
         (path.size() == mount_point.size() || path[mount_point.size()] == '/');
}

HostDrive drive_from(const MountEntry& entry, uint8_t number) {
  return {number,       entry.mount_point,          entry.root, entry.fs_type,
          entry.source, classify_filesystem(entry), entry.id};
}

// "/a" + "/b" = "/a/b", with "/" as the empty directory on either side.
std::string join(const std::string& dir, const std::string& below) {
  if (dir == "/" || dir.empty()) return below.empty() ? "/" : below;
  return dir + below;
}

}  // namespace

DriveMap::DriveMap(const std::vector<MountEntry>& table, unsigned floppies) {
  std::vector<const MountEntry*> visible = visible_mounts(table);
  std::map<std::string, uint8_t> drive_of_device;

  // A and B: the floppy drives, with what is mounted from them.
  for (unsigned f = 0; f < std::min(floppies, 2u); ++f) {
    HostDrive floppy;
    floppy.number = static_cast<uint8_t>(kDriveA + f);
    for (const MountEntry* entry : visible) {
      if (floppy_of_source(entry->source) != static_cast<int>(f)) continue;
      floppy = drive_from(*entry, floppy.number);
      drive_of_device.emplace(entry->device, floppy.number);
      break;
    }
    drives_.push_back(floppy);
  }

  // C: the root filesystem, whatever its type (a container's root is an
  // overlay); "/" itself when the table lacks it (a chroot).
  auto root = std::find_if(visible.begin(), visible.end(),
                           [](const MountEntry* e) { return e->mount_point == "/"; });
  if (root != visible.end()) {
    drives_.push_back(drive_from(**root, kDriveC));
    drives_.back().kind =
        classify_filesystem(**root) == FsKind::remote ? FsKind::remote : FsKind::local;
    drive_of_device.emplace((*root)->device, kDriveC);
  } else {
    drives_.push_back({kDriveC, "/", "/", "", "", FsKind::local});
  }

  // D onwards: the rest by mount point, each device once (its first place).
  std::vector<const MountEntry*> others;
  for (const MountEntry* entry : visible) {
    if (entry->mount_point == "/" || floppy_of_source(entry->source) >= 0) continue;
    if (classify_filesystem(*entry) == FsKind::pseudo) continue;
    others.push_back(entry);
  }
  std::stable_sort(others.begin(), others.end(), [](const MountEntry* a, const MountEntry* b) {
    return a->mount_point < b->mount_point;
  });
  uint8_t next = kDriveC + 1;
  for (const MountEntry* entry : others) {
    if (next > kDriveZ) break;
    if (drive_of_device.count(entry->device)) continue;
    drive_of_device.emplace(entry->device, next);
    drives_.push_back(drive_from(*entry, next));
    ++next;
  }

  // Every visible mount, for finding the drive of a path; repeats of a
  // device lead to the drive of that device.
  for (const MountEntry* entry : visible) {
    auto found = drive_of_device.find(entry->device);
    uint8_t number = found == drive_of_device.end() ? 0 : found->second;
    if (classify_filesystem(*entry) == FsKind::pseudo && entry->mount_point != "/") number = 0;
    places_.push_back({entry->mount_point, entry->root, number});
  }
  if (root == visible.end()) places_.push_back({"/", "/", kDriveC});
}

const HostDrive* DriveMap::drive(uint8_t number) const {
  for (const HostDrive& d : drives_)
    if (d.number == number) return &d;
  return nullptr;
}

const DriveMap::Place* DriveMap::place_of(const std::string& path) const {
  const Place* best = nullptr;
  for (const Place& place : places_) {
    if (!holds_path(place.mount_point, path)) continue;
    // The deepest mount point wins; of equal ones the later mount.
    if (!best || place.mount_point.size() >= best->mount_point.size()) best = &place;
  }
  return best;
}

uint8_t DriveMap::drive_of_path(const std::string& path) const {
  const Place* place = place_of(path);
  return place ? place->drive : 0;
}

std::string DriveMap::dos_path(const std::string& path) const {
  const Place* place = place_of(path);
  std::string inside = path;  // the path within its filesystem
  uint8_t number = kDriveC;
  if (place && place->drive != 0) {
    number = place->drive;
    std::string rest = place->mount_point == "/" ? path : path.substr(place->mount_point.size());
    inside = join(place->fs_root, rest);
    // Seen from the drive's own mount point, which may show a directory of
    // the filesystem rather than its top.
    const std::string& top = drive(number)->fs_root;
    if (!top.empty() && top != "/" && holds_path(top, inside)) inside = inside.substr(top.size());
  }
  std::string dos(1, static_cast<char>('@' + number));
  dos += ':';
  if (inside.empty() || inside[0] != '/') dos += '\\';
  for (char c : inside) dos += c == '/' ? '\\' : c;
  return dos;
}

}  // namespace platform
