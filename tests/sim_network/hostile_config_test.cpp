// Configuration files written to hurt: deep nesting, huge values, long lists, files that are not
// files. Each must be refused with a message that says where, and nothing may crash, hang or take
// memory without bound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "config_file_fixture.h"
#include "network_fixture.h"
#include "sim/model/bus/topology.h"
#include "sim/model/configuration/config_error.h"
#include "sim/model/configuration/sim_config.h"

namespace {

using namespace zsim;
using simtest::ComplaintAbout;
using simtest::ConfigFile;

// Reserving the full size first spares the string from regrowing over 100,000 repetitions.
std::string Repeated(const std::string& part, std::size_t times) {
  std::string text;
  text.reserve(part.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += part;
  return text;
}

// A six-axis drive whose options hold an object nested levels deep.
std::string DriveWithNesting(std::size_t levels) {
  return R"({"slaves": [{"type": "six_axis_drive", "drive": )" + Repeated(R"({"a": )", levels) +
         "1" + Repeated("}", levels) + "}]}";
}

// The text is a function so that a megabyte input is built when its case runs, not when the cases
// are registered. The complaint is a part that the message must contain, not the whole of it.
struct Generated {
  const char* name;
  std::function<std::string()> text;
  const char* complaint;
};

// Without this, googletest would print the raw bytes of the struct when a case fails.
void PrintTo(const Generated& c, std::ostream* os) {
  *os << c.name;
}

class GeneratedBadConfig : public testing::TestWithParam<Generated> {};

TEST_P(GeneratedBadConfig, IsRefusedWithWhereAndAShortMessage) {
  // Searching backwards from position 0 can match at the start alone, which makes the first check
  // a prefix test. Failure output is cut to 400 characters because a message that broke the length
  // rule could run to a megabyte.
  const std::string message = ComplaintAbout(GetParam().text());
  EXPECT_EQ(message.rfind("test.json: ", 0), 0u) << message.substr(0, 400);
  EXPECT_NE(message.find(GetParam().complaint), std::string::npos) << message.substr(0, 400);
  EXPECT_LT(message.size(), 400u) << "a message never quotes a value whole";
}

// Column 415 follows from the generated text: 48 bytes come before the drive options and each
// level adds 6. The top object, the slave list and the slave are levels 1 to 3, so the 62nd nested
// object is level 65, the first one too deep, and its brace is byte 48 + 61 * 6 + 1 = 415. The NUL
// case passes its length, 28, because the string would otherwise end at the NUL, which is byte 21
// after 19 bytes of JSON and a newline.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratedBadConfig,
    testing::Values(
        // Copying such a tree recursed once per level and overflowed the stack.
        Generated{"DeepNestingInTheDriveOptions", [] { return DriveWithNesting(100000); },
                  "slaves[0].drive.a.a.a"},
        Generated{"DeepNestingAtPosition", [] { return DriveWithNesting(100000); },
                  "objects and arrays nested deeper than 64 levels at line 1, column 415 "
                  "(byte 415)"},
        Generated{"DeepArrays",
                  [] { return R"({"axes": )" + Repeated("[", 70) + Repeated("]", 70) + "}"; },
                  "axes[0][0][0]"},
        Generated{"NulByteEndsNothing",
                  [] { return std::string("{\"mode\": \"stepped\"}\n\0garbage", 28); },
                  "a NUL byte at line 2, column 1 (byte 21)"},
        Generated{"HugeStringValue",
                  [] { return R"({"mode": ")" + std::string(1'000'000, 'x') + R"("})"; },
                  "mode: unknown mode \"xxxxxxxx"},
        Generated{"HugeKey", [] { return R"({")" + std::string(1'000'000, 'k') + R"(": 1})"; },
                  "kkkk...: unknown key"},
        Generated{"HugeHexString",
                  [] { return R"({"cycle_us": "0x)" + std::string(100'000, 'F') + R"("})"; },
                  "(100002 bytes) is out of range"},
        Generated{"TooManySdoAborts",
                  [] {
                    // 256 repetitions and the closing entry make 257, one past the bound. The last
                    // entry is written separately because JSON allows no comma after it.
                    return R"({"slaves": [{"type": "servo", "faults": {"sdo_aborts": [)" +
                           Repeated(R"({"index": 1, "code": 1}, )", 256) +
                           R"({"index": 1, "code": 1}]}}]})";
                  },
                  "slaves[0].faults.sdo_aborts: more than 256 entries"},
        Generated{"TooManySdoTimeouts",
                  [] {
                    // Again 257 entries, so the count is the one thing wrong with the list.
                    return R"({"slaves": [{"type": "servo", "faults": {"sdo_timeouts": [)" +
                           Repeated(R"({"index": 1}, )", 256) + R"({"index": 1}]}}]})";
                  },
                  "slaves[0].faults.sdo_timeouts: more than 256 entries"},
        Generated{"TooManyInjectedDriveFaults",
                  [] {
                    // The 257 faults are identical, yet the complaint has to be about their
                    // number.
                    return R"({"slaves": [{"type": "six_axis_drive", "drive": {"faults": [)" +
                           Repeated(R"({"axis": 1, "cycle": 5, "code": 1}, )", 256) +
                           R"({"axis": 1, "cycle": 5, "code": 1}]}}]})";
                  },
                  "slaves[0].drive.faults: more than 256 faults"},
        Generated{"TooManySlaves",
                  [] {
                    // 512 repetitions and the last slave make 513, one past the bound.
                    return R"({"slaves": [)" + Repeated(R"({"type": "io"}, )", 512) +
                           R"({"type": "io"}]})";
                  },
                  "slaves: more than 512 slaves"}),
    [](const testing::TestParamInfo<Generated>& c) { return std::string(c.param.name); });

TEST(HostileConfig, NestingUpToTheBoundIsStillParsed) {
  // 64 levels in all: the top level, the drive options, and 62 more.
  const std::string message = ComplaintAbout(DriveWithNesting(61));
  // Three levels surround the drive options, so 61 nested objects reach exactly 64. A complaint
  // about an unknown key proves that the parser accepted the depth and the key check ran; one more
  // object makes 65 and is refused.
  EXPECT_NE(message.find("slaves[0].drive.a: unknown key"), std::string::npos) << message;
  EXPECT_NE(ComplaintAbout(DriveWithNesting(62)).find("nested deeper"), std::string::npos);
}

TEST(HostileConfig, ListsAtTheirBoundsLoad) {
  // 255 repetitions and the last entry make 256, exactly the bound. The entries share one index,
  // so repeating an index is accepted too.
  const std::string text = R"({"mode": "stepped", "slaves": [{"type": "servo", "faults": {
      "sdo_aborts": [)" + Repeated(R"({"index": 1, "code": "0x7FFFFFFF"}, )", 255) +
                           R"({"index": 1, "code": 1}]}}]})";
  EXPECT_EQ(ComplaintAbout(text), "");
}

TEST_F(ConfigFile, ARegularFileIsReadUpToTheBound) {
  const std::string path = (directory_ / "big.json").string();
  const std::string config = R"({"mode": "stepped"})";
  {
    // Trailing spaces are valid JSON, so padding the 19 bytes of configuration to exactly 4 MiB
    // (4,194,304 bytes) leaves size as the only possible objection. The inner block closes the
    // stream, so the padding is written out before the file is loaded.
    std::ofstream file(path, std::ios::binary);
    file << config << std::string((4u << 20) - config.size(), ' ');
  }
  EXPECT_EQ(Complaint(path), "");
  {
    // Appending a single byte takes the file just over the bound.
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file << ' ';
  }
  EXPECT_EQ(Complaint(path), path + ": the configuration file is larger than 4 MiB");
}

}  // namespace
