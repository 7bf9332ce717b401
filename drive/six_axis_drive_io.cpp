// The status word and the drive's own digital inputs and outputs.
//
// The error word: the multi-bit operations (DiGetMulti, DoGetMulti, DoPutMulti) clear it on entry,
// so a success leaves 0 there; the single-bit ones (DiGetOne, DoGetOne, DoPutOne) and StGetMotFlag
// write it only on failure, so a success leaves the caller's earlier code in place. A failure
// writes ErrBitRange for bits outside the word or the channels, checked first, then ErrInImage or
// ErrOutImage when the SDK gives no buffer for the word.
#include "drive/six_axis_drive.h"

#include "drive/drive_internal.h"
#include "drive/image_snapshot.h"
#include "platform/winapi/clock.h"

using drive_internal::Report;

namespace {

constexpr DWORD kOutputSettleMillis = 5;

// The single-bit operations address the whole 16-bit word, whatever the drive's channel count:
// the output word's bits 12 to 15 drive no output but can be read and written. A bit beyond the
// word would shift out of it.
constexpr int32_t kBitsInWord = 16;

bool BitInWord(int32_t bit) {
  return bit >= 0 && bit < kBitsInWord;
}

// The multi-bit operations accept first + count <= channels. A negative first bit is refused too:
// it would shift by a negative amount.
bool RangeFits(int32_t first, int32_t count, int32_t channels) {
  return first >= 0 && !(channels - first < count);
}

uint16_t BitOf(uint16_t word, int32_t bit) {
  return static_cast<uint16_t>((word >> bit) & 1u);
}

// Bit i of the result is bit (first + i) of the word. The word is read again for every bit, so one
// result may combine the inputs of two cycles.
template <typename Word>
uint16_t GatherBits(const Word& word, int32_t first, int32_t count) {
  uint16_t result = 0;
  for (int32_t i = 0; i < count; ++i) {
    result = static_cast<uint16_t>(result | (BitOf(word.Value(), first + i) << i));
  }
  return result;
}

// The word an operation works on once its bits are in range; none, with the code reported, when
// they are not or when the image is missing. The image is asked for only after the range passed.
template <typename GetWord>
auto CheckedWord(bool bits_in_range, GetWord get_word, int32_t missing_image, int32_t* err)
    -> decltype(get_word()) {
  if (!bits_in_range) {
    Report(err, ErrBitRange);
    return std::nullopt;
  }
  auto word = get_word();
  if (!word) Report(err, missing_image);
  return word;
}

}  // namespace

// The status word comes from a consistent snapshot of the whole input image, found from the
// axis's record, so that its two bytes are of one bus cycle. An image that never holds still is
// reported as missing rather than read half-updated.
int32_t SixAxisDrive::StGetMotFlag(int32_t axis, uint16_t* status, int32_t* err) const {
  const int32_t index = drive_internal::AxisIndexOf(axis);
  const auto in = GetAxisInputImage(index);
  drive::ImageSnapshot image;
  if (!in || drive::CopyConsistentImage(
                 in->Address() - static_cast<std::size_t>(index) * cia402::kAxisRecordSize, image,
                 GetInputImageWrites()) != drive::SnapshotOutcome::kTaken) {
    Report(err, ErrInImage);
    return 0;
  }
  *status = image.axes[static_cast<std::size_t>(index)].status_word;
  return 1;
}

int32_t SixAxisDrive::DiGetOne(int32_t bit, int32_t* err) const {
  const auto word = CheckedWord(
      BitInWord(bit), [this] { return GetDiWord(); }, ErrInImage, err);
  return word ? BitOf(word->Value(), bit) : 0;
}

uint16_t SixAxisDrive::DiGetMulti(int32_t first, int32_t count, int32_t* err) const {
  Report(err, 0);
  const auto word = CheckedWord(
      RangeFits(first, count, cia402::kDigitalInputs), [this] { return GetDiWord(); }, ErrInImage,
      err);
  return word ? GatherBits(*word, first, count) : 0;
}

int32_t SixAxisDrive::DoGetOne(int32_t bit, int32_t* err) const {
  const auto word = CheckedWord(
      BitInWord(bit), [this] { return GetDoWord(); }, ErrOutImage, err);
  return word ? BitOf(word->Value(), bit) : 0;
}

uint16_t SixAxisDrive::DoGetMulti(int32_t first, int32_t count, int32_t* err) const {
  Report(err, 0);
  const auto word = CheckedWord(
      RangeFits(first, count, cia402::kDigitalOutputs), [this] { return GetDoWord(); }, ErrOutImage,
      err);
  return word ? GatherBits(*word, first, count) : 0;
}

int32_t SixAxisDrive::DoPutOne(int32_t bit, int32_t on, int32_t* err) const {
  const auto word = CheckedWord(
      BitInWord(bit), [this] { return GetDoWord(); }, ErrOutImage, err);
  if (!word) return 0;
  const auto mask = static_cast<uint16_t>(1u << bit);
  const uint16_t value = word->Value();
  word->SetValue(static_cast<uint16_t>(on != 0 ? value | mask : value & ~mask));
  Sleep(kOutputSettleMillis);
  return 1;
}

int32_t SixAxisDrive::DoPutMulti(int32_t first, int32_t count, uint16_t value, int32_t* err) const {
  Report(err, 0);
  const auto word = CheckedWord(
      RangeFits(first, count, cia402::kDigitalOutputs), [this] { return GetDoWord(); }, ErrOutImage,
      err);
  if (!word) return 0;
  // One read-modify-write per bit: a cycle in between may carry a partly updated word.
  for (int32_t i = 0; i < count; ++i) {
    const auto mask = static_cast<uint16_t>(1u << (first + i));
    const uint16_t current = word->Value();
    word->SetValue(static_cast<uint16_t>(BitOf(value, i) != 0 ? current | mask : current & ~mask));
  }
  Sleep(kOutputSettleMillis);
  return 1;
}
