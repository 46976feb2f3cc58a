/*
 * Gathers stream output in a 64 KiB buffer and writes it to a file descriptor. A full buffer
 * (overflow) and a flush (sync) both go through Drain, which hands the pending bytes to WriteAll.
 */
#include "tools/host/DescriptorStreamBuffer.h"

#include <cerrno>

#include <unistd.h>

namespace OrvexHost {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

} // namespace

DescriptorStreamBuffer::DescriptorStreamBuffer(int descriptor)
    : descriptor_(descriptor), buffer_(kBufferBytes) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorStreamBuffer::int_type DescriptorStreamBuffer::overflow(int_type ch) {
  if (!Drain())
    return traits_type::eof();
  // Drain has just emptied the buffer, so the character that did not fit has room now; eof asks
  // for the flush alone.
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int DescriptorStreamBuffer::sync() { return Drain() ? 0 : -1; }

bool DescriptorStreamBuffer::Drain() {
  std::size_t const pending = static_cast<std::size_t>(pptr() - pbase());
  bool const written = writeError_ == 0 && WriteAll(pbase(), pending);
  // Reset after a failure too: the unwritten bytes are dropped, and writeError_ makes each later
  // Drain fail without writing.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return written;
}

bool DescriptorStreamBuffer::WriteAll(char const* bytes, std::size_t byteCount) {
  while (byteCount > 0) {
    ssize_t const written = ::write(descriptor_, bytes, byteCount);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      // A regular file never takes zero bytes without an error; do not spin on it.
      writeError_ = written < 0 ? errno : EIO;
      return false;
    }
    bytes += written;
    byteCount -= static_cast<std::size_t>(written);
  }
  return true;
}

} // namespace OrvexHost
