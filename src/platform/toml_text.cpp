#include "platform/toml_text.h"

#include <algorithm>

#include "platform/small_file.h"

namespace platform {

std::string refused_before_parsing(std::string_view text) {
  // Not ASCII anywhere: the parser's whitespace test has undefined
  // behaviour for some characters, and the parser's idea of where a string or comment begins
  // may differ from ours in a file it will refuse anyway.
  int line = 1;
  for (char c : text) {
    if (c == '\n') ++line;
    if (static_cast<unsigned char>(c) >= 0x80)
      return "line " + std::to_string(line) + ": not ASCII text";
  }
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '#') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
    } else if (c == '"' || c == '\'') {
      // Strings: basic ones have escapes; """ and ''' span lines.
      bool triple = text.substr(i, 3) == std::string(3, c);
      std::string_view end = triple ? text.substr(i, 3) : text.substr(i, 1);
      i += end.size();
      while (i < text.size() && text.substr(i, end.size()) != end) {
        if (c == '"' && text[i] == '\\') ++i;
        if (!triple && i < text.size() && text[i] == '\n') break;
        ++i;
      }
      if (i < text.size() && text[i] == '\n')
        --i;  // an unfinished string: the line feed is looked at next
      else
        i += end.size() - 1;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxTomlNesting)
        return "nested deeper than " + std::to_string(kMaxTomlNesting) + " levels";
    } else if (c == ']' || c == '}') {
      depth = std::max(0, depth - 1);
    }
  }
  return "";
}

std::optional<std::string> read_toml_text(const std::string& path, std::string& error) {
  std::string problem;
  std::optional<std::string> text = read_small_file(path, kSmallFileLimit, problem);
  if (!text) error = "kiv: " + path + ": " + problem;
  return text;
}

}  // namespace platform
