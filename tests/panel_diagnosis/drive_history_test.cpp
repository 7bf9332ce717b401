/*
 * Checks the drive's event history without a drive: entries are built by hand with fixed times and
 * go either straight to the one-line description or into a history that is read back as entries,
 * CSV text or a saved file. The expected strings are exact, so a change of wording, column order
 * or quoting shows here. The last two tests cover the time strings, first from given instants and
 * offsets, then from the running clock.
 */
#include "panel/drive_history.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "platform/winapi/local_time.h"
#include "tests/support/refused_save.h"

namespace {

HistoryEntry Edge(int32_t axis, HistoryEvent event, uint16_t status, uint16_t code) {
  return HistoryEntry{"2026-12-17T17:55:01.123+01:00", event, axis, status, code, ""};
}

// A box belongs to no axis: axis 0 and the two empty optionals come out as empty CSV fields. The
// negative half-hour offset checks that its sign and minutes survive formatting.
HistoryEntry BoxEntry(const std::string& text) {
  return HistoryEntry{"2026-12-17T17:55:02.000-03:30",
                      HistoryEvent::kMessageBox,
                      0,
                      std::nullopt,
                      std::nullopt,
                      text};
}

TEST(DriveHistory, KeepsTheLatestThousandAndCountsTheDropped) {
  DriveHistory history;
  for (int i = 0; i < 1000; ++i) history.Add(BoxEntry("box " + std::to_string(i)));
  EXPECT_EQ(history.Entries().size(), 1000u);
  EXPECT_EQ(history.Dropped(), 0u);
  // With 1000 held, each further entry pushes out the oldest: 250 more leave "box 250" to "box
  // 1249".
  for (int i = 1000; i < 1250; ++i) history.Add(BoxEntry("box " + std::to_string(i)));
  const std::vector<HistoryEntry> entries = history.Entries();
  ASSERT_EQ(entries.size(), 1000u);
  EXPECT_EQ(history.Dropped(), 250u);
  EXPECT_EQ(entries.front().text, "box 250");
  EXPECT_EQ(entries.back().text, "box 1249");
  // The revision counts additions, not entries held, so it still moves when the size stays at
  // 1000.
  EXPECT_EQ(history.Revision(), 1250u);
}

TEST(DriveHistory, DescribesEachEntryWithTheCodeInWords) {
  EXPECT_EQ(
      DescribeEntry(Edge(1, HistoryEvent::kFaultRose, 0x0218, 0x8611)),
      "17:55:01.123 UTC+01:00  axis 1  fault rose  status word 0x0218  error code 0x8611 following "
      "error");
  EXPECT_EQ(DescribeEntry(Edge(4, HistoryEvent::kWarningCleared, 0x0237, 0x4310)),
            "17:55:01.123 UTC+01:00  axis 4  warning cleared  status word 0x0237  error code "
            "0x4310 excess "
            "drive temperature");
  EXPECT_EQ(DescribeEntry(BoxEntry("MoveStart function fail!, ec = -1")),
            "17:55:02.000 UTC-03:30  message box: MoveStart function fail!, ec = -1");
}

TEST(DriveHistory, WritesCsvWithTheWordsAndQuotesWhatNeedsIt) {
  DriveHistory history;
  history.Add(Edge(1, HistoryEvent::kFaultRose, 0x0218, 0x8611));
  // The words for 0x2110 contain a comma, so that field must be quoted; the box text below also
  // has quotes, which must be doubled.
  history.Add(Edge(2, HistoryEvent::kFaultRose, 0x0218, 0x2110));
  history.Add(BoxEntry("SERVO-ON Fail!, \"axis\" 2"));
  EXPECT_EQ(history.Csv(),
            "time_iso8601_local,event,axis,status_word,error_code,error_text,text\n"
            "2026-12-17T17:55:01.123+01:00,fault rose,1,0x0218,0x8611,following error,\n"
            "2026-12-17T17:55:01.123+01:00,fault rose,2,0x0218,0x2110,\"short circuit or earth "
            "leakage, device input side\",\n"
            "2026-12-17T17:55:02.000-03:30,message box,,,,,\"SERVO-ON Fail!, \"\"axis\"\" 2\"\n");
}

TEST(DriveHistory, AFailedSaveKeepsTheEarlierFile) {
  namespace fs = std::filesystem;
  // A Korean operator's folder ("history").
  const fs::path top =
      fs::temp_directory_path() / ("vexo_history_" + std::to_string(std::random_device{}()));
  const fs::path dir = top / std::u8string(u8"\uAE30\uB85D");
  fs::create_directories(dir);
  const std::u8string utf8 = (dir / "history.csv").u8string();
  // The path is passed on as UTF-8 bytes; the test itself opens the file through the u8string,
  // which keeps the encoding known to the filesystem library.
  const std::string path(utf8.begin(), utf8.end());
  DriveHistory history;
  history.Add(Edge(1, HistoryEvent::kFaultRose, 0x0218, 0x8611));
  std::string reason;
  ASSERT_TRUE(history.SaveCsv(path, reason)) << reason;
  const auto read = [&] {
    // Binary mode keeps line ends untranslated, so the comparison is byte for byte.
    std::ifstream file(fs::path(utf8), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  };
  EXPECT_EQ(read(), history.Csv());
  // A save over it that the system refuses leaves it byte for byte, and says why.
  const std::string earlier = read();
  // Makes the new CSV differ from the saved one; otherwise an overwrite would go unnoticed.
  history.Add(BoxEntry("later"));
  {
    // The inner block ends this object's life before the file is read back and the folder removed.
    const test_support::RefusedSave refused{fs::path(utf8)};
    EXPECT_FALSE(history.SaveCsv(path, reason));
  }
  EXPECT_EQ(reason.rfind(path + ": ", 0), 0u) << reason;
  EXPECT_EQ(read(), earlier);
  // One entry in the folder means the refused save left no partial file beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  std::error_code ignored;
  fs::remove_all(top, ignored);
}

TEST(DriveHistory, LocalTimesAreIso8601WithTheirOffset) {
  struct Case {
    int64_t unix_ms;
    int32_t offset_seconds;
    const char* expected;
  };
  // 1782907200000 is 12:00 UTC, so 19800 s (5 h 30 min) gives 17:30. The -1 case needs rounding
  // down: truncating toward zero would give second 0 with a negative millisecond.
  const Case cases[] = {
      {1797562201123, 3600, "2026-12-18T03:50:01.123+01:00"},
      {1797562201123, 0, "2026-12-18T02:50:01.123+00:00"},
      {1797562201123, -5 * 3600, "2026-12-17T21:50:01.123-05:00"},  // the day before
      {1782907200000, 19800, "2026-07-01T17:30:00.000+05:30"},
      {1782907200000, -12600, "2026-07-01T08:30:00.000-03:30"},
      {1798759800000, 3600, "2027-01-01T00:30:00.000+01:00"},  // the year after
      {-1, 0, "1969-12-31T23:59:59.999+00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsoLocalTime(c.unix_ms, c.offset_seconds), c.expected) << c.unix_ms;
  }
}

TEST(DriveHistory, TheWallClockIsLocalTimeToTheMillisecondWithItsOffset) {
  // Only the shape is checked, since the time and offset depend on the machine.
  const std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{2}:\d{2})");
  EXPECT_TRUE(std::regex_match(LocalWallClockNow(), iso)) << LocalWallClockNow();
}

}  // namespace
