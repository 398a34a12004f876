// The savers that scatter shapes at random points: the opening disc shower,
// the star field and the ellipse trio.
#pragma once

namespace kiv {

// Drop 339 discs over the screen on display; looks at no key.
void saver_discs();
// Each returns true when a waiting key stopped it, false when it ran out.
bool saver_stars();
bool saver_ellipses();

}  // namespace kiv
