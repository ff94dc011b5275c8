export function Logo() {
  return (
    <span className="logo">
      sn<span className="logo-accent">i</span>bo
    </span>
  );
}
