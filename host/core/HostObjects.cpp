/*
 * Owns the objects behind the opaque handles given to modules. A Make function allocates a record
 * and enters its address in the live table of its type; the To functions look a handle up there
 * before giving access to the value, and the Free functions take it out before deleting it. An
 * unknown, null or already removed handle therefore yields null or false. Strings differ from the
 * rest in being reference counted, and the tables' sizes serve as the count of live objects.
 */
#include "core/HostObjects.h"

#include <ostream>
#include <unordered_set>

#include "platform/ThreadSafety.h"

// The records behind the opaque handles of sdk/LmTypes.h.
struct LmDescriptorRec {
  host::Descriptor value;
};
struct LmListRec {
  host::List value;
};
struct LmReferenceRec {
  host::Reference value;
};
struct LmHandleRec {
  host::MemoryBlock value;
};
struct LmZStringRec {
  host::ZStringBlock value;
};
struct LmColorRec {
  host::ColorBlock value;
};

namespace host {
namespace {

// The live records of one kind. A handle is trusted only when it is found here, so a freed or
// forged handle is refused rather than dereferenced.
template <class Record>
class LiveTable {
 public:
  Record* Add(Record* record) {
    platform::MutexLock lock(mutex_);
    live_.insert(record);
    return record;
  }
  // The handle is only compared as an address, never read, so any pointer value can be asked
  // about. The lock covers the lookup alone: the record found stays usable only until its handle
  // is freed.
  Record* Find(Record* record) {
    if (!record) return nullptr;
    platform::MutexLock lock(mutex_);
    return live_.count(record) ? record : nullptr;
  }
  // Removes the record from the table; the caller deletes it. False when it was not live.
  bool Remove(Record* record) {
    if (!record) return false;
    platform::MutexLock lock(mutex_);
    return live_.erase(record) == 1;
  }
  size_t Count() {
    platform::MutexLock lock(mutex_);
    return live_.size();
  }

 private:
  platform::Mutex mutex_;
  std::unordered_set<Record*> live_ GUARDED_BY(mutex_);
};

// Never destroyed: modules may free handles while static objects are torn down.
template <class Record>
LiveTable<Record>& Table() {
  // Each record type gets its own table, created on first use, so a handle of one kind is not
  // found among those of another.
  static auto* table = new LiveTable<Record>();
  return *table;
}

template <class Record>
bool Free(Record* record) {
  // Removal comes before the delete and decides who deletes: of two calls freeing the same live
  // record, one erases it and the other gets false.
  if (!Table<Record>().Remove(record)) return false;
  delete record;
  return true;
}

}  // namespace

LmDescriptor MakeDescriptorHandle(Descriptor value) {
  return Table<LmDescriptorRec>().Add(new LmDescriptorRec{std::move(value)});
}
// The pointer is borrowed from the record and ends with the handle; callers must not delete it or
// keep it past the free.
Descriptor* ToDescriptor(LmDescriptor handle) {
  LmDescriptorRec* rec = Table<LmDescriptorRec>().Find(handle);
  return rec ? &rec->value : nullptr;
}
bool FreeDescriptorHandle(LmDescriptor handle) { return Free(handle); }

LmList MakeListHandle(List value) {
  return Table<LmListRec>().Add(new LmListRec{std::move(value)});
}
List* ToList(LmList handle) {
  LmListRec* rec = Table<LmListRec>().Find(handle);
  return rec ? &rec->value : nullptr;
}
bool FreeListHandle(LmList handle) { return Free(handle); }

LmReference MakeReferenceHandle(Reference value) {
  return Table<LmReferenceRec>().Add(new LmReferenceRec{std::move(value)});
}
Reference* ToReference(LmReference handle) {
  LmReferenceRec* rec = Table<LmReferenceRec>().Find(handle);
  return rec ? &rec->value : nullptr;
}
bool FreeReferenceHandle(LmReference handle) { return Free(handle); }

LmHandle MakeMemoryHandle(int32_t size) {
  // A negative size would turn into a huge one in the cast to size_t below.
  if (size < 0) return nullptr;
  auto* rec = new LmHandleRec{};
  // Even an empty handle locks to a real address: null would read as a failed lock.
  rec->value.bytes.reserve(1);
  // assign keeps the capacity reserved above, so size 0 still has storage behind it. The bytes
  // start as zeros.
  rec->value.bytes.assign(static_cast<size_t>(size), '\0');
  return Table<LmHandleRec>().Add(rec);
}

LmHandle MakeTextHandle(const std::string& text) {
  auto* rec = new LmHandleRec{};
  rec->value.bytes.assign(text.begin(), text.end());
  // The NUL is part of the block's size: "abc" makes a block of 4 bytes.
  rec->value.bytes.push_back('\0');
  return Table<LmHandleRec>().Add(rec);
}

MemoryBlock* ToMemoryBlock(LmHandle handle) {
  LmHandleRec* rec = Table<LmHandleRec>().Find(handle);
  return rec ? &rec->value : nullptr;
}

std::optional<std::string> HandleText(LmHandle handle) {
  const MemoryBlock* block = ToMemoryBlock(handle);
  if (!block) return std::nullopt;
  const std::vector<char>& bytes = block->bytes;
  // The search is bounded by the block, since a block need not contain a NUL: bytes "ab", NUL,
  // "cd" give "ab", while three bytes without a NUL give all three.
  size_t length = 0;
  while (length < bytes.size() && bytes[length] != '\0') ++length;
  return std::string(bytes.data(), length);
}

bool FreeMemoryHandle(LmHandle handle) { return Free(handle); }

// The count starts at 1, the reference held by whoever receives the handle.
LmZString MakeZStringHandle(std::string ansi) {
  return Table<LmZStringRec>().Add(new LmZStringRec{ZStringBlock{std::move(ansi), 1}});
}
ZStringBlock* ToZStringBlock(LmZString handle) {
  LmZStringRec* rec = Table<LmZStringRec>().Find(handle);
  return rec ? &rec->value : nullptr;
}
bool ReleaseZStringHandle(LmZString handle) {
  ZStringBlock* block = ToZStringBlock(handle);
  if (!block) return false;
  // True means the release was accepted, not that the string is gone: with 2 references the first
  // call leaves 1 and the second frees the record.
  if (--block->references > 0) return true;
  return Free(handle);
}

LmColor MakeColorHandle() { return Table<LmColorRec>().Add(new LmColorRec{}); }
ColorBlock* ToColorBlock(LmColor handle) {
  LmColorRec* rec = Table<LmColorRec>().Find(handle);
  return rec ? &rec->value : nullptr;
}
bool FreeColorHandle(LmColor handle) { return Free(handle); }

LiveObjects CountLiveObjects() {
  LiveObjects live;
  // Each table is locked by itself, so the counts form one consistent picture only while no other
  // thread makes or frees handles.
  live.descriptors = Table<LmDescriptorRec>().Count();
  live.lists = Table<LmListRec>().Count();
  live.references = Table<LmReferenceRec>().Count();
  live.handles = Table<LmHandleRec>().Count();
  live.zstrings = Table<LmZStringRec>().Count();
  live.colors = Table<LmColorRec>().Count();
  return live;
}

std::string DebugString(const LiveObjects& live) {
  std::string out;
  auto add = [&out](const char* name, size_t count) {
    // Kinds with nothing live are left out: 2 lists and 1 color give "lists 2, colors 1", and no
    // objects at all give "none".
    if (count == 0) return;
    if (!out.empty()) out += ", ";
    out += std::string(name) + " " + std::to_string(count);
  };
  add("descriptors", live.descriptors);
  add("lists", live.lists);
  add("references", live.references);
  add("handles", live.handles);
  add("zstrings", live.zstrings);
  add("colors", live.colors);
  return out.empty() ? "none" : out;
}

// GoogleTest finds a function of this name and signature through the argument's namespace and
// prints the counts with it when an assertion fails.
void PrintTo(const LiveObjects& live, std::ostream* out) { *out << DebugString(live); }

}  // namespace host
