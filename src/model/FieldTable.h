#pragma once
// Each persisted class lists its fields once, in file order, as (element name, member) pairs; the
// writer and the reader both walk that one table, so the order and spelling of the elements cannot
// drift apart. The member's type is the value form: int and std::int64_t as integers, double with six
// decimals, bool as 0 or 1, std::string escaped. FlagAsInt marks a flag the files hold as an integer
// (read back as true when non-zero).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "model/ProcessXML.h"

namespace plovik {

template <class T>
struct FlagAsInt {
  bool T::*member;
};

template <class T>
struct Field {
  const char* name;
  std::variant<int T::*, std::int64_t T::*, double T::*, bool T::*, std::string T::*, FlagAsInt<T>> member;
};

// Writes one value line per field, in table order, into the element the caller opened.
template <class T>
void writeFields(ProcessXML& xml, const T& object, std::span<const Field<T>> fields) {
  for (const Field<T>& field : fields) {
    std::visit(
        [&](auto member) {
          using M = decltype(member);
          if constexpr (std::is_same_v<M, FlagAsInt<T>>)
            xml.SaveIntValue(field.name, object.*(member.member) ? 1 : 0);
          else if constexpr (std::is_same_v<M, int T::*> || std::is_same_v<M, std::int64_t T::*>)
            xml.SaveIntValue(field.name, object.*member);
          else if constexpr (std::is_same_v<M, double T::*>)
            xml.SaveDoubleValue(field.name, object.*member);
          else if constexpr (std::is_same_v<M, bool T::*>)
            xml.SaveBoolValue(field.name, object.*member);
          else
            xml.SaveStringValue(field.name, object.*member);
        },
        field.member);
  }
}

// Reads every field from the reader's active element; a missing child stores "", 0, 0.0 or false.
template <class T>
void readFields(const ProcessXML& xml, T& object, std::span<const Field<T>> fields) {
  for (const Field<T>& field : fields) {
    std::visit(
        [&](auto member) {
          using M = decltype(member);
          if constexpr (std::is_same_v<M, FlagAsInt<T>>) {
            object.*(member.member) = xml.IntValue(field.name) != 0;
          } else if constexpr (std::is_same_v<M, int T::*>) {
            // Values beyond 32 bits are clamped rather than wrapped.
            object.*member = static_cast<int>(std::clamp<std::int64_t>(
                xml.IntValue(field.name), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
          } else if constexpr (std::is_same_v<M, std::int64_t T::*>) {
            object.*member = xml.IntValue(field.name);
          } else if constexpr (std::is_same_v<M, double T::*>) {
            object.*member = xml.DoubleValue(field.name);
          } else if constexpr (std::is_same_v<M, bool T::*>) {
            object.*member = xml.BoolValue(field.name);
          } else {
            object.*member = xml.StringValue(field.name);
          }
        },
        field.member);
  }
}

}  // namespace plovik
