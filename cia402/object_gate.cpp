/*
 * Checks a value against the object table before a write and words the refusal. CheckWrite looks
 * the object up, then tests the size, then the value, and keeps the first refusal it meets. An
 * empty refusal means the write is accepted.
 */
#include "cia402/object_gate.h"

#include <cstdio>

namespace cia402 {

std::string ObjectNumber(uint16_t index, uint8_t sub) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%04X:%02X", static_cast<unsigned>(index),
                static_cast<unsigned>(sub));
  return text;
}

std::string ObjectLabel(const ObjectDescription& object) {
  return ObjectNumber(object.index, object.sub) + " " + object.name;
}

std::string OutsideRangeWords(int64_t value, int64_t low, int64_t high) {
  return std::to_string(value) + " is outside " + std::to_string(low) + " to " +
         std::to_string(high);
}

std::string RefuseValue(const ObjectDescription& object, int64_t value) {
  // Text must be caught before the range test: its size of 8 counts as unsigned, so any number
  // from 0 up would pass.
  if (object.IsText()) return ObjectLabel(object) + " is a text, not a number";
  if (value >= object.Lowest() && value <= object.Highest()) return {};
  return ObjectLabel(object) + ": " + OutsideRangeWords(value, object.Lowest(), object.Highest());
}

std::string RefuseSize(const ObjectDescription& object, int32_t size) {
  if (size == object.Size()) return {};
  return ObjectLabel(object) + " is " + std::to_string(object.Size()) + " bytes, not " +
         std::to_string(size);
}

std::string RefuseSign(const ObjectDescription& object, bool is_signed) {
  if (is_signed == object.IsSigned()) return {};
  return ObjectLabel(object) + " is " + (object.IsSigned() ? "signed" : "unsigned") + ", not " +
         (is_signed ? "signed" : "unsigned");
}

std::string UnknownObjectWords(uint16_t index, uint8_t sub) {
  return ObjectNumber(index, sub) + " is not in the drive's object table";
}

std::string RefuseUnknown(uint16_t index, uint8_t sub) {
  return UnknownObjectWords(index, sub) + ", so nothing can check what is written to it";
}

WriteCheck CheckWrite(uint16_t index, uint8_t sub, int32_t size, int64_t value) {
  WriteCheck check;
  check.object = FindObject(index, sub);
  if (!check.object) {
    check.refusal = RefuseUnknown(index, sub);
    return check;
  }
  // A size refusal is kept, since the value is tested only while the refusal is empty. The object
  // stays filled in even when refused, so callers must look at the refusal, not at the object.
  if (size != 0) check.refusal = RefuseSize(*check.object, size);
  if (check.refusal.empty()) check.refusal = RefuseValue(*check.object, value);
  return check;
}

}  // namespace cia402
