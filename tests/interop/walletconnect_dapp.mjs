// The unmodified WalletConnect SDK (@walletconnect/sign-client, pinned in package-lock.json)
// as a dApp, driven by the C++ interop test over stdin and stdout, one JSON object per line.
//
//   node walletconnect_dapp.mjs <relay url>
//
// Commands (stdin) and what each prints (stdout):
//   {"cmd":"connect","namespaces":{...}}  -> {"uri"}, then {"approved":namespaces,"topic"} or {"rejected":error}
//   {"cmd":"request","method","params","chainId"} -> {"result","verified"} or {"error":{code,message}}
//   {"cmd":"signDirect","chainId","signChainId","memo"} -> builds a bank transfer with CosmJS from the
//       session's account, asks the wallet to sign it, and verifies the signature with CosmJS
//   {"cmd":"signAmino","chainId","memo","timeoutMs"} -> the same in amino JSON (waiting timeoutMs,
//       by default 60 s, for the answer)
//   {"cmd":"ping"} -> {"pinged":true} ; {"cmd":"disconnect"} -> {"disconnected":true}
// Events: {"event":"session_delete","topic"}. Failures: {"failure":text}.
// Only the relay on 127.0.0.1 is contacted: any other fetch fails and is reported.

import { createInterface } from "node:readline";

import { SignClient } from "@walletconnect/sign-client";
import { getSdkError } from "@walletconnect/utils";
import { Secp256k1, Secp256k1Signature, sha256 } from "@cosmjs/crypto";
import { fromBase64, toBase64 } from "@cosmjs/encoding";
import { pubkeyToAddress, serializeSignDoc } from "@cosmjs/amino";
import {
  Registry,
  encodePubkey,
  makeAuthInfoBytes,
  makeSignBytes,
  makeSignDoc,
} from "@cosmjs/proto-signing";
import { encodeSecp256k1Pubkey } from "@cosmjs/amino";

const [relayUrl] = process.argv.slice(2);
const out = (obj) => process.stdout.write(JSON.stringify(obj) + "\n");

const realFetch = globalThis.fetch;
globalThis.fetch = async (url, ...rest) => {
  const text = String(url?.url ?? url);
  if (!/^https?:\/\/127\.0\.0\.1[:/]/.test(text)) {
    out({ offline: text });
    throw new Error("offline test: " + text);
  }
  return realFetch(url, ...rest);
};

const client = await SignClient.init({
  relayUrl,
  projectId: "0123456789abcdef0123456789abcdef",
  telemetryEnabled: false,
  logger: "error",
  metadata: {
    name: "Interop dApp",
    description: "The WalletConnect SDK as a dApp",
    url: "http://127.0.0.1/dapp",
    icons: [""],
  },
});
client.on("session_delete", ({ topic }) => out({ event: "session_delete", topic }));

let session = null;
let account = null; // {address, pubkey}

const withTimeout = (promise, ms = 60000) =>
  Promise.race([promise, new Promise((_, reject) => setTimeout(() => reject(new Error("timeout")), ms))]);

async function request(chainId, method, params, ms = 60000) {
  try {
    const result = await withTimeout(client.request({ topic: session.topic, chainId, request: { method, params } }), ms);
    return { result };
  } catch (e) {
    if (e && typeof e.code === "number") return { error: { code: e.code, message: e.message } };
    throw e;
  }
}

async function accounts(chainId) {
  const { result } = await request(chainId, "cosmos_getAccounts", {});
  account = result[0];
  return account;
}

async function verify(signBytes, response) {
  const pubkey = fromBase64(response.signature.pub_key.value);
  const sig = Secp256k1Signature.fromFixedLength(fromBase64(response.signature.signature));
  const ok = await Secp256k1.verifySignature(sig, sha256(signBytes), pubkey);
  return (
    ok &&
    toBase64(pubkey) === account.pubkey &&
    pubkeyToAddress(encodeSecp256k1Pubkey(pubkey), "cosmos") === account.address
  );
}

const registry = new Registry();

async function handle(cmd) {
  switch (cmd.cmd) {
    case "connect": {
      const { uri, approval } = await client.connect({ optionalNamespaces: cmd.namespaces });
      out({ uri });
      try {
        session = await withTimeout(approval());
        out({ approved: session.namespaces, topic: session.topic });
      } catch (e) {
        out({ rejected: { code: e.code, message: e.message } });
      }
      return;
    }
    case "request":
      out(await request(cmd.chainId, cmd.method, cmd.params));
      return;
    case "signDirect": {
      const acc = account ?? (await accounts(cmd.chainId));
      const chain = cmd.signChainId ?? cmd.chainId.split(":")[1];
      const bodyBytes = registry.encode({
        typeUrl: "/cosmos.tx.v1beta1.TxBody",
        value: {
          messages: [
            {
              typeUrl: "/cosmos.bank.v1beta1.MsgSend",
              value: { fromAddress: acc.address, toAddress: acc.address, amount: [{ denom: "qelm", amount: "1500" }] },
            },
          ],
          memo: cmd.memo ?? "",
        },
      });
      const pubkey = encodePubkey(encodeSecp256k1Pubkey(fromBase64(acc.pubkey)));
      const authInfoBytes = makeAuthInfoBytes([{ pubkey, sequence: 3 }], [{ denom: "qelm", amount: "250" }], 200000);
      const signDoc = { chainId: chain, accountNumber: "7", bodyBytes: toBase64(bodyBytes), authInfoBytes: toBase64(authInfoBytes) };
      const answer = await request(cmd.chainId, "cosmos_signDirect", { signerAddress: acc.address, signDoc });
      if (answer.result) {
        const signBytes = makeSignBytes(makeSignDoc(bodyBytes, authInfoBytes, chain, 7));
        answer.verified = await verify(signBytes, answer.result);
      }
      out(answer);
      return;
    }
    case "signAmino": {
      const acc = account ?? (await accounts(cmd.chainId));
      const signDoc = {
        chain_id: cmd.chainId.split(":")[1],
        account_number: "7",
        sequence: "3",
        fee: { gas: "200000", amount: [{ denom: "qelm", amount: "250" }] },
        msgs: [
          {
            type: "cosmos-sdk/MsgSend",
            value: { from_address: acc.address, to_address: acc.address, amount: [{ denom: "qelm", amount: "1500" }] },
          },
        ],
        memo: cmd.memo ?? "",
      };
      const answer = await request(cmd.chainId, "cosmos_signAmino", { signerAddress: acc.address, signDoc }, cmd.timeoutMs);
      if (answer.result) answer.verified = await verify(serializeSignDoc(answer.result.signed), answer.result);
      out(answer);
      return;
    }
    case "ping":
      await withTimeout(client.ping({ topic: session.topic }));
      out({ pinged: true });
      return;
    case "disconnect":
      await client.disconnect({ topic: session.topic, reason: getSdkError("USER_DISCONNECTED") });
      out({ disconnected: true });
      return;
    case "exit":
      process.exit(0);
  }
}

out({ ready: true });
const lines = createInterface({ input: process.stdin });
for await (const line of lines) {
  if (!line.trim()) continue;
  try {
    await handle(JSON.parse(line));
  } catch (e) {
    out({ failure: String(e?.message ?? e) });
  }
}
process.exit(0);
