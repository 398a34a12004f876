/*
 * Fills the_run's settings from KIV.CFG and then takes the drive letter and options from the
 * command line. The file is read in pieces, and each piece is scanned for keywords once it has
 * been upper-cased.
 */
#include "control/settings.h"

#include "common/text.h"
#include "control/run_state.h"
#include "platform/pc.h"

namespace kiv {
namespace {

constexpr int16_t kPieceSize = 80;  // a piece holds at most 79 characters

void apply_keywords(char* piece) {
  settings& s = the_run.settings;
  // Upper-casing in place lets the keywords match in any case.
  for (char* p = piece; *p; ++p) *p = upper_ascii(*p);
  if (contains_text(piece, "SET FLOPPY")) s.wrap_drive = 1;
  if (contains_text(piece, "DETAIL")) s.detail = true;
  if (contains_text(piece, "SMALLTIME")) s.small_time = true;
  if (contains_text(piece, "INTERNATIONAL")) s.international = true;
  // The colour tests run in order, so a piece naming several ends with the last, ALTCOLOR3
  // winning.
  if (contains_text(piece, "ALTCOLOR1")) s.colors = kAltColor1;
  if (contains_text(piece, "ALTCOLOR2")) s.colors = kAltColor2;
  if (contains_text(piece, "ALTCOLOR3")) s.colors = kAltColor3;
}

}  // namespace

void read_config() {
  pc::FileHandle file = pc::file_open_read("KIV.CFG");
  if (file == 0) return;
  char piece[kPieceSize];
  // A read error ends the reading as the end of the file does.
  while (pc::file_read_piece(file, piece, kPieceSize) > 0) apply_keywords(piece);
  pc::file_close(file);
}

void read_command_line(int argc, const char* const* argv) {
  // Without an argument, the first character of the program's path is used, so "C:\KIV.EXE" gives
  // C.
  the_run.drive_letter = argc > 1 ? argv[1][0] : argv[0][0];
  // Only the second and third arguments are options, each judged by its first letter.
  for (int i = 2; i <= 3 && i < argc; ++i) {
    char option = upper_ascii(argv[i][0]);
    if (option == 'S') the_run.scan_mode = kScanRequested;
    if (option == 'B') the_run.settings.direct_video = false;
  }
}

}  // namespace kiv
