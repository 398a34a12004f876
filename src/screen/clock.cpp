// The date and time display in the lower left of the drive screen: the date
// line, and below it the time line that the event loop blanks between calls.
#include "screen/clock.h"

#include "common/text.h"
#include "control/run_state.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "screen/text_ranks.h"

namespace kiv {
namespace {

constexpr const char* kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "Www Mmm dd hh:mm:ss yyyy": the fixed layout the fields are cut from.
constexpr int16_t kStampSize = 32;

// Append `value` right-aligned in a field of `width` blanks, as %4d does.
void append_padded(char* out, int16_t size, int64_t value, int16_t width) {
  char digits[24];
  const int16_t length = format_decimal(value, digits, sizeof digits);
  for (int16_t i = length; i < width; ++i) append_text(out, size, " ");
  append_text(out, size, digits);
}

void append_two(char* out, int16_t size, int16_t value) {
  char digits[3];
  format_two_digits(value, digits);
  append_text(out, size, digits);
}

// The date and time in the fixed layout.
void make_stamp(const pc::LocalTime& t, char* stamp) {
  const bool weekday_known = t.weekday >= 0 && t.weekday < 7;
  const bool month_known = t.month >= 0 && t.month < 12;
  copy_text(stamp, kStampSize, weekday_known ? kWeekdays[t.weekday] : "???");
  append_text(stamp, kStampSize, " ");
  append_text(stamp, kStampSize, month_known ? kMonths[t.month] : "???");
  append_text(stamp, kStampSize, " ");
  append_two(stamp, kStampSize, t.day);
  append_text(stamp, kStampSize, " ");
  append_two(stamp, kStampSize, t.hour);
  append_text(stamp, kStampSize, ":");
  append_two(stamp, kStampSize, t.minute);
  append_text(stamp, kStampSize, ":");
  append_two(stamp, kStampSize, t.second);
  append_text(stamp, kStampSize, " ");
  append_padded(stamp, kStampSize, t.year, 4);
}

// Copy `length` characters of `stamp` from `first` into `field`.
void cut(const char* stamp, int16_t first, int16_t length, char* field) {
  for (int16_t i = 0; i < length; ++i) field[i] = stamp[first + i];
  field[length] = 0;
}

}  // namespace

// The right edge is taken from the vertical centre.
void blank_time_line() {
  const screen_geom& g = the_run.screen_geom;
  setcolor(0);
  setfillstyle(SOLID_FILL, 0);
  bar(10, static_cast<int16_t>(g.midy + 180), static_cast<int16_t>(g.midy - 40),
      static_cast<int16_t>(g.maxy - 30));
}

void draw_clock(int16_t small_time, int16_t international) {
  const screen_geom& g = the_run.screen_geom;
  char stamp[kStampSize];
  make_stamp(pc::local_time(), stamp);
  char weekday[4], month[4], day[3], hours[3], minutes[3], seconds[3], year[5];
  cut(stamp, 0, 3, weekday);
  cut(stamp, 4, 3, month);
  cut(stamp, 8, 2, day);
  cut(stamp, 11, 2, hours);
  cut(stamp, 14, 2, minutes);
  cut(stamp, 17, 2, seconds);
  cut(stamp, 20, 4, year);

  const int16_t x = static_cast<int16_t>(g.midx - 280);
  settextrank(kClockTextRank);
  setcolor(14);
  moveto(x, static_cast<int16_t>(g.midy + 140));
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
  setusercharsize(2, 2, 2, 2);
  outtext(weekday);
  setcolor(13);
  outtext(" ");
  outtext(international ? day : month);
  outtext(" ");
  outtext(international ? month : day);
  setcolor(11);
  outtext(" ");
  outtext(year);

  if (small_time)
    setusercharsize(4, 5, 3, 4);
  else
    setusercharsize(6, 5, 5, 4);
  moveto(x, static_cast<int16_t>(g.midy + (small_time ? 175 : 170)));
  setcolor(14);
  outtext(hours);
  outtext(":");
  setcolor(13);
  outtext(minutes);
  setcolor(11);
  outtext(":");
  outtext(seconds);
  settextrank(kPlainTextRank);
}

}  // namespace kiv
