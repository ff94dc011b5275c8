import packageInfo from "../../../package.json";
import { ExternalLink, Heading, PageHeader } from "../look";

// The interface package's own metadata, fixed when it is built. The version is the program's,
// from CMakeLists.txt.
const packageName = packageInfo.name;
const sourceAddress = packageInfo.repository.url;
const author = { name: packageInfo.author.name, address: packageInfo.author.url };
const ffmpegAddress = "https://ffmpeg.org/";

// What the program is, its version, its author and where its source lives.
export function AboutPanel() {
  return (
    <>
      <PageHeader className="settings-about-header">
        <Heading>about</Heading>
      </PageHeader>
      <p>this is a little editor i made to clip and convert videos in a way that i like</p>
      <p>
        it is mostly just a GUI for <ExternalLink href={ffmpegAddress}>ffmpeg</ExternalLink>, which can do many more
        things but can be tedious or overwhelming
      </p>
      <p>if you are using it i hope you like it too :)</p>
      <dl className="settings-rows settings-about">
        <dt>version:</dt>
        <dd>
          <ExternalLink href={sourceAddress + "/releases"}>{__SNIBO_VERSION__}</ExternalLink>
        </dd>
        <dt>made by:</dt>
        <dd>
          <ExternalLink href={author.address}>{author.name}</ExternalLink>
        </dd>
        <dt>source:</dt>
        <dd>
          <ExternalLink href={sourceAddress}>{packageName}</ExternalLink>
        </dd>
      </dl>
    </>
  );
}
