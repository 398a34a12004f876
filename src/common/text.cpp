/*
 * Writes decimals and copies text into buffers of `size` characters, each keeping room for the
 * terminator and cutting what does not fit; copy_tail and append_text are built on copy_text.
 */
#include "common/text.h"

namespace kiv {

int16_t format_decimal(int64_t value, char* out, int16_t size) {
  char digits[24];
  int16_t count = 0;
  // Work on the magnitude as unsigned so that the smallest value cannot overflow.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Digits come out lowest first and are written back in reverse; the do loop still gives "0" for
  // zero.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int16_t length = 0;
  // With size 1 only the terminator fits, and size 0 writes nothing at all.
  if (value < 0 && length < size - 1) out[length++] = '-';
  while (count > 0 && length < size - 1) out[length++] = digits[--count];
  if (size > 0) out[length] = 0;
  return length;
}

void format_two_digits(int16_t value, char* out) {
  // Only the tens and units digits are kept, so 123 gives "23".
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
  out[2] = 0;
}

void copy_text(char* out, int16_t size, const char* text) {
  int16_t i = 0;
  for (; i < size - 1 && text[i]; ++i) out[i] = text[i];
  if (size > 0) out[i] = 0;
}

void copy_tail(char* out, int16_t size, const char* text) {
  const int16_t length = text_length(text);
  // With size 8 and "abcdefghij" (10), the result is "..." then the last 4 characters: "...ghij".
  if (length < size || size < 5) {
    copy_text(out, size, text);
    return;
  }
  copy_text(out, size, "...");
  copy_text(out + 3, static_cast<int16_t>(size - 3), text + length - (size - 4));
}

void append_text(char* out, int16_t size, const char* text) {
  int16_t length = text_length(out);
  copy_text(out + length, static_cast<int16_t>(size - length), text);
}

bool contains_text(const char* haystack, const char* needle) {
  for (const char* start = haystack; *start; ++start) {
    const char* h = start;
    const char* n = needle;
    while (*n && *h == *n) ++h, ++n;
    if (!*n) return true;
  }
  // An empty needle matches, even in an empty haystack, where the loop never runs.
  return !*needle;
}

char upper_ascii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; }

int16_t text_length(const char* text) {
  int16_t length = 0;
  while (text[length]) ++length;
  return length;
}

}  // namespace kiv
