/*
 * Keeps a small in-process chain: genesis gives the first state and block 1, and each later block
 * is made on request from the transactions waiting at that moment. broadcast() passes raw bytes
 * through check(), which takes the fee and moves the sequence on in the live state straight away,
 * then queues the transaction. makeBlock() empties that queue and hands each entry to include(),
 * which runs the messages on a copy of the state and keeps the copy only if they all succeed. The
 * type URL of a message picks the module that validates, executes and renders it. Lookups by
 * height, hash or query read the recorded blocks and transactions.
 */
#include "node.h"

#include "core/bech32.h"
#include "core/crypto.h"
#include "core/errors.h"

#include <secp256k1.h>

#include <algorithm>
#include <set>

namespace qelt::devnet {

namespace {

constexpr const char *kTxTypeUrl = "/cosmos.tx.v1beta1.Tx";
constexpr quint64 kSignModeDirect = 1;

// Verifies a 64-byte r||s signature of a 32-byte digest under a compressed key. A
// high-S signature is refused, as the network accepts only the low-S form.
bool verifySignature(const QByteArray &publicKey, const QByteArray &digest, const QByteArray &signature)
{
    // Created on the first call and kept for the life of the process, so that verifying does not
    // build a context each time.
    static secp256k1_context *const ctx = secp256k1_context_create(SECP256K1_CONTEXT_VERIFY);
    // The sizes must be checked first: the library reads 64 signature bytes and 32 digest bytes
    // through bare pointers and has no length to stop at.
    if (publicKey.size() != 33 || digest.size() != 32 || signature.size() != 64)
        return false;
    secp256k1_pubkey pk;
    if (!secp256k1_ec_pubkey_parse(ctx, &pk, reinterpret_cast<const unsigned char *>(publicKey.constData()), 33))
        return false;
    secp256k1_ecdsa_signature sig;
    if (!secp256k1_ecdsa_signature_parse_compact(ctx, &sig, reinterpret_cast<const unsigned char *>(signature.constData())))
        return false;
    // normalize() reports whether the signature was in the high-S form.
    if (secp256k1_ecdsa_signature_normalize(ctx, nullptr, &sig))
        return false;
    return secp256k1_ecdsa_verify(ctx, &sig, reinterpret_cast<const unsigned char *>(digest.constData()), &pk) == 1;
}

// Lets check() report a malformed key as such, instead of as a failed signature. The right length
// is not enough: the 33 bytes must also parse as a point on the curve.
bool validPublicKey(const QByteArray &publicKey)
{
    static secp256k1_context *const ctx = secp256k1_context_create(SECP256K1_CONTEXT_VERIFY);
    secp256k1_pubkey pk;
    return publicKey.size() == 33
        && secp256k1_ec_pubkey_parse(ctx, &pk, reinterpret_cast<const unsigned char *>(publicKey.constData()), 33);
}

// Hashes the key exactly as given, so the 33-byte compressed form matters: another encoding of the
// same point would give another address.
QString addressOf(const QByteArray &publicKey)
{
    return bech32Encode(crypto::ripemd160(crypto::sha256(publicKey)));
}

// The answer to a broadcast, accepted or refused. No message has run yet, so height and gas_used
// are "0" and the events are empty; code 0 is what marks acceptance.
Json syncResponse(const QString &hash, quint32 code, const QString &codespace, const QString &log, const BigInt &gasWanted)
{
    return Json{{"height", "0"},
                {"txhash", toStd(hash)},
                {"codespace", toStd(codespace)},
                {"code", code},
                {"data", ""},
                {"raw_log", toStd(log)},
                {"logs", Json::array()},
                {"info", ""},
                {"gas_wanted", gasWanted.str()},
                {"gas_used", "0"},
                {"tx", nullptr},
                {"timestamp", ""},
                {"events", Json::array()}};
}

// Each hash covers the one before it, so a change in an old block would change all later hashes.
// The transactions go in by their own hashes in block order, so swapping two of them changes the
// result as well.
QByteArray blockHash(const QByteArray &previous, qint64 height, const QDateTime &time, const QList<QByteArray> &txs)
{
    QByteArray data = previous;
    data += QByteArray::number(height) + rfc3339(time).toUtf8();
    for (const QByteArray &tx : txs)
        data += crypto::sha256(tx);
    return crypto::sha256(data);
}

} // namespace

QString rfc3339(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Upper-case hex is the form in which m_txByHash is keyed; findTx() relies on it.
QString txHash(const QByteArray &txBytes)
{
    return QString::fromLatin1(crypto::sha256(txBytes).toHex().toUpper());
}

// Chain id, height, time and the funded accounts are set before the modules run, so initGenesis()
// can build on them. The modules run in list order, and a later one sees what an earlier one
// stored.
Node::Node(const Genesis &genesis, std::vector<std::unique_ptr<Module>> modules, const QDateTime &genesisTime)
    : m_genesis(genesis), m_modules(std::move(modules))
{
    m_state.chainId = genesis.chainId;
    m_state.height = 1;
    m_state.time = genesisTime.toUTC();
    m_feeCollector = m_state.addModuleAccount(QLatin1String(feeCollector));
    for (const GenesisAccount &a : genesis.accounts) {
        m_state.ensureAccount(a.address);
        m_state.credit(a.address, a.balances);
    }
    for (const auto &module : m_modules) {
        module->initGenesis(genesis, m_state);
        module->registerRoutes(m_routes);
    }
    Block first;
    first.height = 1;
    first.time = m_state.time;
    // Block 1 has no parent, so its hash starts from empty bytes. Its presence means m_blocks is
    // never empty, which check() and makeBlock() need when they call back().
    first.hash = blockHash(QByteArray(), first.height, first.time, {});
    m_blocks.push_back(std::move(first));
}

// The first module that claims the type wins, so list order decides if two claim the same one. The
// pointer belongs to m_modules; nullptr means that no module knows the type.
const Module *Node::moduleFor(const QString &typeUrl) const
{
    for (const auto &module : m_modules) {
        if (module->handles(typeUrl))
            return module.get();
    }
    return nullptr;
}

// Falls back to an empty object for an unknown type or a failed rendering. include() calls this in
// the middle of making a block, where an escaping exception would leave the queue emptied and the
// height advanced without a block.
Json Node::messageJson(const AnyMsg &msg) const
{
    const Module *module = moduleFor(msg.typeUrl);
    if (!module)
        return Json::object();
    try {
        return module->toJson(msg.typeUrl, msg.value);
    } catch (const std::exception &) {
        return Json::object();
    }
}

// Code 0 here means only that the transaction was queued; whether its messages succeed is known
// once makeBlock() has run them. A TxError becomes a normal response with the same hash, while
// other exceptions reach the caller.
Json Node::broadcast(const QByteArray &txBytes)
{
    const QString hash = txHash(txBytes);
    try {
        Pending pending = check(txBytes, hash);
        // Read before the move on the next line, after which pending.tx can no longer be relied
        // on.
        const BigInt gasWanted = pending.tx.gasLimit;
        m_pending.append(std::move(pending));
        return syncResponse(hash, 0, QString(), QStringLiteral("[]"), gasWanted);
    } catch (const TxError &e) {
        return syncResponse(hash, e.code(), e.codespace(), e.log(), 0);
    }
}

// Throws at the first rule that fails, and changes the state only after the last one has passed,
// so a refused transaction costs nothing. The state it checks against already reflects the fees
// and sequences of waiting transactions, which lets one account queue several in a row.
Node::Pending Node::check(const QByteArray &txBytes, const QString &hash)
{
    // 0. The same bytes again, while they wait for a block or once included: the node's
    //    cache of seen transactions turns the copy away before any other check.
    if (m_txByHash.count(hash) != 0
        || std::any_of(m_pending.cbegin(), m_pending.cend(), [&](const Pending &p) { return p.hash == hash; }))
        throw TxError(QStringLiteral("sdk"), sdkcode::txInMempoolCache, QStringLiteral("tx already exists in cache"));

    // 1. A decodable transaction whose messages are known and valid on their own.
    DecodedTx tx;
    try {
        tx = decodeTx(txBytes);
    } catch (const FormatError &e) {
        throw TxError::sdk(sdkcode::txDecode, e.message());
    }
    // A transaction is valid up to its timeout height (0: no limit); every waiting one goes
    // into the next block, so that block's height is the one to compare.
    const qint64 nextHeight = m_blocks.back().height + 1;
    // With the last block at height 9 the next is 10: a timeout of 10 still passes, a timeout of 9
    // is refused.
    if (!tx.timeoutHeight.is_zero() && BigInt(nextHeight) > tx.timeoutHeight) {
        throw TxError::sdk(sdkcode::txTimeoutHeight, QStringLiteral("block height: %1, timeout height: %2")
                                                        .arg(nextHeight)
                                                        .arg(toDecimal(tx.timeoutHeight)));
    }
    if (tx.messages.isEmpty())
        throw TxError::sdk(sdkcode::invalidRequest, QStringLiteral("must contain at least one message"));
    // A set, so several messages from the same account count as one signer, while what they spend
    // is summed over all of them.
    std::set<QString> signers;
    Coins spends;
    for (const AnyMsg &msg : tx.messages) {
        const Module *module = moduleFor(msg.typeUrl);
        if (!module)
            throw TxError::sdk(sdkcode::txDecode, QStringLiteral("unable to resolve type URL %1").arg(msg.typeUrl));
        MsgCheck c;
        // Only decoding errors are translated; a TxError from the module's own rules passes
        // through with its code and codespace.
        try {
            c = module->check(msg.typeUrl, msg.value);
        } catch (const FormatError &e) {
            throw TxError::sdk(sdkcode::txDecode, e.message());
        }
        signers.insert(c.signer);
        addCoins(spends, c.spends);
    }

    // 2. One signer with a secp256k1 key.
    if (tx.signatures.isEmpty())
        throw TxError::sdk(sdkcode::noSignatures, QString());
    if (signers.size() != 1)
        throw TxError::sdk(sdkcode::unauthorized,
                           QStringLiteral("wrong number of signers; expected 1, got %1").arg(signers.size()));
    if (tx.signerInfos.size() != 1)
        throw TxError::sdk(sdkcode::unauthorized,
                           QStringLiteral("invalid number of signer;  expected: 1, got %1").arg(tx.signerInfos.size()));
    if (tx.signatures.size() != 1)
        throw TxError::sdk(sdkcode::unauthorized,
                           QStringLiteral("invalid number of signatures; expected: 1, got %1").arg(tx.signatures.size()));
    // The counts tested above make this begin(), the front() below and the later
    // signatures.front() valid.
    const QString signer = *signers.begin();
    const SignerInfo &info = tx.signerInfos.front();
    const Account *account = m_state.account(signer);
    if (!account)
        throw TxError::sdk(sdkcode::unknownAddress, QStringLiteral("account %1 not found").arg(signer));

    // The key may come with the transaction or, if left out, from the account, which remembers the
    // key of its first accepted transaction. An account that has none stored must send it.
    QByteArray publicKey;
    if (info.publicKey) {
        std::optional<QByteArray> key;
        try {
            key = secp256k1Key(*info.publicKey);
        } catch (const FormatError &e) {
            throw TxError::sdk(sdkcode::invalidPubKey, e.message());
        }
        if (!key)
            throw TxError::sdk(sdkcode::invalidPubKey,
                               QStringLiteral("only secp256k1 keys are supported, got %1").arg(info.publicKey->typeUrl));
        if (!validPublicKey(*key))
            throw TxError::sdk(sdkcode::invalidPubKey, QStringLiteral("invalid secp256k1 public key"));
        publicKey = *key;
    } else if (!account->pubKey.isEmpty()) {
        publicKey = account->pubKey;
    } else {
        throw TxError::sdk(sdkcode::invalidPubKey, QStringLiteral("pubkey on account is not set"));
    }
    // Ties the key to the account. Without this, a signature by any valid key would pass for any
    // signer.
    if (addressOf(publicKey) != signer)
        throw TxError::sdk(sdkcode::invalidPubKey,
                           QStringLiteral("pubKey does not match signer address %1 with signer index: 0").arg(signer));

    // 3. Sequence, then the signature over the sign document of this chain id and account
    //    number (a wrong chain id or account number shows as a failed verification).
    if (info.sequence != BigInt(account->sequence)) {
        // The sequence must match exactly. An account at 5 accepts only 5 and then stands at 6 at
        // once, so the next transaction must carry 6 even if no block was made in between.
        throw TxError::sdk(sdkcode::wrongSequence, QStringLiteral("account sequence mismatch, expected %1, got %2")
                                                      .arg(account->sequence)
                                                      .arg(toDecimal(info.sequence)));
    }
    // Chain id and account number come from the node's state, not from the transaction, so a
    // signature made for another chain or account number does not verify here.
    const QByteArray signDoc = signDocBytes(tx, m_state.chainId, account->number);
    // A missing mode or any other mode is refused with the same error as a bad signature, since
    // only the direct sign document is rebuilt.
    const bool directMode = info.singleMode && *info.singleMode == kSignModeDirect;
    if (!directMode || !verifySignature(publicKey, crypto::sha256(signDoc), tx.signatures.front())) {
        throw TxError::sdk(sdkcode::unauthorized,
                           QStringLiteral("signature verification failed; please verify account number (%1), "
                                          "sequence (%2) and chain-id (%3)")
                               .arg(account->number)
                               .arg(account->sequence)
                               .arg(m_state.chainId));
    }

    // 4. The flat fee: 250 qelm for every message.
    const std::optional<Coins> fee = validCoins(tx.feeAmount);
    if (!fee)
        throw TxError::sdk(sdkcode::insufficientFee, QStringLiteral("invalid fee %1").arg(wireCoinsText(tx.feeAmount)));
    const QString denom = QLatin1String(feeDenom);
    // Two messages need 500, so a fee of 499 is refused. A higher fee is accepted and taken in
    // full, along with any other denominations it lists.
    const BigInt required = BigInt(feePerMsg) * tx.messages.size();
    const auto paid = fee->find(denom);
    if (paid == fee->end() || paid->second < required) {
        throw TxError::sdk(sdkcode::insufficientFee, QStringLiteral("insufficient fee; got: %1 required: %2%3")
                                                        .arg(coinsText(*fee), toDecimal(required), denom));
    }

    // 5. The balance covers the fee, then the fee and what the messages pay out.
    Coins total = *fee;
    addCoins(total, spends);
    // The total already includes the fee; the first pass is there for the error text. With a
    // balance of 100, a fee of 250 and a send of 1000, the message names 250 and not 1250. Spends
    // of transactions still waiting are not deducted, so passing here does not guarantee that the
    // messages will succeed.
    for (const Coins *need : {&*fee, static_cast<const Coins *>(&total)}) {
        for (const auto &[d, amount] : *need) {
            const BigInt have = m_state.balance(signer, d);
            if (have < amount) {
                throw TxError::sdk(sdkcode::insufficientFunds, QStringLiteral("spendable balance %1%2 is smaller than %3%2")
                                                                  .arg(toDecimal(have), d, toDecimal(amount)));
            }
        }
    }

    // Accepted: take the fee, move the sequence on, remember the key.
    Account *mutableAccount = m_state.account(signer);
    // The acc_seq event reports the sequence that was signed, so it is kept before the increment:
    // 5 in the event, 6 on the account.
    const quint64 sequence = mutableAccount->sequence;
    mutableAccount->sequence += 1;
    if (mutableAccount->pubKey.isEmpty())
        mutableAccount->pubKey = publicKey;
    // Taken now rather than in the block, so that the next check sees the reduced balance.
    // include() copies the state after this point, so discarding its copy does not give the fee
    // back.
    m_state.debit(signer, *fee);
    m_state.credit(m_feeCollector, *fee);

    const QString feeText = coinsText(*fee);
    Pending pending;
    pending.hash = hash;
    pending.raw = txBytes;
    pending.signer = signer;
    // Kept apart from the message events because these stay on the record even when the messages
    // fail.
    pending.anteEvents = {
        Event(QStringLiteral("coin_spent")).add(QStringLiteral("spender"), signer).add(QStringLiteral("amount"), feeText),
        Event(QStringLiteral("coin_received")).add(QStringLiteral("receiver"), m_feeCollector).add(QStringLiteral("amount"), feeText),
        Event(QStringLiteral("transfer"))
            .add(QStringLiteral("recipient"), m_feeCollector)
            .add(QStringLiteral("sender"), signer)
            .add(QStringLiteral("amount"), feeText),
        Event(QStringLiteral("message")).add(QStringLiteral("sender"), signer),
        Event(QStringLiteral("tx")).add(QStringLiteral("fee"), feeText).add(QStringLiteral("fee_payer"), signer),
        Event(QStringLiteral("tx")).add(QStringLiteral("acc_seq"), QStringLiteral("%1/%2").arg(signer).arg(sequence)),
        Event(QStringLiteral("tx")).add(QStringLiteral("signature"), QString::fromLatin1(tx.signatures.front().toBase64())),
    };
    // Moved last, as the signature event above still reads tx.
    pending.tx = std::move(tx);
    return pending;
}

// Includes every waiting transaction in the order of acceptance, also those whose messages then
// fail. With none waiting, the block is empty but still counts.
const Block &Node::makeBlock(const QDateTime &time)
{
    Block block;
    block.height = m_blocks.back().height + 1;
    // Block times never go backwards, even if the clock does.
    block.time = std::max(time.toUTC(), m_blocks.back().time);
    for (const Pending &p : m_pending)
        block.txs.append(p.raw);
    block.hash = blockHash(m_blocks.back().hash, block.height, block.time, block.txs);

    // Set before any message runs, so that modules see the height and time of the block being made
    // and not those of the last one.
    m_state.height = block.height;
    m_state.time = block.time;
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (int i = 0; i < pending.size(); ++i)
        include(pending[i], block, i);
    // Stored only after the loop, because include() still reads block and the move empties it.
    m_blocks.push_back(std::move(block));
    return m_blocks.back();
}

// Records the transaction whatever its outcome. The messages take effect together or not at all,
// and a failure shows only in the code and log of the stored response.
void Node::include(const Pending &pending, const Block &block, int index)
{
    // A copy of the whole state, shared by the messages of this transaction: the second sees what
    // the first did, and if the second fails, the first is undone with it.
    ChainState scratch = m_state;
    QList<Event> events = pending.anteEvents;
    Json logs = Json::array();
    std::optional<TxError> failure;
    for (int i = 0; i < pending.tx.messages.size() && !failure; ++i) {
        const AnyMsg &msg = pending.tx.messages[i];
        // Not null here: check() refused every transaction with a message type that no module
        // handles, and it used the same lookup.
        const Module *module = moduleFor(msg.typeUrl);
        QList<Event> msgEvents{Event(QStringLiteral("message"))
                                   .add(QStringLiteral("action"), msg.typeUrl)
                                   .add(QStringLiteral("sender"), pending.signer)
                                   .add(QStringLiteral("module"), module->name())};
        ExecContext ctx(scratch, pending.signer, msgEvents);
        // Every failure is turned into a TxError so that one bad message cannot stop the block.
        // The handlers run from specific to general: a TxError keeps its code, other QeltErrors
        // become invalidRequest, and the rest get code 1 in "undefined".
        try {
            module->execute(ctx, msg.typeUrl, msg.value);
        } catch (const TxError &e) {
            failure = e;
        } catch (const QeltError &e) {
            failure = TxError::sdk(sdkcode::invalidRequest, e.message());
        } catch (const std::exception &e) {
            failure = TxError(QStringLiteral("undefined"), 1, QString::fromUtf8(e.what()));
        }
        if (!failure) {
            events += msgEvents;
            logs.push_back(Json{{"msg_index", i}, {"log", ""}, {"events", eventsJson(msgEvents, false)}});
            continue;
        }
        // Adds the position of the message, counted from 0, to the log and leaves code and
        // codespace as they were. Setting failure also ends the loop, so later messages do not
        // run.
        failure = TxError(failure->codespace(), failure->code(),
                          QStringLiteral("failed to execute message; message index: %1: %2").arg(i).arg(failure->log()));
    }

    IncludedTx included;
    included.hash = pending.hash;
    included.height = block.height;
    included.index = index;
    included.tx = txJson(pending.tx, [this](const AnyMsg &m) { return messageJson(m); });
    if (failure) {
        // Drops the events and logs of messages that had succeeded before the failing one, as
        // their effects are dropped too.
        events = pending.anteEvents;
        logs = Json::array();
    } else {
        // The only place where message effects reach the live state.
        m_state = std::move(scratch);
    }
    included.events = events;

    Json txAny = {{"@type", kTxTypeUrl}};
    txAny.update(included.tx);
    const BigInt gasWanted = pending.tx.gasLimit;
    // A nominal figure, not a measurement: two messages give 90000, or 80000 if that was the gas
    // limit. Running out of gas is therefore not a way to fail here.
    const BigInt gasUsed = std::min(gasWanted, BigInt(50000 + 20000 * pending.tx.messages.size()));
    // raw_log has two forms: the logs array as JSON text on success, the plain error text on
    // failure.
    included.response = Json{{"height", std::to_string(block.height)},
                             {"txhash", toStd(pending.hash)},
                             {"codespace", failure ? toStd(failure->codespace()) : ""},
                             {"code", failure ? failure->code() : 0},
                             {"data", ""},
                             {"raw_log", failure ? toStd(failure->log()) : logs.dump()},
                             {"logs", logs},
                             {"info", ""},
                             {"gas_wanted", gasWanted.str()},
                             {"gas_used", gasUsed.str()},
                             {"tx", std::move(txAny)},
                             {"timestamp", toStd(rfc3339(block.time))},
                             {"events", eventsJson(events)}};
    // The size before the append is the index the new entry will get, so this line must stay ahead
    // of the push_back.
    m_txByHash[included.hash] = m_txs.size();
    m_txs.push_back(std::move(included));
}

// Heights start at 1 and grow by one, so block 1 sits at index 0. Heights below 1 or above the
// latest block give nullptr.
const Block *Node::block(qint64 height) const
{
    if (height < 1 || height > qint64(m_blocks.size()))
        return nullptr;
    return &m_blocks[std::size_t(height - 1)];
}

// Accepts the hash in either letter case. A transaction that is still waiting is not found, only
// one already in a block.
const IncludedTx *Node::findTx(const QString &hash) const
{
    const auto it = m_txByHash.find(hash.toUpper());
    return it == m_txByHash.end() ? nullptr : &m_txs[it->second];
}

// Goes through all recorded transactions, so results come oldest first. Failed ones can match too,
// but only by their fee and signature events, height or hash.
QList<const IncludedTx *> Node::searchTxs(const TxQuery &query) const
{
    QList<const IncludedTx *> out;
    for (const IncludedTx &tx : m_txs) {
        if (query.matches(tx.events, tx.height, tx.hash))
            out.append(&tx);
    }
    return out;
}

} // namespace qelt::devnet
