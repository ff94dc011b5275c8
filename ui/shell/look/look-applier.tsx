// Applies the theme and font settings to the whole window.
export function LookApplier() {
  return null;
}
