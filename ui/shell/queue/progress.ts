// What the running export's progress means to the user: how much is done, how long is left.
import type { ExportProgressState } from "../types";

// Whole percent done, 0 to 100.
export function percentDone({ done, total }: ExportProgressState): number {
  return total > 0 ? Math.min(100, Math.max(0, Math.floor((100 * done) / total))) : 0;
}

// Seconds left at the pace since the first report; none until that pace is known.
export function secondsLeft({ done, total, firstDone, started, at }: ExportProgressState): number | undefined {
  if (done <= firstDone || at <= started) return undefined;
  const pace = (done - firstDone) / ((at - started) / 1000);
  return Math.max(0, (total - done) / pace);
}

// "7 s left", "1:05 left", "1:02:05 left": whole seconds, rounded up.
export function timeLeftText(seconds: number): string {
  const whole = Math.ceil(seconds);
  if (whole < 60) return `${whole} s left`;
  const [h, m, s] = [Math.floor(whole / 3600), Math.floor((whole % 3600) / 60), whole % 60];
  const pad = (n: number) => String(n).padStart(2, "0");
  return (h ? `${h}:${pad(m)}` : `${m}`) + `:${pad(s)} left`;
}
