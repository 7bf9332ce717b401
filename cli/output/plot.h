// Draws a recording (the CSV of record) with gnuplot, when it is installed: feedback and target
// position, and feedback velocity, over time, one line per axis.
#pragma once

#include <string>
#include <vector>

namespace vexo_cli {

// The gnuplot program found on PATH; empty when there is none.
std::string FindGnuplot();

// False with the reason (gnuplot missing, or what it said) when no picture was made.
bool PlotRecording(const std::string& csv, const std::string& png, const std::vector<int>& axes,
                   std::string& reason);

}  // namespace vexo_cli
