// The drive's words for what it reports: the AL state of a slave and the CiA 402 status word, as
// the panel's fields and the command-line tool show them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drive/al_state_text.h"
#include "drive/status_word_text.h"

namespace {

struct AlStateCase {
  int32_t value;
  const char* text;
};

TEST(AlStateText, NamesTheStateAndTheErrorFlagAndIgnoresHigherBits) {
  // The low four bits choose the state, 0x10 adds "(Error)" and higher bits are dropped. So 0x14
  // is state 4 with the flag, 0x28 loses its 0x20 and reads as 8, and -1, with all bits set, is
  // the unknown state 15 with the flag.
  const AlStateCase cases[] = {
      {0x00, "Disconnected"},
      {0x01, "Initial"},
      {0x02, "PreOP"},
      {0x03, "Bootstrap"},
      {0x04, "SafeOP"},
      {0x08, "OP"},
      {0x14, "SafeOP(Error)"},
      {0x28, "OP"},
      {0x05, "Unknown State"},
      {0x10, "Disconnected(Error)"},
      {-1, "Unknown State(Error)"},
  };
  for (const AlStateCase& c : cases) {
    char buffer[50];
    // Filling with 'x' first means a missing terminator would show up as extra text in the
    // comparison.
    std::memset(buffer, 'x', sizeof(buffer));
    FormatAlState(c.value, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, c.text) << "value " << c.value;
  }
}

TEST(AlStateText, CutsTheTextToTheBufferAndAlwaysTerminatesIt) {
  struct Case {
    uint32_t length;
    const char* text;
  };
  // "Bootstrap" has 9 characters and needs 10 bytes with its terminator. A length of 9 keeps 8
  // characters, and a length of 1 has room for the terminator alone.
  const Case cases[] = {{10, "Bootstrap"}, {9, "Bootstra"}, {2, "B"}, {1, ""}};
  for (const Case& c : cases) {
    char buffer[12];
    std::memset(buffer, 'x', sizeof(buffer));
    FormatAlState(3, buffer, c.length);
    EXPECT_STREQ(buffer, c.text) << "length " << c.length;
    // The largest length is 10 and the buffer has 12 bytes, so this index stays inside it.
    EXPECT_EQ(buffer[c.length], 'x') << "wrote past length " << c.length;
  }
}

TEST(AlStateText, WritesNothingWithoutRoomForTheTerminator) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  FormatAlState(8, buffer, 0);
  EXPECT_EQ(std::string(buffer, 4), "xxxx");
}

TEST(DescribeStatusWord, GivesThePowerStateThenTheOtherSetBits) {
  struct Case {
    uint16_t status;
    const char* text;
  };
  // After the power state, the bits are named from high to low: 0x0637 has bit 10 (target reached)
  // before bit 9 (remote). Bit 4, set in 0x0250 for instance, gets no words of its own. In 0x00AF
  // the state comes from the low bits, and 0x80 adds the warning.
  const Case cases[] = {
      {0x0637, "Operation enabled; target reached; remote"},
      {0x0237, "Operation enabled; remote"},
      {0x0250, "Switch on disabled; remote"},
      {0x0231, "Ready to switch on; remote"},
      {0x0233, "Switched on; remote"},
      {0x0217, "Quick stop active; remote"},
      {0x0008, "Fault"},
      {0x00AF, "Fault reaction active; warning"},
      {0x0000, "Not ready to switch on"},
      {0x3C27,
       "Operation enabled; mode-specific bit 13; mode-specific bit 12; "
       "internal limit active; target reached"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeStatusWord(c.status), c.text) << std::hex << c.status;
  }
}

}  // namespace
