/*
 * Switches two marker objects to match the highlighted element: slot 0 is active for anything but
 * a game, slot 1 for a game.
 */
#include "framework/interface/chapters/interface_indicator.h"

#include "framework/interface/chapters/element.h"

namespace KivUtils::Interface::CapitolInterface {

void InterfaceIndicator::UpdateIndicator(InterfacePlayList::Element* interfaceElement) {
  if (!interfaceElement) return;
  const bool game = interfaceElement->type == InterfacePlayList::CapElementType::GAME;
  // A shorter list or an unset slot is tolerated; the other marker still switches.
  if (indicators.size() > 0 && indicators[0]) indicators[0]->SetActive(!game);
  if (indicators.size() > 1 && indicators[1]) indicators[1]->SetActive(game);
}

}  // namespace KivUtils::Interface::CapitolInterface
