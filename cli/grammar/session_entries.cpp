// The words of what spans more than one reading or file: a stream of the axes, a sequence file, a
// parameter file.
#include "cli/commands/handlers.h"
#include "cli/commands/session_watch.h"
#include "cli/grammar/entry_parts.h"
#include "cli/grammar/values.h"

namespace vexo_cli {
namespace {

// Moves watch's options into the command. An option not given leaves the field as Command set it
// up, and the empty string returned means there is nothing to refuse.
std::string ToWatch(const CLI::App& parsed, const RawValues& values, Command& command) {
  // The checks in watch's entry ran at parsing and let no negative number through, so the casts to
  // unsigned here and for --duration cannot wrap.
  if (!values.Text("--period").empty()) {
    command.period_ms = static_cast<uint32_t>(ToInt32(values.Text("--period")));
  }
  // Goes by the count, so --duration 0 is a given duration and not a missing one. get_option
  // throws for a name the command never declared, so this function fits only an entry that
  // declares --duration.
  if (parsed.get_option("--duration")->count() != 0) {
    command.duration_ms = static_cast<uint32_t>(ToInt32(values.Text("--duration")));
  }
  // The condition groups as (json or format is "json"), then picks the format. Either switch alone
  // gives JSON lines, and with neither the output is CSV.
  command.format = command.json || values.Text("--format") == "json" ? WatchFormat::kJsonLines
                                                                     : WatchFormat::kCsv;
  return {};
}

// Refuses only the spelled-out contradiction. --json alone and --json with --format json both
// pass; without this check ToWatch would let --json win over --format csv without a word.
std::string JsonIsNotCsv(const CLI::App& parsed, const RawValues& values, const Command& command) {
  if (command.json && parsed.get_option("--format")->count() != 0 &&
      values.Text("--format") == "csv") {
    return "--json prints JSON lines; it cannot go with --format csv";
  }
  return {};
}

// Shared by params save, load and diff. Positionals are filled in the order they are declared, so
// in "params load 1 axis1.json" the 1 goes to the axis and axis1.json to FILE.
void AddParams(CLI::App& command, RawValues& values) {
  AddDriveAxis(command, values);
  command.add_option("FILE", values.Text("FILE"), "the parameter file (JSON)")
      ->type_name("")
      ->required();
}

// Serves all three params entries, though --force belongs to load, --exit-code to diff and OBJECT
// to save. It therefore reads by name from values and not through get_option, which would throw
// for a word the entry at hand did not declare.
std::string ToParams(const CLI::App&, const RawValues& values, Command& command) {
  command.file = values.Text("FILE");
  command.scripting.force = values.Flag("--force");
  command.scripting.exit_code = values.Flag("--exit-code");
  // The result of ParseSizedObject is not looked at: the loop relies on SizedObjectCheck, attached
  // to OBJECT in the save entry, having turned away malformed text during parsing.
  for (const std::string& text : values.Texts("OBJECT")) {
    SizedObject object;
    ParseSizedObject(text, object);
    // Text objects are well formed for ParseSizedObject, either as INDEX:SUB:text or as an
    // INDEX:SUB the table lists as text, so they have to be turned away here. The first one ends
    // the loop.
    if (object.text) return "params save keeps numbers only: give a SIZE of 1, 2, 4 or 8";
    command.scripting.objects.push_back(object);
  }
  return {};
}

}  // namespace

// Each entry ties its words to a function that declares the options and one that moves the values
// into a Command. The members are given by position, so a new one in the middle of CommandEntry
// shifts every entry below.
CommandFamily SessionCommands() {
  CommandFamily family;
  family.groups = {
      {"params", "Save a drive axis's parameters to a JSON file, load them back, or compare", ""}};
  // Built apart from the list so that one more member can be set by name afterwards. The null
  // stands where the other entries have their handler, so a caller has to treat kRun separately
  // before calling through it.
  CommandEntry run{
      {"run"},
      "Run a sequence file: one command per line, # comments, stops at the first "
      "failure",
      "Example: vexo-drive run --check cli/examples/commissioning.seq",
      CommandKind::kRun,
      nullptr,
      [](CLI::App& command, RawValues& values) {
        // A "-" gets no special treatment here and lands in command.file like any name; the code
        // that opens the file has to recognise it.
        command.add_option("FILE", values.Text("FILE"), "the sequence file, - for standard input")
            ->required();
        command.add_flag("--check", values.Flag("--check"),
                         "Only read and check the file (every line, and the parameter "
                         "files it loads); the network is not touched");
      },
      [](const CLI::App&, const RawValues& values, Command& command) {
        command.file = values.Text("FILE");
        command.scripting.check_only = values.Flag("--check");
        // Spelled out because a lambda cannot deduce its return type from empty braces.
        return std::string();
      }};
  run.program_only = true;
  family.commands = {
      {{"watch"},
       "Stream the axis state every period, for a duration or until Ctrl-C",
       "Example: vexo-drive watch 1 sdk:0 --period 50 --duration 2000",
       CommandKind::kWatch,
       Watch,
       [](CLI::App& command, RawValues& values) {
         AddAxes(command, values,
                 "one or more axes: drive axes 1-6, sdk:N for axis N of the SDK's motion layer",
                 false);
         // The 100 is only help text, as no default is set on the option. It has to agree with the
         // initial period_ms of Command.
         command.add_option("--period", values.Text("--period"), "ms between lines (default 100)")
             ->type_name("MS")
             ->check(IntegerIn(1, 3600000));
         // The upper bound is that of int32 because ToWatch converts through ToInt32 before
         // storing the unsigned value.
         command.add_option("--duration", values.Text("--duration"), "Stop after this many ms")
             ->type_name("MS")
             ->check(IntegerIn(0, kInt32Max));
         // IsMember compares exactly, so "JSON" is refused and ToWatch can compare with "json"
         // alone.
         command
             .add_option("--format", values.Text("--format"),
                         "csv or json (JSON lines; also with --json)")
             ->check(CLI::IsMember({"csv", "json"}));
       },
       ToWatch,
       JsonIsNotCsv,
       true},
      run,
      {{"params", "save"},
       "Write the axis's profile, homing, limit and stop parameters (and the OBJECTs given) with "
       "the drive's identity to FILE; an existing FILE is replaced only once the new one is "
       "whole",
       "Example: vexo-drive params save 1 axis1.json 0x2012:0:2",
       CommandKind::kParamsSave,
       handlers::ParamsSave,
       [](CLI::App& command, RawValues& values) {
         // Axis and FILE must be declared before OBJECT, which takes the words that remain: in the
         // example above, 0x2012:0:2.
         AddParams(command, values);
         command
             .add_option("OBJECT", values.Texts("OBJECT"),
                         "more objects to keep, INDEX:SUB:SIZE with SIZE 1, 2, 4 or 8 bytes, or "
                         "INDEX:SUB for an object this program knows; a profile object "
                         "0x6000-0x67FF is given as axis 1's")
             ->type_name("")
             ->check(SizedObjectCheck());
       },
       ToParams},
      {{"params", "load"},
       "Write FILE's parameters to the axis and read each back to verify; a file of another "
       "product is refused unless --force",
       "Example: vexo-drive params load 1 axis1.json",
       CommandKind::kParamsLoad,
       handlers::ParamsLoad,
       [](CLI::App& command, RawValues& values) {
         AddParams(command, values);
         command.add_flag("--force", values.Flag("--force"),
                          "Load a file saved from another product code");
       },
       ToParams},
      {{"params", "diff"},
       "Show where the axis's parameters differ from FILE's (status 0 unless --exit-code)",
       "Example: vexo-drive params diff 1 axis1.json",
       CommandKind::kParamsDiff,
       handlers::ParamsDiff,
       [](CLI::App& command, RawValues& values) {
         AddParams(command, values);
         command.add_flag("--exit-code", values.Flag("--exit-code"),
                          "End with status 1 when anything differs");
       },
       ToParams},
  };
  return family;
}

}  // namespace vexo_cli
