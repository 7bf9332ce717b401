// The message boxes that code outside the program shows by itself, for the program to take note of
// them as it does of its own (the drive history keeps every box the operator saw).
//
// On Windows a controller's library shows its errors through user32's MessageBoxA, which the
// program never calls: the watch sees such a box come up on the thread it watches (the window
// thread, which calls the library and whose windows own and run the box) and reports its text once.
// The program's own boxes also end in the system's box, but they went through ShowMessageBox, where
// whoever keeps them sees them already: the box ShowMessageBox brings up is not reported again.
// On Linux a library finds the host's MessageBoxA, which is ShowMessageBox itself, so nothing
// comes up unseen and the watch reports nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ForeignMessageBoxWatch {
 public:
  // `seen` is called on the watched thread, while the box shows, with the box's text.
  using Seen = std::function<void(const std::string& text)>;

  // Watches the calling thread until destroyed (on the same thread). A watch made while another
  // watches the thread takes over until it is gone.
  explicit ForeignMessageBoxWatch(Seen seen);
  ~ForeignMessageBoxWatch();
  ForeignMessageBoxWatch(const ForeignMessageBoxWatch&) = delete;
  ForeignMessageBoxWatch& operator=(const ForeignMessageBoxWatch&) = delete;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Held by ShowMessageBox while it presents a box: the first system box that comes up on this thread
// meanwhile is the program's own.
class OwnMessageBoxScope {
 public:
  OwnMessageBoxScope();
  ~OwnMessageBoxScope();
  OwnMessageBoxScope(const OwnMessageBoxScope&) = delete;
  OwnMessageBoxScope& operator=(const OwnMessageBoxScope&) = delete;

  // Whether a system box came up while this was the innermost scope on its thread.
  bool Claimed() const { return claimed_; }
  void Claim() { claimed_ = true; }

 private:
  // The scopes nest per thread only where boxes are watched (Windows); elsewhere it is unread.
  [[maybe_unused]] OwnMessageBoxScope* outer_;
  bool claimed_ = false;
};

}  // namespace platform
