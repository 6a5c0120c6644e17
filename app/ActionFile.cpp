/*
 * Turns an action into JSON text and back, and vets both the file and its contents. Recording asks
 * CheckActionTarget before the run and calls WriteActionFile after it, which saves what
 * EncodeAction returns. Playing goes the other way: ReadActionFile loads the text and DecodeAction
 * validates its envelope and values, then CheckActionDescriptor tests whether the settings suffice
 * for a silent run. That last check is a separate call because an incomplete action can still be
 * played with the dialog. Failures travel as a false result plus a message in *error, which is
 * left alone on success.
 */
#include "ActionFile.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "base/FileContents.h"
#include "core/DescriptorJson.h"
#include "sdk/LmCodes.h"
#include "sdk/LmTypes.h"

namespace app {
namespace {

// Compared exactly by both DecodeAction and CheckActionTarget: with another text here, files
// already recorded could be neither played nor recorded over.
constexpr const char* kFormat = "vitrine action";
// Both the version written and the highest one read, so raising it still lets files with version 1
// in.
constexpr int kVersion = 1;

}  // namespace

std::string EncodeAction(const Action& action) {
  // The ordered type keeps keys in insertion order; the plain json type would sort them and put
  // "descriptor" first.
  nlohmann::ordered_json json;
  json["format"] = kFormat;
  json["version"] = kVersion;
  json["playOption"] = action.playOption;
  // Parsed back from the core's own encoding so that its layout stays the one authority.
  json["descriptor"] =
      nlohmann::ordered_json::parse(host::DescriptorToJson(action.descriptor).dump());
  return json.dump(2) + "\n";
}

bool DecodeAction(const std::string& text, Action* out, std::string* error) {
  nlohmann::json json;
  if (host::Status parsed = host::ParseJson(text, &json); !parsed.IsOk()) {
    *error = parsed.Message();
    return false;
  }
  // The object test comes first because indexing an array or a number with a text key throws.
  if (!json.is_object() || !json.contains("format") || json["format"] != kFormat) {
    *error = "not a vitrine action (it has no \"format\": \"vitrine action\")";
    return false;
  }
  if (!json.contains("version") || !json["version"].is_number_integer()) {
    *error = "the action has no \"version\" number";
    return false;
  }
  // Compared in 64 bits: 4294967297 cut to 32 bits would become 1 and pass as the current version.
  if (json["version"].is_number_unsigned() && json["version"].get<uint64_t>() > kVersion) {
    *error = "the action has version " + json["version"].dump() +
             ", newer than this vitrine reads (" + std::to_string(kVersion) + ")";
    return false;
  }
  // Filled locally and moved to *out only after the last check, so a failure halfway leaves the
  // caller's action whole. Without "playOption" the struct's default of 2 stands.
  Action action;
  if (json.contains("playOption")) {
    const nlohmann::json& play = json["playOption"];
    // 2.0 is refused because it parses as a floating-point number. An unsigned value too large for
    // int64_t turns negative and fails the lower bound.
    if (!play.is_number_integer() || play.get<int64_t>() < 0 || play.get<int64_t>() > 3) {
      *error = "\"playOption\" must be 0, 1, 2 or 3, not " + play.dump();
      return false;
    }
    action.playOption = play.get<int32_t>();
  }
  if (!json.contains("descriptor")) {
    *error = "the action has no \"descriptor\"";
    return false;
  }
  bool isDescriptor = false;
  std::string reason;
  try {
    host::Status status = host::DescriptorFromJson(json["descriptor"], &action.descriptor);
    isDescriptor = status.IsOk();
    reason = status.Message();
  } catch (const std::exception& e) {
    // Whatever the decoder did not foresee is still a damaged file, not a crash.
    reason = e.what();
  }
  if (!isDescriptor) {
    *error = "bad \"descriptor\": " + reason;
    return false;
  }
  *out = std::move(action);
  return true;
}

bool WriteActionFile(const std::filesystem::path& path, const Action& action, std::string* error) {
  host::Status status = host::WriteFileAtomically(path, EncodeAction(action));
  if (!status.IsOk()) {
    *error = "could not write the action " + path.string() + ": " + status.Message();
    return false;
  }
  return true;
}

bool CheckActionTarget(const std::filesystem::path& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    // The parent of a bare name such as "a.json" is an empty path, which is no directory, so path
    // must come with its folder.
    if (fs::is_directory(path.parent_path(), ec)) return true;
    *error = "the folder " + path.parent_path().string() + " does not exist";
    return false;
  }
  if (fs::is_directory(status)) {
    *error = path.string() + " is a folder; name the action file to write, such as " +
             (path / "action.json").string();
    return false;
  }
  std::string text;
  nlohmann::json json;
  // A failed read or parse falls through to the refusal below, so a file that can't be identified
  // is not replaced.
  if (host::ReadWholeFile(path, &text, host::kMaxDescriptorFileBytes).IsOk()) {
    if (text.empty()) return true;
    // Only the format marker counts here: an action with a newer version or a damaged descriptor
    // may still be recorded over.
    if (host::ParseJson(text, &json).IsOk() && json.is_object() && json.contains("format") &&
        json["format"] == kFormat)
      return true;
  }
  *error = path.string() + " exists and is not a vitrine action; it is left as it is. Name " +
           "another file, or remove this one first";
  return false;
}

bool ReadActionFile(const std::filesystem::path& path, Action* out, std::string* error) {
  std::string text;
  host::Status status = host::ReadWholeFile(path, &text, host::kMaxDescriptorFileBytes);
  if (!status.IsOk()) {
    *error = "could not read the action: " + status.Message();
    return false;
  }
  std::string reason;
  // The decoder knows no file name, so its reason is collected separately and prefixed with the
  // path.
  if (!DecodeAction(text, out, &reason)) {
    *error = path.string() + ": " + reason;
    return false;
  }
  return true;
}

bool CheckActionDescriptor(const host::Descriptor& d, std::string* error) {
  struct Need {
    LmCode key;
    host::ValueType type;
    const char* what;
  };
  // The order decides which problem is reported first; the conditional needs are appended and so
  // come last.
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
  if (!d.Has(kLmKeyImagePercent)) {
    needs.push_back({kLmKeyImageSize, host::ValueType::kInteger, "the image size"});
  }
  std::optional<host::EnumeratedValue> thumbSize = d.GetEnumerated(kLmKeyThumbnailSize);
  // The value is compared together with its enumeration type. If "ThSz" is absent, no pixel size
  // is demanded, and the loop below reports "ThSz" itself.
  if (thumbSize && thumbSize->type == kLmEnumThumbnailSize &&
      thumbSize->value == kLmEnumThumbnailCustom) {
    needs.push_back(
        {kLmKeyThumbnailPixels, host::ValueType::kInteger, "the custom thumbnail size"});
  }
  for (const Need& need : needs) {
    const host::Value* value = d.Find(need.key);
    const std::string key = host::CodeText(need.key);
    if (value == nullptr) {
      *error = "the action has no \"" + key + "\" (" + need.what + ")";
      return false;
    }
    // Types must match exactly, with no conversion: an image quality stored as text is refused
    // even if it spells a number.
    if (value->Type() != need.type) {
      *error = "the action's \"" + key + "\" (" + need.what + ") is " +
               host::TypeNameOf(value->Type()) + ", not " + host::TypeNameOf(need.type);
      return false;
    }
  }
  return true;
}

}  // namespace app
