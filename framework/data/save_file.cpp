/*
 * Keeps a JSON object in memory and mirrors it as one text to several storage layers. Construction
 * loads the first copy that reads and is not marked stale, then a stale one, then the defaults;
 * from there nodes edit the object in memory until Flush renders it and hands the text to the
 * layers in order. Layers answer through a callback, possibly from a worker thread, which is why
 * the outcomes are atomic and the flushed text has a lock. A layer whose write failed leaves an
 * old copy behind, so its identity goes into a preferences entry that the next load consults.
 */
#include "framework/data/save_file.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "framework/data/io/android_save_file_io.h"
#include "framework/data/io/fallback_save_file_io.h"
#include "framework/data/untrusted_json.h"
#include "framework/logging/kiv_logger.h"

namespace KivUtils::Data {
namespace {

// The replace handler turns invalid UTF-8 into the replacement character; the default handler
// would throw and abort the whole render.
std::string Quote(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T>
std::string Shortest(T value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

template <class T>
std::optional<T> Parse(const std::string& text) {
  T v{};
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must fill the whole text, so "12px", " 12", an empty text and an out-of-range value
  // all give none.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  // from_chars accepts "inf" and "nan", so these are turned away separately.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// FNV-1a, 64 bits, as hexadecimal text.
std::string Digest(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char ch : text) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  char buf[17];
  // Fills from the last digit backwards, lowest four bits first, so the text has 16 digits with
  // leading zeros kept.
  for (int i = 15; i >= 0; --i, h >>= 4) buf[i] = "0123456789abcdef"[h & 0xf];
  buf[16] = '\0';
  return buf;
}

// The order counts: loading tries the layers from the front, and Flush writes them in the same
// sequence.
SaveFile::Layers PlatformLayers(const std::shared_ptr<const IO::Common::ICrypto>& crypto) {
  SaveFile::Layers layers;
  layers.push_back(std::make_unique<IO::AndroidSaveFileIO>(crypto));
  layers.push_back(std::make_unique<IO::FallbackSaveFileIO>(crypto));
  return layers;
}

}  // namespace

// ---- nodes ----

bool SaveFileNode::Exists() const { return file_.Find(key_) != nullptr; }

std::string SaveFileNode::Value() const {
  const Document* v = file_.Find(key_);
  return v ? SaveFile::TextOf(*v) : std::string();
}

// A missing key is stored with the given value, in memory only. A present value that does not
// parse reads as zero and its stored text stays untouched; for example "3.5" read as an int gives
// 0, because ".5" is left over.
template <class T>
T SaveFileNode::ReadNumber(T absent) {
  const Document* v = file_.Find(key_);
  if (!v) {
    *this = absent;
    return absent;
  }
  return Parse<T>(SaveFile::TextOf(*v)).value_or(T{});
}

std::int32_t SaveFileNode::AsInt() { return ReadNumber<std::int32_t>(0); }
float SaveFileNode::AsFloat() { return ReadNumber<float>(0.0f); }
double SaveFileNode::AsDouble() { return ReadNumber<double>(0.0); }

// Ignores case, so "True" reads as true; other texts, "1" included, read as false.
bool SaveFileNode::AsBool() {
  const Document* v = file_.Find(key_);
  if (!v) {
    *this = false;
    return false;
  }
  std::string t = SaveFile::TextOf(*v);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t == "true";
}

SaveFileNode& SaveFileNode::operator=(std::string_view text) {
  file_.Set(key_, std::string(text));
  return *this;
}
SaveFileNode& SaveFileNode::operator=(std::int32_t value) {
  file_.Set(key_, std::to_string(value));
  return *this;
}
// Kept apart from the double overload so that the shortest text is worked out for a float.
SaveFileNode& SaveFileNode::operator=(float value) {
  file_.Set(key_, Shortest(value));
  return *this;
}
SaveFileNode& SaveFileNode::operator=(double value) {
  file_.Set(key_, Shortest(value));
  return *this;
}
SaveFileNode& SaveFileNode::operator=(bool value) {
  file_.Set(key_, std::string(value ? "true" : "false"));
  return *this;
}

// ---- the document ----

SaveFile::SaveFile(std::string folderName, std::string fName, bool forceNew, std::optional<Document> defaultValues,
                   bool debug, std::shared_ptr<const IO::Common::ICrypto> crypto)
    : SaveFile(std::move(folderName), std::move(fName), forceNew, std::move(defaultValues), debug, PlatformLayers(crypto)) {}

SaveFile::SaveFile(std::string folderName, std::string fName, bool forceNew, std::optional<Document> defaultValues,
                   bool debug, Layers layers)
    : layers_(std::move(layers)), folder_(std::move(folderName)), name_(std::move(fName)), isDebug_(debug) {
  // Defaults that are not a JSON object are replaced by an empty one, since the lookups here work
  // by key.
  defaultValues_ = defaultValues && defaultValues->is_object() ? std::move(*defaultValues) : implicitDefaultValues_;
  encrypted_ = true;
  // Atomics cannot be moved, so the vector is built at its final size. This comes before Subscribe
  // because WriteCompleted drops outcomes whose index is beyond that size.
  outcomes_ = std::vector<std::atomic<int>>(layers_.size());
  Subscribe();
  for (auto& layer : layers_) layer->RemoveLeftovers(folder_, name_);
  // Must precede the load, which asks IsStale about the copies it reads.
  LoadStaleMarker();
  ReadOrCreateFile(forceNew);
}

SaveFile::~SaveFile() {
  // Layers go first: one still writing on a worker finishes while the rest of the document exists.
  for (std::size_t i = 0; i < layers_.size() && i < tokens_.size(); ++i) layers_[i]->UnsubscribeFileWriteCompelte(tokens_[i]);
  layers_.clear();
}

// The callback carries the layer's index, which ties a report to its entry in outcomes_; tokens
// are pushed in layer order, so the destructor can pair them by index.
void SaveFile::Subscribe() {
  for (std::size_t i = 0; i < layers_.size(); ++i)
    tokens_.push_back(layers_[i]->SubscribeFileWriteCompelte([this, i](bool ok) { WriteCompleted(i, ok); }));
}

void SaveFile::Info(const std::string& message) const {
  if (isDebug_) Common::Logging::KIVLogger::Log(message, Common::Logging::CommonTags::FILE_TAG);
  else engine::Log::Info(message);
}

void SaveFile::Warning(const std::string& message) const {
  if (isDebug_) Common::Logging::KIVLogger::LogWarning(message, Common::Logging::CommonTags::FILE_TAG);
  else engine::Log::Warning(message);
}

void SaveFile::ReadOrCreateFile(bool forceNew) {
  bool anyFailed = false;
  if (!forceNew) {
    // A copy the newest flush could not replace is passed over for a later one that reads: it is
    // older. It still serves when no later copy reads.
    std::optional<Document> older;
    std::string olderLayer;
    for (auto& layer : layers_) {
      // A layer without a copy is no failure and causes no warning.
      if (!layer->SaveFileExists(folder_, name_)) continue;
      std::optional<Document> parsed;
      bool stale = false;
      try {
        const std::string text = layer->ReadFile(folder_, name_, encrypted_);
        parsed = ParseUntrustedJson(text);
        // Thrown only to reach the handler below, so bad JSON, a non-object and a failing read all
        // lead on to the next layer.
        if (!parsed || !parsed->is_object()) throw engine::FormatException("The save file is not a JSON object.");
        stale = IsStale(*layer, text);
      } catch (...) {
        Warning("Failed to read SaveFile " + name_ + " using " + layer->LayerName() + ".");
        anyFailed = true;
        continue;
      }
      if (stale) {
        // Only the first stale copy is kept as the reserve. If layer 0 is stale and layer 1 reads
        // as current, layer 1 is loaded; if layer 1 fails, the copy of layer 0 serves.
        if (!older) {
          older = std::move(parsed);
          olderLayer = layer->LayerName();
        }
        continue;
      }
      if (older) Warning("SaveFile " + name_ + ": the copy in " + olderLayer + " is older than the one in " + layer->LayerName() + ".");
      current_ = std::move(*parsed);
      loadedFrom_ = layer->LayerName();
      isNewSaveFile_ = false;
      return;
    }
    if (older) {
      current_ = std::move(*older);
      loadedFrom_ = olderLayer;
      isNewSaveFile_ = false;
      return;
    }
  }
  if (anyFailed) Warning("Failed to read SaveFile " + name_ + " using any available method. Will create new file!");
  // Reached when a new document is forced or no copy could be used; the defaults are written out
  // at once.
  current_ = defaultValues_;
  isNewSaveFile_ = true;
  Flush();
}

void SaveFile::CreateFile() {
  current_ = defaultValues_;
  isNewSaveFile_ = true;
  Flush();
}

void SaveFile::Flush() {
  Info("Flushing save file " + name_);
  // Cleared before the first write, because a layer may report from within WriteFile.
  fileWriteDone_ = false;
  // Rendered once, so the layers get identical text; with no document this is "{}".
  const std::string text = Render(current_ ? *current_ : Document::object());
  {
    std::lock_guard g(flushedLock_);
    flushedText_ = text;
  }
  for (auto& o : outcomes_) o = 0;
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    try {
      layers_[i]->WriteFile(folder_, name_, text, encrypted_);
    } catch (...) {
      Warning("Failed to write SaveFile " + name_ + " using " + layers_[i]->LayerName() + ".");
      // A layer that throws may never call back, so its failure is entered here.
      outcomes_[i] = 2;
    }
    // Layers that report at once are noted before the next layer writes, so that the preferences
    // layer commits the marker together with its copy. A layer that reports later is not noted.
    if (const int o = outcomes_[i].load(); o != 0) NoteOutcome(i, o == 1);
  }
  StoreStaleMarker();
}

// Joins digest and stamp as "digest/stamp". With text given, that text is digested; with null the
// layer's copy is read, and "absent" or "unreadable" stands in when there is nothing to digest. A
// failing stamp counts as empty.
std::string SaveFile::IdentityOf(IO::Common::ISaveFileIO& layer, const std::string* text) {
  std::string digest;
  if (text) {
    digest = Digest(*text);
  } else {
    try {
      digest = layer.SaveFileExists(folder_, name_) ? Digest(layer.ReadFile(folder_, name_, encrypted_)) : "absent";
    } catch (...) {
      digest = "unreadable";
    }
  }
  std::string stamp;
  try {
    stamp = layer.CopyStamp(folder_, name_);
  } catch (...) {
  }
  return digest + "/" + stamp;
}

// A mark holds only while the copy is the one recorded: once its text or stamp changes, the
// identity differs and the copy counts as current again.
bool SaveFile::IsStale(IO::Common::ISaveFileIO& layer, const std::string& text) {
  auto it = stale_.find(layer.LayerName());
  return it != stale_.end() && it->second == IdentityOf(layer, &text);
}

// Success lifts the layer's mark; failure records the identity of the copy left behind. An outcome
// that changes nothing returns early, leaving the preferences and staleChanged_ alone.
void SaveFile::NoteOutcome(std::size_t i, bool success) {
  auto& layer = *layers_[i];
  auto it = stale_.find(layer.LayerName());
  if (success) {
    if (it == stale_.end()) return;
    stale_.erase(it);
  } else {
    std::string identity = IdentityOf(layer, nullptr);
    if (it != stale_.end() && it->second == identity) return;
    stale_[layer.LayerName()] = std::move(identity);
  }
  staleChanged_ = true;
  try {
    if (stale_.empty()) {
      engine::Prefs::DeleteKey(StaleMarkerKey());
    } else {
      std::string value;
      // One line per layer, such as "StandaloneSaveFileIO absent/" for a missing copy with an
      // empty stamp. LoadStaleMarker relies on this form.
      for (const auto& [name, identity] : stale_) value += name + " " + identity + "\n";
      engine::Prefs::SetString(StaleMarkerKey(), value);
    }
  } catch (...) {
  }
}

void SaveFile::StoreStaleMarker() {
  // Spares a preferences save on flushes that left the marks as they were.
  if (!staleChanged_) return;
  try {
    engine::Prefs::Save();
    staleChanged_ = false;
  } catch (...) {
    // Kept for the next flush; the copies themselves were reported by their layers.
  }
}

// If the preferences cannot be read, no marks are loaded and copies are judged by layer order
// alone.
void SaveFile::LoadStaleMarker() {
  std::string value;
  try {
    if (!engine::Prefs::HasKey(StaleMarkerKey())) return;
    value = engine::Prefs::GetString(StaleMarkerKey());
  } catch (...) {
    return;
  }
  std::size_t at = 0;
  while (at < value.size()) {
    std::size_t end = value.find('\n', at);
    if (end == std::string::npos) end = value.size();
    const std::string line = value.substr(at, end - at);
    // Splits at the first space, so a stamp may itself contain spaces; lines with no layer name or
    // no space are skipped.
    if (const auto space = line.find(' '); space != std::string::npos && space > 0)
      stale_[line.substr(0, space)] = line.substr(space + 1);
    at = end + 1;
  }
}

void SaveFile::WriteCompleted(std::size_t layer, bool success) {
  if (layer < outcomes_.size()) outcomes_[layer] = success ? 1 : 2;
  if (!success) {
    std::size_t size = 0;
    {
      std::lock_guard g(flushedLock_);
      size = flushedText_.size();
    }
    // The document's name and size only: its text is kept encrypted on disk and stays out of the log.
    Warning("Failed to write data: " + name_ + " - " + std::to_string(size) + " bytes");
  }
  // Set after a failure too: true means that a layer has reported, not that its write succeeded.
  fileWriteDone_ = true;
}

std::optional<std::vector<std::string>> SaveFile::Flags() const {
  if (!current_) return std::nullopt;
  std::vector<std::string> keys;
  for (auto it = current_->begin(); it != current_->end(); ++it) keys.push_back(it.key());
  return keys;
}

bool SaveFile::HasFlag(const std::string& name) const { return Find(name) != nullptr; }

// The pointer is good only until a key is added, since the ordered object keeps its members in a
// vector that may reallocate. Nodes therefore hold the key and look it up on each use.
Document* SaveFile::Find(const std::string& key) {
  if (!current_) return nullptr;
  auto it = current_->find(key);
  return it == current_->end() ? nullptr : &*it;
}

const Document* SaveFile::Find(const std::string& key) const {
  if (!current_) return nullptr;
  auto it = current_->find(key);
  return it == current_->end() ? nullptr : &*it;
}

// A key found in neither the document nor the defaults still gets a node, and is not added by this
// call. The node refers to this object and must not outlive it.
SaveFileNode SaveFile::operator[](const std::string& key) {
  if (!Find(key)) {
    auto d = defaultValues_.find(key);
    if (d != defaultValues_.end()) Set(key, *d);
  }
  return SaveFileNode(*this, key);
}

// Changes memory only; storage follows at the next Flush. An existing key keeps its position.
void SaveFile::Set(const std::string& key, Document value) {
  if (!current_) current_ = Document::object();
  (*current_)[key] = std::move(value);
}

std::string SaveFile::ToString() const {
  if (!current_) return name_ + " - null";
  return name_ + " - " + Render(*current_);
}

// Strings come back bare, without quotes or escapes; null becomes empty text, and arrays and
// objects become compact JSON.
std::string SaveFile::TextOf(const Document& v) {
  switch (v.type()) {
    case Document::value_t::string: return v.get_ref<const std::string&>();
    case Document::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case Document::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
    case Document::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
    case Document::value_t::number_float: return Shortest(v.get<double>());
    case Document::value_t::null: return "";
    default: return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

// Values lose their JSON type: {"a":1,"b":true} is written as {"a":"1", "b":"true"}. After a
// reload they are strings, which is why the typed reads parse text. Null returns as an empty
// string, and a nested object as a string holding its JSON.
std::string SaveFile::Render(const Document& document) {
  std::string out = "{";
  bool first = true;
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (!first) out += ", ";
    first = false;
    out += Quote(it.key());
    out += ':';
    out += Quote(TextOf(it.value()));
  }
  out += '}';
  return out;
}

}  // namespace KivUtils::Data
