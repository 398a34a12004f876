// The drive screen's texts as boxes, replayed from the graphics calls of a
// trace with the graphics library's own text measures, and the rule a
// screen of the host must keep: every text within the screen, no text over
// another, and the memory pie left to its own captions.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/state.h"
#include "drawing/text.h"

namespace layout_test {

struct text_box {
  int x0, y0, x1, y1;  // x0 <= x < x1, y0 <= y < y1
  std::string text;
};

struct disc {
  int x, y, radius;
};

struct drawn_screen {
  std::vector<text_box> texts;
  std::vector<disc> pies;
};

// The text of a quoted trace argument ("a\"b\x41"), escapes undone.
inline std::string unquote(const std::string& quoted) {
  std::string text;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] != '\\') {
      text += quoted[i];
    } else if (quoted[i + 1] == 'x') {
      text += static_cast<char>(std::strtol(quoted.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      text += quoted[++i];
    }
  }
  return text;
}

// Replay the graphics events ("gfx moveto 5 49", ...) of one screen.
inline drawn_screen replay(const std::vector<std::string>& events) {
  drawn_screen screen;
  gfx::State state;
  gfx::reset_state(state);
  auto place = [&](int x, int y, const std::string& text) {
    const int width = gfx::text_width(state.text, text.c_str());
    const int height = gfx::text_height(state.text);
    if (width == 0) return;
    if (state.text.direction == gfx::kVertical)
      screen.texts.push_back({x, y, x + height, y + width, text});
    else
      screen.texts.push_back({x, y, x + width, y + height, text});
  };
  for (const std::string& event : events) {
    std::istringstream in(event);
    std::string gfx, name;
    in >> gfx >> name;
    if (name == "initgraph") {
      gfx::reset_state(state);
    } else if (name == "moveto") {
      int x = 0, y = 0;
      in >> x >> y;
      gfx::move_to(state, static_cast<int16_t>(x), static_cast<int16_t>(y));
    } else if (name == "settextstyle") {
      int font = 0, direction = 0, size = 0;
      in >> font >> direction >> size;
      gfx::set_text_style(state, static_cast<int16_t>(font), static_cast<int16_t>(direction),
                          static_cast<int16_t>(size));
    } else if (name == "setusercharsize") {
      int a = 1, b = 1, c = 1, d = 1;
      in >> a >> b >> c >> d;
      gfx::set_user_char_size(state, static_cast<int16_t>(a), static_cast<int16_t>(b),
                              static_cast<int16_t>(c), static_cast<int16_t>(d));
    } else if (name == "outtext") {
      std::string text = unquote(event.substr(event.find('"')));
      place(state.x, state.y, text);
      if (state.text.direction == gfx::kHorizontal)
        state.x = static_cast<int16_t>(state.x + gfx::text_width(state.text, text.c_str()));
    } else if (name == "outtextxy") {
      int x = 0, y = 0;
      in >> x >> y;
      place(x, y, unquote(event.substr(event.find('"'))));
    } else if (name == "pieslice") {
      int x = 0, y = 0, from = 0, to = 0, radius = 0;
      in >> x >> y >> from >> to >> radius;
      screen.pies.push_back({x, y, radius});
    }
  }
  return screen;
}

inline bool meet(const text_box& a, int x0, int y0, int x1, int y1) {
  return a.x0 < x1 && x0 < a.x1 && a.y0 < y1 && y0 < a.y1;
}

inline std::string describe(const text_box& b) {
  return "\"" + b.text + "\" at " + std::to_string(b.x0) + "," + std::to_string(b.y0) + ".." +
         std::to_string(b.x1) + "," + std::to_string(b.y1);
}

// Whether a text box and a disc share a pixel: the box's nearest point to
// the centre lies within the radius.
inline bool over_disc(const text_box& b, const disc& d) {
  const int nx = std::clamp(d.x, b.x0, b.x1 - 1), ny = std::clamp(d.y, b.y0, b.y1 - 1);
  return (nx - d.x) * (nx - d.x) + (ny - d.y) * (ny - d.y) <= d.radius * d.radius;
}

// A caption that names a pie as a whole ("DRIVE C", " REMOTE DRIVE", "MEM") and may lie
// over all of its slices.
inline bool names_whole_pie(const std::string& text) {
  return text == "MEM" || text == " REMOTE DRIVE" || text.rfind("DRIVE ", 0) == 0;
}

// What breaks the rule on a `width` by `height` screen; empty when nothing.
// Every text keeps `margin` pixels from each edge. The only texts over a pie
// are the captions that name the whole pie, and such a caption stays within
// its pie's square; any other would lie over a slice it does not name.
inline std::vector<std::string> layout_faults(const drawn_screen& screen, int width, int height,
                                              int margin = 5) {
  std::vector<std::string> faults;
  std::vector<text_box> texts;
  for (const text_box& b : screen.texts) {
    bool repeat = std::any_of(texts.begin(), texts.end(), [&](const text_box& t) {
      return t.x0 == b.x0 && t.y0 == b.y0 && t.text == b.text;
    });
    if (!repeat) texts.push_back(b);  // a clock drawn again in its place
  }
  for (const text_box& b : texts)
    if (b.x0 < margin || b.y0 < margin || b.x1 > width - margin || b.y1 > height - margin)
      faults.push_back(describe(b) + " is within " + std::to_string(margin) +
                       " pixels of the screen's edge");
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j)
      if (meet(texts[i], texts[j].x0, texts[j].y0, texts[j].x1, texts[j].y1))
        faults.push_back(describe(texts[i]) + " runs into " + describe(texts[j]));
  std::vector<disc> pies;  // each pie once, however many slices it has
  for (const disc& d : screen.pies)
    if (std::none_of(pies.begin(), pies.end(), [&](const disc& p) {
          return p.x == d.x && p.y == d.y && p.radius == d.radius;
        }))
      pies.push_back(d);
  for (const disc& pie : pies) {
    const int x0 = pie.x - pie.radius, y0 = pie.y - pie.radius;
    const int x1 = pie.x + pie.radius + 1, y1 = pie.y + pie.radius + 1;
    const bool small = pie.radius < 60;  // the memory pie: its name stays inside
    for (const text_box& b : texts) {
      if (!over_disc(b, pie)) continue;
      if (!names_whole_pie(b.text))
        faults.push_back(describe(b) + " lies over a slice it does not name");
      else if (small && (b.x0 < x0 || b.y0 < y0 || b.x1 > x1 || b.y1 > y1))
        faults.push_back(describe(b) + " runs out of its pie");
    }
  }
  return faults;
}

}  // namespace layout_test
