#include "platform/winapi/foreign_message_boxes.h"

namespace platform {

// A library here reaches the program's own box (the MessageBoxA the process exports): there is no
// other box to watch for, and nothing to tell apart.
struct ForeignMessageBoxWatch::State {};

ForeignMessageBoxWatch::ForeignMessageBoxWatch(Seen /*seen*/) {}
ForeignMessageBoxWatch::~ForeignMessageBoxWatch() = default;

OwnMessageBoxScope::OwnMessageBoxScope() : outer_(nullptr) {}
OwnMessageBoxScope::~OwnMessageBoxScope() = default;

}  // namespace platform
