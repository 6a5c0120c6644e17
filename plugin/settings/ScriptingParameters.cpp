// The scripting parameters: the working record into and out of the host's action descriptors.
#include "settings/GallerySettings.h"

// Not carried by this build yet: both directions report that the host's parameters were not
// handled, so a run shows the dialog and hands no descriptor back.
int16_t GallerySettings::WriteToDescriptor(LmDescriptor* place) const {
  (void)place;
  return kLmErrNotHandled;
}

int16_t GallerySettings::ReadFromDescriptor(LmDescriptor descriptor) {
  if (descriptor == nullptr) return kLmErrParam;
  return kLmErrNotHandled;
}
