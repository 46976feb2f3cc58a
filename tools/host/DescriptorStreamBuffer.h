#pragma once

#include <streambuf>
#include <vector>

namespace OrvexHost {

// An output stream buffer over an open file descriptor it does not own.
// Bytes are gathered in a fixed buffer and handed to write(2), retried after
// EINTR and short writes; nothing ever reopens the file by name. The first
// failed write makes every later one fail too and keeps its errno, so the
// owner can say why the file is incomplete. Nothing is written on
// destruction: the owner flushes the stream when it wants the bytes kept.
class DescriptorStreamBuffer : public std::streambuf {
public:
  explicit DescriptorStreamBuffer(int descriptor);
  DescriptorStreamBuffer(DescriptorStreamBuffer const&) = delete;
  DescriptorStreamBuffer& operator=(DescriptorStreamBuffer const&) = delete;

  // The errno of the first failed write; 0 while every write succeeded.
  int WriteError() const { return writeError_; }

protected:
  int_type overflow(int_type ch) override;
  int sync() override;

private:
  bool Drain();
  bool WriteAll(char const* bytes, std::size_t byteCount);

  int descriptor_;
  int writeError_ = 0;
  std::vector<char> buffer_;
};

} // namespace OrvexHost
