/*
 * Turns a recorded CSV into a picture: writes a gnuplot script, runs gnuplot through the system
 * shell and saves the result under the requested name. PlotRecording checks for the program and
 * the target before it creates temporary files, so a run that cannot succeed stops early. Script
 * asks RecordCsvColumn where the fields are, which ties the plot to the CSV header by field name
 * rather than by number. A failure on the way returns false with its text in reason.
 */
#include "cli/output/plot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "cli/output/record_csv.h"
#include "platform/files/replacing_file.h"

namespace vexo_cli {
namespace {

namespace fs = std::filesystem;

// Decides both the separator used to split PATH and the extra quoting of the command line.
constexpr bool kWindowsPaths = fs::path::preferred_separator == '\\';

// A string in gnuplot's single quotes, where a quote is written twice.
std::string Quoted(const std::string& text) {
  // The name it's.csv comes out as 'it''s.csv'. Backslashes need no care, since gnuplot takes them
  // literally inside single quotes.
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

// Builds two stacked graphs on one page, positions above and velocity below. axes needs at least
// one entry, because gnuplot rejects a plot command without a series.
std::string Script(const std::string& csv, const std::string& png, const std::vector<int>& axes) {
  std::ostringstream script;
  script << "if (strstrt(GPVAL_TERMINALS, 'pngcairo') > 0) {\n"
            "  set terminal pngcairo size 1000,700 font 'Sans,10'\n"
            "} else {\n"
            "  set terminal png size 1000,700\n"
            "}\n"
         << "set output " << Quoted(png) << "\n"
         << "set datafile separator ','\n"
            "set key top left\n"
            "set grid\n"
            "set multiplot layout 2,1 title "
         << Quoted("vexo-drive record: " + fs::path(csv).filename().string()) << "\n"
         << "set ylabel 'position (counts)'\n";
  // With the present header, time_ms gives 1, axis 2, target_position 7, position_actual 9 and
  // velocity_actual 10.
  const auto column = [](const char* name) { return std::to_string(RecordCsvColumn(name)); };
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
  std::string time = "$";
  time += column("time_ms");
  time += " / 1000";
  // The rows of all axes share one file, so each series filters by axis: for axis 3 the target
  // position reads ($2 == 3 ? $1 / 1000 : 1/0):7. The 1/0 is undefined to gnuplot, which draws no
  // point for it, and every ::1 skips the header row.
  const auto series = [&](int axis, const char* name) {
    return Quoted(csv) + " using ($" + column("axis") + " == " + std::to_string(axis) + " ? " +
           time + " : 1/0):" + column(name) + " every ::1";
  };
  script << "plot ";
  for (std::size_t i = 0; i < axes.size(); ++i) {
    const std::string axis = std::to_string(axes[i]);
    script << (i == 0 ? "" : ", \\\n     ") << series(axes[i], "target_position")
           << " with lines dt 2 lw 2 title 'axis " << axis << " target 0x607A', \\\n     "
           << series(axes[i], "position_actual") << " with lines lw 2 title 'axis " << axis
           << " actual 0x6064'";
  }
  // The time label is set only after the first plot command, so it appears under the lower graph
  // alone.
  script << "\nset xlabel 'time (s)'\nset ylabel 'velocity (counts/s)'\nplot ";
  for (std::size_t i = 0; i < axes.size(); ++i) {
    script << (i == 0 ? "" : ", \\\n     ") << series(axes[i], "velocity_actual")
           << " with lines lw 2 title 'axis " << axes[i] << " actual 0x606C'";
  }
  script << "\nunset multiplot\n";
  return script.str();
}

// A file that cannot be opened yields an empty string, which PlotRecording treats as gnuplot
// having said nothing.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string FindGnuplot() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  const char separator = kWindowsPaths ? ';' : ':';
  std::istringstream directories(path);
  std::string directory;
  while (std::getline(directories, directory, separator)) {
    if (directory.empty()) continue;
    for (const char* name : {"gnuplot", "gnuplot.exe"}) {
      const fs::path candidate = fs::path(directory) / name;
      std::error_code error;
      // The error_code overload turns an unreadable PATH entry into a miss instead of an
      // exception.
      if (fs::is_regular_file(candidate, error)) return candidate.string();
    }
  }
  return {};
}

bool PlotRecording(const std::string& csv, const std::string& png, const std::vector<int>& axes,
                   std::string& reason) {
  const std::string gnuplot = FindGnuplot();
  if (gnuplot.empty()) {
    reason = "cannot draw " + png +
             ": gnuplot is not installed (on Debian: apt-get install gnuplot-nox); the samples "
             "are in " +
             csv;
    return false;
  }
  if (std::string problem = platform::SaveTargetProblem(png); !problem.empty()) {
    reason = "cannot draw " + problem;
    return false;
  }
  std::error_code error;
  const fs::path directory = fs::temp_directory_path(error);
  if (error) {
    reason = "cannot draw " + png + ": no directory for temporary files (" + error.message() + ")";
    return false;
  }
  std::random_device random;
  // One stem names all three temporary files; the random number keeps simultaneous runs apart in
  // the shared directory.
  const std::string stem = "vexo-drive-plot-" + std::to_string(random() % 100000000);
  const fs::path script = directory / (stem + ".gp");
  const fs::path log = directory / (stem + ".log");
  // gnuplot draws into a picture of its own; the one asked for is then saved whole or not at all
  // from it, so a drawing that fails halfway leaves an earlier picture as it was.
  const fs::path drawn = directory / (stem + ".png");
  {
    // The enclosing block closes the stream, so the script is flushed before gnuplot opens it.
    std::ofstream out(script);
    out << Script(csv, drawn.string(), axes);
    if (!out) {
      reason = "cannot draw " + png + ": " + script.string() + " cannot be written";
      return false;
    }
  }
  std::string line =
      "\"" + gnuplot + "\" \"" + script.string() + "\" >\"" + log.string() + "\" 2>&1";
  if (kWindowsPaths) line = "\"" + line + "\"";  // cmd.exe strips the outermost quotes
  const int status = std::system(line.c_str());
  // The log must be read before it is removed below, as it holds the only explanation of a failed
  // drawing.
  const std::string said = Slurp(log);
  fs::remove(script, error);
  fs::remove(log, error);
  // An exit status of 0 is not enough: the picture must exist as well.
  if (status != 0 || !fs::is_regular_file(drawn, error)) {
    fs::remove(drawn, error);
    reason = "gnuplot could not draw " + png + (said.empty() ? std::string() : ":\n" + said);
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    return false;
  }
  std::string picture;
  {
    // Binary mode keeps Windows from translating line ends inside the PNG data.
    std::ifstream in(drawn, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    picture = bytes.str();
  }
  fs::remove(drawn, error);
  std::string why;
  if (!platform::WriteFileReplacing(png, picture, why)) {
    reason = "cannot write " + why;
    return false;
  }
  return true;
}

}  // namespace vexo_cli
