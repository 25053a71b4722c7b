// Honest dApp sign requests made with CosmJS, and CosmJS's check of the wallet's answers.
//
//   node sign_requests.mjs make <wallet address> <wallet public key, base64> <other address> <contract>
//     prints {"cases": [{"name", "method", "signDoc"}]}: direct sign documents whose body and
//     auth info CosmJS encoded (cosmjs-types), and amino sign documents.
//   node sign_requests.mjs verify < answers.json
//     reads [{"name", "method", "pubkey" (base64), "result" (the wallet's answer)}] and prints
//     [{"name", "ok"}]: whether the signature verifies over the sign bytes that CosmJS makes of
//     the "signed" document, with the wallet's public key.

import { readFileSync } from "node:fs";

import { serializeSignDoc } from "@cosmjs/amino";
import { Secp256k1, Secp256k1Signature, sha256 } from "@cosmjs/crypto";
import { fromBase64, toBase64, toUtf8 } from "@cosmjs/encoding";
import { makeAuthInfoBytes, makeSignBytes } from "@cosmjs/proto-signing";
import { BinaryWriter } from "cosmjs-types/binary";
import { GenericAuthorization } from "cosmjs-types/cosmos/authz/v1beta1/authz";
import { MsgExec, MsgGrant } from "cosmjs-types/cosmos/authz/v1beta1/tx";
import { MsgSend } from "cosmjs-types/cosmos/bank/v1beta1/tx";
import { BasicAllowance } from "cosmjs-types/cosmos/feegrant/v1beta1/feegrant";
import { MsgGrantAllowance } from "cosmjs-types/cosmos/feegrant/v1beta1/tx";
import { MsgDelegate } from "cosmjs-types/cosmos/staking/v1beta1/tx";
import { TxBody } from "cosmjs-types/cosmos/tx/v1beta1/tx";
import { MsgExecuteContract } from "cosmjs-types/cosmwasm/wasm/v1/tx";

const CHAIN = "norvale-1";

function any(typeUrl, type, value) {
  return { typeUrl, value: type.encode(type.fromPartial(value)).finish() };
}

// The network's own messages have no CosmJS types: written field by field as a dApp would.
function norvale(name, fields) {
  const w = BinaryWriter.create();
  for (const [number, kind, value] of fields) {
    if (kind === "string") w.uint32((number << 3) | 2).string(value);
    else if (kind === "bool") w.uint32(number << 3).bool(value);
    else if (kind === "uint64") w.uint32(number << 3).uint64(value);
    else if (kind === "coin") w.uint32((number << 3) | 2).fork().uint32(10).string(value[0]).uint32(18).string(value[1]).ldelim();
  }
  return { typeUrl: `/norvale.assets.${name}`, value: w.finish() };
}

function direct(name, me, pubkey, messages, { memo = "", fee = [{ denom: "qelm", amount: "250" }] } = {}) {
  const bodyBytes = TxBody.encode(TxBody.fromPartial({ messages, memo })).finish();
  const key = { typeUrl: "/cosmos.crypto.secp256k1.PubKey", value: new BinaryWriter().uint32(10).bytes(fromBase64(pubkey)).finish() };
  const authInfoBytes = makeAuthInfoBytes([{ pubkey: key, sequence: 4n }], fee, 200000, undefined, undefined);
  return {
    name,
    method: "cosmos_signDirect",
    signDoc: { chainId: CHAIN, accountNumber: "12", bodyBytes: toBase64(bodyBytes), authInfoBytes: toBase64(authInfoBytes) },
  };
}

function make([me, pubkey, other, contract]) {
  const send = (from, to, amount) =>
    any("/cosmos.bank.v1beta1.MsgSend", MsgSend, { fromAddress: from, toAddress: to, amount: [{ denom: "qelm", amount }] });
  const cases = [
    direct("send", me, pubkey, [send(me, other, "1500")], { memo: "thanks" }),
    direct("network messages", me, pubkey, [
      norvale("MsgSendNFT", [[1, "string", me], [2, "string", "art"], [3, "string", "7"], [4, "string", other]]),
      norvale("MsgMintNFT", [[1, "string", me], [2, "string", "art"], [3, "string", "9"], [7, "string", "{\"a\":1}"], [8, "coin", ["qelm", "100"]]]),
      norvale("MsgCreateClass", [[1, "string", me], [2, "string", "art"], [3, "string", "Art"], [10, "bool", true], [12, "uint64", 50n], [13, "coin", ["qelm", "1000"]]]),
      norvale("MsgCreateToken", [[1, "string", me], [2, "string", "gld"], [3, "string", "Gold"], [4, "string", "GLD"], [5, "uint64", 6n], [9, "string", "0"], [10, "string", "1000"], [12, "coin", ["qelm", "1000"]]]),
      norvale("MsgMintTokens", [[1, "string", me], [2, "string", `asset/${me}/gld`], [3, "string", "500"], [5, "coin", ["qelm", "100"]]]),
    ]),
    direct("contract call with funds", me, pubkey, [
      any("/cosmwasm.wasm.v1.MsgExecuteContract", MsgExecuteContract, {
        sender: me,
        contract,
        msg: toUtf8(JSON.stringify({ create: { counterparty: other, amount: "2000" } })),
        funds: [{ denom: `asset/${other}/gold`, amount: "5" }, { denom: "qelm", amount: "2000" }],
      }),
    ]),
    direct("authz grant", me, pubkey, [
      any("/cosmos.authz.v1beta1.MsgGrant", MsgGrant, {
        granter: me,
        grantee: other,
        grant: {
          authorization: any("/cosmos.authz.v1beta1.GenericAuthorization", GenericAuthorization, { msg: "/cosmos.bank.v1beta1.MsgSend" }),
          expiration: { seconds: 1798761600n, nanos: 0 },
        },
      }),
    ]),
    direct("authz exec", me, pubkey, [
      any("/cosmos.authz.v1beta1.MsgExec", MsgExec, { grantee: me, msgs: [send(other, me, "3000")] }),
    ]),
    direct("fee grant", me, pubkey, [
      any("/cosmos.feegrant.v1beta1.MsgGrantAllowance", MsgGrantAllowance, {
        granter: me,
        grantee: other,
        allowance: any("/cosmos.feegrant.v1beta1.BasicAllowance", BasicAllowance, { spendLimit: [{ denom: "qelm", amount: "5000" }] }),
      }),
    ]),
    direct("unknown type", me, pubkey, [
      any("/cosmos.staking.v1beta1.MsgDelegate", MsgDelegate, {
        delegatorAddress: me,
        validatorAddress: "cosmosvaloper1zg69v7ys40x77y352eufp27daufrg4nccr0rfk",
        amount: { denom: "qelm", amount: "1000" },
      }),
    ]),
    direct("high fee", me, pubkey, [send(me, other, "1000")], { fee: [{ denom: "qelm", amount: "900000" }] }),
    direct("another signer", me, pubkey, [send(other, me, "1000")]),
    {
      name: "amino send",
      method: "cosmos_signAmino",
      signDoc: {
        chain_id: CHAIN, account_number: "12", sequence: "4",
        fee: { amount: [{ denom: "qelm", amount: "250" }], gas: "200000" },
        msgs: [{ type: "cosmos-sdk/MsgSend", value: { from_address: me, to_address: other, amount: [{ denom: "qelm", amount: "1500" }] } }],
        memo: "<b> & co",
      },
    },
    {
      name: "amino contract call",
      method: "cosmos_signAmino",
      signDoc: {
        chain_id: CHAIN, account_number: "12", sequence: "4",
        fee: { amount: [{ denom: "qelm", amount: "250" }], gas: "300000" },
        msgs: [{ type: "wasm/MsgExecuteContract", value: { sender: me, contract, msg: { approve: { id: 17 } }, funds: [{ denom: "qelm", amount: "100" }] } }],
        memo: "",
      },
    },
  ];
  console.log(JSON.stringify({ cases }));
}

function verify() {
  const answers = JSON.parse(readFileSync(0, "utf8"));
  const out = answers.map(({ name, method, pubkey, result }) => {
    const signed = result.signed;
    const bytes =
      method === "cosmos_signAmino"
        ? serializeSignDoc(signed)
        : makeSignBytes({
            bodyBytes: fromBase64(signed.bodyBytes),
            authInfoBytes: fromBase64(signed.authInfoBytes),
            chainId: signed.chainId,
            accountNumber: BigInt(signed.accountNumber),
          });
    const signature = Secp256k1Signature.fromFixedLength(fromBase64(result.signature.signature));
    const key = fromBase64(result.signature.pub_key.value);
    const ok = key.length === 33 && toBase64(key) === pubkey && Secp256k1.verifySignature(signature, sha256(bytes), key);
    return { name, ok };
  });
  console.log(JSON.stringify(out));
}

const [mode, ...args] = process.argv.slice(2);
if (mode === "make") make(args);
else if (mode === "verify") verify();
else {
  console.error("usage: node sign_requests.mjs make <address> <pubkey> <other> <contract> | verify < answers.json");
  process.exit(2);
}
