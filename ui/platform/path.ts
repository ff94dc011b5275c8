// POSIX path helpers, the same rules as the host's file system.

export function isAbsolute(path: string): boolean {
  return path.startsWith("/");
}

// Resolves "." and ".." segments and repeated separators; keeps a trailing separator off.
export function normalize(path: string): string {
  if (path === "") return ".";
  const absolute = isAbsolute(path);
  const segments: string[] = [];
  for (const segment of path.split("/")) {
    if (segment === "" || segment === ".") continue;
    if (segment === "..") {
      if (segments.length && segments[segments.length - 1] !== "..") segments.pop();
      else if (!absolute) segments.push("..");
    } else {
      segments.push(segment);
    }
  }
  const joined = segments.join("/");
  return absolute ? "/" + joined : joined || ".";
}

export function join(...parts: string[]): string {
  return normalize(parts.filter((part) => part !== "").join("/"));
}

// The absolute path of the parts read from right to left, relative to `base` when none is
// absolute.
export function resolve(base: string, ...parts: string[]): string {
  let path = "";
  for (const part of [base, ...parts]) {
    if (part === "") continue;
    path = isAbsolute(part) ? part : path + "/" + part;
  }
  return normalize(path);
}

export function dirname(path: string): string {
  const trimmed = path.length > 1 ? path.replace(/\/+$/, "") : path;
  const slash = trimmed.lastIndexOf("/");
  if (slash < 0) return ".";
  return slash === 0 ? "/" : trimmed.slice(0, slash);
}

export function basename(path: string, suffix?: string): string {
  const trimmed = path.length > 1 ? path.replace(/\/+$/, "") : path;
  const name = trimmed.slice(trimmed.lastIndexOf("/") + 1);
  return suffix && name.endsWith(suffix) && name !== suffix ? name.slice(0, -suffix.length) : name;
}

// The extension without its dot; "" when the name has none.
export function extname(path: string): string {
  const name = basename(path);
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(dot + 1) : "";
}
