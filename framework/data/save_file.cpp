#include "framework/data/save_file.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "framework/data/io/android_save_file_io.h"
#include "framework/data/io/fallback_save_file_io.h"
#include "framework/data/untrusted_json.h"
#include "framework/logging/kiv_logger.h"

namespace KivUtils::Data {
namespace {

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
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return std::nullopt;
  return v;
}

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
  defaultValues_ = defaultValues && defaultValues->is_object() ? std::move(*defaultValues) : implicitDefaultValues_;
  encrypted_ = true;
  Subscribe();
  ReadOrCreateFile(forceNew);
}

SaveFile::~SaveFile() {
  // Layers go first: one still writing on a worker finishes while the rest of the document exists.
  for (std::size_t i = 0; i < layers_.size() && i < tokens_.size(); ++i) layers_[i]->UnsubscribeFileWriteCompelte(tokens_[i]);
  layers_.clear();
}

void SaveFile::Subscribe() {
  for (auto& layer : layers_) tokens_.push_back(layer->SubscribeFileWriteCompelte([this](bool ok) { WriteCompleted(ok); }));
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
    for (auto& layer : layers_) {
      if (!layer->SaveFileExists(folder_, name_)) continue;
      try {
        auto parsed = ParseUntrustedJson(layer->ReadFile(folder_, name_, encrypted_));
        if (!parsed || !parsed->is_object()) throw engine::FormatException("The save file is not a JSON object.");
        current_ = std::move(*parsed);
        isNewSaveFile_ = false;
        return;
      } catch (...) {
        Warning("Failed to read SaveFile " + name_ + " using " + layer->LayerName() + ".");
        anyFailed = true;
      }
    }
  }
  if (anyFailed) Warning("Failed to read SaveFile " + name_ + " using any available method. Will create new file!");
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
  fileWriteDone_ = false;
  const std::string text = Render(current_ ? *current_ : Document::object());
  {
    std::lock_guard g(flushedLock_);
    flushedText_ = text;
  }
  for (auto& layer : layers_) {
    try {
      layer->WriteFile(folder_, name_, text, encrypted_);
    } catch (...) {
      Warning("Failed to write SaveFile " + name_ + " using " + layer->LayerName() + ".");
    }
  }
}

void SaveFile::WriteCompleted(bool success) {
  if (!success) {
    std::size_t size = 0;
    {
      std::lock_guard g(flushedLock_);
      size = flushedText_.size();
    }
    // The document's name and size only: its text is kept encrypted on disk and stays out of the log.
    Warning("Failed to write data: " + name_ + " - " + std::to_string(size) + " bytes");
  }
  fileWriteDone_ = true;
}

std::optional<std::vector<std::string>> SaveFile::Flags() const {
  if (!current_) return std::nullopt;
  std::vector<std::string> keys;
  for (auto it = current_->begin(); it != current_->end(); ++it) keys.push_back(it.key());
  return keys;
}

bool SaveFile::HasFlag(const std::string& name) const { return Find(name) != nullptr; }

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

SaveFileNode SaveFile::operator[](const std::string& key) {
  if (!Find(key)) {
    auto d = defaultValues_.find(key);
    if (d != defaultValues_.end()) Set(key, *d);
  }
  return SaveFileNode(*this, key);
}

void SaveFile::Set(const std::string& key, Document value) {
  if (!current_) current_ = Document::object();
  (*current_)[key] = std::move(value);
}

std::string SaveFile::ToString() const {
  if (!current_) return name_ + " - null";
  return name_ + " - " + Render(*current_);
}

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
