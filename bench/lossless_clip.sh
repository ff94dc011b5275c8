#!/usr/bin/env bash
# Times a lossless clip (vid_to_clip_copy) of a 1080p H.264 video with sound against re-encoding
# the same range (vid_to_clip), both through snibo-bridge, one run each after a warm-up, and prints
# their ratio.
# Usage: bench/lossless_clip.sh SNIBO_BRIDGE
set -euo pipefail

bridge=${1:?usage: bench/lossless_clip.sh SNIBO_BRIDGE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source="$work/phone.mp4"

echo "bench: making a 1080p H.264 fixture" >&2
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=30 \
  -f lavfi -i sine=frequency=440:duration=30 -c:v libx264 -preset ultrafast -bf 3 -g 60 \
  -pix_fmt yuv420p -c:a aac -shortest "$source"

# Milliseconds taken by one request, which must succeed.
run_request() {
  local command=$1 output=$2 start end reply
  start=$(date +%s%N)
  reply=$(printf '{"id":1,"cmd":"%s","args":{"input":"%s","output":"%s","start":"5000000us","duration":"20000000us","audio":true,"x":"0","y":"0","w":"1","h":"1"}}\n' \
    "$command" "$source" "$output" | "$bridge")
  end=$(date +%s%N)
  [[ $reply == '{"id":1,"ok":null}' ]] || { echo "bench: $command answered $reply" >&2; exit 1; }
  echo $(((end - start) / 1000000))
}

run_request vid_to_clip_copy "$work/warm.mp4" >/dev/null
copy_ms=$(run_request vid_to_clip_copy "$work/copy.mp4")
encode_ms=$(run_request vid_to_clip "$work/encoded.mp4")
echo "20 s clip of a 1080p H.264 video, lossless copy: ${copy_ms} ms"
echo "the same clip re-encoded:                        ${encode_ms} ms"
awk -v c="$copy_ms" -v e="$encode_ms" 'BEGIN { printf "ratio (copy / re-encode):                        %.4f\n", (e > 0 ? c / e : 0) }'
