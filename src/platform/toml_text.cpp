#include "platform/toml_text.h"

#include "platform/small_file.h"
#include "platform/toml_nesting.h"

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
  return nesting_problem(text, kMaxTomlNesting);
}

std::optional<std::string> read_toml_text(const std::string& path, std::string& error) {
  std::string problem;
  std::optional<std::string> text = read_small_file(path, kSmallFileLimit, problem);
  if (!text) error = "kiv: " + path + ": " + problem;
  return text;
}

}  // namespace platform
