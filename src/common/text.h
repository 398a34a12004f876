// Texts in fixed buffers: decimal numbers, copies, searches.
#pragma once

#include <cstdint>

namespace kiv {

// Write `value` in decimal (minus sign if negative) into `out` of `size`
// characters, always terminated; returns the length written.
int16_t format_decimal(int64_t value, char* out, int16_t size);
// Two decimal digits, with a leading zero below 10.
void format_two_digits(int16_t value, char* out);
// Copy `text` into `out` of `size` characters, always terminated.
void copy_text(char* out, int16_t size, const char* text);
// Copy `text` into `out` of `size` characters; a text too long for it keeps
// its end, after "..." ("...ry/long/path").
void copy_tail(char* out, int16_t size, const char* text);
// Append `text` to the terminated text in `out` of `size` characters.
void append_text(char* out, int16_t size, const char* text);
// True when `needle` stands anywhere in `haystack`.
bool contains_text(const char* haystack, const char* needle);
// Upper-case ASCII a..z only.
char upper_ascii(char ch);
int16_t text_length(const char* text);

}  // namespace kiv
