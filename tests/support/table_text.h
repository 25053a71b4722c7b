#pragma once

// Short conversions for tables of cases, so that expected values can be written as plain
// text and failures print readably.

#include "core/json.h"
#include "core/tx.h"

#include <QString>

#include <optional>
#include <string>

namespace qelt::testing {

inline std::string s(const QString &text)
{
    return text.toStdString();
}

// "<none>" for none, so that tables can name both outcomes as text.
inline std::string opt(const std::optional<QString> &text)
{
    return text ? text->toStdString() : std::string("<none>");
}

// The encoded message's bytes in hex.
inline std::string hex(const EncodedMsg &msg)
{
    return msg.value.toHex().toStdString();
}

inline Json parse(const char *text)
{
    return Json::parse(text);
}

} // namespace qelt::testing
