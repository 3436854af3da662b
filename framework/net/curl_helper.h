#pragma once
// Desktop downloads of large files through an external curl program (argument vector, never a shell):
// progress and time left from curl's progress meter on its error stream, the exit code as a state.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/event.h"

namespace KivUtils::Data::Curl {

enum class CurlState { NOT_STARTED = 0, WORKING = 1, COMPLETED = 2, NETWORK_ERROR = 3, LOCAL_ERROR = 4, CURL_ERROR = 5 };

class CurlHelper {
 public:
  // "Tools/curl.exe" beside the executable, computed when a helper is created unless set before.
  static std::filesystem::path CurlBin;

  CurlHelper();
  ~CurlHelper();
  CurlHelper(const CurlHelper&) = delete;
  CurlHelper& operator=(const CurlHelper&) = delete;

  void Download(const std::string& url, const std::filesystem::path& localFile, bool debug);
  void Init(const std::string& url, const std::filesystem::path& localFile);
  void Download(bool debug);
  void Cancel();

  CurlState State() const;
  bool IsBusy() const { return State() == CurlState::WORKING; }
  bool IsNormalState() const;
  const std::string& Url() const;
  const std::filesystem::path& TargetFile() const;

  // Progress and ETAChanged are raised on the reader thread of curl's error stream; StateChanged on the
  // main thread.
  engine::Event<CurlHelper*, int>& Progress();
  engine::Event<CurlHelper*, const std::string&>& ETAChanged();
  engine::Event<CurlHelper*>& StateChanged();

  // One line of curl's error stream (the parser behind Progress and ETAChanged).
  void ReadProgressLine(const std::string& line);
  // The arguments curl gets, in order.
  static std::vector<std::string> Arguments(const std::string& url, const std::filesystem::path& target);
  // An address curl may be given: "http://" or "https://" and no blank or control character.
  static bool IsAcceptableUrl(const std::string& url);

  struct Shared;

 private:
  std::shared_ptr<Shared> s_;
};

}  // namespace KivUtils::Data::Curl
