/*
 * Declares the handler for two bank message types; its execute is also the step that the limited
 * variant in the identity module hands over to, once its own test of the same bytes has passed.
 */
#pragma once

#include "module_support.h"

namespace qelt::devnet {

// Transfers of coins (MsgSend, MsgMultiSend) and the balance queries.
class BankModule : public MessageModule {
public:
    static constexpr const char *msgSend = "/cosmos.bank.v1beta1.MsgSend";
    static constexpr const char *msgMultiSend = "/cosmos.bank.v1beta1.MsgMultiSend";

    BankModule();
    MsgCheck check(const QString &typeUrl, QByteArrayView value) const override;
    void execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const override;
    Json toJson(const QString &typeUrl, QByteArrayView value) const override;
    void registerRoutes(Routes &routes) const override;
};

} // namespace qelt::devnet
