// What the tool says when something fails: the panel's own failure texts, followed by what the code
// means where it is one the tool knows (the drive operations' codes and the CoE SDO abort codes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vexo_cli {

// The meaning of an error code, "" for a code the tool does not know. The SDK's own codes are
// explained as the simulated controller uses them, saying so; a missing entry point is named.
std::string CodeMeaning(int32_t code);

// "-1041 (simulated controller: a slave refused the AL state)": a code printed alone, with its
// meaning where it is known.
std::string WithMeaning(int32_t code);

// "0x06020000": an error code as the 32-bit pattern in which abort codes are written.
std::string Hex32(uint32_t value);

// "<operation> function fail!, ec = <code>", the panel's text, then " (<meaning>)" when known.
std::string DriveFailureText(const char* operation, int32_t code);

// A code written out for a person: "abort code 0x06020000: object does not exist", or the decimal
// code with its meaning, or the bare decimal code.
std::string DescribeCode(int32_t code);

// "0x8611  following error": the drive's error code (0x603F) and its words.
std::string ErrorCodeText(uint16_t code);
// ", error code 0x8611" for the parenthesis of a fault message, "" without a code; the words go
// after the parenthesis (FaultWords), so the code stays where scripts have looked for it.
std::string FaultCodeDetail(const std::optional<uint16_t>& code);
// ": following error", from the CiA 402 error-code table; "" without a code.
std::string FaultWords(const std::optional<uint16_t>& code);

// What a code given to explain means and whose it is. A number 0-0xFFFF is a CiA 402 error code;
// any other is read as the 32-bit error word of a failed call: an SDO abort code, a code of the
// drive layer, or an SDK code of the simulated controller. None for a code the tool does not know.
struct CodeExplanation {
  std::string code;     // "0x8611", "0x06020000", "-1041"
  std::string kind;     // "CiA 402 error code (0x603F)", "SDO abort code", ...
  std::string meaning;  // "following error"
};
std::optional<CodeExplanation> ExplainCode(int64_t code);

}  // namespace vexo_cli
