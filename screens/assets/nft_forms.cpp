/*
 * Holds the rules and wording of three forms: creating a collection, minting an NFT and sending
 * one. The models keep the text as typed, and their error methods return an empty string when
 * there is nothing to report. ready() combines those errors with the required fields. summary(),
 * message() and successText() read the same fields again, so they describe a valid request only
 * while ready() is true. The wallet address, limits and records come from setup().
 */
#include "screens/assets/nft_forms.h"

#include "core/amounts.h"
#include "core/format.h"

#include <QRegularExpression>

#include <limits>

namespace qelt {

namespace {

// Turns "no error" into the empty string that the ready() methods test for.
QString text(const std::optional<QString> &error)
{
    return error.value_or(QString());
}

} // namespace

// ---- create a collection --------------------------------------------------------------

void CreateCollectionModel::setName(const QString &text)
{
    if (text == m_name)
        return;
    m_name = text;
    // The ID follows the name only until the user edits it; after that, a change of name leaves it
    // alone.
    if (!m_classIdEdited)
        m_classId = slugify(text);
    Q_EMIT changed();
}

void CreateCollectionModel::setClassId(const QString &text)
{
    // Set even when the text is the same or empty, so clearing the ID doesn't make it follow the
    // name again.
    m_classIdEdited = true;
    assign(m_classId, text);
}

QString CreateCollectionModel::nameError() const
{
    return text(AssetRules::nameError(m_name));
}

QString CreateCollectionModel::classIdError() const
{
    const QString id = m_classId.trimmed();
    // The ID is compared trimmed because message() sends it trimmed; otherwise a trailing space
    // would get a duplicate past this check.
    if (setup().ownClassIds.contains(id))
        return QStringLiteral("You already have a collection with this ID");
    return text(AssetRules::classIdError(id));
}

QString CreateCollectionModel::symbolError() const
{
    return text(AssetRules::symbolError(m_symbol.trimmed()));
}

QString CreateCollectionModel::descriptionError() const
{
    // The untrimmed text is measured, while message() sends it trimmed. Trimming can only shorten
    // it, so text within the limit stays within it.
    return text(AssetRules::lengthError(m_description, setup().params.maxDescriptionLen));
}

QString CreateCollectionModel::imageError() const
{
    return text(AssetRules::lengthError(m_image, setup().params.maxUriLen));
}

QString CreateCollectionModel::capError() const
{
    const QString trimmed = m_cap.trimmed();
    // An empty field is no error, so a form just switched to limited shows no complaint; ready()
    // still holds it back. With the limit off, leftover text is ignored.
    if (!m_limited || trimmed.isEmpty())
        return QString();
    // The pattern runs before any conversion, so text such as "-5", "1.5" or "12a" never reaches
    // BigInt. "0" passes the pattern and is stopped by the comparison. The largest cap accepted is
    // 18446744073709551615; one more is "Too large".
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(trimmed).hasMatch() || BigInt(trimmed.toStdString()) <= 0)
        return QStringLiteral("Enter a whole number above 0");
    // The cap travels as a 64-bit number.
    if (BigInt(trimmed.toStdString()) > BigInt(std::numeric_limits<quint64>::max()))
        return QStringLiteral("Too large");
    return QString();
}

std::optional<BigInt> CreateCollectionModel::capValue() const
{
    // No value covers three cases: no limit, an empty field and an invalid one. Callers that must
    // tell them apart also need m_limited, as ready() does.
    if (!m_limited || m_cap.trimmed().isEmpty() || !capError().isEmpty())
        return std::nullopt;
    return BigInt(m_cap.trimmed().toStdString());
}

bool CreateCollectionModel::ready() const
{
    // Name and ID are required, and so is a cap once the limit is on. Symbol, description and
    // image count only through their errors. A limited form with an empty cap has no capError(),
    // so capValue() is what blocks it.
    return !m_name.trimmed().isEmpty() && nameError().isEmpty() && !m_classId.trimmed().isEmpty()
        && classIdError().isEmpty() && symbolError().isEmpty() && descriptionError().isEmpty()
        && imageError().isEmpty() && (!m_limited || capValue());
}

AssetSummary CreateCollectionModel::summary() const
{
    AssetSummary s{m_name.trimmed(), {{QStringLiteral("Collection ID"), m_classId.trimmed()}}};
    if (!m_symbol.trimmed().isEmpty())
        s.rows.append({QStringLiteral("Symbol"), m_symbol.trimmed()});
    s.rows.append({QStringLiteral("Transferable"), m_soulbound ? QStringLiteral("No (soulbound)") : QStringLiteral("Yes")});
    s.rows.append({QStringLiteral("Editable NFTs"), m_editable ? QStringLiteral("Yes") : QStringLiteral("No")});
    s.rows.append({QStringLiteral("Max supply"), m_limited ? m_cap.trimmed() : QStringLiteral("No limit")});
    return s;
}

EncodedMsg CreateCollectionModel::message() const
{
    CreateClassFields f;
    f.creator = setup().address;
    f.id = m_classId.trimmed();
    f.name = m_name.trimmed();
    f.symbol = m_symbol.trimmed();
    f.description = m_description.trimmed();
    f.uri = m_image.trimmed();
    f.soulbound = m_soulbound;
    f.mutableNfts = m_editable;
    // Call only when ready() is true: an empty or invalid cap also yields no value and would look
    // the same as having no limit.
    f.maxSupply = capValue();
    f.fee = fee();
    return msgCreateClass(f);
}

QString CreateCollectionModel::successText() const
{
    return QStringLiteral("Collection \"%1\" created. You can mint into it now.").arg(m_name.trimmed());
}

// ---- mint an NFT ----------------------------------------------------------------------

QString MintNftModel::nftIdError() const
{
    return text(AssetRules::nftIdError(m_nftId.trimmed()));
}

QString MintNftModel::imageError() const
{
    return text(AssetRules::lengthError(m_image, setup().params.maxUriLen));
}

QString MintNftModel::detailsError() const
{
    // Malformed JSON is reported before excess length, so only one message shows at a time.
    if (const std::optional<QString> error = AssetRules::jsonError(m_details))
        return *error;
    return text(AssetRules::lengthError(m_details, setup().params.maxDataLen));
}

QString MintNftModel::recipientError() const
{
    // While the NFT goes to this wallet, text left in the recipient field is neither checked nor
    // able to block ready().
    return m_toOther ? addressError(recipient().trimmed()) : QString();
}

QString MintNftModel::collectionLine() const
{
    const NftClass c = collection();
    // With 12 minted in "cats" and a cap of 100 this reads "cats · 12 minted of 100"; a maxSupply
    // of 0 means no cap and drops the last part.
    QString line = QStringLiteral("%1 · %2 minted").arg(c.id, toDecimal(c.minted));
    if (c.maxSupply > 0)
        line += QStringLiteral(" of ") + toDecimal(c.maxSupply);
    return line;
}

QString MintNftModel::nextNumber() const
{
    // 41 minted gives "42". This is only text for display: message() sends the ID as typed, even
    // if empty.
    return toDecimal(collection().minted + 1);
}

bool MintNftModel::ready() const
{
    const QString to = recipient().trimmed();
    // A blank recipient is tested for separately, so it blocks the form whatever recipientError()
    // returns for it.
    return nftIdError().isEmpty() && imageError().isEmpty() && detailsError().isEmpty()
        && (!m_toOther || (!to.isEmpty() && recipientError().isEmpty()));
}

AssetSummary MintNftModel::summary() const
{
    const QString id = m_nftId.trimmed();
    AssetSummary s{collection().name,
                   {{QStringLiteral("Collection"), collection().id},
                    {QStringLiteral("NFT ID"), id.isEmpty() ? QStringLiteral("Next number") : id},
                    {QStringLiteral("Goes to"),
                     m_toOther ? shortAddress(recipient().trimmed(), 12, 6) : QStringLiteral("This wallet")}}};
    if (!m_image.trimmed().isEmpty())
        s.rows.append({QStringLiteral("Image"), shortAddress(m_image.trimmed(), 18, 6)});
    return s;
}

EncodedMsg MintNftModel::message() const
{
    MintNftFields f;
    f.minter = setup().address;
    f.classId = collection().id;
    f.id = m_nftId.trimmed();
    // An empty recipient stands for this wallet, as in summary(), so an address typed before
    // switching back is not sent.
    f.recipient = m_toOther ? recipient().trimmed() : QString();
    f.uri = m_image.trimmed();
    f.data = m_details.trimmed();
    f.fee = fee();
    return msgMintNft(f);
}

QString MintNftModel::successText() const
{
    const QString id = m_nftId.trimmed();
    // Passing both texts to one arg() call substitutes them in a single pass, so a "%1" or "%2"
    // inside a collection name stays as it is.
    return QStringLiteral("Minted %1 in %2.")
        .arg(id.isEmpty() ? QStringLiteral("a new NFT") : QStringLiteral("#") + id, collection().name);
}

// ---- send an NFT ----------------------------------------------------------------------

QString SendNftModel::recipientError() const
{
    const QString to = recipient().trimmed();
    if (const QString error = addressError(to); !error.isEmpty())
        return error;
    // Without the empty check, a blank recipient would equal a blank setup address and be reported
    // as this wallet.
    if (!to.isEmpty() && to == setup().address)
        return QStringLiteral("That is this wallet");
    return QString();
}

QString SendNftModel::collectionName() const
{
    // The collection record is optional here, so the class ID stands in for the name in the
    // summary and success text.
    return setup().nftClass ? setup().nftClass->name : nft().classId;
}

QString SendNftModel::note() const
{
    return QStringLiteral("Sending an NFT costs only the 0.25 Qelt network fee. Once sent, it belongs to the "
                          "recipient.");
}

bool SendNftModel::ready() const
{
    return !recipient().trimmed().isEmpty() && recipientError().isEmpty();
}

AssetSummary SendNftModel::summary() const
{
    return {nftTitle(),
            {{QStringLiteral("Collection"), collectionName()},
             {QStringLiteral("To"), shortAddress(recipient().trimmed(), 12, 6)}}};
}

EncodedMsg SendNftModel::message() const
{
    // The fields are filled by position: sender, class ID, NFT ID, recipient. All four are text,
    // so the compiler would not notice two of them swapped.
    return msgSendNft({setup().address, nft().classId, nft().id, recipient().trimmed()});
}

QString SendNftModel::successText() const
{
    return QStringLiteral("Sent %1 %2.").arg(collectionName(), nftTitle());
}

} // namespace qelt
