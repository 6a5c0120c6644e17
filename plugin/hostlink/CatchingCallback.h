// The functions the plug-in hands the host as callbacks. Nothing may throw across the C
// boundary, so every callback is registered as Catching<&F>: a C-callable function that runs F
// and ends any exception there, with the answer that leaves the host's default behaviour in
// place (for an init, the host-link failure that closes the dialog).
#ifndef VITRINE_PLUGIN_HOSTLINK_CATCHINGCALLBACK_H
#define VITRINE_PLUGIN_HOSTLINK_CATCHINGCALLBACK_H

#include <type_traits>

#include "sdk/LmTypes.h"

template <auto F>
struct CatchingCallback;

template <typename Result, typename... Args, Result (*F)(Args...)>
struct CatchingCallback<F> {
  static Result Call(Args... args) noexcept {
    try {
      return F(args...);
    } catch (...) {
      if constexpr (std::is_same_v<Result, LmBool>) {
        return 0;  // not handled: the host's default tracking goes on
      } else if constexpr (!std::is_void_v<Result>) {
        return kLmErrHostLink;
      }
    }
  }
};

template <auto F>
inline constexpr auto Catching = &CatchingCallback<F>::Call;

#endif  // VITRINE_PLUGIN_HOSTLINK_CATCHINGCALLBACK_H
