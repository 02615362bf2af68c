/*
 * Converts a file's last-write time into broken-down UTC fields and formats those fields as text.
 * ReadFileTimeUtc stats the path and passes seconds and nanoseconds to SystemTimeFromUnix, which
 * fills the fields through FromCalendar. FormatLastUpdated and LastUpdatedExplained both print
 * through ClockAndDate. LastUpdatedExplained also turns the UTC fields back into a moment so it
 * can show that moment in local time.
 */
#include "platform/file_time.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace tandrel {

namespace {

// The calendar fields of `tm` (its year within 0 ... 65535).
SystemTime FromCalendar(const std::tm& tm) {
  SystemTime t;
  t.year = static_cast<uint16_t>(tm.tm_year + 1900);
  t.month = static_cast<uint16_t>(tm.tm_mon + 1);
  t.dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  t.day = static_cast<uint16_t>(tm.tm_mday);
  t.hour = static_cast<uint16_t>(tm.tm_hour);
  t.minute = static_cast<uint16_t>(tm.tm_min);
  t.second = static_cast<uint16_t>(tm.tm_sec);
  return t;
}

}  // namespace

SystemTime SystemTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
  const time_t s = static_cast<time_t>(seconds);
  std::tm tm{};
  // A failed gmtime_r, or a year that uint16_t cannot hold, gives the all-zero time that means
  // unknown.
  if (gmtime_r(&s, &tm) == nullptr || tm.tm_year + 1900 < 0 || tm.tm_year + 1900 > 65535) return SystemTime{};
  SystemTime t = FromCalendar(tm);
  // Nanoseconds become whole milliseconds by cutting, not rounding, so 999,999,999 gives 999. Any
  // value outside 0 .. 999,999,999 gives 0.
  t.milliseconds = static_cast<uint16_t>(nanoseconds >= 0 && nanoseconds < 1'000'000'000 ? nanoseconds / 1'000'000 : 0);
  return t;
}

bool ReadFileTimeUtc(const std::string& path, SystemTime& time) {
  time = SystemTime();
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return false;
  time = SystemTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  // gmtime_r never yields month 0, so an all-zero result can only come from a failed conversion.
  return !(time == SystemTime());
}

int CompareSystemTimes(const SystemTime& a, const SystemTime& b) {
  const std::array<uint16_t, 8> fa{a.year, a.month, a.dayOfWeek, a.day, a.hour, a.minute, a.second, a.milliseconds};
  const std::array<uint16_t, 8> fb{b.year, b.month, b.dayOfWeek, b.day, b.hour, b.minute, b.second, b.milliseconds};
  for (size_t i = 0; i < fa.size(); ++i)
    if (fa[i] != fb[i]) return fa[i] < fb[i] ? -1 : 1;
  return 0;
}

namespace {

// "16:48:03 14 Dec 2026".
std::string ClockAndDate(const SystemTime& t) {
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 1 .. 12, as in the all-zero time, prints an empty month name.
  const char* month = t.month >= 1 && t.month <= 12 ? kMonths[t.month - 1] : "";
  char text[64];
  // %.2d pads the hour, minute and second to two digits (9 becomes 09); the day and year are not
  // padded.
  std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d %d %s %d", t.hour, t.minute, t.second, t.day, month, t.year);
  return text;
}

}  // namespace

std::string FormatLastUpdated(const SystemTime& t) {
  std::string text = "last updated: ";
  text += ClockAndDate(t);
  return text;
}

std::string LastUpdatedExplained(const SystemTime& t) {
  std::string text = "The time the file was last written, in UTC (coordinated universal time).";
  std::tm utc{};
  utc.tm_year = t.year - 1900;
  utc.tm_mon = t.month - 1;
  utc.tm_mday = t.day;
  utc.tm_hour = t.hour;
  utc.tm_min = t.minute;
  utc.tm_sec = t.second;
  const std::time_t moment = timegm(&utc);
  std::tm local{};
  if (moment == static_cast<std::time_t>(-1) || localtime_r(&moment, &local) == nullptr) return text;
  const SystemTime shown = FromCalendar(local);
  const long offset = local.tm_gmtoff / 60;  // minutes east of UTC
  const long size = offset < 0 ? -offset : offset;
  char zone[32];
  // The sign is printed apart from the size, so an offset of -300 minutes shows as UTC-05:00
  // rather than as a negative hour.
  std::snprintf(zone, sizeof zone, " (UTC%c%.2ld:%.2ld)", offset < 0 ? '-' : '+', size / 60, size % 60);
  text.append("\nLocal time: ").append(ClockAndDate(shown)).append(zone);
  return text;
}

std::string FileTitle(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // A path without a slash is already the title; a path ending in a slash gives an empty title.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace tandrel
