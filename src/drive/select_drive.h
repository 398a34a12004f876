// Choosing a usable drive and telling local, remote and unusable drives apart.
#pragma once

#include "drive/drive_figures.h"

namespace kiv {

// Turn drive_letter (and a running scan) into a usable drive whose free space
// DOS reported; fills drive, status and the four DOS values of
// drive_figures. Returns false only when no drive at all is usable.
bool select_drive();
// Where a present-day system mounts `figures.drive` and its filesystem
// type; nothing on DOS.
void read_drive_mount(drive_figures& figures);
// Status of the drive with this letter.
drive_status check_drive(char letter);
// The letter of a drive number (1 = A).
char drive_char(int16_t drive);

}  // namespace kiv
