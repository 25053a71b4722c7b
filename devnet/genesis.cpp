/*
 * Builds the starting state of a devnet, either from JSON or from four built-in phrases whose
 * addresses are derived on demand. Reading works member by member and ends in a FormatError at the
 * first bad one, so a caller gets a complete Genesis or none. Writing uses the member names that
 * reading expects. The demo network picks its roles by position in the list of demo accounts, so
 * the order of that table and the indexes used later must change together.
 */
#include "genesis.h"

#include "modules/assets.h"
#include "modules/attest.h"
#include "modules/identity.h"

#include "core/bech32.h"
#include "core/errors.h"
#include "core/keys.h"

namespace qelt::devnet {

namespace {

// Published phrases of the demo network (valid 24-word BIP-39 phrases). Anyone can
// spend from these accounts: they exist for local development and demos only.
constexpr const char *kDemoPhrase =
    "thing donkey disease brick rescue amateur fall blame train someone tower hidden "
    "elegant civil wool sound route roast boat second hospital patch hand check";
constexpr const char *kIdentityAuthorityPhrase =
    "begin depart human party lend news again aisle short wealth teach note "
    "siege siege conduct army wise hotel mind nephew thing dad later nature";
constexpr const char *kEscrowArbiterPhrase =
    "term empower oak sister strike dry vendor panda ice celery web robot "
    "cool deputy cluster club knife adapt lucky immune salt decide review bonus";
// Holds the verified identity level at start, so that pages can be signed at once.
constexpr const char *kVerifiedSignerPhrase =
    "trouble swift angle october isolate expire ability riot grab cricket uncle weasel "
    "fee bring body damage move web pistol air grace culture render crowd";

Coins qelm(quint64 amount)
{
    return Coins{{QStringLiteral("qelm"), BigInt(amount)}};
}

// A missing member and an explicit null are treated alike: an error when required, otherwise an
// empty string, which toJson leaves out again.
QString addressMember(const Json &json, const char *key, bool required)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        if (required)
            throw FormatError(QStringLiteral("genesis: \"%1\" is missing").arg(QLatin1String(key)));
        return QString();
    }
    if (!it->is_string() || !isValidAddress(fromStd(it->get<std::string>())))
        throw FormatError(QStringLiteral("genesis: \"%1\" is not a cosmos1 address").arg(QLatin1String(key)));
    // Trimming keeps surrounding spaces out of the stored address, so the duplicate check in
    // fromJson compares bare text.
    return fromStd(it->get<std::string>()).trimmed();
}

// Missing or null balances give an empty set, so an account may start with nothing. The where text
// only labels errors.
Coins balancesMember(const Json &account, const QString &where)
{
    Coins out;
    const auto it = account.find("balances");
    if (it == account.end() || it->is_null())
        return out;
    if (!it->is_array())
        throw FormatError(QStringLiteral("genesis: %1: \"balances\" is not a list").arg(where));
    for (const Json &coin : *it) {
        if (!coin.is_object() || !coin.contains("denom") || !coin["denom"].is_string())
            throw FormatError(QStringLiteral("genesis: %1: a balance has no \"denom\"").arg(where));
        const QString denom = fromStd(coin["denom"].get<std::string>());
        if (!isValidDenom(denom))
            throw FormatError(QStringLiteral("genesis: %1: invalid denomination \"%2\"").arg(where, denom));
        // Stays empty unless one of the two accepted forms fits. A parsed 5 is an unsigned number
        // and passes, while -5 and 1.5 are not and get refused below. A bare number too large for
        // 64 bits parses as floating point and is refused too, so large amounts have to be given
        // as text.
        std::optional<BigInt> amount;
        if (coin.contains("amount") && coin["amount"].is_string())
            amount = parseDecimal(fromStd(coin["amount"].get<std::string>()));
        else if (coin.contains("amount") && coin["amount"].is_number_unsigned())
            amount = BigInt(coin["amount"].get<std::uint64_t>());
        if (!amount)
            throw FormatError(QStringLiteral("genesis: %1: the amount of %2 is not a whole number").arg(where, denom));
        if (out.count(denom))
            throw FormatError(QStringLiteral("genesis: %1: %2 is listed twice").arg(where, denom));
        // A zero amount is valid input but leaves no entry, so the result holds only denominations
        // the account really has.
        if (!amount->is_zero())
            out[denom] = *amount;
    }
    return out;
}

} // namespace

// Absent members keep the defaults of Genesis: an empty object gives the default chain id, no
// accounts, no roles and no module parameters. Unknown members are ignored.
Genesis Genesis::fromJson(const Json &json)
{
    if (!json.is_object())
        throw FormatError(QStringLiteral("genesis: not a JSON object"));
    Genesis g;
    if (json.contains("chain_id")) {
        if (!json["chain_id"].is_string() || json["chain_id"].get<std::string>().empty())
            throw FormatError(QStringLiteral("genesis: \"chain_id\" must be a non-empty text"));
        g.chainId = fromStd(json["chain_id"].get<std::string>());
    }
    if (json.contains("accounts")) {
        const Json &accounts = json["accounts"];
        if (!accounts.is_array())
            throw FormatError(QStringLiteral("genesis: \"accounts\" is not a list"));
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            // Counts from 0, like the account numbers, so the third entry is reported as "account
            // 2".
            const QString where = QStringLiteral("account %1").arg(i);
            if (!accounts[i].is_object())
                throw FormatError(QStringLiteral("genesis: %1 is not an object").arg(where));
            GenesisAccount a;
            a.address = addressMember(accounts[i], "address", true);
            // Compares with the accounts accepted so far, which makes reading quadratic in their
            // number. Two entries for one address are refused rather than merged.
            for (const GenesisAccount &seen : g.accounts) {
                if (seen.address == a.address)
                    throw FormatError(QStringLiteral("genesis: %1 is listed twice").arg(a.address));
            }
            a.balances = balancesMember(accounts[i], where);
            g.accounts.append(std::move(a));
        }
    }
    // Both roles are optional, and neither address has to appear among the accounts.
    g.identityAuthority = addressMember(json, "identity_authority", false);
    g.escrowArbiter = addressMember(json, "escrow_arbiter", false);
    // Only the outer shape is checked here; the contents are passed on unread. A null keeps the
    // empty object.
    if (json.contains("modules") && !json["modules"].is_null()) {
        if (!json["modules"].is_object())
            throw FormatError(QStringLiteral("genesis: \"modules\" is not an object"));
        g.modules = json["modules"];
    }
    return g;
}

Json Genesis::toJson() const
{
    Json accountsJson = Json::array();
    for (const GenesisAccount &a : accounts)
        accountsJson.push_back(Json{{"address", toStd(a.address)}, {"balances", coinsJson(a.balances)}});
    Json j = {{"chain_id", toStd(chainId)}, {"accounts", std::move(accountsJson)}};
    // An unset role is left out instead of written as empty text, because fromJson reads a missing
    // member back as an empty role.
    if (!identityAuthority.isEmpty())
        j["identity_authority"] = toStd(identityAuthority);
    if (!escrowArbiter.isEmpty())
        j["escrow_arbiter"] = toStd(escrowArbiter);
    j["modules"] = modules;
    return j;
}

// Row order matters: demo() takes 0 as the demo account, 1 as the authority, 2 as the arbiter and
// 3 as the signer, and account numbers follow it too. Add new rows at the end.
QList<DemoAccount> demoAccounts()
{
    const struct {
        const char *role;
        const char *phrase;
        quint64 qelm;
    } table[] = {
        {"demo account", kDemoPhrase, 1'000'000'000},
        {"identity authority", kIdentityAuthorityPhrase, 100'000'000},
        {"escrow arbiter", kEscrowArbiterPhrase, 100'000'000},
        {"verified signer", kVerifiedSignerPhrase, 100'000'000},
    };
    QList<DemoAccount> out;
    for (const auto &row : table) {
        DemoAccount a;
        a.role = QString::fromLatin1(row.role);
        a.phrase = QString::fromLatin1(row.phrase);
        // Derived from the phrase on each call, so the two cannot drift apart, and a second call,
        // as main makes for its printout, yields the addresses that the genesis funded.
        a.address = WalletKey::fromMnemonic(a.phrase).address();
        a.balances = qelm(row.qelm);
        out.append(std::move(a));
    }
    return out;
}

Genesis Genesis::demo()
{
    const QList<DemoAccount> demo = demoAccounts();
    Genesis g;
    for (const DemoAccount &a : demo)
        g.accounts.append(GenesisAccount{a.address, a.balances});
    g.identityAuthority = demo[1].address;
    g.escrowArbiter = demo[2].address;
    // Has to come before the identities are set, since this assignment replaces the module's whole
    // object.
    g.modules["identity"] = demoIdentityGenesis();
    // The verified signer: a verified identity that the attest module names.
    g.modules["identity"]["identities"] = Json::array(
        {Json{{"address", toStd(demo[3].address)}, {"level", "LEVEL_VERIFIED"},
              {"details_hash", "5e1f0c6b7d2a4e3f8091a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f7"}}});
    // Must name the same account that was given LEVEL_VERIFIED above; changing one index alone
    // would leave the attest module pointing at another account.
    g.modules["attest"] = demoAttestGenesis(demo[3].address);
    g.modules["assets"] = demoAssetsGenesis(demo[0].address, demo[1].address);
    return g;
}

} // namespace qelt::devnet
