/*
 * Declares the two form models that QML binds to, one creating a token and one minting more of it.
 * Each property notifies through the same changed signal, so one edit makes the bound errors and
 * texts refresh together, which matters because fields affect each other: decimals change what the
 * supply and cap mean. Address, token and fee parameters are read from setup() on each call
 * instead of being copied here. The overrides supply the title, fee, readiness, summary and
 * message that the base form asks of a concrete form.
 */
#pragma once

#include "screens/assets/asset_form_model.h"

namespace qelt {

// Creates a token: name, symbol, short ID (following the name until edited), decimals,
// starting supply, an optional cap, description and logo link.
class CreateTokenModel : public qelt::AssetFormModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY changed)
    // Written by the short ID field only: from then on the name no longer sets it.
    Q_PROPERTY(QString shortId READ shortId WRITE setShortId NOTIFY changed)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals NOTIFY changed)
    Q_PROPERTY(QString supply READ supply WRITE setSupply NOTIFY changed)
    Q_PROPERTY(bool capped READ capped WRITE setCapped NOTIFY changed)
    Q_PROPERTY(QString cap READ cap WRITE setCap NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QString logo READ logo WRITE setLogo NOTIFY changed)

    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString symbolError READ symbolError NOTIFY changed)
    Q_PROPERTY(QString shortIdError READ shortIdError NOTIFY changed)
    Q_PROPERTY(QString supplyError READ supplyError NOTIFY changed)
    Q_PROPERTY(QString capError READ capError NOTIFY changed)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY changed)
    Q_PROPERTY(QString logoError READ logoError NOTIFY changed)
    Q_PROPERTY(QString decimalsText READ decimalsText NOTIFY changed)

public:
    using AssetFormModel::AssetFormModel;

    // The getters return the text exactly as typed. Trimming happens where a value is used, so
    // spaces do not vanish under the user's cursor.
    const QString &name() const { return m_name; }
    const QString &symbol() const { return m_symbol; }
    const QString &shortId() const { return m_shortId; }
    int decimals() const { return m_decimals; }
    const QString &supply() const { return m_supply; }
    bool capped() const { return m_capped; }
    const QString &cap() const { return m_cap; }
    const QString &description() const { return m_description; }
    const QString &logo() const { return m_logo; }
    void setName(const QString &text);
    void setSymbol(const QString &text) { assign(m_symbol, text); }
    void setShortId(const QString &text);
    void setDecimals(int decimals);
    void setSupply(const QString &text) { assign(m_supply, text); }
    // Turning the cap off leaves its text in place, so turning it on again brings the text back.
    // While it is off, capError() and capUnits() ignore that text.
    void setCapped(bool on) { assign(m_capped, on); }
    void setCap(const QString &text) { assign(m_cap, text); }
    void setDescription(const QString &text) { assign(m_description, text); }
    void setLogo(const QString &text) { assign(m_logo, text); }

    QString nameError() const;
    QString symbolError() const;
    QString shortIdError() const;
    QString supplyError() const;
    QString capError() const;
    QString descriptionError() const;
    QString logoError() const;
    QString decimalsText() const;

    // The starting supply in base units: 0 when blank, none when it does not parse.
    std::optional<BigInt> startingUnits() const;
    // The cap in base units while the switch is on and it parses; none otherwise.
    std::optional<BigInt> capUnits() const;
    // Joins the wallet address and the trimmed short ID without checking them, so it is a usable
    // ID only while shortIdError() is empty and the short ID is not blank.
    QString denom() const;

    QString title() const override { return QStringLiteral("New token"); }
    QString feeLabel() const override { return QStringLiteral("Token fee"); }
    // Creating charges the same parameter as minting, which is why note() can quote one price for
    // both.
    BigInt fee() const override { return setup().params.tokenMintFee; }
    QString note() const override;
    // Must hold before message() is used, since message() does no checks of its own.
    bool ready() const override;
    AssetSummary summary() const override;
    EncodedMsg message() const override;
    QString successText() const override;

private:
    QString m_name;
    QString m_symbol;
    QString m_shortId;
    // Set by the first setShortId() and never cleared. While false, each new name overwrites
    // m_shortId with its slug.
    bool m_shortIdEdited = false;
    // Kept within 0 to 18 by setDecimals(). At the default of 2, a supply of "1.5" is 150 base
    // units.
    int m_decimals = 2;
    // Held as text, not units, because a later change of m_decimals changes the amount it stands
    // for.
    QString m_supply;
    bool m_capped = false;
    QString m_cap;
    QString m_description;
    QString m_logo;
};

// Mints more of a token this wallet administers, to itself or to another wallet.
class MintTokensModel : public qelt::AssetFormModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(bool toOther READ toOther WRITE setToOther NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString recipientError READ recipientError NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString supplyNowText READ supplyNowText NOTIFY changed)
    Q_PROPERTY(QString maxSupplyText READ maxSupplyText NOTIFY changed)

public:
    using AssetFormModel::AssetFormModel;

    // The typed amount lives in entry(), which also supplies the number check in amountError(), so
    // this class keeps no amount of its own.
    const QString &amount() const { return entry().amount(); }
    bool toOther() const { return m_toOther; }
    void setAmount(const QString &text) { entry().setAmount(text); }
    void setToOther(bool on) { assign(m_toOther, on); }

    // Falls back to a default TokenInfo when the setup has no token, so callers need no empty
    // check. It returns a copy, so methods that read several fields take it once.
    TokenInfo token() const { return setup().token.value_or(TokenInfo()); }
    std::optional<BigInt> units() const;
    QString amountError() const;
    // Empty while minting to this wallet, whatever the recipient field holds.
    QString recipientError() const;
    QString symbol() const { return token().symbol; }
    QString supplyNowText() const;
    QString maxSupplyText() const;

    QString title() const override { return QStringLiteral("Mint ") + symbol(); }
    QString feeLabel() const override { return QStringLiteral("Mint fee"); }
    BigInt fee() const override { return setup().params.tokenMintFee; }
    QString note() const override;
    bool ready() const override;
    // An amount that does not parse counts as 0 here, so the "Supply after" row is meaningful only
    // while ready() holds.
    AssetSummary summary() const override;
    EncodedMsg message() const override;
    QString successText() const override;

private:
    // False sends the minted tokens to this wallet, which message() expresses as an empty
    // recipient.
    bool m_toOther = false;
};

} // namespace qelt
