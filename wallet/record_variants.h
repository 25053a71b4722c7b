#pragma once

#include "core/assets.h"
#include "core/history.h"
#include "core/identity.h"

#include <QVariantMap>

namespace qelt {

// JS-object forms of the records for QML: the same field names as the records, amounts
// as decimal texts of base units, enumerations by their names, absent values as null.
QVariantMap tokenInfoToVariant(const TokenInfo &token);
QVariantMap nftToVariant(const Nft &nft);
QVariantMap nftClassToVariant(const NftClass &nftClass);
QVariantMap txRecordToVariant(const TxRecord &record);
// The record back from its JS-object form; missing or malformed fields take the
// record's defaults.
TxRecord txRecordFromVariant(const QVariantMap &record);
QVariantMap identityInfoToVariant(const IdentityInfo &info);
QVariantMap identityParamsToVariant(const IdentityParams &params);
QVariantMap verifierToVariant(const Verifier &verifier);
QVariantMap identityDetailsToVariant(const IdentityDetails &details);

} // namespace qelt
