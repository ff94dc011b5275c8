// A value that components either render from or draw from directly. Drawing writes the DOM in
// the subscriber, so values that change on every frame or pointer move re-render nothing.
import { useLayoutEffect, useRef, useSyncExternalStore } from "react";

export class LiveValue<T> {
  #value: T;
  readonly #listeners = new Set<(value: T) => void>();

  constructor(value: T) {
    this.#value = value;
  }

  get = (): T => this.#value;

  set(value: T): void {
    if (Object.is(value, this.#value)) return;
    this.#value = value;
    for (const listener of this.#listeners) listener(value);
  }

  subscribe = (listener: (value: T) => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };
}

// Re-renders the component whenever the value changes: for things that change rarely.
export function useLiveValue<T>(value: LiveValue<T>): T {
  return useSyncExternalStore(value.subscribe, value.get);
}

// Calls `draw` with the value now and after every change, without re-rendering.
export function useLiveDraw<T>(value: LiveValue<T>, draw: (value: T) => void): void {
  const latest = useRef(draw);
  useLayoutEffect(() => {
    latest.current = draw;
  });
  useLayoutEffect(() => {
    const drawLatest = (current: T) => latest.current(current);
    drawLatest(value.get());
    return value.subscribe(drawLatest);
  }, [value]);
}
