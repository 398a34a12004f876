#include "harness/drive_list.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "drive/select_drive.h"
#include "drive/space_figures.h"
#include "platform/pc.h"

namespace harness {
namespace {

uint64_t bytes_of_k(double k) { return static_cast<uint64_t>(std::llround(k * 1024)); }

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

nlohmann::ordered_json text_or_null(const std::string& text) {
  return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

}  // namespace

std::vector<DriveRow> list_drives(const platform::Machine& machine) {
  std::vector<DriveRow> rows;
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
        figures.bytes_per_sector = space.bytes_per_sector;
        figures.sectors_per_cluster = space.sectors_per_cluster;
        kiv::compute_figures(figures);
        row.usable = true;
        row.size_bytes = bytes_of_k(figures.total_k);
        row.available_bytes = bytes_of_k(figures.free_k);
        row.used_bytes = bytes_of_k(figures.used_k);
        // The screen shows the whole percent free; the rest is in use
        // (rounded up, as df rounds its use).
        row.use_percent = figures.total_k > 0 ? 100 - figures.percent_free : 0;
        row.size_text = with_unit(figures.total_text, figures.total_label);
        row.used_text = with_unit(figures.used_text, figures.used_label);
        row.available_text = with_unit(figures.free_text, figures.free_label);
      }
    }
    row.drive.not_answering = machine.not_answering(number);
    rows.push_back(row);
  }
  return rows;
}

std::string drive_list_text(const std::vector<DriveRow>& rows) {
  std::vector<std::vector<std::string>> table;
  table.push_back({"DRIVE", "MOUNTED ON", "TYPE", "SIZE", "USED", "AVAIL", "USE%", "KIND"});
  for (const DriveRow& row : rows) {
    const DriveDescription& d = row.drive;
    std::string none = "-";
    table.push_back({std::string(1, d.letter) + ":", d.mount_point.empty() ? none : d.mount_point,
                     d.fs_type.empty() ? none : d.fs_type, row.usable ? row.size_text : none,
                     row.usable ? row.used_text : none, row.usable ? row.available_text : none,
                     row.usable ? std::to_string(row.use_percent) + "%" : none, kind_of(row)});
  }
  // Text columns to the left, figures to the right, two blanks between.
  constexpr size_t kColumns = 8;
  size_t width[kColumns] = {};
  for (const auto& line : table)
    for (size_t c = 0; c < kColumns; ++c) width[c] = std::max(width[c], line[c].size());
  std::string text;
  for (const auto& line : table) {
    for (size_t c = 0; c + 1 < kColumns; ++c) {
      bool figure = c >= 3;
      std::string pad(width[c] - line[c].size(), ' ');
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
      entry["use_percent"] = row.use_percent;
    } else {
      entry["size"] = entry["used"] = entry["available"] = entry["use_percent"] = nullptr;
    }
    entry["usable"] = row.usable;
    entry["answering"] = !d.not_answering;
    entry["remote"] = d.remote;
    entry["cdrom"] = d.cdrom;
    entry["floppy"] = d.floppy;
    list.push_back(entry);
  }
  // Mount points need not be UTF-8: such bytes become U+FFFD.
  return list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace harness
