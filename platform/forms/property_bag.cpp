/*
 * Lists the stored names, sorted as the map keeps its keys, and finds a stored value unconverted,
 * or null when it is absent.
 */
#include "platform/forms/property_bag.h"

namespace forms {

std::vector<std::string> PropertyBag::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, value] : values_) out.push_back(name);
  return out;
}

const PropertyBag::Value* PropertyBag::Find(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace forms
