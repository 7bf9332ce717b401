// The six-axis drive's object table entered into an object dictionary: each entry in the type the
// table gives its object, so a variable of another size or sign does not compile, and at the index
// and sub-index of one axis.
#pragma once

#include <functional>
#include <utility>

#include "cia402/object_table.h"
#include "sim/model/devices/object_dictionary.h"

namespace zsim {

class TableEntries {
 public:
  // axis 1-6: where the per-axis objects go; objects that exist once ignore it.
  TableEntries(ObjectDictionary& dictionary, int axis) : dictionary_(dictionary), axis_(axis) {}

  template <const cia402::ObjectDescription& object>
  void Variable(cia402::ValueOf<object>* variable,
                std::function<bool(cia402::ValueOf<object>)> check = {}) {
    dictionary_.AddVariable(Index(object), Sub(object), variable, Access::kReadWrite,
                            std::move(check));
  }

  template <const cia402::ObjectDescription& object>
  void Computed(std::function<cia402::ValueOf<object>()> get) {
    dictionary_.AddComputed(Index(object), Sub(object), std::move(get));
  }

  template <const cia402::ObjectDescription& object>
  void Action(std::function<cia402::ValueOf<object>()> get,
              std::function<uint32_t(cia402::ValueOf<object>)> set) {
    dictionary_.AddAction(Index(object), Sub(object), std::move(get), std::move(set));
  }

  // Sub-index 0 of a record or of an array of per-axis entries.
  void EntryCount(const cia402::ObjectDescription& last_entry) {
    dictionary_.AddEntryCount(Index(last_entry), last_entry.last_sub);
  }

 private:
  uint16_t Index(const cia402::ObjectDescription& object) const {
    return object.PerAxis() ? cia402::AxisObject(object.index, axis_) : object.index;
  }
  // An array of per-axis entries holds axis n at sub-index n.
  uint8_t Sub(const cia402::ObjectDescription& object) const {
    return object.sub == object.last_sub ? object.sub : static_cast<uint8_t>(axis_);
  }

  ObjectDictionary& dictionary_;
  int axis_;
};

}  // namespace zsim
