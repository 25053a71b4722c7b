/*
 * Backs three NFT forms: creating a collection, minting into one and sending a held NFT. QML
 * passes texts and switches in through the setters, the error properties judge them, and ready(),
 * summary(), message() and successText() turn them into a go-ahead, a summary, an encoded message
 * and a closing text. The collection, the NFT and the fees come from setup() of the shared base
 * class. The properties share one notify signal, changed(), so an edit to one field also refreshes
 * the errors and texts that depend on another.
 */
#pragma once

#include "screens/assets/asset_form_model.h"

namespace qelt {

// Creates an NFT collection: name, ID (following the name until edited), symbol,
// description, image link, the three fixed rules and an optional cap.
class CreateCollectionModel : public qelt::AssetFormModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    // Written by the ID field only: from then on the name no longer sets it.
    Q_PROPERTY(QString classId READ classId WRITE setClassId NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QString image READ image WRITE setImage NOTIFY changed)
    Q_PROPERTY(bool soulbound READ soulbound WRITE setSoulbound NOTIFY changed)
    Q_PROPERTY(bool editable READ editable WRITE setEditable NOTIFY changed)
    Q_PROPERTY(bool limited READ limited WRITE setLimited NOTIFY changed)
    Q_PROPERTY(QString cap READ cap WRITE setCap NOTIFY changed)

    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString classIdError READ classIdError NOTIFY changed)
    Q_PROPERTY(QString symbolError READ symbolError NOTIFY changed)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY changed)
    Q_PROPERTY(QString imageError READ imageError NOTIFY changed)
    Q_PROPERTY(QString capError READ capError NOTIFY changed)

public:
    using AssetFormModel::AssetFormModel;

    // The text getters return references into the model, not copies. A caller that holds on to one
    // sees the next edit through it, so copy the text where the old value matters.
    const QString &name() const { return m_name; }
    const QString &classId() const { return m_classId; }
    const QString &symbol() const { return m_symbol; }
    const QString &description() const { return m_description; }
    const QString &image() const { return m_image; }
    bool soulbound() const { return m_soulbound; }
    bool editable() const { return m_editable; }
    bool limited() const { return m_limited; }
    const QString &cap() const { return m_cap; }
    // Name and ID are tied together until the ID is edited, so these two setters need more than
    // the plain assign() that the others use.
    void setName(const QString &text);
    void setClassId(const QString &text);
    void setSymbol(const QString &text) { assign(m_symbol, text); }
    void setDescription(const QString &text) { assign(m_description, text); }
    void setImage(const QString &text) { assign(m_image, text); }
    void setSoulbound(bool on) { assign(m_soulbound, on); }
    void setEditable(bool on) { assign(m_editable, on); }
    // Changes the switch and leaves m_cap alone, so a typed cap is still there when the limit is
    // turned off and on again. capValue() is what ignores the text in the meantime.
    void setLimited(bool on) { assign(m_limited, on); }
    void setCap(const QString &text) { assign(m_cap, text); }

    QString nameError() const;
    QString classIdError() const;
    QString symbolError() const;
    QString descriptionError() const;
    QString imageError() const;
    QString capError() const;
    // The cap while limited and it is a whole number above 0; none otherwise.
    std::optional<BigInt> capValue() const;

    QString title() const override { return QStringLiteral("New NFT collection"); }
    QString feeLabel() const override { return QStringLiteral("Collection fee"); }
    // Read from the setup's parameters at the time of the call, so no second copy of the fee has
    // to be kept in step.
    BigInt fee() const override { return setup().params.classFee; }
    bool ready() const override;
    AssetSummary summary() const override;
    EncodedMsg message() const override;
    QString successText() const override;

private:
    QString m_name;
    QString m_classId;
    // False while the ID still follows the name. It has to be a flag of its own: comparing the two
    // texts could not tell an ID typed by hand from a derived one that happens to be the same.
    bool m_classIdEdited = false;
    QString m_symbol;
    QString m_description;
    QString m_image;
    // The rules start switched off, so an untouched form describes a collection that is not
    // soulbound, not editable and without a cap.
    bool m_soulbound = false;
    bool m_editable = false;
    bool m_limited = false;
    // Kept as text so that half-typed input can stay in the field. It becomes a number through
    // capValue(), and then just while m_limited is on.
    QString m_cap;
};

// Mints one NFT into a collection this wallet created, to itself or to another wallet.
class MintNftModel : public qelt::AssetFormModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString nftId READ nftId WRITE setNftId NOTIFY changed)
    Q_PROPERTY(QString image READ image WRITE setImage NOTIFY changed)
    Q_PROPERTY(QString details READ details WRITE setDetails NOTIFY changed)
    Q_PROPERTY(bool toOther READ toOther WRITE setToOther NOTIFY changed)
    Q_PROPERTY(QString nftIdError READ nftIdError NOTIFY changed)
    Q_PROPERTY(QString imageError READ imageError NOTIFY changed)
    Q_PROPERTY(QString detailsError READ detailsError NOTIFY changed)
    Q_PROPERTY(QString recipientError READ recipientError NOTIFY changed)
    Q_PROPERTY(QString collectionName READ collectionName NOTIFY changed)
    Q_PROPERTY(QString collectionLine READ collectionLine NOTIFY changed)
    Q_PROPERTY(QString nextNumber READ nextNumber NOTIFY changed)

public:
    using AssetFormModel::AssetFormModel;

    const QString &nftId() const { return m_nftId; }
    const QString &image() const { return m_image; }
    const QString &details() const { return m_details; }
    bool toOther() const { return m_toOther; }
    void setNftId(const QString &text) { assign(m_nftId, text); }
    void setImage(const QString &text) { assign(m_image, text); }
    void setDetails(const QString &text) { assign(m_details, text); }
    void setToOther(bool on) { assign(m_toOther, on); }

    // Falls back to a default NftClass when the setup carries no collection, so texts built from
    // it need no check of their own. It returns by value: take it once into a local when several
    // of its fields are needed.
    NftClass collection() const { return setup().nftClass.value_or(NftClass()); }
    QString nftIdError() const;
    QString imageError() const;
    QString detailsError() const;
    QString recipientError() const;
    QString collectionName() const { return collection().name; }
    // "{id} · {minted} minted", with " of {maxSupply}" under a cap.
    QString collectionLine() const;
    // The number the network gives an NFT minted without an ID.
    QString nextNumber() const;

    QString title() const override { return QStringLiteral("Mint NFT"); }
    QString feeLabel() const override { return QStringLiteral("Mint fee"); }
    BigInt fee() const override { return setup().params.nftMintFee; }
    bool ready() const override;
    AssetSummary summary() const override;
    EncodedMsg message() const override;
    QString successText() const override;

private:
    // May stay blank, in which case the network numbers the NFT and nextNumber() tells which
    // number that is.
    QString m_nftId;
    QString m_image;
    QString m_details;
    // Off means that the NFT goes to this wallet. The recipient's address is held by the base
    // class, which is why recipientError() has no recipient field beside it here.
    bool m_toOther = false;
};

// Sends a held NFT of a transferable collection to another wallet.
class SendNftModel : public qelt::AssetFormModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString recipientError READ recipientError NOTIFY changed)
    Q_PROPERTY(QString nftTitle READ nftTitle NOTIFY changed)
    Q_PROPERTY(QString collectionName READ collectionName NOTIFY changed)

public:
    using AssetFormModel::AssetFormModel;


    // Falls back to a default Nft when the setup carries none, so nftTitle() can read the id
    // without a check.
    Nft nft() const { return setup().nft.value_or(Nft()); }
    // The one input error of this form: the NFT is given by setup(), and the recipient is all
    // there is to type.
    QString recipientError() const;
    // "#{id}".
    QString nftTitle() const { return QStringLiteral("#") + nft().id; }
    // The collection's name, or its ID when the record is missing.
    QString collectionName() const;

    QString title() const override { return QStringLiteral("Send NFT"); }
    QString feeLabel() const override { return QStringLiteral("Asset fee"); }
    // Sending carries no asset fee, unlike creating and minting above, whatever the network's
    // parameters say.
    BigInt fee() const override { return 0; }
    QString note() const override;
    bool ready() const override;
    AssetSummary summary() const override;
    EncodedMsg message() const override;
    QString successText() const override;

private:
};

} // namespace qelt
