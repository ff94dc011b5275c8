import { useState, type CSSProperties } from "react";
import { Link } from "react-router";
import { Button, Heading, Page, PageHeader, Section, Spinner, WindowTitle } from "../look";

// The palette in display order, each with the colour its name is written in
// ("inherit": the ordinary text colour).
const swatches: [name: string, text: string][] = [
  ["primary", "neutral-0"],
  ["primary-muted", "neutral-0"],
  ["primary-bright", "neutral-0"],
  ["neutral-0", "inherit"],
  ["neutral-2", "inherit"],
  ["neutral-4", "inherit"],
  ["neutral-6", "neutral-0"],
  ["neutral-8", "neutral-0"],
  ["neutral-9", "neutral-0"],
  ["black", "white"],
  ["white", "black"],
];

const swatchRow: CSSProperties = { display: "flex", flexWrap: "wrap", gap: "1px" };

function swatchStyle(name: string, text: string): CSSProperties {
  return {
    display: "flex",
    alignItems: "center",
    justifyContent: "center",
    width: "4rem",
    height: "2rem",
    fontSize: "75%",
    lineHeight: 1,
    textAlign: "center",
    overflowWrap: "anywhere",
    background: `var(--color-${name})`,
    color: text === "inherit" ? "inherit" : `var(--color-${text})`,
  };
}

// A place to look at the palette and the primitives, and to try the error views.
// Development builds only: released builds show an empty main area.
export function DebugView() {
  return import.meta.env.DEV ? <DebugContent /> : null;
}

function DebugContent() {
  const [broken, setBroken] = useState(false);
  if (broken) throw new Error("mock error");
  return (
    <Page>
      <WindowTitle parts="debug" />
      <PageHeader>
        <Heading>debug</Heading>
      </PageHeader>
      <Section>
        <p>
          <Link to="error">Go to broken view</Link>
        </p>
        <p>
          <Button onClick={() => setBroken(true)}>Break this view</Button>
        </p>
        <Heading>Palette</Heading>
        <div style={swatchRow}>
          {swatches.map(([name, text]) => (
            <div key={name} style={swatchStyle(name, text)}>
              {name}
            </div>
          ))}
        </div>
        <Heading>spinner</Heading>
        <Spinner />
      </Section>
    </Page>
  );
}
