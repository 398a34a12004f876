// What the program asks of the keyboard buffer without taking a key.
#pragma once

namespace kiv {

// Any entry is waiting, the break entry (code 0) included: ends a wait.
bool key_entry_waiting();
// A key with a code is waiting; the break entry does not count: stops a saver.
bool key_code_waiting();

}  // namespace kiv
