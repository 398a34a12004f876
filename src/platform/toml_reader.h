// Reading the TOML files the run is given (machine profiles, input files):
// every key checked, every problem one line naming the file and the key.
#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "platform/toml_text.h"

namespace platform {

// A problem found in a file: the key and what is wrong with it.
struct TomlProblem {
  std::string key;
  std::string problem;
};

// Reads the tables of a file, checking every key and range.
class Reader {
 public:
  void allow_only(const toml::table& table, const std::string& where,
                  std::initializer_list<const char*> keys) {
    std::set<std::string> allowed(keys.begin(), keys.end());
    for (const auto& [key, node] : table) {
      (void)node;
      std::string name(key.str());
      if (!allowed.count(name)) throw TomlProblem{join(where, name), "unknown key"};
    }
  }

  template <typename T>
  void integer(const toml::table& table, const std::string& where, const char* key, T& out,
               int64_t low, int64_t high) {
    const toml::node* node = table.get(key);
    if (!node) return;
    // The type first: a float read as an integer would be converted.
    if (!node->is_integer()) throw TomlProblem{join(where, key), "must be an integer"};
    int64_t value = node->as_integer()->get();
    if (value < low || value > high) {
      std::ostringstream problem;
      problem << "out of range (" << low << " to " << high << ")";
      throw TomlProblem{join(where, key), problem.str()};
    }
    out = static_cast<T>(value);
  }

  void boolean(const toml::table& table, const std::string& where, const char* key, bool& out) {
    const toml::node* node = table.get(key);
    if (!node) return;
    if (!node->is_boolean()) throw TomlProblem{join(where, key), "must be true or false"};
    out = *node->value<bool>();
  }

  std::string text(const toml::table& table, const std::string& where, const char* key,
                   const std::string& fallback) {
    const toml::node* node = table.get(key);
    if (!node) return fallback;
    if (!node->is_string()) throw TomlProblem{join(where, key), "must be a string"};
    return *node->value<std::string>();
  }

  std::string choice(const toml::table& table, const std::string& where, const char* key,
                     const std::string& fallback, std::initializer_list<const char*> choices) {
    std::string value = text(table, where, key, fallback);
    std::string list;
    for (const char* c : choices) {
      if (value == c) return value;
      list += list.empty() ? c : std::string(", ") + c;
    }
    throw TomlProblem{join(where, key), "must be one of " + list};
  }

  const toml::table* table(const toml::table& root, const char* key) {
    const toml::node* node = root.get(key);
    if (!node) return nullptr;
    if (!node->is_table()) throw TomlProblem{key, "must be a table"};
    return node->as_table();
  }

  static std::string join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }
};

// Parse TOML `text` (from the file `name`) and hand its root table to `body`;
// on any problem `error` holds one line and false is returned.
template <typename Body>
bool guarded_text(const std::string& text, const std::string& name, std::string& error, Body body) {
  std::string refused = refused_before_parsing(text);
  if (!refused.empty()) {
    error = "kiv: " + name + ": " + refused;
    return false;
  }
  try {
    toml::table root = toml::parse(text, name);
    body(root);
    return true;
  } catch (const toml::parse_error& e) {
    std::ostringstream line;
    line << "kiv: " << name << ": line " << e.source().begin.line << ": " << e.description();
    error = line.str();
  } catch (const TomlProblem& e) {
    error = "kiv: " + name + ": " + e.key + ": " + e.problem;
  }
  return false;
}

// The same for the file at `path`, read only when it is a small regular file.
template <typename Body>
bool guarded(const std::string& path, std::string& error, Body body) {
  std::optional<std::string> text = read_toml_text(path, error);
  return text && guarded_text(*text, path, error, body);
}

}  // namespace platform
