// The interface's whole view of the host.
export { invoke } from "./commands";
export type { CommandName, Commands } from "./commands";
export * as dialogs from "./dialogs";
export * as files from "./files";
export { framePictures, frameTimes } from "./frames";
export * as path from "./path";
export * as appWindow from "./window";
export { mediaUrl } from "./media";
