// The video's own frames for the editor: their times, listed by FFmpeg in the background when a
// video opens, and the exact picture of the frame the editor holds, over the player's.
import { useEffect, useRef } from "react";
import { frameTimes, type FrameListing } from "../platform";
import type { EditorSession } from "./editor-session";
import { ExactPictures } from "./exact-pictures";

export function ExactFrame({ session, source }: { session: EditorSession; source: string }) {
  const image = useRef<HTMLImageElement>(null);

  // Until the times are known (and when they cannot be, as for a file without video that the
  // player still opens), the editor goes by the player alone.
  useEffect(() => {
    let current = true;
    session.setFrames(null);
    session.keyFrames.set(null);
    session.framesListed.set(false);
    frameTimes(source)
      .then(
        // A host that lists nothing leaves the editor going by the player.
        (listing: FrameListing | null) => {
          if (!current || !listing) return;
          session.setFrames(listing.times);
          session.keyFrames.set(listing.keys.length > 0 ? listing.keys : null);
        },
        (failure: unknown) => console.warn("cannot list the frames of", source, failure),
      )
      .finally(() => {
        if (current) session.framesListed.set(true);
      });
    return () => {
      current = false;
    };
  }, [session, source]);

  useEffect(() => {
    const pictures = new ExactPictures(session, source, image.current!);
    return () => pictures.stop();
  }, [session, source]);

  return <img ref={image} className="exact-frame" alt="" hidden />;
}
