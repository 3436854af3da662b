/*
 * Converts between JSON text and the areas of a spread. FromJson walks the document through
 * Member, Number and Object, which look names up without regard to case; the last two throw
 * WrongType on a type mismatch. FromJson catches it, so one bad member rejects the whole document
 * and reaches the caller as an empty optional.
 */
#include "framework/magazine/area_metadata.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace KivUtils::Revista {
namespace {

using Json = nlohmann::json;

struct WrongType {};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // std::tolower is undefined for negative char values, hence the cast to unsigned char.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The member of that name in any case, or null when absent (an explicit null reads as absent too).
const Json* Member(const Json& obj, std::string_view name) {
  // nlohmann::json keeps keys in byte order, so if both "X" and "x" exist, "X" is found first and
  // decides, even when it is null.
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (SameName(it.key(), name)) return it->is_null() ? nullptr : &*it;
  return nullptr;
}

float Number(const Json& obj, std::string_view name) {
  const Json* m = Member(obj, name);
  if (!m) return 0;
  if (!m->is_number()) throw WrongType{};
  return m->get<float>();
}

const Json* Object(const Json& obj, std::string_view name) {
  const Json* m = Member(obj, name);
  if (m && !m->is_object()) throw WrongType{};
  return m;
}

}  // namespace

std::optional<VirtualRevistAreas> VirtualRevistAreas::FromJson(std::string_view text) {
  // With exceptions turned off, bad text gives a discarded value instead of a throw.
  Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  try {
    VirtualRevistAreas out;
    const Json* areas = Member(doc, "Areas");
    // No list means a spread with no areas, which differs from the empty optional of a failed
    // read.
    if (!areas) return out;
    if (!areas->is_array()) throw WrongType{};
    for (const Json& a : *areas) {
      if (!a.is_object()) throw WrongType{};
      VirtualRevistArea area;
      if (const Json* r = Object(a, "Rect")) {
        AreaPosition p;
        if (const Json* pos = Object(*r, "position")) p = {Number(*pos, "x"), Number(*pos, "y"), Number(*pos, "z")};
        area.Rect = AreaRect(Number(*r, "x"), Number(*r, "y"), Number(*r, "width"), Number(*r, "height"), p);
      }
      if (const Json* m = Member(a, "Metadata")) {
        if (!m->is_string()) throw WrongType{};
        area.Metadata = m->get<std::string>();
      }
      out.Areas.push_back(std::move(area));
    }
    return out;
  } catch (const WrongType&) {
    return std::nullopt;
  }
}

std::string VirtualRevistAreas::ToJson() const {
  Json areas = Json::array();
  for (const auto& a : Areas) {
    const AreaRect& r = a.Rect;
    areas.push_back({{"Rect",
                      {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height},
                       {"position", {{"x", r.position.x}, {"y", r.position.y}, {"z", r.position.z}}}}},
                     {"Metadata", a.Metadata}});
  }
  // dump throws if a Metadata string is not valid UTF-8.
  return Json{{"Areas", areas}}.dump(2);
}

}  // namespace KivUtils::Revista
