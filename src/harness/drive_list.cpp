#include "harness/drive_list.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "drive/select_drive.h"
#include "drive/space_figures.h"
#include "harness/terminal_text.h"
#include "platform/pc.h"

namespace harness {
namespace {

// A figure text with its unit, the first character of its label.
std::string with_unit(const char* text, const char* label) {
  return text + std::string(1, label[0]);
}

std::string kind_of(const DriveRow& row) {
  const DriveDescription& d = row.drive;
  std::string kind = d.cdrom ? "CD-ROM" : d.floppy ? "floppy" : d.remote ? "remote" : "local";
  if (d.cdrom && d.remote) kind += ", remote";
  if (d.not_answering) return kind + ", not answering";
  if (!row.usable) return kind + (d.floppy ? ", no disk" : ", unusable");
  return kind;
}

// a * b, at most the largest 64-bit count.
uint64_t product(uint64_t a, uint64_t b) {
  return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

nlohmann::ordered_json text_or_null(const std::string& text) {
  return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

}  // namespace

std::vector<DriveRow> list_drives(platform::Machine& machine) {
  std::vector<DriveRow> rows;
  machine.survey_drives();
  for (const DriveDescription& drive : machine.describe_drives()) {
    DriveRow row;
    row.drive = drive;
    auto number = static_cast<uint8_t>(drive.letter - '@');
    // The drive screen's own check and figures.
    if (kiv::check_drive(drive.letter) != kiv::kDriveUnusable) {
      pc::FreeSpace space = pc::dos_free_space(number);
      if (space.sectors_per_cluster != pc::kNoSuchDrive) {
        kiv::drive_figures figures;
        figures.drive = number;
        kiv::read_drive_mount(figures);
        figures.avail_clusters = space.avail_clusters;
        figures.total_clusters = space.total_clusters;
        figures.reserved_clusters = space.reserved_clusters;
        figures.bytes_per_sector = space.bytes_per_sector;
        figures.sectors_per_cluster = space.sectors_per_cluster;
        kiv::compute_figures(figures);
        row.usable = true;
        // Bytes exact from the counts: size = used + reserved + available.
        const uint64_t cluster = uint64_t{space.bytes_per_sector} * space.sectors_per_cluster;
        row.size_bytes = product(space.total_clusters, cluster);
        row.available_bytes = product(space.avail_clusters, cluster);
        row.reserved_bytes = product(space.reserved_clusters, cluster);
        row.used_bytes = row.size_bytes - std::min(row.size_bytes, row.available_bytes);
        row.used_bytes -= std::min(row.used_bytes, row.reserved_bytes);
        // The screen shows the whole percent free; the rest is in use
        // (rounded up, as df rounds its use).
        row.use_percent = figures.total_k > 0 ? 100 - figures.percent_free : 0;
        row.size_text = with_unit(figures.total_text, figures.total_label);
        row.used_text = with_unit(figures.used_text, figures.used_label);
        row.available_text = with_unit(figures.free_text, figures.free_label);
        // A DOS drive keeps nothing back.
        row.reserved_text = figures.reserved_text[0] != 0
                                ? with_unit(figures.reserved_text, figures.reserved_label)
                                : "0K";
      }
    }
    row.drive.not_answering = machine.not_answering(number);
    rows.push_back(row);
  }
  return rows;
}

std::string drive_list_text(const std::vector<DriveRow>& rows) {
  std::vector<std::vector<std::string>> table;
  table.push_back(
      {"DRIVE", "MOUNTED ON", "TYPE", "SIZE", "USED", "RESERVED", "AVAIL", "USE%", "KIND"});
  for (const DriveRow& row : rows) {
    const DriveDescription& d = row.drive;
    std::string none = "-";
    auto figure = [&](const std::string& text) { return row.usable ? text : none; };
    // Names as df shows them: nothing in them reaches the terminal as a
    // control character.
    table.push_back({std::string(1, d.letter) + ":",
                     d.mount_point.empty() ? none : terminal_safe(d.mount_point),
                     d.fs_type.empty() ? none : terminal_safe(d.fs_type), figure(row.size_text),
                     figure(row.used_text), figure(row.reserved_text), figure(row.available_text),
                     figure(std::to_string(row.use_percent) + "%"), kind_of(row)});
  }
  // Text columns to the left, figures to the right, two blanks between;
  // widths in terminal columns.
  constexpr size_t kColumns = 9;
  size_t width[kColumns] = {};
  for (const auto& line : table)
    for (size_t c = 0; c < kColumns; ++c) width[c] = std::max(width[c], display_width(line[c]));
  std::string text;
  for (const auto& line : table) {
    for (size_t c = 0; c + 1 < kColumns; ++c) {
      bool figure = c >= 3;
      std::string pad(width[c] - display_width(line[c]), ' ');
      text += (figure ? pad + line[c] : line[c] + pad) + "  ";
    }
    text += line[kColumns - 1] + "\n";  // the last column unpadded
  }
  return text;
}

std::string drive_list_json(const std::vector<DriveRow>& rows) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const DriveRow& row : rows) {
    const DriveDescription& d = row.drive;
    nlohmann::ordered_json entry;
    entry["drive"] = std::string(1, d.letter);
    entry["mount_point"] = text_or_null(d.mount_point);
    entry["type"] = text_or_null(d.fs_type);
    if (row.usable) {
      entry["size"] = row.size_bytes;
      entry["used"] = row.used_bytes;
      entry["available"] = row.available_bytes;
      entry["reserved"] = row.reserved_bytes;
      entry["use_percent"] = row.use_percent;
    } else {
      entry["size"] = entry["used"] = entry["available"] = entry["reserved"] =
          entry["use_percent"] = nullptr;
    }
    entry["usable"] = row.usable;
    entry["answering"] = !d.not_answering;
    entry["remote"] = d.remote;
    entry["cdrom"] = d.cdrom;
    entry["floppy"] = d.floppy;
    list.push_back(entry);
  }
  // Mount points are kept as they are, control characters escaped as JSON
  // escapes them; bytes that are no UTF-8 (JSON has no way to carry them)
  // become U+FFFD.
  return list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace harness
