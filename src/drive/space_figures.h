// A drive's space figures and their texts.
#pragma once

namespace kiv {

// Copy the label templates "K FREE", "K USED", "K TOTAL" into drive_figures.
void copy_label_templates();
// Fill the figures, texts, labels, pie angle and free percentage of
// drive_figures from its DOS values.
void compute_drive_figures();

}  // namespace kiv
