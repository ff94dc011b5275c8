// The interface's time text, [H:]MM:SS.mmm, of a non-negative number of seconds, rounded to the
// nearest millisecond. The hour field appears only from one hour on and has no upper limit.
export function formatTime(seconds: number): string {
  const total = Math.round(seconds * 1000);
  const ms = total % 1000;
  const s = Math.floor(total / 1000) % 60;
  const m = Math.floor(total / 60_000) % 60;
  const h = Math.floor(total / 3_600_000);
  const pad = (value: number, width: number) => String(value).padStart(width, "0");
  return `${h > 0 ? `${h}:` : ""}${pad(m, 2)}:${pad(s, 2)}.${pad(ms, 3)}`;
}
