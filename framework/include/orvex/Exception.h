#pragma once

#include <orvex/Export.h>
#include <orvex/UTF8String.h>

#include <exception>

namespace Orvex {

// Base of the framework's exceptions; thrown by value.
class ORVEX_API Exception : public std::exception {
public:
  explicit Exception(UTF8String message) : message_(std::move(message)) {}
  ~Exception() override;

  UTF8String const& Message() const { return message_; }
  const char* what() const noexcept override { return message_.Value(); }

private:
  UTF8String message_;
};

// A failure with a fixed text, such as "Could not find the root object id.".
class ORVEX_API GeneralException : public Exception {
public:
  explicit GeneralException(UTF8String message) : Exception(std::move(message)) {}
  ~GeneralException() override;
};

// A problem with a file, as reported to the host's event manager.
class ORVEX_API FileException : public Exception {
public:
  enum FileErrorCodeEnum : int {
    FileErrorUnknown = 0,
    FileNotFound = 1,
    FileAccessDenied = 2,
    FileCorrupt = 3,
    FileEmpty = 4,
    FileTooLarge = 5,
  };

  FileException(UTF8String message, FileErrorCodeEnum code)
      : Exception(std::move(message)), code_(code) {}
  ~FileException() override;

  FileErrorCodeEnum Code() const { return code_; }

private:
  FileErrorCodeEnum code_;
};

} // namespace Orvex
