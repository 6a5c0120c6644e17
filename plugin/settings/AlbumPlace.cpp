/*
 * Reads the album object inside a run's descriptor into an AlbumPlace. ReadFrom takes the name and
 * photo count itself and leaves the two lists to ReadEntries, which hands each item to ReadEntry.
 * Received descriptors and lists sit in small owner structs, so early returns release them too. A
 * required read that fails clears the whole record again.
 */
#include "settings/AlbumPlace.h"

#include "hostlink/HostLink.h"
#include "sdk/LmCodes.h"
#include "settings/GallerySettings.h"

namespace {

// Frees a descriptor received from the host on every way out.
struct ReceivedDescriptor {
  LmDescriptor descriptor = nullptr;
  ~ReceivedDescriptor() { FreeDescriptor(descriptor); }
};

struct ReceivedList {
  LmList list = nullptr;
  ~ReceivedList() { FreeReceivedList(list); }
};

LmErr ReadEntry(LmDescriptor descriptor, AlbumEntry* entry) {
  char text[kPathSize] = {};
  LmErr result = GetDescriptorText(descriptor, kLmKeyName, text, kTextSize);
  if (result != kLmNoError) return result;
  entry->name = text;
  // A nameless entry fails here, which stops ReadEntries and makes ReadFrom drop the whole record.
  if (entry->name.empty()) return kLmErrParam;
  // Counts and the cover are optional: an album may hold neither photos nor a picture yet.
  GetDescriptorInteger(descriptor, kLmKeyAlbumPhotos, &entry->photos);
  GetDescriptorInteger(descriptor, kLmKeyAlbumAlbums, &entry->albums);
  text[0] = '\0';
  if (GetDescriptorText(descriptor, kLmKeyAlbumCover, text, sizeof text) == kLmNoError) {
    entry->cover = text;
  }
  return kLmNoError;
}

// The entries of the list under key; a missing key is an empty list.
LmErr ReadEntries(LmDescriptor descriptor, LmCode key, std::vector<AlbumEntry>* entries) {
  ReceivedList received;
  LmErr result = GetDescriptorList(descriptor, key, &received.list);
  if (result == kLmErrKeyMissing) return kLmNoError;
  if (result != kLmNoError) return result;
  uint32_t count = 0;
  result = GetListCount(received.list, &count);
  for (uint32_t i = 0; result == kLmNoError && i < count; ++i) {
    // Declared inside the loop, so each descriptor is released before the next one is fetched.
    ReceivedDescriptor item;
    result = GetListObject(received.list, i, &item.descriptor);
    AlbumEntry entry;
    if (result == kLmNoError) result = ReadEntry(item.descriptor, &entry);
    if (result == kLmNoError) entries->push_back(std::move(entry));
  }
  return result;
}

}  // namespace

void AlbumPlace::Clear() { *this = AlbumPlace(); }

int16_t AlbumPlace::ReadFrom(LmDescriptor descriptor) {
  ReceivedDescriptor place;
  LmErr result = GetDescriptorObject(descriptor, kLmKeyAlbumPlace, &place.descriptor);
  // Tested before Clear, so a descriptor without the key leaves the record as it was, isAlbum
  // included.
  if (result == kLmErrKeyMissing) return 0;
  Clear();
  char text[kTextSize] = {};
  if (result == kLmNoError)
    result = GetDescriptorText(place.descriptor, kLmKeyName, text, kTextSize);
  name = text;
  // The count's own result is dropped, so its absence does not fail the read.
  if (result == kLmNoError) GetDescriptorInteger(place.descriptor, kLmKeyAlbumPhotos, &photos);
  if (result == kLmNoError) result = ReadEntries(place.descriptor, kLmKeyAlbumTrail, &trail);
  if (result == kLmNoError) result = ReadEntries(place.descriptor, kLmKeySubAlbums, &subAlbums);
  if (result != kLmNoError) {
    Clear();
    return static_cast<int16_t>(result);
  }
  // Set last, once both lists have been read without error.
  isAlbum = true;
  return 0;
}

AlbumPlace& RunAlbumPlace() {
  static AlbumPlace place;
  return place;
}
