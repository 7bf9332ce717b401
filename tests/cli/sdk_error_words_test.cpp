// The simulated controller's own error codes, the tool's words for them and the README's list of
// them tell the same codes in the same words, so none of the three can change alone.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "cli/drive_io/error_text.h"
#include "sim/model/bus/sdk_error_codes.h"

namespace {

// The README's sentence that lists the simulated SDK's own codes, its lines joined.
std::string ReadmeCodeList() {
  std::ifstream readme(VEXO_README);
  std::string line;
  std::string paragraph;
  bool in_section = false;
  while (std::getline(readme, line)) {
    if (line.rfind("### ", 0) == 0) {
      in_section = line == "### Error codes";
      continue;
    }
    if (!in_section) continue;
    if (line.empty() && !paragraph.empty()) break;
    paragraph += line + " ";
  }
  const auto own = paragraph.find("own codes:");
  return own == std::string::npos ? std::string() : paragraph.substr(own);
}

TEST(SimulatedSdkCodes, TheToolAndTheReadmeTellEachInTheSameWords) {
  const std::string readme = ReadmeCodeList();
  ASSERT_FALSE(readme.empty()) << "no list of the simulated SDK's own codes in the README";
  const std::string prefix = "simulated controller: ";
  for (const int32_t code : zsim::sdk_error::kAll) {
    const std::string meaning = vexo_cli::CodeMeaning(code);
    ASSERT_EQ(meaning.rfind(prefix, 0), 0u) << code << " has no words of the tool: " << meaning;
    const std::string told = std::to_string(code) + " " + meaning.substr(prefix.size());
    EXPECT_NE(readme.find(told), std::string::npos) << "the README does not say \"" << told << '"';
  }
}

TEST(SimulatedSdkCodes, TheReadmeListsNoCodeTheControllerDoesNotHave) {
  const std::string readme = ReadmeCodeList();
  const std::set<int32_t> codes(std::begin(zsim::sdk_error::kAll), std::end(zsim::sdk_error::kAll));
  const std::regex number("-[0-9]+");
  std::size_t listed = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), number);
       it != std::sregex_iterator(); ++it) {
    EXPECT_EQ(codes.count(std::stoi(it->str())), 1u) << it->str();
    ++listed;
  }
  EXPECT_EQ(listed, codes.size());
}

}  // namespace
