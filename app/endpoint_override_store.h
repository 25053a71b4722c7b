#pragma once

#include "platform/secure_store.h"

namespace qelt {

// Serves the node endpoint given on the command line in place of the stored one, for
// this run only: reads of "qelt.endpoint" give it, and a change of endpoint during the
// run replaces it in memory instead of the store. Every other key goes to the store.
class EndpointOverrideStore : public SecureStore {
public:
    EndpointOverrideStore(SecureStore &store, QString endpoint);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    SecureStore &m_store;
    QString m_endpoint;
};

} // namespace qelt
