// sdo read and write of one object, and sdo read of several objects of a drive axis.

#include "cia402/cia402.h"
#include "cia402/hex_word.h"
#include "cia402/object_gate.h"
#include "cia402/object_table.h"
#include "cli/commands/handlers.h"
#include "cli/grammar/entry_parts.h"
#include "cli/grammar/object_list_read.h"
#include "cli/grammar/values.h"

namespace vexo_cli {
namespace {

// Shared by the help of sdo read and the entry of the list form, so both show the same example.
constexpr const char* kListExample = "vexo-drive sdo read 1 0x6041:0:2 0x6064:0:4 0x603F:0:2";

// OBJECT, SIZE (one of sizes), --slave and --axis. A read may leave SIZE out for an object the
// object table knows.
void AddObjectAccess(CLI::App& command, RawValues& values, std::vector<std::string> sizes,
                     bool size_known_from_table) {
  command.add_option("OBJECT", values.Text("OBJECT"), "INDEX:SUB, for example 0x6081:0")
      ->type_name("")
      ->required()
      ->check(ObjectCheck());
  // IsMember compares texts, not numbers: 4 is accepted, while 0x4 is refused although it means
  // the same size.
  CLI::Option* size =
      command
          .add_option("SIZE", values.Text("SIZE"),
                      size_known_from_table
                          ? "the object's size in bytes; left out, the size the program knows "
                            "the drive's object by"
                          : "the object's size in bytes")
          ->type_name("")
          ->check(CLI::IsMember(std::move(sizes)));
  // Since write must give SIZE, the lookup in the object table is reached by reads only.
  if (!size_known_from_table) size->required();
  CLI::Option* slave = command
                           .add_option("--slave", values.Text("--slave"),
                                       "Another slave than the drive, by its index")
                           ->type_name("INT")
                           ->check(IntegerIn(0, 0xFFFF));
  // Excluded with --slave because the shift by axis applies to the drive's profile objects; the
  // parser refuses the two together in either order.
  command
      .add_option("--axis", values.Text("--axis"),
                  "Drive axis 1-6 whose profile object (0x6000-0x67FF, given as axis 1's) is "
                  "meant: INDEX + (axis - 1) * 0x800")
      ->type_name("INT")
      ->check(IntegerIn(1, 6))
      ->excludes(slave);
}

// The size of the drive's object, from the object table, for a read that leaves SIZE out.
std::string SizeFromTable(Command& command) {
  // --slave names a device whose objects the table does not describe, so a size taken from the
  // table could be wrong for it.
  if (command.sdo_slave) {
    return "SIZE is required with --slave: the program knows the sizes of the drive's objects "
           "only";
  }
  // The object read is the axis's.
  const uint16_t index = cia402::IndexForAxis(command.sdo_index, command.sdo_axis.value_or(1));
  // The lookup uses the shifted index: 0x6064 with --axis 2 is searched as 0x6864, and without
  // --axis as 0x6064. Only the local index is shifted; command.sdo_index keeps axis 1's form,
  // which AxisObjectInRange tests.
  const std::optional<cia402::ObjectDescription> known = cia402::FindObject(index, command.sdo_sub);
  if (!known) {
    return "SIZE is required: " + cia402::UnknownObjectWords(index, command.sdo_sub);
  }
  command.sdo_size = known->Size();
  return {};
}

std::string ToObjectAccess(const CLI::App& parsed, const RawValues& values, Command& command) {
  // Serves both read and write, so command.kind must be set before this runs. The object, slave
  // and axis are filled in first because SizeFromTable reads them from the command.
  ParseObject(values.Text("OBJECT"), command.sdo_index, command.sdo_sub);
  command.sdo_slave = GivenInt32(parsed, values, "--slave");
  command.sdo_axis = GivenInt32(parsed, values, "--axis");
  // Only read declares --signed; for write the slot does not exist and the flag reads as false.
  command.sdo_signed = values.Flag("--signed");
  if (values.Text("SIZE").empty()) return SizeFromTable(command);
  command.sdo_size = ToInt32(values.Text("SIZE"));
  if (command.kind != CommandKind::kSdoWrite) return {};
  // The parser has already limited VALUE to what four bytes can hold, signed or unsigned. The test
  // below narrows that to the given SIZE: one byte takes -128 to 255, so 255 and -1 pass and 300
  // is refused.
  ParseInteger(values.Text("VALUE"), command.sdo_value);
  // Signed or unsigned: the bytes are the same.
  if (command.sdo_value < cia402::LowestOfSize(command.sdo_size, true) ||
      command.sdo_value > cia402::HighestOfSize(command.sdo_size, false)) {
    return "VALUE: '" + values.Text("VALUE") + "' does not fit in " + values.Text("SIZE") +
           " bytes";
  }
  return {};
}

// --axis moves a profile object only (cia402::ShiftsWithAxis); any other is the same for every
// axis, and naming an axis for it would read or write another object than the user thinks.
std::string AxisObjectInRange(const CLI::App&, const RawValues&, const Command& command) {
  // Axis 1 passes for any object because it shifts nothing: 0x1008 with --axis 1 is accepted, and
  // with --axis 2 it is refused.
  if (!command.sdo_axis || *command.sdo_axis == 1 || cia402::ShiftsWithAxis(command.sdo_index)) {
    return {};
  }
  return "--axis " + std::to_string(*command.sdo_axis) + ": object " +
         cia402::HexWord(command.sdo_index) +
         " is not a profile object (0x6000-0x67FF, given as axis 1's) and is the same for every "
         "axis";
}

}  // namespace

CommandFamily SdoCommands() {
  CommandFamily family;
  family.groups = {{"sdo", "Read or write any object by CoE SDO",
                    "Example: vexo-drive sdo read 0x6064:0 4 --signed"}};
  // Has its own argument layout, an axis followed by objects, which the parser could not tell from
  // OBJECT and SIZE under one command name. ObjectListReadArguments picks between the two before
  // the parse.
  CommandEntry list_read{
      {"sdo", "read-list"},
      "",
      std::string("Example: ") + kListExample,
      CommandKind::kSdoReadList,
      handlers::SdoReadList,
      [](CLI::App& command, RawValues& values) {
        AddDriveAxis(command, values);
        command
            .add_option("OBJECT", values.Texts("OBJECT"),
                        "INDEX:SUB:SIZE, SIZE in bytes (1, 2, 4, 8) or text, or INDEX:SUB for an "
                        "object this program knows; a profile object 0x6000-0x67FF is given as "
                        "axis 1's")
            ->type_name("")
            ->required()
            ->check(SizedObjectCheck());
        command.add_flag("--signed", values.Flag("--signed"), "Show the values as signed numbers");
      },
      [](const CLI::App&, const RawValues& values, Command& command) {
        for (const std::string& text : values.Texts("OBJECT")) {
          // The result of the parse is not tested because SizedObjectCheck has accepted these
          // texts. Objects are stored in the order written, and one named twice is stored twice.
          SizedObject object;
          ParseSizedObject(text, object);
          command.scripting.objects.push_back(object);
        }
        command.sdo_signed = values.Flag("--signed");
        return std::string();
      }};
  // Must be set before list_read is copied into the list below, or the copy would be visible.
  list_read.hidden = true;
  // read and write share a handler and a conversion function, and differ there by their kind.
  // Their option sets differ too: write has a required SIZE of at most 4 bytes and a VALUE, while
  // read adds --signed.
  family.commands = {
      {{"sdo", "read"},
       "Read SIZE bytes (1, 2, 4 or 8)",
       // The one-object form keeps its own example; the list form is told after it.
       std::string("Example: vexo-drive sdo read 0x6098:0 1 --axis 2 --signed\n\n"
                   "Several objects of a drive axis at once: sdo read AXIS INDEX:SUB:SIZE... "
                   "(AXIS a drive axis 1-6; SIZE in bytes, 1, 2, 4 or 8, or text for a string "
                   "such as 0x1008). Example: ") +
           kListExample,
       CommandKind::kSdoRead,
       handlers::Sdo,
       [](CLI::App& command, RawValues& values) {
         AddObjectAccess(command, values, {"1", "2", "4", "8"}, true);
         command.add_flag("--signed", values.Flag("--signed"),
                          "Show the value as a signed number (unsigned without it)");
       },
       ToObjectAccess,
       AxisObjectInRange},
      {{"sdo", "write"},
       "Write VALUE as SIZE bytes (1, 2 or 4)",
       "Example: vexo-drive sdo write 0x6081:0 4 20000",
       CommandKind::kSdoWrite,
       handlers::Sdo,
       [](CLI::App& command, RawValues& values) {
         AddObjectAccess(command, values, {"1", "2", "4"}, false);
         command
             .add_option("VALUE", values.Text("VALUE"),
                         "the value, signed or unsigned, that fits SIZE")
             ->required()
             ->type_name("INT")
             ->check(IntegerIn(cia402::LowestOfSize(4, true), cia402::HighestOfSize(4, false)));
       },
       ToObjectAccess,
       AxisObjectInRange},
      list_read,
  };
  return family;
}

std::optional<std::vector<std::string>> ObjectListReadArguments(
    const std::vector<std::string>& args) {
  // The bound demands at least one word after "sdo read" and, being a sum, does not wrap around
  // when args is empty. The first such pair decides the outcome.
  for (std::size_t i = 0; i + 2 < args.size(); ++i) {
    if (args[i] != "sdo" || args[i + 1] != "read") continue;
    for (std::size_t j = i + 2; j < args.size(); ++j) {
      // The options that take a value carry it in the next word, which is no axis then.
      if (args[j] == "--axis" || args[j] == "--slave" || args[j] == "--library") {
        ++j;
        continue;
      }
      if (args[j].rfind("-", 0) == 0) continue;  // an option such as --json or --signed
      AxisRef axis;
      // The first word that is not an option settles it. In "sdo read 1 0x6041:0:2" the 1 is a
      // drive axis, so the arguments are rewritten; in "sdo read 0x6064:0 4" it is an object, so
      // they are left alone. An axis of the SDK does not select the list form either.
      if (!ParseAxis(args[j], axis) || axis.sdk) return std::nullopt;
      // A copy is changed, so the caller still has the original words to pass to
      // RestoreObjectListReadWords.
      std::vector<std::string> rewritten = args;
      rewritten[i + 1] = "read-list";
      return rewritten;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

void RestoreObjectListReadWords(const std::vector<std::string>& args, ParseResult& result) {
  for (std::string* text : {&result.text, &result.usage}) {
    // Help and error texts name the hidden command, so each "read-list", nine characters long,
    // becomes "read". The search resumes after the four characters just written.
    for (auto at = text->find("read-list"); at != std::string::npos;
         at = text->find("read-list", at)) {
      text->replace(at, 9, "read");
      at += 4;
    }
  }
  if (result.outcome == ParseResult::Outcome::kCommand) {
    // The command's text is rebuilt from the original arguments, joined by single spaces, so that
    // it shows "sdo read 1 0x6041:0:2" and not the rewritten form. Quotes around an argument are
    // not restored.
    result.command.text.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
      result.command.text += (i == 0 ? "" : " ") + args[i];
    }
  }
}

}  // namespace vexo_cli
