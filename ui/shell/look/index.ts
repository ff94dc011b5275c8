// The look of the interface and the primitives every page shares.
import "./look.css";

export { Button } from "./button";
export { Heading, Section } from "./heading";
export { Page, PageHeader } from "./page";
export { Spinner } from "./spinner";
export { ListState } from "./list-state";
export { WindowTitle } from "./window-title";
export { Logo } from "./logo";
export { Icon, type IconName } from "./icon";
export { LookApplier } from "./look-applier";
export { ExternalLink } from "./external-link";
