// Input scripts in TOML: [[input]] entries, read from an input file or as
// part of a machine profile (docs/machines.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/input_script.h"
#include "platform/toml_reader.h"

namespace platform {

// The [[input]] entries of a file's root table.
std::vector<InputEvent> read_input(Reader& reader, const toml::table& root);
// Read an input file ([[input]] entries only); on any problem `error` holds
// one line naming the file, the entry and the problem, and nothing is returned.
// Only a small regular file is read (toml_text.h).
std::optional<std::vector<InputEvent>> load_input(const std::string& path, std::string& error);
// The same from text already read; `name` stands for the file in errors.
std::optional<std::vector<InputEvent>> parse_input(const std::string& text, const std::string& name,
                                                   std::string& error);

}  // namespace platform
