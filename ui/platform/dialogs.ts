// The native dialogs of the window shell.
import { shell } from "./host";

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface OpenOptions {
  title?: string;
  directory?: boolean;
  multiple?: boolean;
  recursive?: boolean;
  filters?: FileFilter[];
  defaultPath?: string;
}

// The picked paths (each granted to the interface), or null when the user cancels.
export function open(options: OpenOptions = {}): Promise<string[] | null> {
  return shell("dialog.open", options);
}

export interface SaveOptions {
  title?: string;
  defaultPath?: string;
  filters?: FileFilter[];
}

export function save(options: SaveOptions = {}): Promise<string | null> {
  return shell("dialog.save", options);
}

// A confirmed save, with the name of the file type filter chosen in it; null for the filter
// where the dialog cannot tell.
export interface SaveChoice {
  path: string;
  filter: string | null;
}

// The save dialog, also telling which of its filters the user chose; null when cancelled.
export async function saveAs(options: SaveOptions = {}): Promise<SaveChoice | null> {
  const answer: SaveChoice | string | null = await shell("dialog.save", { ...options, reportFilter: true });
  return typeof answer === "string" ? { path: answer, filter: null } : answer;
}

export type MessageKind = "info" | "warning" | "error";

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
}

export function message(text: string, options: MessageOptions = {}): Promise<void> {
  return shell("dialog.message", { text, ...options });
}

export type QuestionOptions = MessageOptions;

// "Yes" / "No" question.
export function ask(text: string, options: QuestionOptions = {}): Promise<boolean> {
  return shell("dialog.ask", { text, ...options });
}

// "Ok" / "Cancel" question.
export function confirm(text: string, options: QuestionOptions = {}): Promise<boolean> {
  return shell("dialog.confirm", { text, ...options });
}
