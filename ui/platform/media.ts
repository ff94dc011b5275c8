// Local files reach the player through the host's loopback media server.

// The address under which the view may load the file at `path`: the server's base address
// followed by the whole path percent-encoded. Only files that the host allows are answered.
export function mediaUrl(path: string): string {
  return (window.__sniboMediaBase ?? "") + encodeURIComponent(path);
}
