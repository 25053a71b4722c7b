#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace qelt {

// Wire JSON: keeps member order and exact integers.
using Json = nlohmann::ordered_json;

inline std::string toStd(const QString &s) { return s.toStdString(); }
inline QString fromStd(const std::string &s) { return QString::fromStdString(s); }

// Compact JSON text (no whitespace, members in insertion order).
inline QByteArray compactJson(const Json &j) { return QByteArray::fromStdString(j.dump()); }

// The member `key` of an object as text: strings as they are, numbers in decimal,
// anything else (absent, null, objects, lists, booleans) as `fallback`.
QString jsonText(const Json &obj, const char *key, const QString &fallback = {});

} // namespace qelt
