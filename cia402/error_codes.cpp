/*
 * Turns a 16-bit error code into words. The code goes through three steps: the manufacturer's
 * range, an exact entry of one constant table, and then the nearest group that the table names. A
 * code that fails all three still gets a sentence, so a caller has no error case to handle.
 * Nothing is kept between calls, and DescribeErrorCode puts the hexadecimal form in front of the
 * words.
 */
#include "cia402/error_codes.h"

#include "cia402/hex_word.h"

namespace cia402 {
namespace {

// The words point at string literals, which live as long as the program, so a pointer to an entry
// can be handed out freely.
struct NamedCode {
  uint16_t code;
  const char* words;
};

// The error codes of the CiA 301 emergency table that CiA 402 drives use, with the drive profile's
// additions. A code whose low digits are zero also names its group.
constexpr NamedCode kNamedCodes[] = {
    {0x0000, "no error"},
    {0x1000, "generic error"},
    {0x2000, "current"},
    {0x2100, "current, device input side"},
    {0x2110, "short circuit or earth leakage, device input side"},
    {0x2120, "earth leakage, device input side"},
    {0x2130, "short circuit, device input side"},
    {0x2200, "current inside the device"},
    {0x2211, "internal current no. 1"},
    {0x2212, "internal current no. 2"},
    {0x2213, "over-current in ramp function"},
    {0x2214, "over-current in the sequence"},
    {0x2220, "continuous over-current inside the device"},
    {0x2230, "short circuit or earth leakage inside the device"},
    {0x2240, "earth leakage inside the device"},
    {0x2250, "short circuit inside the device"},
    {0x2300, "current, device output side"},
    {0x2310, "continuous over-current"},
    {0x2311, "continuous over-current no. 1"},
    {0x2312, "continuous over-current no. 2"},
    {0x2320, "short circuit or earth leakage, motor side"},
    {0x2330, "earth leakage, motor side"},
    {0x2340, "short circuit, motor side"},
    {0x2350, "load level fault (I2t, thermal state)"},
    {0x3000, "voltage"},
    {0x3100, "mains voltage"},
    {0x3110, "mains over-voltage"},
    {0x3120, "mains under-voltage"},
    {0x3130, "phase failure"},
    {0x3200, "DC link voltage"},
    {0x3210, "DC link over-voltage"},
    {0x3220, "DC link under-voltage"},
    {0x3230, "load error"},
    {0x3300, "output voltage"},
    {0x3310, "output over-voltage"},
    {0x4000, "temperature"},
    {0x4100, "ambient temperature"},
    {0x4110, "excess ambient temperature"},
    {0x4120, "too low ambient temperature"},
    {0x4200, "device temperature"},
    {0x4210, "excess device temperature"},
    {0x4220, "too low device temperature"},
    {0x4300, "drive temperature"},
    {0x4310, "excess drive temperature"},
    {0x4320, "too low drive temperature"},
    {0x4400, "supply temperature"},
    {0x4410, "excess supply temperature"},
    {0x4420, "too low supply temperature"},
    {0x5000, "device hardware"},
    {0x5100, "supply"},
    {0x5110, "supply low voltage"},
    {0x5200, "control"},
    {0x5210, "measurement circuit"},
    {0x5220, "computing circuit"},
    {0x5300, "operating unit"},
    {0x5400, "power section"},
    {0x5410, "output stages"},
    {0x5420, "chopper"},
    {0x5430, "input stages"},
    {0x5440, "contacts"},
    {0x5450, "fuses"},
    {0x5500, "data storage"},
    {0x6000, "device software"},
    {0x6010, "software reset (watchdog)"},
    {0x6100, "internal software"},
    {0x6200, "user software"},
    {0x6300, "data record"},
    {0x6310, "loss of parameters"},
    {0x6320, "parameter error"},
    {0x7000, "additional modules"},
    {0x7100, "power"},
    {0x7110, "brake chopper"},
    {0x7111, "brake chopper failure"},
    {0x7112, "brake chopper over-current"},
    {0x7113, "brake chopper protective circuit"},
    {0x7120, "motor"},
    {0x7121, "motor blocked"},
    {0x7122, "motor error or commutation malfunction"},
    {0x7123, "motor tilted"},
    {0x7200, "measurement circuit"},
    {0x7300, "sensor"},
    {0x7301, "tacho fault"},
    {0x7302, "tacho wrong polarity"},
    {0x7303, "resolver 1 fault"},
    {0x7304, "resolver 2 fault"},
    {0x7305, "incremental sensor 1 fault"},
    {0x7306, "incremental sensor 2 fault"},
    {0x7307, "incremental sensor 3 fault"},
    {0x7310, "speed"},
    {0x7320, "position"},
    {0x7400, "computation circuit"},
    {0x7500, "communication"},
    {0x7510, "serial interface no. 1"},
    {0x7520, "serial interface no. 2"},
    {0x7600, "data storage"},
    {0x8000, "monitoring"},
    {0x8100, "communication"},
    {0x8110, "CAN overrun"},
    {0x8120, "CAN in error passive mode"},
    {0x8130, "life guard or heartbeat error"},
    {0x8140, "recovered from bus off"},
    {0x8200, "protocol error"},
    {0x8210, "PDO not processed due to length error"},
    {0x8220, "PDO length exceeded"},
    {0x8300, "torque control"},
    {0x8311, "excess torque"},
    {0x8312, "difficult start up"},
    {0x8313, "standstill torque"},
    {0x8321, "insufficient torque"},
    {0x8331, "torque fault"},
    {0x8400, "velocity speed controller"},
    {0x8500, "position controller"},
    {0x8600, "positioning controller"},
    {0x8611, "following error"},
    {0x8612, "reference limit"},
    {0x8700, "sync controller"},
    {0x8800, "winding controller"},
    {0x8900, "process data monitoring"},
    {0x8A00, "control"},
    {0x9000, "external error"},
    {0xF000, "additional functions"},
    {0xF001, "deceleration"},
    {0xF002, "sub-synchronous run"},
    {0xF003, "stroke operation"},
    {0xF004, "control"},
};

// The range runs to 0xFFFF, the top of uint16_t, so this lower bound is the only test it needs.
constexpr uint16_t kManufacturerFirst = 0xFF00;

// Scans from the top and returns the entry itself, or null when the code has no entry. The scan
// does not rely on the table's order; if a code were entered twice, the first entry would win.
const NamedCode* Find(uint16_t code) {
  for (const NamedCode& named : kNamedCodes) {
    if (named.code == code) return &named;
  }
  return nullptr;
}

// The closest group a code belongs to: its sub-group (low digit cleared), then its group (low
// byte cleared), then its class (the first digit alone). Class 0 is only "no error" itself, so
// nothing falls into it.
const NamedCode* FindGroup(uint16_t code) {
  // The narrowest mask comes first so that the most specific name wins. 0x8613 tries 0x8610, which
  // is not in the table, and then 0x8600, the positioning controller; 0x3215 already stops at
  // 0x3210.
  for (const uint16_t mask : {uint16_t{0xFFF0}, uint16_t{0xFF00}, uint16_t{0xF000}}) {
    const auto group = static_cast<uint16_t>(code & mask);
    // A group of 0 would find the entry for no error and report a code such as 0x0050 that way. A
    // group equal to the code is the code itself, which ErrorCodeWords has already looked up.
    if (group == 0 || group == code) continue;
    if (const NamedCode* named = Find(group)) return named;
  }
  // Reached by 0xB123, for example, since 0xB120, 0xB100 and 0xB000 are all absent.
  return nullptr;
}

}  // namespace

std::string ErrorCodeWords(uint16_t code) {
  // This test has to come before the group search: 0xFF10 would otherwise fall into 0xF000 and
  // read as additional functions.
  if (code >= kManufacturerFirst) return "manufacturer-specific";
  if (const NamedCode* named = Find(code)) return named->words;
  // The group's code is added so that a reader can tell an approximate name from an exact one:
  // 0x8613 gives positioning controller (group 0x8600).
  if (const NamedCode* group = FindGroup(code)) {
    // The first operand must be a std::string, because + cannot join two C strings.
    return std::string(group->words) + " (group " + ErrorCodeHex(group->code) + ")";
  }
  return "not a code of the standard";
}

std::string ErrorCodeHex(uint16_t code) {
  return HexWord(code);
}

std::string DescribeErrorCode(uint16_t code) {
  return ErrorCodeHex(code) + " " + ErrorCodeWords(code);
}

}  // namespace cia402
