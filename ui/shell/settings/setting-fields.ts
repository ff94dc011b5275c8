// Rules of the settings page's fields, apart from their drawing.

// What a whole-number field writes for its content: the content read as a number, so an emptied
// field stores 0. Nothing while the content is no number yet (a lone "-" on the way to "-5"),
// which the field reports as bad input with an empty value.
export function numberFieldValue(field: { value: string; validity: { badInput: boolean } }): number | undefined {
  return field.validity.badInput ? undefined : Number(field.value);
}

// Below the minimum of 0, or not whole: stored as entered, but shown as invalid.
export function isValidPageSize(value: unknown): boolean {
  return typeof value === "number" && Number.isInteger(value) && value >= 0;
}

// The folder list after removing the one at `index`; the same folder may be listed twice.
export function withoutFolder(folders: readonly string[], index: number): string[] {
  return folders.filter((_, position) => position !== index);
}
