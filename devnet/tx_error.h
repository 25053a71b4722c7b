#pragma once

#include <QString>

#include <exception>

namespace qelt::devnet {

// A refusal of a transaction or a failure of one of its messages, as the node reports it
// in a transaction response: codespace, code and the raw log.
class TxError : public std::exception {
public:
    TxError(QString codespace, quint32 code, QString log)
        : m_codespace(std::move(codespace)), m_code(code), m_log(std::move(log)), m_what(m_log.toUtf8()) {}

    // An error of the "sdk" codespace: the detail followed by ": " and the code's
    // registered description ("insufficient funds", "unauthorized" ...).
    static TxError sdk(quint32 code, const QString &detail);

    const QString &codespace() const noexcept { return m_codespace; }
    quint32 code() const noexcept { return m_code; }
    const QString &log() const noexcept { return m_log; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_codespace;
    quint32 m_code;
    QString m_log;
    QByteArray m_what;
};

// Codes of the "sdk" codespace that the devnet reports.
namespace sdkcode {
inline constexpr quint32 txDecode = 2;
inline constexpr quint32 unauthorized = 4;
inline constexpr quint32 insufficientFunds = 5;
inline constexpr quint32 invalidAddress = 7;
inline constexpr quint32 invalidPubKey = 8;
inline constexpr quint32 unknownAddress = 9;
inline constexpr quint32 invalidCoins = 10;
inline constexpr quint32 insufficientFee = 13;
inline constexpr quint32 noSignatures = 15;
inline constexpr quint32 invalidRequest = 18;
inline constexpr quint32 txInMempoolCache = 19;
inline constexpr quint32 txTimeoutHeight = 30;
inline constexpr quint32 notFound = 38;
inline constexpr quint32 wrongSequence = 32;
} // namespace sdkcode

} // namespace qelt::devnet
