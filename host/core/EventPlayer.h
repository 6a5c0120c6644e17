// The seam through which the action control suite plays events: the image engine implements it
// over its documents, tests with a recorder. The host does not own the player.
#ifndef VITRINE_HOST_CORE_EVENT_PLAYER_H
#define VITRINE_HOST_CORE_EVENT_PLAYER_H

#include <cstdint>
#include <optional>

#include "core/Value.h"
#include "sdk/LmTypes.h"

namespace host {

class EventPlayer {
 public:
  virtual ~EventPlayer() = default;

  // Plays event. descriptor is null when the module passed none. result is null when the
  // module asked for no result descriptor; otherwise the player may fill *result (it is empty
  // on entry), and the module receives it as a new descriptor handle. A result filled by a
  // failing play is discarded. Returns a host result: kLmNoError, or the code the module sees
  // (kLmErrNotHandled for an event the player does not know). Exceptions become kLmErrHostLink
  // (std::bad_alloc kLmErrOutOfMemory) at the suite's edge.
  virtual LmErr Play(LmCode event, const Descriptor* descriptor, int32_t dialogOption,
                     std::optional<Descriptor>* result) = 0;
};

}  // namespace host

#endif  // VITRINE_HOST_CORE_EVENT_PLAYER_H
