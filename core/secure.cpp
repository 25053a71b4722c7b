#include "secure.h"

#include <openssl/crypto.h>

namespace qelt {

void secureWipe(void *data, std::size_t size)
{
    if (data && size)
        OPENSSL_cleanse(data, size);
}

void secureWipe(QString &text)
{
    // A shared buffer (or static data) belongs to others too: detaching would only wipe a copy.
    if (!text.isEmpty() && text.isDetached())
        secureWipe(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text.clear();
}

void secureWipe(QByteArray &bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached())
        secureWipe(bytes.data(), std::size_t(bytes.size()));
    bytes.clear();
}

} // namespace qelt
