#pragma once
// Whole-file text reads and crash-safe replacement of a file.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace KivUtils::Data::IO {

// The whole file; throws engine::IOException when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Replaces path with text: written to a temporary file of its own beside path (path + ".tmp-" + process
// id + "-" + a counter of the process, so two writers never share one), made durable, then renamed over
// path, so that a crash leaves either the old file or the new one. Returns the error's text, empty on
// success.
std::string ReplaceFile(const std::filesystem::path& path, std::string_view text);

// The file's modification time (nanoseconds) and size as text; empty when it cannot be read. Every
// ReplaceFile makes a new file, so two writes of the same text still differ here.
std::string FileStamp(const std::filesystem::path& path);

// For crash tests only. inPlace: ReplaceFile truncates the file itself and writes it in small pieces
// (the unsafe write the crash tests must catch). midWrite, when set, is called once a write is half
// done: after the first piece in place, or after the temporary file is written and before it is
// renamed over the old one.
// failWith, when not 0, makes every ReplaceFile fail with that error number before it writes anything
// (a full or broken disk), leaving the old file as it was.
struct FileWriteTestMode {
  bool inPlace = false;
  void (*midWrite)() = nullptr;
  int failWith = 0;
};
void SetFileWriteTestMode(const FileWriteTestMode& mode);

// True when name (a file name, without folder) is one of the temporary names ReplaceFile uses for
// path's file, or the single fixed name path + ".tmp" that earlier versions wrote.
bool IsTemporaryNameOf(const std::filesystem::path& path, const std::string& name);

// The temporary files of path present beside it, whoever left them.
std::vector<std::filesystem::path> TemporariesOf(const std::filesystem::path& path);

// Removes what writers that are gone left of path's temporary files (a writer killed half way): the
// regular files among TemporariesOf(path) whose process no longer runs. A living writer's file stays,
// and nothing else in the folder is touched. Returns how many were removed.
int RemoveLeftoverTemporaries(const std::filesystem::path& path);

}  // namespace KivUtils::Data::IO
