// The name a video is shown and saved under: its file name without the last extension.
export function videoName(videoPath: string): string {
  const fileName = videoPath.slice(Math.max(videoPath.lastIndexOf("/"), videoPath.lastIndexOf("\\")) + 1);
  return fileName.split(".").slice(0, -1).join(".");
}
