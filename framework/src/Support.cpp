#include <orvex/AssertOption.h>
#include <orvex/EventManager.h>
#include <orvex/Exception.h>
#include <orvex/StringUtil.h>

#include <cstdio>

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
  int length = std::snprintf(text, sizeof text, format, value);
  if (length < 0)
    return UTF8String();
  return UTF8String(text);
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {
bool assertEnabled = false;
}
bool AssertOption::IsAssertEnabled() { return assertEnabled; }
void AssertOption::SetAssertEnabled(bool enabled) { assertEnabled = enabled; }

} // namespace Orvex
