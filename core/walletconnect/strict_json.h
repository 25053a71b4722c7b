#pragma once

// JSON read as a strict reader would: the parser of the wire types merges an object's
// repeated key into one member, so whether a text repeats a key is asked separately.

#include <QByteArrayView>

namespace qelt {

// True when some object of the JSON text, at any depth, has the same key twice. Text that
// is not JSON gives false (its parse fails elsewhere).
bool hasDuplicateKeys(QByteArrayView text);

} // namespace qelt
