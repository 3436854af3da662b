/*
 * Passes log calls to the registered back-ends and feeds the platform log's own messages to them
 * too. A static call fetches the shared front from Slot, making it on first use, and Dispatch
 * hands the message to the back-ends whose CanHandle accepts it. Editors of the back-end list
 * copy, change and publish it under editLock_, while readers just load it. Messages written
 * straight to the platform log arrive in Capture and are dispatched with isCapture set, which the
 * platform back-end refuses, so they do not go round in circles.
 */
#include "framework/logging/kiv_logger.h"

#include <algorithm>

#include "engine/core/exceptions.h"
#include "engine/core/singletons.h"

namespace KivUtils::Common::Logging {
namespace {
std::atomic<std::shared_ptr<KIVLogger>>& Slot() {
  static std::atomic<std::shared_ptr<KIVLogger>> slot;
  return slot;
}
}  // namespace

struct KIVLoggerAccess {
  static std::shared_ptr<KIVLogger> Make() { return std::shared_ptr<KIVLogger>(new KIVLogger()); }
  static void Reset() { KIVLogger::Reset(); }
};

namespace {
// Each test starts without a front; the next Init opens a new general file, as a new run does.
const bool kRegistered = [] {
  engine::Singletons::Register("KivUtils.KIVLogger", [] { KIVLoggerAccess::Reset(); });
  return true;
}();
}  // namespace

KIVLogger::KIVLogger() {
  // The platform back-end is there from the first moment, so nothing logged while the rest of the
  // front is being made goes missing.
  loggers_.store(std::make_shared<const LoggerList>(LoggerList{std::make_shared<DefaultLogger>()}));
}

KIVLogger::~KIVLogger() = default;

void KIVLogger::Init() {
  auto& slot = Slot();
  if (slot.load()) return;
  // A thread that loses the race drops an object with no listener and no file, since Complete
  // makes both. The front is published before Complete because a message captured meanwhile calls
  // Instance, which would otherwise make another front.
  auto made = KIVLoggerAccess::Make();
  std::shared_ptr<KIVLogger> expected;
  // One thread wins; the others use what it published, even while it is still completing it.
  if (slot.compare_exchange_strong(expected, made)) made->Complete(made);
}

void KIVLogger::Complete(const std::shared_ptr<KIVLogger>& self) {
  // A weak link, so the listener does not keep the front alive; a report that comes after its end
  // is dropped.
  std::weak_ptr<KIVLogger> weak = self;
  captureToken_ = engine::Log::AddListener([weak](const std::string& message, const std::string&, engine::LogType type) {
    if (auto self = weak.lock()) self->Capture(message, type);
  });
  auto file = std::make_shared<File::FileLogger>();
  {
    std::lock_guard g(editLock_);
    fileLogger_ = file;
  }
  Register(file);
}

std::shared_ptr<KIVLogger> KIVLogger::Instance() {
  Init();
  return Slot().load();
}

// Detaches the front first, so a later Instance makes a new one, then stops the capture and closes
// the files. Does nothing when there is no front.
void KIVLogger::Reset() {
  auto old = Slot().exchange(nullptr);
  if (!old) return;
  engine::Log::RemoveListener(old->captureToken_);
  std::shared_ptr<File::FileLogger> file;
  {
    std::lock_guard g(old->editLock_);
    file = old->fileLogger_;
  }
  if (file) file->Dispose();
  File::LogFileWriter::SetClock(nullptr);
}

void KIVLogger::Capture(const std::string& message, engine::LogType type) {
  // Set while DefaultLogger writes on this thread. Dispatch is already offering that message to
  // the back-ends, so capturing it would put it into the log file twice.
  if (CaptureGuard::IgnoreCapture()) return;
  // The tags carry the platform's type on. An assert goes through LogError, where the file logger
  // adds ERROR in front and writes [ERROR][ASSERT]; a captured error keeps its single [ERROR].
  switch (type) {
    case engine::LogType::Error: LogError(message, TagList{"ERROR"}, true); return;
    case engine::LogType::Assert: LogError(message, TagList{"ASSERT"}, true); return;
    case engine::LogType::Warning: LogWarning(message, TagList{"WARNING"}, true); return;
    case engine::LogType::Log: Log(message, TagList{}, true); return;
    case engine::LogType::Exception: LogError(message, TagList{"EXCEPTION"}, true); return;
  }
  throw engine::ArgumentOutOfRangeException("type");
}

template <class F>
void KIVLogger::Dispatch(const TagList& tags, bool isCapture, F&& call) const {
  // The loaded list stays alive and unchanged through the loop, so back-ends may be registered or
  // removed meanwhile; the change counts from the next message.
  const auto list = loggers_.load();
  for (const auto& l : *list)
    if (l->CanHandle(tags, isCapture)) call(*l);
}

void KIVLogger::Register(const std::shared_ptr<AbstractLogger>& logger) {
  bool duplicate = false;
  {
    // Makes load, copy and store one step among editors. Without it, two concurrent calls could
    // start from the same list and one addition would be lost.
    std::lock_guard g(editLock_);
    auto current = loggers_.load();
    duplicate = std::find(current->begin(), current->end(), logger) != current->end();
    if (!duplicate) {
      auto next = std::make_shared<LoggerList>(*current);
      next->push_back(logger);
      loggers_.store(std::move(next));
    }
  }
  // Reported with the lock released: the report is captured and dispatched like any message.
  if (duplicate) engine::Log::Error("Logger already registered");
}

void KIVLogger::Remove(const std::shared_ptr<AbstractLogger>& logger) {
  bool found = false;
  {
    std::lock_guard g(editLock_);
    auto current = loggers_.load();
    auto next = std::make_shared<LoggerList>(*current);
    // Taken off the list but not disposed; for the file logger, Reset still does that through
    // fileLogger_.
    found = std::erase(*next, logger) > 0;
    if (found) loggers_.store(std::move(next));
  }
  if (!found) engine::Log::Warning("Logger not registered");
}

void KIVLogger::RegisterLogger(const std::shared_ptr<AbstractLogger>& logger) {
  if (!logger) throw engine::ArgumentNullException("logger");
  Instance()->Register(logger);
}

void KIVLogger::RemoveLogger(const std::shared_ptr<AbstractLogger>& logger) {
  if (!logger) throw engine::ArgumentNullException("logger");
  // A warning alone: the removal goes on.
  if (std::dynamic_pointer_cast<DefaultLogger>(logger)) engine::Log::Warning("Removing default logger");
  Instance()->Remove(logger);
}

// Returns a copy, so changing it does not touch the front.
KIVLogger::LoggerList KIVLogger::Loggers() { return *Instance()->loggers_.load(); }

std::shared_ptr<File::FileLogger> KIVLogger::GetFileLogger() {
  auto self = Instance();
  std::lock_guard g(self->editLock_);
  return self->fileLogger_;
}

void KIVLogger::Log(const LogText& message, const TagList& tags, bool isCapture) { Log(message, nullptr, tags, isCapture); }
void KIVLogger::Log(const LogText& message, const engine::SceneObject* context, const TagList& tags, bool isCapture) {
  // Back-ends run one after another on the calling thread, so a slow one delays the caller.
  Instance()->Dispatch(tags, isCapture, [&](AbstractLogger& l) { l.Log(tags, message, context); });
}

void KIVLogger::LogWarning(const LogText& message, const TagList& tags, bool isCapture) {
  LogWarning(message, nullptr, tags, isCapture);
}
void KIVLogger::LogWarning(const LogText& message, const engine::SceneObject* context, const TagList& tags, bool isCapture) {
  Instance()->Dispatch(tags, isCapture, [&](AbstractLogger& l) { l.LogWarning(tags, message, context); });
}

void KIVLogger::LogError(const LogText& message, const TagList& tags, bool isCapture) {
  LogError(message, nullptr, tags, isCapture);
}
void KIVLogger::LogError(const LogText& message, const engine::SceneObject* context, const TagList& tags, bool isCapture) {
  Instance()->Dispatch(tags, isCapture, [&](AbstractLogger& l) { l.LogError(tags, message, context); });
}

void KIVLogger::LogException(const std::exception& exception, const TagList& tags, bool isCapture) {
  LogException(exception, nullptr, tags, isCapture);
}
void KIVLogger::LogException(const std::exception& exception, const engine::SceneObject* context, const TagList& tags,
                             bool isCapture) {
  Instance()->Dispatch(tags, isCapture, [&](AbstractLogger& l) { l.LogException(tags, exception, context); });
}

}  // namespace KivUtils::Common::Logging
