// A drive's space figures and their texts.
#pragma once

#include "drive/drive_figures.h"

namespace kiv {

// Copy the label templates "K FREE", "K USED", "K TOTAL" into drive_figures.
void copy_label_templates();
// Fill the figures, texts, labels, pie angle and free percentage of
// drive_figures from its DOS values.
void compute_drive_figures();
// The same for any record of drive figures (the drive list outside the
// picture uses it, so that both show the same figures).
void compute_figures(drive_figures& figures);

}  // namespace kiv
