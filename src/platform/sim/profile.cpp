#include "platform/sim/profile.h"

#include <ctime>
#include <iomanip>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "platform/keycodes.h"

namespace platform {
namespace {

// A problem found in a profile: the key and what is wrong with it.
struct ProfileError {
  std::string key;
  std::string problem;
};

// Reads the tables of a profile, checking every key and range.
class Reader {
 public:
  void allow_only(const toml::table& table, const std::string& where,
                  std::initializer_list<const char*> keys) {
    std::set<std::string> allowed(keys.begin(), keys.end());
    for (const auto& [key, node] : table) {
      (void)node;
      std::string name(key.str());
      if (!allowed.count(name)) throw ProfileError{join(where, name), "unknown key"};
    }
  }

  template <typename T>
  void integer(const toml::table& table, const std::string& where, const char* key, T& out,
               int64_t low, int64_t high) {
    const toml::node* node = table.get(key);
    if (!node) return;
    auto value = node->value<int64_t>();
    if (!node->is_integer() || !value) throw ProfileError{join(where, key), "must be an integer"};
    if (*value < low || *value > high) {
      std::ostringstream problem;
      problem << "out of range (" << low << " to " << high << ")";
      throw ProfileError{join(where, key), problem.str()};
    }
    out = static_cast<T>(*value);
  }

  void boolean(const toml::table& table, const std::string& where, const char* key, bool& out) {
    const toml::node* node = table.get(key);
    if (!node) return;
    if (!node->is_boolean()) throw ProfileError{join(where, key), "must be true or false"};
    out = *node->value<bool>();
  }

  std::string text(const toml::table& table, const std::string& where, const char* key,
                   const std::string& fallback) {
    const toml::node* node = table.get(key);
    if (!node) return fallback;
    if (!node->is_string()) throw ProfileError{join(where, key), "must be a string"};
    return *node->value<std::string>();
  }

  std::string choice(const toml::table& table, const std::string& where, const char* key,
                     const std::string& fallback, std::initializer_list<const char*> choices) {
    std::string value = text(table, where, key, fallback);
    std::string list;
    for (const char* c : choices) {
      if (value == c) return value;
      list += list.empty() ? c : std::string(", ") + c;
    }
    throw ProfileError{join(where, key), "must be one of " + list};
  }

  const toml::table* table(const toml::table& root, const char* key) {
    const toml::node* node = root.get(key);
    if (!node) return nullptr;
    if (!node->is_table()) throw ProfileError{key, "must be a table"};
    return node->as_table();
  }

  static std::string join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }
};

// "6.22" is 6 and 22, "5.0" 5 and 0, "3.30" 3 and 30.
void parse_version(const std::string& text, uint8_t& major, uint8_t& minor) {
  unsigned a = 0, b = 0;
  char dot = 0, extra = 0;
  std::istringstream in(text);
  if (!(in >> a >> dot >> b) || dot != '.' || (in >> extra) || a > 255 || b > 255)
    throw ProfileError{"dos.version", "must be MAJOR.MINOR, each 0 to 255"};
  major = static_cast<uint8_t>(a);
  minor = static_cast<uint8_t>(b);
}

int64_t parse_clock(const std::string& text) {
  std::tm tm{};
  std::istringstream in(text);
  in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
  if (in.fail()) throw ProfileError{"clock.start", "must be YYYY-MM-DDTHH:MM:SS"};
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

uint8_t drive_letter_number(const std::string& text, const std::string& key, int first) {
  if (text.size() != 1 || std::toupper(static_cast<unsigned char>(text[0])) < 'A' + first - 1 ||
      std::toupper(static_cast<unsigned char>(text[0])) > 'Z')
    throw ProfileError{key, "must be one drive letter"};
  return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(text[0])) - 'A');
}

std::vector<InputEvent> read_input(Reader& reader, const toml::table& root) {
  std::vector<InputEvent> events;
  const toml::node* node = root.get("input");
  if (!node) return events;
  const toml::array* list = node->as_array();
  if (!list) throw ProfileError{"input", "must be an array of tables ([[input]])"};
  for (size_t i = 0; i < list->size(); ++i) {
    std::string where = "input[" + std::to_string(i) + "]";
    const toml::table* entry = list->get(i)->as_table();
    if (!entry) throw ProfileError{where, "must be a table"};
    reader.allow_only(*entry, where, {"at", "key", "code", "mouse", "snapshot"});
    InputEvent event;
    if (!entry->get("at")) throw ProfileError{where + ".at", "missing"};
    reader.integer(*entry, where, "at", event.at_ms, 0, int64_t{1} << 40);
    int kinds = 0;
    if (entry->get("key")) {
      ++kinds;
      std::string key = reader.text(*entry, where, "key", "");
      uint16_t code = key.size() == 1 ? bios_code_for_char(static_cast<unsigned char>(key[0])) : 0;
      if (code == 0) throw ProfileError{where + ".key", "must be one character a key types"};
      event.kind = InputEvent::Kind::key;
      event.code = code;
    }
    if (entry->get("code")) {
      ++kinds;
      event.kind = InputEvent::Kind::key;
      reader.integer(*entry, where, "code", event.code, 0, 0xFFFF);
    }
    if (const toml::node* mouse = entry->get("mouse")) {
      ++kinds;
      const toml::array* values = mouse->as_array();
      if (!values || values->size() != 3)
        throw ProfileError{where + ".mouse", "must be [x, y, buttons]"};
      int64_t v[3];
      for (int k = 0; k < 3; ++k) {
        auto n = values->get(static_cast<size_t>(k))->value<int64_t>();
        if (!n || *n < (k == 2 ? 0 : -32768) || *n > (k == 2 ? 7 : 32767))
          throw ProfileError{where + ".mouse", "must be [x, y, buttons] with buttons 0 to 7"};
        v[k] = *n;
      }
      event.kind = InputEvent::Kind::mouse;
      event.x = static_cast<int16_t>(v[0]);
      event.y = static_cast<int16_t>(v[1]);
      event.buttons = static_cast<uint16_t>(v[2]);
    }
    if (entry->get("snapshot")) {
      ++kinds;
      event.kind = InputEvent::Kind::snapshot;
      event.path = reader.text(*entry, where, "snapshot", "");
      if (event.path.empty()) throw ProfileError{where + ".snapshot", "must name a file"};
    }
    if (kinds != 1)
      throw ProfileError{where, "must hold exactly one of key, code, mouse, snapshot"};
    events.push_back(event);
  }
  return events;
}

void read_drives(Reader& reader, const toml::table& root, Profile& profile) {
  const toml::table* drives = reader.table(root, "drives");
  if (!drives) return;
  for (const auto& [key, node] : *drives) {
    std::string letter(key.str());
    std::string where = "drives." + letter;
    int number = drive_letter_number(letter, where, 1) + 1;
    if (letter[0] < 'A' || letter[0] > 'Z') throw ProfileError{where, "drive letters are capitals"};
    const toml::table* table = node.as_table();
    if (!table) throw ProfileError{where, "must be a table"};
    reader.allow_only(*table, where,
                      {"sectors_per_cluster", "bytes_per_sector", "total_clusters",
                       "avail_clusters", "remote", "free_space_fails", "floppy"});
    DriveProfile drive;
    reader.integer(*table, where, "sectors_per_cluster", drive.sectors_per_cluster, 1, 0xFFFE);
    reader.integer(*table, where, "bytes_per_sector", drive.bytes_per_sector, 1, 0xFFFF);
    reader.integer(*table, where, "total_clusters", drive.total_clusters, 0, int64_t{1} << 48);
    reader.integer(*table, where, "avail_clusters", drive.avail_clusters, 0, int64_t{1} << 48);
    if (drive.avail_clusters > drive.total_clusters)
      throw ProfileError{where + ".avail_clusters", "is more than total_clusters"};
    reader.boolean(*table, where, "remote", drive.remote);
    reader.boolean(*table, where, "free_space_fails", drive.free_space_fails);
    std::string floppy = reader.choice(*table, where, "floppy", "disk", {"disk", "empty", "unreadable"});
    if (table->get("floppy") && number > 2)
      throw ProfileError{where + ".floppy", "only drives A and B are floppy drives"};
    drive.floppy = floppy == "empty"        ? DriveProfile::Floppy::empty
                   : floppy == "unreadable" ? DriveProfile::Floppy::unreadable
                                            : DriveProfile::Floppy::disk;
    profile.drives[number] = drive;
  }
}

void read_profile(const toml::table& root, Profile& profile) {
  Reader reader;
  reader.allow_only(root, "",
                    {"cpu", "dos", "bios", "multiplex", "mouse", "drives", "clock", "graphics",
                     "input"});
  if (const toml::table* cpu = reader.table(root, "cpu")) {
    reader.allow_only(*cpu, "cpu", {"flags", "fpu", "vendor", "max_leaf", "family", "timer_ticks"});
    profile.cpu_flags = reader.choice(*cpu, "cpu", "flags", profile.cpu_flags,
                                      {"8086", "286", "386", "486", "cpuid"});
    profile.fpu = reader.choice(*cpu, "cpu", "fpu", profile.fpu, {"none", "present", "287", "387"});
    profile.vendor = reader.text(*cpu, "cpu", "vendor", profile.vendor);
    if (profile.vendor.size() != 12) throw ProfileError{"cpu.vendor", "must be 12 characters"};
    reader.integer(*cpu, "cpu", "max_leaf", profile.max_leaf, 0, 0xFFFFFFFF);
    reader.integer(*cpu, "cpu", "family", profile.family, 0, 15);
    reader.integer(*cpu, "cpu", "timer_ticks", profile.timer_ticks, 0, 0xFFFF);
  }
  if (const toml::table* dos = reader.table(root, "dos")) {
    reader.allow_only(*dos, "dos",
                      {"version", "current_drive", "program_path", "allocation",
                       "largest_free_paragraphs"});
    if (dos->get("version"))
      parse_version(reader.text(*dos, "dos", "version", ""), profile.dos_major, profile.dos_minor);
    if (dos->get("current_drive"))
      profile.current_drive =
          drive_letter_number(reader.text(*dos, "dos", "current_drive", ""), "dos.current_drive", 1);
    profile.program_path = reader.text(*dos, "dos", "program_path", profile.program_path);
    std::string allocation =
        reader.choice(*dos, "dos", "allocation", "short", {"short", "damaged", "granted"});
    profile.allocation = allocation == "damaged"   ? Profile::Allocation::damaged
                         : allocation == "granted" ? Profile::Allocation::granted
                                                   : Profile::Allocation::shortage;
    reader.integer(*dos, "dos", "largest_free_paragraphs", profile.largest_free_paragraphs, 0,
                   0xFFFF);
  }
  if (const toml::table* bios = reader.table(root, "bios")) {
    reader.allow_only(*bios, "bios", {"memory_kb", "floppies", "cmos_ext_kb"});
    reader.integer(*bios, "bios", "memory_kb", profile.memory_kb, 0, 0xFFFF);
    reader.integer(*bios, "bios", "floppies", profile.floppies, 0, 4);
    reader.integer(*bios, "bios", "cmos_ext_kb", profile.cmos_ext_kb, 0, 0xFFFF);
  }
  if (const toml::table* mpx = reader.table(root, "multiplex")) {
    reader.allow_only(*mpx, "multiplex",
                      {"windows_4680_al", "windows_1600_al", "windows_1605_cx", "cdrom_count",
                       "cdrom_first"});
    reader.integer(*mpx, "multiplex", "windows_4680_al", profile.windows_4680_al, 0, 0xFF);
    reader.integer(*mpx, "multiplex", "windows_1600_al", profile.windows_1600_al, 0, 0xFF);
    reader.integer(*mpx, "multiplex", "windows_1605_cx", profile.windows_1605_cx, 0, 0xFFFF);
    reader.integer(*mpx, "multiplex", "cdrom_count", profile.cdrom_count, 0, 26);
    reader.integer(*mpx, "multiplex", "cdrom_first", profile.cdrom_first, 0, 0xFFFF);
  }
  if (const toml::table* mouse = reader.table(root, "mouse")) {
    reader.allow_only(*mouse, "mouse", {"present"});
    reader.boolean(*mouse, "mouse", "present", profile.mouse);
  }
  if (root.get("drives")) profile.drives.clear();
  read_drives(reader, root, profile);
  if (const toml::table* clock = reader.table(root, "clock")) {
    reader.allow_only(*clock, "clock", {"start"});
    if (clock->get("start")) {
      // TOML's own local date-time or a string in the same form.
      const toml::node* start = clock->get("start");
      if (start->is_date_time()) {
        std::ostringstream text;
        text << *start->as_date_time();
        std::string s = text.str();
        profile.clock_start = parse_clock(s.substr(0, 19));
      } else {
        profile.clock_start = parse_clock(reader.text(*clock, "clock", "start", ""));
      }
    }
  }
  if (const toml::table* graphics = reader.table(root, "graphics")) {
    reader.allow_only(*graphics, "graphics", {"fail", "mode", "call_us", "pixel_ns"});
    std::string fail = reader.choice(*graphics, "graphics", "fail", "none",
                                     {"none", "driver", "trip", "litt", "init"});
    profile.graphics_fail = fail == "driver" ? GraphicsFailure::driver
                            : fail == "trip" ? GraphicsFailure::trip
                            : fail == "litt" ? GraphicsFailure::litt
                            : fail == "init" ? GraphicsFailure::init
                                             : GraphicsFailure::none;
    profile.ega = reader.choice(*graphics, "graphics", "mode", "vga", {"vga", "ega"}) == "ega";
    reader.integer(*graphics, "graphics", "call_us", profile.call_us, 0, 1'000'000);
    reader.integer(*graphics, "graphics", "pixel_ns", profile.pixel_ns, 0, 1'000'000);
  }
  profile.input = read_input(reader, root);
}

template <typename Body>
bool guarded(const std::string& path, std::string& error, Body body) {
  try {
    toml::table root = toml::parse_file(path);
    body(root);
    return true;
  } catch (const toml::parse_error& e) {
    std::ostringstream line;
    line << "kiv: " << path << ": line " << e.source().begin.line << ": " << e.description();
    error = line.str();
  } catch (const ProfileError& e) {
    error = "kiv: " + path + ": " + e.key + ": " + e.problem;
  }
  return false;
}

}  // namespace

Profile default_profile() {
  Profile profile;
  DriveProfile floppy;
  floppy.floppy = DriveProfile::Floppy::empty;
  floppy.sectors_per_cluster = 1;
  floppy.total_clusters = 2847;
  floppy.avail_clusters = 2847;
  profile.drives[1] = floppy;
  profile.drives[3] = DriveProfile{};
  std::tm tm{};
  tm.tm_year = 94;
  tm.tm_mon = 4;
  tm.tm_mday = 5;
  tm.tm_hour = 9;
  tm.tm_min = 30;
  tm.tm_isdst = -1;
  profile.clock_start = static_cast<int64_t>(std::mktime(&tm));
  return profile;
}

std::optional<Profile> load_profile(const std::string& path, std::string& error) {
  Profile profile = default_profile();
  if (!guarded(path, error, [&](const toml::table& root) { read_profile(root, profile); }))
    return std::nullopt;
  return profile;
}

std::optional<std::vector<InputEvent>> load_input(const std::string& path, std::string& error) {
  std::vector<InputEvent> events;
  bool ok = guarded(path, error, [&](const toml::table& root) {
    Reader reader;
    reader.allow_only(root, "", {"input"});
    events = read_input(reader, root);
  });
  if (!ok) return std::nullopt;
  return events;
}

}  // namespace platform
