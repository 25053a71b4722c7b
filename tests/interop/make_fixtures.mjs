// Builds and signs reference transactions with CosmJS and writes them as a JSON fixture.
//
//   node make_fixtures.mjs <out.json> <escrow contract address>
//
// Every case lists its inputs (phrase, chain id, counters, gas limit, memo, messages) and
// what CosmJS makes of them, as lower-case hex: public key, address, body bytes, auth info
// bytes, sign document bytes, signature and raw transaction bytes. The C++ side rebuilds
// each case with the wallet's core and compares every byte.
//
// Messages are described by kind:
//   {"kind": "send", "amount", "denom", "from", "to"}
//   {"kind": "execute", "sender", "msg" (JSON object), "funds": [[denom, amount], ...]}
// Funds are listed in the order the wallet's caller would pass them (unsorted). CosmJS
// does not sort funds, so it is given the list sorted by denom in UTF-16 code-unit order,
// which is the order the wallet must write.

import { writeFileSync } from "node:fs";

import { Bip39, EnglishMnemonic } from "@cosmjs/crypto";
import { toHex, toUtf8, fromBase64 } from "@cosmjs/encoding";
import {
  DirectSecp256k1HdWallet,
  Registry,
  encodePubkey,
  makeAuthInfoBytes,
  makeSignBytes,
  makeSignDoc,
} from "@cosmjs/proto-signing";
import { encodeSecp256k1Pubkey } from "@cosmjs/amino";
import { MsgExecuteContract } from "cosmjs-types/cosmwasm/wasm/v1/tx";
import { TxRaw } from "cosmjs-types/cosmos/tx/v1beta1/tx";

const [outPath, contract] = process.argv.slice(2);
if (!outPath || !contract) {
  console.error("usage: node make_fixtures.mjs <out.json> <escrow contract address>");
  process.exit(2);
}

const FEE_PER_MSG = 250n;
const registry = new Registry();
registry.register("/cosmwasm.wasm.v1.MsgExecuteContract", MsgExecuteContract);

// Fixed entropy, so the phrases (12, 15 and 24 words) are the same on every run.
function phrase(bytes, seed) {
  const entropy = new Uint8Array(bytes);
  for (let i = 0; i < bytes; i++) entropy[i] = (seed * 37 + i * 101) & 0xff;
  return Bip39.encode(entropy).toString();
}
const phrases = {
  twelve: phrase(16, 1),
  fifteen: phrase(20, 2),
  twentyFour: phrase(32, 3),
  // The BIP-39 test phrase of 12 words.
  abandon: new EnglishMnemonic(
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about",
  ).toString(),
};

const wallets = {};
for (const [name, mnemonic] of Object.entries(phrases)) {
  const wallet = await DirectSecp256k1HdWallet.fromMnemonic(mnemonic, { prefix: "cosmos" });
  const [account] = await wallet.getAccounts();
  wallets[name] = { mnemonic, wallet, account };
}
const addr = (name) => wallets[name].account.address;

// Code-unit order, the order of JavaScript's default string comparison.
const byDenom = (a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0);

function toEncodeObject(m) {
  if (m.kind === "send") {
    return {
      typeUrl: "/cosmos.bank.v1beta1.MsgSend",
      value: {
        fromAddress: m.from,
        toAddress: m.to,
        amount: [{ denom: m.denom, amount: m.amount }],
      },
    };
  }
  const funds = [...m.funds].sort(byDenom).map(([denom, amount]) => ({ denom, amount }));
  return {
    typeUrl: "/cosmwasm.wasm.v1.MsgExecuteContract",
    value: {
      sender: m.sender,
      contract,
      msg: toUtf8(JSON.stringify(m.msg)),
      funds,
    },
  };
}

const cases = [
  {
    name: "first transfer: empty memo, sequence 0, account number 0",
    signer: "twelve",
    chainId: "norvale-devnet-1",
    accountNumber: "0",
    sequence: "0",
    gasLimit: 200000,
    memo: "",
    messages: [{ kind: "send", amount: "1500", denom: "qelm", from: addr("twelve"), to: addr("fifteen") }],
  },
  {
    name: "transfer with memo",
    signer: "fifteen",
    chainId: "norvale-1",
    accountNumber: "7",
    sequence: "3",
    gasLimit: 200000,
    memo: "Invoice #42 \u2014 thanks \u2713",
    messages: [{ kind: "send", amount: "250", denom: "qelm", from: addr("fifteen"), to: addr("twelve") }],
  },
  {
    name: "two messages",
    signer: "twentyFour",
    chainId: "norvale-1",
    accountNumber: "128",
    sequence: "300",
    gasLimit: 500000,
    memo: "",
    messages: [
      { kind: "send", amount: "1", denom: "qelm", from: addr("twentyFour"), to: addr("twelve") },
      {
        kind: "send",
        amount: "340282366920938463463374607431768211456",
        denom: `asset/${addr("abandon")}/gold`,
        from: addr("twentyFour"),
        to: addr("abandon"),
      },
    ],
  },
  {
    name: "contract call with funds in three denominations",
    signer: "twentyFour",
    chainId: "norvale-1",
    accountNumber: "128",
    sequence: "301",
    gasLimit: 400000,
    memo: "",
    messages: [
      {
        kind: "execute",
        sender: addr("twentyFour"),
        msg: {
          create: {
            counterparty: addr("twelve"),
            title: "Caf\u00e9 lease \u2014 deposit",
            amount: "2000",
            deadline: 1767225600,
            release_on: null,
            split: false,
          },
        },
        funds: [
          ["qelm", "2000"],
          [`asset/${addr("abandon")}/tokb`, "5"],
          [`asset/${addr("abandon")}/toka`, "0"],
        ],
      },
    ],
  },
  {
    name: "contract call without funds",
    signer: "abandon",
    chainId: "norvale-1",
    accountNumber: "1",
    sequence: "1",
    gasLimit: 400000,
    memo: "",
    messages: [{ kind: "execute", sender: addr("abandon"), msg: { approve: { id: 17 } }, funds: [] }],
  },
  {
    name: "largest account number, sequence 2^63",
    signer: "abandon",
    chainId: "norvale-1",
    accountNumber: "18446744073709551615",
    sequence: "9223372036854775808",
    gasLimit: 200000,
    memo: "",
    messages: [{ kind: "send", amount: "1000", denom: "qelm", from: addr("abandon"), to: addr("twelve") }],
  },
  {
    name: "account number 2^63 - 1, largest sequence",
    signer: "twelve",
    chainId: "norvale-1",
    accountNumber: "9223372036854775807",
    sequence: "18446744073709551615",
    gasLimit: 200000,
    memo: "m",
    messages: [{ kind: "send", amount: "1000", denom: "qelm", from: addr("twelve"), to: addr("abandon") }],
  },
];

const out = { contract, cases: [] };
for (const c of cases) {
  const { wallet, account, mnemonic } = wallets[c.signer];
  const bodyBytes = registry.encodeTxBody({ messages: c.messages.map(toEncodeObject), memo: c.memo });
  const fee = [{ denom: "qelm", amount: (FEE_PER_MSG * BigInt(c.messages.length)).toString() }];
  const pubkey = encodePubkey(encodeSecp256k1Pubkey(account.pubkey));
  const authInfoBytes = makeAuthInfoBytes(
    [{ pubkey, sequence: BigInt(c.sequence) }], fee, c.gasLimit, undefined, undefined);
  const signDoc = makeSignDoc(bodyBytes, authInfoBytes, c.chainId, BigInt(c.accountNumber));
  const { signed, signature } = await wallet.signDirect(account.address, signDoc);
  const sig = fromBase64(signature.signature);
  const txRaw = TxRaw.encode(
    TxRaw.fromPartial({ bodyBytes: signed.bodyBytes, authInfoBytes: signed.authInfoBytes, signatures: [sig] }),
  ).finish();

  out.cases.push({
    name: c.name,
    mnemonic,
    chainId: c.chainId,
    accountNumber: c.accountNumber,
    sequence: c.sequence,
    gasLimit: c.gasLimit,
    memo: c.memo,
    messages: c.messages,
    expected: {
      publicKey: toHex(account.pubkey),
      address: account.address,
      bodyBytes: toHex(bodyBytes),
      authInfoBytes: toHex(authInfoBytes),
      signDocBytes: toHex(makeSignBytes(signed)),
      signature: toHex(sig),
      txRaw: toHex(txRaw),
    },
  });
}

writeFileSync(outPath, JSON.stringify(out, null, 2) + "\n");
console.log(`wrote ${out.cases.length} cases to ${outPath}`);
