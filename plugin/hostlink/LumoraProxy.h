// The host proxy: the one process-wide object through which the image export reaches the host's
// action suites, the owners of one host descriptor or reference, and CFubar, the exception by
// which all of them report a failure of the host link. Catchers look only at the type.
#ifndef VITRINE_PLUGIN_HOSTLINK_LUMORAPROXY_H
#define VITRINE_PLUGIN_HOSTLINK_LUMORAPROXY_H

#include <cstdint>
#include <memory>

#include "sdk/LmActionSuites.h"
#include "sdk/LmMessage.h"

class CFubar {
 public:
  CFubar(const char* function, const char* message, int32_t code);
  CFubar(const CFubar& other);
  CFubar& operator=(const CFubar&) = delete;
  ~CFubar();

  const char* Function() const { return function; }
  const char* Message() const { return message; }
  int32_t Code() const { return code; }

 private:
  char* function;
  char* message;
  int32_t code;  // the host's result that caused the failure, sign-extended, or 0
};

class CLumoraProxy {
 public:
  // REQUIRES: no proxy exists. Throws CFubar when basic is none, a proxy exists, or a suite
  // cannot be acquired (then no proxy exists and a later Make tries again).
  static CLumoraProxy* Make(const LmBasicSuite* basic);
  ~CLumoraProxy();
  CLumoraProxy(const CLumoraProxy&) = delete;
  CLumoraProxy& operator=(const CLumoraProxy&) = delete;

  int16_t AcquireSuites();  // 0, or throws CFubar at the first suite the host refuses
  int16_t ReleaseSuites();  // 0

  // The acquired suites; throw CFubar("...", "=Null", 0) when no proxy exists.
  static const LmDescriptorSuite* Descriptors();
  static const LmReferenceSuite* References();
  static const LmActionControlSuite* Controls();

  static bool Exists();

 private:
  struct SuiteRequest {
    const char* name;
    int16_t version;
    const void** slot;
  };

  explicit CLumoraProxy(const LmBasicSuite* basic);

  SuiteRequest* fSuites;
  uint16_t requestCount;
  const LmBasicSuite* basic;
};

// The module-wide owner of the proxy: made on the first call of the entry point and kept until
// the module is unloaded.
std::unique_ptr<CLumoraProxy>& ProxyOwner();

// Owns one new, empty host descriptor; frees it when it goes.
class CDescriptorProxy {
 public:
  CDescriptorProxy();  // throws CFubar("CDescriptorProxy::MakeDescriptor", ...)
  ~CDescriptorProxy();
  CDescriptorProxy(const CDescriptorProxy&) = delete;
  CDescriptorProxy& operator=(const CDescriptorProxy&) = delete;
  LmDescriptor Get() const { return handle; }

 private:
  LmDescriptor handle = nullptr;
};

// Owns one new, empty host reference; frees it when it goes.
class CReferenceProxy {
 public:
  CReferenceProxy();  // throws CFubar("MakeReference", ...)
  ~CReferenceProxy();
  CReferenceProxy(const CReferenceProxy&) = delete;
  CReferenceProxy& operator=(const CReferenceProxy&) = delete;
  LmReference Get() const { return handle; }

 private:
  LmReference handle = nullptr;
};

#endif  // VITRINE_PLUGIN_HOSTLINK_LUMORAPROXY_H
