/*
 * Turns an action into JSON text and back, and guards the files that hold it. Writing goes through
 * EncodeAction and an atomic replace; reading goes through DecodeAction, which checks the format
 * mark, then the version, the play option and the descriptor, and stops at the first fault.
 * CheckActionTarget looks at a path before anything is written there, and CheckActionDescriptor
 * looks at the decoded values, which DecodeAction does not test for completeness. Failures travel
 * as a status whose code is kept while context is put before its message.
 */
#include "session/ActionFile.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "base/FileContents.h"
#include "core/DescriptorJson.h"
#include "sdk/LmCodes.h"
#include "sdk/LmTypes.h"

namespace app {
namespace {

// DecodeAction and CheckActionTarget both compare with this text, so changing it would make
// existing action files unreadable and also protect them from being replaced.
constexpr const char* kFormat = "vitrine action";
// DecodeAction refuses a greater number, so raising this locks new files out of programs built
// with the lower one.
constexpr int kVersion = 1;

}  // namespace

std::string EncodeAction(const Action& action) {
  // The ordered type keeps the members as inserted; the plain one would sort them and put
  // "descriptor" first. RememberedSettings compares this text byte for byte, so a change of layout
  // makes it rewrite its files.
  nlohmann::ordered_json json;
  json["format"] = kFormat;
  json["version"] = kVersion;
  json["playOption"] = action.playOption;
  // Parsed back from the core's own encoding so that its layout stays the one authority.
  json["descriptor"] =
      nlohmann::ordered_json::parse(host::DescriptorToJson(action.descriptor).dump());
  return json.dump(2) + "\n";
}

host::Status DecodeAction(const std::string& text, Action* out) {
  nlohmann::json json;
  if (host::Status parsed = host::ParseJson(text, &json); !parsed.IsOk()) return parsed;
  // The object test comes first because indexing an array by name throws. A "format" that is not a
  // string simply compares unequal.
  if (!json.is_object() || !json.contains("format") || json["format"] != kFormat) {
    return host::Status::InvalidArgument(
        "not a vitrine action (it has no \"format\": \"vitrine action\")");
  }
  if (!json.contains("version") || !json["version"].is_number_integer()) {
    return host::Status::InvalidArgument("the action has no \"version\" number");
  }
  // The parser stores non-negative integers as unsigned. Comparing in 64 bits matters: 4294967297
  // narrowed to 32 bits would pass as 1. Version 1 is read, 2 is refused.
  if (json["version"].is_number_unsigned() && json["version"].get<uint64_t>() > kVersion) {
    return host::Status::InvalidArgument("the action has version " + json["version"].dump() +
                                         ", newer than this vitrine reads (" +
                                         std::to_string(kVersion) + ")");
  }
  // Filled in beside *out, which is assigned only after the last check, so a failure halfway
  // leaves the caller's action alone.
  Action action;
  // Without "playOption" the action keeps the default of its struct, 2.
  if (json.contains("playOption")) {
    const nlohmann::json& play = json["playOption"];
    // The range is tested before narrowing to 32 bits. An unsigned value too large for int64_t
    // turns negative here and is refused too; 2.0 fails as it is not an integer.
    if (!play.is_number_integer() || play.get<int64_t>() < 0 || play.get<int64_t>() > 3) {
      return host::Status::InvalidArgument("\"playOption\" must be 0, 1, 2 or 3, not " +
                                           play.dump());
    }
    action.playOption = play.get<int32_t>();
  }
  if (!json.contains("descriptor")) {
    return host::Status::InvalidArgument("the action has no \"descriptor\"");
  }
  host::Status decoded;
  try {
    decoded = host::DescriptorFromJson(json["descriptor"], &action.descriptor);
  } catch (const std::exception& e) {
    // Whatever the decoder did not foresee is still a damaged file, not a crash.
    decoded = host::Status::InvalidArgument(e.what());
  }
  if (!decoded.IsOk()) {
    return host::Status::Error(decoded.Code(), "bad \"descriptor\": " + decoded.Message());
  }
  *out = std::move(action);
  return host::Status::Ok();
}

host::Status WriteActionFile(const std::filesystem::path& path, const Action& action) {
  host::Status status = host::WriteFileAtomically(path, EncodeAction(action));
  if (status.IsOk()) return status;
  return host::Status::Error(
      status.Code(), "could not write the action " + path.string() + ": " + status.Message());
}

// Only looks and changes nothing, so the answer holds for the moment of the call.
host::Status CheckActionTarget(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // For a new file the parent folder decides, since WriteActionFile does not create folders.
  if (!fs::exists(status)) {
    if (fs::is_directory(path.parent_path(), ec)) return host::Status::Ok();
    return host::Status::Error(kLmErrFileNotFound,
                               "the folder " + path.parent_path().string() + " does not exist");
  }
  if (fs::is_directory(status)) {
    return host::Status::InvalidArgument(path.string() +
                                         " is a folder; name the action file to write, such as " +
                                         (path / "action.json").string());
  }
  std::string text;
  nlohmann::json json;
  if (host::ReadWholeFile(path, &text, host::kMaxDescriptorFileBytes).IsOk()) {
    // Empty text is not JSON, so it has to be accepted before the parser sees it.
    if (text.empty()) return host::Status::Ok();
    // Only the format mark counts: an action that DecodeAction would refuse, say for a newer
    // version, may still be replaced. A file that cannot be read or parsed falls through to the
    // refusal below.
    if (host::ParseJson(text, &json).IsOk() && json.is_object() && json.contains("format") &&
        json["format"] == kFormat)
      return host::Status::Ok();
  }
  return host::Status::InvalidArgument(path.string() +
                                       " exists and is not a vitrine action; it is left as it is. "
                                       "Name another file, or remove this one first");
}

host::Status ReadActionFile(const std::filesystem::path& path, Action* out) {
  std::string text;
  host::Status status = host::ReadWholeFile(path, &text, host::kMaxDescriptorFileBytes);
  if (!status.IsOk()) {
    return host::Status::Error(status.Code(), "could not read the action: " + status.Message());
  }
  // DecodeAction sees only text, so the path is added to its message here.
  status = DecodeAction(text, out);
  if (status.IsOk()) return status;
  return host::Status::Error(status.Code(), path.string() + ": " + status.Message());
}

host::Status CheckActionDescriptor(const host::Descriptor& d) {
  struct Need {
    LmCode key;
    host::ValueType type;
    const char* what;
  };
  // The order matters: the first entry that fails is the one reported, and the conditional keys
  // come after these.
  std::vector<Need> needs = {
      {kLmKeySiteName, host::ValueType::kText, "the site name"},
      {kLmKeyPhotographer, host::ValueType::kText, "the photographer"},
      {kLmKeyDate, host::ValueType::kText, "the date"},
      {kLmKeySourceFolder, host::ValueType::kPath, "the source folder"},
      {kLmKeyDestinationFolder, host::ValueType::kPath, "the destination folder"},
      {kLmKeyResizeImages, host::ValueType::kBoolean, "whether images are resized"},
      {kLmKeyImageQuality, host::ValueType::kInteger, "the JPEG quality"},
      {kLmKeyFilenameCaption, host::ValueType::kBoolean, "the file name captions"},
      {kLmKeyThumbnailSize, host::ValueType::kEnumerated, "the thumbnail size"}};
  // The module takes a missing "InSd" as "include subfolders" but no other type there.
  if (d.Has(kLmKeyIncludeSubfolders)) {
    needs.push_back(
        {kLmKeyIncludeSubfolders, host::ValueType::kBoolean, "whether subfolders are included"});
  }
  // A percentage stands in for the size in pixels, so the size is required only without one.
  if (!d.Has(kLmKeyImagePercent)) {
    needs.push_back({kLmKeyImageSize, host::ValueType::kInteger, "the image size"});
  }
  // When this gives no value, no custom size is asked for; "ThSz" is already on the list, so the
  // loop still reports it if it is missing or of another type.
  std::optional<host::EnumeratedValue> thumbSize = d.GetEnumerated(kLmKeyThumbnailSize);
  if (thumbSize && thumbSize->type == kLmEnumThumbnailSize &&
      thumbSize->value == kLmEnumThumbnailCustom) {
    needs.push_back(
        {kLmKeyThumbnailPixels, host::ValueType::kInteger, "the custom thumbnail size"});
  }
  for (const Need& need : needs) {
    const host::Value* value = d.Find(need.key);
    const std::string key = host::CodeText(need.key);
    if (value == nullptr) {
      return host::Status::Error(kLmErrKeyMissing,
                                 "the action has no \"" + key + "\" (" + need.what + ")");
    }
    // Types must match exactly, with no conversion: an image quality held as text is refused even
    // if it spells a number.
    if (value->Type() != need.type) {
      return host::Status::Error(kLmErrWrongType, "the action's \"" + key + "\" (" + need.what +
                                                      ") is " + host::TypeNameOf(value->Type()) +
                                                      ", not " + host::TypeNameOf(need.type));
    }
  }
  return host::Status::Ok();
}

}  // namespace app
