#include <orvex/AssertOption.h>
#include <orvex/EventManager.h>
#include <orvex/Exception.h>
#include <orvex/StringUtil.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace Orvex {

Exception::~Exception() = default;
GeneralException::~GeneralException() = default;
FileException::~FileException() = default;

EventManager::~EventManager() = default;
void EventManager::Report(FileEvent const& event) const { events_.push_back(event); }

void Util::AddFileException(EventManager const* events, ComponentRoleEnum role,
                            UTF16String const& path, UTF8String const& message,
                            FileException::FileErrorCodeEnum code) {
  if (events != nullptr)
    events->Report(FileEvent{role, path, message, code});
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
UTF8String StringUtil::FromUnsignedlong(unsigned long value, const char* format) {
  char text[64];
  // The common plain decimal format skips printf's format parsing: style ids
  // are formatted once per polygon.
  if (format != nullptr && std::strcmp(format, "%lu") == 0) {
    auto written = std::to_chars(text, text + sizeof text, value);
    return UTF8String(std::string(text, written.ptr));
  }
  if (format == nullptr)
    return UTF8String();
  int length = std::snprintf(text, sizeof text, format, value);
  if (length < 0)
    return UTF8String();
  return UTF8String(text);
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {
// One setting for the whole process; atomic, since a host may change it while
// producers run on other threads.
std::atomic<bool> assertEnabled{false};
} // namespace
bool AssertOption::IsAssertEnabled() { return assertEnabled.load(std::memory_order_relaxed); }
void AssertOption::SetAssertEnabled(bool enabled) {
  assertEnabled.store(enabled, std::memory_order_relaxed);
}

} // namespace Orvex
