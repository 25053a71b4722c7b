#pragma once

// How WalletConnect screens show an app and a request: pure functions, tested on their own.

#include "core/walletconnect/cosmos_sign.h"
#include "core/walletconnect/session_protocol.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace qelt {

// The host of an app's url; the url itself when it has none.
QString appHost(const QString &url);
// The first icon address that starts with "https://"; "" when there is none.
QString appIconUrl(const wc::AppMetadata &metadata);
// {name, host, icon}: the sheet header and the list of connected apps. An app without
// metadata is "Unknown app".
QVariantMap appHeader(const std::optional<wc::AppMetadata> &metadata);
// A row value as the request sheet shows it: an address longer than 19 characters as its
// first 12, "…" and last 6 in monospace; anything else whole. A value of several lines
// (a contract's JSON message) is a block: shown in monospace under its label.
QVariantMap requestRow(const QString &label, const QString &value);
// The messages of a summary as [{title, rows: [{label, value, mono}], details: [{depth,
// label, value}]}].
QVariantList summaryMessages(const TxSummary &summary);
// What the request sheet shows of a summary: title, messages, fee, memo, network, signing
// ("Amino JSON" for cosmos_signAmino, else "Direct"), dangers, cautions and data.
QVariantMap requestView(const TxSummary &summary, const QString &method);

// The QR code in a picture file (PNG, JPEG...), as text. FormatError "That picture could
// not be read." or "No QR code was found in that picture.".
QString decodeQrPicture(const QByteArray &fileBytes);

} // namespace qelt
