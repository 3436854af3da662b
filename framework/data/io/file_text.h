#pragma once
// Whole-file text reads and crash-safe replacement of a file.
#include <filesystem>
#include <string>
#include <string_view>

namespace KivUtils::Data::IO {

// The whole file; throws engine::IOException when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Replaces path with text: written to path + ".tmp", made durable, then renamed over path, so that a
// crash leaves either the old file or the new one. Returns the error's text, empty on success.
std::string ReplaceFile(const std::filesystem::path& path, std::string_view text);

// The file's modification time (nanoseconds) and size as text; empty when it cannot be read. Every
// ReplaceFile makes a new file, so two writes of the same text still differ here.
std::string FileStamp(const std::filesystem::path& path);

// For crash tests only. inPlace: ReplaceFile truncates the file itself and writes it in small pieces
// (the unsafe write the crash tests must catch). midWrite, when set, is called once a write is half
// done: after the first piece in place, or after the temporary file is written and before it is
// renamed over the old one.
struct FileWriteTestMode {
  bool inPlace = false;
  void (*midWrite)() = nullptr;
};
void SetFileWriteTestMode(const FileWriteTestMode& mode);

// The temporary name ReplaceFile writes first.
std::filesystem::path TemporaryNameOf(const std::filesystem::path& path);

}  // namespace KivUtils::Data::IO
