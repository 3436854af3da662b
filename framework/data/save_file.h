#pragma once
// A save document: a JSON object kept across runs, loaded from the first storage layer that holds a
// readable copy and written, encrypted, to every layer on each flush (the other copies are spares).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/data/io/common/i_crypto.h"
#include "framework/data/io/common/i_save_file_io.h"

namespace KivUtils::Data {

using Document = nlohmann::ordered_json;
class SaveFile;

// The value under one key of a document. Reading a missing key as a number or a bool adds it with
// 0 or false; reading it as text does not; writing adds it.
class SaveFileNode {
 public:
  SaveFileNode(SaveFile& file, std::string key) : file_(file), key_(std::move(key)) {}

  bool Exists() const;
  // The text form of the value ("" when absent).
  std::string Value() const;
  std::string AsString() const { return Value(); }
  // Text that does not parse as the type reads as 0 (or false).
  std::int32_t AsInt();
  float AsFloat();
  double AsDouble();
  bool AsBool();

  SaveFileNode& operator=(std::string_view text);
  SaveFileNode& operator=(const char* text) { return *this = std::string_view(text ? text : ""); }
  SaveFileNode& operator=(const std::string& text) { return *this = std::string_view(text); }
  SaveFileNode& operator=(std::int32_t value);
  SaveFileNode& operator=(float value);
  SaveFileNode& operator=(double value);
  SaveFileNode& operator=(bool value);

 private:
  template <class T>
  T ReadNumber(T absent);
  SaveFile& file_;
  std::string key_;
};

class SaveFile {
 public:
  using Layers = std::vector<std::unique_ptr<IO::Common::ISaveFileIO>>;

  // The two layers of every platform: the file in the persistent data folder, then the preferences
  // store entry, both with the cipher given (null: the product's key).
  SaveFile(std::string folderName, std::string fName, bool forceNew, std::optional<Document> defaultValues, bool debug,
           std::shared_ptr<const IO::Common::ICrypto> crypto = nullptr);
  // With the layers given, tried in their order.
  SaveFile(std::string folderName, std::string fName, bool forceNew, std::optional<Document> defaultValues, bool debug,
           Layers layers);
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  bool IsNewSaveFile() const { return isNewSaveFile_; }
  bool Encrypted() const { return encrypted_; }
  const std::string& Name() const { return name_; }
  const std::string& Folder() const { return folder_; }
  bool IsDebug() const { return isDebug_; }
  bool FileWriteDone() const { return fileWriteDone_.load(); }
  const Layers& IOLayers() const { return layers_; }
  const Document& DefaultValues() const { return defaultValues_; }
  const std::optional<Document>& CurSaveFile() const { return current_; }
  // The class name of the layer whose copy was loaded; empty for a document created in this run.
  const std::string& LoadedFrom() const { return loadedFrom_; }
  // The preferences-store key that lists the copies the newest flush could not write: Name + ".stale".
  std::string StaleMarkerKey() const { return name_ + ".stale"; }

  // The keys of the document, in document order; none when there is no document.
  std::optional<std::vector<std::string>> Flags() const;
  bool HasFlag(const std::string& name) const;
  // The node of the key; a key only the defaults hold is copied into the document first.
  SaveFileNode operator[](const std::string& key);
  void Set(const std::string& key, Document value);

  // Writes the whole document to every layer.
  void Flush();
  // Makes the defaults the document, marks it new and flushes.
  void CreateFile();
  // Name + " - " + the document text, or Name + " - null".
  std::string ToString() const;

  // The stored text: members in order as "key":"value" separated by ", ", every value a string.
  static std::string Render(const Document& document);
  // The text form of any value, as Render writes it.
  static std::string TextOf(const Document& value);

 private:
  friend class SaveFileNode;
  void Subscribe();
  void ReadOrCreateFile(bool forceNew);
  void Info(const std::string& message) const;
  void Warning(const std::string& message) const;
  void WriteCompleted(std::size_t layer, bool success);
  // What tells the layer's present copy apart: a digest of its text and the layer's stamp.
  std::string IdentityOf(IO::Common::ISaveFileIO& layer, const std::string* text);
  bool IsStale(IO::Common::ISaveFileIO& layer, const std::string& text);
  // Records the outcome of a layer's write in the stale marker (in the store's memory; the store's
  // next save, normally the preferences layer's own, commits it with that layer's copy).
  void NoteOutcome(std::size_t layer, bool success);
  void LoadStaleMarker();
  void StoreStaleMarker();
  Document* Find(const std::string& key);
  const Document* Find(const std::string& key) const;

  Layers layers_;
  std::vector<IO::Common::ISaveFileIO::Token> tokens_;
  Document implicitDefaultValues_ = Document::object();
  Document defaultValues_;
  std::optional<Document> current_;
  std::string folder_;
  std::string name_;
  bool isDebug_ = false;
  bool isNewSaveFile_ = false;
  bool encrypted_ = true;
  std::atomic<bool> fileWriteDone_{true};
  // What the last flush wrote; write outcomes may arrive on a worker thread and report it.
  mutable std::mutex flushedLock_;
  std::string flushedText_;
  // Per layer, the outcome of its write in the flush under way: 0 none yet, 1 done, 2 failed.
  std::vector<std::atomic<int>> outcomes_;
  // Layer name → identity of its copy that the newest flush could not replace.
  std::map<std::string, std::string> stale_;
  bool staleChanged_ = false;
  std::string loadedFrom_;
};

}  // namespace KivUtils::Data
