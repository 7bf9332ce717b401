/*
 * Turns numeric error codes into sentences. The tables pair a 32-bit pattern with a meaning, and
 * Lookup searches them in a fixed order: abort codes, drive layer codes, the missing entry point,
 * then the simulated controller's codes. CodeMeaning serves the functions that phrase a failed
 * call, while ExplainCode walks the same tables for a number typed by a user and also says which
 * family it belongs to. Unknown codes are not an error: they yield an empty string or an empty
 * optional.
 */
#include "cli/drive_io/error_text.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "cia402/cia402.h"
#include "cia402/error_codes.h"
#include "cia402/object_table.h"
#include "drive/failure_text.h"
#include "drive/six_axis_drive.h"
#include "sdk/ecat_sdk.h"

namespace vexo_cli {
namespace {

// Codes are held unsigned so that abort codes and negative codes can share one search. The code
// -1041 is stored and compared as 0xFFFFFBEF.
struct KnownCode {
  uint32_t code;
  const char* meaning;
};

// The CoE SDO abort codes (as an EtherCAT master stores them in the error word).
constexpr KnownCode kAbortCodes[] = {
    {cia402::abort_code::kToggleBit, "toggle bit not alternated"},
    {cia402::abort_code::kTimeout, "SDO protocol timed out"},
    {0x05040001, "client/server command specifier not valid or unknown"},
    {0x05040005, "out of memory"},
    {0x06010000, "unsupported access to an object"},
    {cia402::abort_code::kWriteOnly, "attempt to read a write-only object"},
    {cia402::abort_code::kReadOnly, "attempt to write a read-only object"},
    {cia402::abort_code::kMappedToProcessData,
     "object mapped to process data, cannot be written by SDO"},
    {cia402::abort_code::kObjectMissing, "object does not exist in the object dictionary"},
    {0x06040041, "object cannot be mapped to the PDO"},
    {0x06040042, "number and length of mapped objects exceed the PDO length"},
    {0x06040043, "general parameter incompatibility"},
    {0x06040047, "general internal incompatibility in the device"},
    {0x06060000, "access failed due to a hardware error"},
    {cia402::abort_code::kLengthMismatch,
     "data type does not match, length of service parameter "
     "does not match"},
    {cia402::abort_code::kLengthTooLong, "data type does not match, length too high"},
    {cia402::abort_code::kLengthTooShort, "data type does not match, length too low"},
    {cia402::abort_code::kSubIndexMissing, "sub-index does not exist"},
    {cia402::abort_code::kValueRange, "value range of parameter exceeded"},
    {0x06090031, "value of parameter written too high"},
    {0x06090032, "value of parameter written too low"},
    {0x06090036, "maximum value is less than minimum value"},
    {0x08000000, "general error"},
    {0x08000020, "data cannot be transferred or stored to the application"},
    {0x08000021, "data cannot be transferred because of local control"},
    {cia402::abort_code::kDeviceState,
     "data cannot be transferred because of the present device state"},
    {0x08000023, "object dictionary dynamic generation failed or no object dictionary present"},
};

// Must stay defined above kProgramCodes, which takes its c_str(). Objects at namespace scope in
// one source file are initialized in order of definition, so moving it below would take the
// pointer from a string not yet constructed. It must also remain unchanged, since the table keeps
// that pointer.
const std::string kModeTimeoutWords =
    "the drive did not show the requested mode of operation within " +
    std::to_string(kModeTimeoutMillis) + " ms";

// This table is const and not constexpr like its neighbours because one meaning is text built when
// the program starts.
const KnownCode kProgramCodes[] = {
    {static_cast<uint32_t>(ErrDriveNotFound), "the six-axis drive was not found on the bus"},
    {static_cast<uint32_t>(ErrOutImage), "no output process data for the drive axis"},
    {static_cast<uint32_t>(ErrInImage), "no input process data for the drive axis"},
    {static_cast<uint32_t>(ErrBitRange), "bit range beyond the digital I/O word"},
    {static_cast<uint32_t>(ErrModeTimeout), kModeTimeoutWords.c_str()},
};

// The simulated controller's own codes (README, "Error codes"). A vendor's library may give the
// same numbers other meanings, so the meaning says whose it is.
constexpr KnownCode kSimulatedSdkCodes[] = {
    {static_cast<uint32_t>(-1001), "no device loaded"},
    {static_cast<uint32_t>(-1002), "network other than 0"},
    {static_cast<uint32_t>(-1010), "slave index out of range"},
    {static_cast<uint32_t>(-1011), "unknown station address"},
    {static_cast<uint32_t>(-1012), "bad argument"},
    {static_cast<uint32_t>(-1020), "unknown axis"},
    {static_cast<uint32_t>(-1021), "axis without slave"},
    {static_cast<uint32_t>(-1031), "axis slave not in Op"},
    {static_cast<uint32_t>(-1032), "servo did not follow within 1000 ms"},
    {static_cast<uint32_t>(-1033), "slave dropped out"},
    {static_cast<uint32_t>(-1034), "no process data for the servo"},
    {static_cast<uint32_t>(-1040), "AL state not reached in time"},
    {static_cast<uint32_t>(-1041), "a slave refused the AL state"},
    {static_cast<uint32_t>(-1050), "bad configuration"},
};

// Holds the address of a slot, not its content, so a search sees what the slot contains at that
// moment and not what it held when the table was built.
struct CalledEntryPoint {
  const char* name;
  const sdk::SlotBase* slot;
};

// The entry points the program calls, from the one list; an empty slot among the tool's is what
// ErrSdkEntryMissing reports.
// clang-format off
const CalledEntryPoint kCalledEntryPoints[] = {
#define VEXO_SDK_CALLED(name) {#name, &name},
#define VEXO_SDK_RESOLVED(name)
#include "sdk/sdk_entry_points.inc"
#undef VEXO_SDK_CALLED
#undef VEXO_SDK_RESOLVED
};
// clang-format on

// The library's own error display: the tool prints its own words instead and never calls it.
bool ToolCalls(const CalledEntryPoint& entry) {
  // Compares slot addresses, which identify the entry point whether or not the slot is filled. The
  // cast to the base type gives both sides the same pointer type.
  return entry.slot != static_cast<const sdk::SlotBase*>(&ecUtl_ShowError_A);
}

// Builds the text anew on each call from the slots that are empty now, leaving out the entry that
// the tool does not call.
std::string MissingEntryPointsText() {
  std::string names;
  for (const CalledEntryPoint& entry : kCalledEntryPoints) {
    if (*entry.slot || !ToolCalls(entry)) continue;
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  }
  // The code can be asked about when no slot is empty, so a general sentence stands in for the
  // list of names.
  if (names.empty()) return "the controller library lacks an entry point";
  // The separator doubles as the plural test: a comma appears in the list only when there are at
  // least two names.
  return (names.find(',') == std::string::npos ? "the controller library lacks the entry point "
                                               : "the controller library lacks the entry points ") +
         names;
}

// Returns the first match, or nullptr when the code is not in the range. The end pointer is one
// past the last entry, as std::end gives it.
const char* Lookup(const KnownCode* begin, const KnownCode* end, uint32_t code) {
  for (const KnownCode* known = begin; known != end; ++known) {
    if (known->code == code) return known->meaning;
  }
  return nullptr;
}

// Decides the notation used by the callers: abort codes are written in hexadecimal, the others in
// decimal. A pattern missing from the abort table is therefore treated as an ordinary number.
bool IsAbortCode(int32_t code) {
  return Lookup(std::begin(kAbortCodes), std::end(kAbortCodes), static_cast<uint32_t>(code)) !=
         nullptr;
}

}  // namespace

// The order of the searches settles which meaning wins if a number were in two tables. The
// simulated controller's codes come last, so they cannot hide an abort code or a code of the drive
// layer.
std::string CodeMeaning(int32_t code) {
  const auto bits = static_cast<uint32_t>(code);
  if (const char* meaning = Lookup(std::begin(kAbortCodes), std::end(kAbortCodes), bits)) {
    return meaning;
  }
  if (const char* meaning = Lookup(std::begin(kProgramCodes), std::end(kProgramCodes), bits)) {
    return meaning;
  }
  // Handled outside the tables because its text depends on which slots are empty at the time of
  // the call.
  if (code == sdk::ErrSdkEntryMissing) return MissingEntryPointsText();
  if (const char* meaning =
          Lookup(std::begin(kSimulatedSdkCodes), std::end(kSimulatedSdkCodes), bits)) {
    return std::string("simulated controller: ") + meaning;
  }
  return {};
}

std::string Hex32(uint32_t value) {
  // Ten characters and the terminating zero are written, so 16 bytes are enough for any 32-bit
  // value.
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(value));
  return text;
}

std::string DriveFailureText(const char* operation, int32_t code) {
  // The leading :: is needed. Without it the name would resolve to this very function, which has
  // the same parameters, and the call would recurse without end.
  std::string result = ::DriveFailureText(operation, code);
  const std::string meaning = CodeMeaning(code);
  if (!meaning.empty()) {
    // The base text comes first and is kept unchanged; only a known meaning adds a parenthesis.
    // For code 100794368 that parenthesis begins with "abort code 0x06020000", while an unknown
    // code adds nothing.
    result += IsAbortCode(code)
                  ? " (abort code " + Hex32(static_cast<uint32_t>(code)) + ": " + meaning + ")"
                  : " (" + meaning + ")";
  }
  return result;
}

std::string WithMeaning(int32_t code) {
  const std::string meaning = CodeMeaning(code);
  return meaning.empty() ? std::to_string(code) : std::to_string(code) + " (" + meaning + ")";
}

std::string DescribeCode(int32_t code) {
  const std::string meaning = CodeMeaning(code);
  // An abort code is by definition one found in the table, so its meaning is never empty here and
  // needs no check, unlike the decimal case below.
  if (IsAbortCode(code)) {
    return "abort code " + Hex32(static_cast<uint32_t>(code)) + ": " + meaning;
  }
  std::string result = "error code " + std::to_string(code);
  if (!meaning.empty()) result += ": " + meaning;
  return result;
}

std::string ErrorCodeText(uint16_t code) {
  return cia402::ErrorCodeHex(code) + "  " + cia402::ErrorCodeWords(code);
}

std::string FaultCodeDetail(const std::optional<uint16_t>& code) {
  // An absent code gives an empty string, so a caller can append the result without testing first.
  return code ? ", error code " + cia402::ErrorCodeHex(*code) : std::string();
}

std::string FaultWords(const std::optional<uint16_t>& code) {
  return code ? ": " + cia402::ErrorCodeWords(*code) : std::string();
}

// Takes 64 bits so that an error word can be given in signed or unsigned form, and a number too
// large for either can be refused instead of being cut to 32 bits.
std::optional<CodeExplanation> ExplainCode(int64_t code) {
  // This range is decided first and always gives an answer, so a small positive number never
  // reaches the tables below.
  if (code >= 0 && code <= 0xFFFF) {
    const auto error_code = static_cast<uint16_t>(code);
    return CodeExplanation{cia402::ErrorCodeHex(error_code), "CiA 402 error code (0x603F)",
                           cia402::ErrorCodeWords(error_code)};
  }
  if (code < cia402::LowestOfSize(4, true) || code > cia402::HighestOfSize(4, false)) {
    return std::nullopt;
  }
  // An error word is 32 bits; an abort code is written as its pattern, the others as numbers.
  const auto bits = static_cast<uint32_t>(code);
  // Brings both spellings to one form. The inputs -1041 and 4294966255 both have the pattern
  // 0xFFFFFBEF, so both are found in the same table and shown as -1041.
  const auto word = static_cast<int32_t>(bits);
  if (const char* meaning = Lookup(std::begin(kAbortCodes), std::end(kAbortCodes), bits)) {
    return CodeExplanation{Hex32(bits), "SDO abort code", meaning};
  }
  if (const char* meaning = Lookup(std::begin(kProgramCodes), std::end(kProgramCodes), bits)) {
    return CodeExplanation{std::to_string(word), "drive layer code", meaning};
  }
  if (word == sdk::ErrSdkEntryMissing) {
    // Which entry points are missing depends on a library explain does not load.
    return CodeExplanation{std::to_string(word), "program code",
                           "the controller library lacks an entry point the program calls"};
  }
  if (const char* meaning =
          Lookup(std::begin(kSimulatedSdkCodes), std::end(kSimulatedSdkCodes), bits)) {
    return CodeExplanation{std::to_string(word), "SDK code of the simulated controller", meaning};
  }
  // Reached by a number that fits the error word but is in none of the tables.
  return std::nullopt;
}

}  // namespace vexo_cli
