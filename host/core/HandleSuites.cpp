// The handle suites (versions 1 and 2) and the host-text suite.
#include <cstring>

#include "core/SuiteSupport.h"
#include "core/Suites.h"

namespace host {
namespace {

using namespace suite_support;

// This slot has no error code to return, so a null handle is passed to the guard as the value for
// a failed call.
LmHandle New(int32_t size) {
  return GuardSuiteValue<LmHandle>("Handle.New", nullptr, [&] { return MakeMemoryHandle(size); });
}

void Dispose(LmHandle handle) {
  GuardSuiteValue<bool>("Handle.Dispose", false, [&] { return FreeMemoryHandle(handle); });
}

// A handle that is not live sets *address to null and leaves *oldLock alone. Unlocking does not
// write *address.
void SetLock(LmHandle handle, LmBool lock, char** address, LmBool* oldLock) {
  GuardSuiteValue<bool>("Handle.SetLock", false, [&] {
    MemoryBlock* block = ToMemoryBlock(handle);
    if (!block) {
      if (address) *address = nullptr;
      return false;
    }
    // Must be read before the next line overwrites it; a module can pass the old state back later
    // to restore it.
    if (oldLock) *oldLock = block->isLocked ? 1 : 0;
    block->isLocked = lock != 0;
    if (lock && address) *address = block->bytes.data();
    return true;
  });
}

// Returns 0 for an empty block and for a dead handle alike.
int32_t GetSize(LmHandle handle) {
  return GuardSuiteValue<int32_t>("Handle.GetSize", 0, [&] {
    const MemoryBlock* block = ToMemoryBlock(handle);
    return block ? static_cast<int32_t>(block->bytes.size()) : 0;
  });
}

// A locked handle keeps its size: its address is in use.
LmErr SetSize(LmHandle handle, int32_t size) {
  return GuardSuiteCall("Handle.SetSize", [&]() -> LmErr {
    MemoryBlock* block = ToMemoryBlock(handle);
    if (!block || size < 0 || block->isLocked) return kLmErrParam;
    // Growing adds zero bytes and shrinking drops the tail. The bytes may move, so an address from
    // an earlier lock must be fetched again.
    block->bytes.resize(static_cast<size_t>(size), '\0');
    return kLmNoError;
  });
}

const LmHandleSuite1 kHandles1 = {New, Dispose, SetLock, GetSize, SetSize};
// Both disposal slots of version 2 share one function and free the handle the same way.
const LmHandleSuite2 kHandles2 = {New, Dispose, Dispose, SetLock, GetSize, SetSize};

LmErr MakeFromText(const char* text, uint32_t length, LmZString* out) {
  return GuardSuiteCall("ZString.MakeFromText", [&]() -> LmErr {
    // A null text is accepted with length 0 and gives an empty text. For "abc", a NUL and "de"
    // with length 6, three bytes are kept.
    if (!out || (!text && length > 0)) return kLmErrParam;
    // A text ends at its NUL even when the length says more.
    size_t used = text ? ::strnlen(text, length) : 0;
    *out = MakeZStringHandle(std::string(text ? text : "", used));
    return kLmNoError;
  });
}

// Adds one reference, which a further Release has to give back.
LmErr AddRef(LmZString text) {
  return GuardSuiteCall("ZString.AddRef", [&]() -> LmErr {
    ZStringBlock* block = ToZStringBlock(text);
    if (!block) return kLmErrParam;
    ++block->references;
    return kLmNoError;
  });
}

LmErr Release(LmZString text) {
  return GuardSuiteCall("ZString.Release", [&]() -> LmErr {
    return ReleaseZStringHandle(text) ? kLmNoError : kLmErrParam;
  });
}

// The size goes unchecked to CopyOut, whose result the module receives.
LmErr GetText(LmZString text, char* buffer, uint32_t size) {
  return GuardSuiteCall("ZString.GetText", [&]() -> LmErr {
    const ZStringBlock* block = ToZStringBlock(text);
    if (!block) return kLmErrParam;
    return CopyOut(block->ansi, buffer, size);
  });
}

const LmZStringSuite kZStrings = {MakeFromText, AddRef, Release, GetText};

}  // namespace

const LmHandleSuite1& HandleSuite1() { return kHandles1; }
const LmHandleSuite2& HandleSuite2() { return kHandles2; }
const LmZStringSuite& ZStringSuite() { return kZStrings; }

}  // namespace host
