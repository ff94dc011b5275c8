import type { ComponentType } from "react";
import type { IconProps as GlyphProps } from "@phosphor-icons/react";
import { ArrowsClockwiseIcon } from "@phosphor-icons/react/ArrowsClockwise";
import { BugBeetleIcon } from "@phosphor-icons/react/BugBeetle";
import { CaretLeftIcon } from "@phosphor-icons/react/CaretLeft";
import { CaretRightIcon } from "@phosphor-icons/react/CaretRight";
import { EyeIcon } from "@phosphor-icons/react/Eye";
import { EyeSlashIcon } from "@phosphor-icons/react/EyeSlash";
import { FileArrowUpIcon } from "@phosphor-icons/react/FileArrowUp";
import { FilmStripIcon } from "@phosphor-icons/react/FilmStrip";
import { FolderIcon } from "@phosphor-icons/react/Folder";
import { GearIcon } from "@phosphor-icons/react/Gear";
import { MagnifyingGlassIcon } from "@phosphor-icons/react/MagnifyingGlass";
import { MagnifyingGlassMinusIcon } from "@phosphor-icons/react/MagnifyingGlassMinus";
import { MagnifyingGlassPlusIcon } from "@phosphor-icons/react/MagnifyingGlassPlus";
import { MapPinIcon } from "@phosphor-icons/react/MapPin";
import { PauseIcon } from "@phosphor-icons/react/Pause";
import { PlayIcon } from "@phosphor-icons/react/Play";
import { PlusIcon } from "@phosphor-icons/react/Plus";
import { QuestionMarkIcon } from "@phosphor-icons/react/QuestionMark";
import { ScissorsIcon } from "@phosphor-icons/react/Scissors";
import { SortAscendingIcon } from "@phosphor-icons/react/SortAscending";
import { SortDescendingIcon } from "@phosphor-icons/react/SortDescending";
import { SpeakerHighIcon } from "@phosphor-icons/react/SpeakerHigh";
import { SpeakerXIcon } from "@phosphor-icons/react/SpeakerX";
import { WarningIcon } from "@phosphor-icons/react/Warning";
import { XIcon } from "@phosphor-icons/react/X";
import { ExportImageGlyph } from "./export-image-glyph";

export type IconName =
  | "play" | "pause" | "muted" | "sound" | "exportImage" | "exportClip" | "videos" | "settings" | "debug"
  | "pin" | "asc" | "desc" | "open" | "search" | "danger" | "edit" | "preview" | "noPreview" | "zoomin"
  | "zoomout" | "x" | "?" | "+" | "<" | ">" | "refresh";

type Glyph = ComponentType<GlyphProps>;

// Solid glyphs where the set has them; the line-only shapes (marks, angles, lenses, sorting bars)
// in their heaviest stroke, as their solid variants put them in a box or fill the lens.
const glyphs: Record<IconName, { glyph: Glyph; weight?: GlyphProps["weight"] }> = {
  play: { glyph: PlayIcon },
  pause: { glyph: PauseIcon },
  muted: { glyph: SpeakerXIcon },
  sound: { glyph: SpeakerHighIcon },
  exportImage: { glyph: ExportImageGlyph },
  exportClip: { glyph: FilmStripIcon },
  videos: { glyph: FolderIcon },
  settings: { glyph: GearIcon },
  debug: { glyph: BugBeetleIcon },
  pin: { glyph: MapPinIcon },
  // The set names its sorting glyphs by the other convention: bars growing downwards with an
  // arrow up is its "descending".
  asc: { glyph: SortDescendingIcon, weight: "bold" },
  desc: { glyph: SortAscendingIcon, weight: "bold" },
  open: { glyph: FileArrowUpIcon },
  search: { glyph: MagnifyingGlassIcon, weight: "bold" },
  danger: { glyph: WarningIcon },
  edit: { glyph: ScissorsIcon },
  preview: { glyph: EyeIcon },
  noPreview: { glyph: EyeSlashIcon },
  zoomin: { glyph: MagnifyingGlassPlusIcon, weight: "bold" },
  zoomout: { glyph: MagnifyingGlassMinusIcon, weight: "bold" },
  x: { glyph: XIcon, weight: "bold" },
  "?": { glyph: QuestionMarkIcon, weight: "bold" },
  "+": { glyph: PlusIcon, weight: "bold" },
  "<": { glyph: CaretLeftIcon, weight: "bold" },
  ">": { glyph: CaretRightIcon, weight: "bold" },
  refresh: { glyph: ArrowsClockwiseIcon },
};

// One named glyph in the current text colour, as tall as the surrounding text. With a title it
// shows it as hover text and is named by it; without one it is decoration, hidden from assistive
// technology. Inside buttons and links it takes no pointer input, so put a hover text for the
// whole control on the control itself.
export function Icon({ name, title, className }: { name: IconName; title?: string; className?: string }) {
  const { glyph: Glyph, weight = "fill" } = glyphs[name];
  return (
    <Glyph
      className={["icon", className].filter(Boolean).join(" ")}
      weight={weight}
      size="1em"
      color="currentColor"
      role={title ? "img" : undefined}
      aria-label={title || undefined}
      aria-hidden={title ? undefined : true}
      focusable={false}
    >
      {title && <title>{title}</title>}
    </Glyph>
  );
}
