#pragma once
// Pointer event components whose listeners get the object sequence or the number display on the same
// object. They sit with the visual helpers they hand out, above the pointer events they extend.
#include "engine/core/registry.h"
#include "framework/input/mouse_events.h"
#include "framework/visual/object_sequence.h"
#include "framework/visual/object_sequence_number_display.h"

namespace KivUtils::Events {

// Listeners get the object sequence on the same object.
class SequenceMouseEvent : public GenericMouseEvent<Visual::ObjectSequence> {};
ENGINE_COMPONENT(SequenceMouseEvent, GenericMouseEvent<Visual::ObjectSequence>)

// Listeners get the number display on the same object.
class NumberDisplayMouseEvent : public GenericMouseEvent<Visual::ObjectSequenceNumberDisplay> {};
ENGINE_COMPONENT(NumberDisplayMouseEvent, GenericMouseEvent<Visual::ObjectSequenceNumberDisplay>)

}  // namespace KivUtils::Events
