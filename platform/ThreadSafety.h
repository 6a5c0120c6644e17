// Locks the compiler checks. With clang and -Wthread-safety (scripts/test --thread-safety, in CI)
// every member marked GUARDED_BY(m) is read and written only with m held, every function marked
// REQUIRES(m) is called only with it held, and a lock taken is released on every path. Other
// compilers see plain mutexes.
//
// std::mutex carries no annotations, so the code's locks are the Mutex and RecursiveMutex below,
// held through a MutexLock for a scope.
#ifndef VITRINE_PLATFORM_THREADSAFETY_H
#define VITRINE_PLATFORM_THREADSAFETY_H

#include <chrono>
#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define VITRINE_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VITRINE_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(name) VITRINE_THREAD_ANNOTATION(capability(name))
#define SCOPED_CAPABILITY VITRINE_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(m) VITRINE_THREAD_ANNOTATION(guarded_by(m))
#define PT_GUARDED_BY(m) VITRINE_THREAD_ANNOTATION(pt_guarded_by(m))
#define REQUIRES(...) VITRINE_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) VITRINE_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) VITRINE_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) VITRINE_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define RETURN_CAPABILITY(m) VITRINE_THREAD_ANNOTATION(lock_returned(m))
#define NO_THREAD_SAFETY_ANALYSIS VITRINE_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace platform {

template <class Native>
class CAPABILITY("mutex") BasicMutex {
 public:
  void lock() ACQUIRE() { native_.lock(); }
  void unlock() RELEASE() { native_.unlock(); }
  Native& native() RETURN_CAPABILITY(this) { return native_; }

 private:
  Native native_;
};

using Mutex = BasicMutex<std::mutex>;
// For a lock that the same thread may take again while it holds it (a call that comes back in).
using RecursiveMutex = BasicMutex<std::recursive_mutex>;

// Holds a mutex for its scope; Unlock and Lock let go of it for a while within that scope.
template <class Native>
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(BasicMutex<Native>& mutex) ACQUIRE(mutex) NO_THREAD_SAFETY_ANALYSIS
      : lock_(mutex.native()) {}
  ~MutexLock() RELEASE() NO_THREAD_SAFETY_ANALYSIS {}
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  void Unlock() RELEASE() NO_THREAD_SAFETY_ANALYSIS { lock_.unlock(); }
  void Lock() ACQUIRE() NO_THREAD_SAFETY_ANALYSIS { lock_.lock(); }

  // Waits until changed is notified (or wakes spuriously): the mutex is let go meanwhile and held
  // again on return, so the caller tests its condition again in a loop. The analysis counts it
  // as held throughout, which is what the caller's code after the wait may rely on.
  void Wait(std::condition_variable& changed) { changed.wait(lock_); }
  // The same, up to a deadline: false once it has passed.
  template <class Clock, class Duration>
  bool WaitUntil(std::condition_variable& changed,
                 const std::chrono::time_point<Clock, Duration>& deadline) {
    return changed.wait_until(lock_, deadline) == std::cv_status::no_timeout;
  }

 private:
  std::unique_lock<Native> lock_;
};

template <class Native>
MutexLock(BasicMutex<Native>&) -> MutexLock<Native>;

}  // namespace platform

#endif  // VITRINE_PLATFORM_THREADSAFETY_H
