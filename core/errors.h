#pragma once

#include <QString>
#include <QByteArray>

#include <exception>
#include <optional>

namespace qelt {

// Base of every failure the wallet reports. Each carries the text a screen shows.
class QeltError : public std::exception {
public:
    explicit QeltError(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// Bad text from outside: a phrase, an address, a stamp, a code, a file, a protobuf message.
class FormatError : public QeltError { using QeltError::QeltError; };
// A value of another JSON type than expected where the record's reader does not
// default it (a number where text belongs, text where a number belongs).
class TypeError : public QeltError { using QeltError::QeltError; };
// An impossible state or an engine failure.
class StateError : public QeltError { using QeltError::QeltError; };
// Bad input given by the caller (the user, through a screen).
class ArgumentError : public QeltError { using QeltError::QeltError; };
// A value outside its allowed range.
class RangeError : public QeltError { using QeltError::QeltError; };
// A WalletConnect request that cannot be honoured.
class SignRequestException : public QeltError { using QeltError::QeltError; };
// No connection: refused, unreachable, name not resolved, TLS failure.
class TransportError : public QeltError { using QeltError::QeltError; };
// A request that got no complete reply in time.
class TimeoutError : public QeltError { using QeltError::QeltError; };

// What the node or a transaction reports; statusCode is the HTTP status when the
// failure came from a reply's status.
class ChainException : public QeltError {
public:
    explicit ChainException(QString message, std::optional<int> statusCode = std::nullopt)
        : QeltError(std::move(message)), m_statusCode(statusCode) {}
    std::optional<int> statusCode() const noexcept { return m_statusCode; }

private:
    std::optional<int> m_statusCode;
};

// A refusal that the node states in its reply: an error status with the node's own
// message, or a transaction turned away at broadcast with a non-zero code. Whatever was
// asked was not done; in particular a refused broadcast put nothing in a block.
class NodeRefusal : public ChainException { using ChainException::ChainException; };

// A reply of the node that the wallet cannot read: not JSON, not the shape its query has,
// too deep or too large, or holding values that cannot be (a negative amount). The node is
// up but says nothing usable, so whatever the wallet showed before stays.
class MalformedReply : public ChainException { using ChainException::ChainException; };

// A connection that was never made (refused, name not resolved) before any byte of the
// request left: the node received nothing.
class ConnectFailed : public TransportError { using TransportError::TransportError; };

// The failure's own text: a QeltError's message, what() of any other exception,
// "unknown error" for anything else. Screens word network failures with describeError,
// which falls back on this.
QString errorText(const std::exception &error);
QString errorText(std::exception_ptr error);

} // namespace qelt
