export function ExportQueueRunner() {
  return null;
}
