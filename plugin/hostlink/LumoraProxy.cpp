#include "hostlink/LumoraProxy.h"

#include <cstring>

namespace {

// The proxy's own slots, separate from the entry point's 23.
const LmDescriptorSuite* gDescriptorSlot = nullptr;
const LmListSuite* gListSlot = nullptr;
const LmReferenceSuite* gReferenceSlot = nullptr;
const LmActionControlSuite* gControlSlot = nullptr;
bool gProxyExists = false;

char* CopyOf(const char* text) {
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

}  // namespace

CFubar::CFubar(const char* function, const char* message, int32_t code)
    : function(CopyOf(function)), message(CopyOf(message)), code(code) {}

CFubar::CFubar(const CFubar& other)
    : function(CopyOf(other.function)), message(CopyOf(other.message)), code(other.code) {}

CFubar::~CFubar() {
  delete[] function;
  delete[] message;
}

std::unique_ptr<CLumoraProxy>& ProxyOwner() {
  static std::unique_ptr<CLumoraProxy> owner;
  return owner;
}

CLumoraProxy::CLumoraProxy(const LmBasicSuite* basic)
    : fSuites(new SuiteRequest[4]{
          {kLmDescriptorSuite, 2, reinterpret_cast<const void**>(&gDescriptorSlot)},
          {kLmListSuite, 1, reinterpret_cast<const void**>(&gListSlot)},
          {kLmReferenceSuite, 2, reinterpret_cast<const void**>(&gReferenceSlot)},
          {kLmActionControlSuite, 3, reinterpret_cast<const void**>(&gControlSlot)},
      }),
      requestCount(4),
      basic(basic) {
  for (uint16_t i = 0; i < requestCount; ++i) *fSuites[i].slot = nullptr;
}

CLumoraProxy* CLumoraProxy::Make(const LmBasicSuite* basic) {
  if (basic == nullptr) throw CFubar("CLumoraProxy::Make", "No basic suite", 0);
  if (gProxyExists) throw CFubar("CLumoraProxy::Make", "Only one CLumoraProxy allowed", 0);
  std::unique_ptr<CLumoraProxy> proxy(new CLumoraProxy(basic));
  proxy->AcquireSuites();  // a throw destroys the half-made proxy, releasing what it got
  gProxyExists = true;
  return proxy.release();
}

int16_t CLumoraProxy::AcquireSuites() {
  for (uint16_t i = 0; i < requestCount; ++i) {
    LmErr result = basic->AcquireSuite(fSuites[i].name, fSuites[i].version, fSuites[i].slot);
    // A host that reports success without a table has no suite to give; calling through it later
    // would crash. What it counted as acquired is released again.
    if (result == kLmNoError && *fSuites[i].slot == nullptr) {
      basic->ReleaseSuite(fSuites[i].name, fSuites[i].version);
      result = kLmErrSuiteMissing;
    }
    if (result != kLmNoError) {
      *fSuites[i].slot = nullptr;
      throw CFubar("CLumoraProxy::AcquireSuites", "Lumora is missing necesary fSuites", result);
    }
  }
  return 0;
}

int16_t CLumoraProxy::ReleaseSuites() {
  for (uint16_t i = 0; i < requestCount; ++i) {
    if (*fSuites[i].slot != nullptr) basic->ReleaseSuite(fSuites[i].name, fSuites[i].version);
  }
  return 0;
}

CLumoraProxy::~CLumoraProxy() {
  ReleaseSuites();
  // The slots are cleared too, so that a suite released here is never used through them.
  for (uint16_t i = 0; i < requestCount; ++i) *fSuites[i].slot = nullptr;
  delete[] fSuites;
  gProxyExists = false;
}

bool CLumoraProxy::Exists() { return gProxyExists; }

const LmDescriptorSuite* CLumoraProxy::Descriptors() {
  if (!gProxyExists) throw CFubar("CLumoraProxy::Descriptors", "=Null", 0);
  return gDescriptorSlot;
}

const LmReferenceSuite* CLumoraProxy::References() {
  if (!gProxyExists) throw CFubar("CLumoraProxy::References", "=Null", 0);
  return gReferenceSlot;
}

const LmActionControlSuite* CLumoraProxy::Controls() {
  if (!gProxyExists) throw CFubar("CLumoraProxy::Controls", "=Null", 0);
  return gControlSlot;
}

CDescriptorProxy::CDescriptorProxy() {
  const LmErr result = CLumoraProxy::Descriptors()->Make(&handle);
  if (result != kLmNoError) {
    handle = nullptr;
    throw CFubar("CDescriptorProxy::MakeDescriptor", "Failed making the descriptor", result);
  }
}

// A destructor must not throw (it may run while a CFubar unwinds): without a proxy there is no
// suite to free through, which cannot happen while a wrapper lives.
CDescriptorProxy::~CDescriptorProxy() {
  if (handle != nullptr && CLumoraProxy::Exists()) {
    CLumoraProxy::Descriptors()->Free(handle);
  }
  handle = nullptr;
}

CReferenceProxy::CReferenceProxy() {
  const LmErr result = CLumoraProxy::References()->Make(&handle);
  if (result != kLmNoError) {
    handle = nullptr;
    throw CFubar("MakeReference", "Failed making the Reference", result);
  }
}

// A destructor must not throw (it may run while a CFubar unwinds): without a proxy there is no
// suite to free through, which cannot happen while a wrapper lives.
CReferenceProxy::~CReferenceProxy() {
  if (handle != nullptr && CLumoraProxy::Exists()) {
    CLumoraProxy::References()->Free(handle);
  }
  handle = nullptr;
}
