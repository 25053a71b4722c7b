/*
 * Turns a numeric code of the "sdk" codespace into a ready-to-throw error whose log ends with the
 * fixed text for that code.
 */
#include "tx_error.h"

namespace qelt::devnet {

namespace {

QString description(quint32 code)
{
    switch (code) {
    case sdkcode::txDecode: return QStringLiteral("tx parse error");
    case sdkcode::txInMempoolCache: return QStringLiteral("tx already in mempool");
    case sdkcode::txTimeoutHeight: return QStringLiteral("tx timeout height");
    case sdkcode::unauthorized: return QStringLiteral("unauthorized");
    case sdkcode::insufficientFunds: return QStringLiteral("insufficient funds");
    case sdkcode::invalidAddress: return QStringLiteral("invalid address");
    case sdkcode::invalidPubKey: return QStringLiteral("invalid pubkey");
    case sdkcode::unknownAddress: return QStringLiteral("unknown address");
    case sdkcode::invalidCoins: return QStringLiteral("invalid coins");
    case sdkcode::insufficientFee: return QStringLiteral("insufficient fee");
    case sdkcode::noSignatures: return QStringLiteral("no signatures supplied");
    case sdkcode::invalidRequest: return QStringLiteral("invalid request");
    case sdkcode::notFound: return QStringLiteral("not found");
    case sdkcode::wrongSequence: return QStringLiteral("incorrect account sequence");
    // The switch is over a plain integer, so the compiler does not warn about a constant added to
    // sdkcode without a case here; its log would just end in "error".
    default: return QStringLiteral("error");
    }
}

} // namespace

TxError TxError::sdk(quint32 code, const QString &detail)
{
    const QString desc = description(code);
    // With an empty detail the log is the description alone, without a leading colon: code 5 gives
    // "insufficient funds", and with detail "fee" it gives "fee: insufficient funds".
    return TxError(QStringLiteral("sdk"), code, detail.isEmpty() ? desc : detail + QStringLiteral(": ") + desc);
}

} // namespace qelt::devnet
