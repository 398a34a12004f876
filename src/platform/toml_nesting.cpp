#include "platform/toml_nesting.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Levels are counted from the root table (0): `a.b.c = 1` puts its value at
// 3, `[a.b]` opens a table at 2 and `[[a.b]]` one at 3 (an array between);
// an array's elements are one deeper than the array.
class NestingScan {
 public:
  NestingScan(std::string_view text, int limit) : text_(text), limit_(limit) {}

  std::string run() {
    while (problem_.empty()) {
      skip_blank(true);
      if (at_end()) break;
      if (peek() == '[') {
        header();
      } else {
        int depth = base_ + key_parts('=');
        if (!over(depth) && peek() == '=') {
          ++i_;
          value(depth);
        }
      }
      skip_line();
    }
    return problem_;
  }

 private:
  bool at_end() const { return i_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[i_]; }

  // True, with the problem noted at the current place, when `depth` is too deep.
  bool over(int depth) {
    if (depth <= limit_ || !problem_.empty()) return !problem_.empty();
    size_t line = 1 + std::count(text_.begin(), text_.begin() + std::min(i_, text_.size()), '\n');
    problem_ = "line " + std::to_string(line) + ": nested deeper than " + std::to_string(limit_) +
               " levels";
    return true;
  }

  // Spaces and tabs; with `lines`, also line ends and comments.
  void skip_blank(bool lines) {
    while (!at_end()) {
      char c = peek();
      if (c == ' ' || c == '\t' || c == '\r' || (lines && c == '\n')) {
        ++i_;
      } else if (lines && c == '#') {
        skip_line();
      } else {
        break;
      }
    }
  }

  // To the line feed ending this line, strings included as plain bytes:
  // what follows a statement on its line is a comment or an error.
  void skip_line() {
    while (!at_end() && peek() != '\n') ++i_;
  }

  // Past a string starting at the current quote. Basic strings have escapes;
  // """ and ''' span lines; an unfinished one-line string stops at its line
  // feed, which is looked at next.
  void skip_string() {
    char quote = peek();
    bool triple = text_.substr(i_, 3) == std::string(3, quote);
    size_t length = triple ? 3 : 1;
    std::string_view end = text_.substr(i_, length);
    i_ += length;
    while (!at_end() && text_.substr(i_, length) != end) {
      if (quote == '"' && peek() == '\\') ++i_;
      if (!triple && !at_end() && peek() == '\n') return;
      ++i_;
    }
    i_ = std::min(text_.size(), i_ + length);
  }

  // The number of parts of the key starting here, which ends before `stop`,
  // a line feed, a comment or the end of the text.
  int key_parts(char stop) {
    int parts = 1;
    while (!at_end()) {
      char c = peek();
      if (c == stop || c == '\n' || c == '#') break;
      if (c == '"' || c == '\'') {
        skip_string();
      } else {
        if (c == '.') ++parts;
        ++i_;
      }
    }
    return parts;
  }

  // [a.b] or [[a.b]]: the tables of the lines that follow are this deep.
  void header() {
    ++i_;
    bool array = peek() == '[';
    if (array) ++i_;
    int depth = key_parts(']') + (array ? 1 : 0);
    if (!over(depth)) base_ = depth;
  }

  // One value `depth` deep with all it holds: arrays and inline tables open
  // levels, kept on a stack of (bracket, depth) so that no recursion
  // follows the text's nesting.
  void value(int depth) {
    struct Open {
      char bracket;
      int depth;
    };
    std::vector<Open> open;
    for (;;) {
      // A value `depth` deep starts here.
      skip_blank(!open.empty());
      char c = peek();
      if (c == '[' || c == '{') {
        ++i_;
        open.push_back({c, depth});
        if (c == '[') {
          if (over(++depth)) return;
          continue;
        }
        skip_blank(true);
        if (peek() != '}') {
          depth = open.back().depth + key_parts('=');
          if (over(depth) || peek() != '=') return;
          ++i_;
          continue;
        }
      } else if (c == '"' || c == '\'') {
        skip_string();
      } else if (c != ']') {
        while (!at_end() && std::string_view(",]}#\n").find(peek()) == std::string_view::npos) ++i_;
      }
      // After a value: the next one in its array or table, or the end of
      // one or more of them.
      for (;;) {
        if (open.empty()) return;
        skip_blank(true);
        c = peek();
        if (c == ',') {
          ++i_;
          if (open.back().bracket == '[') {
            depth = open.back().depth + 1;
          } else {
            skip_blank(true);
            depth = open.back().depth + key_parts('=');
            if (over(depth) || peek() != '=') return;
            ++i_;
          }
          break;
        }
        if (c != ']' && c != '}') return;
        ++i_;
        open.pop_back();
      }
    }
  }

  std::string_view text_;
  int limit_;
  size_t i_ = 0;
  int base_ = 0;  // the depth of the table the last header opened
  std::string problem_;
};

}  // namespace

std::string nesting_problem(std::string_view text, int limit) {
  return NestingScan(text, limit).run();
}

}  // namespace platform
