import { useId } from "react";
import type { IconProps } from "@phosphor-icons/react";
import { FilmStripIcon } from "@phosphor-icons/react/FilmStrip";
import { ImageIcon } from "@phosphor-icons/react/Image";

// A photo in front of a film strip, solid: the strip is cut away around the photo so the two
// read apart in one colour. Takes the same props as the set's own glyphs; it has one weight.
export function ExportImageGlyph({ size, color, weight, alt, mirrored, children, ...svgProps }: IconProps) {
  const maskId = `export-image-${useId().replace(/[^\w-]/g, "")}`;
  return (
    <svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256" width={size} height={size} fill={color} {...svgProps}>
      {children}
      <mask id={maskId}>
        <rect width="256" height="256" fill="white" />
        <rect x="106" y="114" width="176" height="176" rx="24" fill="black" />
      </mask>
      <g mask={`url(#${maskId})`}>
        <FilmStripIcon weight="fill" x={0} y={-8} size={200} />
      </g>
      <ImageIcon weight="fill" x={104} y={108} size={152} />
    </svg>
  );
}
