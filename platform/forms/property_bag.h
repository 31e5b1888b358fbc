#pragma once
// The property bag in which a container keeps a user control's properties between design
// and run time. A property equal to its default is never stored: WriteProperty with a
// value equal to the default removes the key, and ReadProperty of a missing key gives the
// default. So a control that reads and writes every property with the same default stores
// only what differs from it.
//
//   backColor_ = bag.ReadProperty("BackColor", kDefBackColor);
//   bag.WriteProperty("BackColor", backColor_, kDefBackColor);
//   bag.WriteProperty("MouseIcon", MouseIcon(), nullptr);   // no default picture
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/forms/picture.h"
#include "platform/forms/stdfont.h"

namespace forms {

class PropertyBag {
 public:
  // Stored kinds: integers of any width (colours are OLE_COLOR values), doubles,
  // booleans, strings, fonts, pictures.
  using Value = std::variant<std::int64_t, double, bool, std::string, StdFont, Picture>;

  // T: any integer type, double/float, bool, std::string, StdFont or Picture. A stored
  // number is converted to the numeric type asked for; a stored value of another kind
  // reads as the default.
  template <class T>
  T ReadProperty(const std::string& name, const T& defaultValue) const {
    auto it = values_.find(name);
    if (it == values_.end()) return defaultValue;
    return Convert<T>(it->second, defaultValue);
  }
  std::string ReadProperty(const std::string& name, const char* defaultValue) const {
    return ReadProperty<std::string>(name, std::string(defaultValue));
  }

  template <class T>
  void WriteProperty(const std::string& name, const T& value, const std::type_identity_t<T>& defaultValue) {
    if (value == defaultValue) {
      values_.erase(name);
    } else {
      values_[name] = Store(value);
    }
  }

  bool Contains(const std::string& name) const { return values_.count(name) != 0; }
  std::vector<std::string> Names() const;  // sorted
  bool Empty() const { return values_.empty(); }
  const Value* Find(const std::string& name) const;
  friend bool operator==(const PropertyBag&, const PropertyBag&) = default;

 private:
  template <class T>
  static Value Store(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      return Value(v);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      return Value(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
      return Value(static_cast<double>(v));
    } else {
      return Value(v);
    }
  }

  template <class T>
  static T Convert(const Value& stored, const T& fallback) {
    if constexpr (std::is_arithmetic_v<T>) {
      if (auto* i = std::get_if<std::int64_t>(&stored)) return static_cast<T>(*i);
      if (auto* d = std::get_if<double>(&stored)) return static_cast<T>(*d);
      if (auto* b = std::get_if<bool>(&stored)) return static_cast<T>(*b ? 1 : 0);
      return fallback;
    } else {
      if (auto* v = std::get_if<T>(&stored)) return *v;
      return fallback;
    }
  }

  std::map<std::string, Value> values_;
};

}  // namespace forms
