/*
 * Turns messages, tags and exceptions into text and holds the stock back-ends, which decide
 * through CanHandle whether they take a message. The platform back-end builds its line with
 * WriteTag and passes it on while a CaptureGuard::Scope marks the thread, so a listener on that
 * log can tell this output from text written by others. The filtered back-end compares tags
 * exactly, and the unfiltered one accepts anything.
 */
#include "framework/logging/abstract_logger.h"

#include <algorithm>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"

namespace KivUtils::Common::Logging {
namespace {
thread_local bool t_ignoreCapture = false;

std::string JoinTags(const TagList& tags) {
  std::string out;
  for (const auto& t : tags) {
    if (!out.empty()) out += ',';
    out += t;
  }
  return out;
}
}  // namespace

bool TagList::Contains(std::string_view tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

bool CaptureGuard::IgnoreCapture() { return t_ignoreCapture; }
void CaptureGuard::SetIgnoreCapture(bool on) { t_ignoreCapture = on; }
// Scopes nest: an inner one saves true and puts true back, so the outer one stays in force until
// its own end.
CaptureGuard::Scope::Scope() : previous_(t_ignoreCapture) { t_ignoreCapture = true; }
CaptureGuard::Scope::~Scope() { t_ignoreCapture = previous_; }

std::string ExceptionText(const std::exception& e) {
  if (auto* ours = dynamic_cast<const engine::Exception*>(&e)) return std::string(ours->kind()) + ": " + e.what();
  return std::string("Exception: ") + e.what();
}

std::string AbstractLogger::WriteTag(const TagList& tags, const LogText& message) const {
  if (tags.empty()) return message.str();
  std::string out;
  for (const auto& t : tags) out += "[" + t + "]";
  out += ' ';
  out += message.str();
  return out;
}

bool UnfilteredLogger::CanHandle(const TagList&, bool) const { return true; }

FilteredLogger::FilteredLogger(std::vector<std::string> handledTags) : handledTags_(std::move(handledTags)) {
  // An empty list is reported but not refused: the object exists, and CanHandle answers false
  // until SetHandledTags supplies tags.
  if (handledTags_.empty()) engine::Log::Error("You created a FilteredLogger that can handle no tags!");
}

// Captured messages are judged like others. With handled tags {NET, ERROR}, a message tagged
// {ERROR} passes and an untagged one does not.
bool FilteredLogger::CanHandle(const TagList& tags, bool) const {
  if (tags.empty() || handledTags_.empty()) return false;
  for (const auto& t : tags)
    if (std::find(handledTags_.begin(), handledTags_.end(), t) != handledTags_.end()) return true;
  return false;
}

// Each write marks this thread so that the platform's synchronous report of it is not captured again.
void DefaultLogger::LogError(const TagList& tags, const LogText& message, const engine::SceneObject*) {
  CaptureGuard::Scope guard;
  engine::Log::Error(WriteTag(tags, message));
}

void DefaultLogger::LogWarning(const TagList& tags, const LogText& message, const engine::SceneObject*) {
  CaptureGuard::Scope guard;
  engine::Log::Warning(WriteTag(tags, message));
}

void DefaultLogger::Log(const TagList& tags, const LogText& message, const engine::SceneObject*) {
  CaptureGuard::Scope guard;
  engine::Log::Info(WriteTag(tags, message));
}

void DefaultLogger::LogException(const TagList& tags, const std::exception& exception, const engine::SceneObject*) {
  // The platform call takes just the exception, so the tags travel in its data, {A, B} as the text
  // A,B. An exception not derived from engine::Exception is logged without them.
  if (!tags.empty()) {
    // Thrown exception objects are never const objects, so their data may carry the tags on.
    if (auto* ours = dynamic_cast<const engine::Exception*>(&exception))
      const_cast<engine::Exception*>(ours)->data["Tags"] = JoinTags(tags);
  }
  CaptureGuard::Scope guard;
  engine::Log::Exception(exception);
}

bool DefaultLogger::CanHandle(const TagList&, bool isCapture) const { return !isCapture; }

}  // namespace KivUtils::Common::Logging
