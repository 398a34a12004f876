/*
 * Splits a time_t into local calendar fields with localtime_r, turning tm's years since 1900 into
 * the full year; the month stays zero-based.
 */
#include "platform/local_time.h"

namespace platform {

pc::LocalTime to_local_time(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return {static_cast<int16_t>(tm.tm_year + 1900), static_cast<int16_t>(tm.tm_mon),
          static_cast<int16_t>(tm.tm_mday),        static_cast<int16_t>(tm.tm_wday),
          static_cast<int16_t>(tm.tm_hour),        static_cast<int16_t>(tm.tm_min),
          static_cast<int16_t>(tm.tm_sec)};
}

}  // namespace platform
