// The colour space suite, version 1: colours kept in the space they were last set or converted
// to, read in any of the three spaces, and picked through the current host's ColorPicker.
#include "core/ColorSpace.h"
#include "core/Host.h"
#include "core/SuiteSupport.h"
#include "core/Suites.h"

namespace host {
namespace {

// Resolves the handle inside the guard and refuses one without a block before f runs. f gets the
// block by reference, so its changes stay in the colour.
template <class F>
LmErr OnColor(const char* slot, LmColor handle, F&& f) {
  return GuardSuiteCall(slot, [&]() -> LmErr {
    ColorBlock* color = ToColorBlock(handle);
    if (!color) return kLmErrParam;
    return f(*color);
  });
}

LmErr Make(LmColor* out) {
  return GuardSuiteCall("ColorSpace.Make", [&]() -> LmErr {
    if (!out) return kLmErrParam;
    *out = MakeColorHandle();
    return kLmNoError;
  });
}

LmErr Free(LmColor color) {
  return GuardSuiteCall("ColorSpace.Free", [&]() -> LmErr {
    return FreeColorHandle(color) ? kLmNoError : kLmErrParam;
  });
}

LmErr Convert(LmColor color, int32_t space) {
  return OnColor("ColorSpace.Convert", color, [&](ColorBlock& c) -> LmErr {
    if (!IsKnownColorSpace(space)) return kLmErrParam;
    // A colour already in the space is left alone, which keeps its exact bytes and its fourth
    // component; a conversion rounds and sets the fourth to 0.
    if (space != c.space) {
      // The components must be converted before c.space changes, because ToRgb reads them by the
      // old space.
      c.components = FromRgb(space, ToRgb(c.space, c.components));
      c.space = space;
    }
    return kLmNoError;
  });
}

LmErr StuffComponents(LmColor color, int32_t space, uint8_t c0, uint8_t c1, uint8_t c2,
                      uint8_t c3) {
  return OnColor("ColorSpace.StuffComponents", color, [&](ColorBlock& c) -> LmErr {
    if (!IsKnownColorSpace(space)) return kLmErrParam;
    c.space = space;
    // Stored as given, without conversion: the bytes now mean a colour in the new space.
    c.components = Components{c0, c1, c2, c3};
    return kLmNoError;
  });
}

LmErr ExtractComponents(LmColor color, int32_t space, uint8_t* c0, uint8_t* c1, uint8_t* c2,
                        uint8_t* c3) {
  return OnColor("ColorSpace.ExtractComponents", color, [&](ColorBlock& c) -> LmErr {
    if (!IsKnownColorSpace(space)) return kLmErrParam;
    // Converts into a copy, so reading in another space does not change the colour. A gray of 76
    // read as RGB gives 76, 76, 76, 0.
    Components out = space == c.space ? c.components : FromRgb(space, ToRgb(c.space, c.components));
    // Each place may be null when the module does not want that component.
    if (c0) *c0 = out[0];
    if (c1) *c1 = out[1];
    if (c2) *c2 = out[2];
    if (c3) *c3 = out[3];
    return kLmNoError;
  });
}

LmErr PickColor(LmColor color, LmZString prompt) {
  return OnColor("ColorSpace.PickColor", color, [&](ColorBlock& c) -> LmErr {
    std::string promptText;
    // A null prompt is allowed and gives an empty text; a handle that does not resolve is an
    // error.
    if (prompt) {
      const ZStringBlock* block = ToZStringBlock(prompt);
      if (!block) return kLmErrParam;
      promptText = block->ansi;
    }
    Host* host = Host::Current();
    ColorPicker* picker = host ? host->Picker() : nullptr;
    // With no host or no picker the module sees the same result as a user's cancel, and the colour
    // is unchanged.
    if (!picker) return kLmPickerCanceled;
    std::optional<Rgb8> picked = picker->Pick(ToRgb(c.space, c.components), promptText);
    if (!picked) return kLmPickerCanceled;
    // The pick is stored in the colour's own space, so a gray colour keeps only the luma: picking
    // pure red stores 76.
    c.components = FromRgb(c.space, *picked);
    return kLmNoError;
  });
}

// The functions are matched to the suite's fields by position, so their order must follow the
// struct's.
const LmColorSpaceSuite kSuite = {Make,     Free, Convert, StuffComponents, ExtractComponents,
                                  PickColor};

}  // namespace

const LmColorSpaceSuite& ColorSpaceSuite() { return kSuite; }

}  // namespace host
