// The editor's address for a video: "/edit?v=" and the path as a URI component; "" for no path.
export function editLink(path: string): string {
  return path ? "/edit?v=" + encodeURIComponent(path) : "";
}
