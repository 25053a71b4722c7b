#pragma once

#include "core/assets.h"
#include "core/bigint.h"
#include "elements/asset_picker_rows.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace qelt {

class Clipboard;
class WalletController;

// What differs between the forms that share an AmountEntry.
struct AmountEntryRules {
    // The parse error at `decimals` > 0 ("%1" is the decimals); also at 0 decimals
    // when `wholeNumbers` is empty.
    QString parseError = QStringLiteral("A number with up to %1 decimals");
    QString wholeNumbers = QStringLiteral("Whole numbers only");
    QString invalidAddress = QStringLiteral("Not a valid address (cosmos1…)");
    // The wallet's own address is refused with this text; "" lets it through.
    QString ownAddress;
    // The picker names who issued each token.
    bool pickerNamesIssuer = false;
    // The tokens the picker offers; all held ones without it.
    std::function<bool(const TokenInfo &)> pickable;
};

// The entry of an amount, its asset and the address it goes to, as the forms that move
// value share it (send, escrow, mint): the denomination with its token, the amount text
// and its number, the address text, the rules on both, the asset picker's rows, pasting
// and the max rule. The forms keep their own properties and read them from here; each
// change ends in `changed`.
class AmountEntry : public QObject {
    Q_OBJECT

public:
    using Rules = AmountEntryRules;

    explicit AmountEntry(Rules rules, QObject *parent = nullptr);

    // The controller to read balances, tokens and limits from; the clipboard to paste from.
    void attach(WalletController *controller, Clipboard *clipboard);
    WalletController *controller() const { return m_controller; }

    // The amount field's filter: the part of `text` that matches, from its start,
    // "^\d*\.?\d{0,decimals}" ("^\d*" with 0 decimals), at most maxAmountLength() long.
    static QString filterAmount(const QString &text, int decimals);
    static int maxAmountLength();
    // The parse error of an amount with `decimals` places under these rules.
    static QString parseErrorOf(int decimals, const Rules &rules = Rules());
    // The parse rule of an amount text alone: "" when it is blank or parses above 0.
    QString numberError(const QString &text, int decimals) const;

    const QString &denom() const { return m_denom; }
    const QString &amount() const { return m_amount; }
    const QString &recipient() const { return m_recipient; }
    void setDenom(const QString &denom);
    void setAmount(const QString &text);
    void setRecipient(const QString &text);
    // A fixed token for a form about one token (mint): no lookup through the controller.
    void setFixedToken(const std::optional<TokenInfo> &token);

    bool isToken() const;
    // The token of the denomination: the held one, else its known metadata with a balance
    // of 0, else an unknown token; none for the native coin.
    std::optional<TokenInfo> token() const;
    QString symbol() const;
    int decimals() const;
    // The trimmed amount text in base units; none when it does not parse.
    std::optional<BigInt> value() const;
    // The native balance formatted, "…" while unknown.
    QString nativeBalanceText() const;
    // "{balance} {symbol}" of the current asset.
    QString balanceText() const;
    // The asset's title: the token's name or "Qelt".
    QString assetTitle() const;
    // The identity's transfer limit, none when there is none or no identity yet.
    std::optional<BigInt> transferLimit() const;

    // Address rule on the trimmed text; "" when blank or valid.
    QString recipientError() const;
    // Amount rule, first match wins: parse, above 0, then for a token its balance and the
    // native fee, for the native coin the balance with the fee and the transfer limit.
    QString amountError() const;
    // The trimmed address is set and valid, the amount is above 0 and passes its rule.
    bool ready() const;

    // A typed edit of the amount field: keeps what the filter accepts for the current
    // decimals; `amountReplaced` puts a refused edit back.
    void editAmount(const QString &text);
    // Puts the clipboard's text, trimmed, into the address field when it holds text.
    void pasteRecipient();
    // Another denomination becomes current and clears the amount; the same one changes
    // nothing.
    void pickAsset(const QString &denom);
    // Fills the amount with what can be sent: a token's balance; the native balance less
    // the fee, at most the transfer limit, "0" when nothing is left.
    void max();

    // The picker's rows: {denom, symbol, title, subtitle, current}, the native coin first.
    QVariantList assetRows() const;
    RecordListModel *assetList() const { return m_picker.model(); }

Q_SIGNALS:
    void changed();
    // The amount or the address was set from outside its field: the field shows it.
    void amountReplaced();
    void recipientReplaced();

private:
    void updatePicker();
    QList<TokenInfo> heldTokens() const;

    Rules m_rules;
    QPointer<WalletController> m_controller;
    Clipboard *m_clipboard = nullptr;
    AssetPickerList m_picker{this};
    QString m_denom;
    QString m_amount;
    QString m_recipient;
    std::optional<TokenInfo> m_fixedToken;
};

} // namespace qelt
