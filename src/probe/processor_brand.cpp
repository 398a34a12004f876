/*
 * Turns a CPUID brand text into the short name for the processor line. split_words copies the
 * brand without its marks into a local buffer and cuts it into words in place.
 * shorten_processor_brand then ends the list at the clock or "with", marks which words to keep,
 * and joins the kept words into `out` while they fit in 32 characters. The length of the result
 * picks the font size, and choose_processor_brand stores both in sysinfo.
 */
#include "probe/processor_brand.h"

#include "common/text.h"
#include "control/run_state.h"
#include "platform/pc.h"

namespace kiv {
namespace {

constexpr int16_t kBrandText = 48;  // CPUID leaves 80000002h-80000004h
// Words past the 24th are never indexed, so they are dropped from the name.
constexpr int16_t kMostWords = 24;
constexpr int16_t kDoubleSizeChars = 10;  // 160 pixels from x = 5
constexpr int16_t kSingleSizeChars = 20;
constexpr int16_t kLineChars = kBrandSize - 1;

constexpr const char* kMarks[] = {"(R)", "(r)", "(TM)", "(tm)", "(C)", "(c)"};
constexpr const char* kNoiseWords[] = {"CPU", "Processor", "processor"};
constexpr const char* kIntelFamilies[] = {"Core", "Xeon", "Pentium", "Celeron", "Atom"};

// Equal only when both end together, so "CPU" does not match "CPUs".
bool same_text(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// True once the whole prefix has matched; the rest of `text` may be anything.
bool starts_with(const char* text, const char* prefix) {
  while (*prefix && *text == *prefix) ++text, ++prefix;
  return *prefix == 0;
}

template <int N>
bool listed(const char* const (&list)[N], const char* word) {
  for (const char* entry : list)
    if (same_text(entry, word)) return true;
  return false;
}

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// "96-Core", "16-core": a count of cores.
bool is_core_count(const char* word) {
  const int16_t length = text_length(word);
  // At least one character must come before "-core", so "-Core" alone is no count. For "96-Core"
  // (length 7), tail starts at index 2.
  if (length < 6) return false;
  const char* tail = word + length - 5;
  return tail[0] == '-' && upper_ascii(tail[1]) == 'C' && upper_ascii(tail[2]) == 'O' &&
         upper_ascii(tail[3]) == 'R' && upper_ascii(tail[4]) == 'E';
}

// "11th", "1st", "2nd", "3rd": the number of a generation.
bool is_ordinal(const char* word) {
  const int16_t length = text_length(word);
  // "1st" is the shortest case: length 3, tail "st". A leading digit keeps "Math" out.
  if (length < 3 || !is_digit(word[0])) return false;
  const char* tail = word + length - 2;
  return same_text(tail, "th") || same_text(tail, "st") || same_text(tail, "nd") ||
         same_text(tail, "rd");
}

// Copy the brand without its marks, then cut it into words in place.
int16_t split_words(const char* brand, char (&text)[kBrandText + 1],
                    const char* (&words)[kMostWords]) {
  int16_t length = 0;
  // The copy stops at 48 kept characters; skipped marks do not count toward that, and the buffer
  // has room for the terminator.
  for (const char* p = brand; *p && length < kBrandText;) {
    bool mark = false;
    for (const char* m : kMarks)
      if (starts_with(p, m)) {
        p += text_length(m);
        mark = true;
        break;
      }
    if (!mark) text[length++] = *p++;
  }
  text[length] = 0;
  int16_t count = 0;
  // Each blank becomes a terminator, and a word starts only at index 0 or right after one, so a
  // run of blanks gives no empty words.
  for (int16_t i = 0; i < length; ++i) {
    if (text[i] == ' ') {
      text[i] = 0;
    } else if ((i == 0 || text[i - 1] == 0) && count < kMostWords) {
      words[count++] = text + i;
    }
  }
  return count;
}

}  // namespace

int16_t shorten_processor_brand(const char* brand, char* out) {
  char text[kBrandText + 1];
  const char* words[kMostWords];
  int16_t count = split_words(brand, text, words);

  // The clock and anything after "with" or "w/" (the graphics beside it) go.
  for (int16_t i = 0; i < count; ++i)
    if (words[i][0] == '@' || same_text(words[i], "with") || same_text(words[i], "w/")) count = i;

  bool keep[kMostWords];
  for (int16_t i = 0; i < count; ++i)
    keep[i] = !listed(kNoiseWords, words[i]) && !is_core_count(words[i]);
  for (int16_t i = 0; i < count; ++i) {
    // "11th Gen" drops both words.
    if (same_text(words[i], "Gen") && i > 0 && is_ordinal(words[i - 1]))
      keep[i] = keep[i - 1] = false;
    if (same_text(words[i], "Intel") && i + 1 < count && listed(kIntelFamilies, words[i + 1]))
      keep[i] = false;
  }

  // Whole words within the line; a first word longer than the line is cut.
  out[0] = 0;
  for (int16_t i = 0; i < count; ++i) {
    if (!keep[i]) continue;
    const int16_t length = text_length(out);
    const int16_t gap = length > 0 ? 1 : 0;
    if (length + gap + text_length(words[i]) > kLineChars) {
      if (length == 0) copy_text(out, kBrandSize, words[i]);
      break;
    }
    if (gap) append_text(out, kBrandSize, " ");
    append_text(out, kBrandSize, words[i]);
  }
  const int16_t length = text_length(out);
  if (length == 0) return 0;
  // "Core i7-8700" has 12 characters, so it is drawn in single size.
  if (length <= kDoubleSizeChars) return 2;
  return length <= kSingleSizeChars ? 1 : kBrandInSmallType;
}

void choose_processor_brand() {
  sysinfo& info = the_run.sysinfo;
  info.cpu_brand_size = shorten_processor_brand(pc::processor_brand(), info.cpu_brand);
}

}  // namespace kiv
