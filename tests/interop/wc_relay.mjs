// A WalletConnect relay for the interop tests on Node's own HTTP server and the `ws`
// package (pinned in package-lock.json): an HTTP stack independent of the wallet's, which
// turns down a malformed upgrade request as any web server would.
//
//   node wc_relay.mjs [port]       listens on 127.0.0.1 (port 0: a free one)
//
// It speaks the relay JSON-RPC of the wallet and the SDK: irn_subscribe, irn_batchSubscribe,
// irn_unsubscribe, irn_publish, wc_proposeSession and wc_approveSession with their implicit
// subscriptions. A delivery (irn_subscription) counts once the client acknowledges it and
// is pushed again when the client subscribes again. Clients are told apart by the issuer
// of their auth token, which every connection must carry.
//
// stdout, one JSON object a line: {"listening":port} once up, {"client","frame"} for every
// frame a client sends, {"rejected":{"status","line"}} for a refused upgrade, {"down":true}
// and {"up":port} after the commands below.
// stdin commands: {"cmd":"down"} closes every connection and stops listening while the
// mailbox stays; {"cmd":"up"} listens again on the same port.

import { createServer } from "node:http";
import { createInterface } from "node:readline";

import { WebSocketServer } from "ws";

const out = (obj) => process.stdout.write(JSON.stringify(obj) + "\n");
let port = Number(process.argv[2] ?? 0);

// topic -> [{message, publishedAt, tag, publisher, acked: Set}]
const mailbox = [];
const subscriptions = new Map(); // client -> Set(topic)
const sockets = new Map(); // ws -> client
const deliveries = new Map(); // delivery id -> {client, index}
let nextDelivery = 1797000000000000;

function clientOf(url) {
  const token = url.searchParams.get("auth") ?? "";
  const parts = token.split(".");
  if (parts.length !== 3) return "";
  try {
    const claims = JSON.parse(Buffer.from(parts[1], "base64url").toString("utf8"));
    return typeof claims.iss === "string" ? claims.iss : "";
  } catch {
    return "";
  }
}

const subscriptionId = async (topic, client) => {
  const { createHash } = await import("node:crypto");
  return createHash("sha256").update(`${topic}${client}`).digest("hex");
};

const send = (ws, frame) => ws.send(JSON.stringify(frame));
const answer = (id, result) => ({ id, jsonrpc: "2.0", result });

function subscribe(client, topic) {
  if (!subscriptions.has(client)) subscriptions.set(client, new Set());
  subscriptions.get(client).add(topic);
}

async function push(client, index) {
  const s = mailbox[index];
  for (const [ws, c] of sockets) {
    if (c !== client) continue;
    const id = ++nextDelivery;
    deliveries.set(id, { client, index });
    send(ws, {
      id,
      jsonrpc: "2.0",
      method: "irn_subscription",
      params: {
        id: await subscriptionId(s.topic, client),
        data: { topic: s.topic, message: s.message, publishedAt: s.publishedAt, tag: s.tag },
      },
    });
  }
}

async function store(client, topic, message, tag) {
  mailbox.push({ topic, message, publishedAt: Date.now(), tag, publisher: client, acked: new Set() });
  const index = mailbox.length - 1;
  for (const [c, topics] of subscriptions) if (c !== client && topics.has(topic)) await push(c, index);
}

async function pushPending(client, topic) {
  for (let i = 0; i < mailbox.length; ++i) {
    const s = mailbox[i];
    if (s.topic === topic && s.publisher !== client && !s.acked.has(client)) await push(client, i);
  }
}

async function onFrame(ws, client, text) {
  let frame;
  try {
    frame = JSON.parse(text);
  } catch {
    out({ client, frame: null, text });
    return;
  }
  out({ client, frame });
  if (!frame || typeof frame !== "object" || Array.isArray(frame) || !("id" in frame)) return;
  const { id } = frame;
  if (!("method" in frame)) {
    if (frame.result === true && deliveries.has(id)) {
      const d = deliveries.get(id);
      deliveries.delete(id);
      mailbox[d.index].acked.add(d.client);
    }
    return;
  }
  const params = frame.params ?? {};
  const str = (key) => (typeof params[key] === "string" ? params[key] : "");
  switch (frame.method) {
    case "irn_subscribe": {
      subscribe(client, str("topic"));
      send(ws, answer(id, await subscriptionId(str("topic"), client)));
      await pushPending(client, str("topic"));
      return;
    }
    case "irn_batchSubscribe": {
      const topics = (Array.isArray(params.topics) ? params.topics : []).filter((t) => typeof t === "string");
      const ids = [];
      for (const t of topics) {
        subscribe(client, t);
        ids.push(await subscriptionId(t, client));
      }
      send(ws, answer(id, ids));
      for (const t of topics) await pushPending(client, t);
      return;
    }
    case "irn_unsubscribe":
      subscriptions.get(client)?.delete(str("topic"));
      send(ws, answer(id, true));
      return;
    case "irn_publish":
      send(ws, answer(id, true));
      await store(client, str("topic"), str("message"), Number.isInteger(params.tag) ? params.tag : 0);
      return;
    case "wc_proposeSession":
      subscribe(client, str("pairingTopic"));
      send(ws, answer(id, true));
      await store(client, str("pairingTopic"), str("sessionProposal"), 1100);
      return;
    case "wc_approveSession":
      subscribe(client, str("sessionTopic"));
      send(ws, answer(id, true));
      await store(client, str("pairingTopic"), str("sessionProposalResponse"), 1101);
      await store(client, str("sessionTopic"), str("sessionSettlementRequest"), 1102);
      return;
    default:
      send(ws, { id, jsonrpc: "2.0", error: { code: -32601, message: "Method not found" } });
  }
}

const wss = new WebSocketServer({ noServer: true, maxPayload: 4 * 1024 * 1024 });
let http = null;

function listen() {
  http = createServer((req, res) => {
    res.writeHead(426, { "content-type": "text/plain" });
    res.end("WebSocket only\n");
  });
  // Node's parser refuses a request line that is not HTTP ("GET ?auth=… HTTP/1.1").
  http.on("clientError", (err, socket) => {
    out({ rejected: { status: 400, line: String(err?.rawPacket ?? "").split("\r\n")[0] } });
    socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
  });
  http.on("upgrade", (req, socket, head) => {
    if (!req.url.startsWith("/")) {
      out({ rejected: { status: 400, line: `${req.method} ${req.url}` } });
      socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
      return;
    }
    const client = clientOf(new URL(req.url, "http://127.0.0.1"));
    if (!client) {
      out({ rejected: { status: 401, line: `${req.method} ${req.url}` } });
      socket.end("HTTP/1.1 401 Unauthorized\r\nConnection: close\r\n\r\n");
      return;
    }
    wss.handleUpgrade(req, socket, head, (ws) => {
      sockets.set(ws, client);
      // Frames of one client are handled in the order they came.
      let chain = Promise.resolve();
      ws.on("message", (data, isBinary) => {
        if (isBinary) return;
        chain = chain.then(() => onFrame(ws, client, data.toString("utf8")));
      });
      ws.on("close", () => sockets.delete(ws));
      ws.on("error", () => sockets.delete(ws));
    });
  });
  return new Promise((resolve) => http.listen(port, "127.0.0.1", () => resolve(http.address().port)));
}

async function down() {
  for (const ws of sockets.keys()) ws.terminate();
  sockets.clear();
  const closed = new Promise((resolve) => http.close(resolve));
  http.closeAllConnections();
  await closed;
}

port = await listen();
out({ listening: port });

const lines = createInterface({ input: process.stdin });
for await (const line of lines) {
  if (!line.trim()) continue;
  const cmd = JSON.parse(line);
  if (cmd.cmd === "down") {
    await down();
    out({ down: true });
  } else if (cmd.cmd === "up") {
    out({ up: await listen() });
  }
}
process.exit(0);
