#include "platform/afx/qt/font_family.h"

#include <QFontDatabase>
#include <QString>
#include <functional>
#include <future>
#include <map>
#include <string_view>

namespace afx::qt {
namespace {

// Touches only the font database, which Qt guards for use from any thread.
std::string LookUpFontFamily(const std::string& face_name) {
  // The dialog templates name "MS Shell Dlg", the Windows alias for its dialog font.
  // Linux has no such face; NanumGothic (fonts-nanum) has similar metrics and renders the
  // Korean texts, and the system's sans-serif font stands in where it is missing. A face that is
  // installed is used as it is.
  const QString face = QString::fromStdString(face_name);
  const bool shell_alias = face.isEmpty() || face == QStringLiteral("MS Shell Dlg") ||
                           face == QStringLiteral("MS Shell Dlg 2");
  if (!shell_alias && QFontDatabase::hasFamily(face)) return face_name;
  if (QFontDatabase::hasFamily(QStringLiteral("NanumGothic"))) return "NanumGothic";
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}

struct Lookups {
  std::map<std::string, std::string, std::less<>> answers;
  std::map<std::string, std::future<std::string>, std::less<>> ahead;
};

Lookups& TheLookups() {
  static Lookups lookups;
  return lookups;
}

}  // namespace

std::string MappedFontFamily(const char* face_name) {
  Lookups& lookups = TheLookups();
  const std::string_view key = face_name != nullptr ? face_name : "";
  if (auto known = lookups.answers.find(key); known != lookups.answers.end()) return known->second;
  std::string family;
  if (auto started = lookups.ahead.find(key); started != lookups.ahead.end()) {
    family = started->second.get();
    lookups.ahead.erase(started);
  } else {
    family = LookUpFontFamily(std::string(key));
  }
  return lookups.answers.emplace(std::string(key), std::move(family)).first->second;
}

void LookUpFontFamilyAhead(const char* face_name) {
  Lookups& lookups = TheLookups();
  std::string key = face_name != nullptr ? face_name : "";
  if (lookups.answers.contains(key) || lookups.ahead.contains(key)) return;
  auto answer = std::async(std::launch::async, &LookUpFontFamily, key);
  lookups.ahead.emplace(std::move(key), std::move(answer));
}

void FinishFontFamilyLookups() {
  Lookups& lookups = TheLookups();
  for (auto& [face, answer] : lookups.ahead) lookups.answers.emplace(face, answer.get());
  lookups.ahead.clear();
}

}  // namespace afx::qt
