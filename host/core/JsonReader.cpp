#include "core/JsonReader.h"

#include <string>
#include <utility>
#include <vector>

namespace host {
namespace {

using nlohmann::json;

// Builds the document from the parser's events as the library's own builder does, counting
// and measuring on the way; a false return stops the parse. (The library's callback parser
// could stop it too, but it scans each array again whenever one of its objects ends.)
class BoundedBuilder : public json::json_sax_t {
 public:
  explicit BoundedBuilder(json* root) : root_(root) {}

  const std::string& Error() const { return error_; }

  bool null() override { return Add(json(nullptr)) != nullptr; }
  bool boolean(bool value) override { return Add(json(value)) != nullptr; }
  bool number_integer(number_integer_t value) override { return Add(json(value)) != nullptr; }
  bool number_unsigned(number_unsigned_t value) override { return Add(json(value)) != nullptr; }
  bool number_float(number_float_t value, const string_t&) override {
    return Add(json(value)) != nullptr;
  }
  bool string(string_t& value) override { return Add(json(std::move(value))) != nullptr; }
  bool binary(binary_t& value) override { return Add(json::binary(std::move(value))) != nullptr; }

  bool start_object(std::size_t) override { return Open(json::object()); }
  bool key(string_t& name) override {
    if (!Count()) return false;
    member_ = &(*open_.back())[name];
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(json::array()); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error_ = std::string("not valid JSON (") + e.what() + ")";
    return false;
  }

 private:
  bool Count() {
    if (++count_ <= kMaxJsonValues) return true;
    error_ = "the JSON holds more than " + std::to_string(kMaxJsonValues) +
             " values, more than vitrine reads";
    return false;
  }

  // Puts value where the document stands: the root, the end of the open array, or the member
  // whose key came last. Null when there are too many values.
  json* Add(json value) {
    if (!Count()) return nullptr;
    if (open_.empty()) {
      *root_ = std::move(value);
      return root_;
    }
    json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  bool Open(json container) {
    if (open_.size() == static_cast<size_t>(kMaxJsonDepth)) {
      error_ = "the JSON nests deeper than " + std::to_string(kMaxJsonDepth) +
               " levels, more than vitrine reads";
      return false;
    }
    json* added = Add(std::move(container));
    if (added == nullptr) return false;
    open_.push_back(added);
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  json* root_;
  // The arrays and objects being filled, outermost first. Only the last may move (when its
  // own container grows), and it is closed before that can happen.
  std::vector<json*> open_;
  json* member_ = nullptr;
  size_t count_ = 0;
  std::string error_;
};

}  // namespace

Status ParseJson(std::string_view text, json* out) {
  json parsed;
  BoundedBuilder builder(&parsed);
  if (!json::sax_parse(text.begin(), text.end(), &builder)) {
    return Status::InvalidArgument(builder.Error());
  }
  *out = std::move(parsed);
  return Status::Ok();
}

}  // namespace host
