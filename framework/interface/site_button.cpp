/*
 * Turns clicks on two kinds of scene buttons into addresses for the platform to open. Each
 * component subscribes to its object's mouse events in Start and unsubscribes in OnDestroy. A
 * click must first yield an acceptable address, then get past kiosk mode, and then waits on the
 * parental gate, whose success callback makes the OpenURL call.
 */
#include "framework/interface/site_button.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_object.h"
#include "framework/interface/kiosk_mode.h"
#include "framework/interface/ui/parental_gate.h"

namespace KivUtils::Interface {

using KivUtils::Events::MouseEventSystem;
using KivUtils::Events::MouseEventType;

void SiteButton::Start() {
  auto* events = sceneObject().GetOrAddComponent<MouseEventSystem>();
  events_ = engine::Ref<MouseEventSystem>(events);
  events->MouseEvent.Add(this, &SiteButton::SiteButton_MouseEvent);
}

void SiteButton::OnDestroy() {
  // Start may not have run before the object goes, and then there is nothing to unsubscribe from.
  if (events_) events_->MouseEvent.Remove(this, &SiteButton::SiteButton_MouseEvent);
}

// The gate's callback runs later, so it holds a copy of the address and does not need this button
// to exist by then.
void SiteButton::SiteButton_MouseEvent(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK) return;
  // Only web addresses go to the browser: a scene value is not a command to run.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    engine::Log::Warning("The site button has no web address: " + url);
    return;
  }
  if (KioskMode::enabled()) {
    engine::Log::Info("Kiosk mode: the site button opens nothing.");
    return;
  }
  // Behind the parental gate: a child's tap alone never reaches the browser.
  UI::ParentalGate::Ask([address = url] { engine::Application::OpenURL(address); });
}

void FolderButton::Start() {
  // The object is hidden, but the handler is still added below, so a later activation needs no
  // further wiring.
  sceneObject().SetActive(false);
  auto* events = sceneObject().GetOrAddComponent<MouseEventSystem>();
  events_ = engine::Ref<MouseEventSystem>(events);
  events->MouseEvent.Add(this, &FolderButton::doOpenFolder);
}

void FolderButton::OnDestroy() {
  if (events_) events_->MouseEvent.Remove(this, &FolderButton::doOpenFolder);
}

std::optional<std::string> FolderButton::FolderAddress() const {
  const auto root = engine::Paths::persistentDataPath().parent_path();
  const auto folder = engine::Paths::SafeJoin(root, folderName);
  if (!folder) return std::nullopt;
  return "file://" + folder->string();
}

void FolderButton::doOpenFolder(engine::SceneObject*, MouseEventType type) {
  if (type != MouseEventType::CLICK) return;
  const auto address = FolderAddress();
  if (!address) {
    engine::Log::Warning("Folder name leaves the application's folder: " + folderName);
    return;
  }
  if (KioskMode::enabled()) {
    engine::Log::Info("Kiosk mode: the folder button opens nothing.");
    return;
  }
  // Opened by the platform's default handler (the file browser), never through a shell; behind the gate.
  UI::ParentalGate::Ask([folder = *address] { engine::Application::OpenURL(folder); });
}

}  // namespace KivUtils::Interface
