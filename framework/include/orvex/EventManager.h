#pragma once

#include <orvex/Enums.h>
#include <orvex/Exception.h>
#include <orvex/Export.h>
#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include <vector>

namespace Orvex {

// One file problem reported by a producer.
struct FileEvent {
  ComponentRoleEnum role;
  UTF16String path;
  UTF8String message;
  FileException::FileErrorCodeEnum code;
};

// The host's sink for events. Producers receive it as a pointer to const and
// report through Util::AddFileException; the host reads Events() afterwards.
class ORVEX_API EventManager {
public:
  virtual ~EventManager();

  // Records the event; a host may override it to forward events elsewhere.
  virtual void Report(FileEvent const& event) const;

  std::vector<FileEvent> const& Events() const { return events_; }

private:
  mutable std::vector<FileEvent> events_;
};

namespace Util {

// Reports a file problem to the host; does nothing when events is null.
ORVEX_API void AddFileException(EventManager const* events, ComponentRoleEnum role,
                                UTF16String const& path, UTF8String const& message,
                                FileException::FileErrorCodeEnum code);

} // namespace Util

} // namespace Orvex
