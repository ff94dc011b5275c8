// The timeline's zoom: its width in percent of the visible strip, 100 times a power of two.

export const initialZoom = 100;

// Beyond this the timeline would outgrow the widths the view can lay out (about 2^25 pixels)
// on a 4K-wide strip.
export const maxZoom = 100 * 2 ** 13;

export function zoomedIn(zoom: number): number {
  return Math.min(zoom * 2, maxZoom);
}

export function zoomedOut(zoom: number): number {
  return zoom > initialZoom ? zoom / 2 : initialZoom;
}

// The strip's scroll position that puts `position` in the middle of its visible part.
export function centredScroll(trackWidth: number, visibleWidth: number, position: number, duration: number): number {
  return (trackWidth * position) / duration - visibleWidth / 2;
}
