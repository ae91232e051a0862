#pragma once
// Each persisted class lists its fields once, in file order, as (element name, member) pairs; the
// writer and the reader both walk that one table, so the order and spelling of the elements cannot
// drift apart. The member's type is the value form: int and std::int64_t as integers, double with six
// decimals, bool as 0 or 1, std::string escaped; a Relaxed number or flag is written and read as its
// value. FlagAsInt marks a flag the files hold as an integer (read back as true when non-zero).
//
// Every number also carries the range its control can set, and a value read from a file is clamped
// into it: a hand-edited or damaged file can then never hand the engine a value the panels could not
// have made (sums that overflow, sizes that exhaust memory). everyNumberBounded checks at compile
// time that a table gives each number its range.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "model/xml/ProcessXML.h"
#include "model/Relaxed.h"

namespace plovik {

template <class T>
struct FlagAsInt {
  Relaxed<bool> T::*member;
};

// The closed interval of values a control can set. A default Range bounds nothing (flags, strings).
struct Range {
  double min = 0, max = 0;
  bool bounded = false;
  constexpr Range() = default;
  constexpr Range(double low, double high) : min(low), max(high), bounded(true) {}
};

template <class T>
struct Field {
  const char* name;
  std::variant<int T::*, std::int64_t T::*, double T::*, bool T::*, std::string T::*, Relaxed<int> T::*,
               Relaxed<double> T::*, Relaxed<bool> T::*, FlagAsInt<T>>
      member;
  Range range{};
};

// The value type a member pointer of a field designates: V for both V T::* and Relaxed<V> T::*.
template <class M>
struct FieldValue;
template <class T, class V>
struct FieldValue<V T::*> {
  using type = V;
};
template <class T, class V>
struct FieldValue<Relaxed<V> T::*> {
  using type = V;
};
template <class M>
using FieldValueOf = typename FieldValue<M>::type;

// A 64-bit value read from a file, clamped rather than wrapped into an int.
inline int clampToInt(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A value clamped into range (unchanged when the range bounds nothing).
inline std::int64_t clampToRange(std::int64_t value, Range range) {
  if (!range.bounded) return value;
  return std::clamp(value, static_cast<std::int64_t>(range.min), static_cast<std::int64_t>(range.max));
}
inline double clampToRange(double value, Range range) {
  return range.bounded ? std::clamp(value, range.min, range.max) : value;
}

// Whether every int, 64-bit and double field of the table has its range, within what its type holds.
template <class T, std::size_t N>
consteval bool everyNumberBounded(const Field<T> (&fields)[N]) {
  for (const Field<T>& field : fields) {
    const bool isInt = std::holds_alternative<int T::*>(field.member) ||
                       std::holds_alternative<Relaxed<int> T::*>(field.member);
    const bool isNumber = isInt || std::holds_alternative<std::int64_t T::*>(field.member) ||
                          std::holds_alternative<double T::*>(field.member) ||
                          std::holds_alternative<Relaxed<double> T::*>(field.member);
    if (!isNumber) continue;
    if (!field.range.bounded || field.range.min > field.range.max) return false;
    if (isInt && (field.range.min < std::numeric_limits<int>::min() ||
                  field.range.max > std::numeric_limits<int>::max()))
      return false;
  }
  return true;
}

// An integer field's value as its reader stores it: clamped into the field's range.
template <class T>
int readIntField(const ProcessXML& xml, const Field<T>& field) {
  return clampToInt(clampToRange(xml.IntValue(field.name), field.range));
}

// The entry of fields that holds member. Used in constant expressions to build a second table from
// the names of a first, so a name is spelled once; a member the table lacks fails to compile there.
template <class T, class M>
constexpr Field<T> fieldOf(std::span<const Field<T>> fields, M T::*member) {
  for (const Field<T>& field : fields) {
    const auto* held = std::get_if<M T::*>(&field.member);
    if (held != nullptr && *held == member) return field;
  }
  throw std::logic_error("member not in the field table");
}

// Writes one value line per field, in table order, into the element the caller opened.
template <class T>
void writeFields(ProcessXML& xml, const T& object, std::span<const Field<T>> fields) {
  for (const Field<T>& field : fields) {
    std::visit(
        [&](auto member) {
          using M = decltype(member);
          if constexpr (std::is_same_v<M, FlagAsInt<T>>)
            xml.SaveIntValue(field.name, object.*(member.member) ? 1 : 0);
          else if constexpr (std::is_same_v<FieldValueOf<M>, int> ||
                             std::is_same_v<FieldValueOf<M>, std::int64_t>)
            xml.SaveIntValue(field.name, object.*member);
          else if constexpr (std::is_same_v<FieldValueOf<M>, double>)
            xml.SaveDoubleValue(field.name, object.*member);
          else if constexpr (std::is_same_v<FieldValueOf<M>, bool>)
            xml.SaveBoolValue(field.name, object.*member);
          else
            xml.SaveStringValue(field.name, object.*member);
        },
        field.member);
  }
}

// Reads every field from the reader's active element; a missing child stores "", 0, 0.0 or false, and
// every number is clamped into its field's range (so a missing number stores the range's nearest value
// to 0).
template <class T>
void readFields(const ProcessXML& xml, T& object, std::span<const Field<T>> fields) {
  for (const Field<T>& field : fields) {
    std::visit(
        [&](auto member) {
          using M = decltype(member);
          if constexpr (std::is_same_v<M, FlagAsInt<T>>) {
            object.*(member.member) = xml.IntValue(field.name) != 0;
          } else if constexpr (std::is_same_v<FieldValueOf<M>, int>) {
            object.*member = readIntField(xml, field);
          } else if constexpr (std::is_same_v<FieldValueOf<M>, std::int64_t>) {
            object.*member = clampToRange(xml.IntValue(field.name), field.range);
          } else if constexpr (std::is_same_v<FieldValueOf<M>, double>) {
            object.*member = clampToRange(xml.DoubleValue(field.name), field.range);
          } else if constexpr (std::is_same_v<FieldValueOf<M>, bool>) {
            object.*member = xml.BoolValue(field.name);
          } else {
            object.*member = xml.StringValue(field.name);
          }
        },
        field.member);
  }
}

}  // namespace plovik
