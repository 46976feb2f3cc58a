#include "tools/orvex-stl/session/LoadProgressLine.h"

#include "tools/orvex-stl/text/HumanUnits.h"
#include "tools/orvex-stl/text/TerminalText.h"

#include <boost/filesystem.hpp>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <sys/ioctl.h>
#include <unistd.h>

namespace OrvexTool {

namespace {

std::chrono::milliseconds DelayFromEnvironment() {
  const char* text = std::getenv("ORVEX_STL_PROGRESS_AFTER_MS");
  long milliseconds = 1000;
  if (text != nullptr) {
    long value = 0;
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc() && result.ptr == end && value >= 0)
      milliseconds = value;
  }
  return std::chrono::milliseconds(milliseconds);
}

void WriteAll(std::string const& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t written = ::write(STDERR_FILENO, data, left);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return; // a sign of life is not worth failing over
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

// Cuts UTF-8 text to fewer code points than the terminal has columns, so
// the line never wraps and a carriage return gets back to its start.
std::string FitToTerminal(std::string const& text) {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col < 2)
    return text;
  std::size_t const maxPoints = size.ws_col - 1u;
  std::size_t points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool const startsPoint = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (startsPoint && ++points > maxPoints)
      return text.substr(0, i);
  }
  return text;
}

} // namespace

LoadProgressLine::LoadProgressLine(std::string const& utf8Path, bool wanted)
    : start_(std::chrono::steady_clock::now()) {
  if (!wanted || ::isatty(STDERR_FILENO) != 1)
    return;
  delay_ = DelayFromEnvironment();
  namespace fs = boost::filesystem;
  label_ = "reading " + TerminalText(fs::path(utf8Path).filename().string());
  boost::system::error_code error;
  std::uintmax_t const bytes = fs::file_size(utf8Path, error);
  if (!error)
    label_ += " (" + ByteSizeText(bytes) + ")";
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (std::system_error const&) {
    // No thread to spare: the load goes on without a sign of life.
  }
}

LoadProgressLine::~LoadProgressLine() {
  if (!thread_.joinable())
    return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void LoadProgressLine::Run() {
  using Clock = std::chrono::steady_clock;
  bool drawn = false;
  Clock::time_point next = start_ + delay_;
  auto draw = [&] {
    auto const elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_);
    WriteAll("\r" +
             FitToTerminal("orvex-stl: " + label_ + ", " + std::to_string(elapsed.count()) + " s") +
             "\033[K");
    drawn = true;
    next = start_ + elapsed + std::chrono::seconds(1);
  };
  std::unique_lock<std::mutex> lock(mutex_);
  // A delay of 0 asks for the line at once, even when the load ends first.
  if (delay_.count() == 0)
    draw();
  while (!wake_.wait_until(lock, next, [this] { return done_; }))
    draw();
  // Carriage return and erase to the end of the line: the terminal is left
  // as it was before the line appeared.
  if (drawn)
    WriteAll("\r\033[K");
}

} // namespace OrvexTool
