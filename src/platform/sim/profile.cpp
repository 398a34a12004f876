/*
 * Turns a TOML machine description into a Profile, starting from default_profile so that a file
 * only states what differs. read_profile checks the top-level sections against a fixed list, then
 * each section's keys. It reads every value through a Reader that takes the field's current value
 * as its default and a range to keep, so a key left out keeps its default. Any problem is thrown
 * as a TomlProblem naming the key, and parse_profile returns nothing when guarded_text reports the
 * failure.
 */
#include "platform/sim/profile.h"

#include <toml++/toml.h>

#include <ctime>
#include <iomanip>
#include <set>
#include <sstream>

#include "platform/input_file.h"
#include "platform/toml_reader.h"

namespace platform {
namespace {

// "6.22" is 6 and 22, "5.0" 5 and 0, "3.30" 3 and 30.
void parse_version(const std::string& text, uint8_t& major, uint8_t& minor) {
  unsigned a = 0, b = 0;
  char dot = 0, extra = 0;
  std::istringstream in(text);
  // Reading one more character succeeds only when something other than whitespace follows the
  // minor number, so "6.22x" is refused, "6,22" fails at the dot and "300.0" fails at the range.
  if (!(in >> a >> dot >> b) || dot != '.' || (in >> extra) || a > 255 || b > 255)
    throw TomlProblem{"dos.version", "must be MAJOR.MINOR, each 0 to 255"};
  major = static_cast<uint8_t>(a);
  minor = static_cast<uint8_t>(b);
}

int64_t parse_clock(const std::string& text) {
  std::tm tm{};
  std::istringstream in(text);
  in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
  if (in.fail()) throw TomlProblem{"clock.start", "must be YYYY-MM-DDTHH:MM:SS"};
  // With tm_isdst at -1, mktime decides whether daylight saving applies and reads the fields as
  // local time, so the same text gives the same wall-clock time in any zone.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

// Returns the letter counted from 0 ("C" gives 2) and accepts lower case; `first` sets the lowest
// letter allowed, and 1 allows A.
uint8_t drive_letter_number(const std::string& text, const std::string& key, int first) {
  if (text.size() != 1 || std::toupper(static_cast<unsigned char>(text[0])) < 'A' + first - 1 ||
      std::toupper(static_cast<unsigned char>(text[0])) > 'Z')
    throw TomlProblem{key, "must be one drive letter"};
  return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(text[0])) - 'A');
}

void read_drives(Reader& reader, const toml::table& root, Profile& profile) {
  const toml::table* drives = reader.table(root, "drives");
  if (!drives) return;
  for (const auto& [key, node] : *drives) {
    std::string letter(key.str());
    std::string where = "drives." + letter;
    // Drive keys count from 1, so drives.C lands at 3, the index Profile.drives uses.
    int number = drive_letter_number(letter, where, 1) + 1;
    // drive_letter_number accepted lower case, so drives.c is refused only here.
    if (letter[0] < 'A' || letter[0] > 'Z') throw TomlProblem{where, "drive letters are capitals"};
    const toml::table* table = node.as_table();
    if (!table) throw TomlProblem{where, "must be a table"};
    reader.allow_only(*table, where,
                      {"sectors_per_cluster", "bytes_per_sector", "total_clusters",
                       "avail_clusters", "remote", "free_space_fails", "floppy"});
    // Each drive starts from DriveProfile's own defaults, not from the drive it replaces: with
    // only total_clusters = 1000 given, the default avail_clusters of 5000 is larger and the check
    // below throws.
    DriveProfile drive;
    reader.integer(*table, where, "sectors_per_cluster", drive.sectors_per_cluster, 1, 0xFFFE);
    reader.integer(*table, where, "bytes_per_sector", drive.bytes_per_sector, 1, 0xFFFF);
    reader.integer(*table, where, "total_clusters", drive.total_clusters, 0, int64_t{1} << 48);
    reader.integer(*table, where, "avail_clusters", drive.avail_clusters, 0, int64_t{1} << 48);
    if (drive.avail_clusters > drive.total_clusters)
      throw TomlProblem{where + ".avail_clusters", "is more than total_clusters"};
    reader.boolean(*table, where, "remote", drive.remote);
    reader.boolean(*table, where, "free_space_fails", drive.free_space_fails);
    std::string floppy =
        reader.choice(*table, where, "floppy", "disk", {"disk", "empty", "unreadable"});
    // This tests whether the key is present, because the choice above returns "disk" both when the
    // key is absent and when it says so; 1 and 2 are A and B.
    if (table->get("floppy") && number > 2)
      throw TomlProblem{where + ".floppy", "only drives A and B are floppy drives"};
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
                     "files", "input"});
  if (const toml::table* cpu = reader.table(root, "cpu")) {
    reader.allow_only(*cpu, "cpu", {"flags", "fpu", "vendor", "max_leaf", "family", "timer_ticks"});
    profile.cpu_flags = reader.choice(*cpu, "cpu", "flags", profile.cpu_flags,
                                      {"8086", "286", "386", "486", "cpuid"});
    profile.fpu = reader.choice(*cpu, "cpu", "fpu", profile.fpu, {"none", "present", "287", "387"});
    profile.vendor = reader.text(*cpu, "cpu", "vendor", profile.vendor);
    // Exactly 12, because the machine hands the vendor out as three 4-byte words.
    if (profile.vendor.size() != 12) throw TomlProblem{"cpu.vendor", "must be 12 characters"};
    reader.integer(*cpu, "cpu", "max_leaf", profile.max_leaf, 0, 0xFFFFFFFF);
    reader.integer(*cpu, "cpu", "family", profile.family, 0, 15);
    reader.integer(*cpu, "cpu", "timer_ticks", profile.timer_ticks, 0, 0xFFFF);
  }
  if (const toml::table* dos = reader.table(root, "dos")) {
    reader.allow_only(
        *dos, "dos",
        {"version", "current_drive", "program_path", "allocation", "largest_free_paragraphs"});
    // Only a key that is given is parsed; the empty default would fail parse_version, and
    // current_drive's letter check as well.
    if (dos->get("version"))
      parse_version(reader.text(*dos, "dos", "version", ""), profile.dos_major, profile.dos_minor);
    if (dos->get("current_drive"))
      profile.current_drive = drive_letter_number(reader.text(*dos, "dos", "current_drive", ""),
                                                  "dos.current_drive", 1);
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
    reader.allow_only(
        *mpx, "multiplex",
        {"windows_4680_al", "windows_1600_al", "windows_1605_cx", "cdrom_count", "cdrom_first"});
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
  // Any [drives] key drops the default drives A and C first, so a drives table lists every drive
  // there is, and an empty table leaves none.
  if (root.get("drives")) profile.drives.clear();
  read_drives(reader, root, profile);
  if (const toml::table* clock = reader.table(root, "clock")) {
    reader.allow_only(*clock, "clock", {"start"});
    if (clock->get("start")) {
      // TOML's own local date-time or a string in the same form.
      const toml::node* start = clock->get("start");
      // The first 19 characters of the printed value are taken, the length of YYYY-MM-DDTHH:MM:SS,
      // so anything printed after the seconds is dropped.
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
  if (const toml::table* files = reader.table(root, "files")) {
    // This is set even for an empty [files] table, which then leaves the program no files at all
    // rather than the working directory's.
    profile.files_given = true;
    for (const auto& [key, node] : *files) {
      (void)node;
      std::string name(key.str());
      // Names keep their case here; the machine matches them without case when the program asks
      // for a file.
      profile.files[name] = reader.text(*files, "files", name.c_str(), "");
    }
  }
  profile.input = read_input(reader, root);
}

}  // namespace

Profile default_profile() {
  Profile profile;
  // Drive A is an empty floppy whose free-space answer is 1 sector per cluster, with all 2847
  // clusters free at DriveProfile's default 512 bytes per sector.
  DriveProfile floppy;
  floppy.floppy = DriveProfile::Floppy::empty;
  floppy.sectors_per_cluster = 1;
  floppy.total_clusters = 2847;
  floppy.avail_clusters = 2847;
  profile.drives[1] = floppy;
  profile.drives[3] = DriveProfile{};
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0; as in parse_clock, mktime reads the fields as
  // local time.
  tm.tm_year = 94;
  tm.tm_mon = 4;
  tm.tm_mday = 5;
  tm.tm_hour = 9;
  tm.tm_min = 30;
  tm.tm_isdst = -1;
  profile.clock_start = static_cast<int64_t>(std::mktime(&tm));
  return profile;
}

std::optional<Profile> parse_profile(const std::string& text, const std::string& name,
                                     std::string& error) {
  // Starting from the defaults is what makes every key in the file optional.
  Profile profile = default_profile();
  if (!guarded_text(text, name, error,
                    [&](const toml::table& root) { read_profile(root, profile); }))
    return std::nullopt;
  return profile;
}

std::optional<Profile> load_profile(const std::string& path, std::string& error) {
  // The path doubles as the file's name in errors.
  std::optional<std::string> text = read_toml_text(path, error);
  if (!text) return std::nullopt;
  return parse_profile(*text, path, error);
}

}  // namespace platform
