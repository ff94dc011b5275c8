export function QuitGuard() {
  return null;
}
