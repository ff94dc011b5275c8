// The message channel to the host. Nothing else in the interface touches `window.webkit`.

type Envelope = { ok: unknown } | { err: string };

// The host replies with the envelope's JSON text, which crosses to the page far faster than a
// value of many objects would.
interface MessageHandler {
  postMessage(message: unknown): Promise<string>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { snibo?: MessageHandler } };
    __sniboMediaBase?: string;
    __sniboPlayerBase?: string;
  }
}

function handler(): MessageHandler {
  const found = window.webkit?.messageHandlers?.snibo;
  if (!found) throw "the host is not reachable";
  return found;
}

// Sends one message and settles with its value; a failure rejects with the plain error text,
// never an Error, since the interface shows failures by their text.
export async function send<T>(message: object): Promise<T> {
  let envelope: Envelope;
  try {
    envelope = JSON.parse(await handler().postMessage(message)) as Envelope;
  } catch (error) {
    throw typeof error === "string" ? error : error instanceof Error ? error.message : String(error);
  }
  if ("err" in envelope) throw envelope.err;
  return envelope.ok as T;
}

export function shell<T>(op: string, args: object = {}): Promise<T> {
  return send<T>({ kind: "shell", op, args });
}
