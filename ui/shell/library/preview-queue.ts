// Starting a video preview costs the view tens of milliseconds of its main thread (the player is
// built when the source is set), so previews start one per task, in the order they were asked
// for, and the page stays responsive while a page of tiles fills in.

const waiting: (() => void)[] = [];
let scheduled = false;

function startNext(): void {
  scheduled = false;
  waiting.shift()?.();
  if (waiting.length) schedule();
}

function schedule(): void {
  if (scheduled) return;
  scheduled = true;
  setTimeout(startNext, 0);
}

// Calls `start` in a task of its own after the previews asked for earlier; the returned function
// takes the request back if it has not run yet.
export function queuePreview(start: () => void): () => void {
  waiting.push(start);
  schedule();
  return () => {
    const index = waiting.indexOf(start);
    if (index >= 0) waiting.splice(index, 1);
  };
}
