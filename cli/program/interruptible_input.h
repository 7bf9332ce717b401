// Standard input for "run -": a stream that waits for the next bytes without blocking a stop
// request, so Ctrl-C (or any request of cli/interrupt.h) ends the wait for a line at once. The
// stream ends (end of file) when input ends, fails, or a stop is requested.
#pragma once

#include <cstddef>
#include <streambuf>

namespace vexo_cli {

class InterruptibleInputBuffer : public std::streambuf {
 public:
  // descriptor: the C runtime's file descriptor (0 for standard input).
  explicit InterruptibleInputBuffer(int descriptor) : descriptor_(descriptor) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::size_t count = ReadSome(buffer_, sizeof(buffer_));
    if (count == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + count);
    return traits_type::to_int_type(*gptr());
  }

 private:
  // Waits until bytes can be read or a stop is requested; the count read, 0 at the end of the
  // input, on a read error or on a stop. One file per system (cli/program/posix/,
  // cli/program/windows/).
  std::size_t ReadSome(char* buffer, std::size_t size);

  int descriptor_;
  char buffer_[4096];
};

}  // namespace vexo_cli
