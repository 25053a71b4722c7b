/*
 * Answers the endpoint key from memory and passes other keys on to the wrapped store, which is
 * held by reference and must outlive this object.
 */
#include "app/endpoint_override_store.h"

namespace qelt {

namespace {
const QString kEndpointKey = QStringLiteral("qelt.endpoint");
}

EndpointOverrideStore::EndpointOverrideStore(SecureStore &store, QString endpoint)
    : m_store(store), m_endpoint(std::move(endpoint))
{
}

QCoro::Task<std::optional<QString>> EndpointOverrideStore::read(QString key)
{
    if (key == kEndpointKey)
        co_return m_endpoint;
    co_return co_await m_store.read(key);
}

QCoro::Task<> EndpointOverrideStore::write(QString key, QString value)
{
    if (key == kEndpointKey) {
        m_endpoint = value;
        co_return;
    }
    co_await m_store.write(key, value);
}

QCoro::Task<> EndpointOverrideStore::remove(QString key)
{
    // Nothing is erased: the override stays in force and the stored endpoint is left untouched.
    if (key == kEndpointKey)
        co_return;
    co_await m_store.remove(key);
}

} // namespace qelt
