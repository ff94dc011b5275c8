export type IconName =
  | "play" | "pause" | "muted" | "sound" | "exportImage" | "exportClip" | "videos" | "settings" | "debug"
  | "pin" | "asc" | "desc" | "open" | "search" | "danger" | "edit" | "preview" | "noPreview" | "zoomin"
  | "zoomout" | "x" | "?" | "+" | "<" | ">" | "refresh";

export function Icon({ name, title }: { name: IconName; title?: string }) {
  return <span className="icon" data-icon={name} title={title} />;
}
