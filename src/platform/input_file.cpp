/*
 * Reads the [[input]] array of a TOML text into timed input events: each table needs "at" and
 * exactly one of key, code, mouse and snapshot. Any problem throws TomlProblem naming its place,
 * such as "input[2].mouse"; parse_input runs read_input under guarded_text and turns a failure
 * into nullopt with the message in error, and load_input reads a file first, then parses it under
 * its path.
 */
#include "platform/input_file.h"

#include "platform/keycodes.h"

namespace platform {

std::vector<InputEvent> read_input(Reader& reader, const toml::table& root) {
  std::vector<InputEvent> events;
  const toml::node* node = root.get("input");
  // No input array is no events, not an error.
  if (!node) return events;
  const toml::array* list = node->as_array();
  if (!list) throw TomlProblem{"input", "must be an array of tables ([[input]])"};
  for (size_t i = 0; i < list->size(); ++i) {
    std::string where = "input[" + std::to_string(i) + "]";
    const toml::table* entry = list->get(i)->as_table();
    if (!entry) throw TomlProblem{where, "must be a table"};
    // A key other than these five is refused.
    reader.allow_only(*entry, where, {"at", "key", "code", "mouse", "snapshot"});
    InputEvent event;
    if (!entry->get("at")) throw TomlProblem{where + ".at", "missing"};
    // A time in milliseconds from 0 up to 2^40.
    reader.integer(*entry, where, "at", event.at_ms, 0, int64_t{1} << 40);
    int kinds = 0;
    if (entry->get("key")) {
      ++kinds;
      std::string key = reader.text(*entry, where, "key", "");
      // A text of any length but one, or a character with no BIOS code (0), is refused: "ab" and
      // "" both fail.
      uint16_t code = key.size() == 1 ? bios_code_for_char(static_cast<unsigned char>(key[0])) : 0;
      if (code == 0) throw TomlProblem{where + ".key", "must be one character a key types"};
      event.kind = InputEvent::Kind::key;
      event.code = code;
    }
    if (entry->get("code")) {
      ++kinds;
      event.kind = InputEvent::Kind::key;
      reader.integer(*entry, where, "code", event.code, 0, 0xFFFF);
    }
    if (const toml::node* mouse = entry->get("mouse")) {
      ++kinds;
      const toml::array* values = mouse->as_array();
      if (!values || values->size() != 3)
        throw TomlProblem{where + ".mouse", "must be [x, y, buttons]"};
      // x and y must fit int16_t, buttons 0..7; [10, 20, 8] is refused.
      int64_t v[3];
      for (int k = 0; k < 3; ++k) {
        const toml::node* n = values->get(static_cast<size_t>(k));
        int64_t value = n->is_integer() ? n->as_integer()->get() : -1;
        if (!n->is_integer() || value < (k == 2 ? 0 : -32768) || value > (k == 2 ? 7 : 32767))
          throw TomlProblem{where + ".mouse", "must be [x, y, buttons] with buttons 0 to 7"};
        v[k] = value;
      }
      event.kind = InputEvent::Kind::mouse;
      event.x = static_cast<int16_t>(v[0]);
      event.y = static_cast<int16_t>(v[1]);
      event.buttons = static_cast<uint16_t>(v[2]);
    }
    if (entry->get("snapshot")) {
      ++kinds;
      event.kind = InputEvent::Kind::snapshot;
      event.path = reader.text(*entry, where, "snapshot", "");
      if (event.path.empty()) throw TomlProblem{where + ".snapshot", "must name a file"};
    }
    // Each branch above sets kind, so this count is what keeps two of them from both running, such
    // as key and code in one table.
    if (kinds != 1) throw TomlProblem{where, "must hold exactly one of key, code, mouse, snapshot"};
    events.push_back(event);
  }
  return events;
}

std::optional<std::vector<InputEvent>> parse_input(const std::string& text, const std::string& name,
                                                   std::string& error) {
  std::vector<InputEvent> events;
  bool ok = guarded_text(text, name, error, [&](const toml::table& root) {
    Reader reader;
    // Only input is allowed at the top of the text.
    reader.allow_only(root, "", {"input"});
    events = read_input(reader, root);
  });
  if (!ok) return std::nullopt;
  return events;
}

std::optional<std::vector<InputEvent>> load_input(const std::string& path, std::string& error) {
  // A text that cannot be read gives nullopt with error filled in by read_toml_text.
  std::optional<std::string> text = read_toml_text(path, error);
  if (!text) return std::nullopt;
  return parse_input(*text, path, error);
}

}  // namespace platform
