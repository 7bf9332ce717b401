/*
 * Turns the text of a Windows resource script into dialogs with their controls, string tables and
 * combo box contents. The text is first cut into tokens that carry their line, then a parser walks
 * them once from front to back with a single shared position. Names are looked up among the
 * caller's symbols first and the built-in style names second, and the styles that a control
 * statement implies are added to those written. ParseDefines reads such symbols from the #define
 * lines of a header. Resources of other kinds are skipped, while a malformed dialog ends in an
 * exception.
 */
#include "tests/res/rc_script.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/afx/afx_defs.h"

namespace rctest {
namespace {

// For a string, text is the value with quotes removed and escapes resolved. The kind has to be
// checked as well, since the string "END" and the word END have the same text.
struct Token {
  enum Kind { kWord, kString, kComma, kBar } kind;
  std::string text;
  int line;
};

// Newlines and comments produce no tokens, so the parser does not see where a line ends; the line
// number is kept for error messages.
std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  // True until something other than blanks is met on the line. Only then does a # open a
  // preprocessor line.
  bool line_start = true;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      line_start = true;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (line_start && c == '#') {  // preprocessor line: not a resource
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    line_start = false;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) throw std::runtime_error("unterminated comment");
      // The index jumps over the comment, so its newlines are counted here to keep later line
      // numbers right.
      for (size_t k = i; k < end; ++k) line += text[k] == '\n' ? 1 : 0;
      i = end + 2;
      continue;
    }
    if (c == ',') {
      tokens.push_back({Token::kComma, ",", line});
      ++i;
      continue;
    }
    if (c == '|') {
      tokens.push_back({Token::kBar, "|", line});
      ++i;
      continue;
    }
    if (c == '"') {
      std::string value;
      ++i;
      for (;;) {
        // A string has to close on its own line; a forgotten quote is thus reported where it
        // happened and does not swallow the lines after it.
        if (i >= text.size() || text[i] == '\n') {
          throw std::runtime_error("line " + std::to_string(line) + ": unterminated string");
        }
        const char s = text[i];
        if (s == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {  // "" stands for one quote
            value += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (s == '\\' && i + 1 < text.size()) {
          const char e = text[i + 1];
          // Octal, at most three digits: `\101` is 1*64 + 0*8 + 1 = 65, the letter A. `\000` gives
          // the NUL byte that InitData requires at the end of each item.
          if (e >= '0' && e <= '7') {
            int code = 0;
            size_t k = i + 1;
            for (int digits = 0; digits < 3 && k < text.size() && text[k] >= '0' && text[k] <= '7';
                 ++digits, ++k) {
              code = code * 8 + (text[k] - '0');
            }
            value += static_cast<char>(code);
            i = k;
            continue;
          }
          value += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
          i += 2;
          continue;
        }
        value += s;
        ++i;
      }
      tokens.push_back({Token::kString, value, line});
      continue;
    }
    std::string word;
    // The minus sign belongs to the word, so -1 is one token. The cast is needed because isalnum
    // is undefined for negative values, which a char above 127 can be.
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) ||
                               text[i] == '_' || text[i] == '-')) {
      word += text[i++];
    }
    // No character was taken, so i has not moved; without the throw the outer loop would stay here
    // for good.
    if (word.empty()) {
      throw std::runtime_error("line " + std::to_string(line) + ": unexpected character '" +
                               std::string(1, c) + "'");
    }
    tokens.push_back({Token::kWord, word, line});
  }
  return tokens;
}

// The style names the script may use.
const std::map<std::string, int64_t>& StyleSymbols() {
  static const std::map<std::string, int64_t> symbols = {
      {"WS_POPUP", WS_POPUP},
      {"WS_CHILD", WS_CHILD},
      {"WS_VISIBLE", WS_VISIBLE},
      {"WS_DISABLED", WS_DISABLED},
      {"WS_CAPTION", WS_CAPTION},
      {"WS_BORDER", WS_BORDER},
      {"WS_DLGFRAME", WS_DLGFRAME},
      {"WS_VSCROLL", WS_VSCROLL},
      {"WS_HSCROLL", WS_HSCROLL},
      {"WS_SYSMENU", WS_SYSMENU},
      {"WS_THICKFRAME", WS_THICKFRAME},
      {"WS_GROUP", WS_GROUP},
      {"WS_TABSTOP", WS_TABSTOP},
      {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
      {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
      {"WS_EX_APPWINDOW", WS_EX_APPWINDOW},
      {"DS_SETFONT", DS_SETFONT},
      {"DS_MODALFRAME", DS_MODALFRAME},
      {"DS_FIXEDSYS", DS_FIXEDSYS},
      {"DS_SHELLFONT", DS_SHELLFONT},
      {"SS_LEFT", SS_LEFT},
      {"SS_CENTER", SS_CENTER},
      {"SS_RIGHT", SS_RIGHT},
      {"SS_ICON", SS_ICON},
      {"SS_NOPREFIX", SS_NOPREFIX},
      {"SS_NOTIFY", SS_NOTIFY},
      {"SS_CENTERIMAGE", SS_CENTERIMAGE},
      {"ES_LEFT", ES_LEFT},
      {"ES_MULTILINE", ES_MULTILINE},
      {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
      {"ES_READONLY", ES_READONLY},
      {"BS_PUSHBUTTON", BS_PUSHBUTTON},
      {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
      {"BS_CHECKBOX", BS_CHECKBOX},
      {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
      {"BS_GROUPBOX", BS_GROUPBOX},
      {"BS_MULTILINE", BS_MULTILINE},
      {"CBS_SIMPLE", CBS_SIMPLE},
      {"CBS_DROPDOWN", CBS_DROPDOWN},
      {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
      {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
      {"CBS_SORT", CBS_SORT},
      {"IDC_STATIC", IDC_STATIC},
      {"IDOK", 1},
      {"IDCANCEL", 2},
  };
  return symbols;
}

// Recursive descent over the token list. Each method begins at the first token of its piece and
// leaves pos_ just behind the last, which is what lets the methods follow one another without
// passing positions around.
class Parser {
 public:
  Parser(std::vector<Token> tokens, const std::map<std::string, int64_t>& symbols)
      : tokens_(std::move(tokens)), symbols_(symbols) {}

  // Looks two tokens ahead, because the id of a dialog comes before the keyword that tells what it
  // is.
  RcScript Parse() {
    RcScript script;
    while (pos_ < tokens_.size()) {
      const Token& token = tokens_[pos_];
      if (token.kind == Token::kWord && pos_ + 1 < tokens_.size() &&
          tokens_[pos_ + 1].kind == Token::kWord) {
        const std::string& keyword = tokens_[pos_ + 1].text;
        if (keyword == "DIALOGEX" || keyword == "DIALOG") {
          const auto id = static_cast<unsigned>(Value(token));
          pos_ += 2;
          // Assigns the whole dialog, so a DLGINIT block has to come after its dialog; items read
          // earlier under the same id would be lost here.
          script.dialogs[id] = Dialog(id);
          continue;
        }
        if (keyword == "DLGINIT") {
          const auto id = static_cast<unsigned>(Value(token));
          pos_ += 2;
          InitData(script.dialogs[id]);
          continue;
        }
      }
      if (token.kind == Token::kWord && token.text == "STRINGTABLE") {
        ++pos_;
        StringTable(script.strings);
        continue;
      }
      // One token at a time and without resolving it, so names unknown to the parser do no harm in
      // these resources.
      ++pos_;  // any other resource: icons, manifest, version, language
    }
    return script;
  }

 private:
  // Reports the line of the token at pos_, which after Next() is already the following one; -1
  // means the tokens have run out. [[noreturn]] lets Value end in a call to it without returning a
  // number.
  [[noreturn]] void Fail(const std::string& what) const {
    const int line = pos_ < tokens_.size() ? tokens_[pos_].line : -1;
    throw std::runtime_error("resource script line " + std::to_string(line) + ": " + what);
  }

  // The reference stays valid while pos_ moves on, since the token list does not change after
  // construction.
  const Token& Next() {
    if (pos_ >= tokens_.size()) Fail("unexpected end");
    return tokens_[pos_++];
  }
  // Only looks, without moving. Past the end it is false, so a loop that waits for END goes on to
  // Next(), which then fails.
  bool At(Token::Kind kind, const char* text = nullptr) const {
    return pos_ < tokens_.size() && tokens_[pos_].kind == kind &&
           (text == nullptr || tokens_[pos_].text == text);
  }
  void Expect(Token::Kind kind, const char* text) {
    if (!At(kind, text)) Fail(std::string("expected ") + text);
    ++pos_;
  }
  bool Comma() {
    if (!At(Token::kComma)) return false;
    ++pos_;
    return true;
  }

  // The caller's symbols win over the built-in names. Numbers go through base 0, so 0x10 is 16.
  int64_t Value(const Token& token) const {
    if (token.kind != Token::kWord) Fail("expected a number or a name");
    std::string word = token.text;
    // The suffix is cut only from words that begin with a digit; a name such as WS_VSCROLL keeps
    // its last letter.
    if (!word.empty() && (word.back() == 'L' || word.back() == 'l') &&
        std::isdigit(static_cast<unsigned char>(word[0]))) {
      word.pop_back();
    }
    if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-')) {
      return std::stoll(word, nullptr, 0);
    }
    if (auto it = symbols_.find(word); it != symbols_.end()) return it->second;
    if (auto it = StyleSymbols().find(word); it != StyleSymbols().end()) return it->second;
    Fail("unknown name " + word);
  }

  // term { "|" term }, a term being [NOT] name-or-number.
  int64_t Expression() {
    // Terms apply from left to right, and NOT clears bits that earlier terms have set: `6 | NOT 2`
    // gives 4. A single number comes through unchanged, negative ones included.
    int64_t value = 0;
    for (;;) {
      bool negate = false;
      if (At(Token::kWord, "NOT")) {
        negate = true;
        ++pos_;
      }
      const int64_t term = Value(Next());
      value = negate ? (value & ~term) : (value | term);
      if (!At(Token::kBar)) return value;
      ++pos_;
    }
  }

  std::string String() {
    const Token& token = Next();
    if (token.kind != Token::kString) Fail("expected a string");
    return token.text;
  }

  // Parse has already consumed the id and the keyword. The position is read to get past it but not
  // kept; the size is. The statements up to BEGIN may come in varying order, and those not listed
  // are refused.
  RcDialog Dialog(unsigned id) {
    RcDialog dialog;
    dialog.id = id;
    Expression();  // x
    Expect(Token::kComma, ",");
    Expression();  // y
    Expect(Token::kComma, ",");
    dialog.cx = static_cast<int>(Expression());
    Expect(Token::kComma, ",");
    dialog.cy = static_cast<int>(Expression());
    for (;;) {
      const Token& token = Next();
      if (token.kind != Token::kWord) Fail("expected a dialog statement");
      if (token.text == "BEGIN") break;
      if (token.text == "STYLE") {
        dialog.style = static_cast<uint32_t>(Expression());
      } else if (token.text == "EXSTYLE") {
        dialog.ex_style = static_cast<uint32_t>(Expression());
      } else if (token.text == "CAPTION") {
        dialog.caption = String();
      } else if (token.text == "FONT") {
        dialog.font_points = static_cast<int>(Expression());
        Expect(Token::kComma, ",");
        dialog.font_face = String();
        while (Comma()) Expression();  // weight, italic, character set
        // FONT implies this style even where STYLE does not name it. STYLE assigns instead of
        // adding, so this relies on STYLE standing before FONT.
        dialog.style |= DS_SETFONT;
      } else {
        Fail("unsupported dialog statement " + token.text);
      }
    }
    while (!At(Token::kWord, "END")) dialog.controls.push_back(Control());
    ++pos_;
    return dialog;
  }

  // The fields after the statement's keyword, comma-separated: strings or expressions.
  struct Field {
    // Tells which of the two members below holds the value; the other stays empty or 0.
    bool is_string;
    std::string text;
    int64_t value;
  };
  // Statements have no end mark. The list ends at the first field without a comma behind it, and
  // the next token is then the following statement's keyword or END.
  std::vector<Field> Fields() {
    std::vector<Field> fields;
    do {
      if (At(Token::kString)) {
        fields.push_back({true, String(), 0});
      } else {
        fields.push_back({false, {}, Expression()});
      }
    } while (Comma());
    return fields;
  }

  // Reads all fields first and interprets them afterwards, since their meaning and their number
  // depend on the keyword. number() and text() check that a field exists and has the right kind,
  // and count from 1 in their messages.
  RcControl Control() {
    using afx::ControlKind;
    constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
    const Token& keyword = Next();
    if (keyword.kind != Token::kWord) Fail("expected a control statement");
    const std::string& k = keyword.text;
    const std::vector<Field> f = Fields();
    auto number = [&](size_t i) -> int64_t {
      if (i >= f.size() || f[i].is_string) Fail(k + ": field " + std::to_string(i + 1));
      return f[i].value;
    };
    auto text = [&](size_t i) -> std::string {
      if (i >= f.size() || !f[i].is_string) Fail(k + ": field " + std::to_string(i + 1));
      return f[i].text;
    };
    RcControl c;
    // Statements whose text comes first: text, id, x, y, cx, cy [, style [, exstyle]].
    auto labelled = [&](ControlKind kind, uint32_t defaults) {
      c.kind = kind;
      c.text = text(0);
      c.id = static_cast<int>(number(1));
      c.x = static_cast<int>(number(2));
      c.y = static_cast<int>(number(3));
      c.cx = static_cast<int>(number(4));
      c.cy = static_cast<int>(number(5));
      // Field 6 is the seventh. `LTEXT "Speed", 5, 10, 20, 30, 8` has six fields, so its style is
      // the defaults alone and its extended style is 0.
      c.style = defaults | (f.size() > 6 ? static_cast<uint32_t>(number(6)) : 0u);
      c.ex_style = f.size() > 7 ? static_cast<uint32_t>(number(7)) : 0u;
    };
    // Statements without text: id, x, y, cx, cy [, style [, exstyle]].
    auto unlabelled = [&](ControlKind kind, uint32_t defaults, uint32_t without_style) {
      c.kind = kind;
      c.id = static_cast<int>(number(0));
      c.x = static_cast<int>(number(1));
      c.y = static_cast<int>(number(2));
      c.cx = static_cast<int>(number(3));
      c.cy = static_cast<int>(number(4));
      // without_style counts only when no style is written, whereas defaults are added in both
      // cases.
      c.style = defaults | (f.size() > 5 ? static_cast<uint32_t>(number(5)) : without_style);
      c.ex_style = f.size() > 6 ? static_cast<uint32_t>(number(6)) : 0u;
    };
    if (k == "LTEXT") {
      labelled(ControlKind::kStatic, kChild | WS_GROUP | SS_LEFT);
    } else if (k == "CTEXT") {
      labelled(ControlKind::kStatic, kChild | WS_GROUP | SS_CENTER);
    } else if (k == "RTEXT") {
      labelled(ControlKind::kStatic, kChild | WS_GROUP | SS_RIGHT);
    } else if (k == "PUSHBUTTON") {
      labelled(ControlKind::kPushButton, kChild | WS_TABSTOP | BS_PUSHBUTTON);
    } else if (k == "DEFPUSHBUTTON") {
      labelled(ControlKind::kDefPushButton, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON);
    } else if (k == "GROUPBOX") {
      labelled(ControlKind::kGroupBox, kChild | BS_GROUPBOX);
    } else if (k == "EDITTEXT") {
      unlabelled(ControlKind::kEdit, kChild | WS_BORDER | WS_TABSTOP | ES_LEFT, 0);
    } else if (k == "COMBOBOX") {
      // CBS_SIMPLE must not be added to a written style: the combo box types are numbers, not
      // flags, and CBS_SIMPLE (1) joined to CBS_DROPDOWN (2) would read as CBS_DROPDOWNLIST (3).
      unlabelled(ControlKind::kComboBox, kChild, CBS_SIMPLE | WS_TABSTOP);
    } else if (k == "ICON") {
      // icon, id, x, y [, cx, cy [, style]]
      c.kind = ControlKind::kIcon;
      // The first field names the icon by number or symbol and goes to icon_id, leaving the text
      // empty. A size that is not given stays 0.
      c.icon_id = static_cast<unsigned>(number(0));
      c.id = static_cast<int>(number(1));
      c.x = static_cast<int>(number(2));
      c.y = static_cast<int>(number(3));
      c.cx = f.size() > 4 ? static_cast<int>(number(4)) : 0;
      c.cy = f.size() > 5 ? static_cast<int>(number(5)) : 0;
      c.style = kChild | SS_ICON | (f.size() > 6 ? static_cast<uint32_t>(number(6)) : 0u);
    } else if (k == "CONTROL") {
      // text, id, class, style, x, y, cx, cy [, exstyle]
      c.text = text(0);
      c.id = static_cast<int>(number(1));
      const std::string window_class = text(2);
      // CONTROL implies no more than child and visible. Tab stop, border or group have to be
      // written in the script, unlike with the shorter statements.
      c.style = kChild | static_cast<uint32_t>(number(3));
      c.x = static_cast<int>(number(4));
      c.y = static_cast<int>(number(5));
      c.cx = static_cast<int>(number(6));
      c.cy = static_cast<int>(number(7));
      c.ex_style = f.size() > 8 ? static_cast<uint32_t>(number(8)) : 0u;
      // The button type is a number in the low bits, so it is masked out and compared whole.
      // Testing single bits would take BS_GROUPBOX (7) for BS_DEFPUSHBUTTON (1) as well.
      const uint32_t type = c.style & BS_TYPEMASK;
      if (window_class == "Button") {
        c.kind = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX ? ControlKind::kCheckBox
                 : type == BS_GROUPBOX                          ? ControlKind::kGroupBox
                 : type == BS_DEFPUSHBUTTON                     ? ControlKind::kDefPushButton
                                                                : ControlKind::kPushButton;
      } else if (window_class == "Static") {
        // Static types are numbers too: SS_ICON (3) contains the bits of SS_CENTER (1) and
        // SS_RIGHT (2).
        c.kind = (c.style & SS_TYPEMASK) == SS_ICON ? ControlKind::kIcon : ControlKind::kStatic;
      } else if (window_class == "Edit") {
        c.kind = ControlKind::kEdit;
      } else if (window_class == "ComboBox") {
        c.kind = ControlKind::kComboBox;
      } else {
        Fail("unsupported control class " + window_class);
      }
    } else {
      Fail("unsupported control statement " + k);
    }
    return c;
  }

  // Raw data: numbers are 16-bit little-endian words, strings their bytes; commas optional.
  void InitData(RcDialog& dialog) {
    // Two steps: the tokens are first flattened into bytes, and the entries are then decoded from
    // those, because an entry's length counts bytes and not tokens.
    Expect(Token::kWord, "BEGIN");
    std::vector<uint8_t> bytes;
    while (!At(Token::kWord, "END")) {
      const Token& token = Next();
      if (token.kind == Token::kComma) continue;
      if (token.kind == Token::kString) {
        bytes.insert(bytes.end(), token.text.begin(), token.text.end());
      } else {
        // Cut to 16 bits and stored low byte first: 1015 is 0x03F7 and becomes F7 03, and -1
        // becomes FF FF.
        const auto word = static_cast<uint16_t>(Value(token));
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
      }
    }
    ++pos_;
    // Entries: control id (16 bits), message (16), byte count (32), the bytes; a 0 id ends them.
    size_t i = 0;
    // Tests the second byte's index, which covers both. Data that stops without the closing 0 id
    // also fails here.
    auto word = [&](size_t at) {
      if (at + 1 >= bytes.size()) Fail("DLGINIT data ends inside an entry");
      return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    };
    for (;;) {
      const uint16_t control = word(i);
      if (control == 0) break;
      const uint16_t message = word(i + 2);
      // The low half comes first. With `1001, 0x403, 3, 0, "ab\000", 0` the count is 3, the item
      // takes bytes 8 to 10, and the closing 0 is read at byte 11, with no padding between.
      const uint32_t count = word(i + 4) | (static_cast<uint32_t>(word(i + 6)) << 16);
      i += 8;
      // Has to come before the item is built, whose iterators could otherwise run past the bytes.
      if (i + count > bytes.size()) Fail("DLGINIT entry longer than its data");
      constexpr uint16_t kAddString = 0x403;
      if (message != kAddString) Fail("DLGINIT message other than CB_ADDSTRING");
      std::string item(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                       bytes.begin() + static_cast<std::ptrdiff_t>(i + count));
      // The terminator is part of the count. It is required, then dropped, so that the stored item
      // is the plain text.
      if (item.empty() || item.back() != '\0') Fail("DLGINIT string without its terminator");
      item.pop_back();
      // The signed cast turns 0xFFFF back into -1, so ids compare equal to those of the controls,
      // which are signed. Items keep the order in which they were added.
      dialog.init_items[static_cast<int16_t>(control)].push_back(item);
      i += count;
    }
  }

  void StringTable(std::map<unsigned, std::string>& strings) {
    while (!At(Token::kWord, "BEGIN")) ++pos_;  // memory flags, if any
    ++pos_;
    while (!At(Token::kWord, "END")) {
      // The comma after the id is optional. Several tables fill the same map, and a repeated id
      // keeps its last text.
      const auto id = static_cast<unsigned>(Value(Next()));
      Comma();
      strings[id] = String();
    }
    ++pos_;
  }

  std::vector<Token> tokens_;
  // Held by reference, so the caller's map must outlive the parser. ParseRcScript builds and uses
  // the parser within one expression, which guarantees it.
  const std::map<std::string, int64_t>& symbols_;
  size_t pos_ = 0;
};

}  // namespace

// The whole text is tokenized before parsing starts, so a stray character is reported even when it
// lies in a resource that Parse would skip.
RcScript ParseRcScript(const std::string& text, const std::map<std::string, int64_t>& symbols) {
  return Parser(Tokenize(text), symbols).Parse();
}

std::map<std::string, int64_t> ParseDefines(const std::string& text) {
  std::map<std::string, int64_t> defines;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string directive, name, value;
    // Three words are needed, so an include guard, which has no value, is passed over. Words after
    // the third, such as a trailing comment, are ignored.
    if (!(words >> directive >> name >> value) || directive != "#define") continue;
    try {
      // Base 0 accepts decimal and 0x values, and a name defined twice keeps the later one. A
      // value that does not begin as a number throws and is left out.
      defines[name] = std::stoll(value, nullptr, 0);
    } catch (const std::exception&) {
      // Not a plain number: no resource id.
    }
  }
  return defines;
}

// An empty file gives an empty string, while one that cannot be opened throws. Bytes are read
// unconverted, and Tokenize treats carriage returns as blanks.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace rctest
