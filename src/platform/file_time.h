#pragma once
// A file's last-write time as coordinated universal time in broken-down
// form, and the texts the information strips make of it.
#include <cstdint>
#include <string>

namespace tandrel {

// The eight 16-bit fields of a calendar time, in the order the comparison
// of two times uses. All zero: unknown.
struct SystemTime {
  uint16_t year = 0;
  uint16_t month = 0;  // 1 .. 12
  uint16_t dayOfWeek = 0;  // 0 Sunday
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
  bool operator==(const SystemTime&) const = default;
};

// From seconds since 1970 (UTC) and the part of a second in nanoseconds.
SystemTime SystemTimeFromUnix(int64_t seconds, int64_t nanoseconds);
// False (and an all-zero time) when the file's time cannot be read.
bool ReadFileTimeUtc(const std::string& path, SystemTime& time);
// 0 when equal; otherwise the sign of the first field that differs, in
// field order (callers only ask whether the times differ).
int CompareSystemTimes(const SystemTime& a, const SystemTime& b);

// "last updated: 09:07:03 5 Jan 2010".
std::string FormatLastUpdated(const SystemTime& time);
// What FormatLastUpdated's time is, for its tooltip: that it is UTC, and the
// same moment in the local time zone with its offset ("Local time: 04:07:03
// 5 Jan 2010 (UTC-05:00)"), as the TZ setting and the system's zone say.
std::string LastUpdatedExplained(const SystemTime& time);
// The name without its folders.
std::string FileTitle(const std::string& path);

}  // namespace tandrel
