#pragma once

#include "bigint.h"
#include "json.h"

#include <QString>

#include <optional>

// Readers for the members of JSON objects that come from outside (node replies,
// stored records). None of them lets a nlohmann exception escape: a member of an
// unexpected type is either read as its default or reported as a FormatError, as
// each function says.
namespace qelt::jsonfields {

// The member, or nullptr when `obj` is not an object, the member is absent or null.
const Json *member(const Json &obj, const char *key);
// The member, or a null value when `obj` is not an object or lacks it: for walking down
// nested objects without a check at every step.
const Json &at(const Json &obj, const char *key);

// A text member: "" when absent or null; FormatError when it holds anything but a string.
QString text(const Json &obj, const char *key);

// A non-negative integer given as a JSON number or as a text of decimal digits (read by
// parseDecimal); none when absent or unreadable (negative, fractional, other types, other text).
std::optional<BigInt> optionalInteger(const Json *value);
// The same for a member; 0 when absent or unreadable.
BigInt integer(const Json &obj, const char *key);

// The "amount" of a coin object member, read as `integer`; 0 when the member is not an object.
BigInt coinAmount(const Json &obj, const char *key);

// True only when the member is the JSON boolean true.
bool flag(const Json &obj, const char *key);

// A nested object: an empty object when absent or null; FormatError for other types.
const Json &object(const Json &obj, const char *key);

// A nested list: an empty list when absent or null; FormatError for other types.
const Json &list(const Json &obj, const char *key);

// FormatError when the value is not an object (used for list elements).
const Json &requireObject(const Json &value, const char *what);

} // namespace qelt::jsonfields
